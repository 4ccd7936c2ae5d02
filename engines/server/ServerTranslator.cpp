#include "ServerTranslator.h"

#include "ApiKey.h"
#include "ChatCompletionsProtocol.h"
#include "EnginesConfFile.h"
#include "LanguagePair.h"
#include "LibreTranslateProtocol.h"
#include "SentenceSplitter.h"
#include "TranslationAhead.h"
#include "TranslationCache.h"
#include "Utf.h"

namespace {

// Includes the ideographic space U+3000 and the no-break space U+00A0, which occur in Chinese,
// Japanese and typeset text.
bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000 || c == 0xA0;
}

// The length of the line break or blank at answer[i] (UTF-8), 0 for anything
// else: the ASCII ones, a zero byte (it would end the translation there), NEL
// and the line and paragraph separators (the panes start a line at each).
std::size_t breakOrBlankAt(const std::string& answer, std::size_t i)
{
    const char c = answer[i];
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\0')
        return 1;
    if (answer.compare(i, 2, "\xC2\x85") == 0)
        return 2;
    if (answer.compare(i, 3, "\xE2\x80\xA8") == 0 || answer.compare(i, 3, "\xE2\x80\xA9") == 0)
        return 3;
    return 0;
}

// Blanks at both ends dropped and every run of blanks or line breaks inside
// made one space, since the translation goes back into a single paragraph.
std::string tidied(const std::string& answer)
{
    std::string out;
    bool pendingSpace = false;
    for (std::size_t i = 0; i < answer.size();) {
        if (const std::size_t n = breakOrBlankAt(answer, i)) {
            pendingSpace = !out.empty();
            i += n;
            continue;
        }
        if (pendingSpace)
            out += ' ';
        pendingSpace = false;
        out += answer[i++];
    }
    return out;
}

// The whole exchange for one text: ask, tidy, check against the user words.
// Runs on the engine's thread or on a worker of TranslationAhead.
bool finish(std::string answer, const std::vector<CServerGlossary::Term>& terms,
            std::string& result, TranslationError& error)
{
    // Tidied before the test for emptiness, so an answer of nothing but blanks counts as empty.
    answer = tidied(answer);
    if (answer.empty()) {
        error.set(TranslationError::Kind::EmptyAnswer,
                  "the server answered with an empty translation");
        return false;
    }
    // One missed term rejects the whole translation; the error names that term, and result keeps
    // its old value.
    for (const CServerGlossary::Term& term : terms) {
        if (!CServerGlossary::honoured(term, answer)) {
            error.set(TranslationError::Kind::GlossaryMissed, term.source);
            return false;
        }
    }
    result = std::move(answer);
    return true;
}

bool exchange(TranslationProtocol& protocol, const std::string& text,
              const std::vector<CServerGlossary::Term>& terms, int timeoutSeconds,
              std::string& result, TranslationError& error)
{
    // The time runs from the start of this exchange, not from when the text was queued.
    const auto deadline = TranslationProtocol::Clock::now() + std::chrono::seconds(timeoutSeconds);
    std::string answer;
    if (!protocol.translate(text, terms, deadline, answer, error))
        return false;
    return finish(std::move(answer), terms, result, error);
}

// What a translation depends on besides the text: protocol, server, model, direction.
std::string configurationOf(const ServerOptions& options, const LanguagePair& pair)
{
    // The line breaks keep neighbouring parts from running together. Timeout, number of requests
    // and key are left out, since they do not select a different translation.
    return std::string(ServerOptions::protocolName(options.protocol)) + "\n" + options.baseUrl +
           "\n" + options.model + "\n" + pair.code;
}

} // namespace

ServerTranslator::ServerTranslator(int direction)
    : m_pair(LanguagePair::forDirection(direction)), m_glossary(m_pair && m_pair->japaneseSource)
{
    configure(ServerOptions{});
}

ServerTranslator::~ServerTranslator() = default;

void ServerTranslator::configureFromFile()
{
    EnginesConfFile conf;
    const std::string path = EnginesConfFile::defaultPath();
    if (path.empty() || !conf.load(path)) {
        // Called to clear the old state, but it also sets up the default server. That protocol is
        // dropped again so no text goes to an address the user did not choose, and the error is
        // set last because configure() clears it.
        configure(ServerOptions{});
        m_protocol.reset();
        m_configError.set(TranslationError::Kind::Configuration,
                          "the engine options file cannot be read");
        return;
    }
    configure(ServerOptions::read(conf, m_pair ? m_pair->code : ""),
              TranslationCache::defaultFolder());
}

