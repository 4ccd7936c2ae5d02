#pragma once
// Plain HTTP(S) requests for the server engine: http and https only, no
// redirects, no proxies (nothing goes anywhere but the configured address),
// a bound on the time and on the size of the answer.

#include <atomic>
#include <string>
#include <vector>

class HttpClient
{
public:
    static constexpr std::size_t kMaxAnswerBytes = 4 << 20;

    struct Response
    {
        bool ok = false;       // transport succeeded and the status is 2xx
        bool timedOut = false; // no (complete) answer within the time
        long status = 0;       // 0 when no answer came
        std::string body;
        std::string error; // why it failed, for people; never holds a header value
    };

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // While *flag is true, a request under way gives up at once.
    void setAbortFlag(const std::atomic<bool>* flag) { m_abort = flag; }

    // True for an address starting with "http://" or "https://" and a host.
    static bool isAllowedUrl(const std::string& url);

    // Headers are full "Name: value" lines; they are never logged.
    Response get(const std::string& url, const std::vector<std::string>& headers, int timeoutMs);
    Response post(const std::string& url, const std::string& body,
                  const std::vector<std::string>& headers, int timeoutMs);

private:
    void* m_curl = nullptr;
    const std::atomic<bool>* m_abort = nullptr;

    Response perform(const std::string& url, const std::string* body,
                     const std::vector<std::string>& headers, int timeoutMs);
};
