// HTTP sessions over libcurl. This is the only file that includes curl.
//
// A request is driven by the thread that sends or reads it, through a curl multi handle:
// curl pushes bytes into the request's buffer and InternetReadFile hands them out in the
// caller's pieces. InternetCloseHandle from another thread marks the handle closed and
// wakes the driving thread's poll, so a blocked send or read fails at once; handles are
// shared objects, freed when the last call using them has returned.

#include "platform/Internet.h"

#include "platform/Errors.h"
#include "platform/Threads.h"
#include "platform/Module.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// Each default is 60 seconds. A connection copies its root's values and a request copies its
// connection's values, when each is created.
constexpr DWORD kDefaultConnectTimeout = 60000;
constexpr DWORD kDefaultSendTimeout = 60000;
constexpr DWORD kDefaultReceiveTimeout = 60000;
// How long a poll sleeps before it looks at the time-outs again.
constexpr int kPollMs = 100;

struct Timeouts {
    DWORD connect { kDefaultConnectTimeout };
    DWORD send { kDefaultSendTimeout };
    DWORD receive { kDefaultReceiveTimeout };
};

// Base of every session handle. `closed` is atomic because InternetCloseHandle sets it from
// another thread while a send or read polls it.
struct InternetObject {
    enum class Kind { Root, Connection, Request };
    explicit InternetObject(Kind k) : kind(k) {}
    virtual ~InternetObject() = default;
    const Kind kind;
    Timeouts timeouts;
    std::atomic<bool> closed { false };
};

struct RootObject final : InternetObject {
    RootObject() : InternetObject(Kind::Root) {}
    std::string agent;
    // Only INTERNET_OPEN_TYPE_PROXY and INTERNET_OPEN_TYPE_DIRECT change the curl set-up. Other
    // values leave libcurl's own proxy choice.
    DWORD access { INTERNET_OPEN_TYPE_PRECONFIG };
    std::string proxy;
};

struct ConnectionObject final : InternetObject {
    ConnectionObject() : InternetObject(Kind::Connection) {}
    // Holding the root keeps its agent and proxy alive for the send, even after the root handle
    // has been closed.
    std::shared_ptr<RootObject> root;
    std::string host;
    INTERNET_PORT port { 0 };
};

struct RequestObject final : InternetObject {
    RequestObject() : InternetObject(Kind::Request) {}
    ~RequestObject() override
    {
        // The easy handle is taken out of the multi handle before either is cleaned up.
        if (multi && easy && added)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        curl_slist_free_all(headerList);
    }
    std::shared_ptr<ConnectionObject> connection;
    std::string verb;
    std::string url;
    bool http10 { false };
    // Made before the handle is published and never changed, so a closing thread may wake it.
    CURL* easy { nullptr };
    CURLM* multi { nullptr };
    curl_slist* headerList { nullptr };
    // True only after curl_multi_add_handle succeeded, so the destructor removes the handle only
    // when it was actually added.
    bool added { false };
    // Set on the first send. A second send on the same request is refused.
    bool sent { false };
    // True once a final response (status 200 or more) has finished its header block. Status
    // queries and reads wait for it.
    bool headersDone { false };
    bool finished { false };
    CURLcode result { CURLE_OK };
    // Body bytes from curl that have not been handed out yet, starting at readPos.
    std::string received;
    std::size_t readPos { 0 };
    // When bytes last arrived. The stall limit of a read is measured from it.
    Clock::time_point lastBytes;
};

// Guards only g_handles. A request's other fields are used by the thread driving it.
std::mutex g_lock;
// The object's address is the handle. The map holds one reference, and each call in progress holds
// its own from Find.
std::unordered_map<void*, std::shared_ptr<InternetObject>> g_handles;

