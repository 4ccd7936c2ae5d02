// The batch wizard driven offscreen: the file page's rules, the Next button,
// the output-folder chooser, and whole runs with the test engine, including
// Cancel during a run and closing with a worker still going.

#include "BatchRun.h"
#include "CodePage.h"
#include "EngineCatalog.h"
#include "PPReport.h"
#include "PPSelCode.h"
#include "PPSelEngine.h"
#include "PPSelFile.h"
#include "PSBatchTrans.h"
#include "ScriptedPrompts.h"
#include "TestFiles.h"
#include "TestProgramFolder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

namespace {

// Scripted prompts that can act (press a button, say) when a message comes up.
class HookedPrompts : public ScriptedPrompts
{
public:
    // Left empty, the class answers just as ScriptedPrompts does. A hook set here gets the message
    // text, so it can tell the question it waits for from the others that pass through.
    std::function<void(const QString&)> beforeMessage;
    PromptAnswer message(PromptIcon icon, PromptButtons buttons, const QString& text,
                         const QString& title) override
    {
        // Calling an empty std::function throws, so a case that sets no hook depends on this test.
        if (beforeMessage)
            beforeMessage(text);
        // The scripted answer is given after the hook returns. The hook therefore sees the wizard
        // as it stands while the message is still unanswered, and a message raised from inside the
        // hook comes through this method too.
        return ScriptedPrompts::message(icon, buttons, text, title);
    }
};

// Gives each row as folder|name|number, in the order shown: /s1/a.txt as the first row becomes
// "/s1/|a.txt|0". The number is the one stored with the row, not the loop index, so a comparison
// also shows whether the page renumbered its rows.
QStringList rows(const QTreeWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list->topLevelItem(i);
        // The two-string arg() fills %1 and %2 in one pass. The number then goes to the lowest
        // marker left, which is %3.
        result.append(QStringLiteral("%1|%2|%3")
                          .arg(row->text(1), row->text(0))
                          .arg(row->data(0, Qt::UserRole).toInt()));
    }
    return result;
}

// Sorts as a user would, by a click on the column's header. The point is 5 pixels inside the
// section's left edge and halfway down. It is taken from the live layout, so the list has to be
// shown first.
void clickHeader(QTreeWidget* list, int column)
{
    QHeaderView* header = list->header();
    const QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
    // The click goes to the header's viewport, the widget that receives its mouse events and whose
    // coordinates sectionViewportPosition() uses.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// One button carries the whole run, and its caption tells the state: 开始 before the start, 中止 while
// running, 继续 after a stop and 完成 at the end. The cases compare this text to see which of them the
// wizard is in.
QString finishText(const CPSBatchTrans& wizard)
{
    return wizard.buttonText(QWizard::FinishButton);
}

// The question that confirms stopping a run. cancelDuringRun() ties its Yes to this text, so that
// answer is meant for this question and no other.
const QString kStop = QStringLiteral("真的要中止翻译吗？");

// Shows the wizard and takes it to its last page with what the prompts give
// for the files and the output folder.
bool throughToReportPage(CPSBatchTrans& wizard)
{
    wizard.show();
    if (!QTest::qWaitForWindowExposed(&wizard))
        return false;
    // This click and the next take one scripted file choice and one scripted folder choice, so the
    // caller has to queue both in the prompts before calling.
    wizard.selFilePage()->addButton()->click();
    wizard.selFilePage()->browseButton()->click();
    wizard.next();
    wizard.next();
    wizard.next();
    // Three steps lead over the file, engine and encoding pages. A step that did not advance shows
    // here as false instead of as an odd failure later in the case.
    return wizard.currentPage() == wizard.reportPage();
}

} // namespace

// Qt Test runs the private slots as cases. A slot ending in _data fills a table for the slot of
// the same name, which then runs once per row. init() is not a case itself: it is called before
// each run, each row included, so settings stored by one do not reach the next.
class TestBatchWizard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each case starts from a wizard that remembers no earlier run.
    void init() { QSettings().remove(QStringLiteral("BatchTranslation")); }
    void pagesInOrder();
    void addFilesSkipsListedPaths();
    void addFilesStartsInTheLastSourceFolder();
    void lastRunsChoicesComeBack();
    void eachFileShowsAndKeepsItsEncoding();
    void sourceEncodingFollowsTheList_data();
    void sourceEncodingFollowsTheList();
    void utf8FilesWithTheDefaults();
    void detectEachReadsTheGuessTheListShows();
    void utf8CutByTheSampleIsUtf8();
    void removeRenumbers();
    void sortAlternates();
    void nextButton_data();
    void nextButton();
    void browseOutputFolder_data();
    void browseOutputFolder();
    void wholeRun();
    void outputFolderGoneAtStart_data();
    void outputFolderGoneAtStart();
    void cancelDuringRun();
    void closingEndsWorker();
    void fileBarFollowsTheReportedFile_data();
    void fileBarFollowsTheReportedFile();
};

