// Exchange files as the program reads them back, and translation sentences
// replaced from an edited file with the table kept in step.

#include "EngineCatalog.h"
#include "ExchangeFile.h"
#include "TranslationReplacement.h"

#include <QTest>

// Makes the table storable in a QVariant, which is how QTest keeps the values of a data column.
// The macro has to stand at global scope.
Q_DECLARE_METATYPE(SentenceTable)

namespace {

// Gives a table as text, for example "{0,5} {5,4}", so that a failed comparison prints the actual
// numbers.
QString dump(const SentenceTable& t)
{
    QStringList parts;
    for (const SentenceSpan& e : t)
        parts << QStringLiteral("{%1,%2}").arg(e.start).arg(e.length);
    return parts.join(QLatin1Char(' '));
}

using Replacements = std::map<int, QString>;

} // namespace

// The macro takes one argument, and the comma in std::map<int, QString> would split it in two; the
// alias avoids that.
Q_DECLARE_METATYPE(Replacements)

class TestExchangeFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownFilesRoundTrip();
    void otherLanguagesLeftOut();
    void notExchangeFiles_data();
    void notExchangeFiles();
    void replaceSentences_data();
    void replaceSentences();
};

void TestExchangeFile::ownFilesRoundTrip()
{
    // The pairs cover escaping, quotes, a trailing blank and characters outside the BMP. The same
    // pairs serve every direction, so the readers must go by the language codes in the file and
    // not by the script of the text.
    const std::vector<MemoryPair> pairs = {
        {QStringLiteral("ア < イ & \"ウ\""), QStringLiteral("阿 < 伊 & “乌”")},
        {QStringLiteral("\U0001F600 "), QStringLiteral("\U0002000B")}};
    // Writer and reader get the same direction in each round, so each direction's language codes
    // must be ones the readers recognise.
    for (int direction = 0; direction < EngineCatalog::kDirectionCount; ++direction) {
        QString error;
        const auto tmx =
            ExchangeFile::readTmx(ExchangeFile::writeTmx(direction, pairs), direction, error);
        // On failure this ends the test with the reader's reason, before the dereferences below
        // use a result that holds nothing.
        QVERIFY2(tmx, qPrintable(error));
        const auto xliff = ExchangeFile::readXliff(
            ExchangeFile::writeXliff(direction, QStringLiteral("a.txt"), pairs), direction, error);
        QVERIFY2(xliff, qPrintable(error));
        QCOMPARE(tmx->size(), pairs.size());
        QCOMPARE(xliff->size(), pairs.size());
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            QCOMPARE((*tmx)[i].source, pairs[i].source);
            QCOMPARE((*tmx)[i].target, pairs[i].target);
            QCOMPARE((*xliff)[i].target, pairs[i].target);
            // The index counts from 0 in the order the pairs were written.
            QCOMPARE((*xliff)[i].index, int(i));
        }
    }
}

void TestExchangeFile::otherLanguagesLeftOut()
{
    // A file of another direction gives nothing to this one.
    const std::vector<MemoryPair> pairs = {{QStringLiteral("a"), QStringLiteral("b")}};
    QString error;
    const QByteArray tmx = ExchangeFile::writeTmx(EngineCatalog::EnToHant, pairs);
    // The file is valid, so the reader returns a value, but an empty one. This file differs from
    // the wanted direction in its target language, the XLIFF below in its source language; either
    // mismatch alone is enough to leave the pair out.
    QCOMPARE(ExchangeFile::readTmx(tmx, EngineCatalog::EnToHans, error)->size(), std::size_t(0));
    const QByteArray xliff =
        ExchangeFile::writeXliff(EngineCatalog::JaToHans, QStringLiteral("a"), pairs);
    QCOMPARE(ExchangeFile::readXliff(xliff, EngineCatalog::EnToHans, error)->size(),
             std::size_t(0));
    // Codes other tools write are understood.
    const QByteArray other = "<tmx version=\"1.4\"><body><tu>"
                             "<tuv xml:lang=\"EN-us\"><seg>x</seg></tuv>"
                             "<tuv lang=\"zh_Hans\"><seg>y</seg></tuv></tu></body></tmx>";
    // Three variations in one file: unusual letter case in "EN-us", an underscore in "zh_Hans",
    // and a plain lang attribute where xml:lang is usual.
    const auto read = ExchangeFile::readTmx(other, EngineCatalog::EnToHans, error);
    QCOMPARE(read->size(), std::size_t(1));
    QCOMPARE(read->front().target, QStringLiteral("y"));
}

