#pragma once
// Sends a form-encoded HTTP POST to the host and path of SetURL and keeps the response
// body. The caller brings the internet connection up first (CConnectionManager).
// One thread at a time.

#include "Url.h"

#include "platform/Internet.h"

class CHttpTransport {
public:
    CHttpTransport();
    ~CHttpTransport(); // Disconnect
    CHttpTransport(const CHttpTransport&) = delete;
    CHttpTransport& operator=(const CHttpTransport&) = delete;

    // Scheme, host (and port, when the URL names one) and path, each at most 255
    // characters. An https URL is sent over TLS with the certificate verified.
    void SetURL(const WCHAR* url);
    // Opens the session and the server connection; true when both are open.
    bool Connect();
    // Posts `body` (NUL-terminated 8-bit text) as application/x-www-form-urlencoded.
    // Returns the HTTP status, -1 when none was obtained, 0 when no request could be
    // opened. Only 200 and 202 keep a body (at most its Content-Length, and the cap).
    int SendMessageW(const char* body);
    // The last response body, NUL-terminated, or null. Valid until the next
    // SendMessageW, Disconnect or destruction.
    const char* GetResponse() const { return m_response; }
    // Closes request, server connection and session; frees the response.
    void Disconnect();

    static constexpr unsigned long kSizeCap = 64ul << 20;

private:
    HINTERNET m_root { nullptr };
    HINTERNET m_server { nullptr };
    HINTERNET m_request { nullptr };
    CUrlParts m_url;
    char* m_response { nullptr };
};
