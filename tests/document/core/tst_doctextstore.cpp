// The compact line store of a document's text against a plain list of lines:
// random edits across block boundaries, long lines, packing of plain blocks,
// copies that must not see later edits, and the text's own whole-text reset.

#include "DocText.h"
#include "DocTextStore.h"
#include "GbkPositionMap.h"

#include <QTest>
#include <random>

namespace {

// Appends whole pieces until the drawn length is reached, so an emoji is never cut in half and a
// line may run up to four units past maxUnits (the last piece being "word "). No piece holds a
// line break, so the result stays one line. A draw of 0 gives an empty line.
QString randomLine(std::mt19937& random, int maxUnits)
{
    static const QString pieces[] = {QStringLiteral("word "),      QStringLiteral("翻译"),
                                     QStringLiteral("\U0001F600"), QStringLiteral("ｶﾀｶﾅ"),
                                     QStringLiteral("\uFFFD"),     QStringLiteral("x")};
    QString line;
    // Plain remainders of mt19937 output are used because the standard fixes that sequence: a seed
    // gives the same lines everywhere, so a failure can be repeated.
    const int units = int(random() % unsigned(maxUnits + 1));
    while (line.size() < units)
        line += pieces[random() % std::size(pieces)];
    return line;
}

QStringList randomLines(std::mt19937& random, int count, int maxUnits)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(randomLine(random, maxUnits));
    return lines;
}

// The reference for the store's own byte counts: each line is measured by itself, without its line
// break.
std::vector<int> bytesOf(const QStringList& lines)
{
    std::vector<int> bytes;
    for (const QString& line : lines)
        bytes.push_back(GbkPositionMap::textBytes(line));
    return bytes;
}

