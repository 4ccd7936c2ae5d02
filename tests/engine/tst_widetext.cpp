/*
 * Exercises CWideText, which holds a wide text and converts it to and from a narrow code page,
 * together with the free functions in CodePage that do the same for Qt strings. One test pushes
 * all candidate codes of a code page through both and compares the results. The others pin down
 * empty objects, counted copies, bad input, growing output, the index mapping and use from several
 * threads. The helpers before the test class build the candidate codes and the tables of codes
 * that are expected to change on the way back.
 */
#include "CodePage.h"
#include "CodePageTwins.h"
#include "WideText.h"

#include <QMap>
#include <QTest>
#include <span>
#include <thread>

namespace {

// The narrow form as bytes (ToNarrow must run before NarrowLength is read).
QByteArray narrowOf(CWideText& text, int codePage)
{
    const char* narrow = text.ToNarrow(codePage);
    // The length is passed so that the copy does not depend on a terminator. The copy also
    // outlives the object's own buffer.
    return QByteArray(narrow, text.NarrowLength());
}

// Both ends are inclusive.
struct Range
{
    int from;
    int to;
};

// Each lead byte is combined with each trail byte, so the number of candidates is the product of
// both totals.
struct CodePageShape
{
    std::vector<Range> leads;
    std::vector<Range> trails;
};

// The ranges cover more than the assigned characters; the round trip drops the gaps later. GBK has
// 126 leads and 63 + 127 = 190 trails, which makes 23940 candidates. Big5 has 126 x 157 = 19782
// and Shift-JIS 60 x 188 = 11280.
CodePageShape shapeOf(int codePage)
{
    switch (codePage) {
    case CodePage::Big5:
        return {{{0x81, 0xFE}}, {{0x40, 0x7E}, {0xA1, 0xFE}}};
    case CodePage::ShiftJis:
        return {{{0x81, 0x9F}, {0xE0, 0xFC}}, {{0x40, 0x7E}, {0x80, 0xFC}}};
    default:
        return {{{0x81, 0xFE}}, {{0x40, 0x7E}, {0x80, 0xFE}}};
    }
}

// The high byte goes first, and a code up to 0xFF is a single byte: 0x8140 gives 81 40, while 0x41
// gives just 41.
QByteArray bytesOf(quint16 code)
{
    QByteArray bytes;
    if (code > 0xFF)
        bytes += char(code >> 8);
    bytes += char(code & 0xFF);
    return bytes;
}

// One character, not a substitution for bad input.
bool isRealCharacter(const char16_t* wide, int length)
{
    if (length == 1)
        return wide[0] != 0xFFFD;
    // Two units count only as a surrogate pair. A rejected lead followed by its trail as a
    // character of its own also has two units and must not pass.
    return length == 2 && QChar::isHighSurrogate(wide[0]) && QChar::isLowSurrogate(wide[1]);
}

using TwinMap = QMap<quint16, quint16>;

// Spans let tables of different lengths share one list. If a code occurs twice, the later entry
// replaces the earlier one.
TwinMap twinsOf(std::initializer_list<std::span<const CodeTwin>> tables)
{
    TwinMap map;
    for (const auto& table : tables) {
        for (const CodeTwin& pair : table)
            map.insert(pair.code, pair.twin);
    }
    return map;
}

QString hex(quint16 code)
{
    return QString::number(code, 16).toUpper();
}

} // namespace

class WideTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyCodeRoundTrips_data();
    void everyCodeRoundTrips();
    void emptyObject();
    void countCopy_data();
    void countCopy();
    void malformedAndUnmappable_data();
    void malformedAndUnmappable();
    void narrowBufferLifetime();
    void encodingIndices_data();
    void encodingIndices();
    void convertersArePerThread();
};

void WideTextTest::everyCodeRoundTrips_data()
{
    QTest::addColumn<int>("codePage");
    // A lower bound on the decoded double-byte codes. Without it a decoder that rejected
    // everything would pass, because rejected codes are skipped.
    QTest::addColumn<int>("minimumCodes");
    QTest::addColumn<TwinMap>("twins");
    QTest::newRow("GBK") << CodePage::Gbk << 21000 << TwinMap();
    QTest::newRow("BIG5") << CodePage::Big5 << 13000 << twinsOf({kBig5Twins});
    QTest::newRow("SHIFT-JIS") << CodePage::ShiftJis << 7000
                               << twinsOf({kShiftJisNecSymbolTwins, kShiftJisNecIbmTwins,
                                           kShiftJisIbmTwins});
}

