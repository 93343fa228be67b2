/*
 * Tests the device layer's file calls and program path helpers. It covers mapping, creating,
 * moving and reading files, and the program folder and its paths, which follow TempFolder's
 * override. It also covers UTF-8 conversion and where user files are written and read when the
 * install folder is writable or read-only. The last test covers how XDG_DATA_HOME picks the user
 * folder.
 */
#include "platform/Files.h"
#include "platform/Module.h"

#include "support/ReadOnlyInstall.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

TEST(Files, MappedViewOutlivesItsHandles)
{
    TempFolder folder;
    folder.WriteFile("data/map.dat", "mapped bytes");
    const std::wstring path = folder.WideData("map.dat");

    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // "mapped bytes" is 12 bytes long.
    EXPECT_EQ(GetFileSize(file, nullptr), 12u);
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, L"test");
    ASSERT_NE(mapping, nullptr);
    const void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    // Both handles are closed before the view is read. The view stays usable until it is unmapped.
    CloseHandle(mapping);
    CloseHandle(file);
    EXPECT_EQ(std::memcmp(view, "mapped bytes", 12), 0);
    EXPECT_TRUE(UnmapViewOfFile(view));
    // Unmapping the same view a second time fails.
    EXPECT_FALSE(UnmapViewOfFile(view));
}

TEST(Files, EmptyAndMissingFilesCannotBeMapped)
{
    TempFolder folder;
    folder.WriteFile("data/empty.dat", "");
    HANDLE file = CreateFileW(folder.WideData("empty.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // A zero-length file cannot be mapped, and the call returns null.
    EXPECT_EQ(CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    CloseHandle(file);

    EXPECT_EQ(CreateFileW(folder.WideData("missing.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // A folder is not a file.
    EXPECT_EQ(CreateFileW(folder.WidePath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
}

TEST(Files, WriteReadAndReplace)
{
    TempFolder folder;
    const std::wstring a = folder.WideData("a.dat");
    const std::wstring b = folder.WideData("b.dat");
    HANDLE file = CreateFileW(a.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    EXPECT_TRUE(WriteFile(file, "hello", 5, &done, nullptr));
    EXPECT_EQ(done, 5u);
    CloseHandle(file);

    // CREATE_NEW fails because a.dat already exists.
    EXPECT_EQ(CreateFileW(a.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    folder.WriteFile("data/b.dat", "old");
    // Without MOVEFILE_REPLACE_EXISTING the move will not overwrite b.dat. With it, the move
    // replaces b.dat and a.dat is gone.
    EXPECT_FALSE(MoveFileExW(a.c_str(), b.c_str(), 0));
    EXPECT_TRUE(MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(folder.ReadFile("data/b.dat"), "hello");
    EXPECT_EQ(GetFileAttributesW(a.c_str()), INVALID_FILE_ATTRIBUTES);

    file = CreateFileW(b.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    char text[16] = {};
    // A 16-byte buffer reads all 5 bytes. The next read still succeeds but returns 0.
    EXPECT_TRUE(ReadFile(file, text, sizeof text, &done, nullptr));
    EXPECT_EQ(done, 5u);
    EXPECT_TRUE(ReadFile(file, text, sizeof text, &done, nullptr));
    EXPECT_EQ(done, 0u); // end of file
    CloseHandle(file);
    EXPECT_TRUE(DeleteFileW(b.c_str()));
}

TEST(Module, ProgramFolderFollowsTheOverride)
{
    TempFolder folder;
    EXPECT_EQ(Device::ProgramFolder(), folder.WidePath());
    EXPECT_EQ(Device::ProgramPath(L"data/localDB.dat"), folder.WidePath() + L"data/localDB.dat");
    // A 300-character name is longer than MAX_PATH, so the helper returns an empty path.
    EXPECT_TRUE(Device::ProgramPath(std::wstring(300, L'x').c_str()).empty());

    WCHAR path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    ASSERT_GT(n, 0u);
    const std::wstring full(path, n);
    // The module's own path lies in the overridden program folder.
    EXPECT_EQ(full.substr(0, full.find_last_of(L'/') + 1), folder.WidePath());
}

TEST(Module, Utf8RoundTrip)
{
    // U+1F600 lies outside the 16-bit range, so the round trip covers a character beyond the basic
    // plane as well as Latin and Cyrillic text.
    const std::wstring text = L"Zürich Москва \x1F600";
    EXPECT_EQ(Device::FromUtf8(Device::ToUtf8(text)), text);
    // 0xFF is never valid in UTF-8 and becomes one U+FFFD, and the next byte still decodes.
    EXPECT_EQ(Device::FromUtf8("a\xFF" "b"), L"a\xFFFD" L"b");
    EXPECT_EQ(Device::FromUtf8("\xE2\x82"), L"\xFFFD\xFFFD"); // cut sequence
}

TEST(Module, UserFilesGoBesideAWritableProgramAndToTheUserFolderBesideAReadOnlyOne)
{
    TempFolder folder;
    folder.WriteFile("data/version50.dat", "shipped");
    const std::wstring shipped = folder.WideData("version50.dat");
    const std::wstring fresh = folder.WideData("localDB.dat");
    // With a writable program folder, files are written to and read from the program's data
    // folder.
    EXPECT_TRUE(Device::ProgramFolderWritable());
    EXPECT_EQ(Device::UserFilePath(L"data/localDB.dat"), fresh);
    EXPECT_EQ(Device::ReadFilePath(L"data/version50.dat"), shipped);

    // From here the install folder counts as read-only, and user files move to the user data
    // folder.
    ReadOnlyInstall install(folder);
    EXPECT_FALSE(Device::ProgramFolderWritable());
    const std::wstring user = Device::FromUtf8(install.UserData());
    // Written to the user folder, which is made for it; read from there once it is there.
    EXPECT_EQ(Device::UserFilePath(L"data/localDB.dat"), user + L"localDB.dat");
    EXPECT_TRUE(std::filesystem::is_directory(install.UserData()));
    EXPECT_EQ(Device::ReadFilePath(L"data/version50.dat"), shipped);
    EXPECT_EQ(Device::ReadFilePath(L"data/localDB.dat"), fresh); // neither: the program folder's name
    folder.WriteFile("xdg/horavista/data/version50.dat", "updated");
    // Once a copy exists in the user folder, reading prefers it over the shipped file.
    EXPECT_EQ(Device::ReadFilePath(L"data/version50.dat"), user + L"version50.dat");
    // A name too long for MAX_PATH gives an empty path here too.
    EXPECT_TRUE(Device::UserFilePath(std::wstring(300, L'x').c_str()).empty());
}

TEST(Module, TheUserFolderFollowsXdgDataHomeOnlyWhenItIsAbsolute)
{
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Keeps the previous value so it can be put back after the cases run.
    const std::string kept = previous ? previous : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/tmp";
    const struct {
        const char* xdg;
        std::string folder;
    } cases[] = {
        { "/srv/u", "/srv/u/horavista/" },
        { "/srv/u/", "/srv/u/horavista/" },
        { "relative/share", home + "/.local/share/horavista/" },
        { "", home + "/.local/share/horavista/" },
    };
    for (const auto& c : cases) {
        // The last argument 1 overwrites any value set by the case before.
        setenv("XDG_DATA_HOME", c.xdg, 1);
        EXPECT_EQ(Device::UserDataFolder(), c.folder) << c.xdg;
    }
    // Restores the old value, or removes the variable if it was unset before.
    previous ? void(setenv("XDG_DATA_HOME", kept.c_str(), 1)) : void(unsetenv("XDG_DATA_HOME"));
}