// Checks the titles and the defaults of a new wizard, then that currentJob() gathers what is
// chosen on the separate pages. The wizard is never shown: the buttons are clicked directly, so no
// page has to be reached first.
void TestBatchWizard::pagesInOrder()
{
    ScriptedPrompts prompts;
    CPSBatchTrans wizard(prompts, nullptr);
    QCOMPARE(wizard.windowTitle(), QStringLiteral("批量翻译文件"));
    QStringList titles;
    // pageIds() gives the ids in ascending order, which is also the order QWizard follows by
    // default, so the list of titles stands for the path through the pages.
    for (int id : wizard.pageIds())
        titles.append(wizard.page(id)->title());
    QCOMPARE(titles, (QStringList{QStringLiteral("选择原文文件和译文存储路径"),
                                  QStringLiteral("选择翻译引擎和翻译选项"),
                                  QStringLiteral("选择编码"), QStringLiteral("进行翻译")}));
    QCOMPARE(wizard.selEnginePage()->engine(), 0);
    QVERIFY(!wizard.selEnginePage()->saveCompare());
    QCOMPARE(wizard.selCodePage()->srcCode(), 0);
    QCOMPARE(wizard.selCodePage()->dstCode(), 0);
    QVERIFY(wizard.reportPage()->askOnExists());
    QCOMPARE(wizard.run().runState(), int(CBatchRun::NotStarted));
    QCOMPARE(wizard.selFilePage()->fileCountText(), QStringLiteral("0 个文件"));
    wizard.selEnginePage()->engineButton(EngineCatalog::HansToEn)->click();
    wizard.selCodePage()->srcButton(2)->click();
    wizard.selCodePage()->dstButton(1)->click();
    // This is a copy of the choices at this moment. Later clicks do not change it, which is why
    // the checks further down call currentJob() again.
    const BatchJob job = wizard.currentJob();
    QCOMPARE(job.direction, int(EngineCatalog::HansToEn));
    QCOMPARE(job.srcCode, 2);
    QCOMPARE(job.dstCode, 1);
    wizard.selEnginePage()->joinWrappedLinesBox()->click();
    QVERIFY(wizard.currentJob().joinWrappedLines);
    wizard.selCodePage()->srcButton(CPPSelCode::kDetect)->click();
    wizard.selCodePage()->dstButton(4)->click();
    // Detection has a button of its own on the page, but in the job it is the value -1 in place of
    // an encoding's number.
    QCOMPARE(wizard.currentJob().srcCode, -1);
    QCOMPARE(wizard.currentJob().dstCode, 4);
}

// Listing goes by the path alone: the case creates none of these files. Paths already listed are
// dropped without a message, as no answer is scripted for one.
void TestBatchWizard::addFilesSkipsListedPaths()
{
    ScriptedPrompts prompts;
    prompts.openFiles({QStringLiteral("/s1/a.txt"), QStringLiteral("/s1/a.txt"),
                       QStringLiteral("/s2/a.txt"), QStringLiteral("/s1/A.TXT")});
    // /s2/a.txt again: only the first row named a.txt (from /s1/) is compared.
    prompts.openFiles({QStringLiteral("/s2/a.txt"), QStringLiteral("/s2/b.txt")});
    prompts.openFiles({}); // cancelled
    CPPSelFile page(prompts);
    page.addButton()->click();
    // Four chosen paths leave two rows. The second is an exact repeat, and /s1/A.TXT differs from
    // /s1/a.txt in letter case only, which counts as the same file.
    QCOMPARE(rows(page.fileList()),
             (QStringList{QStringLiteral("/s1/|a.txt|0"), QStringLiteral("/s2/|a.txt|1")}));
    page.addButton()->click();
    page.addButton()->click();
    // The second choice adds rows 2 and 3, numbered on from the rows already there. The cancelled
    // chooser after it adds nothing and removes nothing.
    QCOMPARE(rows(page.fileList()),
             (QStringList{QStringLiteral("/s1/|a.txt|0"), QStringLiteral("/s2/|a.txt|1"),
                          QStringLiteral("/s2/|a.txt|2"), QStringLiteral("/s2/|b.txt|3")}));
    QCOMPARE(page.fileCountText(), QStringLiteral("4 个文件"));
    QCOMPARE(page.sources().first(), QStringLiteral("/s1/a.txt"));
}

void TestBatchWizard::addFilesStartsInTheLastSourceFolder()
{
    QTemporaryDir dir;
    // The temporary folder may be reached through a symbolic link. The canonical form is used
    // throughout, so that the comparison at the end does not fail over two spellings of one
    // folder.
    const QString folder = QDir(dir.path()).canonicalPath();
    QVERIFY(QFile(folder + QStringLiteral("/a.txt")).open(QIODevice::WriteOnly));
    const QString before = QDir::currentPath();
    ScriptedPrompts prompts;
    prompts.openFiles({folder + QStringLiteral("/a.txt")});
    {
        CPPSelFile page(prompts);
        page.addButton()->click();
    }
    // Puts the program's current folder back to what it was before the first page. The second page
    // then cannot come upon the source folder that way and has to get it from what was remembered.
    QDir::setCurrent(before);
    prompts.openFiles({});
    CPPSelFile again(prompts);
    again.addButton()->click();
    // Entry 1 is the second chooser opened, the one of the new page. If it never opened, value()
    // gives an empty string and the comparison fails instead of reading past the end.
    QCOMPARE(prompts.chooserFolders().value(1), folder);
}