void WideTextTest::everyCodeRoundTrips()
{
    QFETCH(int, codePage);
    QFETCH(int, minimumCodes);
    QFETCH(TwinMap, twins);

    QList<quint16> codes;
    // Zero is left out because a NUL ends a text. Lead bytes standing alone are included and are
    // dropped again if they decode to no character.
    for (int byte = 0x01; byte <= 0xFF; ++byte)
        codes << quint16(byte);
    const CodePageShape shape = shapeOf(codePage);
    for (const Range& lead : shape.leads) {
        for (int l = lead.from; l <= lead.to; ++l) {
            for (const Range& trail : shape.trails) {
                for (int t = trail.from; t <= trail.to; ++t)
                    codes << quint16(l << 8 | t);
            }
        }
    }

    // Codes that return as other bytes go into the map; those that return unchanged are strung
    // together in allValid for the final check.
    TwinMap cameBackAs;
    QByteArray allValid;
    int doubleByteCodes = 0;
    for (quint16 code : std::as_const(codes)) {
        const QByteArray bytes = bytesOf(code);
        CWideText text;
        text.SetNarrow(bytes.constData(), int(bytes.size()), codePage);
        // Unassigned codes are no failure; they are merely not counted.
        if (!isRealCharacter(text.GetWide(), text.WideLength()))
            continue;
        if (code > 0xFF)
            ++doubleByteCodes;
        const QByteArray back = narrowOf(text, codePage);
        if (back != bytes) {
            // The quint8 casts stop a signed char from spreading its sign bit: A1 40 must give
            // 0xA140. An empty result is recorded as 0.
            cameBackAs.insert(code, back.size() == 2
                                        ? quint16(quint8(back[0]) << 8 | quint8(back[1]))
                                        : quint16(back.isEmpty() ? 0 : quint8(back[0])));
            // Such a code must stay out of allValid, which is compared byte for byte after its own
            // round trip.
            continue;
        }
        allValid += bytes;
    }
    QVERIFY2(doubleByteCodes >= minimumCodes, qPrintable(QString::number(doubleByteCodes)));

    // The two loops check both directions: a changed code must be listed as a twin, and a listed
    // twin must really have changed into its partner.
    for (auto it = cameBackAs.cbegin(); it != cameBackAs.cend(); ++it) {
        QVERIFY2(twins.contains(it.key()),
                 qPrintable(hex(it.key()) + " came back as " + hex(it.value())));
    }
    for (auto it = twins.cbegin(); it != twins.cend(); ++it) {
        // A missing key yields 0, so a twin that came back unchanged or did not decode fails here
        // as well.
        QVERIFY2(cameBackAs.value(it.key()) == it.value(),
                 qPrintable(hex(it.key()) + " should come back as " + hex(it.value())));
        // A twin is a second code for the very same character.
        QCOMPARE(CodePage::decode(bytesOf(it.key()), codePage),
                 CodePage::decode(bytesOf(it.value()), codePage));
    }

    // The whole text in one go, through both conversion paths.
    CWideText whole;
    whole.SetNarrow(allValid.constData(), int(allValid.size()), codePage);
    const QByteArray wholeBack = narrowOf(whole, codePage);
    QCOMPARE(wholeBack, allValid);
    const QString decoded = CodePage::decode(allValid, codePage);
    QCOMPARE(decoded, QString::fromUtf16(whole.GetWide(), whole.WideLength()));
    QCOMPARE(CodePage::encode(decoded, codePage), allValid);
}

