#pragma once
// HTTP sessions of the device: a root handle, a server connection under it, and requests
// under that, with the status and length queries, reads in pieces and URL splitting the
// program uses.
//
// Handles are opaque. Each handle is used by one thread at a time, except that
// InternetCloseHandle may be called from any thread: a send or read blocked on the handle
// in another thread then fails at once (ERROR_INTERNET_OPERATION_CANCELLED), and the
// handle's memory lives until that call has returned.
//
// HTTPS always verifies the server's certificate and name against the system's store.

#include "platform/Types.h"

using HINTERNET = void*;
using INTERNET_PORT = WORD;
using DWORD_PTR = std::uintptr_t;

// InternetOpenW access types.
constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0; // the system's proxy settings (environment)
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_OPEN_TYPE_PROXY = 3;

constexpr DWORD INTERNET_SERVICE_HTTP = 3;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTP_PORT = 80;
constexpr INTERNET_PORT INTERNET_DEFAULT_HTTPS_PORT = 443;

// HttpOpenRequestW flags.
constexpr DWORD INTERNET_FLAG_NO_CACHE_WRITE = 0x04000000u; // accepted; nothing is cached
constexpr DWORD INTERNET_FLAG_SECURE = 0x00800000u;         // HTTPS

// InternetSetOptionW options (DWORD milliseconds).
constexpr DWORD INTERNET_OPTION_CONNECT_TIMEOUT = 2;
// Bounds HttpSendRequestW: connecting, sending and receiving the response's headers.
constexpr DWORD INTERNET_OPTION_SEND_TIMEOUT = 5;
// Longest time InternetReadFile waits for the next bytes. Default 60 000 ms.
constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;

// HttpQueryInfoW levels and modifiers.
constexpr DWORD HTTP_QUERY_CONTENT_LENGTH = 5;
constexpr DWORD HTTP_QUERY_STATUS_CODE = 19;
constexpr DWORD HTTP_QUERY_FLAG_NUMBER = 0x20000000u;

// Schemes InternetCrackUrlW reports.
using INTERNET_SCHEME = int;
constexpr INTERNET_SCHEME INTERNET_SCHEME_UNKNOWN = -1;
constexpr INTERNET_SCHEME INTERNET_SCHEME_HTTP = 3;
constexpr INTERNET_SCHEME INTERNET_SCHEME_HTTPS = 4;

// Errors (GetLastError).
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INTERNET_TIMEOUT = 12002;
constexpr DWORD ERROR_INTERNET_INVALID_URL = 12005;
constexpr DWORD ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006;
constexpr DWORD ERROR_INTERNET_OPERATION_CANCELLED = 12017;
constexpr DWORD ERROR_INTERNET_INCORRECT_HANDLE_TYPE = 12018;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INTERNET_CONNECTION_ABORTED = 12030;
constexpr DWORD ERROR_INTERNET_SEC_CERT_ERRORS = 12055;
constexpr DWORD ERROR_HTTP_HEADER_NOT_FOUND = 12150;

// The parts of a URL. For each text part: a null pointer with a nonzero length asks for a
// pointer into the URL and its length; a buffer with its capacity (characters, terminator
// included) asks for a copy, and the length becomes the copied length; length 0 leaves
// the part out. When the extra info (query and fragment) is left out, it stays on the path.
struct URL_COMPONENTSW {
    DWORD dwStructSize;
    WCHAR* lpszScheme;
    DWORD dwSchemeLength;
    INTERNET_SCHEME nScheme;
    WCHAR* lpszHostName;
    DWORD dwHostNameLength;
    INTERNET_PORT nPort; // the URL's port, or the scheme's default
    WCHAR* lpszUserName;
    DWORD dwUserNameLength;
    WCHAR* lpszPassword;
    DWORD dwPasswordLength;
    WCHAR* lpszUrlPath;
    DWORD dwUrlPathLength;
    WCHAR* lpszExtraInfo;
    DWORD dwExtraInfoLength;
};

// `proxy` is used with INTERNET_OPEN_TYPE_PROXY only. Null on failure.
HINTERNET InternetOpenW(const WCHAR* agent, DWORD accessType, const WCHAR* proxy, const WCHAR* proxyBypass,
                        DWORD flags);
// Records the server; nothing goes on the network yet. `user` and `password` must be null.
HINTERNET InternetConnectW(HINTERNET root, const WCHAR* host, INTERNET_PORT port, const WCHAR* user,
                           const WCHAR* password, DWORD service, DWORD flags, DWORD_PTR context);
// `verb` "GET" or "POST"; `version` "HTTP/1.0" or "HTTP/1.1" (null: 1.1).
HINTERNET HttpOpenRequestW(HINTERNET connection, const WCHAR* verb, const WCHAR* path, const WCHAR* version,
                           const WCHAR* referrer, const WCHAR** acceptTypes, DWORD flags, DWORD_PTR context);
// Sends the request (with the extra header lines, -1 length: up to the terminator) and the
// body, and returns once the response's headers have arrived. A request is sent once.
BOOL HttpSendRequestW(HINTERNET request, const WCHAR* headers, DWORD headersLength, const void* body,
                      DWORD bodyLength);
// With HTTP_QUERY_FLAG_NUMBER the answer is a DWORD in `buffer`; otherwise wide text.
// ERROR_HTTP_HEADER_NOT_FOUND when the response lacks the header.
BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD* index);
// Reads up to `count` bytes of the body; `*read` 0 with TRUE is the end. A body cut short
// of its Content-Length, a time-out or a closed handle fail.
BOOL InternetReadFile(HINTERNET request, void* buffer, DWORD count, DWORD* read);
BOOL InternetSetOptionW(HINTERNET handle, DWORD option, const void* buffer, DWORD bufferLength);
// `length` 0: up to the terminator. Only "http" and "https" URLs with a host split.
BOOL InternetCrackUrlW(const WCHAR* url, DWORD length, DWORD flags, URL_COMPONENTSW* parts);
// Any thread; see above. Closing a root or connection does not close its requests.
BOOL InternetCloseHandle(HINTERNET handle);
