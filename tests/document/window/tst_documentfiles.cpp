// Opening and saving real text files through the document: the detected
// encoding, an unmodified original saved back byte for byte (or not written
// at all), line ends and byte-order marks kept, and the questions before
// characters are lost.
#include "ChildFrame.h"
#include "CodePage.h"
#include "DocTemplate.h"
#include "DocText.h"
#include "FileError.h"
#include "FileStampRegister.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "RecoveryKeeper.h"
#include "ScriptedPrompts.h"
#include "SelCodeDlg.h"
#include "TestHost.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Writes bytes to a.txt in a temporary directory, opens them through CDocTemplate, saves with
// OnFileSave and compares the bytes on disk with the expected ones. Fixture keeps the directory,
// the scripted answers, the host and the template together for one test row. Answers are queued on
// prompts before the call that asks for them, and verifyAllUsed closes each test. contents returns
// an empty array when a file cannot be opened, so a missing file and an empty one look alike.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // write may leave bytes in QFile's buffer; they are flushed when file is destroyed on return,
    // so the path can be reopened right after the call.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Another program's write, clear of the clock's resolution.
bool writtenByAnother(const QString& path, int seconds)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(seconds),
                            QFileDevice::FileModificationTime);
}

// The inode number belongs to the file itself and not to its name, so putting a new file in place
// under the same path changes it.
ino_t inodeOf(const QString& path)
{
    struct stat info
    {
    };
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_ino;
}

// Member order matters: host is built from prompts and docTemplate from host, so each comes after
// what it takes. Destruction runs backwards, so the temporary directory goes last.
struct Fixture
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TestHost host{prompts};
    CDocTemplate docTemplate{host};

    // Copies a fixture (or writes bytes) to a.txt and opens it.
    CChildFrame* open(const QByteArray& bytes)
    {
        // this-> is needed because the local variable hides the method of the same name.
        const QString path = this->path();
        if (!writeFile(path, bytes))
            return nullptr;
        return docTemplate.openDocument(path);
    }
    QString path() const { return dir.filePath(QStringLiteral("a.txt")); }
};

QByteArray fixture(const QString& name)
{
    return contents(QStringLiteral(PARLEX_TEST_DATA_DIR "/encodings/") + name);
}

} // namespace

class TestDocumentFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savedBackUnchanged_data();
    void savedBackUnchanged();
    void editedKeepsFormat_data();
    void editedKeepsFormat();
    void unmappableAsksFirst_data();
    void unmappableAsksFirst();
    void undecodableBytesAskFirst();
    void nameThatIsNotUtf8();
    void bytesAfterZeroAskFirst_data();
    void bytesAfterZeroAskFirst();
    void recoveredKeepsFileFormat();
    void changedByAnotherProgramAsksFirst();
    void unreadableFileIsSaid_data();
    void unreadableFileIsSaid();
    void cancelledReloadKeepsTheWindow();
    void reloadKeepsTheChosenEncoding();
    void savingOneTextKeepsTheOtherMarked_data();
    void savingOneTextKeepsTheOtherMarked();
};

void TestDocumentFiles::savedBackUnchanged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("codePage");
    QTest::newRow("UTF-8, LF") << fixture(QStringLiteral("utf8.txt")) << CodePage::Utf8;
    QTest::newRow("UTF-8 with mark") << fixture(QStringLiteral("utf8_bom.txt")) << CodePage::Utf8;
    QTest::newRow("UTF-16 BE") << fixture(QStringLiteral("utf16be.txt")) << CodePage::Utf16Be;
    // Not certain: read with the default encoding, GBK, and garbled.
    QTest::newRow("BIG5 read as GBK") << fixture(QStringLiteral("big5.txt")) << CodePage::Gbk;
    QTest::newRow("mixed line ends") << fixture(QStringLiteral("mixed_lf.txt")) << CodePage::Gbk;
    // The explicit length keeps the bytes after the zero; without it the array would end at "ab".
    QTest::newRow("zero byte") << QByteArray("ab\0cd", 5) << CodePage::Gbk;
}

void TestDocumentFiles::savedBackUnchanged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, codePage);
    Fixture f;
    CChildFrame* frame = f.open(bytes);
    QVERIFY(frame);
    QCOMPARE(frame->document()->originalText()->codePage(), codePage);
    // Taken after opening and before saving, so that OnFileSave is the step being measured.
    const ino_t before = inodeOf(f.path());
    frame->document()->OnFileSave();
    QVERIFY(frame->document()->lastSaveOk());
    QCOMPARE(contents(f.path()), bytes);
    // Not rewritten at all: a save goes through a new file.
    QCOMPARE(inodeOf(f.path()), before);
    f.prompts.verifyAllUsed();
}