void GlobalInit()
{
    static std::once_flag once;
    // libcurl's global set-up runs once, however many roots are opened or from which threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HINTERNET Publish(std::shared_ptr<InternetObject> object)
{
    // The key is taken before the move, which empties `object`.
    void* key = object.get();
    std::lock_guard lock(g_lock);
    g_handles[key] = std::move(object);
    return key;
}

// Copies the shared_ptr under the lock, so the object outlives a close that happens during the
// call.
template<typename T>
std::shared_ptr<T> Find(HINTERNET handle, InternetObject::Kind kind)
{
    std::lock_guard lock(g_lock);
    auto it = g_handles.find(handle);
    if (it == g_handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (it->second->kind != kind) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return std::static_pointer_cast<T>(it->second);
}

std::string Narrow(const WCHAR* text)
{
    return text ? Device::ToUtf8(text) : std::string();
}

// Maps curl results to session error codes. Unlisted results become a connection abort.
DWORD ErrorOf(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM: return ERROR_INTERNET_SEC_CERT_ERRORS;
    default: return ERROR_INTERNET_CONNECTION_ABORTED;
    }
}

// Returning the full count tells curl everything was taken. lastBytes is refreshed for the read
// stall limit.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* request = static_cast<RequestObject*>(user);
    request->received.append(data, size * count);
    request->lastBytes = Clock::now();
    return size * count;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* request = static_cast<RequestObject*>(user);
    const std::size_t length = size * count;
    // A status line starts a new response. After 100 Continue, the headers of the real response
    // are still to come.
    if (length >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
        request->headersDone = false; // a new response (after 100 Continue)
    } else if ((length == 2 && data[0] == '\r') || (length == 1 && data[0] == '\n')) {
        long status = 0;
        curl_easy_getinfo(request->easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200)
            request->headersDone = true;
    }
    return length;
}

// Deadline counts from the call's start. Stall counts from whichever is later, the start or the
// last bytes received.
enum class Limit { Deadline, Stall };

// Runs the transfer until `ready()` holds. Fails when the handle is closed, when the
// transfer ends with an error before `ready()`, or when `ms` pass (from the start, or
// since the last bytes arrived).
template<typename Ready>
bool Drive(RequestObject& request, DWORD ms, Limit limit, Ready ready)
{
    const auto start = Clock::now();
    for (;;) {
        // Closing is checked first, so a closed handle fails even when data is already waiting.
        if (request.closed) {
            SetLastError(ERROR_INTERNET_OPERATION_CANCELLED);
            return false;
        }
        if (ready())
            return true;
        // The transfer ended without ready() holding. A clean end counts as an abort here.
        if (request.finished) {
            SetLastError(request.result == CURLE_OK ? ERROR_INTERNET_CONNECTION_ABORTED : ErrorOf(request.result));
            return false;
        }
        int running = 0;
        if (curl_multi_perform(request.multi, &running) != CURLM_OK) {
            SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
            return false;
        }
        int left = 0;
        // Drains every queued message. A done message records curl's result for the checks above.
        while (CURLMsg* message = curl_multi_info_read(request.multi, &left)) {
            if (message->msg == CURLMSG_DONE) {
                request.finished = true;
                request.result = message->data.result;
            }
        }
        // Goes back to the checks without sleeping, so a result that just arrived is seen at once.
        if (request.finished || ready())
            continue;
        // Example, with Stall at 60000 ms: bytes last seen 50 s into the call make it fail at 110
        // s if nothing more comes.
        const auto since = limit == Limit::Deadline ? start : std::max(start, request.lastBytes);
        if (ms != INFINITE && Clock::now() - since >= std::chrono::milliseconds(ms)) {
            SetLastError(ERROR_INTERNET_TIMEOUT);
            return false;
        }
        // Sleeps at most kPollMs. A curl_multi_wakeup from InternetCloseHandle ends the sleep
        // early.
        curl_multi_poll(request.multi, nullptr, 0, kPollMs, nullptr);
    }
}

// A host with a colon is taken as an IPv6 literal and bracketed: ::1 becomes [::1].
std::string HostForUrl(const std::string& host)
{
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}

// ---- Handles ----------------------------------------------------------------------------

HINTERNET InternetOpenW(const WCHAR* agent, DWORD accessType, const WCHAR* proxy, const WCHAR*, DWORD)
{
    GlobalInit();
    auto root = std::make_shared<RootObject>();
    root->agent = Narrow(agent);
    root->access = accessType;
    // The proxy text is kept only for the explicit proxy access type.
    if (accessType == INTERNET_OPEN_TYPE_PROXY)
        root->proxy = Narrow(proxy);
    return Publish(std::move(root));
}

