#pragma once
// Which release of the IANA time-zone database a data set was built from, and which one
// the machine's zoneinfo holds: an accuracy check means something only when they agree.

#include <string>
#include <string_view>

// The release named in a data label: "2026-12-13 tzdata 2026f-0+deb12u1" -> "2026f";
// empty when the label names none.
std::string TzdataOfLabel(std::string_view label);

// The release of the zoneinfo in `folder` (its tzdata.zi begins "# version 2026f");
// empty when it cannot be told.
std::string InstalledTzdata(const std::string& folder);

// The zoneinfo folder the C library reads: TZDIR, else /usr/share/zoneinfo.
std::string ZoneinfoFolder();
