#pragma once
// Unpacks a gzip file (RFC 1952; members may follow each other) into a new file.

#include <atomic>
#include <cstdint>
#include <string>

// Writes the decoded bytes to `target` (replacing it) and flushes them. True only when the
// source starts with a gzip header, every member decoded to its end with a matching check
// sum, the output stayed within `limit` bytes (a few compressed bytes can stand for
// gigabytes) and `stop` (may be null) was not set meanwhile; on false, `target` is removed.
bool GunzipFile(const std::wstring& source, const std::wstring& target, std::uint64_t limit,
                const std::atomic<bool>* stop = nullptr);
