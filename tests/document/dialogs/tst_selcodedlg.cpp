/*
 * Checks the dialog that asks which encoding a file should be opened with, and the decision around
 * it. Preview tests load the start of a file into the dialog and compare the raw bytes and the
 * decoded text as the radio buttons change. Decision tests detect an encoding first, pass that
 * guess to DecideCodePage together with the command-line flag, the prompt setting and the default
 * code, and compare the code page that comes back. ScriptedPrompts plays the user, so a handler
 * has to be queued before the call that opens the dialog. Codes 0 to 4 are GBK, BIG5, SHIFT-JIS,
 * UTF-8 and UTF-16.
 */
#include "CodePage.h"
#include "EncodingDetector.h"
#include "FileText.h"
#include "ScriptedPrompts.h"
#include "SelCodeDlg.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// The macro must be a string literal, since it is joined to the folder at compile time. The
// decision test builds its own paths because its rows use two folders.
QString dataFile(const QString& name)
{
    return QStringLiteral(PARLEX_TEST_DATA_DIR "/docio/read/") + name;
}

// What opening detects.
EncodingGuess guessOf(const QString& path)
{
    const FileBytesResult read = ReadFileBytes(path);
    // A failed read gives a default guess, which lets the decision test pass a missing file
    // through the same call.
    return read.ok() ? DetectEncoding(read.bytes) : EncodingGuess{};
}

// The preview widget shows paragraphs; compare with the file's text that way.
QString shown(const QString& text)
{
    // The replacement works in place, so it is done on a copy. "a\r\nb" becomes "a\nb", the line
    // ends a plain text widget returns.
    QString lines = text;
    return lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

class TestSelCodeDlg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void previewLength_data();
    void previewLength();
    void radiosDecodeTheSameBytesAgain();
    void previewKeepsCharactersGbkLacks();
    void unreadablePreview_data();
    void unreadablePreview();
    void decision_data();
    void decision();
    void uncheckingStopsTheQuestion();
    void fileVanishingAfterPreview();
};

void TestSelCodeDlg::previewLength_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("text");
    // 1024 bytes is the preview limit, and the rows sit on both sides of it. At 1025 bytes the
    // text gains a blank line and dots, while the stored bytes stay the plain first 1024.
    const QByteArray full(1024, 'a');
    QTest::newRow("1024 bytes, whole") << 1024 << full << QString::fromLatin1(full);
    QTest::newRow("1025 bytes, cut with dots")
        << 1025 << full << QString::fromLatin1(full + "\r\n\r\n......");
    QTest::newRow("short") << 3 << QByteArray("aaa") << QStringLiteral("aaa");
}

void TestSelCodeDlg::previewLength()
{
    QFETCH(int, length);
    QFETCH(QByteArray, expected);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(QByteArray(length, 'a')), qint64(length));
    // The data must be on disk before LoadPreview opens the file by its path.
    file.close();

    CSelCodeDlg dialog(0);
    // LoadPreview returns 1 when it has a preview and 0 when the file cannot be read.
    QCOMPARE(dialog.LoadPreview(path), 1);
    QCOMPARE(dialog.previewBytes(), expected);
    QCOMPARE(dialog.previewText(), shown(text));
}

void TestSelCodeDlg::radiosDecodeTheSameBytesAgain()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big5.txt"));
    // The test deletes its file later, so it works on a copy and leaves the shared data alone.
    QVERIFY(QFile::copy(dataFile(QStringLiteral("big5.txt")), path));

    CSelCodeDlg dialog(0);
    QCOMPARE(dialog.LoadPreview(path), 1);
    dialog.show();
    const QString big5Text = shown(QStringLiteral("繁體中文測試。\r\n第二行：臺灣、香港。\r\n"));
    // Code 0 reads the BIG5 bytes as GBK and gives other characters, so a match later on can only
    // come from decoding again.
    QVERIFY(dialog.previewText() != big5Text);
    auto* preview = dialog.findChild<QPlainTextEdit*>(QStringLiteral("preview"));
    QVERIFY(preview);
    QCOMPARE(preview->accessibleName(), QStringLiteral("预览"));
    QVERIFY(preview->isReadOnly());

    // The file is gone: the preview works from the bytes it already has.
    QVERIFY(QFile::remove(path));
    dialog.findChild<QRadioButton*>(QStringLiteral("code1"))->click();
    QCOMPARE(dialog.code(), 1);
    QCOMPARE(dialog.previewText(), big5Text);
    // Going to GBK and back shows that decoding starts from the stored bytes. Converting the text
    // already shown would lose characters on the way.
    dialog.findChild<QRadioButton*>(QStringLiteral("code0"))->click();
    QVERIFY(dialog.previewText() != big5Text);
    dialog.findChild<QRadioButton*>(QStringLiteral("code1"))->click();
    QCOMPARE(dialog.previewText(), big5Text);
}

