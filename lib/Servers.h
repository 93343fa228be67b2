#pragma once
// Where the library's jobs go: the update server, its second server and the weather host.
// Each is a built-in address that the string value of the same name under
// HKEY_LOCAL_MACHINE\Software\Quillfern\Horavista overrides ("UpdateServer",
// "UpdateServer2", "WeatherServer"): a base URL such as "http://127.0.0.1:8080" (plain
// HTTP only where a value names it, e.g. for a local server), or a host name, which means
// HTTPS to it.

#include <string>

// e.g. L"https://update.quillfern.example" (no trailing slash).
std::wstring UpdateServer();
std::wstring UpdateServer2();
std::wstring WeatherServer();

// "host" -> "https://host"; "http://host:81/" -> "http://host:81".
std::wstring ServerBase(const std::wstring& value);
