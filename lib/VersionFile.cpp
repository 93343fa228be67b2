#include "VersionFile.h"

#include "CMemBuffer.h"

bool ReadVersionFile(const std::wstring& path, CVersionFile& version)
{
    CMemBuffer buffer;
    return buffer.load_buffer(path.c_str()) && ReadVersion(buffer, version);
}

bool ReadVersion(CMemBuffer& buffer, CVersionFile& version)
{
    buffer.set_offset(0);
    version.text = buffer.read_string();
    version.zone = buffer.read_uint(); // a float's four bytes
    version.rule = buffer.read_uint();
    return !buffer.overrun();
}

bool WriteVersionFile(const std::wstring& path, const CVersionFile& version)
{
    CMemBuffer buffer;
    buffer.write_string(version.text.c_str());
    buffer.write_uint(version.zone);
    buffer.write_uint(version.rule);
    return buffer.save_buffer(path.c_str(), int(buffer.currPosition()));
}
