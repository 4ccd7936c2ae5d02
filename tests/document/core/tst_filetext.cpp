/*
 * Checks two things: that mixed line breaks come out as CR LF, and that text files are read into
 * that form or refused with the right error and message. Rows from the _data slots are fed to
 * NormalizeLineBreaks and ReadFileText, and the outcome is compared with the columns of the same
 * row. Readable inputs are fixed files under the test data directory, while the refused ones are
 * mostly built in a temporary directory when the row runs. The fast ASCII scan is checked against
 * its definition on pseudo-random text. No state passes from one test to the next, so they can run
 * singly or in any order.
 */
#include "CodePage.h"
#include "FileText.h"
#include "LineBreaks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <random>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

// Qt Test runs the private slots as tests and calls the slot with the suffix _data first to fill
// the rows. data() stands in the plain private section so that it is not taken for a test.
class TestFileText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalize_data();
    void normalize();
    void skipPassesOnlyPrintableAscii();
    void reads_data();
    void reads();
    void emptyFile();
    void malformedBytesDoNotBreakReading();
    void failures_data();
    void failures();

private:
    // PARLEX_TEST_DATA_DIR must expand to a string literal, because it is joined to the rest of
    // the path at compile time.
    static QString data(const QString& name)
    {
        return QStringLiteral(PARLEX_TEST_DATA_DIR "/docio/read/") + name;
    }
};

void TestFileText::normalize_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("no breaks") << QByteArray("abc") << QByteArray("abc");
    // Text already in the final form must come back unchanged; turning every LF into CR LF by
    // itself would give CR CR LF here.
    QTest::newRow("already CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("lone LF") << QByteArray("a\nb") << QByteArray("a\r\nb");
    QTest::newRow("lone CR at end") << QByteArray("a\r") << QByteArray("a\r\n");
    // A pair counts as one break just in the order CR, LF. Here the LF stands alone and so does
    // the CR, so two bytes become four.
    QTest::newRow("LF CR is two breaks") << QByteArray("\n\r") << QByteArray("\r\n\r\n");
    // The first CR has no LF behind it and is completed; the second already has one. Three break
    // bytes become four.
    QTest::newRow("CR before CR LF") << QByteArray("a\r\r\nb") << QByteArray("a\r\n\r\nb");
    // Finding a correct CR LF first must not end the search, since the lone LF comes later.
    QTest::newRow("break after CR LF run") << QByteArray("x\r\ny\nz") << QByteArray("x\r\ny\r\nz");
    // 0xB0 0x0A is not a double-byte character in any of the code pages.
    QTest::newRow("double-byte text")
        << QByteArray("\xC4\xE3\n\xBA\xC3") << QByteArray("\xC4\xE3\r\n\xBA\xC3");
}

void TestFileText::normalize()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    // fromLatin1 turns each byte into one UTF-16 unit of the same value, so both overloads see the
    // same sequence, even in the double-byte row.
    QCOMPARE(NormalizeLineBreaks(input), expected);
    // The wide form used for pasted text follows the same rule.
    QCOMPARE(NormalizeLineBreaks(QString::fromLatin1(input)), QString::fromLatin1(expected));
}

// The scans for line breaks pass over stretches four units at a time; they
// must never pass a control character or a unit beyond ASCII.
void TestFileText::skipPassesOnlyPrintableAscii()
{
    // Values on both sides of the limits: 0x0E and 0x7F may still be passed, 0x0D and 0x80 may
    // not. The larger ones include a surrogate and 0xFFFF, which would look negative in a signed
    // 16-bit comparison.
    const char16_t edges[] = {u'a', u' ', u'~',   0x7F,   0x0E,   0x0D,   u'\n', 0x00,
                              0x80, 0xFF, 0x2029, 0xFDD0, 0x4E2D, 0xD83D, 0xFFFF};
    // The fixed seed makes every run use the same texts, so a failure can be repeated.
    std::mt19937 random(3);
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 23, which covers empty text, text shorter than one group of four,
        // and remainders after several groups.
        std::u16string text(random() % 24, u'x');
        for (char16_t& unit : text) {
            if (random() % 3 == 0)
                unit = edges[random() % std::size(edges)];
        }
        const qsizetype n = qsizetype(text.size());
        // The start may equal n: nothing is left to pass then, and the result has to be n itself.
        for (qsizetype from = 0; from <= n; ++from) {
            const qsizetype at = SkipPrintableAscii(text.data(), from, n);
            QVERIFY(at >= from && at <= n);
            // Groups are counted from the starting position and not from the start of the buffer:
            // from 3 the scan may stop at 3, 7 or 11, but not at 8.
            QCOMPARE((at - from) % 4, 0);
            for (qsizetype i = from; i < at; ++i)
                QVERIFY2(text[std::size_t(i)] >= 0x0E && text[std::size_t(i)] < 0x80,
                         qPrintable(QString::number(text[std::size_t(i)], 16)));
            // It stops only for a reason: fewer than four units left, or one of them.
            if (at + 4 <= n) {
                // Without this half a function that returned its start at once would pass all the
                // checks above.
                bool reason = false;
                for (qsizetype i = at; i < at + 4; ++i)
                    reason = reason || text[std::size_t(i)] < 0x0E || text[std::size_t(i)] >= 0x80;
                QVERIFY(reason);
            }
        }
    }
}

