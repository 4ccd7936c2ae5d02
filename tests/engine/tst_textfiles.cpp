// Text files as they come: encoding detection, byte-order marks and line ends
// kept over a read and write, what cannot be converted counted, and the BIG5
// extension checked code by code against a published table.
#include "CodePage.h"
#include "EncodingDetector.h"
#include "TextFileCodec.h"
#include "WideText.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// A missing fixture ends the program at once; returning empty bytes would let later checks fail
// for a misleading reason.
QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(PARLEX_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// One row of the published table: the two BIG5 bytes and the character they stand for.
struct EtenCode
{
    QByteArray bytes;
    QString character;
};

// tests/data/big5/eten-extension.txt: "C6A1 U+2460" per line.
QList<EtenCode> etenTable()
{
    QList<EtenCode> codes;
    const QList<QByteArray> lines = fixture(QStringLiteral("big5/eten-extension.txt")).split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // For "C6A1 U+2460" the first field is read as hexadecimal 0xC6A1, and mid(2) drops "U+"
        // so that 2460 is read the same way.
        const QList<QByteArray> fields = line.split(' ');
        const uint code = fields.at(0).toUInt(nullptr, 16);
        const char32_t unicode = char32_t(fields.at(1).mid(2).toUInt(nullptr, 16));
        QByteArray bytes;
        // The lead byte goes first: 0xC6A1 becomes C6, then A1.
        bytes.append(char(code >> 8)).append(char(code & 0xFF));
        codes.append({bytes, QString::fromUcs4(&unicode, 1)});
    }
    return codes;
}

} // namespace

// Each test slot runs once for every row its _data slot adds; the slots without one run once. Most
// rows compare a conversion with bytes or text written out here or kept in a fixture.
class TestTextFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detection_data();
    void detection();
    void utf8Validity_data();
    void utf8Validity();
    void damagedUtf8_data();
    void damagedUtf8();
    void unmarkedUtf16CutInsideAPair_data();
    void unmarkedUtf16CutInsideAPair();
    void readAndWriteBack_data();
    void readAndWriteBack();
    void majorityLineEnd_data();
    void majorityLineEnd();
    void formatWithoutDecoding_data();
    void formatWithoutDecoding();
    void textEndsAtZeroCharacter();
    void invalidBytesCounted_data();
    void invalidBytesCounted();
    void unmappableCounted();
    void controlCharactersAreThemselves_data();
    void controlCharactersAreThemselves();
    void big5ExtensionBothWays();
    void big5ExtensionSurvivesConversion();
    void encodingNames();
};

// The Unicode rows expect a certain answer, with the broken UTF-8 file as the exception. A legacy
// code page is at best a guess, so its rows have certain as false even where the code page is
// right.
void TestTextFiles::detection_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("codePage"); // 0: the bytes favour no legacy code page
    QTest::addColumn<bool>("certain");
    QTest::newRow("UTF-8") << "encodings/utf8.txt" << CodePage::Utf8 << true;
    QTest::newRow("UTF-8 with mark") << "encodings/utf8_bom.txt" << CodePage::Utf8 << true;
    QTest::newRow("UTF-16 LE") << "encodings/utf16le.txt" << CodePage::Utf16Le << true;
    QTest::newRow("UTF-16 BE") << "encodings/utf16be.txt" << CodePage::Utf16Be << true;
    // Without a mark: ASCII units in one byte order (the LE text has 一, U+4E00,
    // which reads as "N" the other way round).
    QTest::newRow("UTF-16 LE without mark")
        << "encodings/utf16le_nomark.txt" << CodePage::Utf16Le << true;
    QTest::newRow("UTF-16 BE without mark")
        << "encodings/utf16be_nomark.txt" << CodePage::Utf16Be << true;
    // A zero byte in a narrow text does not make it UTF-16.
    QTest::newRow("ASCII with a zero byte") << "encodings/ascii_zero.txt" << CodePage::Gbk << false;
    QTest::newRow("UTF-8 with a zero byte") << "encodings/utf8_zero.txt" << CodePage::Utf8 << true;
    QTest::newRow("GBK") << "encodings/gbk.txt" << CodePage::Gbk << false;
    QTest::newRow("BIG5") << "encodings/big5.txt" << CodePage::Big5 << false;
    QTest::newRow("SHIFT-JIS") << "encodings/shiftjis.txt" << CodePage::ShiftJis << false;
    // Pure ASCII gives GBK without being undecided, which sets it apart from the rows with 0
    // below.
    QTest::newRow("ASCII") << "encodings/ascii.txt" << CodePage::Gbk << false;
    QTest::newRow("a few BIG5 characters in much English favour none")
        << "encodings/big5_sparse.txt" << 0 << false;
    QTest::newRow("broken UTF-8 is not UTF-8") << "encodings/utf8_broken.txt" << 0 << false;
}