// Tells two kinds of empty apart: an object never set, cleared or set from null has no wide
// buffer, while one set from "" has a buffer holding only the terminator. ToNarrow gives a
// readable empty string even without a wide buffer.
void WideTextTest::emptyObject()
{
    CWideText text;
    QVERIFY(text.GetWide() == nullptr);
    QCOMPARE(text.WideLength(), 0);
    const char* narrow = text.ToNarrow(CodePage::Gbk);
    QVERIFY(narrow != nullptr);
    QCOMPARE(narrow[0], '\0');
    QCOMPARE(text.NarrowLength(), 0);

    text.SetNarrow("", CodePage::Gbk);
    QVERIFY(text.GetWide() != nullptr);
    QCOMPARE(text.GetWide()[0], u'\0');

    text.SetNarrow("abc", CodePage::Gbk);
    text.Clear();
    QVERIFY(text.GetWide() == nullptr);
    QCOMPARE(text.ToNarrow(CodePage::Gbk)[0], '\0');

    text.SetNarrow(nullptr, CodePage::Gbk);
    QVERIFY(text.GetWide() == nullptr);
}

void WideTextTest::countCopy_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("prefix of a longer text") << u"我们是朋友。"_qs << 2 << u"我们"_qs;
    QTest::newRow("all of it") << u"abc"_qs << 3 << u"abc"_qs;
    QTest::newRow("nothing") << u"abc"_qs << 0 << QString();
    QTest::newRow("negative count") << u"abc"_qs << -4 << QString();
    // The explicit 5 keeps the NUL and the units after it in the source; the text still ends after
    // two units.
    QTest::newRow("stops at a NUL") << QString::fromUtf16(u"ab\0cd", 5) << 5 << u"ab"_qs;
}

void WideTextTest::countCopy()
{
    QFETCH(QString, source);
    QFETCH(int, count);
    QFETCH(QString, expected);

    CWideText text;
    // The source string is a local that outlives the call, so the pointer stays valid during the
    // copy.
    text.SetWide(reinterpret_cast<const char16_t*>(source.utf16()), count);
    QVERIFY(text.GetWide() != nullptr);
    QCOMPARE(text.WideLength(), int(expected.size()));
    // In the NUL row the length is 2 and the count 5, so the loop below checks units 2 to 5. For a
    // count of -4 it checks unit 0 alone.
    QCOMPARE(QString::fromUtf16(text.GetWide()), expected);
    // Units after a NUL in the source stay NUL up to the count.
    for (int i = int(expected.size()); i <= std::max(count, 0); ++i)
        QCOMPARE(text.GetWide()[i], u'\0');

    CWideText whole;
    whole.SetWide(reinterpret_cast<const char16_t*>(expected.utf16()));
    QCOMPARE(QString::fromUtf16(whole.GetWide(), whole.WideLength()), expected);
}

// The input is decoded with the row's own code page, but the way back is GBK in each row, so some
// rows change the code page.
void WideTextTest::malformedAndUnmappable_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("wide");
    QTest::addColumn<QByteArray>("backToGbk");

    const QString sub(QChar(0xFFFD));
    QTest::newRow("GBK lead byte at the end")
        << QByteArray("ab\x81") << CodePage::Gbk << "ab" + sub << QByteArray("ab?");
    // A blank cannot be a trail byte, so only the lead is replaced and the blank survives.
    QTest::newRow("GBK lead byte before a blank")
        << QByteArray("\x81 x") << CodePage::Gbk << sub + " x" << QByteArray("? x");
    // 0xA0 fits the lead range but neither trail range. The two bytes together give one
    // substitute, not two.
    QTest::newRow("BIG5 invalid pair")
        << QByteArray("\xA0\xA0") << CodePage::Big5 << sub << QByteArray("?");
    QTest::newRow("SHIFT-JIS invalid lead")
        << QByteArray("\xFF") << CodePage::ShiftJis << sub << QByteArray("?");
    QTest::newRow("half-width katakana has no GBK form")
        << QByteArray("\xB1") << CodePage::ShiftJis << u"ｱ"_qs << QByteArray("?");
    QTest::newRow("BIG5 text to GBK") << QByteArray("\xA4\xA4\xA4\xE5") << CodePage::Big5
                                      << u"中文"_qs << QByteArray("\xD6\xD0\xCE\xC4");
}

