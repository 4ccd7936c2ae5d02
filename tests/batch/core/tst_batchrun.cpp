// The batch run without widgets: output layouts byte for byte, encodings,
// conflicts, stop and continue, failures, progress counting, statistics.

#include "AbbreviatePath.h"
#include "BatchRun.h"
#include "EngineCatalog.h"
#include "FakeBatchHost.h"
#include "FileSizeLimit.h"
#include "HangGuard.h"
#include "OutputNames.h"
#include "RecordedSyncCalls.h"
#include "ScopedEnvironment.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"
#include "TransEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <climits>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using Q = BatchQuestion;
using A = PromptAnswer;

// The failure of a file names its cause.
QString failedText(const QString& path, const QString& cause)
{
    // The two-argument arg() fills %1 and %2 in a single pass, so a path that itself contains "%2"
    // would not be filled in a second time.
    return QStringLiteral("翻译文件'%1'失败：%2").arg(path, cause);
}

// The question's text also fixes what the answers mean in the tests below: Yes picks another file,
// No overwrites the existing one, Cancel skips the row.
QString existsText(const QString& path)
{
    return QStringLiteral("目标（译文）文件\"%1\"已经存在，要重新指定译文文件吗？\n\n"
                          "YES: 指定译文文件，NO: 覆盖现有文件，CANCEL: 略过此文件")
        .arg(path);
}

// The question a run puts to its host after requestStop(). Tests that stop a run compare the
// recorded questions with it, which also shows that it was put only once.
const QString kStopText = QStringLiteral("真的要中止翻译吗？");

// A program folder with the test engine for English to Simplified Chinese,
// a folder of sources and an output folder.
struct Fixture
{
    TestProgramFolder program;
    QTemporaryDir sources;
    QTemporaryDir out;
    FakeBatchHost host;

    // The control lines go to the test engine unchanged, for example "fail=BAD" to make sentences
    // with BAD fail. The host's job is filled in here, so a test that wants another output folder
    // or direction overwrites the field before it starts the run.
    explicit Fixture(const QStringList& control = {})
    {
        program.installEngine(EngineCatalog::EnToHans, control);
        // The output folder is kept with its closing slash. Tests that set outDir themselves
        // follow the same form.
        host.theJob.outDir = out.path() + QLatin1Char('/');
        host.theJob.direction = EngineCatalog::EnToHans;
    }
    bool ok() const { return program.isValid() && sources.isValid() && out.isValid(); }
    // Writes the source and adds it to the job in one step, so the order of the calls is the order
    // of the rows. A folder inside the name must exist beforehand, and a row without a file has to
    // be appended to the job by hand.
    QString source(const QString& name, const QByteArray& bytes)
    {
        const QString path = sources.filePath(name);
        writeBytes(path, bytes);
        host.theJob.sources.append(path);
        return path;
    }
    QString output(const QString& name) const { return out.filePath(name); }
    // Runs the worker on the calling thread, so everything the host recorded is complete when this
    // returns. Calling it again with the same run after a stop continues that run. -99 stands for
    // a refused claim and matches no state the tests expect.
    int run(CBatchRun& run)
    {
        if (!run.claim())
            return -99;
        run.runWorker();
        return run.runState();
    }
    // Picks the lines of the engine's call log that begin with the prefix, in the order they were
    // logged. The prefix is compared as plain text, so it would also take in a longer function
    // name that begins the same way.
    QStringList engineCalls(const QString& prefix) const
    {
        QStringList calls;
        for (const QString& line : program.callLog(EngineCatalog::EnToHans)) {
            if (line.startsWith(prefix))
                calls.append(line);
        }
        return calls;
    }
};

} // namespace

// The table of engineGoesDown keeps lists of these steps in its columns, and QVariant has to know
// the type for that. The macro specialises a template of Qt and so has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(FakeBatchHost::Step)

class TestBatchRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds the private slots through the meta-object and runs them in the order of
    // declaration. A slot ending in _data is not a test: it fills the table from which the slot of
    // the same name without the ending is run, once for each row.
    void layout_data();
    void layout();
    void wrappedLinesJoined_data();
    void wrappedLinesJoined();
    void charactersTheTargetLacksAreTold_data();
    void charactersTheTargetLacksAreTold();
    void undecodableSourceBytesAreTold_data();
    void undecodableSourceBytesAreTold();
    void statisticsAndEnginePerFile();
    void samePath_data();
    void samePath();
    void existingOutput_data();
    void existingOutput();
    void stopAndContinueWithSkippedRow();
    void stopDeclinedGoesOn();
    void stopKeepsOlderOutput();
    void stopThatCannotKeepThePartialSaysSo_data();
    void stopThatCannotKeepThePartialSaysSo();
    void jobsTellTheSame_data();
    void jobsTellTheSame();
    void stopWithJobsKeepsOlderOutputs_data();
    void stopWithJobsKeepsOlderOutputs();
    void jobsSyncOutputsBeforeTheirRenames_data();
    void jobsSyncOutputsBeforeTheirRenames();
    void failedSyncFailsItsFilesOnly_data();
    void failedSyncFailsItsFilesOnly();
    void manyJobsStayWithinTheDescriptors();
    void sentencesReachTheEngineWhole_data();
    void sentencesReachTheEngineWhole();
    void failedSentence_data();
    void failedSentence();
    void engineShortcomings_data();
    void engineShortcomings();
    void badSources();
    void engineMissing();
    void engineGoesDown_data();
    void engineGoesDown();
    void sentenceBuffer_data();
    void sentenceBuffer();
    void progressCountsBytes_data();
    void progressCountsBytes();
    void largeFile();
    void transProgress_data();
    void transProgress();
    void failedSentenceIsFoundByLine_data();
    void failedSentenceIsFoundByLine();
    void fileOwnEncodingWins();
    void sameNamesFromTwoFolders();
    void outputNames_data();
    void outputNames();
    void abbreviatePath_data();
    void abbreviatePath();
};

// The encodings are given by number. The rows use 0 for GBK, 1 for BIG5, 2 for SHIFT-JIS, 3 for
// UTF-8 and 4 for UTF-16, and -1 as the source code asks for detection. The test engine puts each
// sentence it is given in brackets, so the expected bytes show where a line was split.
void TestBatchRun::layout_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("together");
    QTest::addColumn<int>("srcCode");
    QTest::addColumn<int>("dstCode");
    QTest::addColumn<QByteArray>("expected");

    // The split comes after the full stop and its blank, and the blank stays with the sentence
    // before it: "A. B. " becomes "[A. ][B. ]". The empty line is passed on as an empty line and
    // no empty brackets appear.
    QTest::newRow("alone, sentences and tail")
        << QByteArray("Hello. World\r\n\r\nA. B. \r\n") << false << 0 << 0
        << QByteArray("[Hello. ][World]\r\n\r\n[A. ][B. ]\r\n");
    // With the comparison, each source line makes a block of three: the line itself, its
    // translation on one line, and an empty line as separator.
    QTest::newRow("together") << QByteArray("One. Two\r\nx\r\n") << true << 0 << 0
                              << QByteArray("One. Two\r\n[One. ][Two]\r\n\r\nx\r\n[x]\r\n\r\n");
    // The output follows the source's line ends.
    QTest::newRow("LF lines, last without line end")
        << QByteArray("a\nb") << false << 0 << 0 << QByteArray("[a]\n[b]\n");
    // The majority decides for the whole output: two lines end in LF and one in CR LF, so every
    // line is written with LF, the one that had CR LF included.
    QTest::newRow("mostly LF") << QByteArray("a\nb\r\nc\n") << true << 0 << 0
                               << QByteArray("a\n[a]\n\nb\n[b]\n\nc\n[c]\n\n");
    // Lines that end at CR are lines as well, each above its translation.
    QTest::newRow("CR lines") << QByteArray("a\rb\r") << false << 0 << 0
                              << QByteArray("[a]\r[b]\r");
    // The last line has no line end in the source but gets one in the output, both after the
    // source text and after the translation. The separator between the blocks is a bare CR as
    // well.
    QTest::newRow("CR lines together")
        << QByteArray("a. b\rc") << true << 0 << 0 << QByteArray("a. b\r[a. ][b]\r\rc\r[c]\r\r");
    // Two CR against one CR LF: the output uses CR throughout. The CR LF must still count as one
    // line end, or an empty line would show up between [a] and [b].
    QTest::newRow("mostly CR, one CR LF")
        << QByteArray("a\r\nb\rc\r") << false << 0 << 0 << QByteArray("[a]\r[b]\r[c]\r");
    // The literal is split after the mark because "\xFE" followed directly by "a" would be read as
    // one longer hexadecimal escape. QByteArrayLiteral keeps the zero bytes, where a QByteArray
    // made from a plain char pointer would end at the first one.
    QTest::newRow("UTF-16 CR lines")
        << QByteArrayLiteral("\xFF\xFE"
                             "a\0\r\0b\0\r\0")
        << true << -1 << 4
        << QByteArrayLiteral("\xFF\xFE"
                             "a\0\r\0[\0a\0]\0\r\0\r\0b\0\r\0[\0b\0]\0\r\0\r\0");
    // An empty file has no lines at all, so the output is empty too: no line end is added, and in
    // the next row no block either.
    QTest::newRow("empty file alone") << QByteArray() << false << 0 << 0 << QByteArray();
    QTest::newRow("empty file together") << QByteArray() << true << 0 << 0 << QByteArray();
    // One empty line still makes a full block: the empty source line, its empty translation and
    // the separator, hence three line ends.
    QTest::newRow("empty line together")
        << QByteArray("\r\n") << true << 0 << 0 << QByteArray("\r\n\r\n\r\n");
    // 中文。 in BIG5 stays BIG5 above its GBK translation.
    QTest::newRow("BIG5 source, GBK target, together")
        << QByteArray("\xA4\xA4\xA4\xE5\xA1\x43\r\n") << true << 1 << 0
        << QByteArray("\xA4\xA4\xA4\xE5\xA1\x43\r\n[\xD6\xD0\xCE\xC4\xA1\xA3]\r\n\r\n");
    // The same three characters in both encodings: D6D0 CEC4 A1A3 in GBK is 9286 95B6 8142 in
    // SHIFT-JIS. The brackets are ASCII and stay single bytes.
    QTest::newRow("GBK source, SHIFT-JIS target")
        << QByteArray("\xD6\xD0\xCE\xC4\xA1\xA3\n") << false << 0 << 2
        << QByteArray("[\x92\x86\x95\xB6\x81\x42]\n");
    // Detected (-1): UTF-8 without a mark; the comparison's source lines are
    // converted to the target's encoding.
    QTest::newRow("UTF-8 detected, GBK target, together")
        << QByteArray("\xE4\xB8\xAD\xE6\x96\x87\n") << true << -1 << 0
        << QByteArray("\xD6\xD0\xCE\xC4\n[\xD6\xD0\xCE\xC4]\n\n");
    // D6 opens a two-byte sequence in UTF-8 but D0 cannot continue it, so the bytes are not UTF-8
    // and are read as GBK. The UTF-8 target then shows the character as E4 B8 AD.
    QTest::newRow("not certain: GBK")
        << QByteArray("\xD6\xD0\n") << false << -1 << 3 << QByteArray("[\xE4\xB8\xAD]\n");
    // The mark is no part of the first sentence: it stands before the opening bracket. The last
    // row of this table, UTF-16 to UTF-8, expects no mark although its source has one.
    QTest::newRow("UTF-8 with mark to UTF-8 keeps the mark")
        << QByteArray("\xEF\xBB\xBFok\r\n") << false << 3 << 3
        << QByteArray("\xEF\xBB\xBF[ok]\r\n");
    // The target code is the same 4 as in the little-endian row above, but the output is
    // big-endian here, with its mark: the byte order follows the source. The last line "b" gets
    // the CR LF it lacks.
    QTest::newRow("UTF-16 BE source to UTF-16")
        << QByteArrayLiteral("\xFE\xFF\0a\0\r\0\n\0b") << true << -1 << 4
        << QByteArrayLiteral("\xFE\xFF\0a\0\r\0\n\0[\0a\0]\0\r\0\n\0\r\0\n"
                             "\0b\0\r\0\n\0[\0b\0]\0\r\0\n\0\r\0\n");
    // The mark FF FE settles the encoding although code 0 was chosen. Read as GBK, the zero bytes
    // would end up in the text instead of giving a plain "[x]".
    QTest::newRow("UTF-16 LE mark wins over the chosen GBK")
        << QByteArrayLiteral("\xFF\xFEx\0\n\0") << false << 0 << 3 << QByteArray("[x]\n");
}

