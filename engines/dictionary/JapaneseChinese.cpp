#include "JapaneseChinese.h"

#include "Kana.h"
#include "OutputText.h"
#include "TechnicalSpans.h"
#include "TextUnits.h"

#include <algorithm>
#include <mecab.h>

using namespace TextUnits;

namespace {

// Counted in morphemes, the first one included; kLongestLoanword below counts UTF-16 units
// instead.
constexpr int kLongestGlossaryRun = 6;
constexpr int kLongestCompound = 4;
constexpr size_t kLongestLoanword = 12;

// Empty fields are kept, because callers pick fields by position. A null feature gives one empty
// field, so the result has at least one element.
std::vector<std::string> splitFeature(const char* feature)
{
    std::vector<std::string> fields;
    std::string field;
    for (const char* p = feature; p && *p; ++p) {
        if (*p == ',') {
            fields.push_back(field);
            field.clear();
        } else {
            field += *p;
        }
    }
    fields.push_back(field);
    return fields;
}

// An empty result also serves translate as the test for "not punctuation", whatever tag MeCab gave
// the character.
std::u16string_view chinesePunct(char16_t c)
{
    switch (c) {
    case u'。':
    case u'.':
    case u'．':
        return u"。";
    case u'、':
    case u',':
    case u'，':
        return u"，";
    case u'「':
        return u"“";
    case u'」':
        return u"”";
    case u'『':
        return u"‘";
    case u'』':
        return u"’";
    case u'！':
    case u'!':
        return u"！";
    case u'？':
    case u'?':
        return u"？";
    case u'：':
    case u':':
        return u"：";
    case u'・':
        return u"·";
    case u'〜':
    case u'～':
        return u"～";
    default:
        return {};
    }
}

// 々 counts as Han because kanjiToChinese resolves it to the character before it.
bool isAllHan(std::u16string_view text)
{
    if (text.empty())
        return false;
    for (char16_t c : text)
        if (!isHan(c) && c != u'々')
            return false;
    return true;
}

} // namespace

// A negating ending: ない, ぬ, ん, ず.
bool JapaneseChinese::negates(const Morpheme& m)
{
    const std::u16string& base = m.base.empty() ? m.surface : m.base;
    return m.pos == "助動詞" &&
           (base == u"ない" || base == u"ぬ" || base == u"ん" || m.surface == u"ず");
}

// A verb, or a noun made one by the する or できる after it ("設定します").
bool JapaneseChinese::verbLike(const std::vector<Morpheme>& ms, size_t i)
{
    // する makes a verb of any noun before it, できる only of one tagged サ変接続. translate relies on this
    // to move such a noun in front of its object.
    const Morpheme& m = ms[i];
    return m.pos == "動詞" ||
           (m.pos == "名詞" && i + 1 < ms.size() &&
            (ms[i + 1].base == u"する" || (m.pos1 == "サ変接続" && ms[i + 1].base == u"できる")));
}

// A null tagger is accepted; parse then hands on the whole text as one piece.
JapaneseChinese::JapaneseChinese(const MappedLexicon& lexicon, mecab_t* tagger)
    : m_words(lexicon.table("words")), m_function(lexicon.table("func")),
      m_kanji(lexicon.table("kanji")), m_tagger(tagger)
{
}

std::u16string JapaneseChinese::sourceKey(std::u16string_view word) const
{
    // Preferred words are matched against folded text, so they are folded too.
    return Kana::foldWidths(trimmed(word));
}

