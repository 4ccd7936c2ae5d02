// Byte measure of the panes' texts and the line index behind the positions.

#include "GbkPositionMap.h"

#include <QTest>

// Qt Test runs each private slot as a test, and a slot that has a partner ending in _data runs
// once for every row that the partner adds.
class TestGbkPositionMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void measure_data();
    void measure();
    void unitsForBytes_data();
    void unitsForBytes();
    void lines();
    void replaceLines();
};

void TestGbkPositionMap::measure_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("ascii") << QStringLiteral("Hello. ") << 7;
    QTest::newRow("chinese") << QStringLiteral("你好。") << 6;
    // Half-width katakana has no GBK form: one "?" each.
    QTest::newRow("half-width katakana") << QStringLiteral("ｶﾀｶﾅ") << 4;
    // Four UTF-16 units give 3 bytes: the pair has no GBK form and costs a single "?", not two.
    QTest::newRow("surrogate pair is one character") << QStringLiteral("a\U0001F600b") << 3;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << 1;
    // 2 + 2 for the first two characters, 1 for the katakana's "?", 2 for the next and 1 for the x
    // make 8.
    QTest::newRow("mixed") << QStringLiteral("日本ｶ語x") << 8;
    QTest::newRow("empty") << QString() << 0;
}

void TestGbkPositionMap::measure()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(GbkPositionMap::textBytes(text), bytes);
}

void TestGbkPositionMap::unitsForBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("units");
    // The first character uses bytes 0 and 1. Byte 3 would cut the second in half, so only 1 unit
    // fits.
    QTest::newRow("inside a double-byte character falls back") << QStringLiteral("你好") << 3 << 1;
    QTest::newRow("after it") << QStringLiteral("你好") << 4 << 2;
    QTest::newRow("beyond the end") << QStringLiteral("ab") << 9 << 2;
    // One byte pays for the pair's "?", and the answer then jumps over both of its units.
    // Returning 1 would leave a lone surrogate.
    QTest::newRow("a pair is never split") << QStringLiteral("\U0001F600x") << 1 << 2;
    QTest::newRow("katakana") << QStringLiteral("ｶﾀx") << 2 << 2;
    QTest::newRow("zero") << QStringLiteral("abc") << 0 << 0;
}

void TestGbkPositionMap::unitsForBytes()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QFETCH(int, units);
    QCOMPARE(GbkPositionMap::unitsForBytes(text, bytes), units);
}

void TestGbkPositionMap::lines()
{
    GbkPositionMap map;
    // A map that was never reset already has one empty line, so there is a line to locate in from
    // the start.
    QCOMPARE(map.lineCount(), 1);
    QCOMPARE(map.totalBytes(), 0);
    // The lengths leave out the line breaks; the map adds 2 for each break between lines and none
    // after the last.
    map.reset({5, 0, 3});
    // "xxxxx\r\n\r\nyyy": each break counts 2.
    QCOMPARE(map.totalBytes(), 12);
    QCOMPARE(map.lineStart(1), 7);
    QCOMPARE(map.lineStart(2), 9);
    QCOMPARE(map.locate(4).line, 0);
    QCOMPARE(map.locate(4).bytesInLine, 4);
    QCOMPARE(map.locate(6).line, 0); // inside the break: end of the line
    QCOMPARE(map.locate(6).bytesInLine, 5);
    QCOMPARE(map.locate(7).line, 1);
    QCOMPARE(map.locate(9).line, 2);
    // Positions past the total of 12 are held at the end of the last line.
    QCOMPARE(map.locate(100).line, 2);
    QCOMPARE(map.locate(100).bytesInLine, 3);
    QCOMPARE(GbkPositionMap::lineBytesOf(u"xxxxx\r\n\r\n中y"), std::vector<int>({5, 0, 3}));
    QCOMPARE(GbkPositionMap::lineBytesOf(u""), std::vector<int>({0}));
    // A break at the very end opens another, empty line, so one break gives two entries.
    QCOMPARE(GbkPositionMap::lineBytesOf(u"a\r\n"), std::vector<int>({1, 0}));
}

void TestGbkPositionMap::replaceLines()
{
    GbkPositionMap map;
    map.reset({1, 2, 3, 4});
    QCOMPARE(map.lineStart(3), 12);
    // Line 1 split into two, the later starts must follow.
    map.replaceLines(1, 1, {1, 1});
    QCOMPARE(map.lineCount(), 5);
    QCOMPARE(map.lineStart(2), 6);
    QCOMPARE(map.lineStart(4), 14);
    // Lines 0 to 2 merged into one.
    map.replaceLines(0, 3, {9});
    QCOMPARE(map.lineCount(), 3);
    QCOMPARE(map.lineStart(1), 11);
    QCOMPARE(map.totalBytes(), 9 + 2 + 3 + 2 + 4);
    // Taking out every line leaves the single empty line of a new map, so the line count never
    // drops to 0 here.
    map.replaceLines(0, 3, {});
    QCOMPARE(map.lineCount(), 1);
    QCOMPARE(map.totalBytes(), 0);
}

QTEST_APPLESS_MAIN(TestGbkPositionMap)
#include "tst_gbkpositionmap.moc"
