#pragma once
// Whether downloaded time-zone files are fit to replace the installed ones, read with the
// reader the program itself uses: a zone/city pair must hold at least one country, city
// and zone, a rule file at least one rule. An empty path leaves that file out.
// Given to CDataDownload::SetZoneDataCheck.

#include <string>

bool CheckZoneData(const std::wstring& cityFile, const std::wstring& zoneFile, const std::wstring& rulesFile);
