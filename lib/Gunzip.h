#pragma once
// Unpacks a gzip file (RFC 1952; members may follow each other) into a new file.

#include <string>

// Writes the decoded bytes to `target` (replacing it) and flushes them. True only when the
// source starts with a gzip header and every member decoded to its end with a matching
// check sum; on false, `target` is removed.
bool GunzipFile(const std::wstring& source, const std::wstring& target);