// In the first row "One two" and "three. Four" are joined with one blank before the text is split,
// so the first sentence runs across the old line break: "[One two three. ][Four]". The empty line
// ends the paragraph and is kept.
void TestBatchRun::wrappedLinesJoined_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("together");
    QTest::addColumn<QByteArray>("expected");
    // One line per paragraph; a list item and an indented line stay apart.
    QTest::newRow("alone") << QByteArray("One two\nthree. Four\n\n- item\n  code\n") << false
                           << QByteArray("[One two three. ][Four]\n\n[- item]\n[  code]\n");
    // The source is shown with its own line breaks, "a" and "b" on two lines, while the
    // translation has the joined "a b" on one. The block is closed by a single empty line for the
    // paragraph, not one for each source line.
    QTest::newRow("together: the paragraph's lines above its translation")
        << QByteArray("a\nb\n") << true << QByteArray("a\nb\n[a b]\n\n");
}

void TestBatchRun::wrappedLinesJoined()
{
    QFETCH(QByteArray, source);
    QFETCH(bool, together);
    QFETCH(QByteArray, expected);
    Fixture f;
    QVERIFY(f.ok());
    f.host.theJob.saveCompare = together;
    f.host.theJob.joinWrappedLines = true;
    f.source(QStringLiteral("in.txt"), source);
    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    QCOMPARE(readBytes(f.output(QStringLiteral("in.txt"))), expected);
}

// The count is in characters: the emoji is four bytes in UTF-8 and two units in UTF-16 but counts
// once and leaves one "?". The first row has the katakana and the emoji, which makes 2. The second
// has one emoji, replaced once in the source line and once in the translation, which makes 2
// again.
void TestBatchRun::charactersTheTargetLacksAreTold_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<bool>("together");
    QTest::addColumn<int>("dstCode");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("told"); // empty: nothing replaced, nothing told

    // Half-width katakana and an emoji (UTF-8 source); GBK has neither.
    QTest::newRow("translation alone, GBK")
        << QByteArray("\xEF\xBD\xB6 \xF0\x9F\x98\x80\n") << false << 0 << QByteArray("[? ?]\n")
        << QStringLiteral("有 2 个字符无法以 GBK 表示，写成了“?”，第一个是“ｶ”（U+FF76）");
    // The comparison's source line is converted too, and counted with the rest.
    QTest::newRow("together, BIG5")
        << QByteArray("\xF0\x9F\x98\x80\n") << true << 1 << QByteArray("?\n[?]\n\n")
        << QStringLiteral("有 2 个字符无法以 BIG5 表示，写成了“?”，第一个是“😀”（U+1F600）");
    // UTF-8 has every character, so nothing is replaced in either line and the run may say nothing
    // about it.
    QTest::newRow("UTF-8 keeps them")
        << QByteArray("\xEF\xBD\xB6\n") << true << 3
        << QByteArray("\xEF\xBD\xB6\n[\xEF\xBD\xB6]\n\n") << QString();
    QTest::newRow("GBK to GBK") << QByteArray("\xD6\xD0\n") << false << 0
                                << QByteArray("[\xD6\xD0]\n") << QString();
}

void TestBatchRun::charactersTheTargetLacksAreTold()
{
    QFETCH(QByteArray, source);
    QFETCH(bool, together);
    QFETCH(int, dstCode);
    QFETCH(QByteArray, expected);
    QFETCH(QString, told);

    Fixture f;
    QVERIFY(f.ok());
    f.host.theJob.saveCompare = together;
    f.host.theJob.srcCode = -1;
    f.host.theJob.dstCode = dstCode;
    f.source(QStringLiteral("in.txt"), source);
    // A second file without such characters. It shows that the notice belongs to the file it names
    // and that the statistics count 1 file, not 2.
    f.source(QStringLiteral("plain.txt"), "plain\n");
    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    QCOMPARE(readBytes(f.output(QStringLiteral("in.txt"))), expected);
    // Replaced characters are told but are no failure: both files count as translated.
    QCOMPARE(run.succeeded(), 2);
    QCOMPARE(f.host.problems(), QStringList());
    // A finished run gives the statistics as its last notice, after anything it has to say about
    // single files.
    const QString statistics = f.host.notices.last();
    QCOMPARE(f.host.noticeKinds.last(), BatchNotice::Statistics);
    // Nothing may be told in this case, neither in a notice of its own nor in the statistics,
    // where the sentence about "?" has to be missing altogether.
    if (told.isEmpty()) {
        QCOMPARE(f.host.noticeKinds, QList<BatchNotice>{BatchNotice::Statistics});
        QVERIFY(!statistics.contains(QStringLiteral("“?”")));
        return;
    }
    // Told for the file it happened in, and counted in the statistics.
    QCOMPARE(f.host.noticeKinds,
             (QList<BatchNotice>{BatchNotice::CharactersReplaced, BatchNotice::Statistics}));
    // The notice names the output file, since that is where the "?" stand. The one about
    // undecodable bytes, tested below, names the source.
    QCOMPARE(f.host.notices.first(),
             QStringLiteral("'%1'：译文文件中").arg(f.output(QStringLiteral("in.txt"))) + told);
    QVERIFY2(statistics.contains(
                 QStringLiteral("有 1 个译文文件中的字符无法以所选的译文编码表示，写成了“?”")),
             qPrintable(statistics));
}

// In the first row 82 A0 is a valid SHIFT-JIS character and the two FF after it are not, so 2
// bytes are told. In the second the bad byte sits in the second of two lines that are joined, and
// the count has to survive the joining.
void TestBatchRun::undecodableSourceBytesAreTold_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("srcCode");
    QTest::addColumn<bool>("joined");
    QTest::addColumn<QString>("told"); // empty: nothing told
    // An EUC-JP or UTF-8 file read as SHIFT-JIS, say: its translation is garbage.
    QTest::newRow("SHIFT-JIS chosen") << QByteArray("\x82\xA0\xFF\xFF\n") << 2 << false
                                      << QStringLiteral("有 2 个字节不是有效的 SHIFT-JIS 编码");
    QTest::newRow("in a joined line") << QByteArray("one\ntwo \xFF\n") << 3 << true
                                      << QStringLiteral("有 1 个字节不是有效的 UTF-8 编码");
    QTest::newRow("valid") << QByteArray("\x82\xA0\n") << 2 << false << QString();
}

void TestBatchRun::undecodableSourceBytesAreTold()
{
    QFETCH(QByteArray, source);
    QFETCH(int, srcCode);
    QFETCH(bool, joined);
    QFETCH(QString, told);

    Fixture f;
    QVERIFY(f.ok());
    f.host.theJob.srcCode = srcCode;
    // UTF-8 as the target can hold whatever the decoding yields, so no notice about replaced
    // characters mixes with the one tested here.
    f.host.theJob.dstCode = 3;
    f.host.theJob.joinWrappedLines = joined;
    const QString path = f.source(QStringLiteral("in.txt"), source);
    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    // Bytes that cannot be decoded do not fail the file. It is translated as far as it was read
    // and counted, and the host is told.
    QCOMPARE(run.succeeded(), 1);
    QCOMPARE(f.host.problems(), QStringList());
    const QString statistics = f.host.notices.last();
    if (told.isEmpty()) {
        QCOMPARE(f.host.noticeKinds, QList<BatchNotice>{BatchNotice::Statistics});
        return;
    }
    QCOMPARE(f.host.noticeKinds,
             (QList<BatchNotice>{BatchNotice::BytesNotDecoded, BatchNotice::Statistics}));
    // Only the beginning is compared, up to the count and the name of the encoding, so the notice
    // may go on after that.
    QVERIFY2(f.host.notices.first().startsWith(QStringLiteral("'%1'：原文中").arg(path) + told),
             qPrintable(f.host.notices.first()));
    QVERIFY2(statistics.contains(QStringLiteral("有 1 个原文文件中的字节不是有效的原文编码")),
             qPrintable(statistics));
}

void TestBatchRun::layout()
{
    QFETCH(QByteArray, source);
    QFETCH(bool, together);
    QFETCH(int, srcCode);
    QFETCH(int, dstCode);
    QFETCH(QByteArray, expected);

    Fixture f;
    QVERIFY(f.ok());
    f.host.theJob.saveCompare = together;
    f.host.theJob.srcCode = srcCode;
    f.host.theJob.dstCode = dstCode;
    const QString path = f.source(QStringLiteral("in.txt"), source);
    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    QCOMPARE(readBytes(f.output(QStringLiteral("in.txt"))), expected);
    // The source must come out of the run byte for byte as it went in, whatever the encodings
    // were.
    QCOMPARE(readBytes(path), source);
    QCOMPARE(run.succeeded(), 1);
    QCOMPARE(f.host.problems(), QStringList());
}

void TestBatchRun::statisticsAndEnginePerFile()
{
    Fixture f;
    QVERIFY(f.ok());
    f.host.theJob.saveCompare = true;
    f.source(QStringLiteral("a.txt"), "a\r\n");
    f.source(QStringLiteral("b.txt"), "b\r\n");
    f.source(QStringLiteral("c.txt"), "c\r\n");
    // The older output of the second row makes the run ask, and Cancel skips that row. The first
    // and the last row have no conflict.
    QVERIFY(writeBytes(f.output(QStringLiteral("b.txt")), "old"));
    f.host.answers = {{Q::OutputExists, A::Cancel}};

    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    QCOMPARE(run.succeeded(), 2);
    // A skipped row is not counted as done: three rows with one cancelled give 2, as in the
    // overall position below. Failed rows do count, as badSources shows with 7 of 7.
    QCOMPARE(run.nextFile(), 2);
    QCOMPARE(f.host.overallPosition, 2);
    QCOMPARE(f.host.finishText, int(CBatchRun::Finished));
    QCOMPARE(readBytes(f.output(QStringLiteral("b.txt"))), QByteArray("old"));
    QCOMPARE(f.host.noticeKinds, QList<BatchNotice>{BatchNotice::Statistics});
    // The whole text is compared, tabs and blanks included. Two files succeeded and one was
    // cancelled, and the line about the archive is the one for source and translation together.
    const QString expected =
        QStringLiteral("\t\t\t\n翻译全部完成！\n\n\t\t\t\n    译文文件存放在： %1    \n\t\t\t\n"
                       "    翻译成功文件： 2 个    \t\t\t\n    取消翻译文件： 1 个    \n\t\t\t\n"
                       "    （注： 原文与译文对照存档）    \n\t\t\t\n")
            .arg(f.host.theJob.outDir);
    QCOMPARE(f.host.notices.first(), expected);
    // The last argument selects the line about the archive: false gives the text for translations
    // stored alone.
    QVERIFY(CBatchRun::statisticsText(QStringLiteral("/o/"), 0, 0, false)
                .contains(QStringLiteral("（注： 译文单独存档）")));

    // A fresh engine for every row, closed before the next one.
    QStringList lifecycle;
    // Only the opening and closing calls are picked out; the calls for sentences between them
    // would depend on the text.
    for (const QString& line : f.program.callLog(EngineCatalog::EnToHans)) {
        if (line == QLatin1String("InitializeEngine") || line == QLatin1String("CloseEngine"))
            lifecycle.append(line);
    }
    // Three strict pairs for three rows. Two openings in a row would mean an engine still open
    // when the next one starts. The skipped row has its pair as well.
    QStringList expectedLifecycle;
    for (int i = 0; i < 3; ++i)
        expectedLifecycle << QStringLiteral("InitializeEngine") << QStringLiteral("CloseEngine");
    QCOMPARE(lifecycle, expectedLifecycle);
    QCOMPARE(f.host.problems(), QStringList());
}

