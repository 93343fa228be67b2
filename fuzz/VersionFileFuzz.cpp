// The version file (local and downloaded): text, zone and rule numbers.

#include "CMemBuffer.h"
#include "VersionFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMemBuffer buffer;
    buffer.attach(reinterpret_cast<const char*>(data), static_cast<unsigned long>(size));
    CVersionFile version;
    if (ReadVersion(buffer, version) && version.text.size() > 255)
        __builtin_trap(); // one length byte cannot say more
    return 0;
}