void TestFileText::reads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<qint64>("size");
    // The size is counted in file bytes: 17 double-byte characters and two CR LF make 38.
    QTest::newRow("BIG5") << "big5.txt" << CodePage::Big5
                          << QStringLiteral("繁體中文測試。\r\n第二行：臺灣、香港。\r\n")
                          << qint64(38);
    // Half-width katakana are not in GBK; they must come through as themselves.
    QTest::newRow("SHIFT-JIS") << "shiftjis.txt" << CodePage::ShiftJis
                               << QStringLiteral("日本語のテキスト。ｶﾀｶﾅﾃｷｽﾄ\r\n二行目：ﾊﾝｶｸ。\r\n")
                               << qint64(44);
    // The text has 19 letters and five CR LF, 29 units, yet the size must be the 25 bytes on disk,
    // before the breaks were completed.
    QTest::newRow("line breaks") << "mixedbreaks.txt" << CodePage::Gbk
                                 << QStringLiteral("one\r\ntwo\r\nthree\r\nfour\r\n\r\nfive")
                                 << qint64(25);
    // The text stops after 12 units, but the size still covers all 18 bytes of the file.
    QTest::newRow("zero byte ends the text")
        << "zerobyte.txt" << CodePage::Gbk << QStringLiteral("before\r\nzero") << qint64(18);
}

void TestFileText::reads()
{
    QFETCH(QString, file);
    QFETCH(int, codePage);
    QFETCH(QString, expected);
    QFETCH(qint64, size);
    const FileTextResult result = ReadFileText(data(file), codePage);
    QVERIFY(result.ok());
    QCOMPARE(result.text, expected);
    QCOMPARE(result.fileSize, size);
    QVERIFY(result.message(data(file)).isEmpty());
}

// A file without content is a successful read with size 0, not an error.
void TestFileText::emptyFile()
{
    const FileTextResult result = ReadFileText(data(QStringLiteral("empty.txt")), CodePage::Big5);
    QVERIFY(result.ok());
    QVERIFY(result.text.isEmpty());
    QCOMPARE(result.fileSize, qint64(0));
}

void TestFileText::malformedBytesDoNotBreakReading()
{
    // Bytes that are no BIG5 text: read without failing, the readable parts kept.
    const FileTextResult result = ReadFileText(data(QStringLiteral("notbig5.txt")), CodePage::Big5);
    QVERIFY(result.ok());
    QVERIFY(result.text.startsWith(QLatin1Char('A')));
    QVERIFY(result.text.endsWith(QLatin1String("\r\n")));
    // What the unreadable bytes turn into is left open; the test fixes the first character, the
    // final break and this upper bound.
    QVERIFY(result.text.size() <= 7);
}

// The setup column picks the branch in failures() that builds the path, so both must use the same
// names. %1 in the message is filled with that path.
void TestFileText::failures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing" << int(FileError::NotFound) << "没有找到 %1。";
    QTest::newRow("directory") << "directory" << int(FileError::AccessDenied)
                               << "对 %1 的存取被拒绝。";
    QTest::newRow("pipe") << "fifo" << int(FileError::AccessDenied) << "对 %1 的存取被拒绝。";
    QTest::newRow("device") << "device" << int(FileError::AccessDenied) << "对 %1 的存取被拒绝。";
    QTest::newRow("path through a file")
        << "underfile" << int(FileError::BadPath) << "%1 中包含无效的路径。";
    QTest::newRow("huge") << "huge" << int(FileError::TooLarge) << "%1 太大，无法处理。";
    // An empty setup matches no branch, so the path stays empty.
    QTest::newRow("no name") << "" << int(FileError::BadPath) << "%1 中包含无效的路径。";
}

void TestFileText::failures()
{
    QFETCH(QString, setup);
    QFETCH(int, error);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path;
    // Stays -1 except in the pipe row, where it holds the inotify descriptor and switches on the
    // check after the read.
    int opens = -1;
    if (setup == QLatin1String("missing")) {
        path = dir.filePath(QStringLiteral("gone.txt"));
    } else if (setup == QLatin1String("directory")) {
        path = dir.filePath(QStringLiteral("sub"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    } else if (setup == QLatin1String("fifo")) {
        path = dir.filePath(QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // Not even opened: that would release a writer waiting on the pipe.
        opens = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(opens >= 0);
        // inotify reports just what happens after the watch is added, so this has to come before
        // ReadFileText.
        QVERIFY(::inotify_add_watch(opens, QFile::encodeName(path).constData(), IN_OPEN) >= 0);
    } else if (setup == QLatin1String("device")) {
        path = QStringLiteral("/dev/null");
    } else if (setup == QLatin1String("underfile")) {
        QFile file(dir.filePath(QStringLiteral("plain")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A regular file stands where the path needs a folder, so the system cannot resolve it.
        path = file.fileName() + QStringLiteral("/a.txt");
    } else if (setup == QLatin1String("huge")) {
        // Sparse: no disk space and no reading needed to see the size.
        QFile file(dir.filePath(QStringLiteral("huge.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(kMaxTextFileSize + 1));
        path = file.fileName();
    }

    const FileTextResult result = ReadFileText(path, CodePage::Gbk);
    if (opens >= 0) {
        char event[sizeof(inotify_event) + NAME_MAX + 1];
        // On a non-blocking descriptor read gives -1 when no event is queued, which is the wanted
        // outcome: the pipe was never opened. The descriptor is closed before the comparison
        // because a failing QCOMPARE leaves the function.
        const ssize_t got = ::read(opens, event, sizeof event);
        ::close(opens);
        QCOMPARE(got, ssize_t(-1));
    }
    QCOMPARE(int(result.error), error);
    QVERIFY(result.text.isEmpty());
    QCOMPARE(result.message(path), message.arg(QDir::toNativeSeparators(path)));
}

QTEST_APPLESS_MAIN(TestFileText)
#include "tst_filetext.moc"