void TestTextFiles::detection()
{
    QFETCH(QString, file);
    QFETCH(int, codePage);
    QFETCH(bool, certain);
    const EncodingGuess guess = DetectEncoding(fixture(file));
    // A row with 0 still expects GBK as the code page; what distinguishes it from a real GBK
    // finding is the undecided flag.
    QCOMPARE(guess.codePage, codePage ? codePage : int(CodePage::Gbk));
    QCOMPARE(guess.undecided, codePage == 0);
    QCOMPARE(guess.certain, certain);
    // Without the guess only a certain answer stays; the rest falls back to GBK.
    const EncodingGuess sure = DetectEncoding(fixture(file), false);
    // For big5.txt the guess is BIG5, but with guessing off the answer must be GBK, since that
    // finding was not certain.
    QCOMPARE(sure.codePage, certain ? codePage : int(CodePage::Gbk));
    QCOMPARE(sure.certain, certain);
    // Whether the text is plain ASCII does not depend on guessing, so both calls must agree.
    QCOMPARE(sure.plainAscii, guess.plainAscii);
    QVERIFY(!sure.undecided);
}

void TestTextFiles::utf8Validity_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("nonAscii");
    QTest::newRow("empty") << QByteArray() << true << false;
    // 19 bytes: two runs of eight and a tail of three, so a check that reads eight bytes at a time
    // has to handle the rest as well.
    QTest::newRow("ASCII past a word") << QByteArray("0123456789abcdefXYZ") << true << false;
    // F0 9F 98 80 is U+1F600, a whole sequence with ASCII on both sides.
    QTest::newRow("four-byte form") << QByteArray("a\xF0\x9F\x98\x80z") << true << true;
    // The first non-ASCII byte is the ninth, right after a full run of eight ASCII bytes.
    QTest::newRow("after eight ASCII") << QByteArray("12345678\xC3\xA9") << true << true;
    // E2 announces three bytes and only two are there.
    QTest::newRow("cut at the end") << QByteArray("abc\xE2\x80") << false << false;
    // C0 AF would decode to "/" (2F), which must be written in one byte; the next row spells the
    // same character in three.
    QTest::newRow("overlong") << QByteArray("\xC0\xAF") << false << false;
    QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << false << false;
    // ED A0 80 would be U+D800, half of a surrogate pair, which UTF-8 may not hold.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false << false;
    // F4 90 80 80 would be U+110000, one past the last code point.
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false << false;
    QTest::newRow("lone continuation") << QByteArray("ab\x80") << false << false;
    QTest::newRow("GBK bytes") << QByteArray("\xC4\xE3\xBA\xC3") << false << false;
}

void TestTextFiles::utf8Validity()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QFETCH(bool, nonAscii);
    bool sawNonAscii = false;
    QCOMPARE(IsValidUtf8(bytes, &sawNonAscii), valid);
    // The flag is compared for valid text only; nothing is expected of it when the check fails.
    if (valid)
        QCOMPARE(sawNonAscii, nonAscii);
}