// The first wizard makes its choices, starts a run and is destroyed at the end of its block. The
// second one is built with the same prompts and is given nothing else, so what its job holds
// beyond the defaults comes from the stored settings.
void TestBatchWizard::lastRunsChoicesComeBack()
{
    TestProgramFolder folder;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("a.txt"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Hello.\r\n");
    file.close();
    // The path ends in a slash, the form in which the page keeps the output folder, so it can be
    // compared as it is with the job's outDir below.
    const QString out = QDir(dir.path()).filePath(QStringLiteral("out/"));
    QVERIFY(QDir().mkpath(out));
    ScriptedPrompts prompts;
    {
        CPSBatchTrans wizard(prompts);
        prompts.openFiles({source});
        wizard.selFilePage()->addButton()->click();
        wizard.selFilePage()->proposeOutDir(out);
        wizard.selEnginePage()->engineButton(EngineCatalog::JaToHant)->click();
        wizard.selEnginePage()->saveCompareBox()->setChecked(true);
        wizard.selEnginePage()->jobsBox()->setValue(3);
        wizard.selCodePage()->srcButton(2)->click();
        wizard.selCodePage()->dstButton(1)->click();
        wizard.show();
        while (wizard.currentPage() != wizard.reportPage())
            wizard.next();
        // No engine is installed in this program folder, so the run ends with this message and
        // translates nothing. The choices have to come back all the same: they do not depend on a
        // run that succeeds.
        prompts.answer(PromptAnswer::Ok, QStringLiteral("您没有安装所选翻译引擎"));
        wizard.button(QWizard::FinishButton)->click(); // starts the run
        QTRY_VERIFY(!wizard.run().isRunning());
        prompts.verifyAllUsed();
    }
    CPSBatchTrans again(prompts);
    const BatchJob job = again.currentJob();
    QCOMPARE(job.direction, int(EngineCatalog::JaToHant));
    QVERIFY(job.saveCompare);
    QCOMPARE(job.jobs, 3);
    // The source encoding is proposed by the next files, not carried over.
    QCOMPARE(job.srcCode, 0);
    QCOMPARE(job.dstCode, 1);
    QCOMPARE(job.outDir, out);
    // The list of files belongs to one run and starts empty again, unlike the engine, the options
    // and the output folder.
    QVERIFY(job.sources.isEmpty());
}

// An encoding found by the page is shown in the list, but sourceCodes() reports it as -1. Only one
// set by the user comes out as a number: after BIG5 is chosen for the second file the codes go
// from {-1, -1} to {-1, 1}.
void TestBatchWizard::eachFileShowsAndKeepsItsEncoding()
{
    QTemporaryDir dir;
    const QString utf8 = dir.filePath(QStringLiteral("utf8.txt"));
    const QString big5 = dir.filePath(QStringLiteral("big5.txt"));
    QVERIFY(writeBytes(utf8, QStringLiteral("中文。繁體。\r\n").toUtf8()));
    QVERIFY(writeBytes(big5, "\xA4\xA4\xA4\xE5\xA1\x43\r\n"));
    ScriptedPrompts prompts;
    prompts.openFiles({utf8, big5});
    CPPSelFile page(prompts);
    page.show();
    page.addButton()->click();
    QTreeWidget* list = page.fileList();
    QCOMPARE(list->headerItem()->text(2), QStringLiteral("编码"));
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("UTF-8"));
    QVERIFY(list->topLevelItem(1)->text(2).endsWith(QStringLiteral("（推测）")));
    QCOMPARE(page.sourceCodes(), (QList<int>{-1, -1})); // detected ones are detected again

    // The user sets the second file's encoding in its cell.
    list->setCurrentItem(list->topLevelItem(1), 2);
    list->editItem(list->topLevelItem(1), 2);
    // The cell's editor is created inside the list when editing starts, so it is looked up as a
    // child after editItem() and does not exist before.
    auto* choice = list->findChild<QComboBox*>();
    QVERIFY(choice);
    // Arrow keys step through the encodings; the one reached applies at once.
    while (choice->currentIndex() != 1) // BIG5
        QTest::keyClick(choice, choice->currentIndex() > 1 ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("BIG5"));
    QCOMPARE(page.sourceCodes(), (QList<int>{-1, 1}));
    // The names and folders stay as they are.
    list->editItem(list->topLevelItem(0), 0);
    // An editable text cell would open a QLineEdit. None being there shows that the name column
    // refuses editing.
    QVERIFY(!list->findChild<QLineEdit*>());
}

void TestBatchWizard::sourceEncodingFollowsTheList_data()
{
    // Files by the encoding the list shows: u UTF-8, m UTF-8 with a mark, w
    // UTF-16 with a mark, b a guessed BIG5, a plain ASCII, x bytes that favour
    // no code page; B the guessed BIG5 set to GBK in the list.
    QTest::addColumn<QString>("files");
    // defCode is the default encoding handed to the wizard. expected is the number the encoding
    // page should propose: 0 GBK, 1 BIG5, 3 UTF-8, 4 UTF-16, and -1 for detecting each file.
    QTest::addColumn<int>("defCode");
    QTest::addColumn<int>("expected");
    QTest::newRow("UTF-8") << QStringLiteral("uu") << 0 << 3;
    QTest::newRow("UTF-8 and ASCII") << QStringLiteral("aua") << 1 << 3;
    QTest::newRow("marked UTF-8 and UTF-8") << QStringLiteral("mu") << 0 << 3;
    QTest::newRow("UTF-16") << QStringLiteral("ww") << 0 << 4;
    QTest::newRow("guessed BIG5") << QStringLiteral("b") << 0 << 1;
    QTest::newRow("UTF-8 and BIG5 differ") << QStringLiteral("ub") << 0 << -1;
    // The default is 3 here and would suit the first file, yet it is not used: files that clearly
    // differ lead to detection, whatever the default.
    QTest::newRow("UTF-8 and UTF-16 differ") << QStringLiteral("uw") << 3 << -1;
    // The second file has its own encoding from the user, so it has no say in the proposal. The
    // UTF-8 file alone decides, which gives 3 and not -1.
    QTest::newRow("a file set in the list does not count") << QStringLiteral("uB") << 0 << 3;
    QTest::newRow("ASCII only: the default") << QStringLiteral("aa") << 2 << 2;
    QTest::newRow("undecided: the default") << QStringLiteral("xa") << 1 << 1;
    QTest::newRow("undecided and UTF-8 differ") << QStringLiteral("xu") << 0 << -1;
    // Such bytes are not UTF-8.
    QTest::newRow("undecided with a UTF-8 default") << QStringLiteral("xa") << 3 << -1;
    // Such files are never read as UTF-16; each is detected instead.
    QTest::newRow("ASCII with a UTF-16 default") << QStringLiteral("a") << 4 << -1;
}

