#pragma once
// The resource pack file format: the device's resource-only libraries (the program's own
// resources, graphics.dll, flags.dll, language libraries). Written by tools/hvpack, read by
// the calls in Resources.h.
//
// All integers are little-endian.
//
//   offset 0   "HVPK"                      magic
//          4   u32 version                 1
//          8   u32 count                   number of resources
//         12   u32 reserved                0
//         16   count × 32-byte entries, sorted by type then id:
//                char type[16]   ASCII, NUL-padded; a numbered type is written "#n"
//                                ("#6" strings, "#4" menus), a named one upper-case ("PNG")
//                u32 id          the resource's integer identifier
//                u32 offset      of its bytes from the start of the file
//                u32 size        in bytes
//                u32 reserved    0
//   then the resources' bytes, each starting on a 4-byte boundary.
//
// A string (type "#6", id = the string's identifier) is its UTF-8 text, no terminator.
//
// A menu (type "#4", id = the menu's identifier) is the soft-key bar's keys in order,
// left key first:
//   u16 count
//   count × { u32 command id, u16 flags, u16 length, length bytes of UTF-8 text }
// with flags MENU_KEY_NONE when the bar has no key in that place (id 0, no text).

#include <cstdint>

namespace ResourcePack {

constexpr char kMagic[4] = { 'H', 'V', 'P', 'K' };
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kHeaderSize = 16;
constexpr std::uint32_t kEntrySize = 32;
constexpr std::uint32_t kTypeSize = 16;

constexpr const char* kStringType = "#6";
constexpr const char* kMenuType = "#4";

constexpr std::uint16_t MENU_KEY_NONE = 0x1;

}
