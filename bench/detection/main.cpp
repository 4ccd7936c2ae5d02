// Encoding detection against opening: a 50 MB file opened into a shown
// document window (read, detect, decode, fill the pane) and the detection
// alone on the same bytes, as a share of the open. Valid UTF-8 is the costly
// case: every byte is checked; a BIG5 file stops the UTF-8 check at its first
// double-byte character and leaves the statistics a short sample.

#include "ChildFrame.h"
#include "CodePage.h"
#include "DocTemplate.h"
#include "EncodingDetector.h"
#include "IPrompts.h"
#include "TestHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 kFileSize = qint64(50) * 1024 * 1024;

// No prompt is expected: the encoding dialog is off.
class NoPrompts : public IPrompts
{
public:
    // Answers Cancel without waiting, so an unexpected message shows up on stderr instead of
    // stopping the run until someone clicks.
    PromptAnswer message(PromptIcon, PromptButtons, const QString& text, const QString&) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        return PromptAnswer::Cancel;
    }
    QString openFileName(const FileRequest&) override { return QString(); }
    QStringList openFileNames(const FileRequest&) override { return {}; }
    QString saveFileName(const FileRequest&) override { return QString(); }
    QString existingFolder(const QString&, const QString&) override { return QString(); }
    std::optional<QColor> colour(const QColor&, const QString&) override { return std::nullopt; }
    int exec(QDialog&) override { return 0; }
};

QString sampleText()
{
    const QString hanzi = QStringLiteral(
        "翻譯系統將全文逐句送入引擎並把譯文依序附加於譯文窗格之後使用者可以隨時停止臺灣香港澳門"
        "繁體中文測試資料檔案開啟與儲存編碼選擇預覽對話方塊");
    QString text;
    for (int line = 0; text.size() < 540 * 1024; ++line) {
        const int start = (line * 7) % hanzi.size();
        QString row = hanzi.mid(start) + hanzi.left(start);
        row.truncate(30 + line % 20);
        text += row + QStringLiteral(" Line %1 \u2014 ASCII mixed in.\n").arg(line);
    }
    return text;
}

// Writes whole copies of piece until kFileSize is reached, so the file may run over by less than
// one piece. No copy is cut, as a cut could split a multi-byte character and spoil the encoding
// under test.
bool writeFile(const QString& path, const QByteArray& piece)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (qint64 written = 0; written < kFileSize; written += piece.size()) {
        if (file.write(piece) != piece.size())
            return false;
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool measure(const char* label, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Read before any timing, so the detection figure holds no file access.
    const QByteArray bytes = file.readAll();
    const int runs = 3;
    std::vector<double> open, detect;
    EncodingGuess guess;
    for (int run = 0; run < runs; ++run) {
        // A new host and template for each run, so no document from an earlier run is still open.
        // The window is shown before the clock starts and its creation is not counted.
        NoPrompts prompts;
        TestHost host(prompts);
        host.show();
        CDocTemplate docTemplate(host);
        QElapsedTimer timer;
        timer.start();
        CChildFrame* frame = docTemplate.openDocument(path);
        // Inside the timed span on purpose: layout and painting that the open has only queued
        // belong to its cost.
        QApplication::processEvents();
        open.push_back(timer.nsecsElapsed() / 1e6);
        if (!frame)
            return false;

        timer.restart();
        guess = DetectEncoding(bytes);
        detect.push_back(timer.nsecsElapsed() / 1e6);
    }
    // With three runs the median is the middle one, so a single slow run does not move the share.
    const double o = median(open), d = median(detect);
    std::printf("%s: %.1f MB, detected %s%s\n", label, bytes.size() / 1048576.0,
                qPrintable(CodePage::encodingName(CodePage::toEncodingIndex(guess.codePage))),
                guess.certain ? " (certain)" : "");
    std::printf("  open into a shown window: %8.1f ms (median of %d)\n", o, runs);
    std::printf("  detection alone:          %8.1f ms\n", d);
    std::printf("  share: %.1f %% (target < 5 %%)\n", 100.0 * d / o);
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Lets the bench run without a display unless the caller names a platform. It must come before
    // QApplication, which loads the platform plug-in when it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    // Both files come from this one text. Its Chinese characters take three bytes in UTF-8 and two
    // in BIG5, so the pieces differ in size, but writeFile repeats each up to the same 50 MB.
    const QString text = sampleText();
    const QString utf8 = dir.filePath(QStringLiteral("utf8.txt"));
    const QString big5 = dir.filePath(QStringLiteral("big5.txt"));
    if (!dir.isValid() || !writeFile(utf8, text.toUtf8()) ||
        !writeFile(big5, CodePage::encode(text, CodePage::Big5))) {
        std::fprintf(stderr, "cannot write the test files\n");
        return 1;
    }
    // A failed UTF-8 measurement skips BIG5. The share is only printed and does not affect the
    // exit code.
    if (!measure("UTF-8", utf8) || !measure("BIG5", big5)) {
        std::fprintf(stderr, "open failed\n");
        return 1;
    }
    return 0;
}