// Writes one file per letter, adds them through the page, sets the encoding of those marked B, and
// then walks to the encoding page to read the proposal. The cells are set before the steps
// forward, so the proposal has to take them into account.
void TestBatchWizard::sourceEncodingFollowsTheList()
{
    QFETCH(QString, files);
    QFETCH(int, defCode);
    QFETCH(int, expected);
    QTemporaryDir dir;
    QTemporaryDir out;
    const QByteArray big5 = CodePage::encode(
        QStringLiteral("這是臺灣的繁體中文檔案，請對照譯文閱讀。\r\n"), CodePage::Big5);
    // The bytes for w contain zeros, so their length is given: 2 for the mark and 2 for each of 3
    // characters make 8. Without it the array would end at the first zero.
    const QHash<QChar, QByteArray> bytes{
        {QLatin1Char('u'), QStringLiteral("中文。\n").toUtf8()},
        {QLatin1Char('m'), "\xEF\xBB\xBF" + QStringLiteral("中文。\n").toUtf8()},
        {QLatin1Char('w'), QByteArray("\xFF\xFEH\0i\0\n\0", 8)},
        {QLatin1Char('b'), big5},
        {QLatin1Char('B'), big5},
        {QLatin1Char('a'), "Hello.\n"},
        {QLatin1Char('x'), "Caf\xE9 na\xEFve r\xE9sum\xE9 in plain English text.\n"},
    };
    QStringList paths;
    for (const QChar kind : files) {
        paths.append(dir.filePath(QStringLiteral("%1.txt").arg(paths.size())));
        QVERIFY(writeBytes(paths.last(), bytes.value(kind)));
    }
    ScriptedPrompts prompts;
    prompts.openFiles(paths).folder(out.path());
    CPSBatchTrans wizard(prompts, nullptr, defCode);
    wizard.show();
    wizard.selFilePage()->addButton()->click();
    QTreeWidget* list = wizard.selFilePage()->fileList();
    for (int i = 0; i < int(files.size()); ++i) {
        const QString shown = list->topLevelItem(i)->text(2);
        if (files.at(i) == QLatin1Char('b'))
            QCOMPARE(shown, QStringLiteral("BIG5（推测）"));
        if (files.at(i) != QLatin1Char('B'))
            continue;
        list->setCurrentItem(list->topLevelItem(i), 2);
        list->editItem(list->topLevelItem(i), 2);
        auto* choice = list->findChild<QComboBox*>();
        QVERIFY(choice);
        // The editor opens on the guessed BIG5, index 1. One step up from there is GBK, index 0,
        // so a single key press is enough.
        QCOMPARE(choice->currentIndex(), 1);
        QTest::keyClick(choice, Qt::Key_Up); // GBK
        QCOMPARE(wizard.selFilePage()->sourceCodes().value(i), 0);
    }
    wizard.selFilePage()->browseButton()->click();
    wizard.next();
    wizard.next();
    QCOMPARE(wizard.currentPage(), wizard.selCodePage());
    QCOMPARE(wizard.currentJob().srcCode, expected);
    // The job's value and the checked button are compared separately, since -1 in the job stands
    // for the button numbered kDetect.
    QVERIFY(wizard.selCodePage()
                ->srcButton(expected < 0 ? CPPSelCode::kDetect : expected)
                ->isChecked());
}

void TestBatchWizard::utf8FilesWithTheDefaults()
{
    // UTF-8 files run with the wizard's defaults come out right; a choice
    // the user makes on the page still wins, also after going back.
    TestProgramFolder program;
    QVERIFY(program.installEngine(EngineCatalog::EnToHans));
    QTemporaryDir sources;
    QTemporaryDir out;
    QVERIFY(sources.isValid() && out.isValid());
    const QString text = QStringLiteral("混合文字和kana かな文本。");
    const QStringList paths{sources.filePath(QStringLiteral("a.txt")),
                            sources.filePath(QStringLiteral("b.txt"))};
    for (const QString& path : paths)
        QVERIFY(writeBytes(path, (text + QLatin1Char('\n')).toUtf8()));

    ScriptedPrompts prompts;
    prompts.openFiles(paths).folder(out.path());
    CPSBatchTrans wizard(prompts, nullptr);
    wizard.show();
    wizard.selFilePage()->addButton()->click();
    wizard.selFilePage()->browseButton()->click();
    wizard.next();
    wizard.next();
    QCOMPARE(wizard.currentPage(), wizard.selCodePage());
    // The wizard was given no default encoding, and the page still proposes UTF-8 because both
    // files are listed as such.
    QCOMPARE(wizard.currentJob().srcCode, 3);
    wizard.selCodePage()->srcButton(1)->click();
    wizard.back();
    wizard.next();
    // Coming back to the page must not propose again: the user's 1 stays although the files still
    // suggest 3.
    QCOMPARE(wizard.currentJob().srcCode, 1);
    // Another button is pressed first, so that the click on 3 is a real change made by the user
    // and not a click on a button already checked.
    wizard.selCodePage()->srcButton(0)->click();
    wizard.selCodePage()->srcButton(3)->click(); // back to what was proposed
    wizard.next();
    QCOMPARE(wizard.currentPage(), wizard.reportPage());
    prompts.answer(PromptAnswer::Ok,
                   CBatchRun::statisticsText(out.path() + QLatin1Char('/'), 2, 0, false));
    wizard.button(QWizard::FinishButton)->click();
    // Both conditions are needed. The worker may have ended while the closing message is still to
    // come, and the message may be answered while the worker is still finishing.
    QTRY_VERIFY(!wizard.run().isRunning() && prompts.pending() == 0);
    QCOMPARE(wizard.run().succeeded(), 2);
    // The translation is GBK, as chosen by default; the test engine keeps
    // the text it is given.
    const QString written =
        CodePage::decode(readBytes(out.filePath(QStringLiteral("b.txt"))), CodePage::Gbk);
    // The text is looked for in two halves, so the check does not depend on what becomes of the
    // space between them. Source bytes read in the wrong encoding would give other characters and
    // fail both.
    QVERIFY2(written.contains(QStringLiteral("混合文字和kana")), qPrintable(written));
    QVERIFY2(written.contains(QStringLiteral("かな文本")), qPrintable(written));
}