// Appends to morphemes. Positions come in two measures: MeCab reports UTF-8 bytes, while the spans
// of technical names count UTF-16 units, so each node is converted before they are compared.
void JapaneseChinese::parse(std::u16string_view text, std::vector<Morpheme>& morphemes) const
{
    const std::string utf8 = toUtf8(text);
    // The nodes belong to the tagger and their surfaces point into utf8, so the string must stay
    // unchanged and no other parse may run on this tagger until the loop below is done.
    const mecab_node_t* node =
        m_tagger ? mecab_sparse_tonode2(m_tagger, utf8.data(), utf8.size()) : nullptr;
    if (!node) {
        // Without morphology the text goes through as one unknown piece.
        morphemes.push_back({wellFormed(text), {}, {}, {}, {}, {}, {}, false});
        return;
    }
    // Where each morpheme starts in text, to keep technical names in one piece.
    std::vector<size_t> unitAt(utf8.size() + 1, text.size());
    // Records the unit at which each character's first byte lies. For "aあ" byte 0 maps to 0, byte
    // 1 to 1, and the end, byte 4, keeps the preset value 2. A four-byte character advances unit
    // twice, once here and once in the loop header.
    for (size_t byte = 0, unit = 0; byte < utf8.size() && unit < text.size(); ++unit) {
        unitAt[byte] = unit;
        const auto lead = static_cast<unsigned char>(utf8[byte]);
        byte += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (lead >= 0xF0)
            ++unit; // a surrogate pair
    }
    const std::vector<TechnicalSpans::Span> spans = TechnicalSpans::asciiRuns(text);
    size_t nextSpan = 0;
    for (; node; node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        const size_t byte = size_t(node->surface - utf8.data());
        const size_t at = byte < unitAt.size() ? unitAt[byte] : text.size();
        const size_t endByte = byte + node->length;
        const size_t nodeEnd = endByte < unitAt.size() ? unitAt[endByte] : text.size();
        // Nodes and spans both run in text order, so one index that only moves forward is enough.
        while (nextSpan < spans.size() && spans[nextSpan].end <= at)
            ++nextSpan;
        // A piece that overlaps a name ("\"/" of "\"/foo\""): the name whole, the marks
        // around it on their own.
        if (nextSpan < spans.size() && spans[nextSpan].start < nodeEnd) {
            const TechnicalSpans::Span span = spans[nextSpan];
            // The tag 記号 sends the piece to the punctuation branch of translate.
            const auto mark = [&](size_t from, size_t to) {
                Morpheme piece;
                piece.surface = wellFormed(text.substr(from, to - from));
                piece.pos = "記号";
                morphemes.push_back(std::move(piece));
            };
            if (at < span.start)
                mark(at, span.start);
            // A name cut into several nodes is pushed once. The node that reaches its start pushes
            // it whole; later nodes inside it find a verbatim morpheme at the back and add
            // nothing.
            if (at <= span.start || morphemes.empty() || !morphemes.back().verbatim) {
                Morpheme name;
                name.surface = wellFormed(text.substr(span.start, span.end - span.start));
                name.pos = "名詞";
                name.pos1 = "固有名詞";
                name.verbatim = true;
                // MeCab leaves blanks out of its surfaces, so the blank has to be looked up in the
                // text here for translate to restore it between two names.
                name.spaceBefore = span.start > 0 && isSpace(text[span.start - 1]);
                morphemes.push_back(std::move(name));
            }
            if (nodeEnd > span.end && nodeEnd <= text.size())
                mark(span.end, nodeEnd);
            continue;
        }
        Morpheme m;
        // node->surface is not null-terminated at the end of the morpheme; the length must go with
        // it.
        m.surface = fromUtf8(std::string_view(node->surface, node->length));
        // Fields of the IPA dictionary layout: 0 to 2 word class, 4 inflection type, 6 base form,
        // 7 reading. Unknown words come with fewer fields, hence the size checks, and "*" stands
        // for no value. An empty base makes later lookups use the surface.
        const std::vector<std::string> f = splitFeature(node->feature);
        m.pos = f.size() > 0 ? f[0] : std::string();
        m.pos1 = f.size() > 1 ? f[1] : std::string();
        m.pos2 = f.size() > 2 ? f[2] : std::string();
        m.inflection = f.size() > 4 ? f[4] : std::string();
        if (f.size() > 6 && f[6] != "*")
            m.base = fromUtf8(f[6]);
        if (f.size() > 7 && f[7] != "*")
            m.reading = fromUtf8(f[7]);
        morphemes.push_back(std::move(m));
    }
}

