/*
 * Sends single blocking HTTP requests through one reusable curl handle. get() and post() both go
 * through perform(), which checks the address and time limit, sets every option afresh, runs the
 * transfer and sorts the outcome into ok, timed out or an error text. Since the handle is shared
 * by all calls on an object, two threads must not use the same client at once.
 */
#include "HttpClient.h"

#include <curl/curl.h>
#include <mutex>

namespace {

struct Sink
{
    std::string* body;
    bool overflow = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    // Tested before appending, so the body never grows past the limit. Returning fewer bytes than
    // were offered makes curl stop with a write error.
    if (sink->body->size() + bytes > HttpClient::kMaxAnswerBytes) {
        sink->overflow = true;
        return 0; // makes the transfer fail
    }
    sink->body->append(data, bytes);
    return bytes;
}

// curl calls this repeatedly during a transfer, and a non-zero result cancels it. The flag may be
// set from another thread, hence the atomic load.
int abortWhenAsked(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// Global initialisation must run once before any handle is made; call_once holds even when several
// clients are constructed at the same time.
void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The prefix has to be given in lower case, as only the characters of s are folded.
bool startsWithNoCase(const std::string& s, const char* prefix)
{
    for (std::size_t i = 0; prefix[i]; ++i) {
        if (i >= s.size())
            return false;
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

HttpClient::HttpClient()
{
    initialiseOnce();
    m_curl = curl_easy_init();
}

HttpClient::~HttpClient()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

bool HttpClient::isAllowedUrl(const std::string& url)
{
    std::size_t rest;
    if (startsWithNoCase(url, "http://"))
        rest = 7;
    else if (startsWithNoCase(url, "https://"))
        rest = 8;
    else
        return false;
    if (url.size() <= rest || url[rest] == '/' || url[rest] == '?' || url[rest] == '#')
        return false;
    for (char c : url) {
        // The cast matters where char is signed: bytes of 0x80 and above would be negative and be
        // taken for control characters.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
            return false;
    }
    return true;
}

HttpClient::Response HttpClient::get(const std::string& url,
                                     const std::vector<std::string>& headers, int timeoutMs)
{
    return perform(url, nullptr, headers, timeoutMs);
}

HttpClient::Response HttpClient::post(const std::string& url, const std::string& body,
                                      const std::vector<std::string>& headers, int timeoutMs)
{
    return perform(url, &body, headers, timeoutMs);
}

HttpClient::Response HttpClient::perform(const std::string& url, const std::string* body,
                                         const std::vector<std::string>& headers, int timeoutMs)
{
    Response r;
    auto* curl = static_cast<CURL*>(m_curl);
    if (!curl) {
        r.error = "the HTTP library could not be initialised";
        return r;
    }
    if (!isAllowedUrl(url)) {
        r.error = "only http:// and https:// addresses are used";
        return r;
    }
    // A spent deadline has to end here, because curl reads a timeout of 0 as no limit at all.
    if (timeoutMs <= 0) {
        r.timedOut = true;
        r.error = "timed out";
        return r;
    }

    // Clears the options of the previous call, among them pointers to its local buffers, but keeps
    // open connections for reuse.
    curl_easy_reset(curl);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Sink sink{&r.body};
    curl_slist* list = nullptr;
    // An empty Expect keeps curl from waiting for "100 Continue" on larger bodies.
    list = curl_slist_append(list, "Expect:");
    for (const std::string& h : headers)
        list = curl_slist_append(list, h.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, so a 3xx answer ends as an error with its status, and the
    // headers, which may carry a key, go only to the address given.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    // Keeps curl from using signals for timeouts, which is needed in programs with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Parlex server engine");
    if (m_abort) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenAsked);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, m_abort);
    }
    if (body) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        // curl does not copy these bytes; the caller's string must stay unchanged until the
        // transfer ends. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body->size()));
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode code = curl_easy_perform(curl);
    // Stays 0 when no response arrived, for instance after a refused connection.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_slist_free_all(list);

    // Comes before the general check, where the same stop would show up only as curl's write
    // error.
    if (sink.overflow) {
        r.error = "the answer is too large";
        r.body.clear();
        return r;
    }
    if (code != CURLE_OK) {
        r.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        // The buffer usually has more detail than the generic text for the code, but curl may
        // leave it empty.
        r.error = code == CURLE_OPERATION_TIMEDOUT ? std::string("timed out")
                  : errorBuffer[0]                 ? std::string(errorBuffer)
                                                   : std::string(curl_easy_strerror(code));
        return r;
    }
    // The body is kept on an HTTP error, so that the caller can draw the server's own explanation
    // from it.
    if (r.status < 200 || r.status > 299) {
        r.error = "the server answered HTTP " + std::to_string(r.status);
        return r;
    }
    r.ok = true;
    return r;
}
