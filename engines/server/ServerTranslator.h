#pragma once
// The server engine for one direction while it is loaded: its options, API
// key, protocol and glossary, and the translation of one sentence.

#include "Glossary.h"
#include "HttpClient.h"
#include "ServerOptions.h"
#include "TranslationError.h"
#include "TranslationProtocol.h"

#include <memory>
#include <string>

struct LanguagePair;

class ServerTranslator
{
public:
    explicit ServerTranslator(int direction);
    ~ServerTranslator();

    bool isValid() const { return m_pair != nullptr; }

    // Reads this direction's group of engines.conf.
    void configureFromFile();
    // A configuration error (bad address, refused key file) fails every sentence.
    void configure(const ServerOptions& options);

    Glossary& glossary() { return m_glossary; }

    // 0 with the NUL-terminated translation in out; non-zero when the sentence
    // failed (lastError() tells why). sentence ends by a NUL within capacity.
    int translate(const char16_t* sentence, char16_t* out, int capacity);
    // The same for UTF-8 text, without the room check (for testing a connection).
    bool translateText(const std::string& text, std::string& result);

    const TranslationError& lastError() const { return m_error; }

private:
    const LanguagePair* m_pair;
    ServerOptions m_options;
    HttpClient m_http;
    std::unique_ptr<TranslationProtocol> m_protocol;
    Glossary m_glossary;
    TranslationError m_configError;
    TranslationError m_error;
};