// 々 repeats the last unit written, so 人々 gives 人人 when 人 stays itself. At the very start there is
// nothing to repeat and it is looked up like other characters. Characters the table lacks pass
// through.
std::u16string JapaneseChinese::kanjiToChinese(std::u16string_view text) const
{
    std::u16string out;
    for (char16_t c : text) {
        if (c == u'々' && !out.empty()) {
            out += out.back();
            continue;
        }
        if (const auto hit = m_kanji.find(std::u16string_view(&c, 1)))
            out += hit->value;
        else
            out += c;
    }
    return out;
}

// Preferred words win over the lexicon. An empty result means unknown, which loanword relies on to
// try shorter pieces.
std::u16string JapaneseChinese::katakanaWord(std::u16string_view word) const
{
    if (const std::u16string* hit = glossaryWord(word))
        return *hit;
    if (const auto hit = m_words.find(word))
        return std::u16string(hit->value);
    // "サーバー" and "サーバ" are the same word.
    if (word.size() > 2 && word.back() == u'ー')
        return katakanaWord(word.substr(0, word.size() - 1));
    return {};
}

// All or nothing: a single unknown piece gives an empty result, so contentWord romanizes the whole
// word instead of mixing Chinese with leftovers.
std::u16string JapaneseChinese::loanword(std::u16string_view word) const
{
    for (char16_t c : word)
        if (!isKatakana(c))
            return {};
    if (std::u16string whole = katakanaWord(word); !whole.empty())
        return whole;
    // A compound of loanwords ("プロキシサーバー"), longest known piece first.
    std::u16string out;
    size_t i = 0;
    while (i < word.size()) {
        size_t len = std::min<size_t>(word.size() - i, kLongestLoanword);
        std::u16string piece;
        for (; len >= 2 && piece.empty(); --len)
            piece = katakanaWord(word.substr(i, len));
        if (piece.empty())
            return {};
        out += piece;
        // The loop lowers len once more after a hit, so the piece found is len + 1 long: プロキシ
        // matches at 4, len ends as 3, and i moves on by 4.
        i += len + 1;
    }
    return out;
}

std::u16string JapaneseChinese::contentWord(const Morpheme& m) const
{
    if (m.verbatim)
        return m.surface;
    for (const std::u16string* key : {&m.surface, &m.base}) {
        if (key->empty())
            continue;
        if (const auto hit = m_function.find(*key))
            return std::u16string(hit->value);
    }
    for (const std::u16string* key : {&m.base, &m.surface}) {
        if (key->empty())
            continue;
        if (const auto hit = m_words.find(*key))
            return std::u16string(hit->value);
    }
    if (isAllHan(m.surface))
        return kanjiToChinese(m.surface);
    if (Kana::isAllKana(m.surface)) {
        const std::u16string hiragana = Kana::toHiragana(m.base.empty() ? m.surface : m.base);
        if (const auto hit = m_words.find(hiragana))
            return std::u16string(hit->value);
        if (std::u16string loan = loanword(m.surface); !loan.empty())
            return loan;
        return Kana::romanized(m.reading.empty() ? m.surface : m.reading);
    }
    // Mixed kanji and kana that no dictionary knows: kanji converted, katakana spelt out.
    // Hiragana beside kanji are okurigana, the endings Chinese does not write
    // ("読み取り" is 读取; spelt out it was "读mi取ri").
    std::u16string out;
    for (char16_t c : m.surface) {
        if (isHiragana(c))
            continue;
        if (isKana(c))
            out += Kana::romanized(std::u16string_view(&c, 1));
        else if (isHan(c))
            out += kanjiToChinese(std::u16string_view(&c, 1));
        else
            out += c;
    }
    return wellFormed(out);
}

