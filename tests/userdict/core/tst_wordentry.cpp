/*
 * Feeds tables of texts to the WordEntry functions that turn typed meanings into the stored form
 * and the stored form into the text shown in a list. NormalizeMeaning reduces one meaning to text
 * with single semicolons, BuildEntry does the same for the used rows and joins them, and
 * ShownMeanings converts the joined text for display. The separators tie them together: one
 * semicolon divides meanings inside a row, two divide rows.
 */
#include "WordEntry.h"

#include <QTest>

using WordEntry::Row;
using namespace Qt::StringLiterals;

class WordEntryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalizeMeaning_data();
    void normalizeMeaning();
    void buildEntry_data();
    void buildEntry();
    void shownMeanings_data();
    void shownMeanings();
};

void WordEntryTest::normalizeMeaning_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("normalized");

    QTest::newRow("plain") << "reserve"
                           << "reserve";
    QTest::newRow("comma and blank") << "book, volume"
                                     << "book; volume";
    // Two commas must not give two semicolons, which would read as the border between two rows.
    QTest::newRow("double comma") << "a,,b"
                                  << "a;b";
    QTest::newRow("ends") << ",a."
                          << "a";
    QTest::newRow("run of mixed marks") << "a.;!?b"
                                        << "a;b";
    QTest::newRow("blanks around marks at the ends") << "  ,.a b!  "
                                                     << "a b";
    // Blanks are trimmed before the marks only, so a blank between two marks stays inside.
    QTest::newRow("blank between marks at the start") << ", ,a"
                                                      << ";a";
    QTest::newRow("only marks") << "..."
                                << "";
    QTest::newRow("only blanks") << "   "
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    QTest::newRow("delete character") << QStringLiteral("a\x7F"
                                                        "b")
                                      << "a b";
    QTest::newRow("delete character at the end") << QStringLiteral("a\x7F") << "a";
    QTest::newRow("wide characters are no marks") << u"书，本"_s << u"书，本"_s;
    // Only the ASCII comma turns into a semicolon; the wide full stop stays, even at the end.
    QTest::newRow("wide and ascii marks") << u"书,本。"_s << u"书;本。"_s;
    QTest::newRow("every ascii mark") << "a!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~b"
                                      << "a;b";
    QTest::newRow("digits and letters stay") << "x1 y2"
                                             << "x1 y2";
}

void WordEntryTest::normalizeMeaning()
{
    QFETCH(QString, text);
    QFETCH(QString, normalized);
    QCOMPARE(WordEntry::NormalizeMeaning(text), normalized);
}

void WordEntryTest::buildEntry_data()
{
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QStringList>("meanings");
    QTest::addColumn<bool>("built");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("joined");
    QTest::addColumn<QStringList>("rowsAfter");

    // Index 0 marks an unused row, so x adds neither a code nor a meaning. The code list is closed
    // by a 0.
    QTest::newRow("noun and verb")
        << QList<int>{1, 3, 0} << QStringList{"book, volume", "reserve", "x"} << true
        << QList<int>{1, 3, 0} << "book; volume;;reserve"
        << QStringList{"book; volume", "reserve", "x"};
    // Index 5 becomes code 25, and the skipped middle row leaves no extra separator between a and
    // b.
    QTest::newRow("middle row unused")
        << QList<int>{5, 0, 1} << QStringList{"a", "ignored", "b."} << true << QList<int>{25, 1, 0}
        << "a;;b" << QStringList{"a", "ignored", "b"};
    QTest::newRow("only the third row")
        << QList<int>{0, 0, 4} << QStringList{"", "", ",quickly"} << true << QList<int>{4, 0}
        << "quickly" << QStringList{"", "", "quickly"};
    // One used row without a valid meaning fails the whole entry, although the first row is good.
    QTest::newRow("blank meaning fails") << QList<int>{1, 2, 0} << QStringList{"a", "   ", ""}
                                         << false << QList<int>{} << "" << QStringList{};
    QTest::newRow("marks only fail") << QList<int>{2, 0, 0} << QStringList{"...", "", ""} << false
                                     << QList<int>{} << "" << QStringList{};
}

void WordEntryTest::buildEntry()
{
    QFETCH(QList<int>, indices);
    QFETCH(QStringList, meanings);
    QFETCH(bool, built);

    std::array<Row, WordEntry::kRowCount> rows;
    for (int i = 0; i < WordEntry::kRowCount; ++i)
        rows[std::size_t(i)] = {indices[i], meanings[i]};
    const auto entry = WordEntry::BuildEntry(rows);
    QCOMPARE(entry.has_value(), built);
    // A failed build has no entry to read, and its rowsAfter list is empty, so the checks below
    // must not run.
    if (!built)
        return;
    QFETCH(QList<int>, codes);
    QFETCH(QString, joined);
    QFETCH(QStringList, rowsAfter);
    QCOMPARE(entry->posCodes, codes);
    QCOMPARE(entry->meanings, joined);
    // BuildEntry writes the normalized meanings back into the rows it was given, so a third row
    // typed as "b." now holds "b".
    for (int i = 0; i < WordEntry::kRowCount; ++i)
        QCOMPARE(rows[std::size_t(i)].meaning, rowsAfter[i]);
}

void WordEntryTest::shownMeanings_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // The double semicolon becomes a single one and the single one a comma. The blank after it is
    // kept.
    QTest::newRow("rows and single meanings") << "book; volume;;reserve"
                                              << "book, volume;reserve";
    QTest::newRow("one meaning") << "quickly"
                                 << "quickly";
    QTest::newRow("three rows") << "a;;b;c;;d"
                                << "a;b,c;d";
}

void WordEntryTest::shownMeanings()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(WordEntry::ShownMeanings(stored), shown);
}

// These functions need neither an application object nor an event loop.
QTEST_APPLESS_MAIN(WordEntryTest)
#include "tst_wordentry.moc"