void TestTextFiles::damagedUtf8_data()
{
    // Each line is 12 characters of three bytes and a line feed, 37 bytes; the four lines make
    // 148, enough whole characters to outweigh a few stray bytes.
    const QByteArray chinese = QStringLiteral("中文的句子，一行又一行。\n").repeated(4).toUtf8();
    const QByteArray gbk = fixture(QStringLiteral("encodings/gbk.txt"));
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("codePage"); // 0: not UTF-8
    // The text ends in E3 80 82 0A; without the last two bytes it stops at E3 80, inside the full
    // stop.
    QTest::newRow("cut inside the last character") << chinese.chopped(2) << CodePage::Utf8;
    QTest::newRow("cut after a lead byte") << chinese + "\xE4" << CodePage::Utf8;
    // One whole character, E4 B8 AD, followed by the first two bytes of another. A cut at the very
    // end does not count against it.
    QTest::newRow("short text cut") << QByteArray("\xE4\xB8\xAD\xE6\x96") << CodePage::Utf8;
    QTest::newRow("one byte of Latin-1") << chinese + "Caf\xE9 " + chinese << CodePage::Utf8;
    QTest::newRow("smart quotes of another code page")
        << "\x93" + chinese + chinese + "\x94" << CodePage::Utf8;
    QTest::newRow("GBK") << gbk << 0;
    QTest::newRow("GBK with a UTF-8 line") << gbk + chinese << 0;
    QTest::newRow("GBK cut") << gbk + "\xD6" << 0;
    // Here no whole character comes before the cut, so nothing speaks for UTF-8.
    QTest::newRow("a cut character alone") << QByteArray("abc\xE2\x80") << 0;
    // The stray E9 stands inside the text, not at a cut end, and a single character is too little
    // to outweigh it.
    QTest::newRow("one character against one stray byte")
        << QByteArray("\xE4\xB8\xAD x \xE9 y") << 0;
    // U+FFFF is a placeholder: it encodes as EF BF BF, and that is then replaced by the single
    // byte FF. Each line so has two good characters and one stray byte, too many to pass as
    // damage.
    QTest::newRow("stray bytes in every line")
        << QStringLiteral("中文\uFFFF\n").repeated(40).toUtf8().replace("\xEF\xBF\xBF", "\xFF")
        << 0;
}

void TestTextFiles::damagedUtf8()
{
    // UTF-8 with a flaw read as a legacy code page came out as nothing but wrong characters.
    QFETCH(QByteArray, bytes);
    QFETCH(int, codePage);
    // Each row must fail the strict check, or it would not exercise the weighing of flaws in
    // DetectEncoding.
    QVERIFY(!IsValidUtf8(bytes));
    const EncodingGuess guess = DetectEncoding(bytes, false);
    QCOMPARE(guess.codePage, codePage ? codePage : int(CodePage::Gbk));
    QCOMPARE(guess.certain, codePage != 0);
    if (!codePage)
        return;
    // Only the stray bytes are lost, and they are counted.
    const DecodedTextFile decoded = DecodeTextFile(bytes, guess.codePage);
    QVERIFY(decoded.invalidBytes > 0);
    // The short row has only its first character whole, so for that one the beginning of the text
    // is checked instead.
    QVERIFY(decoded.text.contains(QStringLiteral("中文的句子")) ||
            decoded.text.startsWith(QStringLiteral("中")));
}

