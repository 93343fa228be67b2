#pragma once
// The objects behind the device's handles. A handle is a pointer to one of these.

#include "platform/Types.h"

#include <cstddef>
#include <type_traits>

namespace Device {

struct HandleObject {
    enum class Kind { File, Mapping };
    explicit HandleObject(Kind k) : kind(k) {}
    virtual ~HandleObject() = default;
    const Kind kind;
};

struct FileObject final : HandleObject {
    explicit FileObject(int descriptor) : HandleObject(Kind::File), fd(descriptor) {}
    ~FileObject() override;
    int fd;
};

// Keeps its own descriptor, so the file handle may be closed before the view is made.
struct MappingObject final : HandleObject {
    MappingObject(int descriptor, std::size_t length) : HandleObject(Kind::Mapping), fd(descriptor), size(length) {}
    ~MappingObject() override;
    int fd;
    std::size_t size;
};

template<typename T>
T* HandleAs(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    auto* object = static_cast<HandleObject*>(handle);
    constexpr auto wanted = std::is_same_v<T, FileObject> ? HandleObject::Kind::File : HandleObject::Kind::Mapping;
    return object->kind == wanted ? static_cast<T*>(object) : nullptr;
}

}
