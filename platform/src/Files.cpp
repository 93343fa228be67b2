/*
 * Maps Win32-style file, directory and read-only mapping calls onto POSIX descriptors. CreateFileW
 * opens a descriptor and wraps it in a FileObject handle, which the other calls recover through
 * HandleAs<FileObject>; CloseHandle deletes the handle object. CreateFileMappingW duplicates that
 * descriptor into a MappingObject with the file's size at that moment. MapViewOfFile maps the
 * whole file and records its length in g_views, which UnmapViewOfFile needs for munmap. Paths go
 * through NativePath, and a null path fails every call.
 */
#include "platform/Files.h"
#include "platform/Module.h"

#include "Handles.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <type_traits>
#include <unistd.h>

namespace Device {

FileObject::~FileObject()
{
    // A negative descriptor means none is owned, so nothing is closed.
    if (fd >= 0)
        ::close(fd);
}

MappingObject::~MappingObject()
{
    // This descriptor is the duplicate made in CreateFileMappingW, so it is closed independently
    // of the file handle's own.
    if (fd >= 0)
        ::close(fd);
}

}

using namespace Device;

namespace {

std::string NativePath(const WCHAR* path)
{
    // A null path becomes an empty string, which every caller treats as failure.
    return path ? ToUtf8(path) : std::string();
}

// munmap needs the length; views are few, so one locked table serves.
std::mutex g_viewsLock;
// Keyed by the address mmap returned, holding the length that was mapped.
std::map<const void*, std::size_t> g_views;

}

HANDLE CreateFileW(const WCHAR* path, DWORD access, DWORD, void*, DWORD disposition, DWORD, HANDLE)
{
    const std::string native = NativePath(path);
    if (native.empty())
        return INVALID_HANDLE_VALUE;

    int flags = O_CLOEXEC;
    const bool reading = access & GENERIC_READ;
    const bool writing = access & GENERIC_WRITE;
    // Neither GENERIC_READ nor GENERIC_WRITE still opens read-only.
    if (reading && writing)
        flags |= O_RDWR;
    else if (writing)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;

    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    // Unknown dispositions are rejected before anything touches the file system.
    default: return INVALID_HANDLE_VALUE;
    }

    // The 0644 mode is used only when O_CREAT actually creates the file, and the umask still
    // applies.
    const int fd = ::open(native.c_str(), flags, 0644);
    if (fd < 0)
        return INVALID_HANDLE_VALUE;
    struct stat info {};
    // POSIX lets a directory be opened read-only, so directories are refused here and a file
    // handle never refers to one.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    return new FileObject(fd);
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* done, void*)
{
    if (done)
        *done = 0;
    auto* object = HandleAs<FileObject>(file);
    // A null buffer is accepted only when count is zero.
    if (!object || (!buffer && count))
        return FALSE;
    DWORD total = 0;
    // Loops because read may return fewer bytes than asked; end of file stops early with TRUE, so
    // asking 100 bytes of a 40-byte file reports 40.
    while (total < count) {
        const ssize_t n = ::read(object->fd, static_cast<char*>(buffer) + total, count - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return FALSE;
        if (n == 0)
            break;
        total += DWORD(n);
    }
    if (done)
        *done = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* done, void*)
{
    if (done)
        *done = 0;
    auto* object = HandleAs<FileObject>(file);
    if (!object || (!buffer && count))
        return FALSE;
    DWORD total = 0;
    while (total < count) {
        const ssize_t n = ::write(object->fd, static_cast<const char*>(buffer) + total, count - total);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write counts as failure so the loop cannot spin; *done still reports the
        // bytes already written.
        if (n <= 0) {
            if (done)
                *done = total;
            return FALSE;
        }
        total += DWORD(n);
    }
    if (done)
        *done = total;
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    auto* object = HandleAs<FileObject>(file);
    return object && ::fsync(object->fd) == 0;
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh)
{
    auto* object = HandleAs<FileObject>(file);
    struct stat info {};
    if (!object || ::fstat(object->fd, &info) != 0)
        return INVALID_FILE_SIZE;
    // Split into halves: a size of 0x100000010 gives *sizeHigh 1 and returns 0x10; without
    // sizeHigh only the low half is seen.
    const auto size = std::uint64_t(info.st_size);
    if (sizeHigh)
        *sizeHigh = DWORD(size >> 32);
    return DWORD(size & 0xFFFFFFFFu);
}

BOOL CloseHandle(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return FALSE;
    delete static_cast<HandleObject*>(handle);
    return TRUE;
}

BOOL DeleteFileW(const WCHAR* path)
{
    const std::string native = NativePath(path);
    return !native.empty() && ::unlink(native.c_str()) == 0;
}

BOOL MoveFileExW(const WCHAR* from, const WCHAR* to, DWORD flags)
{
    const std::string source = NativePath(from);
    const std::string target = NativePath(to);
    if (source.empty() || target.empty())
        return FALSE;
    // rename replaces an existing target on its own, so this check is what makes a move without
    // MOVEFILE_REPLACE_EXISTING fail.
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && ::access(target.c_str(), F_OK) == 0)
        return FALSE;
    return ::rename(source.c_str(), target.c_str()) == 0;
}

