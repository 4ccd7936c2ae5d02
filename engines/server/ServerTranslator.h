#pragma once
// The server engine for one direction while it is loaded: its options, API
// key, protocol and glossary, the translation of one sentence, the
// translations asked for ahead and the per-user cache of translations.

#include "HttpClient.h"
#include "ServerGlossary.h"
#include "ServerOptions.h"
#include "TranslationAhead.h"
#include "TranslationError.h"
#include "TranslationProtocol.h"

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class SentenceSplitter;
class TranslationCache;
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
    // cacheFolder empty: no cache.
    void configure(const ServerOptions& options, const std::string& cacheFolder = {});

    CServerGlossary& glossary() { return m_glossary; }

    // 0 with the NUL-terminated translation in out; non-zero when the sentence
    // failed (lastError() tells why). sentence ends by a NUL within capacity.
    int translate(const char16_t* sentence, char16_t* out, int capacity);
    // The same for UTF-8 text, without the room check (for testing a connection).
    bool translateText(const std::string& text, std::string& result);

    // The text the application looks for sentences in (the rest of a
    // paragraph): the next sentences it will ask for go to the server ahead,
    // up to the options' number of requests at once, once it asks for the
    // first of them.
    void lookAhead(const char16_t* text, int length, SentenceSplitter& splitter);
    // Forgets what was asked ahead (the user words changed).
    void forgetAhead();

    // A request under way gives up once *flag is true (set from another thread).
    void setAbortFlag(const std::atomic<bool>* flag) { m_http.setAbortFlag(flag); }

    const TranslationError& lastError() const { return m_error; }
    const ServerOptions& options() const { return m_options; }

private:
    const LanguagePair* m_pair;
    ServerOptions m_options;
    HttpClient m_http;
    std::unique_ptr<TranslationProtocol> m_protocol;
    CServerGlossary m_glossary;
    TranslationError m_configError;
    TranslationError m_error;
    std::unique_ptr<TranslationCache> m_cache;
    std::unique_ptr<TranslationAhead> m_ahead;
    std::deque<TranslationAhead::Text> m_upcoming;
    std::string m_lookedFirst; // the key of the sentence the last look found

    // The translation of text without keeping it: from the cache (known), the
    // translations asked ahead or the server; key is its key in the cache.
    bool fetch(const std::string& text, std::string& key, std::string& result, bool& known);
    std::string keyOf(const std::string& text,
                      const std::vector<CServerGlossary::Term>& terms) const;
    void topUp();
};