// The paths are the same when they lead to the same file, however they are spelled. In the third
// row the output folder is a symbolic link to the source folder, so the two texts differ and the
// file is one.
void TestBatchRun::samePath_data()
{
    QTest::addColumn<QString>("outSpelling"); // how the output folder names the source folder
    QTest::addColumn<bool>("chooseOther");
    QTest::newRow("same folder, skip") << QStringLiteral("same") << false;
    QTest::newRow("same folder, choose another") << QStringLiteral("same") << true;
    QTest::newRow("through a link, skip") << QStringLiteral("link") << false;
}

void TestBatchRun::samePath()
{
    QFETCH(QString, outSpelling);
    QFETCH(bool, chooseOther);

    Fixture f;
    QVERIFY(f.ok());
    const QByteArray content("Keep. Me\r\n");
    const QString source = f.source(QStringLiteral("s.txt"), content);
    if (outSpelling == QLatin1String("same")) {
        f.host.theJob.outDir = f.sources.path() + QLatin1Char('/');
    } else {
        // The link lies in the output folder and points to the sources, so "link/s.txt" is the
        // source itself. Writing there without the question would destroy the text being
        // translated.
        const QString link = f.out.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(f.sources.path(), link));
        f.host.theJob.outDir = link + QLatin1Char('/');
    }
    // This question offers no overwriting, unlike the one for an existing output: the choice is
    // another file or no translation.
    const QString question = QStringLiteral("原文文件\"s.txt\"与译文文件路径相同，必须重新指定译文"
                                            "文件才能继续！\n\n要重新指定译文文件吗？");
    const QString other = f.output(QStringLiteral("other.txt"));
    if (chooseOther) {
        // Cancelling the dialog, then picking the source itself, both ask again.
        f.host.answers = {{Q::SamePath, A::Yes}, {Q::SamePath, A::Yes}, {Q::SamePath, A::Yes}};
        // The three answers meet three choices in turn. The empty name is a cancelled dialog, the
        // second is the source again, and both lead back to the question; only the third choice
        // ends the loop.
        f.host.chosenOutputs = {QString(), source, other};
    } else {
        f.host.answers = {{Q::SamePath, A::No}};
    }

    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    QCOMPARE(f.host.questions.first(), question);
    // Checked in every row: the source keeps its content whether the file was skipped or sent
    // elsewhere.
    QCOMPARE(readBytes(source), content);
    QCOMPARE(run.succeeded(), chooseOther ? 1 : 0);
    // Skipping the only row leaves nothing done, so the run finishes with nextFile() still at 0.
    QCOMPARE(run.nextFile(), chooseOther ? 1 : 0);
    if (chooseOther)
        QCOMPARE(readBytes(other), QByteArray("[Keep. ][Me]\r\n"));
    QCOMPARE(f.host.problems(), QStringList());
}

// The answers follow the question's text: No overwrites, Cancel keeps the old file, Yes leads to a
// file chosen by the user. "<unreadable>" is what reading other.txt has to give when nothing may
// have been written there, so the column also checks that the file is absent.
void TestBatchRun::existingOutput_data()
{
    QTest::addColumn<bool>("ask");
    QTest::addColumn<int>("answer"); // PromptAnswer, unused when not asked
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("expectedOther");
    QTest::newRow("ask, overwrite")
        << true << int(A::No) << QByteArray("[x]\r\n") << QByteArray("<unreadable>");
    QTest::newRow("ask, skip") << true << int(A::Cancel) << QByteArray("old")
                               << QByteArray("<unreadable>");
    QTest::newRow("ask, choose another")
        << true << int(A::Yes) << QByteArray("old") << QByteArray("[x]\r\n");
    // With the box unticked the run must not ask. The answer -1 is only a filler that keeps the
    // test from preparing any answer or any chosen file.
    QTest::newRow("box unticked overwrites")
        << false << -1 << QByteArray("[x]\r\n") << QByteArray("<unreadable>");
}

void TestBatchRun::existingOutput()
{
    QFETCH(bool, ask);
    QFETCH(int, answer);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, expectedOther);

    Fixture f;
    QVERIFY(f.ok());
    f.source(QStringLiteral("x.txt"), "x\r\n");
    const QString output = f.output(QStringLiteral("x.txt"));
    const QString other = f.output(QStringLiteral("other.txt"));
    QVERIFY(writeBytes(output, "old"));
    f.host.askOnExistsBox = ask;
    if (ask)
        f.host.answers = {{Q::OutputExists, A(answer)}};
    // Only the answer Yes opens the choice of a file, so only that row prepares one.
    if (answer == int(A::Yes))
        f.host.chosenOutputs = {other};

    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    if (ask)
        QCOMPARE(f.host.questions, QStringList{existsText(output)});
    QCOMPARE(readBytes(output), expected);
    QCOMPARE(readBytes(other), expectedOther);
    QCOMPARE(f.host.problems(), QStringList());
}

void TestBatchRun::stopAndContinueWithSkippedRow()
{
    Fixture f;
    QVERIFY(f.ok());
    const QString a = f.source(QStringLiteral("a.txt"), "a\r\n");
    const QString b = f.source(QStringLiteral("b.txt"), "b\r\n");
    const QString c = f.source(QStringLiteral("c.txt"), "c1\r\nc2\r\nc3\r\n");
    const QString d = f.source(QStringLiteral("d.txt"), "d\r\n");
    QVERIFY(writeBytes(f.output(QStringLiteral("b.txt")), "old b"));

    // The run's own thread translates every file (the engine in the
    // program), so the stop lands inside c whatever a worker would have done.
    ScopedEnvironment oneAfterAnother("PARLEX_ENGINE_IN_PROCESS", "1");
    // The same run object is used for both halves of the test, as continuing relies on what it
    // remembers of the first half.
    CBatchRun run(f.host);
    // Stop is pressed as the first line of c is done; the check before the
    // next sentence ends the run.
    f.host.onFilePosition = [&](qint64 position) {
        // Position 4 is the end of the first line, "c1" and its CR LF. The name is checked too, as
        // positions start again with each file.
        if (f.host.currentFiles.last() == c && position == 4)
            run.requestStop();
    };
    // The order matters: the question about b's older output comes first, and the stop is
    // confirmed only when c is under way.
    f.host.answers = {{Q::OutputExists, A::Cancel}, {Q::ConfirmStop, A::Yes}};
    // A stopped run stays in the state Stopping after the worker has returned, which is how it
    // differs from a finished one. It is no longer running and can be claimed again.
    QCOMPARE(f.run(run), int(CBatchRun::Stopping));
    QCOMPARE(f.host.finishText, int(CBatchRun::Stopping));
    QVERIFY(!run.isRunning());
    // Only a is done. The skipped b does not count, so continuing offers it once more although a
    // later row had already been started.
    QCOMPARE(run.nextFile(), 1);
    QCOMPARE(run.succeeded(), 1);
    // What was written before the stop stays.
    QCOMPARE(readBytes(f.output(QStringLiteral("c.txt"))), QByteArray("[c1]\r\n"));
    // The stop sets the file's progress bar back to the start.
    QCOMPARE(f.host.filePositions.last(), 0);
    // A stopped run gives no statistics. It need not tell of a partial file either, because c had
    // no older output and what was translated could take the output's own name.
    QVERIFY(f.host.notices.isEmpty());
    QCOMPARE(f.host.problems(), QStringList());

    // Continue starts again at row 1: b is offered again, then c's partial output.
    f.host.onFilePosition = nullptr;
    // The record of the first half is emptied so that the lists below hold only what the second
    // half did.
    f.host.questions.clear();
    f.host.currentFiles.clear();
    // Both outputs exist by now, b's from before the test and c's from the stopped half. Each is
    // asked about and overwritten.
    f.host.answers = {{Q::OutputExists, A::No}, {Q::OutputExists, A::No}};
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    // The finished a is not touched again, while the skipped b comes before the interrupted c.
    QCOMPARE(f.host.currentFiles, (QStringList{b, c, d}));
    QCOMPARE(f.host.questions, (QStringList{existsText(f.output(QStringLiteral("b.txt"))),
                                            existsText(f.output(QStringLiteral("c.txt")))}));
    // The count goes on across the stop: 1 from the first half and 3 from the second.
    QCOMPARE(run.succeeded(), 4);
    QCOMPARE(run.nextFile(), 4);
    // The interrupted file is translated again from its first line, not carried on after "c1".
    QCOMPARE(readBytes(f.output(QStringLiteral("c.txt"))), QByteArray("[c1]\r\n[c2]\r\n[c3]\r\n"));
    QCOMPARE(readBytes(f.output(QStringLiteral("b.txt"))), QByteArray("[b]\r\n"));
    QVERIFY(f.host.notices.last().contains(QStringLiteral("翻译成功文件： 4 个")));
    // Although b was cancelled in the first half, the final statistics do not count it as
    // cancelled, since it was translated after all.
    QVERIFY(f.host.notices.last().contains(QStringLiteral("取消翻译文件： 0 个")));
    Q_UNUSED(a);
    QCOMPARE(f.host.problems(), QStringList());
}

void TestBatchRun::stopDeclinedGoesOn()
{
    Fixture f;
    QVERIFY(f.ok());
    f.source(QStringLiteral("a.txt"), "a. b. c\r\n");
    f.source(QStringLiteral("b.txt"), "d\r\n");
    CBatchRun run(f.host);
    int stops = 0;
    f.host.onFilePosition = [&](qint64 position) {
        // The first position of a file is 0, before any sentence is done. The counter is touched
        // only for positions above 0, so exactly one stop is asked for, in the middle of the first
        // line.
        if (position > 0 && stops++ == 0)
            run.requestStop();
    };
    f.host.answers = {{Q::ConfirmStop, A::No}};
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    // One request gives one question. Once declined, the request is spent and must not come up
    // again at the next sentence.
    QCOMPARE(f.host.questions, QStringList{kStopText});
    QCOMPARE(run.succeeded(), 2);
    // The sentences on both sides of the question are all there: declining costs nothing and
    // repeats nothing.
    QCOMPARE(readBytes(f.output(QStringLiteral("a.txt"))), QByteArray("[a. ][b. ][c]\r\n"));
    QCOMPARE(f.host.problems(), QStringList());
}

