#pragma once
// The running program's own file name, and the program folder built from it.
//
// The program folder is the folder of the running executable, or HORAVISTA_PROGRAM_DIR when
// that is set (tests point it at a temporary copy of data/).

#include "platform/Types.h"

#include <string>

// The full path of the running executable, placed in the program folder. `module` must be
// null. Returns the number of characters copied (without the terminator), 0 on failure;
// a path longer than `size` - 1 is cut and terminated.
DWORD GetModuleFileNameW(void* module, WCHAR* path, DWORD size);

namespace Device {

// The program folder with a trailing slash, e.g. L"/opt/horavista/".
std::wstring ProgramFolder();

// The program folder followed by `relative` (e.g. L"data/localDB.dat"); empty when the
// result would not fit in MAX_PATH characters.
std::wstring ProgramPath(const wchar_t* relative);

// Wide text and the host's UTF-8 file names.
std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

}
