#include "ServerTranslator.h"

#include "ApiKey.h"
#include "ChatCompletionsProtocol.h"
#include "EnginesConfFile.h"
#include "LanguagePair.h"
#include "LibreTranslateProtocol.h"
#include "Utf.h"

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000 || c == 0xA0;
}

// Blanks at both ends dropped and every run of blanks or line breaks inside
// made one space, since the translation goes back into a single paragraph.
std::string tidied(const std::string& answer)
{
    std::string out;
    bool pendingSpace = false;
    for (char c : answer) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t') {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace)
            out += ' ';
        pendingSpace = false;
        out += c;
    }
    return out;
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
        configure(ServerOptions{});
        m_protocol.reset();
        m_configError.set(TranslationError::Kind::Configuration,
                          "the engine options file cannot be read");
        return;
    }
    configure(ServerOptions::read(conf, m_pair ? m_pair->code : ""));
}

void ServerTranslator::configure(const ServerOptions& options)
{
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
}

bool ServerTranslator::translateText(const std::string& text, std::string& result)
{
    m_error.clear();
    result.clear();
    if (!m_protocol) {
        m_error = m_configError;
        return false;
    }
    const auto terms = m_glossary.termsIn(text);
    const auto deadline =
        TranslationProtocol::Clock::now() + std::chrono::seconds(m_options.timeoutSeconds);
    std::string answer;
    if (!m_protocol->translate(text, terms, deadline, answer, m_error))
        return false;
    answer = tidied(answer);
    if (answer.empty()) {
        m_error.set(TranslationError::Kind::EmptyAnswer,
                    "the server answered with an empty translation");
        return false;
    }
    for (const Glossary::Term& term : terms) {
        if (!Glossary::honoured(term, answer)) {
            m_error.set(TranslationError::Kind::GlossaryMissed, term.source);
            return false;
        }
    }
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
    if (first < last) {
        std::string result;
        if (!translateText(Utf::toUtf8(sentence + first, last - first), result))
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
    std::copy(translated.begin(), translated.end(), out);
    out[translated.size()] = 0;
    return 0;
}