void TestBatchWizard::utf8CutByTheSampleIsUtf8()
{
    // The list reads 64 KB of each file; here they end inside a character
    // (65536 = 3 * 21845 + 1), and the file was listed as "GBK（推测）".
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.txt"));
    // 30000 characters of 3 bytes and the line end make 90002 bytes. The file is thus longer than
    // the part the list reads, and that part ends after the first byte of a character.
    QVERIFY(writeBytes(path, QString(30000, QChar(0x4E2D)).toUtf8() + "\r\n"));
    ScriptedPrompts prompts;
    prompts.openFiles({path});
    CPPSelFile page(prompts);
    page.show();
    page.addButton()->click();
    QCOMPARE(page.fileList()->topLevelItem(0)->text(2), QStringLiteral("UTF-8"));
}

void TestBatchWizard::detectEachReadsTheGuessTheListShows()
{
    // A UTF-8 file and a BIG5 one: the page proposes detecting each, and the
    // BIG5 file, only guessed, is read as BIG5 as its row says, not as GBK.
    TestProgramFolder program;
    QVERIFY(program.installEngine(EngineCatalog::EnToHans));
    QTemporaryDir sources;
    QTemporaryDir out;
    QVERIFY(sources.isValid() && out.isValid());
    // The sentence is repeated 20 times to give the guess enough text to settle on BIG5. The check
    // on the row below makes sure that it did before the run relies on it.
    const QString traditional =
        QStringLiteral("這是一個繁體中文的文件，我們用它來檢查編碼的推測是否正確。").repeated(20);
    const QString utf8 = sources.filePath(QStringLiteral("a.txt"));
    const QString big5 = sources.filePath(QStringLiteral("b.txt"));
    QVERIFY(writeBytes(utf8, QStringLiteral("中文。\n").toUtf8()));
    QVERIFY(writeBytes(big5, CodePage::encode(traditional + QLatin1Char('\n'), CodePage::Big5)));

    ScriptedPrompts prompts;
    prompts.openFiles({utf8, big5}).folder(out.path());
    CPSBatchTrans wizard(prompts, nullptr);
    wizard.show();
    wizard.selFilePage()->addButton()->click();
    QVERIFY(wizard.selFilePage()->fileList()->topLevelItem(1)->text(2).startsWith(
        QStringLiteral("BIG5")));
    wizard.selFilePage()->browseButton()->click();
    wizard.next();
    wizard.next();
    // The two files differ, so the proposal is -1 and the encoding is settled file by file during
    // the run.
    QCOMPARE(wizard.currentJob().srcCode, -1);
    wizard.next();
    prompts.answer(PromptAnswer::Ok,
                   CBatchRun::statisticsText(out.path() + QLatin1Char('/'), 2, 0, false));
    wizard.button(QWizard::FinishButton)->click();
    QTRY_VERIFY(!wizard.run().isRunning() && prompts.pending() == 0);
    QCOMPARE(wizard.run().succeeded(), 2);
    const QString written =
        CodePage::decode(readBytes(out.filePath(QStringLiteral("b.txt"))), CodePage::Gbk);
    // The output is GBK, which also holds these traditional characters. Had the BIG5 bytes been
    // read as GBK, the phrase would come out as other characters.
    QVERIFY2(written.contains(QStringLiteral("繁體中文的文件")), qPrintable(written));
}

// Removes two rows that are not neighbours, f2 and f4, in one go. The stored numbers must close up
// to 0, 1, 2 with no gap, and the order of the remaining rows must not change.
void TestBatchWizard::removeRenumbers()
{
    ScriptedPrompts prompts;
    QStringList paths;
    for (int i = 1; i <= 5; ++i)
        paths.append(QStringLiteral("/d/f%1.txt").arg(i));
    prompts.openFiles(paths);
    CPPSelFile page(prompts);
    page.addButton()->click();
    page.fileList()->topLevelItem(1)->setSelected(true);
    page.fileList()->topLevelItem(3)->setSelected(true);
    QVERIFY(page.removeButton()->isEnabled());
    page.removeButton()->click();
    QCOMPARE(rows(page.fileList()),
             (QStringList{QStringLiteral("/d/|f1.txt|0"), QStringLiteral("/d/|f3.txt|1"),
                          QStringLiteral("/d/|f5.txt|2")}));
    QCOMPARE(page.fileCountText(), QStringLiteral("3 个文件"));
    // The selection went with the removed rows, so there is nothing left to remove and the button
    // is off again.
    QVERIFY(!page.removeButton()->isEnabled());
}

