#pragma once
// The key of the data files' scrambling (CMemBuffer::XOR).
//
// This is obfuscation of the file format, not protection: the key ships with every copy
// of the program, and anyone can unscramble the files. The data files must have been
// scrambled with the same key, which is why it is a device setting with this default
// rather than a secret.

// 14 ASCII characters, upper-case hexadecimal digits.
inline constexpr char kDefaultScrambleKey[] = "5C1E9A37B04FD2";
inline constexpr unsigned kScrambleKeyLength = 14;

// The key in force: the string "ScrambleKey" under HKEY_LOCAL_MACHINE
// "Software\Quillfern\Horavista" when it holds 14 upper-case hexadecimal digits, else
// kDefaultScrambleKey. Read once per process.
const char* ScrambleKey();