// Half-width katakana have no GBK code, so a preview that passed through GBK on its way to the
// widget would lose them.
void TestSelCodeDlg::previewKeepsCharactersGbkLacks()
{
    CSelCodeDlg dialog(2);
    QCOMPARE(dialog.LoadPreview(dataFile(QStringLiteral("shiftjis.txt"))), 1);
    QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("code2"))->isChecked());
    QVERIFY(dialog.previewText().contains(QStringLiteral("ｶﾀｶﾅﾃｷｽﾄ")));
}

void TestSelCodeDlg::unreadablePreview_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("directory") << "directory";
    QTest::newRow("pipe") << "fifo";
}

void TestSelCodeDlg::unreadablePreview()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("x"));
    if (kind == QLatin1String("directory"))
        path = dir.path();
    // Opening a pipe for reading normally blocks until a writer appears, and none does here.
    // LoadPreview has to turn it down without waiting, or the test would hang.
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    CSelCodeDlg dialog(0);
    QCOMPARE(dialog.LoadPreview(path), 0);
}

void TestSelCodeDlg::decision_data()
{
    QTest::addColumn<bool>("cmdLine");
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<int>("defCode");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("preselected");
    QTest::addColumn<int>("answerCode"); // -1: no dialog expected, -2: cancel, -3: as preselected
    QTest::addColumn<int>("expected");   // 0: abandoned
    // The command line beats both the prompt setting and the default: GBK is used for a BIG5 file
    // although the default is BIG5, and no dialog opens.
    QTest::newRow("command line reads GBK")
        << true << true << 1 << "docio/read/big5.txt" << 0 << -1 << 936;
    // Detected UTF-8 still wins over the command line's GBK.
    QTest::newRow("command line, UTF-8")
        << true << true << 1 << "encodings/utf8.txt" << 0 << -1 << 65001;
    // With the question off, a BIG5 guess does not override the default: code 2 gives 932 even for
    // this BIG5 file. The UTF-8 and byte-order mark rows below show guesses that do.
    QTest::newRow("no question: default")
        << false << false << 2 << "docio/read/big5.txt" << 0 << -1 << 932;
    // 9 is not a valid code, and the decision falls back to GBK.
    QTest::newRow("no question: bad default")
        << false << false << 9 << "docio/read/big5.txt" << 0 << -1 << 936;
    QTest::newRow("no question: certain UTF-8 over the default")
        << false << false << 2 << "encodings/utf8.txt" << 0 << -1 << 65001;
    QTest::newRow("no question: byte-order mark over the default")
        << false << false << 1 << "encodings/utf16be.txt" << 0 << -1 << 1201;
    QTest::newRow("asked, BIG5 detected and kept")
        << false << true << 0 << "encodings/big5.txt" << 1 << -3 << 950;
    QTest::newRow("asked, BIG5 chosen")
        << false << true << 0 << "docio/read/big5.txt" << 1 << 1 << 950;
    QTest::newRow("asked, SHIFT-JIS detected")
        << false << true << 0 << "encodings/shiftjis.txt" << 2 << -3 << 932;
    QTest::newRow("asked, GBK detected")
        << false << true << 1 << "encodings/gbk.txt" << 0 << -3 << 936;
    QTest::newRow("asked, UTF-8 detected")
        << false << true << 0 << "encodings/utf8.txt" << 3 << -3 << 65001;
    // Code 4 covers UTF-16 in general, so the byte order has to come from the guess: 1201 is
    // big-endian.
    QTest::newRow("asked, UTF-16 big-endian keeps its order")
        << false << true << 0 << "encodings/utf16be.txt" << 4 << -3 << 1201;
    // Pure ASCII reads the same in GBK, BIG5 and SHIFT-JIS, so it says nothing about the encoding
    // and the default 2 is preselected.
    QTest::newRow("asked, ASCII proposes the default")
        << false << true << 2 << "encodings/ascii.txt" << 2 << -3 << 932;
    QTest::newRow("asked, no evidence proposes the default")
        << false << true << 1 << "encodings/big5_sparse.txt" << 1 << -3 << 950;
    QTest::newRow("asked, cancelled")
        << false << true << 0 << "docio/read/big5.txt" << 1 << -2 << 0;
    // The file cannot be previewed, so the decision is abandoned before any dialog; the
    // preselected value is not checked in this row.
    QTest::newRow("preview unreadable")
        << false << true << 0 << "docio/read/missing.txt" << 0 << -1 << 0;
}

