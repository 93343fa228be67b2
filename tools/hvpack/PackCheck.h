#pragma once
// The check of a language pack against the program's own resources (the Russian table):
//
//   hvpack --check REFERENCE.pack PACK.mui
//
// The pack must hold every string and menu of the reference and nothing else; each string
// the same printf fields in the same order ("%i %s" stays "%i %s", "%%" is no field), and
// not empty where the reference is not; each menu the same keys with the same commands.
// On a difference it lists them, deletes PACK.mui (so the build makes it again) and fails.

#include <string>
#include <vector>

// The differences, one a line; empty when the pack matches. `reference` and `pack` are the
// packs' bytes; a damaged pack is one difference.
std::vector<std::string> ComparePacks(const std::string& reference, const std::string& pack);

// The printf fields of a text in order: "Наблюдение %i %s, %.1f%%" → { "%i", "%s", "%.1f" }.
std::vector<std::string> FormatFields(const std::string& text);

// hvpack --check's arguments after "--check"; returns the exit status.
int RunPackCheck(const std::vector<std::string>& args);