void TestBatchRun::stopKeepsOlderOutput()
{
    // A stop in the middle of a file must not replace a complete older
    // translation by a partial one; the partial goes beside it, named.
    Fixture f;
    QVERIFY(f.ok());
    const QString c = f.source(QStringLiteral("c.txt"), "c1\r\nc2\r\nc3\r\n");
    const QString older = f.output(QStringLiteral("c.txt"));
    QVERIFY(writeBytes(older, "complete older translation"));
    // Without the box the run may overwrite and does not ask. The older file has to survive here
    // because of the stop, not because of an answer.
    f.host.askOnExistsBox = false;
    CBatchRun run(f.host);
    f.host.onFilePosition = [&](qint64 position) {
        // The end of the first line, so the partial translation is exactly "[c1]" and its line
        // end.
        if (position == 4)
            run.requestStop();
    };
    f.host.answers = {{Q::ConfirmStop, A::Yes}};
    QCOMPARE(f.run(run), int(CBatchRun::Stopping));

    const QString partial = f.output(QStringLiteral("c.partial.txt"));
    QCOMPARE(readBytes(older), QByteArray("complete older translation"));
    QCOMPARE(readBytes(partial), QByteArray("[c1]\r\n"));
    QCOMPARE(f.host.noticeKinds, QList<BatchNotice>{BatchNotice::PartialKept});
    // The notice has to name both files, or the user could take the older translation for the new
    // one.
    QVERIFY2(f.host.notices.first().contains(partial) && f.host.notices.first().contains(older),
             qPrintable(f.host.notices.first()));
    // A name without an extension gets ".partial" at its end.
    QCOMPARE(CBatchRun::partialPath(QStringLiteral("/o/noext")),
             QStringLiteral("/o/noext.partial"));
    // The word goes before the last extension only, and the dot in the folder's name is not taken
    // for one.
    QCOMPARE(CBatchRun::partialPath(QStringLiteral("/o.d/a.b.txt")),
             QStringLiteral("/o.d/a.b.partial.txt"));
    Q_UNUSED(c);
    QCOMPARE(f.host.problems(), QStringList());
}

void TestBatchRun::stopThatCannotKeepThePartialSaysSo_data()
{
    QTest::addColumn<bool>("older");
    QTest::newRow("new output") << false;
    QTest::newRow("older output") << true;
}

void TestBatchRun::stopThatCannotKeepThePartialSaysSo()
{
    // A full disk stands behind the file-size limit: the translation so far
    // cannot be saved, and the stop must not pass for a kept partial.
    QFETCH(bool, older);
    Fixture f;
    QVERIFY(f.ok());
    f.source(QStringLiteral("c.txt"), "c1\r\nc2\r\nc3\r\n");
    const QString output = f.output(QStringLiteral("c.txt"));
    if (older)
        QVERIFY(writeBytes(output, "old"));
    f.host.askOnExistsBox = false;
    CBatchRun run(f.host);
    f.host.onFilePosition = [&](qint64 position) {
        if (position == 4)
            run.requestStop();
    };
    f.host.answers = {{Q::ConfirmStop, A::Yes}};
    // The partial "[c1]" with its line end is 6 bytes and so goes past a limit of 4. The limit is
    // set only now because the older output had to be written first, and it holds until the test
    // returns.
    const FileSizeLimit full(4);
    // Makes sure the limit took hold; without it the partial would simply be saved and the test
    // would prove nothing.
    QVERIFY(full.active());
    QCOMPARE(f.run(run), int(CBatchRun::Stopping));

    QCOMPARE(f.host.notices.size(), 1);
    QVERIFY2(f.host.notices.first().contains(QStringLiteral("已译出的部分无法保存")),
             qPrintable(f.host.notices.first()));
    // A new output must not be left behind cut short, and an older one must still be there.
    QCOMPARE(QFileInfo::exists(output), older);
    QVERIFY(!QFileInfo::exists(f.output(QStringLiteral("c.partial.txt"))));
    // Hidden files are counted too, so a temporary file left by the failed write would be noticed.
    // Only the older output may remain.
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden).size(), older ? 1 : 0);
    QCOMPARE(f.host.problems(), QStringList());
}

namespace {

// Everything a host hears of a run, and what it leaves in the output folder.
struct Heard
{
    // The starting values are ones a run does not give, so a run that was never carried out cannot
    // look like one that finished.
    int state = -99;
    int succeeded = -1;
    int nextFile = -1;
    FakeBatchHost host;
    QMap<QString, QByteArray> outputs;
};

// Hidden files are read as well, which brings leftover temporary files into the comparison. The
// map is sorted by name, so the order in which the folder lists its files does not matter.
QMap<QString, QByteArray> folderContents(const QString& path)
{
    QMap<QString, QByteArray> contents;
    for (const QString& name : QDir(path).entryList(QDir::Files | QDir::Hidden))
        contents.insert(name, readBytes(path + QLatin1Char('/') + name));
    return contents;
}

} // namespace

// The first row goes through the questions about existing outputs. The second overwrites without
// asking and writes the comparison, so both layouts are compared between the ways of running.
void TestBatchRun::jobsTellTheSame_data()
{
    QTest::addColumn<bool>("together");
    QTest::addColumn<bool>("askOnExists");
    QTest::newRow("translation alone, questions") << false << true;
    QTest::newRow("with the source, overwriting") << true << false;
}

void TestBatchRun::jobsTellTheSame()
{
    // Files done by one worker or by several at the same time: the host
    // hears the same questions, notices, progress and statistics, in the
    // same order, and the outputs are the same bytes as from one file after
    // another on the run's own thread (the engine in the program).
    QFETCH(bool, together);
    QFETCH(bool, askOnExists);
    Fixture f({QStringLiteral("fail=BAD")});
    QVERIFY(f.ok());
    // Some 200,000 bytes take far longer than the short files after it. With four jobs those can
    // be ready first, yet the host has to hear of them in the order of the rows.
    QByteArray large;
    for (int i = 0; large.size() < 200000; ++i)
        large += "Line " + QByteArray::number(i) + ". Another sentence\r\n";
    f.source(QStringLiteral("a.txt"), "a. b\r\n\r\nc\r\n");
    // Added without writing a file: this row has to fail in its place between two good ones.
    f.host.theJob.sources.append(f.sources.filePath(QStringLiteral("missing.txt")));
    f.source(QStringLiteral("old1.txt"), "replaced\r\n");
    // The sentence with BAD fails by the engine's control line. The question about it is answered
    // Yes here, and No for gap2.txt further down.
    f.source(QStringLiteral("gap.txt"), "One. BAD two. three\r\n");
    f.source(QStringLiteral("large.txt"), large);
    f.source(QStringLiteral("old2.txt"), "skipped\r\n");
    f.source(QStringLiteral("gap2.txt"), "Fine. BAD again\r\n");
    // One character that the target encoding lacks, for the notice about replaced characters; the
    // next file has one byte that cannot be decoded.
    f.source(QStringLiteral("kana.txt"), "\xEF\xBD\xB6\r\n");
    f.source(QStringLiteral("undecoded.txt"), "ok \xFF\r\n");
    for (int i = 0; i < 12; ++i)
        f.source(QStringLiteral("s%1.txt").arg(i), "Small " + QByteArray::number(i) + ".\n");
    f.host.theJob.saveCompare = together;
    // The answers stand in the order of the rows: old1.txt is overwritten, the failed sentence of
    // gap.txt is left out, old2.txt is skipped, and gap2.txt fails. Questions coming in another
    // order would get the wrong answers and change the outputs.
    const QList<FakeBatchHost::Step> answers =
        askOnExists
            ? QList<FakeBatchHost::Step>{{Q::OutputExists, A::No},
                                         {Q::SentenceFailed, A::Yes},
                                         {Q::OutputExists, A::Cancel},
                                         {Q::SentenceFailed, A::No}}
            : QList<FakeBatchHost::Step>{{Q::SentenceFailed, A::Yes}, {Q::SentenceFailed, A::No}};

    // Each run starts from the same folder with the same two older files. The path stays the same
    // too, because questions and notices contain it and are compared word for word.
    const auto runWith = [&](int jobs, Heard& heard) {
        QDir(f.out.path()).removeRecursively();
        QDir().mkpath(f.out.path());
        writeBytes(f.output(QStringLiteral("old1.txt")), "older 1");
        writeBytes(f.output(QStringLiteral("old2.txt")), "older 2");
        heard.host.theJob = f.host.theJob;
        heard.host.theJob.jobs = jobs;
        heard.host.askOnExistsBox = askOnExists;
        heard.host.answers = answers;
        CBatchRun run(heard.host);
        // Inside a lambda QVERIFY only leaves the lambda. The caller goes on, with the starting
        // values still in its record.
        QVERIFY(run.claim());
        run.runWorker();
        heard.state = run.runState();
        heard.succeeded = run.succeeded();
        heard.nextFile = run.nextFile();
        heard.outputs = folderContents(f.out.path());
    };
    // The reference. The environment variable is set only inside the block below and is back to
    // its former value before the loop, so the runs compared with it do use workers.
    Heard one;
    {
        ScopedEnvironment oneAfterAnother("PARLEX_ENGINE_IN_PROCESS", "1");
        runWith(1, one);
    }
    QCOMPARE(one.host.problems(), QStringList());
    // One worker as well as four: the single worker already differs from the reference, which
    // translates on the run's own thread.
    for (const int jobs : {1, 4}) {
        Heard workers;
        runWith(jobs, workers);
        QCOMPARE(workers.host.problems(), QStringList());
        QCOMPARE(workers.state, one.state);
        QCOMPARE(workers.succeeded, one.succeeded);
        QCOMPARE(workers.nextFile, one.nextFile);
        QCOMPARE(workers.host.questions, one.host.questions);
        QCOMPARE(workers.host.notices, one.host.notices);
        QCOMPARE(workers.host.noticeKinds, one.host.noticeKinds);
        QCOMPARE(workers.host.currentFiles, one.host.currentFiles);
        QCOMPARE(workers.host.fileRanges, one.host.fileRanges);
        // Even the single positions have to be the same, in the same order, although the work
        // behind them was done elsewhere and perhaps earlier.
        QCOMPARE(workers.host.filePositions, one.host.filePositions);
        QCOMPARE(workers.host.overallPosition, one.host.overallPosition);
        QCOMPARE(workers.host.finishText, one.host.finishText);
        // The names are compared first, so a missing or surplus file shows by its name. The
        // contents follow file by file and report only the name, not 200,000 bytes.
        QCOMPARE(workers.outputs.keys(), one.outputs.keys());
        for (const QString& name : one.outputs.keys())
            QVERIFY2(workers.outputs.value(name) == one.outputs.value(name), qPrintable(name));
    }
    // The case is what it means to be: a failed file, both failed sentences,
    // the older outputs overwritten or kept.
    QCOMPARE(one.host.noticeKinds.count(BatchNotice::FileFailed), 2);
    // kana.txt is the one file with a character to replace. Whether it is replaced once or in both
    // lines of the comparison, it makes one notice.
    QCOMPARE(one.host.noticeKinds.count(BatchNotice::CharactersReplaced), 1);
    QCOMPARE(one.host.noticeKinds.count(BatchNotice::BytesNotDecoded), 1);
    // When questions are asked, Cancel keeps the older file. Otherwise it is overwritten, in the
    // layout of the row.
    QCOMPARE(one.outputs.value(QStringLiteral("old2.txt")),
             askOnExists ? QByteArray("older 2")
             : together  ? QByteArray("skipped\r\n[skipped]\r\n\r\n")
                         : QByteArray("[skipped]\r\n"));
    // The sentence answered with No fails the whole file, and no output is left for it, not even
    // the part before that sentence.
    QVERIFY(!one.outputs.contains(QStringLiteral("gap2.txt")));
    // Brackets around every sentence make the translation longer than the source, so a large file
    // cut short would be noticed.
    QVERIFY(one.outputs.value(QStringLiteral("large.txt")).size() > large.size());
}

