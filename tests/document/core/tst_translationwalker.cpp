// The paragraph and sentence walk of both translations, against the test
// engine, without any widget.

#include "CodePage.h"
#include "DocText.h"
#include "EngineCatalog.h"
#include "SentencePairs.h"
#include "TestProgramFolder.h"
#include "TransEngine.h"
#include "TranslationMemory.h"
#include "TranslationObserver.h"
#include "TranslationWalker.h"

#include <QTemporaryDir>
#include <QTest>

// Runs the walker over short and very long texts and compares what it reports with results worked
// out by hand or taken from a reference walk. A test installs an engine in a temporary program
// folder, loads it and gives the walker a Recorder, which collects the translation, the questions
// asked and the positions, and whose fields decide the answers. The walker also fills two tables
// of spans, counted in GBK bytes, one for the original and one for the translation. The test
// engine puts each sentence it translates in square brackets, so an expected string shows how the
// text was split. The types declared here are those the data tables hold as columns.
Q_DECLARE_METATYPE(SentenceTable)
Q_DECLARE_METATYPE(LineJoining)
Q_DECLARE_METATYPE(WalkResult)

namespace {

// Turns a table into text such as {0,13} {13,4}, so that a single QCOMPARE covers every span and a
// mismatch prints both tables in full.
QString dump(const SentenceTable& t)
{
    QStringList parts;
    for (const SentenceSpan& e : t)
        parts << QStringLiteral("{%1,%2}").arg(e.start).arg(e.length);
    return parts.join(QLatin1Char(' '));
}

// Stands in for the user: it answers from fields that a test sets before the walk and notes what
// it was asked. The defaults accept long sentences, skip failed ones and never cancel, so a test
// changes only the answer it is about.
class Recorder : public ITranslationObserver
{
public:
    QString appended;
    QList<int> longAsked;
    QList<int> failedAsked;
    QStringList reasons;
    QList<int> failedAt; // original byte positions
    // Both numbers of each call go in one after the other, so the list is twice as long as the
    // number of calls.
    QList<int> started;
    bool skipFailed = true;
    bool acceptLong = true;
    int cancelBefore = -1; // index of the sentence before which the run is cancelled
    int asked = 0;

    // With cancelBefore at 2 the calls return true, true, false: two sentences are done and the
    // third is not started. A negative value allows the whole run and leaves asked at 0.
    bool continueRun() override { return cancelBefore < 0 || asked++ < cancelBefore; }
    bool acceptLongSentence(int units) override
    {
        longAsked << units;
        return acceptLong;
    }
    // The sentence and the reason arrive as views, so only the length and a copy of the reason are
    // kept beyond the call.
    bool skipFailedSentence(int position, QStringView sentence, std::u16string_view reason) override
    {
        failedAsked << int(sentence.size());
        failedAt << position;
        reasons << QString::fromStdU16String(std::u16string(reason));
        return skipFailed;
    }
    void sentenceStarted(int p, int m) override { started << p << m; }
    void appendTranslation(const QString& text) override { appended += text; }
};

// Installing, loading and every memory call must use the same direction, or a test would look for
// its pairs and its call log in the wrong place.
constexpr int kDirection = EngineCatalog::EnToHans;

} // namespace

class TestTranslationWalker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeText_data();
    void wholeText();
    void skippedSentenceLeavesGap();
    void failedSentenceAnsweredNo();
    void bufferRoom_data();
    void bufferRoom();
    void sentenceInPieces();
    void cancelledQuietly();
    void engineWithoutSplitter();
    void selectedParagraphInserts();
    void joinedWrappedLines_data();
    void joinedWrappedLines();
    void memoryBeforeEngine();
    void memoryOverSeveralBuffers();
    void severalBuffers_data();
    void severalBuffers();
    void documentInPieces();
    void memoryWithLongSentenceAndCancel();
    void selectedParagraphFromMemory();
    void memoryKeepsEachLinesIndentation();

private:
    // Installs the engine files with the given control lines, then loads them; the engine is not
    // loaded if the installation fails. Callers wrap it in QVERIFY, so a test stops there instead
    // of walking with no engine. They declare the folder before the engine, so the engine is
    // destroyed first.
    bool load(TestProgramFolder& folder, CTransEngine& engine, const QStringList& control = {},
              bool withExtract = true)
    {
        return folder.installEngine(kDirection, control, withExtract) && engine.Load(kDirection);
    }
};

