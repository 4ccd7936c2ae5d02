// Opening a large BIG5 file: ReadFileText plus putting the text into a plain
// text edit, against the system's iconv converting the same file plus the
// same edit taking the converted text. Also the peak memory of our path.

#include "CodePage.h"
#include "FileText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 kFileSize = qint64(50) * 1024 * 1024;

// Peak resident memory of this process so far, in KiB.
qint64 peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// About 1 MiB of BIG5 text: lines of Traditional Chinese with some Latin.
QByteArray chunk()
{
    const QString hanzi = QStringLiteral(
        "翻譯系統將全文逐句送入引擎並把譯文依序附加於譯文窗格之後使用者可以隨時停止臺灣香港澳門"
        "繁體中文測試資料檔案開啟與儲存編碼選擇預覽對話方塊");
    QString text;
    int line = 0;
    while (text.size() < 540 * 1024) {
        const int start = (line * 7) % hanzi.size();
        QString row = hanzi.mid(start) + hanzi.left(start);
        row.truncate(30 + line % 20);
        text +=
            row + QStringLiteral(" Line %1, ASCII mixed in. ").arg(line) + QStringLiteral("\r\n");
        ++line;
    }
    return CodePage::encode(text, CodePage::Big5);
}

bool writeTestFile(const QString& path)
{
    const QByteArray piece = chunk();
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

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big5.txt"));
    const QString converted = dir.filePath(QStringLiteral("gbk.txt"));
    if (!dir.isValid() || !writeTestFile(path)) {
        std::fprintf(stderr, "cannot write the test file\n");
        return 1;
    }
    const qint64 fileSize = QFile(path).size();
    std::printf("file: %.1f MB BIG5\n", fileSize / 1048576.0);

    const int runs = 3;
    std::vector<double> ours, theirs, iconvOnly, readOnly;
    qint64 peakBefore = 0, peakAfter = 0;
    for (int run = 0; run < runs; ++run) {
        {
            if (run == 0)
                peakBefore = peakKiB();
            QPlainTextEdit edit;
            QElapsedTimer timer;
            timer.start();
            FileTextResult result = ReadFileText(path, CodePage::Big5);
            if (!result.ok()) {
                std::fprintf(stderr, "ReadFileText failed\n");
                return 1;
            }
            readOnly.push_back(timer.nsecsElapsed() / 1e6);
            edit.setPlainText(result.text);
            ours.push_back(timer.nsecsElapsed() / 1e6);
            if (run == 0)
                peakAfter = peakKiB();
        }
        {
            QPlainTextEdit edit;
            QElapsedTimer timer;
            timer.start();
            const int status = QProcess::execute(QStringLiteral("iconv"),
                                                 {QStringLiteral("-f"), QStringLiteral("BIG5"),
                                                  QStringLiteral("-t"), QStringLiteral("GBK"),
                                                  QStringLiteral("-o"), converted, path});
            const double iconvMs = timer.nsecsElapsed() / 1e6;
            if (status != 0) {
                std::fprintf(stderr, "iconv failed (%d)\n", status);
                return 1;
            }
            QFile gbk(converted);
            if (!gbk.open(QIODevice::ReadOnly))
                return 1;
            const QString text = CodePage::decode(gbk.readAll(), CodePage::Gbk);
            timer.restart();
            edit.setPlainText(text);
            theirs.push_back(iconvMs + timer.nsecsElapsed() / 1e6);
            iconvOnly.push_back(iconvMs);
        }
    }

    const double a = median(ours), b = median(theirs);
    std::printf("ReadFileText + setPlainText:           %8.1f ms (median of %d; ReadFileText "
                "alone %.1f ms)\n",
                a, runs, median(readOnly));
    std::printf("iconv -f BIG5 -t GBK + setPlainText:   %8.1f ms (iconv alone %.1f ms)\n", b,
                median(iconvOnly));
    std::printf("ratio: %.2f (target <= 1.3)\n", a / b);
    std::printf("peak memory: %.1f MB before, %.1f MB after the first open: %.1fx the file "
                "(target < 10x)\n",
                peakBefore / 1024.0, peakAfter / 1024.0, peakAfter * 1024.0 / double(fileSize));
    return 0;
}
