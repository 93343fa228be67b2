#pragma once
// The objects behind the device's handles. A handle is a pointer to one of these.

#include "platform/Types.h"

#include <cstddef>
#include <memory>

namespace Device {

struct HandleObject {
    enum class Kind { File, Mapping, Event, Thread, Mutex };
    explicit HandleObject(Kind k) : kind(k) {}
    virtual ~HandleObject() = default;
    const Kind kind;
};

struct FileObject final : HandleObject {
    static constexpr Kind kKind = Kind::File;
    explicit FileObject(int descriptor) : HandleObject(Kind::File), fd(descriptor) {}
    ~FileObject() override;
    int fd;
};

// Keeps its own descriptor, so the file handle may be closed before the view is made.
struct MappingObject final : HandleObject {
    static constexpr Kind kKind = Kind::Mapping;
    MappingObject(int descriptor, std::size_t length) : HandleObject(Kind::Mapping), fd(descriptor), size(length) {}
    ~MappingObject() override;
    int fd;
    std::size_t size;
};

// Guarded by the sync lock. Auto-reset events lose the signal to the one wait they end.
struct EventObject final : HandleObject {
    static constexpr Kind kKind = Kind::Event;
    EventObject(bool manual, bool initial) : HandleObject(Kind::Event), manualReset(manual), signaled(initial) {}
    bool manualReset;
    bool signaled;
};

// What a thread and the handles to it share; the thread keeps it alive until it ends.
struct ThreadState {
    bool finished { false }; // guarded by the sync lock
    DWORD exitCode { 0 };
};

struct ThreadObject final : HandleObject {
    static constexpr Kind kKind = Kind::Thread;
    explicit ThreadObject(std::shared_ptr<ThreadState> s) : HandleObject(Kind::Thread), state(std::move(s)) {}
    std::shared_ptr<ThreadState> state;
};

// A named mutex: a locked file in the device folder while this is its first handle (shell/Process.cpp).
struct MutexObject final : HandleObject {
    static constexpr Kind kKind = Kind::Mutex;
    explicit MutexObject(int descriptor);
    ~MutexObject() override;
    int fd;
};

template<typename T>
T* HandleAs(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    auto* object = static_cast<HandleObject*>(handle);
    return object->kind == T::kKind ? static_cast<T*>(object) : nullptr;
}

}