void TestTranslationWalker::wholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<SentenceTable>("original");
    QTest::addColumn<SentenceTable>("translated");
    // The blank after a full stop belongs to the sentence before it: "Hello world. " is 13 bytes
    // and "Bye." starts at 13. The brackets add two bytes to each translated span, giving 15 and
    // 6. Line breaks belong to no span.
    QTest::newRow("two sentences")
        << QStringLiteral("Hello world. Bye.\r\n") << QStringLiteral("[Hello world. ][Bye.]\r\n")
        << SentenceTable{{0, 13}, {13, 4}} << SentenceTable{{0, 15}, {15, 6}};
    // The two line breaks take bytes 5 to 8, so "C." starts at 9 in the original; in the
    // translation they take 9 to 12 and "[C.]" starts at 13. The last paragraph gets a line break
    // in the translation though the original has none.
    QTest::newRow("blank line, no final break")
        << QStringLiteral("A. B.\r\n\r\nC.") << QStringLiteral("[A. ][B.]\r\n\r\n[C.]\r\n")
        << SentenceTable{{0, 3}, {3, 2}, {9, 2}} << SentenceTable{{0, 5}, {5, 4}, {13, 4}};
    QTest::newRow("empty text is one empty paragraph")
        << QString() << QStringLiteral("\r\n") << SentenceTable{} << SentenceTable{};
    // Half-width katakana and the emoji have no GBK form: one byte each.
    QTest::newRow("characters GBK lacks")
        << QStringLiteral("ｶﾀｶﾅ。\U0001F600です。")
        << QStringLiteral("[ｶﾀｶﾅ。][\U0001F600です。]\r\n") << SentenceTable{{0, 6}, {6, 7}}
        << SentenceTable{{0, 8}, {8, 9}};
}

void TestTranslationWalker::wholeText()
{
    // The last two columns are the spans expected in the original and in the translation, both in
    // GBK bytes.
    QFETCH(QString, text);
    QFETCH(QString, translation);
    QFETCH(SentenceTable, original);
    QFETCH(SentenceTable, translated);
    TestProgramFolder folder;
    CTransEngine engine;
    QVERIFY(load(folder, engine));
    QTemporaryDir dir;
    // Declared after the directory, so the database object is destroyed before the directory is
    // removed.
    CTranslationMemory memory(dir.filePath(QStringLiteral("memory.db")));
    QVERIFY(memory.isOpen());
    // Without the memory, with it empty, then with every sentence in it: the
    // same translation and tables each time.
    for (int pass = 0; pass < 3; ++pass) {
        // The recorder, the walker and the tables are new in each pass; only the engine and the
        // memory carry over. That is how the sentences stored in the second pass become the hits
        // of the third.
        Recorder recorder;
        CTranslationWalker walker(engine, recorder);
        if (pass > 0)
            walker.setMemory(&memory, true);
        SentenceTable org;
        SentenceTable trans;
        QCOMPARE(walker.translateText(text, org, trans), WalkResult::Completed);
        QCOMPARE(recorder.appended, translation);
        QCOMPARE(dump(org), dump(original));
        QCOMPARE(dump(trans), dump(translated));
        // The second pass finds nothing because the memory is still empty, but it stores what the
        // engine returns. In the third pass each entry of the table is a hit; for the empty text
        // that number is 0.
        QCOMPARE(walker.memoryHits(), pass == 2 ? int(org.size()) : 0);
        // The engine got the text's own characters.
        for (const SentenceSpan& e : org)
            QVERIFY(recorder.started.contains(e.start));
    }
}

void TestTranslationWalker::memoryOverSeveralBuffers()
{
    // Each buffer is split while the memory looks up the one before: the same
    // translation and tables as without the memory, with every sentence in it
    // or only some.
    QString text;
    const QString words = QStringLiteral(" word").repeated(60);
    int paragraphs = 0;
    while (text.size() <= 3 * CTranslationWalker::kBufferUnits) {
        // The paragraph number makes each sentence unique. With repeated sentences one stored pair
        // could answer several of them, and the hit count below would no longer equal the number
        // of stored pairs.
        text += QStringLiteral("A%1%2. B%1%2.\r\n").arg(paragraphs).arg(words);
        ++paragraphs;
    }
    TestProgramFolder folder;
    CTransEngine engine;
    QVERIFY(load(folder, engine));
    Recorder reference;
    SentenceTable org0;
    SentenceTable trans0;
    {
        CTranslationWalker walker(engine, reference);
        QCOMPARE(walker.translateText(text, org0, trans0), WalkResult::Completed);
    }
    // The pairs are cut out of the reference walk by its two tables, so the memory holds exactly
    // what the engine would answer and the output must not show where a sentence came from.
    const std::vector<MemoryPair> pairs = SentencePairs(text, org0, reference.appended, trans0);
    QCOMPARE(pairs.size(), std::size_t(2 * paragraphs));
    QTemporaryDir dir;
    // Step 1 stores every pair. Step 3 stores pairs 0, 3, 6 and 9, that is A0, B1, A3 and B4:
    // paragraphs with only the first sentence known, only the second, or neither all occur, so
    // hits and engine answers have to be interleaved correctly.
    for (const std::size_t every : {std::size_t(1), std::size_t(3)}) {
        // Each step needs its own database, because the walk stores the sentences it had to ask
        // the engine for.
        CTranslationMemory memory(dir.filePath(QStringLiteral("m%1.db").arg(every)));
        std::vector<MemoryPair> some;
        for (std::size_t i = 0; i < pairs.size(); i += every)
            some.push_back(pairs[i]);
        // These pairs are stored as the engine's, not a person's, and carry the engine's input
        // stamp. The tests that store a person's pairs leave the stamp out.
        QVERIFY(
            memory.store(kDirection, QStringLiteral("test"), some, false, engine.InputsStamp()));
        Recorder recorder;
        CTranslationWalker walker(engine, recorder);
        walker.setMemory(&memory, true);
        SentenceTable org;
        SentenceTable trans;
        QCOMPARE(walker.translateText(text, org, trans), WalkResult::Completed);
        QCOMPARE(recorder.appended, reference.appended);
        QCOMPARE(dump(org), dump(org0));
        QCOMPARE(dump(trans), dump(trans0));
        QCOMPARE(walker.memoryHits(), int(some.size()));
    }
}

