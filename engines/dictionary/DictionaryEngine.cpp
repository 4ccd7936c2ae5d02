#include "DictionaryEngine.h"

#include "ChineseEnglish.h"
#include "EnglishChinese.h"
#include "GlossaryCache.h"
#include "JapaneseChinese.h"
#include "OutputFit.h"
#include "TechnicalSpans.h"
#include "TextUnits.h"

#include <algorithm>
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
// Sentences of one paragraph remembered; a longer paragraph forgets the rest.
constexpr size_t kRememberedSentences = 4096;

} // namespace

DictionaryEngine::DictionaryEngine(int direction)
    : m_direction(direction), m_splitter(sourceLocale(direction)),
      m_userWords(direction == 2 || direction == 3)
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
    m_translator->setGlossaries(&m_user, m_professional.get(), &m_userCased);
    rebuildUserGlossary();
    return 0;
}

int DictionaryEngine::setProfDictPath(const char* path)
{
    if (!path || !m_translator)
        return 1;
    Translator* t = m_translator.get();
    int read = 0;
    std::shared_ptr<const CPreferredWords> words = GlossaryCache::load(
        path, [t](std::u16string_view w) { return t->sourceKey(w); }, read);
    if (read <= 0)
        return 1;
    if (m_professional) {
        // A later glossary's words win, as if read after the earlier ones.
        auto merged = std::make_shared<CPreferredWords>(*m_professional);
        merged->addAll(*words);
        words = std::move(merged);
    }
    m_professional = std::move(words);
    m_translator->setGlossaries(&m_user, m_professional.get(), &m_userCased);
    return 0;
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
    m_userCased.clear();
    if (!m_translator)
        return;
    // Words that differ only in case ("Gizmo", "gizmo"): text written like one of them
    // gets that one; other text gets the lower-case word, so capitals go in first.
    const auto hasCapital = [this](const std::u16string& written) {
        return englishSource() && written != m_translator->sourceKey(written) &&
               std::any_of(written.begin(), written.end(),
                           [](char16_t c) { return c >= u'A' && c <= u'Z'; });
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const UserWords::Entry& e : m_userWords.entries()) {
            const std::u16string meaning = TextUnits::firstMeaning(e.meanings);
            if (meaning.empty() || hasCapital(e.written) != (pass == 0))
                continue;
            if (!e.written.empty())
                m_user.set(m_translator->sourceKey(e.written), meaning);
            if (pass == 0)
                m_userCased.set(EnglishChinese::phraseKeyOf(e.written, true), meaning);
            // The reading is a key only for Japanese (kana); English keeps a phonetic text there.
            if (japaneseSource() && !e.reading.empty())
                m_user.set(m_translator->sourceKey(e.reading), meaning);
        }
    }
}

int DictionaryEngine::extractSentence(const char16_t* text, int* n, int* state)
{
    if (!text || !n || *n <= 0)
        return 1;
    // Which sentences more of their paragraph follows, for the space between them. The
    // caller hands the state back unchanged within a paragraph and 0 at the next.
    if (state && *state == 0)
        m_paragraph.clear();
    if (state)
        *state = 1;
    const int length = m_splitter.firstSentence(text, *n);
    if (length <= 0)
        return 1;
    bool last = true;
    for (int k = length; k < *n && last; ++k)
        last = TextUnits::isSpace(text[k]) || TextUnits::isLineBreak(text[k]);
    if (m_paragraph.size() < kRememberedSentences)
        m_paragraph.push_back({std::u16string(text, size_t(length)), !last});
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
    // A line's indentation is layout, not words: it stays in front of the translation.
    size_t indent = 0;
    while (indent < source.size() && TextUnits::isSpace(source[indent]))
        ++indent;
    const std::u16string_view words = source.substr(indent);
    // A heading's number stays as it is written: "1.2.7. Links".
    const size_t number = TechnicalSpans::sectionNumber(words);
    std::u16string result = TextUnits::wellFormed(std::u16string(words.substr(0, number)) +
                                                  m_translator->translate(words.substr(number)));
    if (traditionalTarget())
        result = m_toTraditional.convert(result);
    // A sentence that more of its paragraph follows keeps the space that parts it from the
    // next; the last one ends without a blank.
    if (!followedInParagraph(source))
        while (!result.empty() && TextUnits::isSpace(result.back()))
            result.pop_back();
    result.insert(0, source.substr(0, indent));
    result = OutputFit::fitted(std::move(result), size_t(capacity) - 1);
    std::memcpy(out, result.data(), result.size() * sizeof(char16_t));
    out[result.size()] = 0;
    return 0;
}

bool DictionaryEngine::followedInParagraph(std::u16string_view sentence)
{
    auto withoutBreaks = [](std::u16string_view s) {
        while (!s.empty() && TextUnits::isLineBreak(s.back()))
            s.remove_suffix(1);
        return s;
    };
    // Each sentence found is translated once: the answer is used up.
    const std::u16string_view wanted = withoutBreaks(sentence);
    for (auto it = m_paragraph.begin(); it != m_paragraph.end(); ++it) {
        if (withoutBreaks(it->text) == wanted) {
            const bool followed = it->followed;
            m_paragraph.erase(it);
            return followed;
        }
    }
    return false;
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
