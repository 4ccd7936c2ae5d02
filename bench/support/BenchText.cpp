/*
 * Builds texts from random sentences over a small word list. Each public function creates its text
 * from a freshly seeded generator, so a result depends on its arguments alone and not on earlier
 * calls.
 */
#include "BenchText.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <random>

namespace {

QString sentence(std::mt19937& random)
{
    static const char* const words[] = {"the",    "translation", "engine", "reads",  "every",
                                        "long",   "sentence",    "and",    "writes", "its",
                                        "result", "into",        "a",      "pane",   "quickly",
                                        "while",  "user",        "waits",  "for",    "it"};
    QString text;
    const int count = 12 + int(random() % 8);
    for (int w = 0; w < count; ++w) {
        QString word = QString::fromLatin1(words[random() % 20]);
        if (w == 0)
            word[0] = word[0].toUpper();
        text += word;
        // The last word gets the full stop in place of a space; the callers add whatever separates
        // sentences.
        text += w + 1 < count ? QLatin1Char(' ') : QLatin1Char('.');
    }
    return text;
}

// Paragraphs until either limit is reached.
QString paragraphsUpTo(qsizetype bytes, int sentences)
{
    std::mt19937 random(7);
    QString text;
    text.reserve(std::min<qsizetype>(bytes, qsizetype(sentences) * 160) + 256);
    int inParagraph = 0;
    int paragraphLength = 3;
    // Both limits are tested before a sentence is added, so the text can pass the size limit by
    // one sentence and its line break.
    for (int made = 0; text.size() < bytes && made < sentences; ++made) {
        text += sentence(random);
        if (++inParagraph == paragraphLength) {
            text += QStringLiteral("\r\n");
            inParagraph = 0;
            paragraphLength = 2 + int(random() % 4);
        } else {
            text += QLatin1Char(' ');
        }
    }
    // Closes a paragraph that the limit cut short, so text that is not empty ends in a line break.
    if (inParagraph != 0)
        text += QStringLiteral("\r\n");
    return text;
}

} // namespace

namespace BenchText {

QString paragraphs(qsizetype bytes)
{
    return paragraphsUpTo(bytes, INT_MAX);
}

QString paragraphsOfSentences(int sentences)
{
    // A size no text reaches, so only the sentence count ends the loop.
    return paragraphsUpTo(std::numeric_limits<qsizetype>::max() / 4, sentences);
}

QString oneParagraph(qsizetype bytes)
{
    std::mt19937 random(9);
    QString text;
    text.reserve(bytes + 256);
    while (text.size() < bytes)
        text += sentence(random) + QLatin1Char(' ');
    text += QStringLiteral("\r\n");
    return text;
}

} // namespace BenchText