void TestTranslationWalker::severalBuffers_data()
{
    QTest::addColumn<int>("cancelBefore");
    QTest::addColumn<bool>("acceptLong");
    QTest::addColumn<bool>("crash");
    QTest::addColumn<WalkResult>("result");
    // Sentences are counted over the whole text: a buffer holds about 850;
    // the first long one is near the first buffer's end, the second in the
    // middle of the second buffer, after the cancel and the crash.
    QTest::newRow("completed") << -1 << true << false << WalkResult::Completed;
    QTest::newRow("cancelled in the second buffer")
        << 1200 << true << false << WalkResult::Cancelled;
    QTest::newRow("long sentence refused") << -1 << false << false << WalkResult::Failed;
    QTest::newRow("engine crashes in the second buffer")
        << -1 << true << true << WalkResult::EngineFailed;
}

// The next buffer is queued while one is taken: the results keep their
// order across buffers and long sentences, and a walk that ends early takes
// nothing of the buffer queued behind it.
void TestTranslationWalker::severalBuffers()
{
    QFETCH(int, cancelBefore);
    QFETCH(bool, acceptLong);
    QFETCH(bool, crash);
    QFETCH(WalkResult, result);
    const QString words = QStringLiteral(" word").repeated(60);
    // 1100 letters, a full stop and a blank make 1102 units, above the length from which the
    // observer is asked. The ordinary sentences stay at a little over 300 units and never raise
    // the question.
    const QString longOne = QString(1100, QLatin1Char('a')) + QStringLiteral(". ");
    const int longAt[] = {CTranslationWalker::kBufferUnits - 2000,
                          CTranslationWalker::kBufferUnits * 3 / 2};
    QString text;
    // What the observer is given, step by step; a sentence's step is marked.
    QList<std::pair<QString, bool>> steps;
    QString crashAt;
    std::size_t nextLong = 0;
    for (int i = 0; text.size() <= 3 * CTranslationWalker::kBufferUnits; ++i) {
        const QString a = QStringLiteral("A%1%2. ").arg(i).arg(words);
        const QString b = QStringLiteral("B%1%2.").arg(i).arg(words);
        QStringList sentences{a};
        // Each threshold is used once, in the first paragraph that starts at or beyond it, and the
        // long sentence goes between that paragraph's A and B sentences.
        if (nextLong < std::size(longAt) && text.size() >= longAt[nextLong]) {
            sentences << longOne;
            ++nextLong;
        }
        sentences << b;
        // The first paragraph that starts beyond one and a quarter buffers supplies the sentence
        // to crash on. The blank at the end of the trigger matters: without it "B53" would also
        // match "B530".
        if (crashAt.isEmpty() && text.size() > CTranslationWalker::kBufferUnits * 5 / 4)
            crashAt = QStringLiteral("B%1 ").arg(i);
        text += sentences.join(QString()) + QStringLiteral("\r\n");
        for (const QString& sentence : sentences)
            steps.append({QLatin1Char('[') + sentence + QLatin1Char(']'), true});
        steps.append({QStringLiteral("\r\n"), false});
    }
    QStringList control;
    if (crash)
        control << QStringLiteral("crash=SimpleTransSent") << QStringLiteral("trigger=") + crashAt;
    TestProgramFolder folder;
    CTransEngine engine;
    QVERIFY(load(folder, engine, control));
    Recorder recorder;
    // Both answers must be set before the walk starts, since the observer is asked while it runs.
    recorder.cancelBefore = cancelBefore;
    recorder.acceptLong = acceptLong;
    CTranslationWalker walker(engine, recorder);
    SentenceTable org;
    SentenceTable trans;
    QCOMPARE(walker.translateText(text, org, trans), result);

    // A crashed host takes with it the answers it had not yet sent: the run
    // ends at a sentence of the crashing buffer, before the failing one.
    QString expected;
    std::size_t taken = 0;
    for (const auto& [step, sentence] : steps) {
        // Replays the steps until the point where this row's walk has to end. A sentence that ends
        // the walk is neither counted nor expected in the output, but the line end of the
        // paragraph before it is.
        if (sentence) {
            // For a crash the exact end cannot be known beforehand, so the number of entries the
            // walk really made is used, with the crashing sentence as the upper limit. The step
            // length includes the two brackets, which makes no difference between sentences of
            // about 300 and 1102 units.
            const bool stop = (cancelBefore >= 0 && int(taken) == cancelBefore) ||
                              (!acceptLong && step.size() > CTranslationWalker::kLongSentence) ||
                              (crash && (step.contains(crashAt) || taken == org.size()));
            if (stop)
                break;
            ++taken;
        }
        expected += step;
    }
    // It may also have ended between a paragraph's last sentence and its end.
    if (crash && !recorder.appended.endsWith(u"\r\n"))
        expected.chop(expected.endsWith(u"\r\n") ? 2 : 0);
    // The sizes are compared first, which gives a short message when a text of several hundred
    // thousand characters has the wrong length.
    QCOMPARE(recorder.appended.size(), expected.size());
    QCOMPARE(recorder.appended, expected);
    QCOMPARE(org.size(), taken);
    QCOMPARE(trans.size(), taken);
    // The cancel and the crash come before the second long sentence, and a refusal ends the walk
    // at the first, so only a complete run is asked twice.
    QCOMPARE(recorder.longAsked.size(), result == WalkResult::Completed ? 2 : 1);

    // Nothing of a walk given up is left to come before the next one's records.
    if (crash)
        QVERIFY(engine.Load(kDirection));
    Recorder next;
    CTranslationWalker again(engine, next);
    org.clear();
    trans.clear();
    QCOMPARE(again.translateText(u"One. Two.\r\n", org, trans), WalkResult::Completed);
    QCOMPARE(next.appended, QStringLiteral("[One. ][Two.]\r\n"));
}

