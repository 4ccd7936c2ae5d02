/*
 * Checks how OutputFit::fitted shortens a text to a number of UTF-16 code units. Blanks at the end
 * go first, then words shrink to three letters and a dot, the longest first, and if that is not
 * enough the text is cut at a word and closed with an ellipsis.
 */
#include "OutputFit.h"

#include <QTest>

class OutputFitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fits_data();
    void fits();
    void manyLongWords();
};

void OutputFitTest::fits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("fitted");

    QTest::newRow("fits already, blanks kept")
        << "short words fit   " << 18 << "short words fit   ";
    QTest::newRow("blanks at the end go first") << "short words fit   " << 15 << "short words fit";
    QTest::newRow("the longest word first, wherever it is")
        << "alpha internationalization bravo" << 25 << "alpha int. bravo";
    // From 25 units, "cha." saves three, then "alp." and "bra." one each, which makes 20, so
    // "delta" stays whole.
    QTest::newRow("words as long as each other, the earlier first")
        << "alpha bravo charlie delta" << 20 << "alp. bra. cha. delta";
    QTest::newRow("every word abbreviated")
        << "language language language" << 16 << "lan. lan. lan.";
    // Both long words abbreviated still leave 22 units, so the cut follows; the ellipsis counts
    // towards the room.
    QTest::newRow("abbreviated, then cut at a word")
        << "Dr. Smithson and Mrs. Robinson" << 20 << QStringLiteral("Dr. Smi. and Mrs.\u2026");
    // Five units and an ellipsis would fill the room but split the first emoji.
    QTest::newRow("a cut never splits a pair of surrogates")
        << QStringLiteral("abc \U0001F600\U0001F600") << 6 << QStringLiteral("abc\u2026");
    QTest::newRow("no room") << "anything" << 0 << QString();
}

void OutputFitTest::fits()
{
    QFETCH(QString, text);
    QFETCH(int, room);
    QFETCH(QString, fitted);
    QCOMPARE(QString::fromStdU16String(OutputFit::fitted(text.toStdU16String(), size_t(room))),
             fitted);
}

// The words to abbreviate are chosen by length over the whole text, and only
// as many as the room needs: the long word at the end, then the first short
// ones.
void OutputFitTest::manyLongWords()
{
    std::u16string text;
    for (int i = 0; i < 20000; ++i)
        text += u"alpha ";
    text += u"internationalization";
    // "int." saves 16 units and each "alp." saves one, so exactly ten short words must shrink.
    const size_t room = text.size() - 16 - 10;
    const std::u16string fitted = OutputFit::fitted(text, room);
    QCOMPARE(fitted.size(), room);
    std::u16string start;
    for (int i = 0; i < 10; ++i)
        start += u"alp. ";
    QVERIFY(fitted.starts_with(start + u"alpha "));
    // The short word next to the long one is untouched, so shortening went from the front.
    QVERIFY(fitted.ends_with(u"alpha int."));
}

QTEST_GUILESS_MAIN(OutputFitTest)
#include "OutputFitTest.moc"