void TestExchangeFile::notExchangeFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("plain text") << QByteArray("Hello.");
    // Well-formed up to the point where it stops. It has to be refused as a whole rather than read
    // as a file with no pairs.
    QTest::newRow("cut off") << QByteArray("<tmx version=\"1.4\"><body><tu><tuv xml:lang=\"en\">");
    // Correct XML alone is not enough; the root element has to belong to the format.
    QTest::newRow("other XML") << QByteArray("<html><body/></html>");
}

void TestExchangeFile::notExchangeFiles()
{
    QFETCH(QByteArray, bytes);
    QString error;
    QVERIFY(!ExchangeFile::readTmx(bytes, EngineCatalog::EnToHans, error));
    // A refusal must come with a reason, since that text is all a caller has to show.
    QVERIFY(!error.isEmpty());
    // None of the rows is XLIFF either, the cut-off TMX included, so one table serves both
    // readers.
    QVERIFY(!ExchangeFile::readXliff(bytes, EngineCatalog::EnToHans, error));
}

void TestExchangeFile::replaceSentences_data()
{
    QTest::addColumn<QString>("translation");
    QTest::addColumn<SentenceTable>("table");
    QTest::addColumn<Replacements>("replacements");
    QTest::addColumn<QString>("text");
    QTest::addColumn<SentenceTable>("expected");
    const QString t = QStringLiteral("[A. ][B.]\r\n[C.]\r\n");
    // Spans count bytes: "[A. ]" is 5 and "[B.]" 4, which ends at 9. The line break belongs to no
    // sentence and moves the third start to 11.
    const SentenceTable table{{0, 5}, {5, 4}, {11, 4}};
    QTest::newRow("none") << t << table << Replacements{} << t << table;
    // "乙乙。" takes 6 bytes in GBK, so entry 1 grows from 4 to 6 and entry 2 moves from 11 to 13.
    // The line break between them is kept.
    QTest::newRow("middle, longer")
        << t << table << Replacements{{1, QStringLiteral("乙乙。")}}
        << QStringLiteral("[A. ]乙乙。\r\n[C.]\r\n") << SentenceTable{{0, 5}, {5, 6}, {13, 4}};
    // The emptied sentence keeps its entry as {0,0}, so later indexes still match the original's
    // table. The emoji is not in GBK and counts as one byte, though QString holds it in two units.
    QTest::newRow("first emptied, last replaced")
        << t << table << Replacements{{0, QString()}, {2, QStringLiteral("\U0001F600")}}
        << QStringLiteral("[B.]\r\n\U0001F600\r\n") << SentenceTable{{0, 0}, {0, 4}, {6, 1}};
    // An index without an entry must leave both text and table exactly as they were.
    QTest::newRow("index past the table is ignored")
        << t << table << Replacements{{7, QStringLiteral("x")}} << t << table;
}

void TestExchangeFile::replaceSentences()
{
    QFETCH(QString, translation);
    QFETCH(SentenceTable, table);
    QFETCH(Replacements, replacements);
    QFETCH(QString, text);
    QFETCH(SentenceTable, expected);
    // Indexes in the map refer to the table as passed in, not to one already shifted by earlier
    // replacements.
    const ReplacedTranslation out = ReplaceTranslationSentences(translation, table, replacements);
    QCOMPARE(out.text, text);
    QCOMPARE(dump(out.table), dump(expected));
}

QTEST_APPLESS_MAIN(TestExchangeFile)
#include "tst_exchangefile.moc"
