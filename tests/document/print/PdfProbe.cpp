/*
 * Runs pdfinfo once and pdftotext twice on the same PDF, then picks page count, page size and word
 * boxes out of their output with regular expressions. Both tools must be on the search path. The
 * ok flag is set as the last step, so a failed tool or an unexpected format leaves it false, even
 * though some fields may already be filled.
 */
#include "PdfProbe.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

QString run(const QString& program, const QStringList& arguments, bool* ok)
{
    // A program that cannot start, runs longer than 30 seconds, crashes or exits with a code other
    // than 0 clears ok; its output is returned all the same.
    QProcess process;
    process.start(program, arguments);
    *ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
          process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

PdfProbe PdfProbe::read(const QString& pdfPath)
{
    PdfProbe probe;
    bool infoOk = false;
    const QString info = run(QStringLiteral("pdfinfo"), {pdfPath}, &infoOk);
    bool bboxOk = false;
    const QString bbox = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")}, &bboxOk);
    bool textOk = false;
    probe.text = run(QStringLiteral("pdftotext"),
                     {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")}, &textOk);
    if (!infoOk || !bboxOk || !textOk)
        return probe;

    const auto pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(info);
    const auto size = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+)"),
                                         QRegularExpression::MultilineOption)
                          .match(info);
    if (!pages.hasMatch() || !size.hasMatch())
        return probe;
    probe.pages = pages.captured(1).toInt();
    probe.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());

    // One pattern matches both page starts and words, so matches come in document order and each
    // word belongs to the page start last seen.
    static const QRegularExpression tag(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"
        "([^<]*)</word>"));
    int page = 0;
    for (auto it = tag.globalMatch(bbox); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page "))) {
            ++page;
            continue;
        }
        PdfWord word;
        word.page = page;
        // The values are two opposite corners, not a corner and a size.
        word.box = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        word.text = m.captured(5);
        probe.words.append(word);
    }
    probe.ok = true;
    return probe;
}