void TestDocumentFiles::editedKeepsFormat_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected"); // after "X" is typed at the start
    const QByteArray utf8 = fixture(QStringLiteral("utf8.txt"));
    const QByteArray bom = fixture(QStringLiteral("utf8_bom.txt"));
    const QByteArray le = fixture(QStringLiteral("utf16le.txt"));
    QTest::newRow("UTF-8, LF") << utf8 << "X" + utf8;
    // The mark takes three bytes in UTF-8 and two in UTF-16. The typed X belongs after it, so the
    // expected bytes are cut there.
    QTest::newRow("UTF-8 with mark") << bom << bom.left(3) + "X" + bom.mid(3);
    // In little-endian order X is the two bytes 58 00; the length 2 keeps the zero.
    QTest::newRow("UTF-16 LE, CR LF") << le << le.left(2) + QByteArray("X\0", 2) + le.mid(2);
    // All line ends come out as LF, the file's majority kind, and the last line still has none.
    QTest::newRow("mixed: the majority") << fixture(QStringLiteral("mixed_lf.txt"))
                                         << QByteArray("Xone\ntwo\nthree\nfour\nfive\nsix");
}

void TestDocumentFiles::editedKeepsFormat()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    Fixture f;
    CChildFrame* frame = f.open(bytes);
    QVERIFY(frame);
    CParlexView* view = frame->originalView();
    view->setFocus();
    // An empty selection at 0 puts the caret before the first character.
    view->setSelection(0, 0);
    QTest::keyClicks(view, QStringLiteral("X"));
    // The modified flag sets this case apart from savedBackUnchanged: the save now has to encode
    // the text again.
    QVERIFY(view->isModified());
    frame->document()->OnFileSave();
    QVERIFY(frame->document()->lastSaveOk());
    QCOMPARE(contents(f.path()), expected);
    f.prompts.verifyAllUsed();
}

void TestDocumentFiles::unmappableAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("codePage");
    const QByteArray old("old");
    // EF BD B6 is U+FF76, EF BE 85 is U+FF85 and E4 BD A0 is 你, so no character is lost, and the
    // document's code page moves to UTF-8 with the save.
    QTest::newRow("save as UTF-8")
        << int(PromptAnswer::Yes) << QByteArray("\xEF\xBD\xB6\xEF\xBE\x85 \xE4\xBD\xA0")
        << CodePage::Utf8;
    // One ? replaces each katakana character, while 你 exists in GBK as C4 E3.
    QTest::newRow("keep GBK") << int(PromptAnswer::No) << QByteArray("?? \xC4\xE3")
                              << CodePage::Gbk;
    QTest::newRow("cancel") << int(PromptAnswer::Cancel) << old << CodePage::Gbk;
}

void TestDocumentFiles::unmappableAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, expected);
    QFETCH(int, codePage);
    Fixture f;
    CChildFrame* frame = f.open("old");
    QVERIFY(frame);
    // Half-width katakana: GBK has none of them.
    frame->originalView()->setText(QStringLiteral("\uFF76\uFF85 你"));
    frame->originalView()->setModified(true);
    // The message counts two of the four characters, since the space and 你 have GBK codes, and
    // names the first one that has none.
    f.prompts.answer(PromptAnswer(answer),
                     QStringLiteral("以 GBK 保存时有 2 个字符无法表示，将被替换为“?”，"
                                    "第一个是“\uFF76”（U+FF76）。\n\n"
                                    "是：改为以 UTF-8 保存\n否：仍以 GBK 保存\n取消：不保存"));
    frame->document()->OnFileSave();
    // Keeping GBK counts as a successful save although two characters were replaced; of the three
    // answers, Cancel is the one that reports failure.
    QCOMPARE(frame->document()->lastSaveOk(), answer != int(PromptAnswer::Cancel));
    QCOMPARE(contents(f.path()), expected);
    QCOMPARE(frame->document()->originalText()->codePage(), codePage);
    f.prompts.verifyAllUsed();
}