void WideTextTest::malformedAndUnmappable()
{
    QFETCH(QByteArray, input);
    QFETCH(int, codePage);
    QFETCH(QString, wide);
    QFETCH(QByteArray, backToGbk);

    CWideText text;
    text.SetNarrow(input.constData(), codePage);
    QCOMPARE(QString::fromUtf16(text.GetWide(), text.WideLength()), wide);
    QCOMPARE(QByteArray(text.ToNarrow(CodePage::Gbk)), backToGbk);
    // The comparison before this one measured up to the terminator; this checks that the reported
    // length agrees with it.
    QCOMPARE(text.NarrowLength(), int(backToGbk.size()));

    QCOMPARE(CodePage::decode(input, codePage), wide);
    QCOMPARE(CodePage::encode(wide, CodePage::Gbk), backToGbk);
}

void WideTextTest::narrowBufferLifetime()
{
    // Hangul and a lone surrogate exist in none of the three code pages.
    const char16_t source[] = {u'A', 0xD55C, 0xD800, u'B', 0};
    CWideText text;
    text.SetWide(source);
    QCOMPARE(QByteArray(text.ToNarrow(CodePage::Gbk)), QByteArray("A??B"));
    // This pointer is read before ToNarrow runs again, so the test does not rely on an earlier
    // result surviving a later call.
    const char* big5 = text.ToNarrow(CodePage::Big5);
    QCOMPARE(QByteArray(big5), QByteArray("A??B"));
    QCOMPARE(QByteArray(text.ToNarrow(CodePage::ShiftJis)), QByteArray("A??B"));

    // Text that grows: every unit becomes two bytes.
    const QString chinese = QStringLiteral("汉字").repeated(5000);
    // The object held four units before and now takes 10000, which become 20000 bytes.
    text.SetWide(reinterpret_cast<const char16_t*>(chinese.utf16()));
    const char* gbk = text.ToNarrow(CodePage::Gbk);
    QCOMPARE(text.NarrowLength(), 20000);
    QCOMPARE(QByteArray(gbk, 4), QByteArray("\xBA\xBA\xD7\xD6"));
    QCOMPARE(CodePage::decode(QByteArrayView(gbk, text.NarrowLength()), CodePage::Gbk), chinese);
}

void WideTextTest::encodingIndices_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << 936 << "GBK";
    QTest::newRow("1") << 1 << 950 << "BIG5";
    QTest::newRow("2") << 2 << 932 << "SHIFT-JIS";
}

void WideTextTest::encodingIndices()
{
    QFETCH(int, index);
    QFETCH(int, codePage);
    QFETCH(QString, name);
    QCOMPARE(CodePage::fromEncodingIndex(index), codePage);
    QCOMPARE(CodePage::toEncodingIndex(codePage), index);
    QCOMPARE(CodePage::encodingName(index), name);
    // Unknown values are treated differently by direction: an unknown index falls back to GBK, an
    // unknown code page gives -1.
    QCOMPARE(CodePage::fromEncodingIndex(7), CodePage::Gbk);
    QCOMPARE(CodePage::toEncodingIndex(1252), -1);
}

void WideTextTest::convertersArePerThread()
{
    QByteArray gbk;
    // Ten bytes a round make 200000 in all, long enough for the threads to overlap in the middle
    // of a conversion.
    for (int i = 0; i < 20000; ++i)
        gbk += "\xD6\xD0\xCE\xC4 text ";
    const QString expected = CodePage::decode(gbk, CodePage::Gbk);

    // The threads only count. A QtTest check would leave just the lambda on failure, so the
    // verdict waits until they have joined.
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The lambda captures locals by reference, so the threads must be joined before this
        // function returns. They only read the shared texts.
        threads.emplace_back([&] {
            for (int round = 0; round < 5; ++round) {
                CWideText text;
                text.SetNarrow(gbk.constData(), int(gbk.size()), CodePage::Gbk);
                if (narrowOf(text, CodePage::Gbk) != gbk ||
                    CodePage::decode(gbk, CodePage::Gbk) != expected)
                    ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(mismatches.load(), 0);
}

QTEST_APPLESS_MAIN(WideTextTest)
#include "tst_widetext.moc"