void TestBatchRun::stopWithJobsKeepsOlderOutputs_data()
{
    QTest::addColumn<int>("jobs");
    QTest::newRow("one job") << 1;
    QTest::newRow("four jobs") << 4;
}

void TestBatchRun::stopWithJobsKeepsOlderOutputs()
{
    // Stopped in the third file: the first two are translated, every later
    // file keeps its older output, nothing half-written is left about, and
    // continuing translates the rest.
    QFETCH(int, jobs);
    // The engine has no control lines here: nothing fails, and only the stop decides which files
    // are translated.
    Fixture f;
    QVERIFY(f.ok());
    QStringList names;
    for (int i = 0; i < 8; ++i) {
        names.append(QStringLiteral("f%1.txt").arg(i));
        f.source(names.last(), "one. two\r\nthree\r\n");
        // Every file has an older output, so a file translated too early by a worker would betray
        // itself by replacing it.
        QVERIFY(writeBytes(f.output(names.last()), "older"));
    }
    f.host.theJob.jobs = jobs;
    f.host.askOnExistsBox = false;
    CBatchRun run(f.host);
    f.host.onFilePosition = [&](qint64 position) {
        // The request comes at the first progress inside the third file. Positions above 0 can be
        // reported several times before the run asks, but the user must be asked only once.
        if (f.host.currentFiles.last() == f.host.theJob.sources.at(2) && position > 0)
            run.requestStop();
    };
    f.host.answers = {{Q::ConfirmStop, A::Yes}};
    QCOMPARE(f.run(run), int(CBatchRun::Stopping));
    QCOMPARE(f.host.questions, QStringList{kStopText});
    const QByteArray done("[one. ][two]\r\n[three]\r\n");
    // Begins with the eight outputs that have to exist in any case; the name of the partial file
    // is added only if there is one.
    QStringList expected = names;
    for (int i = 0; i < 8; ++i) {
        const QByteArray bytes = readBytes(f.output(names.at(i)));
        if (i < 2)
            QCOMPARE(bytes, done);
        else if (i > 2)
            QCOMPARE(bytes, QByteArray("older"));
    }
    // The stopped file is either finished or kept beside its older output.
    const QByteArray third = readBytes(f.output(names.at(2)));
    // Both endings are right, since a worker may have had the whole file ready when the stop came.
    // What must not be found is a shortened text under the output's own name.
    if (third == "older")
        expected.append(QStringLiteral("f2.partial.txt"));
    else
        QCOMPARE(third, done);
    // The folder's listing is sorted by name, and "f2.partial.txt" comes before "f2.txt", so the
    // expected list has to be sorted again after the addition.
    expected.sort();
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden), expected);
    QCOMPARE(f.host.problems(), QStringList());

    // The hook would ask for a stop again in the third file, so it is taken away before the run is
    // continued.
    f.host.onFilePosition = nullptr;
    f.host.questions.clear();
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    for (const QString& name : std::as_const(names))
        QCOMPARE(readBytes(f.output(name)), done);
    // The files from before the stop and those from after it add up to all eight.
    QCOMPARE(run.succeeded(), 8);
    QCOMPARE(f.host.problems(), QStringList());
}

namespace {

// The two file system types the tests pretend to have. With the first the outputs may be synced in
// groups, with the second each output has to be synced on its own.
constexpr long kExtMagic = 0xEF53;
constexpr long kFuseMagic = 0x65735546;
// Slower than a disk's flush, so that files pile up while one group is
// synced even when a loaded machine keeps the worker waiting for several
// milliseconds a file (at 10 ms a parallel test run saw groups of one).
constexpr std::chrono::milliseconds kFlushTime{50};

} // namespace

// Both ways of syncing are tried with one job and with four, because the order of the renames must
// not depend on how many workers deliver files.
void TestBatchRun::jobsSyncOutputsBeforeTheirRenames_data()
{
    QTest::addColumn<int>("jobs");
    QTest::addColumn<long>("type");
    QTest::newRow("one job, synced in groups") << 1 << kExtMagic;
    QTest::newRow("four jobs, synced in groups") << 4 << kExtMagic;
    QTest::newRow("one job, unknown file system") << 1 << kFuseMagic;
    QTest::newRow("four jobs, unknown file system") << 4 << kFuseMagic;
}

void TestBatchRun::jobsSyncOutputsBeforeTheirRenames()
{
    // Each output's bytes reach the disk before its rename, the renames come
    // in the job's order, and a file system whose sync is not known to make
    // its files durable keeps one sync for each output.
    QFETCH(int, jobs);
    QFETCH(long, type);
    Fixture f;
    QVERIFY(f.ok());
    constexpr int kFiles = 24;
    // The outputs in the order of the job, as plain strings, so they can be compared directly with
    // the recorded renames.
    std::vector<std::string> targets;
    for (int i = 0; i < kFiles; ++i) {
        // The number is padded to two digits, f00 to f23, so that sorting by name gives the order
        // of the rows.
        const QString name = QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        f.source(name, "one. two\r\n");
        targets.push_back(f.output(name).toStdString());
    }
    f.host.theJob.jobs = jobs;
    RecordedSyncCalls calls;
    // The type and the flush time are set before the run starts, as the run decides by the file
    // system how it will sync.
    calls.fileSystemType = type;
    calls.flushTime = kFlushTime;
    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    QCOMPARE(run.succeeded(), kFiles);
    QCOMPARE(f.host.problems(), QStringList());
    for (const std::string& target : targets)
        QCOMPARE(readBytes(QString::fromStdString(target)), QByteArray("[one. ][two]\r\n"));
    // One rename for each output, in the order of the rows. A surplus, missing or early rename
    // breaks the equality.
    QCOMPARE(calls.renamed(), targets);
    // A rename before the sync could leave a crashed machine with the new name on a file whose
    // bytes never arrived, in place of the older translation.
    QCOMPARE(calls.renamedUnsynced(), std::vector<std::string>());
    // Here a sync of the whole file system may not be relied upon, so there are 24 single syncs
    // for 24 files and no group calls.
    if (type == kFuseMagic) {
        QCOMPARE(calls.count(RecordedSyncCalls::DataSync), kFiles);
        QCOMPARE(calls.count(RecordedSyncCalls::WriteOut), 0);
        QCOMPARE(calls.count(RecordedSyncCalls::FileSystemSync), 0);
    } else {
        // Files waited for a group while one was synced.
        QVERIFY2(calls.count(RecordedSyncCalls::DataSync) < kFiles,
                 qPrintable(QString::number(calls.count(RecordedSyncCalls::DataSync))));
        // At least one group was synced. Single syncs may still occur, for a file that had no
        // others waiting with it, so their number is only required to stay below 24.
        QVERIFY(calls.count(RecordedSyncCalls::FileSystemSync) > 0);
    }
}

void TestBatchRun::failedSyncFailsItsFilesOnly_data()
{
    QTest::addColumn<int>("failing");
    QTest::newRow("write-out of one file") << int(RecordedSyncCalls::WriteOut);
    QTest::newRow("sync of the file system") << int(RecordedSyncCalls::FileSystemSync);
}

// The run is made to fail at one kind of call, and the test then works out from the recorded calls
// which files had to fail. The groups depend on timing and cannot be known beforehand.
void TestBatchRun::failedSyncFailsItsFilesOnly()
{
    // A file whose bytes may not have reached the disk fails as a failed
    // write, keeps its older output, and the run goes on. A failed write-out
    // is that file's alone; a failed sync of the file system fails every
    // file it was to cover.
    QFETCH(int, failing);
    Fixture f;
    QVERIFY(f.ok());
    constexpr int kFiles = 24;
    QStringList sources;
    QStringList outputs;
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        sources.append(f.source(name, "one. two\r\n"));
        outputs.append(f.output(name));
        QVERIFY(writeBytes(outputs.last(), "older"));
    }
    f.host.theJob.jobs = 4;
    f.host.askOnExistsBox = false;
    RecordedSyncCalls calls;
    calls.fileSystemType = kExtMagic;
    calls.flushTime = kFlushTime;
    // The bytes are written to a temporary file named after the output with ".pid.n.tmp" added.
    // The output's path with a dot after it therefore matches the temporary files of this one
    // output.
    const std::string bad = outputs.at(5).toStdString() + ".";
    // Other kinds of calls succeed. A sync of the file system fails whatever its path, a write-out
    // only for the sixth file. The conditional applies to the whole "or", so both cases give EIO.
    calls.failWith = [&](RecordedSyncCalls::Kind kind, const std::string& path) {
        if (kind != failing)
            return 0;
        return kind == RecordedSyncCalls::FileSystemSync || path.rfind(bad, 0) == 0 ? EIO : 0;
    };
    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));

    // Which files the failure was to cover: for a failed sync of the file
    // system, those written out since the last group's.
    QSet<int> failed;
    // The write-out concerns a single file, so the failure is known without looking at the calls:
    // row 5, the one that "bad" was made from.
    if (failing == RecordedSyncCalls::WriteOut) {
        failed.insert(5);
    } else {
        QSet<int> group;
        // Goes through the calls in the order they were made. The output's name is found by
        // cutting the last three parts off the path: "f05.txt.123.1.tmp" gives "f05.txt". Dots in
        // the folder's name do no harm, as the parts are counted from the end.
        for (const RecordedSyncCalls::Call& call : calls.calls()) {
            // "name.pid.n.tmp"
            const int k = int(outputs.indexOf(
                QString::fromStdString(call.path).section(QLatin1Char('.'), 0, -4)));
            if (call.kind == RecordedSyncCalls::WriteOut) {
                // A file that was written out waits for the next sync of the file system and
                // shares its fate.
                group.insert(k);
            } else if (call.kind == RecordedSyncCalls::DataSync) {
                group.remove(k); // a group of one: its own sync
            } else if (call.kind == RecordedSyncCalls::FileSystemSync) {
                // The failed sync covered everything gathered since the last one. The group is
                // emptied afterwards, as later files belong to the next sync.
                failed += group;
                group.clear();
            }
        }
        // Without a single group there would be nothing to expect, and the comparison below would
        // pass without having tested the failure.
        QVERIFY2(!failed.isEmpty(), "no group was synced");
    }
    QStringList expected;
    for (int k = 0; k < kFiles; ++k) {
        if (failed.contains(k)) {
            // The cause is the system's text for EIO, inside the same message that a failed write
            // gets.
            expected.append(failedText(
                sources.at(k),
                QStringLiteral("无法写入译文文件'%1'（输入/输出错误）").arg(outputs.at(k))));
        }
        // A failed file keeps its older output, because the rename is not made when the sync
        // before it failed. The others have their translation.
        QCOMPARE(readBytes(outputs.at(k)),
                 failed.contains(k) ? QByteArray("older") : QByteArray("[one. ][two]\r\n"));
    }
    QStringList told = f.host.notices;
    QVERIFY(!told.isEmpty());
    // What remains are the failures alone, and they have to come in the order of the rows,
    // although a whole group fails at once.
    told.removeLast(); // the statistics
    QCOMPARE(told, expected);
    QCOMPARE(run.succeeded(), kFiles - int(failed.size()));
    // As many files as outputs, hidden ones included: the temporary files of the failed outputs
    // have been removed.
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden).size(), kFiles);
    QCOMPARE(f.host.problems(), QStringList());
}