void TestTranslationWalker::documentInPieces()
{
    // A document read a few lines at a time gives what its whole text gives,
    // wrapped lines joined or not, with or without a final line break.
    TestProgramFolder folder;
    CTransEngine engine;
    QVERIFY(load(folder, engine));
    for (const LineJoining joining : {LineJoining::None, LineJoining::Space}) {
        for (const QString& end : {QStringLiteral("\r\n"), QString()}) {
            // Has sentences that run over a line break, a single blank line and a double one, so
            // that a piece can end at each kind of place. With joining on, "Goes on" and "here."
            // are one sentence and must not be parted by the end of a piece.
            const QString text = QStringLiteral("First line. Goes on\r\nhere.\r\n\r\nAnother one"
                                                "\r\nwrapped. Two.\r\n\r\n\r\nLast. Words") +
                                 end;
            CDocText document;
            document.setText(text);
            Recorder whole;
            SentenceTable org0;
            SentenceTable trans0;
            CTranslationWalker reference(engine, whole);
            reference.setLineJoining(joining);
            QCOMPARE(reference.translateText(text, org0, trans0), WalkResult::Completed);
            // The text is 73 units long, or 75 with the final break. Sizes 1 and 12 are smaller
            // than its first line of 19 units, 40 covers some lines, and 1000 takes in everything
            // at once.
            for (const int pieceUnits : {1, 12, 40, 1000}) {
                Recorder pieces;
                SentenceTable org;
                SentenceTable trans;
                CTranslationWalker walker(engine, pieces);
                walker.setLineJoining(joining);
                QCOMPARE(walker.translateText(document, org, trans, pieceUnits),
                         WalkResult::Completed);
                QCOMPARE(pieces.appended, whole.appended);
                QCOMPARE(dump(org), dump(org0));
                QCOMPARE(dump(trans), dump(trans0));
                // The positions given to the observer must count from the start of the document
                // and not from the start of a piece.
                QCOMPARE(pieces.started, whole.started);
            }
        }
    }
}

