#pragma once
// POST {base}/v1/chat/completions with a model, an instruction to translate
// only (with the glossary terms of the sentence) and temperature 0; the
// translation is choices[0].message.content. A cut-off answer fails.

#include "HttpClient.h"
#include "TranslationProtocol.h"

#include <string>

class HttpClient;
struct LanguagePair;

class ChatCompletionsProtocol : public TranslationProtocol
{
public:
    // An empty key sends no Authorization header.
    ChatCompletionsProtocol(HttpClient& http, const std::string& baseUrl, const std::string& model,
                            const LanguagePair& pair, const std::string& apiKey);

    bool translate(const std::string& text, const std::vector<CServerGlossary::Term>& terms,
                   Clock::time_point deadline, std::string& result,
                   TranslationError& error) override;

    // The system instruction for a sentence with these glossary terms.
    std::string instruction(const std::vector<CServerGlossary::Term>& terms) const;

    std::unique_ptr<TranslationProtocol> cloneFor(HttpClient& http) const override;

    // The translation in a server's answer to a translation request, or why
    // there is none (apiKey is masked out of any text taken from the answer).
    static bool readAnswer(const HttpClient::Response& answer, const std::string& apiKey,
                           std::string& result, TranslationError& error);

private:
    HttpClient& m_http;
    std::string m_url;
    std::string m_model;
    const LanguagePair& m_pair;
    std::string m_apiKey;
};