HINTERNET InternetConnectW(HINTERNET rootHandle, const WCHAR* host, INTERNET_PORT port, const WCHAR* user,
                           const WCHAR* password, DWORD service, DWORD, DWORD_PTR)
{
    auto root = Find<RootObject>(rootHandle, InternetObject::Kind::Root);
    if (!root)
        return nullptr;
    // Credentials are not supported, and the only service accepted is HTTP.
    if (!host || !*host || user || password || service != INTERNET_SERVICE_HTTP) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto connection = std::make_shared<ConnectionObject>();
    connection->root = root;
    connection->host = Narrow(host);
    // A port of 0 becomes the default HTTP port.
    connection->port = port ? port : INTERNET_DEFAULT_HTTP_PORT;
    // Timeouts are copied now. Later changes to the root do not reach this connection.
    connection->timeouts = root->timeouts;
    return Publish(std::move(connection));
}

HINTERNET HttpOpenRequestW(HINTERNET connectionHandle, const WCHAR* verb, const WCHAR* path, const WCHAR* version,
                           const WCHAR*, const WCHAR**, DWORD flags, DWORD_PTR)
{
    auto connection = Find<ConnectionObject>(connectionHandle, InternetObject::Kind::Connection);
    if (!connection)
        return nullptr;
    auto request = std::make_shared<RequestObject>();
    request->connection = connection;
    request->timeouts = connection->timeouts;
    // A null verb means GET. Only GET and POST are accepted.
    request->verb = verb ? Narrow(verb) : "GET";
    if (request->verb != "GET" && request->verb != "POST") {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Any version text other than exactly HTTP/1.0 gives HTTP/1.1.
    request->http10 = version && Narrow(version) == "HTTP/1.0";
    std::string target = Narrow(path);
    // The path is made rooted: an empty path gives "/", and "index.html" gives "/index.html".
    if (target.empty() || target[0] != '/') {
        // Appended rather than inserted: GCC 12's optimiser sees a false overlap in that.
        std::string rooted(1, '/');
        rooted += target;
        target = std::move(rooted);
    }
    const bool secure = (flags & INTERNET_FLAG_SECURE) != 0;
    // The URL always names the port explicitly, with the host bracketed when needed.
    request->url = std::string(secure ? "https://" : "http://") + HostForUrl(connection->host) + ":"
        + std::to_string(connection->port) + target;
    request->easy = curl_easy_init();
    request->multi = curl_multi_init();
    // On failure the request is never published. Its destructor cleans up whichever curl handle
    // was made.
    if (!request->easy || !request->multi) {
        SetLastError(ERROR_OUTOFMEMORY);
        return nullptr;
    }
    return Publish(std::move(request));
}

BOOL InternetSetOptionW(HINTERNET handle, DWORD option, const void* buffer, DWORD bufferLength)
{
    // Any kind of handle may take options, so the lookup skips Find's kind check.
    std::shared_ptr<InternetObject> object;
    {
        std::lock_guard lock(g_lock);
        auto it = g_handles.find(handle);
        if (it != g_handles.end())
            object = it->second;
    }
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Every supported option is a DWORD, so a shorter buffer is refused.
    if (!buffer || bufferLength < sizeof(DWORD)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Copied byte by byte, so the caller's buffer need not be aligned.
    DWORD value = 0;
    std::memcpy(&value, buffer, sizeof value);
    // The connect timeout reaches curl at send time. The send and receive timeouts are read by
    // each send or read call.
    switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT: object->timeouts.connect = value; return TRUE;
    case INTERNET_OPTION_SEND_TIMEOUT: object->timeouts.send = value; return TRUE;
    case INTERNET_OPTION_RECEIVE_TIMEOUT: object->timeouts.receive = value; return TRUE;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
}

BOOL InternetCloseHandle(HINTERNET handle)
{
    std::shared_ptr<InternetObject> object;
    {
        std::lock_guard lock(g_lock);
        auto it = g_handles.find(handle);
        if (it == g_handles.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // Removed under the lock, so later calls fail to find the handle. The object is freed when
        // the last reference held by a call is dropped.
        object = std::move(it->second);
        g_handles.erase(it);
    }
    // Set outside the lock. The driving thread sees it at the top of its next Drive loop.
    object->closed = true;
    if (object->kind == InternetObject::Kind::Request)
        curl_multi_wakeup(static_cast<RequestObject&>(*object).multi);
    return TRUE; // freed here, or when the call still using it returns
}

// ---- Requests ---------------------------------------------------------------------------

BOOL HttpSendRequestW(HINTERNET handle, const WCHAR* headers, DWORD headersLength, const void* body,
                      DWORD bodyLength)
{
    auto request = Find<RequestObject>(handle, InternetObject::Kind::Request);
    if (!request)
        return FALSE;
    // The flag is set before any set-up, so even a send that fails cannot be retried on this
    // request.
    if (request->sent) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    request->sent = true;
    if (headers) {
        // A length of DWORD(-1) means the text is null-terminated.
        std::wstring text = headersLength == DWORD(-1) ? std::wstring(headers) : std::wstring(headers, headersLength);
        std::size_t start = 0;
        // Lines are split on CR LF and empty lines are skipped. "A: 1\r\nB: 2" gives two header
        // entries.
        while (start < text.size()) {
            std::size_t end = text.find(L"\r\n", start);
            if (end == std::wstring::npos)
                end = text.size();
            if (end > start)
                request->headerList = curl_slist_append(request->headerList,
                                                        Device::ToUtf8(text.substr(start, end - start)).c_str());
            // Past the last line, start goes beyond size and the loop ends.
            start = end + 2;
        }
    }
    CURL* easy = request->easy;
    const RootObject& root = *request->connection->root;
    curl_easy_setopt(easy, CURLOPT_URL, request->url.c_str());
    // Only http and https may be used, including on any redirect curl follows.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Stops curl from using signals, which is needed when transfers run on several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, root.agent.c_str());
    if (root.access == INTERNET_OPEN_TYPE_PROXY)
        curl_easy_setopt(easy, CURLOPT_PROXY, root.proxy.c_str());
    else if (root.access == INTERNET_OPEN_TYPE_DIRECT)
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    // Both the peer's certificate and its host name are verified.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                     request->http10 ? long(CURL_HTTP_VERSION_1_0) : long(CURL_HTTP_VERSION_1_1));
    // Only the connect timeout is given to curl. The send and receive limits are enforced by
    // Drive.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(request->timeouts.connect));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    // Both callbacks get the raw request. The calls that drive the transfer each hold a reference,
    // so it stays alive while curl uses it.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, request.get());
    if (request->headerList)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, request->headerList);
    if (request->verb == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size is set before COPYPOSTFIELDS, so curl copies exactly bodyLength bytes, zero
        // bytes included. The caller's body need not outlive the call.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, long(body ? bodyLength : 0));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body ? static_cast<const char*>(body) : "");
    }
    if (curl_multi_add_handle(request->multi, easy) != CURLM_OK) {
        SetLastError(ERROR_INTERNET_CONNECTION_ABORTED);
        return FALSE;
    }
    // From here the destructor must remove the easy handle from the multi handle.
    request->added = true;
    // Starts the stall clock for this transfer.
    request->lastBytes = Clock::now();
    auto& r = *request;
    // The send timeout counts from the start of this call. The send succeeds once a final
    // response's headers are complete.
    return Drive(r, r.timeouts.send, Limit::Deadline, [&r] { return r.headersDone; }) ? TRUE : FALSE;
}

BOOL HttpQueryInfoW(HINTERNET handle, DWORD infoLevel, void* buffer, DWORD* bufferLength, DWORD*)
{
    auto request = Find<RequestObject>(handle, InternetObject::Kind::Request);
    if (!request)
        return FALSE;
    // Only numeric queries are supported, and the buffer must hold a DWORD.
    if (!(infoLevel & HTTP_QUERY_FLAG_NUMBER) || !buffer || !bufferLength || *bufferLength < sizeof(DWORD)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Before the final headers, neither the status nor the length is known.
    if (!request->headersDone) {
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return FALSE;
    }
    DWORD value = 0;
    switch (infoLevel & ~HTTP_QUERY_FLAG_NUMBER) {
    case HTTP_QUERY_STATUS_CODE: {
        long status = 0;
        curl_easy_getinfo(request->easy, CURLINFO_RESPONSE_CODE, &status);
        value = DWORD(status);
        break;
    }
    case HTTP_QUERY_CONTENT_LENGTH: {
        curl_off_t length = -1;
        curl_easy_getinfo(request->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length < 0) {
            SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
            return FALSE;
        }
        // Larger lengths are clamped: a 5 GB body reports 0xFFFFFFFF.
        value = length > curl_off_t(0xFFFFFFFFu) ? 0xFFFFFFFFu : DWORD(length);
        break;
    }
    default:
        SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
        return FALSE;
    }
    std::memcpy(buffer, &value, sizeof value);
    *bufferLength = sizeof value;
    return TRUE;
}

BOOL InternetReadFile(HINTERNET handle, void* buffer, DWORD count, DWORD* read)
{
    // Zeroed first, so every failure reports 0 bytes read.
    if (read)
        *read = 0;
    auto request = Find<RequestObject>(handle, InternetObject::Kind::Request);
    if (!request)
        return FALSE;
    // A read needs a completed send. A null buffer is allowed only for a count of 0.
    if (!read || (!buffer && count) || !request->headersDone) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto& r = *request;
    // Resets the stall clock, so the receive limit counts from this call at the earliest.
    r.lastBytes = Clock::now();
    // Ready when unread bytes wait or the transfer ended cleanly. A clean end with nothing left
    // returns TRUE with *read 0, which marks the end of the body.
    const bool ok = Drive(r, r.timeouts.receive, Limit::Stall, [&r] {
        return r.readPos < r.received.size() || (r.finished && r.result == CURLE_OK);
    });
    if (!ok)
        return FALSE;
    // Hands out at most count bytes. The rest stay for the next call.
    const std::size_t take = std::min<std::size_t>(count, r.received.size() - r.readPos);
    std::memcpy(buffer, r.received.data() + r.readPos, take);
    r.readPos += take;
    // Once drained, the buffer is emptied, so it holds only bytes not yet read and does not grow
    // with the whole body.
    if (r.readPos == r.received.size()) {
        r.received.clear();
        r.readPos = 0;
    }
    *read = DWORD(take);
    return TRUE;
}

// ---- URLs -------------------------------------------------------------------------------

namespace {

// Fills one text part as the caller asked (see URL_COMPONENTSW).
bool Part(const WCHAR* url, std::size_t offset, std::size_t length, WCHAR*& text, DWORD& capacity)
{
    // Capacity 0 means the caller does not want this part. A null text pointer gets a pointer into
    // the url and the part's length. Otherwise the part is copied with a terminator, and if it
    // does not fit, the needed size including the terminator is reported.
    if (capacity == 0)
        return true;
    if (!text) {
        text = const_cast<WCHAR*>(url + offset);
        capacity = DWORD(length);
        return true;
    }
    if (length + 1 > capacity) {
        capacity = DWORD(length + 1);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    std::copy(url + offset, url + offset + length, text);
    text[length] = 0;
    capacity = DWORD(length);
    return true;
}

// Only `a` is folded to lower case, so `b` must already be lower case. "HTTP" matches "http", but
// not the other way round.
bool Lowercase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
        return (x >= L'A' && x <= L'Z' ? x + 32 : x) == y;
    });
}

}

BOOL InternetCrackUrlW(const WCHAR* url, DWORD length, DWORD, URL_COMPONENTSW* parts)
{
    if (!url || !parts) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A length of 0 means the url is null-terminated.
    const std::wstring_view text(url, length ? length : std::wcslen(url));
    const std::size_t schemeEnd = text.find(L"://");
    // A url with no "://", or with an empty scheme before it, is refused.
    if (schemeEnd == std::wstring_view::npos || schemeEnd == 0) {
        SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        return FALSE;
    }
    const std::wstring_view scheme = text.substr(0, schemeEnd);
    INTERNET_SCHEME number = INTERNET_SCHEME_UNKNOWN;
    if (Lowercase(scheme, L"http"))
        number = INTERNET_SCHEME_HTTP;
    else if (Lowercase(scheme, L"https"))
        number = INTERNET_SCHEME_HTTPS;
    if (number == INTERNET_SCHEME_UNKNOWN) {
        SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        return FALSE;
    }
    const std::size_t authorityStart = schemeEnd + 3;
    // The authority ends at the first /, ? or #, or at the end of the text.
    std::size_t authorityEnd = text.find_first_of(L"/?#", authorityStart);
    if (authorityEnd == std::wstring_view::npos)
        authorityEnd = text.size();
    std::size_t hostStart = authorityStart;
    std::size_t userLength = 0;
    std::size_t passwordStart = authorityStart;
    std::size_t passwordLength = 0;
    const std::size_t at = text.rfind(L'@', authorityEnd);
    if (at != std::wstring_view::npos && at >= authorityStart) {
        const std::size_t colon = text.find(L':', authorityStart);
        userLength = (colon < at ? colon : at) - authorityStart;
        if (colon < at) {
            passwordStart = colon + 1;
            passwordLength = at - passwordStart;
        }
        hostStart = at + 1;
    }
    std::size_t hostLength = 0;
    std::size_t portStart = std::wstring_view::npos;
    // In a bracketed IPv6 host, the brackets are left out of the host name. A port may follow the
    // closing bracket.
    if (hostStart < authorityEnd && text[hostStart] == L'[') {
        const std::size_t close = text.find(L']', hostStart);
        if (close == std::wstring_view::npos || close > authorityEnd) {
            SetLastError(ERROR_INTERNET_INVALID_URL);
            return FALSE;
        }
        hostStart += 1;
        hostLength = close - hostStart;
        if (close + 1 < authorityEnd && text[close + 1] == L':')
            portStart = close + 2;
    } else {
        // Without brackets, the first colon after the host starts the port.
        const std::size_t colon = text.find(L':', hostStart);
        hostLength = (colon < authorityEnd ? colon : authorityEnd) - hostStart;
        if (colon < authorityEnd)
            portStart = colon + 1;
    }
    if (hostLength == 0) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return FALSE;
    }
    INTERNET_PORT port = number == INTERNET_SCHEME_HTTPS ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
    if (portStart != std::wstring_view::npos) {
        unsigned value = 0;
        // A colon with no digits after it, as in "h:", is refused.
        if (portStart >= authorityEnd) {
            SetLastError(ERROR_INTERNET_INVALID_URL);
            return FALSE;
        }
        for (std::size_t i = portStart; i < authorityEnd; ++i) {
            // Each digit is checked as it is added, so "65536" is refused at its last digit before
            // the value can overflow.
            if (text[i] < L'0' || text[i] > L'9' || (value = value * 10 + unsigned(text[i] - L'0')) > 65535) {
                SetLastError(ERROR_INTERNET_INVALID_URL);
                return FALSE;
            }
        }
        // Port 0 is refused. With no port given, the scheme's default is kept.
        if (value == 0) {
            SetLastError(ERROR_INTERNET_INVALID_URL);
            return FALSE;
        }
        port = INTERNET_PORT(value);
    }
    // If extra information is not wanted, the path runs to the end and includes any query or
    // fragment. If it is wanted, the path stops at the first ? or #.
    std::size_t pathLength = text.size() - authorityEnd;
    std::size_t extraStart = text.size();
    if (parts->dwExtraInfoLength) {
        extraStart = std::min(text.find_first_of(L"?#", authorityEnd), text.size());
        pathLength = extraStart - authorityEnd;
    }
    parts->nScheme = number;
    parts->nPort = port;
    // Parts are filled in order. If one buffer is too small, the parts before it are already
    // filled and the later ones are left untouched.
    const bool ok = Part(url, 0, schemeEnd, parts->lpszScheme, parts->dwSchemeLength)
        && Part(url, hostStart, hostLength, parts->lpszHostName, parts->dwHostNameLength)
        && Part(url, authorityStart, userLength, parts->lpszUserName, parts->dwUserNameLength)
        && Part(url, passwordStart, passwordLength, parts->lpszPassword, parts->dwPasswordLength)
        && Part(url, authorityEnd, pathLength, parts->lpszUrlPath, parts->dwUrlPathLength)
        && Part(url, extraStart, text.size() - extraStart, parts->lpszExtraInfo, parts->dwExtraInfoLength);
    return ok ? TRUE : FALSE;
}