void TestTranslationWalker::memoryBeforeEngine()
{
    TestProgramFolder folder;
    CTransEngine engine;
    QVERIFY(load(folder, engine, {QStringLiteral("fail=Bad")}));
    QTemporaryDir dir;
    CTranslationMemory memory(dir.filePath(QStringLiteral("memory.db")));
    // A person's translation of one sentence, and one for a sentence the engine fails on.
    QVERIFY(memory.store(kDirection, QStringLiteral("test"),
                         {{QStringLiteral("Two."), QStringLiteral("<two>")},
                          {QStringLiteral("Bad  one."), QStringLiteral("<bad>")}},
                         true));
    // Cleared after loading, so that the log read below holds only the calls made by the walk.
    folder.clearCallLog(kDirection);
    Recorder recorder;
    CTranslationWalker walker(engine, recorder);
    walker.setMemory(&memory, true);
    SentenceTable org;
    SentenceTable trans;
    QCOMPARE(walker.translateText(u"One. Two.\r\nBad one. Three.\r\n", org, trans),
             WalkResult::Completed);
    QCOMPARE(recorder.appended, QStringLiteral("[One. ]<two>\r\n<bad>[Three.]\r\n"));
    QCOMPARE(walker.memoryHits(), 2);
    // The engine would fail on "Bad one.", but the memory answers first, so the observer is never
    // asked about a failure.
    QCOMPARE(recorder.failedAsked, QList<int>());
    QCOMPARE(dump(org), QStringLiteral("{0,5} {5,4} {11,9} {20,6}"));
    // A translation from the memory has no brackets, so "<two>" is 5 bytes at 7. The line break
    // takes 12 and 13, "<bad>" starts at 14 and "[Three.]" follows directly at 19.
    QCOMPARE(dump(trans), QStringLiteral("{0,7} {7,5} {14,5} {19,8}"));
    // Only the sentences the memory lacked reached the engine.
    QStringList translated;
    // Log lines are separated by tabs, with the called function first. The sentence is everything
    // from the third field on, so a tab inside it would be kept.
    for (const QString& line : folder.callLog(kDirection))
        if (line.startsWith(QStringLiteral("SimpleTransSent")))
            translated << line.section(QLatin1Char('\t'), 2);
    QCOMPARE(translated, (QStringList{QStringLiteral("One. "), QStringLiteral("Three.")}));
    // They are stored now; the person's pair stays.
    QCOMPARE(memory.entry(kDirection, u"Three.")->target, QStringLiteral("[Three.]"));
    QVERIFY(!memory.entry(kDirection, u"Three.")->human);
    QCOMPARE(memory.entry(kDirection, u"Two.")->target, QStringLiteral("<two>"));
    // The two pairs stored by hand, and "One." and "Three." from the engine.
    QCOMPARE(memory.count(kDirection), 4);

    // Lookup off: the engine translates everything, and still stores.
    Recorder plain;
    CTranslationWalker storing(engine, plain);
    storing.setMemory(&memory, false);
    SentenceTable org2;
    SentenceTable trans2;
    QCOMPARE(storing.translateText(u"Two. Four.\r\n", org2, trans2), WalkResult::Completed);
    QCOMPARE(plain.appended, QStringLiteral("[Two. ][Four.]\r\n"));
    QCOMPARE(storing.memoryHits(), 0);
    // The engine has just translated "Two. " as "[Two. ]", but a person's pair is not replaced by
    // the engine's.
    QCOMPARE(memory.entry(kDirection, u"Two.")->target, QStringLiteral("<two>"));
    QCOMPARE(memory.entry(kDirection, u"Four.")->target, QStringLiteral("[Four.]"));
}

void TestTranslationWalker::memoryKeepsEachLinesIndentation()
{
    // The memory finds a pair whatever blanks its source starts with: an indented line took the
    // unindented line's translation, and the other way round.
    TestProgramFolder folder;
    CTransEngine engine;
    QVERIFY(load(folder, engine));
    QTemporaryDir dir;
    CTranslationMemory memory(dir.filePath(QStringLiteral("memory.db")));
    QVERIFY(memory.store(kDirection, QStringLiteral("test"),
                         {{QStringLiteral("Two."), QStringLiteral("<two>")},
                          {QStringLiteral("\tThree."), QStringLiteral("\t<three>")}},
                         true));
    Recorder recorder;
    CTranslationWalker walker(engine, recorder);
    walker.setMemory(&memory, true);
    SentenceTable org;
    SentenceTable trans;
    QCOMPARE(walker.translateText(u"\tTwo.\r\nTwo.\r\nThree.\r\n  Three.\r\n", org, trans),
             WalkResult::Completed);
    QCOMPARE(walker.memoryHits(), 4);
    // The blanks at the start come from the line being translated, not from the stored pair:
    // "\t<three>" loses its tab for the plain line and gets two blanks for the last one. The spans
    // include this indentation, so the last one is 9 bytes, two blanks and "<three>".
    QCOMPARE(recorder.appended, QStringLiteral("\t<two>\r\n<two>\r\n<three>\r\n  <three>\r\n"));
    QCOMPARE(dump(org), QStringLiteral("{0,5} {7,4} {13,6} {21,8}"));
    QCOMPARE(dump(trans), QStringLiteral("{0,6} {8,5} {15,7} {24,9}"));
}

void TestTranslationWalker::memoryWithLongSentenceAndCancel()
{
    TestProgramFolder folder;
    CTransEngine engine;
    QVERIFY(load(folder, engine));
    QTemporaryDir dir;
    CTranslationMemory memory(dir.filePath(QStringLiteral("memory.db")));
    const QString longOne(1100, QLatin1Char('a'));
    const QString text = QStringLiteral("One. ") + longOne + QStringLiteral(". Two. Three.\r\n");
    Recorder recorder;
    // Allows "One. " and the long sentence, then stops before "Two. ".
    recorder.cancelBefore = 2;
    CTranslationWalker walker(engine, recorder);
    walker.setMemory(&memory, true);
    SentenceTable org;
    SentenceTable trans;
    QCOMPARE(walker.translateText(text, org, trans), WalkResult::Cancelled);
    // The length given to the observer includes the full stop and the blank after it: 1100 + 2.
    QCOMPARE(recorder.longAsked, QList<int>{1102});
    QCOMPARE(org.size(), std::size_t(2));
    // What was translated before the cancel is already stored, so a cancelled run loses no
    // finished sentence.
    QCOMPARE(memory.count(kDirection), 2);
    // The rest, again: the long sentence comes from the memory without a question.
    Recorder again;
    CTranslationWalker second(engine, again);
    second.setMemory(&memory, true);
    org.clear();
    trans.clear();
    QCOMPARE(second.translateText(text, org, trans), WalkResult::Completed);
    QCOMPARE(again.longAsked, QList<int>());
    QCOMPARE(second.memoryHits(), 2);
    QCOMPARE(again.appended,
             QStringLiteral("[One. ][") + longOne + QStringLiteral(". ][Two. ][Three.]\r\n"));
}

