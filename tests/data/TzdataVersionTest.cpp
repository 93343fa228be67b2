/*
 * Checks that a tzdata release such as 2026f is read from a version label, with any packaging
 * suffix after a hyphen dropped and an empty result for labels without a release. It also checks
 * the release read from the version comment of a zoneinfo folder's tzdata.zi.
 */
#include "TzdataVersion.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(TzdataVersion, TheReleaseOfALabelAndOfAZoneinfo)
{
    const std::pair<const char*, const char*> labels[] = {
        { "2026-12-13 tzdata 2026f-0+deb12u1", "2026f" },
        { "2026-12-13 tzdata 2026f", "2026f" },
        { "2026-12-13 tzdata unknown", "" },
        { "2026-12-13", "" },
        { "tzdata 2026", "" },
    };
    for (const auto& [label, release] : labels)
        EXPECT_EQ(TzdataOfLabel(label), release) << label;

    TempFolder folder;
    EXPECT_EQ(InstalledTzdata(folder.Path() + "none"), "");
    std::filesystem::create_directories(folder.Path() + "zi");
    folder.WriteFile("zi/tzdata.zi", "# version 2025b\n# more\n");
    EXPECT_EQ(InstalledTzdata(folder.Path() + "zi"), "2025b");
    // A tzdata.zi without the version comment gives an empty release.
    folder.WriteFile("zi/tzdata.zi", "R Z 1 2 3\n");
    EXPECT_EQ(InstalledTzdata(folder.Path() + "zi"), "");
}