void TestSelCodeDlg::decision()
{
    QFETCH(bool, cmdLine);
    QFETCH(bool, prompt);
    QFETCH(int, defCode);
    QFETCH(QString, file);
    QFETCH(int, preselected);
    QFETCH(int, answerCode);
    QFETCH(int, expected);

    ScriptedPrompts prompts;
    // Rows with -1 queue no handler, so a dialog that opened anyway would find nothing scripted
    // for it.
    if (answerCode != -1) {
        prompts.dialog([&](QDialog& d) {
            auto& dialog = dynamic_cast<CSelCodeDlg&>(d);
            // On failure QCOMPARE executes a plain return, which does not compile in a lambda
            // returning int. The inner void lambda takes that return, and the handler carries on
            // to close the dialog.
            [&] { QCOMPARE(dialog.code(), preselected); }();
            // The cast keeps every return of this lambda an int, as its deduced return type
            // requires.
            if (answerCode == -2)
                return int(QDialog::Rejected);
            // -3 matches neither branch, so the dialog is accepted with the code it proposed.
            if (answerCode >= 0)
                dialog.setCode(answerCode);
            dialog.accept();
            return dialog.result();
        });
    }
    // DecideCodePage takes the setting by reference and may change it, so it gets a copy to
    // compare with the row's value afterwards.
    bool promptSelCode = prompt;
    const QString path = QStringLiteral(PARLEX_TEST_DATA_DIR "/") + file;
    const std::optional<int> codePage =
        CSelCodeDlg::DecideCodePage(path, guessOf(path), cmdLine, promptSelCode, defCode, prompts);
    // An abandoned decision is an empty optional and becomes 0 here, which is no code page in the
    // table.
    QCOMPARE(codePage.value_or(0), expected);
    QCOMPARE(promptSelCode, prompt);
    prompts.verifyAllUsed();
}

void TestSelCodeDlg::uncheckingStopsTheQuestion()
{
    ScriptedPrompts prompts;
    prompts.dialog([](QDialog& d) {
        // Unchecking the box and accepting must write false back through promptSelCode, which is
        // how the choice reaches the next open.
        d.findChild<QCheckBox*>(QStringLiteral("prompt"))->setChecked(false);
        d.accept();
        return d.result();
    });
    bool promptSelCode = true;
    const QString path = dataFile(QStringLiteral("big5.txt"));
    QCOMPARE(CSelCodeDlg::DecideCodePage(path, guessOf(path), false, promptSelCode, 1, prompts),
             950);
    QVERIFY(!promptSelCode);
    // The next open uses the default without a dialog (none is scripted).
    QCOMPARE(CSelCodeDlg::DecideCodePage(path, guessOf(path), false, promptSelCode, 1, prompts),
             950);
    prompts.verifyAllUsed();
}

void TestSelCodeDlg::fileVanishingAfterPreview()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big5.txt"));
    QVERIFY(QFile::copy(dataFile(QStringLiteral("big5.txt")), path));
    ScriptedPrompts prompts;
    prompts.dialog([&](QDialog& d) {
        QFile::remove(path); // another program removes it while the user chooses
        d.accept();
        return d.result();
    });
    bool promptSelCode = true;
    const std::optional<int> codePage =
        CSelCodeDlg::DecideCodePage(path, guessOf(path), false, promptSelCode, 1, prompts);
    // The decision needs no second read of the file: 950 comes back although the file has gone.
    // This check also guards the dereference below, since a failed QCOMPARE leaves the test.
    QCOMPARE(codePage, std::optional<int>(950));
    // The loss shows up here, when the text is really read, as an ordinary NotFound with a message
    // naming the path.
    const FileTextResult read = ReadFileText(path, *codePage);
    QCOMPARE(read.error, FileError::NotFound);
    QCOMPARE(read.message(path), QStringLiteral("没有找到 %1。").arg(path));
    prompts.verifyAllUsed();
}

QTEST_MAIN(TestSelCodeDlg)
#include "tst_selcodedlg.moc"