void TestTranslationWalker::skippedSentenceLeavesGap()
{
    TestProgramFolder folder;
    CTransEngine engine;
    QVERIFY(
        load(folder, engine, {QStringLiteral("fail=Bad"), QStringLiteral("failReason=timed out")}));
    Recorder recorder;
    CTranslationWalker walker(engine, recorder);
    SentenceTable org;
    SentenceTable trans;
    QCOMPARE(walker.translateText(u"Good. Bad. End.\r\n", org, trans), WalkResult::Completed);
    QCOMPARE(recorder.failedAsked, QList<int>{5});
    // The engine's reason comes with the failure.
    QCOMPARE(recorder.reasons, QStringList{QStringLiteral("timed out")});
    // "Bad. " is 5 units long and starts at byte 6, right after "Good. ".
    QCOMPARE(recorder.failedAt, QList<int>{6});
    QCOMPARE(recorder.appended, QStringLiteral("[Good. ][End.]\r\n"));
    // The skipped sentence has no entry in either table, so entry k of one still belongs to entry
    // k of the other. The original shows a hole from 6 to 11, while the translation runs on
    // without one, from 8.
    QCOMPARE(dump(org), QStringLiteral("{0,6} {11,4}"));
    QCOMPARE(dump(trans), QStringLiteral("{0,8} {8,6}"));
}

void TestTranslationWalker::failedSentenceAnsweredNo()
{
    TestProgramFolder folder;
    CTransEngine engine;
    QVERIFY(load(folder, engine, {QStringLiteral("fail=Bad")}));
    Recorder recorder;
    recorder.skipFailed = false;
    CTranslationWalker walker(engine, recorder);
    SentenceTable org;
    SentenceTable trans;
    QCOMPARE(walker.translateText(u"Good. Bad. End.\r\nNext.\r\n", org, trans), WalkResult::Failed);
    // What was translated before the failure stays, but neither the paragraph's line end nor the
    // next paragraph is written.
    QCOMPARE(recorder.appended, QStringLiteral("[Good. ]"));
    QCOMPARE(org.size(), std::size_t(1));
    QCOMPARE(trans.size(), std::size_t(1));
}

void TestTranslationWalker::bufferRoom_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<bool>("completed");
    // The room is 8 units for each unit of the sentence and at least 64. The rows sit on both
    // sides of each change: 8 × 8 is just 64 and 9 × 8 is 72; 1024 × 8 is 8192 without a question,
    // and 1025 × 8 is 8200 after one. A refused sentence gets no room, hence 0.
    QTest::newRow("1 unit gets the floor of 64") << 1 << true << false << 64 << true;
    QTest::newRow("8 units are 64 by either rule") << 8 << true << false << 64 << true;
    QTest::newRow("9 units get 8 each") << 9 << true << false << 72 << true;
    QTest::newRow("1024 units use the shared buffer") << 1024 << true << false << 8192 << true;
    QTest::newRow("1025 units ask and get their own") << 1025 << true << true << 8200 << true;
    QTest::newRow("1025 units refused") << 1025 << false << true << 0 << false;
}

void TestTranslationWalker::bufferRoom()
{
    QFETCH(int, units);
    QFETCH(bool, accept);
    QFETCH(bool, asked);
    QFETCH(int, capacity);
    QFETCH(bool, completed);
    TestProgramFolder folder;
    CTransEngine engine;
    QVERIFY(load(folder, engine));
    Recorder recorder;
    recorder.acceptLong = accept;
    CTranslationWalker walker(engine, recorder);
    SentenceTable org;
    SentenceTable trans;
    // With no full stop or blank in it, the text is one sentence of exactly the wanted length.
    const QString text(units, QLatin1Char('a'));
    const WalkResult r = walker.translateText(text, org, trans);
    QCOMPARE(r == WalkResult::Completed, completed);
    // A failing QCOMPARE leaves the test at once, so first() below is not reached with an empty
    // list.
    QCOMPARE(recorder.longAsked.isEmpty(), !asked);
    if (asked)
        QCOMPARE(recorder.longAsked.first(), units);
    QCOMPARE(walker.lastCapacity(), capacity);
    QCOMPARE(org.size(), std::size_t(completed ? 1 : 0));
}