void TestTextFiles::unmarkedUtf16CutInsideAPair_data()
{
    // Lines of text with an emoji, a surrogate pair, in each.
    const QString line = QStringLiteral("A line of text \U0001F600 with an emoji.\r\n");
    // 40000 units reach beyond the 32768 that 64 KB hold, so a pair can be placed across that
    // border.
    QString text;
    while (text.size() < 40000)
        text += line;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("codePage");
    // utf16() gives the units in the machine's own byte order, here taken to be little-endian;
    // swapping the bytes of each unit makes the big-endian form.
    const auto inOrder = [](const QString& t, bool big) {
        QByteArray b(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
        if (big)
            for (qsizetype i = 0; i + 1 < b.size(); i += 2)
                std::swap(b[i], b[i + 1]);
        return b;
    };
    for (const bool big : {false, true}) {
        const int codePage = big ? CodePage::Utf16Be : CodePage::Utf16Le;
        const char* order = big ? "BE" : "LE";
        // The part looked at ends at 64 KB: there, between the two halves of the pair.
        const qsizetype highAt = text.indexOf(QChar(0xD83D), 32767 - line.size());
        // The search began one line length before unit 32767, so it found a pair starting in front
        // of it. Adding the missing number of x moves the first half to exactly 32767.
        const QString shifted = QString(int(32767 - highAt), u'x') + text;
        // Unit 32767 is the last within 64 KB, so the second half of the pair, unit 32768, falls
        // outside.
        QVERIFY(shifted.at(32767).isHighSurrogate());
        QTest::addRow("pair across the 64 KB looked at, %s", order)
            << inOrder(shifted, big) << codePage;
        // A file cut after the first half of a pair.
        QTest::addRow("cut inside the last pair, %s", order)
            << inOrder(line.repeated(3) + QStringLiteral("End \U0001F600").chopped(1), big)
            << codePage;
    }
}

void TestTextFiles::unmarkedUtf16CutInsideAPair()
{
    // Taken for a narrow text, the file ended at its first zero byte.
    QFETCH(QByteArray, bytes);
    QFETCH(int, codePage);
    const EncodingGuess guess = DetectEncoding(bytes, false);
    QCOMPARE(guess.codePage, codePage);
    QVERIFY(guess.certain);
}

void TestTextFiles::readAndWriteBack_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("start"); // the text's beginning
    QTest::addColumn<bool>("mark");
    QTest::addColumn<int>("lineEnd");
    const int crLf = int(LineEnd::CrLf);
    const int lf = int(LineEnd::Lf);
    QTest::newRow("UTF-8, LF") << "encodings/utf8.txt" << CodePage::Utf8
                               << QStringLiteral(
                                      "Debian Reference \u2014 the manual\u00a0of \u00a9")
                               << false << lf;
    QTest::newRow("UTF-8 with mark")
        << "encodings/utf8_bom.txt" << CodePage::Utf8 << QStringLiteral("Debian") << true << lf;
    QTest::newRow("UTF-16 LE, CR LF") << "encodings/utf16le.txt" << CodePage::Utf16Le
                                      << QStringLiteral("这是一个简体中文") << true << crLf;
    QTest::newRow("UTF-16 BE") << "encodings/utf16be.txt" << CodePage::Utf16Be
                               << QStringLiteral("これは日本語") << true << lf;
    // Asked for as little-endian, the mark tells otherwise.
    QTest::newRow("UTF-16 BE asked as LE") << "encodings/utf16be.txt" << CodePage::Utf16Le
                                           << QStringLiteral("これは日本語") << true << lf;
    // Without a mark the text tells the byte order; written back it gets a mark.
    QTest::newRow("UTF-16 LE without mark") << "encodings/utf16le_nomark.txt" << CodePage::Utf16Le
                                            << QStringLiteral("这是一个简体中文") << false << crLf;
    QTest::newRow("UTF-16 BE without mark asked as LE")
        << "encodings/utf16be_nomark.txt" << CodePage::Utf16Le << QStringLiteral("これは日本語")
        << false << lf;
    QTest::newRow("GBK") << "encodings/gbk.txt" << CodePage::Gbk
                         << QStringLiteral("这是一个简体中文") << false << lf;
    QTest::newRow("BIG5") << "encodings/big5.txt" << CodePage::Big5
                          << QStringLiteral("這是一個繁體中文") << false << lf;
    QTest::newRow("SHIFT-JIS") << "encodings/shiftjis.txt" << CodePage::ShiftJis
                               << QStringLiteral("これは日本語") << false << lf;
}