void TestDocumentFiles::undecodableBytesAskFirst()
{
    Fixture f;
    const QByteArray broken = fixture(QStringLiteral("utf8_broken.txt"));
    // Not valid UTF-8, so GBK by default; chosen as UTF-8 through the dialog.
    f.host.promptSel = true;
    // The callback plays the user while the dialog is up. It picks the button named code3, which
    // the code page check below shows to be UTF-8.
    f.prompts.dialog([](QDialog& d) {
        d.findChild<QAbstractButton*>(QStringLiteral("code3"))->click();
        d.accept();
        return d.result();
    });
    CChildFrame* frame = f.open(broken);
    QVERIFY(frame);
    CParlexView* view = frame->originalView();
    QCOMPARE(frame->document()->originalText()->codePage(), CodePage::Utf8);
    QVERIFY(view->text().contains(QChar(0xFFFD)));
    QVERIFY(f.host.statusTexts.contains(
        QStringLiteral("2 个字节不是有效的 UTF-8 编码，显示为“\uFFFD”")));
    // An unmodified text could go back as its original bytes. The flag makes the save encode what
    // the pane holds, where U+FFFD has taken the place of the bad bytes.
    view->setModified(true);
    f.prompts.answer(PromptAnswer::Cancel);
    frame->document()->OnFileSave();
    QVERIFY(!frame->document()->lastSaveOk());
    // Cancelling leaves the file alone and the document open, so the same frame is saved again
    // below.
    QCOMPARE(contents(f.path()), broken);
    f.prompts.answer(PromptAnswer::Ok);
    frame->document()->OnFileSave();
    QVERIFY(frame->document()->lastSaveOk());
    // EF BF BD is U+FFFD. The status text counted 2 bad bytes, but they became a single
    // replacement character, and after this save the file no longer holds them.
    QCOMPARE(contents(f.path()), QByteArray("Caf\xC3\xA9 \xEF\xBF\xBD \xE2\x80\x94 end\n"));
    f.prompts.verifyAllUsed();
}

void TestDocumentFiles::nameThatIsNotUtf8()
{
    // The file chooser lists a GBK name with U+FFFD for its bytes; the
    // message says why it cannot be opened, even with the encoding dialog on.
    Fixture f;
    f.host.promptSel = true;
    const QString path = f.dir.filePath(QStringLiteral("\uFFFD\uFFFD.txt"));
    f.prompts.answer(PromptAnswer::Ok, UnreadableNameMessage(path));
    // Just the message is scripted, no encoding dialog, and the open has to end with a null frame.
    QVERIFY(!f.docTemplate.openDocument(path));
    // The expected text above comes from UnreadableNameMessage itself, so its wording needs this
    // separate check.
    QVERIFY(f.prompts.shownMessages().constFirst().contains(QStringLiteral("UTF-8")));
    f.prompts.verifyAllUsed();
}

void TestDocumentFiles::bytesAfterZeroAskFirst_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("question");
    QTest::newRow("GBK")
        << QByteArray("Hello\0world.\r\n", 14) << QByteArray("Hello")
        << "文件第 6 个字节是零字节，文字到此为止，它及其后的 9 个字节没有读入"
        << "第 6 个字节是零字节，只读入了它前面的文字；保存将丢掉它及其后的 9 个字节";
    // The mark counts among the bytes; the zero is a whole UTF-16 unit.
    QTest::newRow("UTF-16 with mark")
        << QByteArray("\xFF\xFEh\0i\0\0\0x\0", 10) << QByteArray("\xFF\xFEh\0i\0", 6)
        << "文件第 7 个字节是零字节，文字到此为止，它及其后的 4 个字节没有读入"
        << "第 7 个字节是零字节，只读入了它前面的文字；保存将丢掉它及其后的 4 个字节";
}

void TestDocumentFiles::bytesAfterZeroAskFirst()
{
    // The text ends at a zero byte; saving the original over its file used
    // to drop what followed without a word.
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, saved);
    QFETCH(QString, status);
    QFETCH(QString, question);
    Fixture f;
    CChildFrame* frame = f.open(bytes);
    QVERIFY(frame);
    QVERIFY(f.host.statusTexts.contains(status));
    CParlexDoc* doc = frame->document();
    frame->originalView()->setModified(true);
    f.prompts.answer(PromptAnswer::Cancel);
    doc->OnFileSave();
    QVERIFY(!doc->lastSaveOk());
    QCOMPARE(contents(f.path()), bytes);
    QVERIFY(!f.prompts.shownMessages().isEmpty() &&
            f.prompts.shownMessages().constLast().contains(question));

    // Saved elsewhere, nothing on disk is lost: no question.
    const QString other = f.dir.filePath(QStringLiteral("b.txt"));
    QVERIFY(doc->SaveDocument(other));
    QCOMPARE(contents(other), saved);

    f.prompts.answer(PromptAnswer::Ok);
    frame->originalView()->setModified(true);
    doc->OnFileSave();
    QVERIFY(doc->lastSaveOk());
    QCOMPARE(contents(f.path()), saved);
    // Once written, the file holds all there is.
    frame->originalView()->setModified(true);
    doc->OnFileSave();
    QVERIFY(doc->lastSaveOk());
    f.prompts.verifyAllUsed();
}

