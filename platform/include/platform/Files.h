#pragma once
// Files and read-only file mappings of the device.
//
// Paths are wide text; the device stores them as UTF-8. Handles are the device's own
// objects: close each with CloseHandle. Any thread may call these; one handle is used by
// one thread at a time.

#include "platform/Types.h"

// Access.
constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;

// Share modes are accepted for the program's sake; Linux has no mandatory sharing.
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;

// Creation disposition.
constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

// Attributes and hints, accepted and ignored.
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000u;

// Mapping protection and view access.
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD FILE_MAP_READ = 0x0004;

constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;

// MoveFileEx flags.
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;

// Returns INVALID_HANDLE_VALUE on failure. `security` and `templateFile` must be null.
HANDLE CreateFileW(const WCHAR* path, DWORD access, DWORD shareMode, void* security,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Reads up to `count` bytes; `*done` receives how many were read (0 at end of file).
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* done, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* done, void* overlapped);

// Flushes the file's data to the storage, so a rename after it never exposes a short file.
BOOL FlushFileBuffers(HANDLE file);

// The low 32 bits of the size; the high part goes to *sizeHigh when given.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);


BOOL DeleteFileW(const WCHAR* path);
BOOL MoveFileExW(const WCHAR* from, const WCHAR* to, DWORD flags);
DWORD GetFileAttributesW(const WCHAR* path);
BOOL CreateDirectoryW(const WCHAR* path, void* security);

// Bytes free on the volume of `folder`: for the calling user, in all, and free in all.
// Any of the three may be null.
struct ULARGE_INTEGER {
    std::uint64_t QuadPart;
};
BOOL GetDiskFreeSpaceExW(const WCHAR* folder, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* totalFree);

// A read-only mapping of a whole file. Only PAGE_READONLY with zero sizes (the whole file)
// is supported. The name is accepted but not shared between processes: each call maps its
// own view of the file. An empty file cannot be mapped (null result), as on the phone.
HANDLE CreateFileMappingW(HANDLE file, void* security, DWORD protect, DWORD sizeHigh,
                          DWORD sizeLow, const WCHAR* name);

// Maps the whole mapping; only FILE_MAP_READ with offset 0 and count 0 is supported.
// The view stays valid until UnmapViewOfFile, even after both handles are closed.
void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                    std::size_t count);
BOOL UnmapViewOfFile(const void* view);