// Decodes a fixture, checks what was noted about its format, and encodes the text again with that
// format. The result must be the file's own bytes, so anything the format fails to carry shows up
// as a difference.
void TestTextFiles::readAndWriteBack()
{
    QFETCH(QString, file);
    QFETCH(int, codePage);
    QFETCH(QString, start);
    QFETCH(bool, mark);
    QFETCH(int, lineEnd);
    const QByteArray bytes = fixture(file);
    const DecodedTextFile read = DecodeTextFile(bytes, codePage);
    QVERIFY2(read.text.startsWith(start), qPrintable(read.text.left(40)));
    // The mark is noted in the format and must not stay in the text, or writing would put it there
    // twice.
    QVERIFY(!read.text.contains(QChar(0xFEFF)));
    QCOMPARE(read.format.byteOrderMark, mark);
    QCOMPARE(int(read.format.lineEnd), lineEnd);
    QCOMPARE(read.invalidBytes, 0);
    // The pane's breaks are CR LF whatever the file has.
    QVERIFY(!read.text.contains(QRegularExpression(QStringLiteral("\r(?!\n)|(?<!\r)\n"))));
    CodePage::Losses losses;
    // UTF-16 is always written with a mark.
    const QByteArray added = mark ? QByteArray() : ByteOrderMark(read.format);
    // For the legacy files and unmarked UTF-8, ByteOrderMark must give nothing, since these have
    // to come back byte for byte. Only the unmarked UTF-16 files grow by their new mark.
    QCOMPARE(EncodeTextFile(read.text, read.format, &losses), added + bytes);
    QCOMPARE(losses.unmappable, 0);
}

// The text is written with one kind of line end, the most frequent in the file, so a mixed file
// does not come back as it was.
void TestTextFiles::majorityLineEnd_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lineEnd");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("mostly LF") << fixture(QStringLiteral("encodings/mixed_lf.txt"))
                               << int(LineEnd::Lf)
                               << QByteArray("one\ntwo\nthree\nfour\nfive\nsix");
    // Two lone CR against one CR LF. The CR of the pair is not counted as a lone one, and the pair
    // is written as CR too.
    QTest::newRow("mostly CR") << QByteArray("a\rb\rc\r\nd") << int(LineEnd::Cr)
                               << QByteArray("a\rb\rc\rd");
    // One LF against one CR LF: without a majority both breaks are written as CR LF.
    QTest::newRow("tie keeps CR LF")
        << QByteArray("a\nb\r\nc") << int(LineEnd::CrLf) << QByteArray("a\r\nb\r\nc");
    // Nothing to count, so the format falls back to CR LF.
    QTest::newRow("no break") << QByteArray("abc") << int(LineEnd::CrLf) << QByteArray("abc");
}

void TestTextFiles::majorityLineEnd()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, lineEnd);
    QFETCH(QByteArray, written);
    const DecodedTextFile read = DecodeTextFile(bytes, CodePage::Gbk);
    QCOMPARE(int(read.format.lineEnd), lineEnd);
    QCOMPARE(EncodeTextFile(read.text, read.format), written);
}

// TextFileFormatOf finds mark and line end from the bytes alone. These rows hold the places where
// that could come out differently from a full decoding.
void TestTextFiles::formatWithoutDecoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Broken sequences right before a line end, marks, zero units and odd
    // bytes: the breaks a decoder could swallow or split.
    QTest::newRow("lead bytes before breaks")
        << QByteArray("a\x81\r\nb\xA4\nc\xE2\x80\rd\xFE\r\xC4\n\xF0\x9F\r\n");
    // Two LF against one CR LF after the mark.
    QTest::newRow("UTF-8 mark, LF") << QByteArray("\xEF\xBB\xBFx\ny\nz\r\n");
    // The literal is split because the "a" would otherwise be read as another hexadecimal digit of
    // \xFE.
    QTest::newRow("UTF-16 LE mark") << QByteArrayLiteral("\xFF\xFE"
                                                         "a\0\n\0\r\0\n\0\n\0");
    // The last unit is U+0D0A, a single character whose two bytes look like CR LF; a search by
    // bytes would count a break too many.
    QTest::newRow("UTF-16 BE mark") << QByteArrayLiteral("\xFE\xFF\0a\0\r\0\r\0\n\x0D\n");
    // As little-endian units these begin with U+010A and U+010D, whose low bytes are LF and CR but
    // which are no breaks. Two real CR follow, then a zero unit, and the LF after it lie beyond
    // the text.
    QTest::newRow("UTF-16 units ending in a break byte")
        << QByteArrayLiteral("\n\x01\r\x01\r\0\r\0\0\0\n\0\n\0");
    // Only the CR LF before the zero counts; the three LF behind it would otherwise win the
    // majority.
    QTest::newRow("text ends at zero") << QByteArrayLiteral("a\r\nb\0\n\n\n");
    // Pseudo-random bytes with many breaks and lead bytes, the same every run.
    quint32 seed = 12345;
    for (int row = 0; row < 40; ++row) {
        static const char kPool[] = "\r\n\r\na \x81\xA1\xE2\x80\xFE\x40\xEF\xBB\xBF\xFF\0";
        QByteArray bytes;
        for (int i = 0; i < 64; ++i) {
            // Unsigned 32-bit arithmetic wraps, which is defined and keeps the sequence the same
            // on every platform.
            seed = seed * 1664525u + 1013904223u;
            // The upper half of the seed is used because the low bits of such a generator repeat
            // after a few steps. Subtracting 1 leaves out the literal's own terminator but keeps
            // the written \0, so 17 bytes can be drawn.
            bytes.append(kPool[(seed >> 16) % (sizeof(kPool) - 1)]);
        }
        // Zeros are rare in text; most rows keep their whole length.
        if (row % 4 != 0)
            bytes.replace('\0', 'z');
        QTest::addRow("mixed %d", row) << bytes;
    }
}