void TestBatchRun::manyJobsStayWithinTheDescriptors()
{
    // Every file taken ahead holds its new output and the older one open:
    // with many jobs and the process's usual limit, files failed with "Too
    // many open files". Here the limit is close to what is open already.
    Fixture f;
    QVERIFY(f.ok());
    // With two descriptors for each file, 80 files held open together would need 160, more than
    // the 100 left free below.
    constexpr int kFiles = 80;
    QStringList outputs;
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        f.source(name, "one. two\r\n");
        outputs.append(f.output(name));
        QVERIFY(writeBytes(outputs.last(), "older"));
    }
    f.host.theJob.jobs = 16;
    f.host.askOnExistsBox = false;
    // The limit applies to the whole process, the later tests included, so the old value is kept
    // and put back.
    struct rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Counts the entries for the descriptors this process has open, so the room left for the run
    // hardly depends on what the tests before it left open.
    const rlim_t open = rlim_t(QDir(QStringLiteral("/proc/self/fd")).count());
    struct rlimit limited = saved;
    limited.rlim_cur = open + 100;
    // The soft limit may not go above the hard one. If it had to, the call after this would fail
    // for a reason that has nothing to do with the run.
    QVERIFY(limited.rlim_cur <= saved.rlim_max);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limited), 0);
    CBatchRun run(f.host);
    // The state is only stored here. A check that failed before the limit is restored would leave
    // the function and keep the low limit for the tests that follow.
    const int state = f.run(run);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    QCOMPARE(state, int(CBatchRun::Finished));
    QCOMPARE(f.host.problems(), QStringList());
    QCOMPARE(run.succeeded(), kFiles);
    for (const QString& output : std::as_const(outputs))
        QCOMPARE(readBytes(output), QByteArray("[one. ][two]\r\n"));
}

// In the first row the length 25 is given explicitly, since the constructor would otherwise take
// the NUL as the end of the text. The NUL itself is not in the output; it only parts the line into
// two pieces, and the text after it is translated like the text before it.
void TestBatchRun::sentencesReachTheEngineWhole_data()
{
    QTest::addColumn<QStringList>("control");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("expected");
    // The engine would stop at the NUL and lose the rest of the sentence.
    QTest::newRow("NUL inside a line")
        << QStringList() << QByteArray("Hello\0world. After NUL.\r\n", 25)
        << QByteArray("[Hello][world. After NUL.]\r\n");
    // One sentence beyond what an engine takes goes in pieces split at a blank.
    const QByteArray a(600000, 'a');
    const QByteArray b(600000, 'b');
    // The engine's limit is 1,048,576 characters and the sentence has 1,200,001. Split at the
    // blank, the pieces have 600,001 and 600,000 and both fit. The blank stays with the first
    // piece, so no character is lost.
    QTest::newRow("sentence longer than an engine takes")
        << QStringList{QStringLiteral("longest=%1").arg(1 << 20)} << a + ' ' + b + "\r\n"
        << "[" + a + " ][" + b + "]\r\n";
}

void TestBatchRun::sentencesReachTheEngineWhole()
{
    QFETCH(QStringList, control);
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, expected);
    Fixture f(control + QStringList{QStringLiteral("log=0")});
    QVERIFY(f.ok());
    f.source(QStringLiteral("in.txt"), source);
    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    // No question means that no sentence failed: the engine accepted every piece it was given.
    QCOMPARE(f.host.questions, QStringList());
    const QByteArray written = readBytes(f.output(QStringLiteral("in.txt")));
    // A mismatch shows only the first 200 bytes, with a NUL or a line end visible as a percent
    // code, instead of printing more than a megabyte.
    QVERIFY2(written == expected, written.left(200).toPercentEncoding().constData());
    QCOMPARE(run.succeeded(), 1);
    QCOMPARE(f.host.problems(), QStringList());
}

void TestBatchRun::failedSentence_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("moreLines");
    QTest::addColumn<QByteArray>("expected");
    // The failed sentence disappears from the output without a trace, and its neighbours move
    // together: "[One. ][three]".
    QTest::newRow("go on, sentence left out")
        << int(A::Yes) << 0 << QByteArray("[One. ][three]\r\n");
    // The failed file leaves the old output alone.
    QTest::newRow("no, the file fails") << int(A::No) << 0 << QByteArray("old");
    // The engine has the next buffers already when the first one fails.
    QByteArray long_("[One. ][three]\r\n");
    for (int i = 0; i < 4000; ++i)
        long_ += "[Filler line " + QByteArray::number(i) + ".]\r\n";
    QTest::newRow("several buffers, go on") << int(A::Yes) << 4000 << long_;
    // The thousands of lines after the failed sentence must not bring the file back: once it has
    // failed, the older output stays as it was.
    QTest::newRow("several buffers, the file fails") << int(A::No) << 4000 << QByteArray("old");
}

void TestBatchRun::failedSentence()
{
    QFETCH(int, answer);
    QFETCH(int, moreLines);
    QFETCH(QByteArray, expected);

    Fixture f({QStringLiteral("fail=BAD")});
    QVERIFY(f.ok());
    // The failing sentence is in the middle of the first line, so there is a translated sentence
    // before it and one after it.
    QByteArray text = "One. BAD two. three\r\n";
    for (int i = 0; i < moreLines; ++i)
        text += "Filler line " + QByteArray::number(i) + ".\r\n";
    const QString first = f.source(QStringLiteral("a.txt"), text);
    f.source(QStringLiteral("b.txt"), "fine\r\n");
    QVERIFY(writeBytes(f.output(QStringLiteral("a.txt")), "old"));
    f.host.askOnExistsBox = false;
    f.host.answers = {{Q::SentenceFailed, A(answer)}};

    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    // The sentence is shown without its closing blank but counted with it: "BAD two." has 8
    // characters and the blank makes 9. Lines are counted from 1.
    QCOMPARE(
        f.host.questions.first(),
        QStringLiteral("翻译句子失败：第 1 行“BAD two.”，该句长度为 9 字。\n还要继续翻译吗？"));
    QCOMPARE(readBytes(f.output(QStringLiteral("a.txt"))), expected);
    // Whatever becomes of the first file, the second is translated: the answer No ends a file, not
    // the run.
    QCOMPARE(readBytes(f.output(QStringLiteral("b.txt"))), QByteArray("[fine]\r\n"));
    const bool failed = answer == int(A::No);
    QCOMPARE(run.succeeded(), failed ? 1 : 2);
    // A failed file is done as well, unlike a skipped one, so the count is 2 for both answers.
    QCOMPARE(run.nextFile(), 2);
    // Compares two truth values, so it checks both directions: the failure is told when the answer
    // was No, and is not the first notice when it was Yes.
    QCOMPARE(f.host.notices.first() == failedText(first, QStringLiteral("有句子翻译失败")), failed);
    QCOMPARE(f.host.problems(), QStringList());
}

void TestBatchRun::engineShortcomings_data()
{
    QTest::addColumn<QStringList>("control");
    QTest::addColumn<bool>("withExtract");
    QTest::addColumn<int>("failedSentences");
    QTest::addColumn<QByteArray>("expected");
    // The function is not in the engine at all. The blank after "A." then has no effect, and the
    // whole line goes to the engine in one piece.
    QTest::newRow("no ExtractSentenceW: the line is one sentence")
        << QStringList() << false << 0 << QByteArray("[A. B]\r\n[C]\r\n");
    // Line ends alone were written and counted as a translated file.
    QTest::newRow("no terminator in the buffer: every sentence fails, so does the file")
        << QStringList{QStringLiteral("noTerminator=1")} << true << 3 << QByteArray("older");
}

// Sets up its own folders and host because the fixture has no way to install an engine without
// ExtractSentenceW.
void TestBatchRun::engineShortcomings()
{
    QFETCH(QStringList, control);
    QFETCH(bool, withExtract);
    QFETCH(int, failedSentences);
    QFETCH(QByteArray, expected);

    TestProgramFolder program;
    QTemporaryDir dir;
    QVERIFY(program.isValid() && dir.isValid());
    QVERIFY(program.installEngine(EngineCatalog::EnToHans, control, withExtract));
    FakeBatchHost host;
    host.theJob.outDir = dir.filePath(QStringLiteral("out/"));
    QVERIFY(QDir().mkpath(host.theJob.outDir));
    host.theJob.sources = {dir.filePath(QStringLiteral("s.txt"))};
    QVERIFY(writeBytes(host.theJob.sources.first(), "A. B\r\nC\r\n"));
    const QString output = host.theJob.outDir + QStringLiteral("s.txt");
    // The older output tells a failed file from an empty success: it has to be untouched when no
    // sentence could be translated.
    QVERIFY(writeBytes(output, "older"));
    host.askOnExistsBox = false;
    // The three sentences are "A. ", "B" and "C". Each failure is answered with "go on", so the
    // file fails because nothing was translated, not because the user gave it up.
    for (int i = 0; i < failedSentences; ++i)
        host.answers.append({Q::SentenceFailed, A::Yes});

    CBatchRun run(host);
    QVERIFY(run.claim());
    run.runWorker();
    const bool failed = failedSentences > 0;
    QCOMPARE(run.succeeded(), failed ? 0 : 1);
    QCOMPARE(readBytes(output), expected);
    QCOMPARE(host.notices.size(), failed ? 2 : 1);
    if (failed)
        QCOMPARE(host.notices.first(),
                 failedText(host.theJob.sources.first(), QStringLiteral("所有句子都翻译失败")));
    // A failed file appears in two of the arguments, among the files without a translation and in
    // the separate count of failures at the end.
    QCOMPARE(host.notices.last(), CBatchRun::statisticsText(host.theJob.outDir, failed ? 0 : 1,
                                                            failed ? 1 : 0, false, failed ? 1 : 0));
    QCOMPARE(host.problems(), QStringList());
}