void ServerTranslator::configure(const ServerOptions& options, const std::string& cacheFolder)
{
    // The workers go before the protocol they were built from. Everything old is gone before the
    // first check, so each early return leaves m_protocol null and m_configError set.
    m_upcoming.clear();
    m_ahead.reset();
    m_cache.reset();
    m_options = options;
    m_protocol.reset();
    m_configError.clear();
    if (!m_pair) {
        m_configError.set(TranslationError::Kind::Configuration, "unknown direction");
        return;
    }
    if (!HttpClient::isAllowedUrl(options.baseUrl)) {
        m_configError.set(TranslationError::Kind::Configuration,
                          "the server address must start with http:// or https://");
        return;
    }
    std::string key, keyError;
    // Only a refusal stops here; with any other status the protocol is built with whatever key
    // holds, and an empty one means no key.
    if (ApiKey::read(options, key, keyError) == ApiKey::Status::Refused) {
        m_configError.set(TranslationError::Kind::Configuration, keyError);
        return;
    }
    if (options.protocol == ServerOptions::Protocol::OpenAiChat)
        m_protocol = std::make_unique<ChatCompletionsProtocol>(m_http, options.baseUrl,
                                                               options.model, *m_pair, key);
    else
        m_protocol =
            std::make_unique<LibreTranslateProtocol>(m_http, options.baseUrl, *m_pair, key);
    if (options.cache && !cacheFolder.empty()) {
        m_cache =
            std::make_unique<TranslationCache>(cacheFolder, configurationOf(options, *m_pair));
        m_cache->load();
    }
}

std::string ServerTranslator::keyOf(const std::string& text,
                                    const std::vector<CServerGlossary::Term>& terms) const
{
    // The user words that apply go to the server with the text and decide
    // whether an answer stands, so they belong to the key.
    std::string key = text;
    // With the term "apple" meaning "pingguo", the text "an apple" gets the key "an apple", 0x1F,
    // "apple", 0x1E, "pingguo". Changing the meaning changes the key, so the old translation is no
    // longer found.
    for (const CServerGlossary::Term& term : terms) {
        key += '\x1f';
        key += term.source;
        for (const std::string& meaning : term.translations) {
            key += '\x1e';
            key += meaning;
        }
    }
    return key;
}

void ServerTranslator::lookAhead(const char16_t* text, int length, SentenceSplitter& splitter)
{
    if (!m_protocol || m_options.inFlight <= 1 || !text || length <= 0)
        return;
    if (!m_ahead) {
        // What the first sentence would have learned first (the language codes) is
        // learned once here, so that the workers start from it.
        m_protocol->prepare(TranslationProtocol::Clock::now() +
                            std::chrono::seconds(m_options.timeoutSeconds));
        m_ahead = std::make_unique<TranslationAhead>(*m_protocol, &exchange, &finish,
                                                     m_options.timeoutSeconds, m_options.inFlight);
    }
    m_upcoming.clear();
    m_lookedFirst.clear();
    int cursor = 0;
    const int reach = m_options.inFlight * TranslationAhead::kMostTogether;
    for (int count = 0; cursor < length && count <= reach; ++count) {
        const int n = splitter.firstSentence(text + cursor, length - cursor);
        if (n <= 0)
            break;
        int first = cursor, last = cursor + n;
        while (first < last && isBlank(text[first]))
            ++first;
        while (last > first && isBlank(text[last - 1]))
            --last;
        cursor += n;
        if (first == last)
            continue;
        std::string utf8 = Utf::toUtf8(text + first, last - first);
        auto terms = m_glossary.termsIn(utf8);
        std::string key = keyOf(utf8, terms);
        if (count == 0)
            m_lookedFirst = key;
        if ((m_cache && m_cache->find(key)) || m_ahead->knows(key))
            continue;
        m_upcoming.push_back({std::move(key), std::move(utf8), std::move(terms)});
    }
    // Nothing goes out yet: the application may only be splitting (to look
    // the sentences up in its translation memory first).
}