void TestTranslationWalker::sentenceInPieces()
{
    // One sentence beyond what the engine takes is translated in pieces split
    // at a blank, never cut and never failed; it stays one sentence.
    TestProgramFolder folder;
    CTransEngine engine;
    // The engine takes at most 1048576 units at a time. The sentence has 600000 + 1 + 600000 =
    // 1200001, but either side of the blank fits.
    QVERIFY(
        load(folder, engine, {QStringLiteral("longest=%1").arg(1 << 20), QStringLiteral("log=0")}));
    Recorder recorder;
    CTranslationWalker walker(engine, recorder);
    SentenceTable org;
    SentenceTable trans;
    const QString a(600000, QLatin1Char('a'));
    const QString b(600000, QLatin1Char('b'));
    QCOMPARE(walker.translateText(a + QLatin1Char(' ') + b, org, trans), WalkResult::Completed);
    QCOMPARE(recorder.failedAsked, QList<int>());
    // The paragraph's end follows, as for any text.
    const QString expected =
        QLatin1Char('[') + a + QStringLiteral(" ][") + b + QStringLiteral("]\r\n");
    // QVERIFY reports only the expression when it fails, not two strings of more than a million
    // characters.
    QVERIFY(recorder.appended == expected);
    QCOMPARE(org.size(), std::size_t(1));
    QCOMPARE(trans.size(), std::size_t(1));
}

void TestTranslationWalker::cancelledQuietly()
{
    TestProgramFolder folder;
    CTransEngine engine;
    QVERIFY(load(folder, engine));
    Recorder recorder;
    recorder.cancelBefore = 1;
    CTranslationWalker walker(engine, recorder);
    SentenceTable org;
    SentenceTable trans;
    QCOMPARE(walker.translateText(u"One. Two. Three.\r\n", org, trans), WalkResult::Cancelled);
    // The walk stops in the middle of a paragraph, so no line break follows the finished sentence.
    QCOMPARE(recorder.appended, QStringLiteral("[One. ]"));
    QCOMPARE(dump(org), QStringLiteral("{0,5}"));
}

void TestTranslationWalker::engineWithoutSplitter()
{
    TestProgramFolder folder;
    CTransEngine engine;
    // Installed without the part that splits sentences, so each line goes to the engine whole: "A.
    // B." is one entry of 5 bytes and "C." starts at 7, after the line break.
    QVERIFY(load(folder, engine, {}, false));
    Recorder recorder;
    CTranslationWalker walker(engine, recorder);
    SentenceTable org;
    SentenceTable trans;
    QCOMPARE(walker.translateText(u"A. B.\r\nC.\r\n", org, trans), WalkResult::Completed);
    QCOMPARE(recorder.appended, QStringLiteral("[A. B.]\r\n[C.]\r\n"));
    QCOMPARE(dump(org), QStringLiteral("{0,5} {7,2}"));
}

void TestTranslationWalker::selectedParagraphInserts()
{
    TestProgramFolder folder;
    CTransEngine engine;
    QVERIFY(load(folder, engine));
    Recorder recorder;
    CTranslationWalker walker(engine, recorder);
    // The entries stand for the sentences before and after the selected paragraph. The last one
    // has a position no real text here would give, so any change to it would show.
    SentenceTable org{{0, 5}, {99, 1}};
    SentenceTable trans{{0, 7}, {99, 1}};
    QString result;
    // On entry p and q are the byte positions of the paragraph in the original and in the
    // translation, and index is where its entries go into the tables. All three are moved past the
    // inserted sentences.
    int p = 10;
    int q = 20;
    int index = 1;
    QCOMPARE(walker.translateSelectedParagraph(u"Two. Three.", result, p, q, index, org, trans, 10),
             WalkResult::Completed);
    QCOMPARE(result, QStringLiteral("[Two. ][Three.]"));
    // Two entries were inserted at 1, so index becomes 3. The original grew by 5 + 6 bytes, from
    // 10 to 21, and the translation by 7 + 8, from 20 to 35.
    QCOMPARE(index, 3);
    QCOMPARE(p, 21);
    QCOMPARE(q, 35);
    // The entry behind the inserted ones changes its place but not its numbers: the call does not
    // shift later positions, so that is left to the caller.
    QCOMPARE(dump(org), QStringLiteral("{0,5} {10,5} {15,6} {99,1}"));
    QCOMPARE(dump(trans), QStringLiteral("{0,7} {20,7} {27,8} {99,1}"));
    // The translation comes back in result alone and without a line end; nothing is sent to the
    // observer.
    QVERIFY(recorder.appended.isEmpty());
}

