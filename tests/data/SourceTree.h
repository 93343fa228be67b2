#pragma once
// A small data/src tree, written into a temporary folder for the data compiler's suites.
//
// Countries: Åland Islands (sorts among the A's), Australia, Germany, United States.
// Zones are named by their POSIX TZ strings, so the checker needs no installed zoneinfo.
//   Australia: Canberra (ACT, capital) and Melbourne (VIC) share one rule; New South Wales
//   mixes Sydney and Newcastle with Lord Howe Island (30-minute saving: not expressible;
//   the region takes Sydney's rule and Lord Howe a city rule);
//   Brisbane (Queensland) has none.
//   Germany: one rule for the whole country; two Frankfurts in different states (the
//   smaller is renamed) and Hamburg recorded twice (the smaller is left out).
//   United States: every zone with saving has the same rule texts; Phoenix has none, nor
//   has Salamanca in New York (a city on standard time in a region with saving); two
//   Springfields in Illinois 150 km apart (the smaller is named by its district).

#include "support/TempFolder.h"

#include <filesystem>
#include <string>

inline constexpr const char* kCET = "CET-1CEST,M3.5.0,M10.5.0/3";
inline constexpr const char* kLordHowe = "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0";

inline void WriteSourceTree(const TempFolder& folder)
{
    std::filesystem::create_directories(folder.Path() + "src");
    folder.WriteFile("src/countries.tsv",
                     "country\tname\tphone\n"
                     "US\tUnited States\t1\n"
                     "DE\tGermany\t49\n"
                     "AU\tAustralia\t61\n"
                     "AX\t\xC3\x85land Islands\t358-18\n");
    folder.WriteFile("src/regions.tsv",
                     "country\tadmin1\tname\theading\n"
                     "AU\t01\tAustralian Capital Territory\tAustralian Capital Territory\n"
                     "AU\t02\tNew South Wales\tNew South Wales\n"
                     "AU\t04\tQueensland\tQueensland\n"
                     "AU\t07\tVictoria\tVictoria\n"
                     "DE\t04\tHamburg\tHamburg\n"
                     "DE\t05\tHesse\tHesse\n"
                     "DE\t11\tBrandenburg\tBrandenburg\n"
                     "DE\t16\tBerlin\tBerlin\n"
                     "US\tAZ\tArizona\tAZ, USA\n"
                     "US\tDC\tWashington, D.C.\tDC, USA\n"
                     "US\tIL\tIllinois\tIL, USA\n"
                     "US\tNY\tNew York\tNY, USA\n");
    folder.WriteFile("src/zones.tsv",
                     "zone\tfooter\tirregular\twindow\n"
                     "CET-1CEST,M3.5.0,M10.5.0/3\tCET-1CEST,M3.5.0,M10.5.0/3\t\n"
                     "EET-2EEST,M3.5.0/3,M10.5.0/4\tEET-2EEST,M3.5.0/3,M10.5.0/4\t\n"
                     "AEST-10AEDT,M10.1.0,M4.1.0/3\tAEST-10AEDT,M10.1.0,M4.1.0/3\t\n"
                     "AEST-10\tAEST-10\t\n"
                     "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0\t<+1030>-10:30<+11>-11,M10.1.0,M4.1.0\t\n"
                     "EST5EDT,M3.2.0,M11.1.0\tEST5EDT,M3.2.0,M11.1.0\t\n"
                     "CST6CDT,M3.2.0,M11.1.0\tCST6CDT,M3.2.0,M11.1.0\t\n"
                     "MST7\tMST7\t\n"
                     "EST5\tEST5\t\n");
    folder.WriteFile("src/cities.tsv",
                     "geonameid\tcountry\tadmin1\tname\tlatitude\tlongitude\tpopulation\tcapital\tzone\tdistrict\n"
                     "1\tAX\t\tMariehamn\t60.1\t19.93\t11000\t1\tEET-2EEST,M3.5.0/3,M10.5.0/4\n"
                     "2\tAU\t02\tSydney\t-33.87\t151.21\t4600000\t0\tAEST-10AEDT,M10.1.0,M4.1.0/3\n"
                     "3\tAU\t02\tNewcastle\t-32.93\t151.78\t300000\t0\tAEST-10AEDT,M10.1.0,M4.1.0/3\n"
                     "4\tAU\t02\tLord Howe\t-31.55\t159.08\t400\t0\t<+1030>-10:30<+11>-11,M10.1.0,M4.1.0\n"
                     "5\tAU\t01\tCanberra\t-35.28\t149.13\t360000\t1\tAEST-10AEDT,M10.1.0,M4.1.0/3\n"
                     "6\tAU\t07\tMelbourne\t-37.81\t144.96\t4900000\t0\tAEST-10AEDT,M10.1.0,M4.1.0/3\n"
                     "7\tAU\t04\tBrisbane\t-27.47\t153.03\t2400000\t0\tAEST-10\n"
                     "8\tDE\t16\tBerlin\t52.52\t13.41\t3400000\t1\tCET-1CEST,M3.5.0,M10.5.0/3\n"
                     "9\tDE\t04\tHamburg\t53.55\t10.0\t1800000\t0\tCET-1CEST,M3.5.0,M10.5.0/3\n"
                     "10\tDE\t04\tHamburg\t53.57\t10.02\t20000\t0\tCET-1CEST,M3.5.0,M10.5.0/3\n"
                     "11\tDE\t05\tFrankfurt\t50.11\t8.68\t650000\t0\tCET-1CEST,M3.5.0,M10.5.0/3\n"
                     "12\tDE\t11\tFrankfurt\t52.34\t14.55\t57000\t0\tCET-1CEST,M3.5.0,M10.5.0/3\n"
                     "13\tDE\t05\tZ\xC3\xBCrich Street\t50.0\t8.0\t15000\t0\tCET-1CEST,M3.5.0,M10.5.0/3\n"
                     "14\tUS\tNY\tNew York City\t40.71\t-74.0\t8800000\t0\tEST5EDT,M3.2.0,M11.1.0\n"
                     "15\tUS\tDC\tWashington\t38.9\t-77.04\t690000\t1\tEST5EDT,M3.2.0,M11.1.0\n"
                     "16\tUS\tIL\tChicago\t41.88\t-87.63\t2700000\t0\tCST6CDT,M3.2.0,M11.1.0\n"
                     "17\tUS\tAZ\tPhoenix\t33.45\t-112.07\t1600000\t0\tMST7\n"
                     "18\tUS\tNY\tSalamanca\t42.16\t-78.72\t5800\t0\tEST5\n"
                     "19\tUS\tIL\tSpringfield\t39.8\t-89.64\t114000\t0\tCST6CDT,M3.2.0,M11.1.0\tSangamon County\n"
                     "20\tUS\tIL\tSpringfield\t39.5\t-88.0\t20000\t0\tCST6CDT,M3.2.0,M11.1.0\tColes County\n");
    folder.WriteFile("src/named-zones.tsv",
                     "abbreviation\tname\tregion\toffset\n"
                     "CST\tCentral Standard Time\tNorth America\t-360\n"
                     "CST\tChina Standard Time\tAsia\t480\n"
                     "IST\tIndia Standard Time\tAsia\t330\n");
    folder.WriteFile("src/currencies.tsv",
                     "code\tname\trate\tdate\tflag\n"
                     "AUD\tAustralian Dollar\t1.6293\t2026-03-13\t1001\n"
                     "EUR\tEuro\t1\t2026-03-13\t1002\n"
                     "USD\tUS Dollar\t1.1476\t2026-03-13\t1003\n");
    folder.WriteFile("src/version.tsv", "text\tzones\trules\n2026-12-13 tzdata 2026f\t261213\t261213\n");
}
