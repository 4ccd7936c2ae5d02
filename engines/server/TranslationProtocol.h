#pragma once
// One way of asking a translation server for a sentence.

#include "ServerGlossary.h"
#include "TranslationError.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class HttpClient;

class TranslationProtocol
{
public:
    using Clock = std::chrono::steady_clock;

    virtual ~TranslationProtocol() = default;

    // True with the translation (UTF-8) in result; false with the reason in
    // error. Every request made here ends by the deadline.
    virtual bool translate(const std::string& text, const std::vector<CServerGlossary::Term>& terms,
                           Clock::time_point deadline, std::string& result,
                           TranslationError& error) = 0;

    // Several texts in one request, where the server takes that: true with one
    // raw answer per text. False asks nothing of the caller but to send them
    // one by one (no such form, the server refused it, or the request failed).
    virtual bool translateMany(const std::vector<std::string>& texts, Clock::time_point deadline,
                               std::vector<std::string>& results)
    {
        return false;
    }

    // The same protocol, with what it has learned, sending through http.
    virtual std::unique_ptr<TranslationProtocol> cloneFor(HttpClient& http) const = 0;
    // What has to be known before the first translation (asked once).
    virtual void prepare(Clock::time_point deadline) {}

    // The failure of a request that did not succeed, with the server's own
    // message when its answer has one; secret is masked out of it.
    static TranslationError failure(long status, bool timedOut, const std::string& error,
                                    const std::string& body, const std::string& secret);

    // Milliseconds left until deadline (0 when passed).
    static int remainingMs(Clock::time_point deadline)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return left > 0 ? int(left) : 0;
    }
};
