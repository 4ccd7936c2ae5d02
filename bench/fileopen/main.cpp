// Opening a large BIG5 text in the shown main frame (offscreen, painted)
// against a bare window with one plain text edit that reads, decodes and
// shows the same file, at 1, 5 and 50 MB; then the memory after translating
// it against the bare window holding both texts. Each figure comes from a
// fresh process, so memory is not left over from an earlier step.
//
//   bench_fileopen [--sizes 1,5,50]

#include "BareTranslation.h"
#include "BenchPrompts.h"
#include "BenchSupport.h"
#include "ChildFrame.h"
#include "CodePage.h"
#include "DocTemplate.h"
#include "EngineCatalog.h"
#include "MainFrame.h"
#include "ParlexDoc.h"
#include "ParlexView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// English sentences with some Traditional Chinese, in BIG5, about mb MB.
QByteArray big5Text(int mb)
{
    QString piece;
    int line = 0;
    // The size counts UTF-16 units, not bytes, and the last line runs past it, so piece ends on a
    // whole line. The running number keeps its lines distinct.
    while (piece.size() < 256 * 1024) {
        piece += QStringLiteral("The reader opens line %1 of the file and shows it at once. "
                                "翻譯系統測試資料 It goes on with a second sentence.\r\n")
                     .arg(line++);
    }
    // Encoded once and then repeated. A chunk ends with a line break, so joining copies never
    // splits a double-byte character.
    const QByteArray chunk = CodePage::encode(piece, CodePage::Big5);
    QByteArray out;
    out.reserve(qsizetype(mb) << 20);
    // Only whole chunks are added, so the result overshoots a little. Each Chinese character takes
    // two bytes, which makes a chunk somewhat larger than 256 KiB; 1 MB is reached with four.
    while (out.size() < (qsizetype(mb) << 20))
        out += chunk;
    return out;
}

void waitPainted()
{
    // Handling one batch of events can post more, such as a layout followed by a paint, hence
    // several passes.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// One child process: prints "<milliseconds> <resident MiB>".
int child(const QString& mode, const QString& path)
{
    // Declared before the frame that refers to it, so it is destroyed after it.
    CountingPrompts prompts;
    // Matches both "bare" and "bare-translated"; the second pane exists only for the latter.
    if (mode.startsWith(QLatin1String("bare"))) {
        QWidget window;
        auto* layout = new QHBoxLayout(&window);
        auto* original = new QPlainTextEdit(&window);
        layout->addWidget(original);
        QPlainTextEdit* translation = nullptr;
        if (mode == QLatin1String("bare-translated")) {
            translation = new QPlainTextEdit(&window);
            layout->addWidget(translation);
        }
        window.resize(1200, 800);
        window.show();
        // The empty window is painted before the clock starts, so its creation is not charged to
        // opening the file.
        waitPainted();
        QElapsedTimer timer;
        timer.start();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        original->setPlainText(CodePage::decode(file.readAll(), CodePage::Big5));
        waitPainted();
        // Taken before any translation, so the time covers only reading, decoding, setting and
        // painting the text.
        const double ms = timer.nsecsElapsed() / 1e6;
        if (translation) {
            int sentences = 0;
            QByteArray gbk;
            // The translation comes back through gbk as GBK bytes, which are decoded for the
            // second pane.
            BareTranslation(original->toPlainText(), sentences, &gbk);
            translation->setPlainText(CodePage::decode(gbk, CodePage::Gbk));
            waitPainted();
        }
        std::printf("%.1f %.1f\n", ms, BenchSupport::residentMiB());
        return 0;
    }
    CMainFrame frame(prompts);
    frame.m_bPromptSelCode = false;
    // The frame takes an index into its encodings, not the CodePage value, hence the conversion.
    frame.m_nDefCode = CodePage::toEncodingIndex(CodePage::Big5);
    frame.resize(1200, 800);
    frame.show();
    waitPainted();
    QElapsedTimer timer;
    timer.start();
    // A null result means the open failed; it is tested after the timing and ends the child with
    // exit code 1.
    CChildFrame* opened = frame.docTemplate().openDocument(path);
    waitPainted();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!opened)
        return 1;
    if (mode == QLatin1String("translated")) {
        opened->document()->setDirection(EngineCatalog::EnToHans);
        opened->ChangeEngine();
        waitPainted();
    }
    // The frame is still alive here, so the memory figure includes the open document.
    std::printf("%.1f %.1f\n", ms, BenchSupport::residentMiB());
    return 0;
}

// Runs one mode in a child and parses its line of output. On failure it returns false and leaves
// ms and mib unchanged.
bool runChild(const QString& mode, const QString& path, double& ms, double& mib)
{
    QProcess process;
    // Errors from the child go straight to the console, while its standard output stays captured
    // for the figures.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), mode, path});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return false;
    // "12.3 45.6" gives two fields; extra words printed by the child change the number and reject
    // the run.
    const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2)
        return false;
    ms = figures[0].toDouble();
    mib = figures[1].toDouble();
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Must be set before the application object exists. Children inherit it, and a platform chosen
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir user;
    // Decided before an application object is built: the child needs widgets, while the parent
    // only starts processes.
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0) {
        BenchSupport::useShippedEngines(user.path());
        QApplication app(argc, argv);
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    const QList<int> sizes = BenchSupport::sizesFromArguments(app.arguments(), {1, 5, 50});
    QTemporaryDir dir;
    std::printf("targets: open <= 1.1x the bare window; memory after open <= 1.1x the bare "
                "window (plus the tables), after translation <= 2x the bare window with both "
                "texts\n");
    for (int mb : sizes) {
        const QString path = dir.filePath(QStringLiteral("big5-%1.txt").arg(mb));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(big5Text(mb)) < 0)
            return 1;
        // Closing flushes the data, so the children read the complete file.
        file.close();
        double bareMs = 0, bareMiB = 0, oursMs = 0, oursMiB = 0, ignored = 0, bareBoth = 0,
               oursBoth = 0;
        // Stops at the first failure. The opening times come from the first two runs; the
        // translated runs supply only memory.
        if (!runChild(QStringLiteral("bare"), path, bareMs, bareMiB) ||
            !runChild(QStringLiteral("open"), path, oursMs, oursMiB) ||
            !runChild(QStringLiteral("bare-translated"), path, ignored, bareBoth) ||
            !runChild(QStringLiteral("translated"), path, ignored, oursBoth)) {
            std::fprintf(stderr, "a measuring process failed\n");
            return 1;
        }
        // Ratios are the main frame over the bare window: 110 ms against 100 ms prints 1.10, just
        // at the target.
        std::printf("%3d MB BIG5: open %8.1f ms, bare %8.1f ms, ratio %5.2f | memory after open "
                    "%7.1f MiB, bare %7.1f MiB, ratio %5.2f | after translation %7.1f MiB, bare "
                    "%7.1f MiB, ratio %5.2f\n",
                    mb, oursMs, bareMs, oursMs / bareMs, oursMiB, bareMiB, oursMiB / bareMiB,
                    oursBoth, bareBoth, oursBoth / bareBoth);
        std::fflush(stdout);
        QFile::remove(path);
    }
    return 0;
}
