#pragma once
// A URL split into what a request needs, written once for every transfer of the library.
//
// "https://example.org:8443/a/b?q=1" -> scheme INTERNET_SCHEME_HTTPS, host "example.org",
// port 8443, path "/a/b?q=1" (the query stays on the path). Without a port the scheme's
// default: 80, or 443 for HTTPS.

#include "platform/Internet.h"

#include <string>

struct CUrlParts {
    INTERNET_SCHEME scheme { INTERNET_SCHEME_UNKNOWN };
    std::wstring host;
    INTERNET_PORT port { 0 };
    std::wstring path;

    bool Secure() const { return scheme == INTERNET_SCHEME_HTTPS; }
};

// False for a null URL, one that is not http or https with a host, or a host or path
// longer than the caller's limits (characters); `parts` is then left empty.
bool SplitUrl(const WCHAR* url, std::size_t hostLimit, std::size_t pathLimit, CUrlParts& parts);