void TestTranslationWalker::joinedWrappedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<LineJoining>("joining");
    QTest::addColumn<QString>("translation");
    // Lines are joined up to the blank line, which ends the paragraph. Sentences are split after
    // joining, so one can begin on one line and end on the next.
    QTest::newRow("hard-wrapped English")
        << QStringLiteral("This is a long\r\nsentence that wraps. And\r\nanother one.\r\n\r\n"
                          "New paragraph.\r\n")
        << LineJoining::Space
        << QStringLiteral("[This is a long sentence that wraps. ][And another one.]\r\n\r\n"
                          "[New paragraph.]\r\n");
    // Chinese has no blank between words, so the lines are joined with nothing between them.
    QTest::newRow("wrapped Chinese")
        << QStringLiteral("这是一个很长的句子，它被\r\n折成了两行。第二句\r\n在这里。\r\n")
        << LineJoining::Nothing
        << QStringLiteral("[这是一个很长的句子，它被折成了两行。][第二句在这里。]\r\n");
    // A line that begins with a list mark, here "- " or "2) ", is not joined to the line before
    // it.
    QTest::newRow("a list stays line by line")
        << QStringLiteral("Items:\r\n- first item\r\n- second\r\n2) third\r\n")
        << LineJoining::Space
        << QStringLiteral("[Items:]\r\n[- first item]\r\n[- second]\r\n[2) third]\r\n");
    QTest::newRow("an indented code block stays")
        << QStringLiteral("Run this:\r\n    make all\r\n    make install\r\nDone.\r\n")
        << LineJoining::Space
        << QStringLiteral("[Run this:]\r\n[    make all]\r\n[    make install]\r\n[Done.]\r\n");
    // Lines with a column bar stay apart, while the plain text right after the table is joined
    // again.
    QTest::newRow("a table row stays")
        << QStringLiteral("Name | Size\r\nfoo | 3\r\nText after\r\nthe table.\r\n")
        << LineJoining::Space
        << QStringLiteral("[Name | Size]\r\n[foo | 3]\r\n[Text after the table.]\r\n");
    QTest::newRow("no final break")
        << QStringLiteral("One\r\ntwo") << LineJoining::Space << QStringLiteral("[One two]\r\n");
}

void TestTranslationWalker::joinedWrappedLines()
{
    QFETCH(QString, text);
    QFETCH(LineJoining, joining);
    QFETCH(QString, translation);
    TestProgramFolder folder;
    CTransEngine engine;
    QVERIFY(load(folder, engine));
    Recorder recorder;
    CTranslationWalker walker(engine, recorder);
    walker.setLineJoining(joining);
    SentenceTable org;
    SentenceTable trans;
    QCOMPARE(walker.translateText(text, org, trans), WalkResult::Completed);
    QCOMPARE(recorder.appended, translation);

    // Rebuilt from the tables alone: each original entry, with its line
    // breaks joined as the engine saw them, is what its translation entry
    // holds between the test engine's brackets.
    const QByteArray original = CodePage::encode(text, CodePage::Gbk);
    const QByteArray translated = CodePage::encode(recorder.appended, CodePage::Gbk);
    QCOMPARE(org.size(), trans.size());
    QVERIFY(!org.empty());
    const QString join = joining == LineJoining::Space ? QStringLiteral(" ") : QString();
    for (std::size_t k = 0; k < org.size(); ++k) {
        // The original span keeps the line break inside it. The first English sentence is 14 + 2 +
        // 21 = 37 bytes there, 36 once the break has become a blank, and 38 in the translation
        // with its brackets.
        QString sentence =
            CodePage::decode(original.mid(org[k].start, org[k].length), CodePage::Gbk);
        sentence.replace(QStringLiteral("\r\n"), join);
        const QString pair =
            CodePage::decode(translated.mid(trans[k].start, trans[k].length), CodePage::Gbk);
        QCOMPARE(pair, QLatin1Char('[') + sentence + QLatin1Char(']'));
        // Entries must be in order and must not overlap. Gaps are allowed, because line breaks
        // between sentences belong to no entry.
        if (k > 0)
            QVERIFY(org[k].start >= org[k - 1].start + org[k - 1].length);
    }
}

void TestTranslationWalker::selectedParagraphFromMemory()
{
    TestProgramFolder folder;
    CTransEngine engine;
    QVERIFY(load(folder, engine));
    QTemporaryDir dir;
    CTranslationMemory memory(dir.filePath(QStringLiteral("memory.db")));
    QVERIFY(memory.store(kDirection, QStringLiteral("test"),
                         {{QStringLiteral("Three."), QStringLiteral("3")}}, true));
    Recorder recorder;
    CTranslationWalker walker(engine, recorder);
    walker.setMemory(&memory, true);
    SentenceTable org{{0, 5}, {99, 1}};
    SentenceTable trans{{0, 7}, {99, 1}};
    QString result;
    int p = 10;
    int q = 20;
    // The starting values are those of selectedParagraphInserts, so the two results differ only
    // where the memory answers.
    int index = 1;
    QCOMPARE(walker.translateSelectedParagraph(u"Two. Three.", result, p, q, index, org, trans, 10),
             WalkResult::Completed);
    QCOMPARE(result, QStringLiteral("[Two. ]3"));
    QCOMPARE(walker.memoryHits(), 1);
    QCOMPARE(dump(org), QStringLiteral("{0,5} {10,5} {15,6} {99,1}"));
    // The stored "3" is one byte long, so the second inserted span is {27,1} instead of {27,8}.
    // The original table is the same as without the memory.
    QCOMPARE(dump(trans), QStringLiteral("{0,7} {20,7} {27,1} {99,1}"));
}

// Creates no application object, so code used by these tests must not rely on one. The moc file
// has to be included below because the class with Q_OBJECT is defined in a source file, not in a
// header.
QTEST_APPLESS_MAIN(TestTranslationWalker)
#include "tst_translationwalker.moc"
