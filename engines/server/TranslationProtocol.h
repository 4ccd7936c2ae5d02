#pragma once
// One way of asking a translation server for a sentence.

#include "Glossary.h"
#include "TranslationError.h"

#include <chrono>
#include <string>
#include <vector>

class TranslationProtocol
{
public:
    using Clock = std::chrono::steady_clock;

    virtual ~TranslationProtocol() = default;

    // True with the translation (UTF-8) in result; false with the reason in
    // error. Every request made here ends by the deadline.
    virtual bool translate(const std::string& text, const std::vector<Glossary::Term>& terms,
                           Clock::time_point deadline, std::string& result,
                           TranslationError& error) = 0;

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