// Each click on a header turns that column's order round, and the numbers are given anew from 0
// after each sort. The three files are chosen so that folder and name order differ: /A/ comes
// first by folder, but its z.txt comes last by name.
void TestBatchWizard::sortAlternates()
{
    ScriptedPrompts prompts;
    prompts.openFiles(
        {QStringLiteral("/b/y.txt"), QStringLiteral("/A/z.txt"), QStringLiteral("/c/X.txt")});
    CPPSelFile page(prompts);
    page.resize(500, 300);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.addButton()->click();
    QTreeWidget* list = page.fileList();

    clickHeader(list, 1);
    QCOMPARE(rows(list), (QStringList{QStringLiteral("/A/|z.txt|0"), QStringLiteral("/b/|y.txt|1"),
                                      QStringLiteral("/c/|X.txt|2")}));
    clickHeader(list, 1);
    QCOMPARE(rows(list), (QStringList{QStringLiteral("/c/|X.txt|0"), QStringLiteral("/b/|y.txt|1"),
                                      QStringLiteral("/A/|z.txt|2")}));
    // The first click on the name column sorts upwards, although the folder column was last sorted
    // downwards. The rows happen to stand in that order already, so the list looks the same as
    // before.
    clickHeader(list, 0);
    QCOMPARE(rows(list), (QStringList{QStringLiteral("/c/|X.txt|0"), QStringLiteral("/b/|y.txt|1"),
                                      QStringLiteral("/A/|z.txt|2")}));
    clickHeader(list, 0);
    QCOMPARE(rows(list), (QStringList{QStringLiteral("/A/|z.txt|0"), QStringLiteral("/b/|y.txt|1"),
                                      QStringLiteral("/c/|X.txt|2")}));

    // The rows chosen for removal stay chosen in their new places.
    list->topLevelItem(0)->setSelected(true);
    // The third click on this column sorts upwards again, which takes the selected z.txt from row
    // 0 to row 2. The selection has to go with the row and not stay at position 0.
    clickHeader(list, 0);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().first(), list->topLevelItem(2));
    QVERIFY(page.removeButton()->isEnabled());
    page.removeButton()->click();
    QCOMPARE(rows(list),
             (QStringList{QStringLiteral("/c/|X.txt|0"), QStringLiteral("/b/|y.txt|1")}));
}

void TestBatchWizard::nextButton_data()
{
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<bool>("withFolder");
    QTest::newRow("neither") << false << false;
    QTest::newRow("files only") << true << false;
    QTest::newRow("folder only") << false << true;
    QTest::newRow("both") << true << true;
}

// Next is enabled only when there is at least one file and an output folder. The four rows of the
// table try each combination.
void TestBatchWizard::nextButton()
{
    QFETCH(bool, withFiles);
    QFETCH(bool, withFolder);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    ScriptedPrompts prompts;
    CPSBatchTrans wizard(prompts, nullptr);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QAbstractButton* next = wizard.button(QWizard::NextButton);
    QVERIFY(!next->isEnabled());
    if (withFiles) {
        // This file is not created by the case. Having it in the list is enough for the button.
        prompts.openFiles({QStringLiteral("/nowhere/a.txt")});
        wizard.selFilePage()->addButton()->click();
    }
    if (withFolder) {
        prompts.folder(out.path());
        wizard.selFilePage()->browseButton()->click();
    }
    QCOMPARE(next->isEnabled(), withFiles && withFolder);
    if (withFiles && withFolder) {
        // Back and Next on the two middle pages.
        next->click();
        QCOMPARE(wizard.currentPage(), wizard.selEnginePage());
        QVERIFY(wizard.button(QWizard::BackButton)->isEnabled());
        QVERIFY(next->isEnabled());
    }
}

void TestBatchWizard::browseOutputFolder_data()
{
    QTest::addColumn<QString>("choice"); // "root", "missing", "source", "cancel"
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("kept");
    // The page ends the folder with a slash. The root already has one and must stay "/", not
    // become "//".
    QTest::newRow("drive root keeps one slash") << QStringLiteral("root") << QString() << true;
    QTest::newRow("not a folder") << QStringLiteral("missing")
                                  << QStringLiteral("指定译文存储路径错误") << false;
    QTest::newRow("a source folder, warned but kept")
        << QStringLiteral("source")
        << QStringLiteral("所指定的译文文件存储路径与某些原文文件所在路径相同！\n\n"
                          "您最好指定其它文件夹来存储译文文件")
        << true;
    QTest::newRow("cancelled") << QStringLiteral("cancel") << QString() << false;
}

// outDir() takes the chosen folder, with a slash at the end, only if the choice is kept. After a
// cancelled chooser or a path that is no folder it stays empty. Sharing a folder with a source is
// allowed, after a warning.
void TestBatchWizard::browseOutputFolder()
{
    QFETCH(QString, choice);
    QFETCH(QString, message);
    QFETCH(bool, kept);
    QTemporaryDir sources;
    QVERIFY(sources.isValid());
    ScriptedPrompts prompts;
    // The folder of the row in other letter case still counts as the same.
    prompts.openFiles({sources.path().toUpper() + QStringLiteral("/a.txt")});
    CPPSelFile page(prompts);
    page.addButton()->click();

    QString path;
    QString expected;
    if (choice == QLatin1String("root")) {
        path = expected = QStringLiteral("/");
    } else if (choice == QLatin1String("missing")) {
        // This path is never created, so it stands for a choice that is not a folder.
        path = sources.filePath(QStringLiteral("gone"));
    } else if (choice == QLatin1String("source")) {
        path = sources.path();
        expected = path + QLatin1Char('/');
    }
    prompts.folder(path);
    if (!message.isEmpty())
        prompts.answer(PromptAnswer::Ok, message);
    page.browseButton()->click();
    QCOMPARE(page.outDir(), kept ? expected : QString());
    // Fails if the expected message never came up, which the check on outDir() alone would not
    // show.
    prompts.verifyAllUsed();
}

