/*
 * Posts form data over one session and server connection that stay open across calls, opening and
 * closing a fresh request for each SendMessageW. Connect must have opened both handles before
 * SendMessageW, and each call frees the previous response before reading a new one into a buffer
 * this object owns.
 */
#include "CHttpTransport.h"

#include "SpeedFloor.h"

#include "platform/Threads.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
constexpr DWORD kPiece = 8167;
constexpr std::size_t kPartLimit = 255; // characters of the host, and of the path
// As for downloads: under 1 KB in 30 s ends the response.
constexpr DWORD kLowSpeedBytes = 1024;
constexpr DWORD kLowSpeedWindow = 30000;
}

CHttpTransport::CHttpTransport() = default;

CHttpTransport::~CHttpTransport()
{
    Disconnect();
}

void CHttpTransport::SetURL(const WCHAR* url)
{
    SplitUrl(url, kPartLimit, kPartLimit, m_url);
}

bool CHttpTransport::Connect()
{
    // Opens only what is missing and returns at once when both are open, so after SetURL names
    // another host the old server connection stays in use until Disconnect.
    if (m_root && m_server)
        return true;
    if (!m_root)
        m_root = InternetOpenW(L"Microsoft Internet Explorer", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (m_root && !m_server)
        m_server = InternetConnectW(m_root, m_url.host.c_str(), m_url.port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    return m_root && m_server;
}

int CHttpTransport::SendMessageW(const char* body)
{
    delete[] m_response;
    // Cleared first, so a failed or bodiless post leaves GetResponse null.
    m_response = nullptr;
    const DWORD flags = m_url.Secure() ? INTERNET_FLAG_SECURE : 0;
    m_request = HttpOpenRequestW(m_server, L"POST", m_url.path.c_str(), L"HTTP/1.0", nullptr, nullptr, flags, 0);
    if (!m_request)
        return 0;
    const WCHAR* header = L"Content-Type: application/x-www-form-urlencoded";
    const DWORD length = body ? DWORD(std::strlen(body)) : 0;
    // A header length of -1 tells WinINet the header is NUL-terminated.
    if (!HttpSendRequestW(m_request, header, DWORD(-1), body, length)) {
        InternetCloseHandle(m_request);
        m_request = nullptr;
        return -1;
    }
    int status = -1;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (HttpQueryInfoW(m_request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr))
        status = int(value);
    if (status == 200 || status == 202) {
        DWORD contentLength = 0;
        size = sizeof contentLength;
        if (HttpQueryInfoW(m_request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &contentLength, &size,
                           nullptr)
            && contentLength > 0 && contentLength <= kSizeCap) {
            // One extra zeroed byte keeps the body NUL-terminated, and a body shorter than its
            // Content-Length ends in zeros.
            m_response = new char[contentLength + 1]();
            DWORD total = 0;
            char piece[kPiece];
            CSpeedFloor floor(kLowSpeedBytes, kLowSpeedWindow);
            for (;;) {
                DWORD read = 0;
                if (!floor.BeforeRead(m_request) || !InternetReadFile(m_request, piece, kPiece, &read) || read == 0)
                    break;
                floor.Received(read);
                // Bytes past the Content-Length are dropped: with a length of 100 and a first read
                // of 120, 100 are kept and later reads keep none.
                const DWORD keep = std::min(read, contentLength - total);
                std::memcpy(m_response + total, piece, keep);
                total += keep;
            }
            Sleep(50);
        }
    }
    InternetCloseHandle(m_request);
    m_request = nullptr;
    return status;
}

void CHttpTransport::Disconnect()
{
    for (HINTERNET* handle : { &m_request, &m_server, &m_root }) {
        if (*handle)
            InternetCloseHandle(*handle);
        *handle = nullptr;
    }
    delete[] m_response;
    m_response = nullptr;
}
