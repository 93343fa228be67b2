/*
 * Reads and writes the version record. It merges the shipped and user copies into the installed
 * version, field by field. It also deletes user-folder data sets that the shipped release has
 * overtaken. Both copies come from one file name; when both paths resolve to the same file, only
 * that copy counts.
 */
#include "VersionFile.h"

#include "CMemBuffer.h"

#include "platform/Files.h"
#include "platform/Module.h"

#include <cstring>
#include <initializer_list>

const wchar_t* const kVersionFileName = L"data/version50.dat";

namespace {

// Release numbers are floats kept as their stored bytes; a NaN is newer than nothing.
bool NewerNumber(std::uint32_t a, std::uint32_t b)
{
    // The bytes are reread as floats, so 50.1f beats 7.0f. With a NaN on either side the
    // comparison is false, and the current value stays.
    float x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x > y;
}

}

bool ReadVersionFile(const std::wstring& path, CVersionFile& version)
{
    CMemBuffer buffer;
    return buffer.load_buffer(path.c_str()) && ReadVersion(buffer, version);
}

bool ReadVersion(CMemBuffer& buffer, CVersionFile& version)
{
    // Rewinds first, so a buffer already read from is decoded from its start.
    buffer.set_offset(0);
    version.text = buffer.read_string();
    version.zone = buffer.read_uint(); // a float's four bytes
    version.rule = buffer.read_uint();
    // One overrun check after all three reads covers a record cut anywhere.
    return !buffer.overrun();
}

bool WriteVersionFile(const std::wstring& path, const CVersionFile& version)
{
    CMemBuffer buffer;
    buffer.write_string(version.text.c_str());
    buffer.write_uint(version.zone);
    buffer.write_uint(version.rule);
    // Saves only the bytes written so far.
    return buffer.save_buffer(path.c_str(), int(buffer.currPosition()));
}

bool ReadInstalledVersion(CVersionFile& version)
{
    CVersionFile shipped, user;
    const std::wstring programPath = Device::ProgramPath(kVersionFileName);
    const std::wstring userPath = Device::ReadFilePath(kVersionFileName);
    const bool hasShipped = ReadVersionFile(programPath, shipped);
    // Equal paths mean the program folder is where reads go, so that copy is not also read as the
    // user's.
    const bool hasUser = userPath != programPath && ReadVersionFile(userPath, user);
    if (!hasShipped && !hasUser)
        return false;
    if (!hasShipped || !hasUser) {
        version = hasShipped ? shipped : user;
        return true;
    }
    // Starts from the user's copy and raises each field where the shipped one is newer. For
    // example, user "5.0.1", 50.0f and shipped "5.0.0", 50.1f give "5.0.1", 50.1f.
    version = user;
    // The comparison is byte-wise, so "5.0.10" sorts before "5.0.9".
    if (version.text < shipped.text)
        version.text = shipped.text;
    if (NewerNumber(shipped.zone, version.zone))
        version.zone = shipped.zone;
    if (NewerNumber(shipped.rule, version.rule))
        version.rule = shipped.rule;
    return true;
}

void RetireStaleUserData()
{
    CVersionFile shipped, user;
    const std::wstring programPath = Device::ProgramPath(kVersionFileName);
    const std::wstring userPath = Device::ReadFilePath(kVersionFileName);
    if (userPath == programPath || !ReadVersionFile(programPath, shipped) || !ReadVersionFile(userPath, user))
        return; // a writable program folder, or no update in the user's folder yet
    const auto retire = [](std::initializer_list<const wchar_t*> files) {
        for (const wchar_t* file : files) {
            const std::wstring path = Device::UserFilePath(file);
            if (!path.empty())
                DeleteFileW(path.c_str());
        }
    };
    CVersionFile merged;
    if (!ReadInstalledVersion(merged))
        return;
    // A zone number raised by the merge means the shipped database is newer. Both user zone files
    // go, so readers use the shipped ones.
    if (merged.zone != user.zone)
        retire({ L"data/TimezoneDB50_Z.dat", L"data/TimezoneDB50_C.dat" });
    if (merged.rule != user.rule)
        retire({ L"data/daylightRules50.dat" });
    // The file is rewritten only when the merge raised some field.
    if (merged.text != user.text || merged.zone != user.zone || merged.rule != user.rule)
        WriteVersionFile(userPath, merged);
}
