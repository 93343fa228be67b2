#pragma once
// The running program's own file name, and the program folder built from it.
//
// The program folder is the folder of the running executable, or HORAVISTA_PROGRAM_DIR when
// that is set (tests point it at a temporary copy of data/).
//
// The user's files and the data sets an update installs go to the program folder's data/
// while it is writable (the build tree, a portable copy). An installed program's folder is
// not: they then go to $XDG_DATA_HOME/horavista/data/ (~/.local/share/horavista/data/), and
// readers look there first with the shipped files as the fallback.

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

// $XDG_DATA_HOME/horavista/ with a trailing slash: the user's own folder for the program.
std::string UserDataFolder();

// True when the user may write the program folder's data/ (or the folder itself while it has
// none). Judged by the permission bits alone, so that a read-only install stays read-only for
// the superuser too.
bool ProgramFolderWritable();

// Where a user file or an updated data set is written: ProgramPath(relative) while the
// program folder is writable, otherwise the same relative name in UserDataFolder(), its
// folders made. Empty when the path would not fit in MAX_PATH characters.
std::wstring UserFilePath(const wchar_t* relative);

// Where such a file is read: UserFilePath's file when it exists, else the shipped one in the
// program folder.
std::wstring ReadFilePath(const wchar_t* relative);

// Wide text and the host's UTF-8 file names.
std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

}