// Takes three files from the first page to the closed wizard and follows the one button on the
// way: the first click starts the run and leaves the wizard open, the second closes it.
void TestBatchWizard::wholeRun()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(EngineCatalog::EnToHans));
    QTemporaryDir sources;
    QTemporaryDir out;
    QVERIFY(sources.isValid() && out.isValid());
    QStringList paths;
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
        paths.append(sources.filePath(QString::fromLatin1(name)));
        QVERIFY(writeBytes(paths.last(), QByteArray("Hi. ") + name + "\n"));
    }
    const QString outDir = out.path() + QLatin1Char('/');

    HookedPrompts prompts;
    prompts.openFiles(paths).folder(out.path());
    CPSBatchTrans wizard(prompts, nullptr);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    wizard.selFilePage()->addButton()->click();
    wizard.selFilePage()->browseButton()->click();
    wizard.next();
    wizard.selEnginePage()->saveCompareBox()->setChecked(true);
    wizard.next();
    wizard.next();
    QCOMPARE(wizard.currentPage(), wizard.reportPage());
    QCOMPARE(finishText(wizard), QStringLiteral("开始"));
    QVERIFY(wizard.button(QWizard::BackButton)->isVisible());

    QString captionDuringRun;
    // Reads the caption while the closing statistics are still on screen. It must still be 中止 then
    // and turn to 完成 only after the message is answered.
    prompts.beforeMessage = [&](const QString&) { captionDuringRun = finishText(wizard); };
    prompts.answer(PromptAnswer::Ok, CBatchRun::statisticsText(outDir, 3, 0, true));
    wizard.button(QWizard::FinishButton)->click();
    QVERIFY(wizard.isVisible());
    // The state and the end of the worker are waited for separately, since the checks after them
    // need both.
    QTRY_COMPARE(wizard.run().runState(), int(CBatchRun::Finished));
    QTRY_VERIFY(!wizard.run().isRunning());
    QCOMPARE(captionDuringRun, QStringLiteral("中止"));
    QCOMPARE(finishText(wizard), QStringLiteral("完成"));
    QVERIFY(!wizard.button(QWizard::BackButton)->isVisible());
    QCOMPARE(wizard.reportPage()->overallBar()->value(), 3);
    QCOMPARE(wizard.reportPage()->overallLabel()->text(), QStringLiteral("第3个文件，共3个文件"));
    // With the comparison option on, the source line comes first and its translation after it. The
    // test engine puts each sentence in brackets, so "Hi. two.txt" gives [Hi. ][two.txt].
    QCOMPARE(readBytes(out.filePath(QStringLiteral("two.txt"))),
             QByteArray("Hi. two.txt\n[Hi. ][two.txt]\n\n"));
    QCOMPARE(wizard.run().succeeded(), 3);

    wizard.button(QWizard::FinishButton)->click();
    QVERIFY(!wizard.isVisible());
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
}

void TestBatchWizard::outputFolderGoneAtStart_data()
{
    QTest::addColumn<bool>("leaveAFile");
    QTest::newRow("folder removed") << false;
    QTest::newRow("folder replaced by a file") << true;
}

// Every file failing on the same folder brought one box after another, with no
// moment at which Stop could be pressed.
void TestBatchWizard::outputFolderGoneAtStart()
{
    QFETCH(bool, leaveAFile);
    TestProgramFolder program;
    QVERIFY(program.installEngine(EngineCatalog::EnToHans));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList paths;
    for (const char* name : {"one.txt", "two.txt"}) {
        paths.append(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(writeBytes(paths.last(), "Hi.\n"));
    }
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));

    ScriptedPrompts prompts;
    prompts.openFiles(paths).folder(out);
    CPSBatchTrans wizard(prompts, nullptr);
    QVERIFY(throughToReportPage(wizard));
    // The folder has to exist up to here, because the chooser on the first page accepts only an
    // existing one. It goes between that choice and the start of the run.
    QVERIFY(QDir(out).removeRecursively());
    if (leaveAFile)
        QVERIFY(writeBytes(out, "x"));

    // Two files are listed but one answer is scripted: the folder is checked once for the whole
    // run, not file by file.
    prompts.answer(PromptAnswer::Ok, QStringLiteral("指定译文存储路径错误"));
    wizard.button(QWizard::FinishButton)->click();
    // There is no waiting here. The message comes up and is answered within the click, before a
    // worker is started.
    QCOMPARE(prompts.pending(), 0);
    QCOMPARE(wizard.run().runState(), int(CBatchRun::NotStarted));
    QVERIFY(!wizard.run().isRunning());
    QCOMPARE(finishText(wizard), QStringLiteral("开始"));
    // Back leads to the folder chooser.
    QVERIFY(wizard.button(QWizard::BackButton)->isVisible());
}

void TestBatchWizard::cancelDuringRun()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(EngineCatalog::EnToHans));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("in/a.txt"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("in"))));
    QVERIFY(writeBytes(source, "a\n"));
    // An output of the same name is already there, so the run stops to ask about it. That gives
    // the case a fixed moment at which to cancel.
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("a.txt")), "old"));

    HookedPrompts prompts;
    prompts.openFiles({source}).folder(dir.path());
    CPSBatchTrans wizard(prompts, nullptr);
    QVERIFY(throughToReportPage(wizard));

    // Cancel is pressed while the worker waits on the existing-output question.
    bool stayedOpen = false;
    prompts.beforeMessage = [&](const QString& text) {
        // The question about stopping comes through the same hook. Without this test it would call
        // reject() again.
        if (!text.startsWith(QStringLiteral("目标（译文）文件")))
            return;
        wizard.reject();
        stayedOpen = wizard.isVisible();
    };
    prompts.answer(PromptAnswer::No).answer(PromptAnswer::Yes, kStop);
    wizard.button(QWizard::FinishButton)->click();
    QTRY_VERIFY(!wizard.run().isRunning() && prompts.pending() == 0);
    QVERIFY(stayedOpen);
    // The state stays at Stopping after the worker has ended, which sets a stopped run apart from
    // a finished one. The button then offers to continue.
    QCOMPARE(wizard.run().runState(), int(CBatchRun::Stopping));
    QTRY_COMPARE(finishText(wizard), QStringLiteral("继续"));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("a.txt"))), QByteArray("old"));
    // The file was not done, so a continued run would start with it again, at index 0.
    QCOMPARE(wizard.run().nextFile(), 0);

    // With no worker left the same call closes the wizard at once. No question is expected, and
    // the prompts have no answer left for one.
    wizard.reject();
    QVERIFY(!wizard.isVisible());
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
}