DWORD GetFileAttributesW(const WCHAR* path)
{
    struct stat info {};
    const std::string native = NativePath(path);
    if (native.empty() || ::stat(native.c_str(), &info) != 0)
        return INVALID_FILE_ATTRIBUTES;
    // Only directory versus anything else is distinguished.
    return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

BOOL GetDiskFreeSpaceExW(const WCHAR* folder, ULARGE_INTEGER* freeToCaller, ULARGE_INTEGER* total,
                         ULARGE_INTEGER* totalFree)
{
    struct statvfs info {};
    const std::string native = NativePath(folder);
    if (native.empty() || ::statvfs(native.c_str(), &info) != 0)
        return FALSE;
    if (freeToCaller)
        freeToCaller->QuadPart = std::uint64_t(info.f_bavail) * info.f_frsize;
    if (total)
        total->QuadPart = std::uint64_t(info.f_blocks) * info.f_frsize;
    if (totalFree)
        totalFree->QuadPart = std::uint64_t(info.f_bfree) * info.f_frsize;
    return TRUE;
}

BOOL CreateDirectoryW(const WCHAR* path, void*)
{
    const std::string native = NativePath(path);
    // The 0755 mode is reduced by the umask; an existing path or a missing parent makes mkdir
    // fail.
    return !native.empty() && ::mkdir(native.c_str(), 0755) == 0;
}

HANDLE CreateFileMappingW(HANDLE file, void*, DWORD protect, DWORD sizeHigh, DWORD sizeLow, const WCHAR*)
{
    auto* object = HandleAs<FileObject>(file);
    // Only read-only mappings of the whole file are supported; zero sizes mean the whole file.
    if (!object || protect != PAGE_READONLY || sizeHigh || sizeLow)
        return nullptr;
    struct stat info {};
    // Empty files are refused, since mmap cannot map zero bytes.
    if (::fstat(object->fd, &info) != 0 || info.st_size <= 0)
        return nullptr;
    // The duplicate keeps the mapping usable after the file handle is closed, and F_DUPFD_CLOEXEC
    // keeps close-on-exec.
    const int fd = ::fcntl(object->fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    // The size is fixed here; later growth of the file is not seen by views.
    return new MappingObject(fd, std::size_t(info.st_size));
}

void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, std::size_t count)
{
    auto* object = HandleAs<MappingObject>(mapping);
    // count must be zero or exactly the mapping's size, since only whole-file views exist.
    if (!object || access != FILE_MAP_READ || offsetHigh || offsetLow || (count && count != object->size))
        return nullptr;
    void* view = ::mmap(nullptr, object->size, PROT_READ, MAP_PRIVATE, object->fd, 0);
    if (view == MAP_FAILED)
        return nullptr;
    std::lock_guard lock(g_viewsLock);
    // Recorded under the lock because munmap needs the same length later.
    g_views[view] = object->size;
    return view;
}

BOOL UnmapViewOfFile(const void* view)
{
    std::size_t length = 0;
    {
        std::lock_guard lock(g_viewsLock);
        auto it = g_views.find(view);
        if (it == g_views.end())
            return FALSE;
        length = it->second;
        // Erased before munmap, so a second unmap of the same address returns FALSE.
        g_views.erase(it);
    }
    return ::munmap(const_cast<void*>(view), length) == 0;
}
