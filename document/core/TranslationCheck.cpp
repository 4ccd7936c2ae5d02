/*
 * Judges finished translations pair by pair and returns what looks suspicious, keeping nothing
 * between calls. An empty or unchanged target ends a pair's checks; otherwise leftover script,
 * lost tokens and length are examined independently, so one pair can yield several findings.
 * Length needs a second pass, because a ratio is odd only against the median of the whole
 * document. One scanner of token runs serves both the search for leftover English and the search
 * for lost tokens.
 */
#include "TranslationCheck.h"

#include "EngineCatalog.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace {

// Sources shorter than this say little about the length ratio.
constexpr int kRatioMinUnits = 8;

// The middle dot (U+30FB) and the long vowel mark (U+30FC) lie inside the first range but are left
// out, so they alone do not count as kana.
bool isKana(char32_t c)
{
    return (c >= 0x3041 && c <= 0x30FF && c != 0x30FB && c != 0x30FC) ||
           (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9D);
}

// Takes a whole code point: the last range lies beyond a single UTF-16 unit.
bool isHan(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3134F);
}

// ASCII only on purpose: QChar::isLetter also accepts Han, which would glue Chinese text to the
// tokens beside it.
bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Characters a technical token is made of.
bool isTokenChar(QChar c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || QStringView(u"_./\\:~-+=@%#?&").contains(c);
}

// Full-width ASCII as ASCII, so that "１２" keeps the source's "12".
QString halfWidth(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        // U+FF11 gives 0xFF11 - 0xFEE0 = 0x31, the digit 1. The ideographic space lies outside
        // that block and needs its own case.
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E)
            c = QChar(char16_t(c.unicode() - 0xFEE0));
        else if (c.unicode() == 0x3000)
            c = QLatin1Char(' ');
    }
    return out;
}

// Single letters with dots between them ("e.g", "a.m", "U.S"): words a
// translation renders, no file or version name.
bool isAbbreviation(QStringView run)
{
    // Letters sit at even places and dots at odd ones, so the length is odd. The final dot of
    // "e.g." is already gone when forEachRun asks.
    if (run.size() < 3 || run.size() % 2 == 0)
        return false;
    for (qsizetype k = 0; k < run.size(); ++k)
        if (k % 2 == 0 ? !isAsciiLetter(run[k]) : run[k] != u'.')
            return false;
    return true;
}

// The text is a view into the string being scanned; a callback that keeps it must copy it.
struct Run
{
    QStringView text;
    bool technical = false;
    bool lowerWord = false; // letters only, all lower case
};

// The runs of token characters of a text, without the punctuation that
// ends a sentence or a clause after them.
template <typename F> void forEachRun(QStringView text, F&& take)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (!isTokenChar(text[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && isTokenChar(text[j]))
            ++j;
        QStringView run = text.mid(i, j - i);
        // "3.5." becomes "3.5", while a run of dots alone becomes empty and is dropped below. A
        // closing slash stays, as part of a path.
        while (!run.isEmpty() && QStringView(u".:?&-+=#~").contains(run.back()))
            run.chop(1);
        // Options start with a dash; other leading punctuation is not the token's.
        while (run.size() > 1 && QStringView(u".:?&+=#").contains(run.front()))
            run = run.mid(1);
        // Moves past the untrimmed run before the empty check, or a run of pure punctuation would
        // be scanned forever.
        i = j;
        if (run.isEmpty())
            continue;
        Run r;
        r.text = run;
        bool letters = true;
        bool lower = true;
        bool digit = false;
        bool innerDot = false;
        for (qsizetype k = 0; k < run.size(); ++k) {
            const QChar c = run[k];
            digit = digit || isAsciiDigit(c);
            if (!isAsciiLetter(c))
                letters = false;
            else if (c.isUpper())
                lower = false;
            if (c == u'.' && k > 0 && k + 1 < run.size() && run[k - 1].isLetterOrNumber() &&
                run[k + 1].isLetterOrNumber())
                innerDot = true;
        }
        const bool option = (run.size() >= 2 && run.front() == u'-' && isAsciiLetter(run[1])) ||
                            run.startsWith(u"--");
        // "main.cpp", "-v", "and/or" and "x86" are technical; "well-known" is not, since an inner
        // hyphen does not count.
        r.technical = digit || (innerDot && !isAbbreviation(run)) || option || run.contains(u'/') ||
                      run.contains(u'\\') || run.contains(u'_') || run.contains(u'@');
        r.lowerWord = letters && lower;
        take(r);
    }
}

