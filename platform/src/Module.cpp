/*
 * Resolves the program's file locations and converts text between wide strings and UTF-8. The
 * program folder comes from an environment override or from the folder of the running executable.
 * The user data folder comes from XDG_DATA_HOME or HOME. UserFilePath and ReadFilePath choose
 * between these two folders: they use the program folder when its data subfolder, or the folder
 * itself, has write permission for this user, and otherwise they use the user data folder. The
 * UTF-8 converters replace each invalid unit or byte sequence with U+FFFD instead of failing.
 */
#include "platform/Module.h"

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    // readlink does not add a terminator, so the length comes from n; a failure gives an empty
    // string.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return std::string(buffer, std::size_t(n));
}

bool InGroup(gid_t group)
{
    // The effective group is checked first, because getgroups need not include it.
    if (group == getegid())
        return true;
    // The first call only counts the groups; the loop then uses the count the second call actually
    // filled.
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(std::size_t(count), 0);
    const int got = getgroups(count, groups.data());
    for (int k = 0; k < got; ++k) {
        if (groups[std::size_t(k)] == group)
            return true;
    }
    return false;
}

// The write bit that applies to this user, whoever it is, on a file system that takes writes.
bool WritableByBits(const std::string& path)
{
    struct stat info {};
    // A path that cannot be stat'd counts as not writable.
    if (::stat(path.c_str(), &info) != 0)
        return false;
    struct statvfs volume {};
    // A read-only mount refuses writes whatever the mode bits say; if statvfs itself fails, the
    // bits decide alone.
    if (::statvfs(path.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY))
        return false;
    // Only the first class that matches counts: an owner without S_IWUSR gets false even when the
    // group or other bits allow writing.
    if (info.st_uid == geteuid())
        return info.st_mode & S_IWUSR;
    if (InGroup(info.st_gid))
        return info.st_mode & S_IWGRP;
    return info.st_mode & S_IWOTH;
}

}

DWORD GetModuleFileNameW(void* module, WCHAR* path, DWORD size)
{
    // Only the null module, meaning the program itself, is served; a module handle, a null buffer
    // or a zero size gives 0.
    if (module || !path || size == 0)
        return 0;
    const std::string exe = ExecutablePath();
    // With no slash in the path, npos + 1 wraps to 0, so the whole string is taken as the base
    // name.
    const std::string base = exe.substr(exe.find_last_of('/') + 1);
    const std::wstring full = Device::ProgramFolder() + Device::FromUtf8(base);
    // Output is cut to size - 1 characters to leave room for the terminator, and the return value
    // leaves the terminator out: for size 10 and a 15-character path, 9 characters are copied and
    // 9 is returned.
    const std::size_t n = std::min<std::size_t>(full.size(), size - 1);
    std::wmemcpy(path, full.data(), n);
    path[n] = L'\0';
    return DWORD(n);
}

namespace Device {

std::wstring ProgramFolder()
{
    std::string folder;
    // An empty override is treated as unset.
    if (const char* overridden = std::getenv("HORAVISTA_PROGRAM_DIR"); overridden && *overridden) {
        folder = overridden;
    } else {
        folder = ExecutablePath();
        // This keeps the trailing slash. If readlink failed, exe is empty, npos + 1 is 0 and
        // everything is erased, so the code below turns the result into "/".
        folder.erase(folder.find_last_of('/') + 1);
    }
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return FromUtf8(folder);
}

std::wstring ProgramPath(const wchar_t* relative)
{
    std::wstring path = ProgramFolder() + (relative ? relative : L"");
    // Any result of MAX_PATH characters or more is returned as an empty string.
    if (path.size() >= MAX_PATH)
        return {};
    return path;
}

std::string UserDataFolder()
{
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    std::string folder;
    // The value must start with '/' to be used.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') {
        folder = data;
    } else {
        const char* home = std::getenv("HOME");
        // Falls back to /tmp when HOME is unset or empty.
        folder = std::string(home && *home ? home : "/tmp") + "/.local/share";
    }
    if (folder.back() != '/')
        folder += '/';
    return folder + "horavista/";
}

bool ProgramFolderWritable()
{
    const std::string folder = ToUtf8(ProgramFolder());
    std::error_code error;
    // When the data subfolder exists, its permissions decide instead of the folder's own; the
    // error_code overload keeps is_directory from throwing.
    const bool hasData = std::filesystem::is_directory(folder + "data", error);
    return WritableByBits(hasData ? folder + "data" : folder);
}

std::wstring UserFilePath(const wchar_t* relative)
{
    // Writes go beside the program when allowed; otherwise they go under the user data folder,
    // whose parent folders are created here. Creation errors are ignored.
    if (ProgramFolderWritable())
        return ProgramPath(relative);
    std::wstring path = FromUtf8(UserDataFolder()) + (relative ? relative : L"");
    if (path.size() >= MAX_PATH)
        return {};
    const std::filesystem::path parent = std::filesystem::path(ToUtf8(path)).parent_path();
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    return path;
}

std::wstring ReadFilePath(const wchar_t* relative)
{
    // When the program folder is writable, the user folder is never looked at.
    if (ProgramFolderWritable())
        return ProgramPath(relative);
    const std::wstring user = FromUtf8(UserDataFolder()) + (relative ? relative : L"");
    struct stat info {};
    // The user copy wins only if it exists as a regular file; otherwise the copy in the program
    // folder is used.
    if (user.size() < MAX_PATH && ::stat(ToUtf8(user).c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return user;
    return ProgramPath(relative);
}

std::string ToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto c = std::uint32_t(wc);
        // Each wchar_t is taken as one code point. Values past U+10FFFF and surrogates become
        // U+FFFD before encoding.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        // Encoded with 1 to 4 bytes by range; for example U+00E9 gives 0xC0|3 = C3, then 0x80|0x29
        // = A9.
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring FromUtf8(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char lead = s[i];
        // The lead byte gives the count of continuation bytes: 0xxxxxxx gives 0, 110xxxxx gives 1,
        // 1110xxxx gives 2, 11110xxx gives 3, and anything else, such as a stray continuation
        // byte, gives -1.
        int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
        std::uint32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        bool valid = extra >= 0;
        for (int k = 1; valid && k <= extra; ++k) {
            // A truncated sequence or a non-continuation byte makes the sequence invalid.
            if (i + std::size_t(k) >= n || (s[i + std::size_t(k)] & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (s[i + std::size_t(k)] & 0x3F);
        }
        if (!valid) {
            out += L'\xFFFD';
            // Only the lead byte is skipped, so the next byte is read again as a possible lead: C3
            // 41 decodes to U+FFFD followed by 'A'.
            ++i;
            continue;
        }
        out += wchar_t(c);
        i += std::size_t(extra) + 1;
    }
    return out;
}

}
