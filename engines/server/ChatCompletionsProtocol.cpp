/*
 * Turns one text into a chat request and the server's reply back into a translation or a typed
 * error. translate() builds the JSON body with the output of instruction() as system message,
 * posts it through the shared HTTP client within the time left, and hands the response to
 * readAnswer(). The client and the language pair are held by reference and must outlive the
 * object.
 */
#include "ChatCompletionsProtocol.h"

#include "HttpClient.h"
#include "LanguagePair.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Accepts a base with or without trailing slashes or "/v1": "host/v1/" loses the slash, then
// "/v1", and ends as "host/v1/chat/completions", just as plain "host" does.
std::string endpoint(std::string base)
{
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    // Many users copy the address with its "/v1" from the server's documentation.
    if (base.size() >= 3 && base.compare(base.size() - 3, 3, "/v1") == 0)
        base.resize(base.size() - 3);
    return base + "/v1/chat/completions";
}

} // namespace

ChatCompletionsProtocol::ChatCompletionsProtocol(HttpClient& http, const std::string& baseUrl,
                                                 const std::string& model, const LanguagePair& pair,
                                                 const std::string& apiKey)
    : m_http(http), m_url(endpoint(baseUrl)), m_model(model), m_pair(pair), m_apiKey(apiKey)
{
}

std::unique_ptr<TranslationProtocol> ChatCompletionsProtocol::cloneFor(HttpClient& http) const
{
    auto copy =
        std::make_unique<ChatCompletionsProtocol>(http, std::string(), m_model, m_pair, m_apiKey);
    // The finished address is copied over because the constructor would run endpoint() on it and
    // append the path a second time.
    copy->m_url = m_url;
    return copy;
}

std::string
ChatCompletionsProtocol::instruction(const std::vector<CServerGlossary::Term>& terms) const
{
    std::string text =
        std::string("You are a translation engine. Translate the user's text from ") +
        m_pair.sourceName + " to " + m_pair.targetName +
        ". Reply with the translation only: no explanations, notes, quotation "
        "marks, alternatives or the original text.";
    if (!terms.empty()) {
        text += " Translate these terms as given (glossary):";
        for (const CServerGlossary::Term& t : terms) {
            // Each term needs at least one translation, as the first is taken without a check. A
            // term with two becomes a line such as "cat => Katze / Kater".
            text += "\n" + t.source + " => " + t.translations.front();
            for (std::size_t i = 1; i < t.translations.size(); ++i)
                text += " / " + t.translations[i];
        }
    }
    return text;
}

bool ChatCompletionsProtocol::translate(const std::string& text,
                                        const std::vector<CServerGlossary::Term>& terms,
                                        Clock::time_point deadline, std::string& result,
                                        TranslationError& error)
{
    // Checked before any network traffic, so a missing setting is reported as a configuration
    // error and not as whatever the server would answer.
    if (m_model.empty()) {
        error.set(TranslationError::Kind::Configuration, "no model is configured");
        return false;
    }
    const json body{{"model", m_model},
                    {"messages", json::array({{{"role", "system"}, {"content", instruction(terms)}},
                                              {{"role", "user"}, {"content", text}}})},
                    {"temperature", 0},
                    {"stream", false}};
    std::vector<std::string> headers{"Content-Type: application/json", "Accept: application/json"};
    if (!m_apiKey.empty())
        headers.push_back("Authorization: Bearer " + m_apiKey);
    // With the replace handler, invalid UTF-8 in the text becomes U+FFFD; the default handler
    // would throw from dump().
    const auto r = m_http.post(m_url, body.dump(-1, ' ', false, json::error_handler_t::replace),
                               headers, remainingMs(deadline));
    return readAnswer(r, m_apiKey, result, error);
}

bool ChatCompletionsProtocol::readAnswer(const HttpClient::Response& r, const std::string& apiKey,
                                         std::string& result, TranslationError& error)
{
    if (!r.ok) {
        error = failure(r.status, r.timedOut, r.error, r.body, apiKey);
        return false;
    }
    // Exceptions are turned off, so malformed JSON yields a discarded value that fails the
    // is_object() test below.
    const json answer = json::parse(r.body, nullptr, false);
    const json* choice = nullptr;
    if (answer.is_object() && answer.contains("choices") && answer["choices"].is_array() &&
        !answer["choices"].empty() && answer["choices"][0].is_object())
        choice = &answer["choices"][0];
    // Presence and type are tested before each access, because operator[] on a const json must not
    // be used with a missing key.
    if (!choice || !choice->contains("message") || !(*choice)["message"].is_object() ||
        !(*choice)["message"].contains("content") || !(*choice)["message"]["content"].is_string()) {
        error.set(TranslationError::Kind::BadAnswer, "the answer is not a chat completion");
        return false;
    }
    // A missing or null finish_reason is accepted; only "length", which means the token limit was
    // hit, rejects the text.
    if (choice->contains("finish_reason") && (*choice)["finish_reason"].is_string() &&
        (*choice)["finish_reason"].get<std::string>() == "length") {
        error.set(TranslationError::Kind::CutOff, "finish_reason \"length\"");
        return false;
    }
    result = (*choice)["message"]["content"].get<std::string>();
    return true;
}