// Characters of the source's script that should not be in the translation.
QString keptSourceScript(int direction, const QString& target)
{
    QString kept;
    const bool japanese =
        direction == EngineCatalog::JaToHans || direction == EngineCatalog::JaToHant;
    const bool english =
        direction == EngineCatalog::EnToHans || direction == EngineCatalog::EnToHant;
    const bool toEnglish =
        direction == EngineCatalog::HansToEn || direction == EngineCatalog::HantToEn;
    // From Japanese only kana tell, as Han characters belong in Chinese output too. Directions
    // outside the three groups give an empty result.
    if (japanese || toEnglish) {
        for (const char32_t c : target.toStdU32String()) {
            if (japanese ? isKana(c) : isHan(c)) {
                kept += QString::fromUcs4(&c, 1);
                if (kept.size() >= 8)
                    break;
            }
        }
    }
    if (english) {
        // English words (lower case, three letters or more) left in Chinese
        // output; names and acronyms may stay.
        forEachRun(target, [&](const Run& r) {
            // The limit is tested before appending, so the last word may pass 40. The scan cannot
            // be stopped early; later words are just skipped.
            if (r.lowerWord && r.text.size() >= 3 && kept.size() < 40) {
                if (!kept.isEmpty())
                    kept += QLatin1Char(' ');
                kept += r.text;
            }
        });
    }
    return kept;
}

double lengthOf(const QString& text)
{
    qsizetype n = 0;
    for (const QChar c : text)
        if (!c.isSpace())
            ++n;
    return double(n);
}

} // namespace

std::vector<CheckFinding> CheckTranslation(int direction, const std::vector<MemoryPair>& pairs)
{
    std::vector<CheckFinding> findings;
    // Parallel to pairs; 0 marks a pair without a usable ratio, which the second pass skips.
    std::vector<double> ratios(pairs.size(), 0);
    std::vector<double> known;
    known.reserve(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const int index = int(i);
        const QString source = pairs[i].source.trimmed();
        const QString target = pairs[i].target.trimmed();
        if (source.isEmpty())
            continue;
        if (target.isEmpty()) {
            findings.push_back({index, CheckKind::EmptyTranslation, QString()});
            continue;
        }
        // A source without letters, such as "42", may rightly stay as it is.
        const bool hasLetters =
            std::any_of(source.cbegin(), source.cend(), [](QChar c) { return c.isLetter(); });
        if (hasLetters &&
            CTranslationMemory::normalise(source) == CTranslationMemory::normalise(target)) {
            findings.push_back({index, CheckKind::SameAsSource, QString()});
            continue;
        }
        const QString kept = keptSourceScript(direction, target);
        if (!kept.isEmpty())
            findings.push_back({index, CheckKind::SourceScriptKept, kept});
        const QString plainTarget = halfWidth(target);
        // A case-sensitive substring search, so a token may touch Chinese text without spaces. A
        // lost token is reported once for each occurrence in the source.
        forEachRun(source, [&](const Run& r) {
            if (r.technical && !plainTarget.contains(r.text))
                findings.push_back({index, CheckKind::TokenLost, r.text.toString()});
        });
        const double from = lengthOf(source);
        if (from >= kRatioMinUnits) {
            ratios[i] = lengthOf(target) / from;
            known.push_back(ratios[i]);
        }
    }
    if (known.size() >= 3) {
        // Reorders known, which is why ratios keeps its own copy by pair. With four values this
        // picks the third smallest.
        std::nth_element(known.begin(), known.begin() + std::ptrdiff_t(known.size() / 2),
                         known.end());
        const double median = known[known.size() / 2];
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            if (ratios[i] <= 0 || median <= 0)
                continue;
            // With a median of 0.5, ratios above 1.5 or below about 0.17 are reported; a ratio of
            // 2.0 gives "4.0".
            if (ratios[i] > median * kRatioFactor || ratios[i] * kRatioFactor < median)
                findings.push_back(
                    {int(i), CheckKind::LengthRatio, QString::number(ratios[i] / median, 'f', 1)});
        }
        // Length findings were appended after all the others. A stable sort puts them back with
        // their pair, behind its script and token findings.
        std::stable_sort(
            findings.begin(), findings.end(),
            [](const CheckFinding& a, const CheckFinding& b) { return a.index < b.index; });
    }
    return findings;
}

QString DescribeFinding(const CheckFinding& finding)
{
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("TranslationCheck", text);
    };
    switch (finding.kind) {
    case CheckKind::EmptyTranslation:
        return tr("译文为空");
    case CheckKind::SameAsSource:
        return tr("译文与原文相同");
    case CheckKind::SourceScriptKept:
        return tr("译文中留有原文文字：%1").arg(finding.detail);
    case CheckKind::TokenLost:
        return tr("译文缺少或改动了“%1”").arg(finding.detail);
    case CheckKind::LengthRatio:
        return tr("译文长度异常（常见比例的 %1 倍）").arg(finding.detail);
    }
    return QString();
}
