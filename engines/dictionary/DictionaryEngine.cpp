#include "DictionaryEngine.h"

#include "ChineseEnglish.h"
#include "EnglishChinese.h"
#include "JapaneseChinese.h"
#include "OutputFit.h"
#include "TextUnits.h"

#include <cstring>
#include <mecab.h>

#ifndef PARLEX_MECAB_DICDIR
#define PARLEX_MECAB_DICDIR "/var/lib/mecab/dic/ipadic-utf8"
#endif

namespace {

const char* sourceLocale(int direction)
{
    return direction <= 1 ? "en" : direction <= 3 ? "ja" : "zh";
}

const char* lexiconPair(int direction)
{
    return direction <= 1 ? "enzh" : direction <= 3 ? "jazh" : "zhen";
}

std::u16string_view bounded(const char16_t* text, size_t limit)
{
    if (!text)
        return {};
    size_t n = 0;
    while (n < limit && text[n])
        ++n;
    return std::u16string_view(text, n);
}

// Texts handed in by the application are far shorter; this only stops a runaway scan.
constexpr size_t kLongestText = size_t(1) << 24;

} // namespace

DictionaryEngine::DictionaryEngine(int direction)
    : m_direction(direction), m_splitter(sourceLocale(direction))
{
}

DictionaryEngine::~DictionaryEngine()
{
    m_translator.reset();
    if (m_tagger)
        mecab_destroy(m_tagger);
}

int DictionaryEngine::setBasicDictPath(const char* path)
{
    m_translator.reset();
    if (!path || !m_lexicon.open(path, lexiconPair(m_direction)))
        return 1;
    switch (m_direction) {
    case 0:
    case 1:
        m_translator = std::make_unique<EnglishChinese>(m_lexicon);
        break;
    case 2:
    case 3:
        if (!m_tagger) {
            // No rc file: the dictionary named here is the only one used.
            char rc[] = "-r";
            char none[] = "/dev/null";
            char d[] = "-d";
            char dicdir[] = PARLEX_MECAB_DICDIR;
            char name[] = "parlex";
            char* argv[] = {name, rc, none, d, dicdir};
            m_tagger = mecab_new(5, argv);
        }
        if (!m_tagger)
            return 1;
        m_translator = std::make_unique<JapaneseChinese>(m_lexicon, m_tagger);
        break;
    case 4:
    case 5:
        m_translator = std::make_unique<ChineseEnglish>(m_lexicon, m_direction == 5);
        break;
    default:
        return 1;
    }
    if (traditionalTarget())
        m_toTraditional = ScriptConverter(m_lexicon.table("s2t"));
    m_translator->setGlossaries(&m_user, &m_professional);
    rebuildUserGlossary();
    return 0;
}

int DictionaryEngine::setProfDictPath(const char* path)
{
    if (!path || !m_translator)
        return 1;
    Translator* t = m_translator.get();
    const int read =
        m_professional.loadTsv(path, [t](std::u16string_view w) { return t->sourceKey(w); });
    return read > 0 ? 0 : 1;
}

int DictionaryEngine::setUserDictPath(const char* directory)
{
    if (!directory || !m_userWords.open(directory))
        return -1;
    rebuildUserGlossary();
    return 0;
}

void DictionaryEngine::rebuildUserGlossary()
{
    m_user.clear();
    if (!m_translator)
        return;
    for (const UserWords::Entry& e : m_userWords.entries()) {
        const std::u16string meaning = TextUnits::firstMeaning(e.meanings);
        if (meaning.empty())
            continue;
        if (!e.written.empty())
            m_user.set(m_translator->sourceKey(e.written), meaning);
        // The reading is a key only for Japanese (kana); English keeps a phonetic text there.
        if (japaneseSource() && !e.reading.empty())
            m_user.set(m_translator->sourceKey(e.reading), meaning);
    }
}

int DictionaryEngine::extractSentence(const char16_t* text, int* n)
{
    if (!text || !n || *n <= 0)
        return 1;
    const int length = m_splitter.firstSentence(text, *n);
    if (length <= 0)
        return 1;
    *n = length;
    return 0;
}

int DictionaryEngine::translate(const char16_t* sentence, char16_t* out, int capacity)
{
    if (!sentence || !out || capacity <= 0 || !m_translator)
        return 1;
    const std::u16string_view source = bounded(sentence, kLongestText);
    // A sentence without its end in reach is refused, never translated cut.
    if (source.size() == kLongestText)
        return 1;
    std::u16string result = TextUnits::wellFormed(m_translator->translate(source));
    if (traditionalTarget())
        result = m_toTraditional.convert(result);
    result = OutputFit::fitted(std::move(result), size_t(capacity) - 1);
    std::memcpy(out, result.data(), result.size() * sizeof(char16_t));
    out[result.size()] = 0;
    return 0;
}

int DictionaryEngine::addWord(const char16_t* written, const char16_t* reading,
                              const char16_t* meanings)
{
    UserWords::Entry entry{TextUnits::trimmed(bounded(written, kLongestText)),
                           TextUnits::trimmed(bounded(reading, kLongestText)),
                           std::u16string(bounded(meanings, kLongestText))};
    if (entry.written.empty() && entry.reading.empty())
        return 1;
    if (TextUnits::firstMeaning(entry.meanings).empty())
        return 1;
    if (!m_userWords.add(entry))
        return -1;
    rebuildUserGlossary();
    return 0;
}

int DictionaryEngine::deleteWord(const char16_t* written, const char16_t* reading)
{
    const int result = m_userWords.remove(TextUnits::trimmed(bounded(written, kLongestText)),
                                          TextUnits::trimmed(bounded(reading, kLongestText)));
    if (result == 0)
        rebuildUserGlossary();
    return result;
}
