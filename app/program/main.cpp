// Horavista: the world clock. No command-line options.

#include "Program.h"

#include "platform/Display.h"

int main()
{
    Device::OpenDisplay();
    ProgramRun run = StartProgram();
    int code = run.exitCode;
    if (run.frame)
        code = RunMessageLoop();
    ShutdownProgram(run);
    Device::CloseDisplay();
    return code;
}