// One run over seven rows, five of which must fail, each for its own reason and without holding up
// the next. The two good ones come last, so they also show that the run got through to the end.
void TestBatchRun::badSources()
{
    Fixture f;
    QVERIFY(f.ok());
    const QString missing = f.sources.filePath(QStringLiteral("missing.txt"));
    f.host.theJob.sources.append(missing);
    // The folder has the name of a text file, so the name alone does not give it away.
    const QString folder = f.sources.filePath(QStringLiteral("folder.txt"));
    QVERIFY(QDir().mkpath(folder));
    f.host.theJob.sources.append(folder);
    // An output path taken by a directory is not replaced.
    f.source(QStringLiteral("blocked.txt"), "x\r\n");
    // The source of this row is fine; only the place of its output is taken, by a folder.
    QVERIFY(QDir().mkpath(f.output(QStringLiteral("blocked.txt"))));
    // A pipe in a source's place is refused, not waited for, and not even
    // opened: a writer waiting on it would go on into a closed pipe.
    const QString pipe = f.sources.filePath(QStringLiteral("pipe.txt"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    f.host.theJob.sources.append(pipe);
    // The watch records whether the pipe is opened. It does not block, so the read after the run
    // returns at once when there is no event.
    const int opens = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(opens >= 0);
    QVERIFY(::inotify_add_watch(opens, QFile::encodeName(pipe).constData(), IN_OPEN) >= 0);
    // A file larger than a run holds in memory (sparse here: it takes no room).
    const QString huge = f.sources.filePath(QStringLiteral("huge.txt"));
    {
        QFile file(huge);
        // One byte more than the limit. The size is set without writing any data.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(kMaxTextFileSize + 1));
    }
    f.host.theJob.sources.append(huge);
    // A source in another encoding is still translated, character by character as decoded.
    const QByteArray shiftJis("\x93\xfa\x96\x7b\x8c\xea\x81\x42\r\n");
    const QString wrong = f.source(QStringLiteral("wrong.txt"), shiftJis);
    f.source(QStringLiteral("good.txt"), "good\r\n");
    f.host.askOnExistsBox = false;

    CBatchRun run(f.host);
    {
        // Opening a pipe for reading waits until someone writes to it. The guard covers the run
        // alone, so that a run caught there ends the test instead of waiting for good.
        const HangGuard guard;
        QCOMPARE(f.run(run), int(CBatchRun::Finished));
    }
    const QString blocked = f.output(QStringLiteral("blocked.txt"));
    // The failures come in the order of the rows. Only the first five notices are compared, since
    // the file in another encoding may cause a notice of its own before the statistics.
    QCOMPARE(f.host.notices.mid(0, 5),
             (QStringList{
                 failedText(missing, QStringLiteral("无法读取原文文件（文件或文件夹不存在）")),
                 failedText(folder, QStringLiteral("无法读取原文文件（不是普通文件）")),
                 failedText(f.sources.filePath(QStringLiteral("blocked.txt")),
                            QStringLiteral("无法创建译文文件'%1'（这是一个文件夹）").arg(blocked)),
                 failedText(pipe, QStringLiteral("无法读取原文文件（不是普通文件）")),
                 failedText(huge, QStringLiteral("原文文件太大（最多 512 MB）"))}));
    QVERIFY(QFileInfo(blocked).isDir());
    char event[sizeof(inotify_event) + NAME_MAX + 1];
    // No event has arrived, so the read gives -1: the pipe was recognised by its kind and never
    // opened.
    QCOMPARE(::read(opens, event, sizeof event), ssize_t(-1));
    ::close(opens);
    QCOMPARE(run.succeeded(), 2);
    // All seven rows are done, the failed ones included.
    QCOMPARE(run.nextFile(), 7);
    // The summary does not claim that everything was translated.
    QVERIFY2(f.host.notices.last().contains(QStringLiteral("翻译结束，但有 5 个文件翻译失败！")),
             qPrintable(f.host.notices.last()));
    QVERIFY(!f.host.notices.last().contains(QStringLiteral("翻译全部完成")));
    QCOMPARE(readBytes(wrong), shiftJis);
    // Only the bracket is checked. The text was decoded with the wrong encoding, and which
    // characters come out of that is not the point here.
    QVERIFY(readBytes(f.output(QStringLiteral("wrong.txt"))).startsWith('['));
    QCOMPARE(readBytes(f.output(QStringLiteral("good.txt"))), QByteArray("[good]\r\n"));
    // The folder blocked.txt is no file and is not listed. Nothing else may lie here, so the
    // failed rows left no temporary files behind.
    QCOMPARE(QDir(f.out.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("good.txt"), QStringLiteral("wrong.txt")}));

    // An output folder nobody may write in, not even root.
    FakeBatchHost host;
    // The job is copied from the run above, and only the output folder and the list of sources are
    // changed.
    host.theJob = f.host.theJob;
    host.theJob.outDir = QStringLiteral("/proc/");
    host.theJob.sources = {f.sources.filePath(QStringLiteral("good.txt"))};
    CBatchRun locked(host);
    QVERIFY(locked.claim());
    locked.runWorker();
    // The start is enough: the rest of the message names the output and the system's reason.
    QVERIFY2(host.notices.first().startsWith(
                 failedText(host.theJob.sources.first(), QStringLiteral("无法创建译文文件"))),
             qPrintable(host.notices.first()));
    QCOMPARE(locked.runState(), int(CBatchRun::Finished));
    QCOMPARE(locked.succeeded(), 0);
}

// Without the engine no row is begun: there is one notice and no statistics, nextFile() stays at
// 0, and no output is created.
void TestBatchRun::engineMissing()
{
    Fixture f;
    QVERIFY(f.ok());
    f.host.theJob.direction = EngineCatalog::HansToEn; // not installed
    f.source(QStringLiteral("a.txt"), "a\r\n");
    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    QCOMPARE(f.host.notices, QStringList{QStringLiteral("您没有安装所选翻译引擎")});
    QCOMPARE(f.host.noticeKinds, QList<BatchNotice>{BatchNotice::EngineMissing});
    QCOMPARE(run.nextFile(), 0);
    QVERIFY(!QFile::exists(f.output(QStringLiteral("a.txt"))));
}

void TestBatchRun::engineGoesDown_data()
{
    QTest::addColumn<QStringList>("control");
    QTest::addColumn<QList<FakeBatchHost::Step>>("answers");
    QTest::addColumn<QString>("what");
    // The trigger ties the fault to a sentence with "boom", so only the second file meets it.
    // Signal 11 is SIGSEGV, the crash in the middle of a translation.
    QTest::newRow("crash") << QStringList{"crash=SimpleTransSent", "trigger=boom"}
                           << QList<FakeBatchHost::Step>{}
                           << QStringLiteral("翻译引擎异常退出（英文=>简体中文）：收到信号 11");
    QTest::newRow("abort while splitting")
        << QStringList{"abort=ExtractSentenceW", "trigger=boom"} << QList<FakeBatchHost::Step>{}
        << QStringLiteral("翻译引擎异常退出（英文=>简体中文）：收到信号 6");
    // The first answer, No, lets the engine go on, and the question has to come back. The second,
    // Yes, stops it. A run that asked only once would leave an answer over.
    QTest::newRow("never returns, stopped")
        << QStringList{"hang=SimpleTransSent", "trigger=boom"}
        << QList<FakeBatchHost::Step>{{Q::EngineNotResponding, A::No},
                                      {Q::EngineNotResponding, A::Yes}}
        << QStringLiteral("翻译引擎“英文=>简体中文”没有响应，已被停止。");
}

void TestBatchRun::engineGoesDown()
{
    QFETCH(QStringList, control);
    QFETCH(QList<FakeBatchHost::Step>, answers);
    QFETCH(QString, what);
    Fixture f(control);
    QVERIFY(f.ok());
    // The time allowed for a call is shared by all engines in the program, so the old value is
    // kept. 150 ms makes the question about the hanging engine come quickly.
    const int previous = CTransEngine::CallLimitMs();
    CTransEngine::SetCallLimitMs(150);
    f.source(QStringLiteral("a.txt"), "One. Two.\r\n");
    const QString bad = f.source(QStringLiteral("b.txt"), "Fine. Then boom.\r\n");
    f.source(QStringLiteral("c.txt"), "Three.\r\n");
    f.host.answers = answers;
    CBatchRun run(f.host);
    const int state = f.run(run);
    // Restored before the first check, because a check that fails leaves the function.
    CTransEngine::SetCallLimitMs(previous);

    // The file is reported, and the run goes on with a new engine.
    QCOMPARE(state, int(CBatchRun::Finished));
    // The files before and after the bad one are translated. The third shows that a new engine was
    // started, since the old one was gone.
    QCOMPARE(run.succeeded(), 2);
    QCOMPARE(run.nextFile(), 3);
    QCOMPARE(f.host.noticeKinds,
             (QList<BatchNotice>{BatchNotice::FileFailed, BatchNotice::Statistics}));
    QVERIFY2(f.host.notices.first().startsWith(failedText(bad, what)),
             qPrintable(f.host.notices.first()));
    QCOMPARE(readBytes(f.output(QStringLiteral("a.txt"))), QByteArray("[One. ][Two.]\r\n"));
    // "Fine." came before the fault, but an engine that goes down leaves no partial output, unlike
    // a stop by the user.
    QVERIFY(!QFile::exists(f.output(QStringLiteral("b.txt"))));
    QCOMPARE(readBytes(f.output(QStringLiteral("c.txt"))), QByteArray("[Three.]\r\n"));
    // Both questions about the hanging engine were really put, so the first answer did let it go
    // on.
    QVERIFY(f.host.answers.isEmpty());
}

// The room for a translation is 8 times the sentence's length, with 64 as the least: 3 characters
// would give 24 and get 64, 1024 give 8192, 1025 give 8200.
void TestBatchRun::sentenceBuffer_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("control");
    QTest::newRow("3 units get the floor of 64") << 3 << QStringList();
    QTest::newRow("1024 units, shared buffer") << 1024 << QStringList();
    QTest::newRow("1025 units, own buffer") << 1025 << QStringList();
    QTest::newRow("100000 units") << 100000 << QStringList();
    // Seven copies of 2000 characters in brackets are 7 x 2002 = 14,014, which still fits into the
    // 16,000 provided.
    QTest::newRow("translation fills 8 x n") << 2000 << QStringList{QStringLiteral("expand=7")};
    // The length the engine answers is not to be believed. The room expected is 24,000, that is 8
    // x 3000, so the sentence was cut at the end of the line.
    QTest::newRow("engine answers a length past the line")
        << 3000 << QStringList{QStringLiteral("extractLength=1000000")};
}

void TestBatchRun::sentenceBuffer()
{
    QFETCH(int, length);
    QFETCH(QStringList, control);

    Fixture f(control);
    QVERIFY(f.ok());
    // Without a blank or a full stop the line is a single sentence, and its length is the length
    // of the row.
    const QByteArray line(length, 'w');
    f.source(QStringLiteral("long.txt"), line + "\r\n");
    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));

    const QStringList calls = f.engineCalls(QStringLiteral("SimpleTransSent"));
    QCOMPARE(calls.size(), 1);
    // The size of the buffer is the first value after the name in the logged call. The tab after
    // the number keeps 64 from matching 640.
    QVERIFY(calls.first().startsWith(
        QStringLiteral("SimpleTransSent\t%1\t").arg(std::max(64, 8 * length))));
    QByteArray expected;
    // The engine repeats its answer as often as "expand" says; the other rows get it once.
    const int copies = control.contains(QStringLiteral("expand=7")) ? 7 : 1;
    for (int i = 0; i < copies; ++i)
        expected += '[' + line + ']';
    QCOMPARE(readBytes(f.output(QStringLiteral("long.txt"))), expected + "\r\n");
}

// The lists begin with 0 and go on with the start of every further sentence, the end of every line
// and the end of the file, which is why values repeat: in the first row 9 is the end of line one
// and the start of "Three".
void TestBatchRun::progressCountsBytes_data()
{
    // The bar's range is the source's bytes, so its position counts bytes
    // too: each line's end exactly, a sentence's end as far into the line's
    // bytes as it is into its characters. Counted in characters with two for
    // every line end, LF files ran past the end and Unicode files stopped
    // short of it.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<qint64>>("positions");
    QTest::newRow("LF lines") << QByteArray("One. Two\nThree\n")
                              << QList<qint64>{0, 5, 9, 9, 15, 15};
    // The first line has 10 bytes with its CR LF. Its first sentence ends after 3 of 5 characters,
    // and with one more counted for the line end that is 10 x 3 / 6 = 5. The last line adds its
    // single byte, which gives 11.
    QTest::newRow("GBK, CRLF, last line without one") << QByteArray("\xD6\xD0\xCE\xC4\xA1\xA3"
                                                                    "ab\r\nc")
                                                      << QList<qint64>{0, 5, 10, 10, 11, 11};
    // The mark belongs to the first line's bytes: 3 + 9 + 2 + 1 = 15. The first sentence ends at
    // 15 x 3 / 6, rounded down to 7.
    QTest::newRow("UTF-8 with a mark")
        << QByteArray("\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87\xE3\x80\x82"
                      "ab\n")
        << QList<qint64>{0, 7, 15, 15};
    // The length is given because of the zero bytes. 22 bytes times 5 of 9 characters is 12, and
    // the line's end is exactly 22.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFEO\0n\0e\0.\0 \0T\0w\0o\0\r\0\n\0", 22)
                            << QList<qint64>{0, 12, 22, 22};
}

