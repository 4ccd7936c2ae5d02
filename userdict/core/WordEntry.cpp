/*
 * Turns the typed rows of a new word into the codes and the meanings string for the store, and
 * stored meanings into the text of the list. BuildEntry passes each used row through
 * NormalizeMeaning and joins the results, so ";" parts meanings and ";;" parts rows; ShownMeanings
 * relies on that difference. Nothing is kept between calls.
 */
#include "WordEntry.h"

#include "CodePage.h"

namespace WordEntry {

namespace {

constexpr QChar kDelete = QChar(0x7F);

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Only ASCII punctuation separates meanings; wide characters never do.
bool isPunctuation(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
           (u >= 0x7B && u <= 0x7E);
}

template <class Pred> void dropFront(QString& text, Pred pred)
{
    qsizetype i = 0;
    while (i < text.size() && pred(text[i]))
        ++i;
    text.remove(0, i);
}

template <class Pred> void dropBack(QString& text, Pred pred)
{
    qsizetype end = text.size();
    while (end > 0 && pred(text[end - 1]))
        --end;
    text.truncate(end);
}

void trimBlanks(QString& text)
{
    dropFront(text, isBlank);
    dropBack(text, isBlank);
}

} // namespace

QString TrimBlanks(const QString& input)
{
    QString text = input;
    trimBlanks(text);
    return text;
}

int posCode(int listIndex)
{
    return listIndex == kJapaneseOnlyIndex ? 25 : listIndex;
}

QString NormalizeMeaning(const QString& input)
{
    QString text = input;
    dropFront(text, isBlank);
    dropFront(text, isPunctuation);
    dropBack(text, isBlank);
    dropBack(text, isPunctuation);
    if (text.isEmpty())
        return text;

    // "a, b./c" becomes "a; b;c": the run "./" gives one ";", while a blank ends a run and stays.
    QString joined;
    joined.reserve(text.size());
    bool inRun = false;
    for (QChar c : std::as_const(text)) {
        if (isPunctuation(c)) {
            if (!inRun)
                joined += QLatin1Char(';');
            inRun = true;
        } else {
            joined += c;
            inRun = false;
        }
    }
    // The delete character parts the second text from the meanings in a listing line, so it must
    // not stay inside a meaning.
    joined.replace(kDelete, QLatin1Char(' '));
    trimBlanks(joined);
    return joined;
}

// Rows {5, "a,b"} and {1, "c"} give the codes 25, 1, 0 and "a;b;;c". With no row in use the result
// is a lone 0 and empty meanings, not nullopt, so the caller checks for that case first.
std::optional<Entry> BuildEntry(std::array<Row, kRowCount>& rows)
{
    Entry entry;
    for (Row& row : rows) {
        if (row.listIndex == 0)
            continue;
        row.meaning = NormalizeMeaning(row.meaning);
        if (row.meaning.isEmpty())
            return std::nullopt;
        entry.posCodes.append(posCode(row.listIndex));
        if (!entry.meanings.isEmpty())
            entry.meanings += QStringLiteral(";;");
        entry.meanings += row.meaning;
    }
    entry.posCodes.append(0);
    return entry;
}

QString ShownMeanings(const QString& stored)
{
    QString shown = stored;
    // "a;b;;c" goes through "a,b,,c" to "a,b;c".
    shown.replace(QLatin1Char(';'), QLatin1Char(','));
    shown.replace(QStringLiteral(",,"), QStringLiteral(";"));
    return shown;
}

QString FirstCharacterOutsideGbk(const QString& text)
{
    for (const char32_t point : text.toUcs4()) {
        const QString one = QString::fromUcs4(&point, 1);
        // An unmappable character encodes to "?", so a typed "?" must be let through before the
        // comparison.
        if (one != QLatin1String("?") && CodePage::encode(one, CodePage::Gbk) == "?")
            return one;
    }
    return QString();
}

} // namespace WordEntry
