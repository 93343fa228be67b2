#pragma once
// The 8-bit text the program stores: UTF-8, at most 255 bytes (one length byte in the
// files), cut on a character boundary; and names that earlier builds stored in
// Windows-1252, read back as UTF-8.

#include <cstddef>
#include <string>
#include <string_view>

// The most bytes an 8-bit text of the data and user files holds.
inline constexpr std::size_t kMaxNameBytes = 255;

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view text);

// The longest start of UTF-8 `text` of at most `limit` bytes that ends on a character
// boundary: CutUtf8("Zürich", 2) → "Z" (the two bytes of 'ü' stay together).
std::string CutUtf8(std::string_view text, std::size_t limit = kMaxNameBytes);

// Typed text as a stored name: UTF-8, cut at 255 bytes on a character boundary.
std::string TypedTextToUtf8(std::wstring_view text);

// A stored name as UTF-8: valid UTF-8 as it is, anything else read as Windows-1252 (what
// builds before UTF-8 wrote): "Z\xFCrich" → "Zürich". The result is cut at 255 bytes.
std::string StoredTextToUtf8(std::string_view stored);