void TestTextFiles::formatWithoutDecoding()
{
    QFETCH(QByteArray, bytes);
    // Each row is read under all six code pages, including those it makes no sense in; the result
    // need not be meaningful, only the same both ways.
    for (const int codePage : {CodePage::Gbk, CodePage::Big5, CodePage::ShiftJis, CodePage::Utf8,
                               CodePage::Utf16Le, CodePage::Utf16Be}) {
        const TextFileFormat decoded = DecodeTextFile(bytes, codePage).format;
        const TextFileFormat format = TextFileFormatOf(bytes, codePage);
        // Equal line ends in the message mean that another part of the format differs, such as the
        // byte-order mark.
        QVERIFY2(format == decoded, qPrintable(QStringLiteral("code page %1: line end %2, want %3")
                                                   .arg(codePage)
                                                   .arg(int(format.lineEnd))
                                                   .arg(int(decoded.lineEnd))));
    }
}

void TestTextFiles::textEndsAtZeroCharacter()
{
    // In UTF-16 a zero byte is half of most characters; only a zero unit ends the text.
    const QByteArray utf16 = QByteArrayLiteral("\xFF\xFE"
                                               "a\0b\0\0\0c\0");
    // Stopping at the first zero byte would leave only the "a"; the zero unit after "b" is the
    // real end, and the "c" is dropped.
    QCOMPARE(DecodeTextFile(utf16, CodePage::Utf16Le).text, QStringLiteral("ab"));
    QCOMPARE(DecodeTextFile(QByteArrayLiteral("ab\0c"), CodePage::Utf8).text, QStringLiteral("ab"));
}

void TestTextFiles::invalidBytesCounted_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    // Counts bytes, not replacement characters; -1 marks a row that checks only how the two
    // relate.
    QTest::addColumn<int>("invalid");
    // The cut sequence shows as one U+FFFD but counts 2, one for each byte lost.
    QTest::newRow("UTF-8 cut sequence")
        << fixture(QStringLiteral("encodings/utf8_broken.txt")) << CodePage::Utf8
        << QStringLiteral("Caf\u00e9 \uFFFD \u2014 end\r\n") << 2;
    QTest::newRow("GBK lead byte at the end")
        << QByteArray("ab\xC4") << CodePage::Gbk << QStringLiteral("ab\uFFFD") << 1;
    QTest::newRow("UTF-8 file read as GBK stays countable")
        << QByteArray("\xE2\x80\x94") << CodePage::Gbk << QString() << -1;
}

void TestTextFiles::invalidBytesCounted()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(int, invalid);
    const DecodedTextFile read = DecodeTextFile(bytes, codePage);
    if (invalid < 0) {
        // Three bytes of which GBK can pair only two: one is left over.
        QVERIFY(read.invalidBytes > 0);
        QCOMPARE(read.text.count(QChar(0xFFFD)), read.invalidBytes);
        return;
    }
    // Unlike the row above with -1, these have an exact text and an exact number of bytes.
    QCOMPARE(read.text, text);
    QCOMPARE(read.invalidBytes, qsizetype(invalid));
}

