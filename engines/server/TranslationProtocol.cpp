/*
 * Sorts a failed request into an error kind by its HTTP status and, for error statuses, adds the
 * server's own message taken from the JSON body.
 */
#include "TranslationProtocol.h"

#include <nlohmann/json.hpp>

namespace {

constexpr std::size_t kLongestMessage = 300;

// {"error": "..."} or {"error": {"message": "..."}}, as translation and chat servers answer.
std::string serverMessage(const std::string& body)
{
    // With exceptions turned off, a body that is not JSON gives a discarded value, which fails the
    // is_object test and yields an empty message.
    const auto answer = nlohmann::json::parse(body, nullptr, false);
    if (!answer.is_object() || !answer.contains("error"))
        return {};
    const auto& error = answer["error"];
    if (error.is_string())
        return error.get<std::string>();
    if (error.is_object() && error.contains("message") && error["message"].is_string())
        return error["message"].get<std::string>();
    return {};
}

} // namespace

TranslationError TranslationProtocol::failure(long status, bool timedOut, const std::string& error,
                                              const std::string& body, const std::string& secret)
{
    TranslationError e;
    // Status 0 means no HTTP answer arrived; a 2xx status means one did but could not be used. The
    // body is consulted in neither case.
    if (status == 0) {
        e.set(timedOut ? TranslationError::Kind::Timeout : TranslationError::Kind::Connection,
              error);
        return e;
    }
    if (status >= 200 && status <= 299) {
        e.set(timedOut ? TranslationError::Kind::Timeout : TranslationError::Kind::BadAnswer,
              error);
        return e;
    }
    std::string detail = error;
    std::string message = serverMessage(body);
    if (!message.empty()) {
        // A server may echo what it was sent; the key must not come back out.
        if (!secret.empty()) {
            // The search resumes after the three asterisks, so the loop ends even if the secret
            // itself consists of asterisks.
            for (auto at = message.find(secret); at != std::string::npos;
                 at = message.find(secret, at + 3))
                message.replace(at, secret.size(), "***");
        }
        // Cut only after masking: the other way round, a key straddling the limit would lose its
        // tail, escape the search and remain in part.
        if (message.size() > kLongestMessage)
            message.resize(kLongestMessage);
        detail += ": " + message;
    }
    e.set(TranslationError::Kind::HttpStatus, detail);
    return e;
}
