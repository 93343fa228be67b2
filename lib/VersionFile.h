#pragma once
// The version file data/version50.dat and the server's copy, in CMemBuffer encoding: the
// release text (string), then the zone/city database's and the daylight rules' numbers
// (4-byte floats, kept and compared as their stored bytes). Anything after them is ignored.
// e.g. "5.0.1", 50.1f, 7.0f.

#include <cstdint>
#include <string>

struct CVersionFile {
    std::string text;
    std::uint32_t zone { 0 };
    std::uint32_t rule { 0 };
};

class CMemBuffer;

// From the buffer's start; false when it is cut short of the three fields.
bool ReadVersion(CMemBuffer& buffer, CVersionFile& version);
// False when the file is missing or cut short of its three fields.
bool ReadVersionFile(const std::wstring& path, CVersionFile& version);
// Writes the whole file anew (through a temporary file): the text and both numbers.
bool WriteVersionFile(const std::wstring& path, const CVersionFile& version);

// The installed data's version: the newer of the user folder's version file and the shipped
// one, field by field (numbers by value, the text byte-wise). False when neither reads.
bool ReadInstalledVersion(CVersionFile& version);

// After the program itself was replaced by a newer release, the user folder's copies of the
// data sets the shipped files have overtaken are removed, so readers fall back to the shipped
// ones, and the user's version file takes the shipped numbers. Nothing to do while the
// program folder is writable.
void RetireStaleUserData();

// Where the version file is written and read (the user's copy, or the program folder's).
extern const wchar_t* const kVersionFileName;