// The expected list needs at least one line, since an empty text is one empty line and not zero
// lines. A failed QCOMPARE returns from this helper only; the calling test goes on but is still
// recorded as failed.
void compareWith(const CDocTextStore& store, const QStringList& expected)
{
    // Checked first because the loop below indexes the expected list by the store's count.
    QCOMPARE(store.count(), int(expected.size()));
    for (int i = 0; i < store.count(); ++i)
        QCOMPARE(store.line(i), expected[i]);
    QCOMPARE(store.text(), expected.join(QStringLiteral("\r\n")));
    QCOMPARE(store.isEmpty(), expected.size() == 1 && expected[0].isEmpty());
    QCOMPARE(store.lineBytes(), bytesOf(expected));
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies the rows that the test
// of the same name fetches.
class TestDocTextStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsBackWhatItWasGiven_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("one line") << QStringLiteral("abc 翻译");
        QTest::newRow("empty lines") << QStringLiteral("\r\n\r\n");
        QTest::newRow("surrogates and gaps")
            << QStringLiteral("\U0001F600\r\n\r\nｶﾀｶﾅ\uFFFD\r\nend");
        // Every line gets a break after it, so the 2000 lines are followed by an empty one: 2001
        // in all.
        QString many;
        std::mt19937 random(1);
        for (const QString& line : randomLines(random, 2000, 40))
            many += line + QStringLiteral("\r\n");
        QTest::newRow("many blocks") << many;
        QTest::newRow("one long line") << QString(20000, QLatin1Char('y'));
        // Large enough to be measured and packed in chunks on several threads.
        QString large;
        for (const QString& line : randomLines(random, 40000, 200))
            large += line + QStringLiteral("\r\n");
        QTest::newRow("chunks ending in empty lines") << large + QStringLiteral("\r\n");
    }
    void readsBackWhatItWasGiven()
    {
        QFETCH(QString, text);
        std::vector<int> bytes;
        // The constructor also hands out the byte count of each line; these must agree with the
        // counts the store reports later through lineBytes().
        const CDocTextStore store(text, &bytes);
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        compareWith(store, lines);
        QCOMPARE(bytes, bytesOf(lines));
        QCOMPARE(store.joined(0, store.count(), u"\n"), lines.join(u'\n'));
    }

    void randomEditsMatchAListOfLines_data()
    {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("maxUnits");
        QTest::newRow("short lines") << 2 << 60;
        QTest::newRow("lines around a block") << 3 << 5000;
        QTest::newRow("other seed") << 4 << 200;
    }
    // Each step makes the same replacement in the store and in a plain list. The line count and
    // one random line are checked at once, which shows the step where the two part; the costly
    // full comparison waits until the end.
    void randomEditsMatchAListOfLines()
    {
        QFETCH(int, seed);
        QFETCH(int, maxUnits);
        std::mt19937 random{unsigned(seed)};
        QStringList expected = randomLines(random, 300, maxUnits);
        CDocTextStore store(expected.join(QStringLiteral("\r\n")));
        for (int step = 0; step < 300; ++step) {
            const int count = int(expected.size());
            // The start may equal the count, which means inserting after the last line. With 300
            // lines and first at 300, the remainder below is taken by 1, so removed is 0 and the
            // range never leaves the list.
            const int first = int(random() % unsigned(count + 1));
            const int removed = int(random() % unsigned(std::min(count - first, 40) + 1));
            // Most steps insert 0 to 2 lines; every seventh, beginning with step 0, may insert up
            // to 59.
            const QStringList lines =
                randomLines(random, int(random() % (step % 7 == 0 ? 60U : 3U)), maxUnits);
            store.replaceLines(first, removed, lines);
            expected.erase(expected.begin() + first, expected.begin() + first + removed);
            for (qsizetype i = 0; i < lines.size(); ++i)
                expected.insert(first + i, lines[i]);
            // The store keeps one empty line when everything is removed, so the list has to follow
            // or the counts would differ from here on.
            if (expected.isEmpty())
                expected.append(QString());
            QCOMPARE(store.count(), int(expected.size()));
            const int probe = int(random() % unsigned(expected.size()));
            QCOMPARE(store.line(probe), expected[probe]);
        }
        compareWith(store, expected);
    }

    void removingEveryLineLeavesOneEmptyLine()
    {
        CDocTextStore store(QStringLiteral("a\r\nb\r\nc"));
        store.replaceLines(0, 3, {});
        compareWith(store, {QString()});
        // The one empty line left counts as a line to be replaced. Had it stayed beside the new
        // one, there would be two.
        store.replaceLines(0, 1, {QStringLiteral("new")});
        compareWith(store, {QStringLiteral("new")});
    }

    // Edits leave plain blocks; beyond a budget they are packed again, and
    // the text must come through.
    void editedBlocksArePackedIntact()
    {
        std::mt19937 random(6);
        QStringList expected = randomLines(random, 30000, 400);
        CDocTextStore store(expected.join(QStringLiteral("\r\n")));
        const qsizetype utf16 = store.text().size() * 2;
        // Every 20th line of 30000 gives 1500 separate edits spread over the whole text.
        for (int i = 0; i < int(expected.size()); i += 20) {
            expected[i] += QStringLiteral("+");
            store.replaceLines(i, 1, {expected[i]});
        }
        compareWith(store, expected);
        // The limit is half of what the text takes as UTF-16. Its size was measured before the
        // edits, which add just one unit to each edited line.
        QVERIFY2(store.heldBytes() < utf16 / 2,
                 qPrintable(QStringLiteral("%1 of %2").arg(store.heldBytes()).arg(utf16)));
    }

    // The undo snapshot is a copy: later edits of either must not reach the other.
    void copiesKeepTheirOwnText()
    {
        std::mt19937 random(7);
        const QStringList before = randomLines(random, 500, 80);
        CDocTextStore store(before.join(QStringLiteral("\r\n")));
        const CDocTextStore snapshot = store;
        QVERIFY(snapshot == store);
        QStringList after = before;
        for (int i = 0; i < 100; ++i) {
            const int at = int(random() % unsigned(after.size()));
            after[at] = randomLine(random, 80);
            store.replaceLines(at, 1, {after[at]});
        }
        compareWith(snapshot, before);
        compareWith(store, after);
        // Compared with the lists' own equality instead of a fixed false, so the check holds
        // whatever the random edits produce.
        QCOMPARE(snapshot == store, before == after);
        // Built anew from the same text, so equality has to follow from the contents and not from
        // being a copy.
        CDocTextStore again(before.join(QStringLiteral("\r\n")));
        QVERIFY(again == snapshot);
    }

    // A whole text set from outside takes a pane's line breaks.
    void setTextTakesPaneLineBreaks()
    {
        CDocText text;
        text.setText(QStringLiteral("one\ntwo\rthree\r\nfour"));
        QCOMPARE(text.lineCount(), 4);
        QCOMPARE(text.line(2), QStringLiteral("three"));
        QCOMPARE(text.text(), QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
        // The four words have 15 ASCII letters, one byte each, and each of the three breaks counts
        // two: 21.
        QCOMPARE(text.textBytes(), 15 + 3 * 2);
        QVERIFY(text.hasText());
        text.setText(QString());
        QVERIFY(!text.hasText());
    }
};

// No test here needs an application object. The moc output is included below because the Q_OBJECT
// class is declared in a source file.
QTEST_APPLESS_MAIN(TestDocTextStore)
#include "tst_doctextstore.moc"
