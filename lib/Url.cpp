/*
 * Cracks a URL into scheme, host, port and path, using buffers sized by the caller's limits.
 */
#include "Url.h"

#include <vector>

bool SplitUrl(const WCHAR* url, std::size_t hostLimit, std::size_t pathLimit, CUrlParts& parts)
{
    parts = CUrlParts {};
    // One extra character for the terminator. InternetCrackUrlW fails when a part does not fit,
    // which is how the limits are applied.
    std::vector<WCHAR> host(hostLimit + 1);
    std::vector<WCHAR> path(pathLimit + 1);
    URL_COMPONENTSW split {};
    split.dwStructSize = sizeof split;
    split.lpszHostName = host.data();
    split.dwHostNameLength = DWORD(host.size());
    split.lpszUrlPath = path.data();
    split.dwUrlPathLength = DWORD(path.size());
    if (!url || !InternetCrackUrlW(url, 0, 0, &split))
        return false;
    parts.scheme = split.nScheme;
    // After the call, the lengths count only the characters copied.
    parts.host.assign(host.data(), split.dwHostNameLength);
    parts.port = split.nPort;
    parts.path.assign(path.data(), split.dwUrlPathLength);
    return true;
}