void ServerTranslator::topUp()
{
    if (!m_ahead || m_upcoming.empty())
        return;
    // Room for as many texts as all requests can carry together, less those in work. It can be
    // zero or negative, and then nothing is taken from the queue.
    const int room = m_options.inFlight * TranslationAhead::kMostTogether - m_ahead->busy();
    std::vector<TranslationAhead::Text> next;
    while (int(next.size()) < room && !m_upcoming.empty()) {
        next.push_back(std::move(m_upcoming.front()));
        m_upcoming.pop_front();
    }
    if (!next.empty())
        m_ahead->request(std::move(next));
}

// The cache is kept: its keys contain the user words, so entries made with other words simply do
// not match.
void ServerTranslator::forgetAhead()
{
    m_upcoming.clear();
    if (m_ahead)
        m_ahead->clear();
}

bool ServerTranslator::translateText(const std::string& text, std::string& result)
{
    std::string key;
    bool known = false;
    if (!fetch(text, key, result, known))
        return false;
    if (m_cache && !known)
        m_cache->store(key, result);
    return true;
}

bool ServerTranslator::fetch(const std::string& text, std::string& key, std::string& result,
                             bool& known)
{
    m_error.clear();
    result.clear();
    known = false;
    if (!m_protocol) {
        m_error = m_configError;
        return false;
    }
    auto terms = m_glossary.termsIn(text);
    key = keyOf(text, terms);
    // The sentences after the one looked at go ahead once the application
    // translates that one; a sentence asked on its own sends none of them.
    if (key != m_lookedFirst)
        m_upcoming.clear();
    m_lookedFirst.clear();
    if (m_cache) {
        if (const std::string* kept = m_cache->find(key)) {
            result = *kept;
            known = true;
            topUp();
            return true;
        }
    }
    std::string answer;
    bool ok = false;
    TranslationAhead::Outcome outcome;
    if (m_ahead) {
        // Through the workers, first in line, so no more requests are under way than allowed.
        m_ahead->request({{key, text, terms}}, true);
        topUp();
    }
    if (m_ahead && m_ahead->take(key, outcome)) {
        ok = outcome.ok;
        answer = std::move(outcome.result);
        m_error = std::move(outcome.error);
    } else {
        ok = exchange(*m_protocol, text, terms, m_options.timeoutSeconds, answer, m_error);
    }
    topUp();
    if (!ok)
        return false;
    result = std::move(answer);
    return true;
}

int ServerTranslator::translate(const char16_t* sentence, char16_t* out, int capacity)
{
    m_error.clear();
    if (!sentence || !out || capacity <= 0) {
        m_error.set(TranslationError::Kind::TooLong, "no sentence or no room");
        return -1;
    }
    int n = 0;
    while (n < capacity && sentence[n])
        ++n;
    if (n == capacity) {
        m_error.set(TranslationError::Kind::TooLong, "the sentence has no end inside the room");
        return -1;
    }
    int first = 0, last = n;
    while (first < last && isBlank(sentence[first]))
        ++first;
    while (last > first && isBlank(sentence[last - 1]))
        --last;

    std::u16string translated(sentence, std::size_t(first));
    std::string key, result;
    bool known = false;
    if (first < last) {
        if (!fetch(Utf::toUtf8(sentence + first, last - first), key, result, known))
            return -1;
        const auto wide = Utf::toUtf16(result);
        if (!wide) {
            m_error.set(TranslationError::Kind::BadAnswer, "the translation is not valid UTF-8");
            return -1;
        }
        translated += *wide;
        // English sentences are separated by a space; Chinese ones are not.
        if (m_pair->englishTarget)
            translated += u' ';
    } else {
        translated.assign(sentence, std::size_t(n));
    }
    if (translated.size() + 1 > std::size_t(capacity)) {
        m_error.set(TranslationError::Kind::TooLong,
                    "the translation is longer than the room for it");
        return -1;
    }
    // Kept only now: a translation that does not fit is a failed one.
    if (m_cache && !known && !key.empty())
        m_cache->store(key, result);
    std::copy(translated.begin(), translated.end(), out);
    out[translated.size()] = 0;
    return 0;
}