std::u16string JapaneseChinese::translate(std::u16string_view original)
{
    // A line with no Japanese in it (a command, an English note) is already in its target form.
    if (TechnicalSpans::looksLikeCode(original) ||
        std::all_of(original.begin(), original.end(), [](char16_t c) { return c < 0x80; }))
        return std::u16string(original);
    // The tagger and the lexicon know katakana only in full width.
    const std::u16string folded = Kana::foldWidths(original);
    const std::u16string_view sentence = folded;

    // Line breaks at the ends stay where they are; MeCab would drop them.
    size_t a = 0;
    size_t b = sentence.size();
    while (a < b && (isSpace(sentence[a]) || isLineBreak(sentence[a])))
        ++a;
    while (b > a && (isSpace(sentence[b - 1]) || isLineBreak(sentence[b - 1])))
        --b;
    OutputText out(false);
    for (size_t k = 0; k < a; ++k)
        if (isLineBreak(sentence[k]))
            out.raw(sentence.substr(k, 1));

    std::vector<Morpheme> ms;
    if (b > a)
        parse(sentence.substr(a, b - a), ms);

    size_t clauseStart = out.size();  // where the current clause began
    size_t phraseStart = out.size();  // where the current noun phrase began
    size_t contentStart = out.size(); // where the last verb or adjective began
    size_t objectStart = 0;
    bool objectPending = false;
    size_t subjectStart = std::u16string::npos; // where the noun before "が" began
    size_t negatedAt = std::u16string::npos;    // where the last 不 went

    auto content = [&](const std::u16string& text, bool isVerb) {
        if (isVerb && objectPending) {
            out.insertAt(objectStart, text);
            contentStart = objectStart;
            objectPending = false;
        } else {
            contentStart = out.size();
            out.word(text);
        }
    };

    size_t i = 0;
    while (i < ms.size()) {
        const Morpheme& m = ms[i];

        // Preferred words, also across morphemes, longest first; user words first.
        bool done = false;
        if (hasGlossaries()) {
            for (const CPreferredWords* g : {m_user, m_professional}) {
                if (!g || g->isEmpty())
                    continue;
                std::u16string joined;
                std::vector<std::u16string> keys;
                for (size_t k = i; k < ms.size() && k < i + kLongestGlossaryRun; ++k) {
                    joined += ms[k].surface;
                    keys.push_back(joined);
                }
                for (size_t n = keys.size(); n >= 1 && !done; --n) {
                    const std::u16string* hit = g->find(keys[n - 1]);
                    if (!hit && n == 1 && !m.base.empty())
                        hit = g->find(m.base);
                    if (hit) {
                        content(*hit, verbLike(ms, i + n - 1));
                        i += n;
                        done = true;
                    }
                }
                if (done)
                    break;
            }
        }
        if (done)
            continue;

        // A point or comma inside a number stays as it is ("3.14", "１，２００").
        if ((m.surface == u"." || m.surface == u"," || m.surface == u"\uFF0E" ||
             m.surface == u"\uFF0C") &&
            i > 0 && i + 1 < ms.size() && !ms[i - 1].surface.empty() &&
            isAsciiDigit(ms[i - 1].surface.back()) && !ms[i + 1].surface.empty() &&
            isAsciiDigit(ms[i + 1].surface.front())) {
            out.raw(m.surface);
            ++i;
            continue;
        }
        if (m.pos == "記号" || (m.surface.size() == 1 && !chinesePunct(m.surface[0]).empty())) {
            const std::u16string_view p = m.surface.size() == 1 ? chinesePunct(m.surface[0]) : u"";
            if (!p.empty())
                out.closing(p);
            else if (!(m.surface.size() == 1 && isSpace(m.surface[0])))
                out.word(wellFormed(m.surface));
            phraseStart = out.size();
            clauseStart = out.size();
            objectPending = false;
            ++i;
            continue;
        }

        // "使うことができる" is 能使用, "する必要がある" 需要…: before the verb.
        if (i + 2 < ms.size() && (m.surface == u"こと" || m.surface == u"必要") &&
            (ms[i + 1].surface == u"が" || ms[i + 1].surface == u"は") &&
            (ms[i + 2].base == u"できる" || ms[i + 2].base == u"ある") && i > 0) {
            const bool able = m.surface == u"こと" && ms[i + 2].base == u"できる";
            const bool need = m.surface == u"必要" && ms[i + 2].base == u"ある";
            if (able || need) {
                out.insertAt(contentStart, able ? u"能" : u"需要");
                i += 3;
                continue;
            }
        }
        // "配列変数ではありません" is 不是数组变量: で and は with a negated ある or
        // ない are the negated copula, not "in" and a topic.
        if (m.surface == u"で" && i + 2 < ms.size() && ms[i + 1].surface == u"は" &&
            (ms[i + 2].base == u"ある" || ms[i + 2].base == u"ない") &&
            (ms[i + 2].base == u"ない" || (i + 3 < ms.size() && negates(ms[i + 3])) ||
             (i + 4 < ms.size() && ms[i + 3].base == u"ます" && negates(ms[i + 4])))) {
            out.insertAt(phraseStart, u"不是");
            i += 3;
            while (i < ms.size() && ms[i].pos == "助動詞" &&
                   (ms[i].base == u"ます" || negates(ms[i])))
                ++i;
            continue;
        }
        // "削除しなければなりません" is 必须删除: a condition of not doing that must not
        // be; after the copula ("名前でなければ") what must be is a noun: 必须是.
        if (const bool copula = m.surface == u"で" && i + 1 < ms.size() && negates(ms[i + 1]);
            copula || negates(m)) {
            const size_t j = copula ? i + 1 : i;
            const auto must = [&](size_t k) {
                return k < ms.size() && (ms[k].base == u"なる" || ms[k].base == u"いける");
            };
            if (j + 2 < ms.size() && (ms[j].surface == u"なけれ" || ms[j].surface == u"なく") &&
                (ms[j + 1].surface == u"ば" || ms[j + 1].surface == u"て") &&
                (must(j + 2) || (ms[j + 2].surface == u"は" && must(j + 3)))) {
                out.insertAt(copula ? phraseStart : contentStart, copula ? u"必须是" : u"必须");
                i = j + (must(j + 2) ? 3 : 4);
                while (i < ms.size() && ms[i].pos == "助動詞" &&
                       (ms[i].base == u"ます" || negates(ms[i])))
                    ++i;
                continue;
            }
        }
        // "…かどうか" is "是否…": whether, before its predicate.
        if (m.surface == u"か" && i + 2 < ms.size() && ms[i + 1].surface == u"どう" &&
            ms[i + 2].surface == u"か") {
            out.insertAt(contentStart, u"是否");
            phraseStart = clauseStart;
            i += 3;
            continue;
        }

        if (m.pos == "助詞") {
            const auto hit = m_function.find(m.surface);
            std::u16string_view value = hit ? hit->value : std::u16string_view();
            if (m.pos2 == "引用") {
                // A quoting "と" just closes the quoted clause.
            } else if (m.surface == u"を") {
                objectStart = phraseStart;
                objectPending = true;
            } else if (m.surface == u"が" || m.surface == u"は") {
                subjectStart = phraseStart;
            } else if (m.pos1 == "接続助詞" && (m.surface == u"ので" || m.surface == u"から")) {
                // "寒かったので" is "因为冷了": the reason comes first.
                out.insertAt(clauseStart, u"因为");
            } else if (!value.empty() && value.front() == u'^') {
                // Prepositions in Chinese: "図書館で" is "在图书馆".
                out.insertAt(phraseStart, value.substr(1));
            } else if (hit) {
                out.word(value);
            }
            if (m.pos1 != "連体化" && m.pos1 != "並立助詞")
                phraseStart = out.size();
            ++i;
            continue;
        }

        if (m.pos == "助動詞") {
            const std::u16string& base = m.base.empty() ? m.surface : m.base;
            if (negates(m)) {
                // "ありません" is 没有, not 不有.
                const std::u16string& text = out.text();
                if (contentStart < text.size() && text[contentStart] == u'有')
                    out.insertAt(contentStart, u"没");
                else if (contentStart + 2 == text.size() && text[contentStart + 1] == u'到')
                    out.insertAt(contentStart + 1, u"不"); // "見つからない" is 找不到
                else
                    out.insertAt(contentStart, u"不");
                negatedAt = contentStart;
            } else if (m.inflection == "特殊・タ" || base == u"た") {
                // "開けませんでした": a negated past is 没, not 不…了.
                std::u16string& text = out.text();
                if (negatedAt < text.size() && text[negatedAt] == u'不')
                    text[negatedAt] = u'没';
                else if (!(negatedAt < text.size() && text[negatedAt] == u'没'))
                    out.word(u"了");
            } else if ((m.surface == u"です" || m.surface == u"だ") && i > 0 &&
                       ms[i - 1].surface == u"必要" && subjectStart < out.size()) {
                // "引数が必要です" is 需要参数: what is needed follows the need.
                std::u16string& text = out.text();
                // 必要 itself, in whatever word the lexicon gives it.
                if (const std::u16string need = contentWord(ms[i - 1]); text.ends_with(need))
                    text.resize(text.size() - need.size());
                out.insertAt(subjectStart, u"需要");
                subjectStart = std::u16string::npos;
            } else if ((m.surface == u"です" || m.surface == u"だ") && i > 0 &&
                       ms[i - 1].pos == "名詞" && phraseStart < out.size() &&
                       subjectStart != std::u16string::npos) {
                // "私は学生です" is 我是学生; without a subject ("無効な値です") it says nothing.
                out.insertAt(phraseStart, u"是");
            } else if (const auto hit = m_function.find(base)) {
                out.word(hit->value);
            } else if (const auto hit2 = m_function.find(m.surface)) {
                out.word(hit2->value);
            }
            phraseStart = out.size();
            ++i;
            continue;
        }

        // "押してください" is 请按: the request opens the clause.
        if (m.pos == "動詞" && (m.base == u"くださる" || m.base == u"下さる")) {
            out.insertAt(clauseStart, u"请");
            ++i;
            continue;
        }
        if (m.pos == "動詞" && (m.pos1 == "非自立" || m.pos1 == "接尾")) {
            // The passive: "削除される" is 被删除.
            if (m.pos1 == "接尾" && (m.base == u"れる" || m.base == u"られる"))
                out.insertAt(contentStart, u"被");
            ++i;
            continue;
        }
        // "勉強する", "インストールする": the noun carries the meaning, する adds nothing.
        if (m.pos == "動詞" && m.base == u"する" && i > 0 && ms[i - 1].pos == "名詞") {
            ++i;
            continue;
        }
        // "削除できる" is 能删除: the ability goes before its verb.
        if (m.pos == "動詞" && m.base == u"できる" && i > 0 && ms[i - 1].pos == "名詞" &&
            ms[i - 1].pos1 == "サ変接続") {
            out.insertAt(contentStart, u"能");
            ++i;
            continue;
        }

        // Compounds MeCab split (東京大学) as the lexicon knows them.
        if ((m.pos == "名詞" || m.pos == "接頭詞") && !m.verbatim) {
            std::u16string joined = m.surface;
            size_t bestEnd = 0;
            std::u16string bestValue;
            for (size_t k = i + 1; k < ms.size() && k < i + kLongestCompound; ++k) {
                if (ms[k].pos != "名詞")
                    break;
                joined += ms[k].surface;
                if (const auto hit = m_words.find(joined)) {
                    bestEnd = k + 1;
                    bestValue = std::u16string(hit->value);
                }
            }
            if (bestEnd) {
                content(bestValue, false);
                i = bestEnd;
                continue;
            }
        }

        // Two names with a blank between stay apart: "ls -lu", not "ls-lu".
        if (m.verbatim && m.spaceBefore && i > 0 && ms[i - 1].verbatim)
            out.raw(u" ");
        const bool isVerb = verbLike(ms, i);
        // "許可がある" is 有权限: existence comes before what exists.
        if (m.pos == "動詞" && m.base == u"ある" && i > 0 &&
            (ms[i - 1].surface == u"が" || ms[i - 1].surface == u"は") &&
            subjectStart < out.size()) {
            out.insertAt(subjectStart, u"有");
            contentStart = subjectStart;
            subjectStart = std::u16string::npos;
            phraseStart = out.size();
            ++i;
            continue;
        }
        content(contentWord(m), isVerb);
        // An adjective stays inside its noun phrase ("長い手紙を").
        if (isVerb)
            phraseStart = out.size();
        ++i;
    }

    for (size_t k = b; k < sentence.size(); ++k)
        if (isLineBreak(sentence[k]))
            out.raw(sentence.substr(k, 1));
    return std::move(out.text());
}