void TestDocumentFiles::recoveredKeepsFileFormat()
{
    // A document recovered after a crash and saved over its file gave it CR LF
    // breaks and no mark: the recovery file holds neither.
    Fixture f;
    QVERIFY(writeFile(f.path(), "\xEF\xBB\xBFone\ntwo\n"));
    CChildFrame* frame = f.docTemplate.newDocument();
    RecoveryState state;
    state.original = {QStringLiteral("one\r\ntwo\r\nthree\r\n"), {}, CodePage::Utf8, true};
    state.pathName = f.path();
    state.title = QStringLiteral("a.txt");
    CRecoveryKeeper::restore(*frame->document(), state);
    frame->document()->OnFileSave();
    QVERIFY(frame->document()->lastSaveOk());
    QCOMPARE(contents(f.path()), QByteArray("\xEF\xBB\xBFone\ntwo\nthree\n"));
}

void TestDocumentFiles::changedByAnotherProgramAsksFirst()
{
    // Without a switch to another program in between, no reload was offered,
    // and Ctrl+S wrote over the other program's change without a word.
    Fixture f;
    CChildFrame* frame = f.open("Mine.\r\n");
    QVERIFY(frame);
    CParlexDoc* doc = frame->document();
    frame->originalView()->setModified(true);
    QVERIFY(writeFile(f.path(), "Theirs.\r\n"));
    QVERIFY(writtenByAnother(f.path(), 5));
    const QString question =
        QStringLiteral("文件%1已经被其它软件修改，保存将覆盖那些修改。\n\n仍要保存吗？");
    f.prompts.answer(PromptAnswer::Cancel, question.arg(f.path()));
    doc->OnFileSave();
    QVERIFY(!doc->lastSaveOk());
    QCOMPARE(contents(f.path()), QByteArray("Theirs.\r\n"));
    f.prompts.answer(PromptAnswer::Ok, question.arg(f.path()));
    doc->OnFileSave();
    QVERIFY(doc->lastSaveOk());
    QCOMPARE(contents(f.path()), QByteArray("Mine.\r\n"));
    // Its own write is no other program's.
    frame->originalView()->setModified(true);
    doc->OnFileSave();
    QVERIFY(doc->lastSaveOk());
    f.prompts.verifyAllUsed();

    // Another window of the program saved over the file: its save took the
    // register's one stamp for the path, and the first window's Ctrl+S wrote
    // over it without a word.
    CChildFrame* other = f.docTemplate.newDocument();
    other->document()->originalText()->setText(QStringLiteral("Other window.\r\n"));
    other->document()->setSaveKind(0);
    QVERIFY(other->document()->SaveDocument(f.path()));
    other->document()->RegisterFileStamp(f.path());
    QVERIFY(writtenByAnother(f.path(), 10));
    other->document()->RegisterFileStamp(f.path());
    frame->originalView()->setModified(true);
    f.prompts.answer(PromptAnswer::Cancel, question.arg(f.path()));
    doc->OnFileSave();
    QVERIFY(!doc->lastSaveOk());
    QCOMPARE(contents(f.path()), QByteArray("Other window.\r\n"));
    f.prompts.verifyAllUsed();
}

void TestDocumentFiles::unreadableFileIsSaid_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("promptSel");
    for (const char* kind : {"missing", "folder", "pipe"}) {
        QTest::addRow("%s, encoding asked", kind) << kind << true;
        QTest::addRow("%s, default encoding", kind) << kind << false;
    }
}