// Characters the target code page lacks are written as "?" and counted, and the first of them is
// kept for the message. The same Losses object is passed to every call, so the counts below also
// show that encode starts afresh each time.
void TestTextFiles::unmappableCounted()
{
    CodePage::Losses losses;
    const QByteArray bytes =
        CodePage::encode(QStringLiteral("a\u30A2b\uFF76\uFF85c"), CodePage::Gbk, &losses);
    // GBK has the full-width katakana U+30A2 as A5 A2 but neither half-width one. The literal is
    // split so that the "b" is not taken as a digit of \xA2.
    QCOMPARE(bytes, QByteArray("a\xA5\xA2"
                               "b??c"));
    QCOMPARE(losses.unmappable, 2);
    QCOMPARE(losses.firstUnmappable, char32_t(0xFF76));
    // A character beyond the basic plane counts once.
    CodePage::encode(QStringLiteral("\U0001F600"), CodePage::Big5, &losses);
    // 1, not 3: the two losses of the call before are gone.
    QCOMPARE(losses.unmappable, 1);
    QCOMPARE(losses.firstUnmappable, char32_t(0x1F600));
    // UTF-8 can hold both characters, so the count must drop back to 0.
    CodePage::encode(QStringLiteral("\U0001F600\uFF76"), CodePage::Utf8, &losses);
    QCOMPARE(losses.unmappable, 0);
}

void TestTextFiles::controlCharactersAreThemselves_data()
{
    QTest::addColumn<int>("codePage");
    QTest::newRow("GBK") << CodePage::Gbk;
    QTest::newRow("BIG5") << CodePage::Big5;
    QTest::newRow("SHIFT-JIS") << CodePage::ShiftJis;
}

void TestTextFiles::controlCharactersAreThemselves()
{
    // The SHIFT-JIS converter follows old IBM machines, where 1A, 1C and 7F
    // stand for U+001C, U+007F and U+001A: the end-of-file mark of a DOS text
    // became a file separator in a UTF-8 copy.
    QFETCH(int, codePage);
    QByteArray bytes;
    // Starts at 1 because a zero ends a text; with 7F added there are 32 bytes.
    for (char c = 1; c < 0x20; ++c)
        bytes += c;
    bytes += '\x7F';
    // Latin-1 maps each byte to the code point of the same number, which is just what the three
    // code pages must do here.
    const QString text = QString::fromLatin1(bytes);
    CodePage::Losses losses;
    QCOMPARE(CodePage::decode(bytes, codePage, &losses), text);
    QCOMPARE(losses.invalidBytes, 0);
    QCOMPARE(CodePage::encode(text, codePage, &losses), bytes);
    QCOMPARE(losses.unmappable, 0);
    // Among other characters, and through the narrow text the engines get.
    const QString mixed = QStringLiteral("\u65E5\u672C\x1A\x7F\x1C\u3002");
    CWideText wide;
    wide.SetWide(reinterpret_cast<const char16_t*>(mixed.utf16()), int(mixed.size()));
    const char* converted = wide.ToNarrow(codePage);
    // Copied out before SetNarrow gives the same object new contents.
    const QByteArray narrow(converted, wide.NarrowLength());
    // The three bytes must stand in the same order, which shows that none was exchanged for
    // another.
    QVERIFY(narrow.contains("\x1A\x7F\x1C"));
    wide.SetNarrow(narrow.constData(), int(narrow.size()), codePage);
    QCOMPARE(QString::fromUtf16(wide.GetWide(), wide.WideLength()), mixed);
}

