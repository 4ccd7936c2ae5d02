#pragma once
// POST {base}/translate with {"q", "source", "target", "format": "text"},
// answered by {"translatedText"}. The language codes come from GET
// {base}/languages when the server offers that list.

#include "HttpClient.h"
#include "TranslationProtocol.h"

#include <atomic>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

struct LanguagePair;

class LibreTranslateProtocol : public TranslationProtocol
{
public:
    // An empty key sends none.
    LibreTranslateProtocol(HttpClient& http, const std::string& baseUrl, const LanguagePair& pair,
                           const std::string& apiKey);

    bool translate(const std::string& text, const std::vector<CServerGlossary::Term>& terms,
                   Clock::time_point deadline, std::string& result,
                   TranslationError& error) override;

    // An array "q" is answered by an array "translatedText"; a server that
    // answers otherwise is not asked that way again (nor are its clones).
    bool translateMany(const std::vector<std::string>& texts, Clock::time_point deadline,
                       std::vector<std::string>& results) override;
    std::unique_ptr<TranslationProtocol> cloneFor(HttpClient& http) const override;
    void prepare(Clock::time_point deadline) override;

    const std::string& sourceCode() const { return m_source; }
    const std::string& targetCode() const { return m_target; }

    // The translation in a server's answer to a translation request, or why
    // there is none (apiKey is masked out of any text taken from the answer).
    static bool readAnswer(const HttpClient::Response& answer, const std::string& apiKey,
                           std::string& result, TranslationError& error);

private:
    HttpClient& m_http;
    std::string m_base;
    const LanguagePair& m_pair;
    std::string m_apiKey;
    std::string m_source;
    std::string m_target;
    bool m_codesKnown = false;
    // 1 arrays work, -1 they do not, 0 not known yet; shared with the clones.
    std::shared_ptr<std::atomic<int>> m_arrays = std::make_shared<std::atomic<int>>(0);

    void learnCodes(Clock::time_point deadline);
    // POST /translate with q (a text or an array of them).
    HttpClient::Response post(const nlohmann::json& q, Clock::time_point deadline);
};