void TestDocumentFiles::unreadableFileIsSaid()
{
    // Asking for the encoding of a file that cannot be read used to end in a
    // window that came and went without a word, its path in the recent list.
    QFETCH(QString, kind);
    QFETCH(bool, promptSel);
    Fixture f;
    f.host.promptSel = promptSel;
    const QString path = f.path();
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("a.txt")));
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const FileError cause =
        kind == QLatin1String("missing") ? FileError::NotFound : FileError::AccessDenied;
    f.prompts.answer(PromptAnswer::Ok, FileErrorMessage(cause, path, FileOperation::Open));
    QVERIFY(!f.docTemplate.openDocument(path));
    QVERIFY(f.docTemplate.frames().isEmpty());
    f.prompts.verifyAllUsed();

    // A reload that meets the same keeps the window and its panes.
    QVERIFY(QDir(f.dir.path()).rmdir(QStringLiteral("a.txt")) || QFile::remove(path) ||
            kind == QLatin1String("missing"));
    if (promptSel)
        f.prompts.dialog([](QDialog& d) {
            d.accept();
            return d.result();
        });
    CChildFrame* frame = f.open("Hello.\r\n");
    QVERIFY(frame);
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("a.txt")));
    f.prompts.answer(PromptAnswer::Ok,
                     FileErrorMessage(FileError::AccessDenied, path, FileOperation::Open));
    QVERIFY(!frame->document()->OnOpenDocument(path));
    QCoreApplication::processEvents();
    QCOMPARE(f.docTemplate.frames().size(), 1);
    QCOMPARE(frame->originalView()->text(), QStringLiteral("Hello.\r\n"));
    f.prompts.verifyAllUsed();
}

void TestDocumentFiles::cancelledReloadKeepsTheWindow()
{
    // Cancel in the encoding dialog of a reload closed the window: its
    // translation went with it, without a question when it had been saved.
    Fixture f;
    CChildFrame* frame = f.open("Mine.\r\n");
    QVERIFY(frame);
    frame->document()->translationText()->setText(QStringLiteral("我的。\r\n"));
    frame->translationView()->setModified(false);
    QVERIFY(writeFile(f.path(), "Theirs.\r\n"));
    QVERIFY(writtenByAnother(f.path(), 5));
    f.host.promptSel = true;
    f.prompts.dialog([](QDialog& d) {
        d.reject();
        return d.result();
    });
    QVERIFY(frame->document()->OnOpenDocument(f.path()));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(f.docTemplate.frames().size(), 1);
    QCOMPARE(frame->originalView()->text(), QStringLiteral("Mine.\r\n"));
    QCOMPARE(frame->translationView()->text(), QStringLiteral("我的。\r\n"));
    // Not reloaded: the change is still there to be offered.
    QVERIFY(f.host.fileStamps().hasChanged(f.path()));
    f.prompts.verifyAllUsed();
}

void TestDocumentFiles::reloadKeepsTheChosenEncoding()
{
    // With the encoding question turned off, a reload read the file in the
    // default encoding, not in the one it had been opened in: a BIG5 text came
    // back as GBK mojibake, to be saved so.
    Fixture f;
    f.host.promptSel = true;
    f.prompts.dialog([](QDialog& d) {
        static_cast<CSelCodeDlg&>(d).setCode(CodePage::toEncodingIndex(CodePage::Big5));
        d.accept();
        return d.result();
    });
    CChildFrame* frame = f.open(fixture(QStringLiteral("big5.txt")));
    QVERIFY(frame);
    const QString text = frame->originalView()->text();
    QVERIFY(text.contains(QStringLiteral("臺灣")));
    f.host.promptSel = false;
    QVERIFY(writeFile(f.path(), fixture(QStringLiteral("big5.txt")) + "\xa7\xf3\xb7\x73\r\n"));
    QVERIFY(frame->document()->OnOpenDocument(f.path()));
    QCOMPARE(frame->originalView()->content()->codePage(), CodePage::Big5);
    QCOMPARE(frame->originalView()->text(), text + QStringLiteral("更新\r\n"));
    f.prompts.verifyAllUsed();
}

void TestDocumentFiles::savingOneTextKeepsTheOtherMarked_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("originalAfter");
    QTest::addColumn<bool>("translationAfter");
    QTest::newRow("original") << 0 << false << true;
    QTest::newRow("translation") << 1 << true << false;
    QTest::newRow("comparison") << 2 << false << false;
}

// A text the saved form does not hold stays marked, so closing still asks for it.
void TestDocumentFiles::savingOneTextKeepsTheOtherMarked()
{
    QFETCH(int, kind);
    QFETCH(bool, originalAfter);
    QFETCH(bool, translationAfter);
    Fixture f;
    CChildFrame* frame = f.open("One. Two.\r\n");
    QVERIFY(frame);
    frame->originalView()->setModified(true);
    frame->translationView()->setModified(true);
    CParlexDoc* doc = frame->document();
    doc->setSaveKind(kind);
    QVERIFY(doc->SaveDocument(f.dir.filePath(QStringLiteral("saved.txt"))));
    QCOMPARE(frame->originalView()->isModified(), originalAfter);
    QCOMPARE(frame->translationView()->isModified(), translationAfter);
}

QTEST_MAIN(TestDocumentFiles)
#include "tst_documentfiles.moc"