void TestBatchRun::progressCountsBytes()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<qint64>, positions);
    Fixture f;
    QVERIFY(f.ok());
    f.source(QStringLiteral("p.txt"), content);
    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    // The range is the size of the file on disk, its mark and line ends included, so the last
    // position has to be equal to it.
    QCOMPARE(f.host.fileRanges, QList<qint64>{content.size()});
    QCOMPARE(f.host.filePositions, positions);
}

void TestBatchRun::largeFile()
{
    Fixture f({QStringLiteral("log=0")});
    QVERIFY(f.ok());
    // 50 MB in lines of 1000 characters, the last without a line end.
    QByteArray line(998, 'z');
    // Together with the line end each line has 1000 bytes, which makes the sizes below easy to
    // check.
    line += "\r\n";
    QByteArray content;
    // Reserving the final size keeps the array from being moved again and again while it grows.
    content.reserve(50 * 1000 * 1000);
    for (int i = 0; i < 50 * 1000; ++i)
        content += line;
    content.chop(2);
    f.source(QStringLiteral("big.txt"), content);
    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    QCOMPARE(run.succeeded(), 1);
    // Each line grows by its two brackets to 1002 bytes. The last line counts in full because the
    // output gives it the line end it lacks in the source.
    QCOMPARE(QFileInfo(f.output(QStringLiteral("big.txt"))).size(), qint64(50 * 1000) * 1002);
    // The source is 2 bytes short of 50,000,000, and the bar has to end exactly there even for a
    // file of this size.
    QCOMPARE(f.host.filePositions.last(), qint64(content.size()));
}

// The result tells the engine whether to go on: 1 for yes, 0 for the end. It is 0 both when all is
// done and when a stop was confirmed, and only the state tells the two apart.
void TestBatchRun::transProgress_data()
{
    QTest::addColumn<bool>("stopRequested");
    QTest::addColumn<int>("answer");
    QTest::addColumn<unsigned>("total");
    QTest::addColumn<unsigned>("done");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("state");
    QTest::newRow("under way") << false << -1 << 10u << 3u << 1 << int(CBatchRun::Running);
    QTest::newRow("complete") << false << -1 << 10u << 10u << 0 << int(CBatchRun::Running);
    QTest::newRow("stop confirmed")
        << true << int(A::Yes) << 10u << 3u << 0 << int(CBatchRun::Stopping);
    QTest::newRow("stop declined")
        << true << int(A::No) << 10u << 3u << 1 << int(CBatchRun::Running);
}

void TestBatchRun::transProgress()
{
    QFETCH(bool, stopRequested);
    QFETCH(int, answer);
    QFETCH(unsigned, total);
    QFETCH(unsigned, done);
    QFETCH(int, result);
    QFETCH(int, state);

    // The checks sit in a callback. Had the run never called it, the test would pass without
    // having checked anything.
    bool checked = false;
    // Drive OnTransProgress while the run is Running: from inside the first report.
    struct Probe : FakeBatchHost
    {
        // Called from the first report of the run, at a moment when the run is in the state
        // Running and a stop can be asked for.
        std::function<void()> atStart;
        void setOverallRange(int) override
        {
            if (atStart)
                atStart();
        }
    } probe;
    probe.theJob.sources = {QStringLiteral("/nonexistent/a.txt")};
    // With no engine for this direction and no such source, the run has nothing to translate, and
    // the callback is all that happens in it.
    probe.theJob.direction = -1;
    CBatchRun probed(probe);
    // Set only after the run has been made, because the callback refers to it.
    probe.atStart = [&] {
        if (stopRequested)
            probed.requestStop();
        if (answer >= 0)
            probe.answers = {{Q::ConfirmStop, A(answer)}};
        // A check that fails here leaves only the callback. "checked" then stays false, so the
        // test is left at the end as well.
        QCOMPARE(probed.OnTransProgress(total, done), result);
        QCOMPARE(probed.runState(), state);
        // A confirmed stop sets the bar back to 0. In the other rows the position is the value
        // that was handed in.
        QCOMPARE(probe.filePositions.last(),
                 qint64(stopRequested && answer == int(A::Yes) ? 0 : done));
        checked = true;
    };
    QVERIFY(probed.claim());
    probed.runWorker();
    QVERIFY(checked);
    QCOMPARE(probe.problems(), QStringList());
}

// The line is named as the user would count it, from 1, however far down the file it is. With
// 40,000 lines of 7 bytes before it, the number has to be carried across 280,000 bytes of text.
void TestBatchRun::failedSentenceIsFoundByLine_data()
{
    QTest::addColumn<int>("linesBefore");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("first line") << 0 << QByteArray("BAD one.") << u"“BAD one.”"_s;
    // Far enough down that the engine gets the file in several buffers.
    QTest::newRow("past the first buffer") << 40000 << QByteArray("BAD one.") << u"“BAD one.”"_s;
    // The first 20 characters are shown, "BAD and a great many", followed by an ellipsis.
    QTest::newRow("long sentence shown by its start")
        << 3 << QByteArray("BAD and a great many words after it.") << u"“BAD and a great many…”"_s;
}

void TestBatchRun::failedSentenceIsFoundByLine()
{
    QFETCH(int, linesBefore);
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    Fixture f({QStringLiteral("fail=BAD")});
    QVERIFY(f.ok());
    f.source(QStringLiteral("a.txt"),
             QByteArray("fine.\r\n").repeated(linesBefore) + line + "\r\n");
    f.host.answers = {{Q::SentenceFailed, A::Yes}};
    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    // If there was not exactly one question, the notices tell what happened instead, for example
    // that the file failed for some other cause.
    QVERIFY2(f.host.questions.size() == 1, qPrintable(f.host.notices.join(u'|')));
    // The comparison ends at the comma before the sentence's length, which failedSentence checks.
    QVERIFY2(f.host.questions.first().startsWith(
                 u"翻译句子失败：第 %1 行%2，"_s.arg(linesBefore + 1).arg(shown)),
             qPrintable(f.host.questions.first()));
}

void TestBatchRun::fileOwnEncodingWins()
{
    Fixture f;
    QVERIFY(f.ok());
    // "中文。" in BIG5 and in GBK; the run's own choice is GBK.
    f.source(QStringLiteral("big5.txt"), "\xA4\xA4\xA4\xE5\xA1\x43\r\n");
    f.source(QStringLiteral("gbk.txt"), "\xD6\xD0\xCE\xC4\xA1\xA3\r\n");
    f.host.theJob.srcCode = 0;
    // The entries go with the sources by position. The 1 makes the first file BIG5 although the
    // run's choice is GBK, and without it the same bytes would be read as other characters.
    f.host.theJob.sourceCodes = {1, -1};
    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    // Both files hold the same text, so both outputs have to be the same bytes, whatever encoding
    // the text came from.
    const QByteArray expected("[\xD6\xD0\xCE\xC4\xA1\xA3]\r\n");
    QCOMPARE(readBytes(f.output(QStringLiteral("big5.txt"))), expected);
    QCOMPARE(readBytes(f.output(QStringLiteral("gbk.txt"))), expected);
}

void TestBatchRun::sameNamesFromTwoFolders()
{
    Fixture f;
    QVERIFY(f.ok());
    // The second source is written into this folder, so it has to exist first.
    QVERIFY(QDir(f.sources.path()).mkdir(QStringLiteral("b")));
    f.source(QStringLiteral("a.txt"), "First.\r\n");
    f.source(QStringLiteral("b/a.txt"), "Second.\r\n");
    CBatchRun run(f.host);
    QCOMPARE(f.run(run), int(CBatchRun::Finished));
    QCOMPARE(run.succeeded(), 2);
    QVERIFY(readBytes(f.output(QStringLiteral("a.txt"))).contains("First"));
    // Both rows would be written to a.txt. The second gets a number instead, so it neither
    // overwrites the first nor raises a question about an existing file.
    QVERIFY(readBytes(f.output(QStringLiteral("a (2).txt"))).contains("Second"));
}

void TestBatchRun::outputNames_data()
{
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("distinct") << QStringList{u"/x/a.txt"_s, u"/x/b.txt"_s}
                              << QStringList{u"a.txt"_s, u"b.txt"_s};
    // The first source keeps its plain name, and the numbering starts at 2.
    QTest::newRow("same name thrice") << QStringList{u"/x/a.txt"_s, u"/y/a.txt"_s, u"/z/a.txt"_s}
                                      << QStringList{u"a.txt"_s, u"a (2).txt"_s, u"a (3).txt"_s};
    // The second a.txt would become "a (2).txt", but the third source has that name by itself and
    // keeps it. The second therefore goes on to 3, even though it comes earlier in the list.
    QTest::newRow("a number another source already has")
        << QStringList{u"/x/a.txt"_s, u"/y/a.txt"_s, u"/x/a (2).txt"_s}
        << QStringList{u"a.txt"_s, u"a (3).txt"_s, u"a (2).txt"_s};
    // The number goes before the extension. The dot at the start of ".notes" begins no extension,
    // so the number goes to the end of the name there.
    QTest::newRow("no extension, hidden name")
        << QStringList{u"/x/README"_s, u"/y/README"_s, u"/x/.notes"_s, u"/y/.notes"_s}
        << QStringList{u"README"_s, u"README (2)"_s, u".notes"_s, u".notes (2)"_s};
    QTest::newRow("names differing in case are different files")
        << QStringList{u"/x/A.txt"_s, u"/y/a.txt"_s} << QStringList{u"A.txt"_s, u"a.txt"_s};
}

void TestBatchRun::outputNames()
{
    QFETCH(QStringList, sources);
    QFETCH(QStringList, names);
    // The leading colons are needed: inside the class the plain name means this test, which hides
    // the function being tested.
    QCOMPARE(::outputNames(sources), names);
}

void TestBatchRun::abbreviatePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("available");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits") << QStringLiteral("/a/b.txt") << 9 << QStringLiteral("/a/b.txt");
    // A path has to be narrower than the room to be left alone: 10 characters in 10 are shortened,
    // while the row above has 8 in 9. The result has 9, again one less than the room.
    QTest::newRow("exactly as wide is shortened")
        << QStringLiteral("abcdefghij") << 10 << QStringLiteral("abc...hij");
    QTest::newRow("shortened") << QStringLiteral("abcdefghij") << 8 << QStringLiteral("abc...j");
    // The first three characters and the dots are kept in any case, so the result can be wider
    // than the room: 6 characters for 3.
    QTest::newRow("nothing of the end fits")
        << QStringLiteral("abcdefghij") << 3 << QStringLiteral("abc...");
}

void TestBatchRun::abbreviatePath()
{
    // The function measures text through the callback it is given. Counting characters here makes
    // the widths in the table independent of any font.
    QFETCH(QString, path);
    QFETCH(int, available);
    QFETCH(QString, expected);
    // One unit of width per character.
    QCOMPARE(AbbreviatePath(path, available, [](const QString& s) { return int(s.size()); }),
             expected);
}

// This main makes no application object, so the run has to work without one and without an event
// loop. The .moc file is included below because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_APPLESS_MAIN(TestBatchRun)
#include "tst_batchrun.moc"
