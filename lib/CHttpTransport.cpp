#include "CHttpTransport.h"

#include "platform/Threads.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
constexpr DWORD kPiece = 8167;
}

CHttpTransport::CHttpTransport() = default;

CHttpTransport::~CHttpTransport()
{
    Disconnect();
}

void CHttpTransport::SetURL(const WCHAR* url)
{
    URL_COMPONENTSW parts {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = m_host;
    parts.dwHostNameLength = std::size(m_host);
    parts.lpszUrlPath = m_path;
    parts.dwUrlPathLength = std::size(m_path);
    if (url && InternetCrackUrlW(url, 0, 0, &parts)) {
        m_port = parts.nPort;
    } else {
        m_host[0] = 0;
        m_path[0] = 0;
    }
}

bool CHttpTransport::Connect()
{
    if (m_root && m_server)
        return true;
    if (!m_root)
        m_root = InternetOpenW(L"Microsoft Internet Explorer", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (m_root && !m_server)
        m_server = InternetConnectW(m_root, m_host, m_port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    return m_root && m_server;
}

int CHttpTransport::SendMessageW(const char* body)
{
    delete[] m_response;
    m_response = nullptr;
    m_request = HttpOpenRequestW(m_server, L"POST", m_path, L"HTTP/1.0", nullptr, nullptr, 0, 0);
    if (!m_request)
        return 0;
    const WCHAR* header = L"Content-Type: application/x-www-form-urlencoded";
    const DWORD length = body ? DWORD(std::strlen(body)) : 0;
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
            m_response = new char[contentLength + 1]();
            DWORD total = 0;
            char piece[kPiece];
            for (;;) {
                DWORD read = 0;
                if (!InternetReadFile(m_request, piece, kPiece, &read) || read == 0)
                    break;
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