void TestBatchWizard::closingEndsWorker()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(EngineCatalog::EnToHans, {QStringLiteral("log=0")}));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray content;
    // 20000 lines keep the worker busy long enough for the wizard to be deleted in the middle of
    // the file.
    for (int i = 0; i < 20000; ++i)
        content += "Sentence one. Sentence two. And a tail\n";
    const QString source = dir.filePath(QStringLiteral("in/big.txt"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("in"))));
    QVERIFY(writeBytes(source, content));

    ScriptedPrompts prompts;
    prompts.openFiles({source}).folder(dir.path());
    // Created with new, so that the case itself chooses the moment of destruction while the run is
    // going.
    auto* wizard = new CPSBatchTrans(prompts, nullptr);
    wizard->show();
    wizard->selFilePage()->addButton()->click();
    wizard->selFilePage()->browseButton()->click();
    wizard->next();
    wizard->next();
    wizard->next();
    wizard->button(QWizard::FinishButton)->click();
    QVERIFY(wizard->run().isRunning());
    // No question may come up: a closing wizard answers for itself.
    delete wizard;
    // The files are read straight after the delete, with no wait. The destructor therefore has to
    // end the worker before it returns, and the source must be left as it was.
    QCOMPARE(readBytes(source), content);
    // Stopped well before the end: 20000 lines of 46 bytes each when complete.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("big.txt"))).size() < 20000 * 46);
    QCOMPARE(prompts.pending(), 0);
}

void TestBatchWizard::fileBarFollowsTheReportedFile_data()
{
    QTest::addColumn<int>("jobs");
    QTest::newRow("one job") << 1;
    // The second file is done by its own worker while the run follows the first.
    QTest::newRow("two jobs") << 2;
}

void TestBatchWizard::fileBarFollowsTheReportedFile()
{
    // The run pauses on a failed sentence in the middle of the second file:
    // the bar shows that file, as far as the run has reported it, however
    // quickly the positions before it came.
    QFETCH(int, jobs);
    TestProgramFolder program;
    // Makes the engine fail on the sentence with BAD in it. The question about that failure holds
    // the run at a known place, where the bar can be read.
    QVERIFY(program.installEngine(EngineCatalog::EnToHans, {QStringLiteral("fail=BAD")}));
    QTemporaryDir sources;
    QTemporaryDir out;
    QVERIFY(sources.isValid() && out.isValid());
    // Line ends of two bytes, so that the run's count of sentences and
    // breaks meets the bytes of the file.
    const QByteArray line = "Sentence one. Sentence two.\r\n";
    const QByteArray first = line.repeated(3000);
    const QByteArray before = line.repeated(2000);
    // A line has 29 bytes, so the part before the failing sentence has 2000 * 29 = 58000 and the
    // whole file 58000 + 10 + 29000 = 87010. The bar should stand at 58000 of 87010 when the
    // question comes up.
    const QByteArray second = before + "BAD one.\r\n" + line.repeated(1000);
    const QStringList paths{sources.filePath(QStringLiteral("first.txt")),
                            sources.filePath(QStringLiteral("second.txt"))};
    QVERIFY(writeBytes(paths[0], first) && writeBytes(paths[1], second));

    HookedPrompts prompts;
    prompts.openFiles(paths).folder(out.path());
    CPSBatchTrans wizard(prompts, nullptr);
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    wizard.selFilePage()->addButton()->click();
    wizard.selFilePage()->browseButton()->click();
    wizard.next();
    wizard.selEnginePage()->jobsBox()->setValue(jobs);
    wizard.next();
    wizard.next();

    const CPPReport* report = wizard.reportPage();
    // Values the bar cannot be expected to show, so the comparisons fail if the question never
    // comes and the hook never fills them in.
    int value = -1;
    int maximum = -1;
    QString file;
    prompts.beforeMessage = [&](const QString& text) {
        // The closing statistics pass through the hook as well. Leaving here keeps them from
        // overwriting what was read at the failure.
        if (!text.contains(QStringLiteral("BAD")))
            return;
        value = report->fileBar()->value();
        maximum = report->fileBar()->maximum();
        // The tooltip is compared with the full path of the second file, so it shows which file
        // the bar belongs to, also when two workers are running.
        file = report->currentFileLabel()->toolTip();
    };
    // Yes goes on after the failed sentence. The file still counts as done, so the statistics
    // expect 2 files and no failures.
    prompts.answer(PromptAnswer::Yes)
        .answer(PromptAnswer::Ok,
                CBatchRun::statisticsText(out.path() + QLatin1Char('/'), 2, 0, false));
    wizard.button(QWizard::FinishButton)->click();
    QTRY_VERIFY(!wizard.run().isRunning() && prompts.pending() == 0);
    QCOMPARE(file, paths[1]);
    QCOMPARE(maximum, int(second.size()));
    QCOMPARE(value, int(before.size()));
    // After the run the bar has to reach the end of the file, 87010, even though one sentence in
    // it failed.
    QCOMPARE(report->fileBar()->value(), maximum);
    QCOMPARE(report->overallBar()->value(), 2);
}

// The cases need widgets, so this main creates a full QApplication, which the variant without a
// GUI does not.
QTEST_MAIN(TestBatchWizard)
#include "tst_batchwizard.moc"
