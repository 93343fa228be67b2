// hvctl: the command-line companion of Horavista. It works on the program folder
// (HORAVISTA_PROGRAM_DIR, or the folder hvctl runs from) the way the program does.

#include "Commands.h"

#include "platform/Module.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const Command kCommands[] = {
    { "db", "db [--country NAME] [--city NAME]   the world database: counts, a country, a city", RunDb },
    { "time", "time NAME [--country NAME] [--utc 2026-07-01T12:30:00Z]   a place's local time and sun", RunTime },
    { "render", "render clock|digits|sheet|picture [--time 10:09:30] [--theme 0|1|2] [--hires 1|0] --out F.png   draw to PNG", RunRender },
    { "screenshot", "screenshot --out F.png [--device PROFILE] [--view N] [--theme T] [--use24 0|1] [--utc 2026-07-01T12:00:00Z]   the program's screen", RunScreenshot },
    { "check-time", "check-time [--year Y]... [--zones FILE] [--report FILE]   local times against IANA", RunCheckTime },
    { "update", "update [--mode data|currency|all] [--server URL] [--server2 URL] [--program-dir DIR]   run the data update", RunUpdate },
    { "weather", "weather --lat L --lon L [--server URL]   fetch and print a weather report", RunWeather },
};

const Command* Find(const char* name)
{
    for (const Command& command : kCommands) {
        if (std::strcmp(name, command.name) == 0)
            return &command;
    }
    return nullptr;
}

int Usage()
{
    std::fprintf(stderr, "usage: hvctl COMMAND [options]\n");
    for (const Command& command : kCommands)
        std::fprintf(stderr, "  hvctl %s\n", command.usage);
    return 2;
}

}

const char* CommandUsage(const char* command)
{
    const Command* found = Find(command);
    return found ? found->usage : "";
}

std::string Option(const Arguments& args, const std::string& flag, const std::string& fallback, bool* present)
{
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == flag) {
            if (present)
                *present = true;
            return args[i + 1];
        }
    }
    if (present)
        *present = false;
    return fallback;
}

namespace {

// Windows-1252's 0x80-0x9F; the rest of the upper half is Latin-1.
const char16_t k80[32] = { 0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178 };

}

std::string Utf8ToAnsi(const std::string& text)
{
    std::string out;
    for (wchar_t c : Device::FromUtf8(text)) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += char(c);
            continue;
        }
        const auto* hit = std::find(std::begin(k80), std::end(k80), char16_t(c));
        out += hit != std::end(k80) && c != 0xFFFD ? char(0x80 + (hit - k80)) : '?';
    }
    return out;
}

std::string AnsiToUtf8(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        const unsigned code = c < 0x80 ? c : c < 0xA0 ? k80[c - 0x80] : c;
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    return out;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    if (std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: hvctl COMMAND [options]\n");
        for (const Command& command : kCommands)
            std::printf("  hvctl %s\n", command.usage);
        return 0;
    }
    if (const Command* command = Find(argv[1]))
        return command->run(Arguments(argv + 2, argv + argc));
    return Usage();
}