// Checks every table row through CodePage and through CWideText, so the two ways of converting
// cannot drift apart.
void TestTextFiles::big5ExtensionBothWays()
{
    const QList<EtenCode> table = etenTable();
    // From C6A1 to C7FC there are 94 + 63 + 92 = 249 codes, as a second byte runs from 40 to 7E
    // and from A1 to FE. A table cut short would otherwise pass unnoticed.
    QCOMPARE(table.size(), 249);
    QCOMPARE(table.first().bytes, QByteArray("\xC6\xA1"));
    QCOMPARE(table.last().bytes, QByteArray("\xC7\xFC"));
    for (const EtenCode& code : table) {
        const QString hex = QString::fromLatin1(code.bytes.toHex().toUpper());
        QCOMPARE(CodePage::decode(code.bytes, CodePage::Big5), code.character);
        CWideText wide;
        wide.SetNarrow(code.bytes.constData(), 2, CodePage::Big5);
        QCOMPARE(QString::fromUtf16(wide.GetWide(), wide.WideLength()), code.character);

        // Two of them repeat characters BIG5 has elsewhere; those keep their
        // own codes, which read back as the same character.
        const QByteArray back = CodePage::encode(code.character, CodePage::Big5);
        // U+3003 and U+4EDD are the two characters that also have a regular BIG5 code.
        const bool twin = code.character == QStringLiteral("\u3003") ||
                          code.character == QStringLiteral("\u4EDD");
        if (twin) {
            // Encoding has to choose the regular code, so the extension's bytes do not come back;
            // only the character does.
            QVERIFY2(back != code.bytes, qPrintable(hex));
            QCOMPARE(CodePage::decode(back, CodePage::Big5), code.character);
        } else {
            QVERIFY2(back == code.bytes, qPrintable(hex));
            QCOMPARE(QByteArray(wide.ToNarrow(CodePage::Big5)), code.bytes);
        }
    }
}

void TestTextFiles::big5ExtensionSurvivesConversion()
{
    // A Taiwanese file with kana, converted to SHIFT-JIS and back.
    const QByteArray big5 = QByteArrayLiteral("\xA4\xE9\xA4\xE5\xC6\xE8\xC7\xA7\xC6\xE0\xC6\xDC");
    // Six characters in twelve bytes: the first two are ordinary BIG5, the other four come from
    // the extension.
    const QString text = CodePage::decode(big5, CodePage::Big5);
    QCOMPARE(text, QStringLiteral("日文あカ々ゝ"));
    CodePage::Losses losses;
    const QByteArray shiftJis = CodePage::encode(text, CodePage::ShiftJis, &losses);
    // SHIFT-JIS has all six characters, so any loss here means the extension was decoded to
    // something else.
    QCOMPARE(losses.unmappable, 0);
    QCOMPARE(CodePage::encode(CodePage::decode(shiftJis, CodePage::ShiftJis), CodePage::Big5),
             big5);
    // The rest of the text keeps its usual codes; a private-use character
    // from elsewhere in the user-defined area stays as it was.
    QCOMPARE(CodePage::decode(QByteArray("\xC8\xA1"), CodePage::Big5).size(), 1);
    // Private use in the basic plane begins at U+E000.
    QVERIFY(CodePage::decode(QByteArray("\xC8\xA1"), CodePage::Big5).at(0).unicode() >= 0xE000);
}

// Both mappings have to lead back to the same index, from index to name and from index to code
// page; a new encoding added to one table only fails here.
void TestTextFiles::encodingNames()
{
    for (int index = 0; index < CodePage::kEncodingCount; ++index) {
        QCOMPARE(CodePage::encodingIndexOfName(CodePage::encodingName(index)), index);
        QCOMPARE(CodePage::toEncodingIndex(CodePage::fromEncodingIndex(index)), index);
    }
    // Names are matched loosely: lower case without a hyphen, or with an underscore as in the next
    // check, still finds its encoding. An unknown name gives -1.
    QCOMPARE(CodePage::encodingIndexOfName(QStringLiteral("utf8")), 3);
    QCOMPARE(CodePage::encodingIndexOfName(QStringLiteral("Shift_JIS")), 2);
    QCOMPARE(CodePage::encodingIndexOfName(QStringLiteral("latin1")), -1);
    QCOMPARE(CodePage::toEncodingIndex(CodePage::Utf16Be), 4);
}

QTEST_APPLESS_MAIN(TestTextFiles)
#include "tst_textfiles.moc"
