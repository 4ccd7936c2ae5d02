/*
 * Runs a batch with nobody to ask: each question gets a fixed answer, and skips and failures are
 * counted and written to the progress stream. If that stream is a terminal, one line of it is
 * redrawn as a bar from the counts and positions the run has set; otherwise each new file gets a
 * line of its own. Messages take the bar down before they are written, so the two do not mix on
 * one line. Statistics go to the result stream instead.
 */
#include "CommandLineBatchHost.h"

#include <QFileInfo>
#include <algorithm>
#include <unistd.h>

namespace {

void put(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// A file name may hold control characters; written as they are, an escape
// sequence in one would drive the terminal (clear it, retitle it, recolour
// what follows). They are shown as \xNN; tabs and line ends stay.
QString shown(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Both control ranges are covered, U+0000 to U+001F and U+007F to U+009F: an escape,
        // U+001B, comes out as the four characters \x1b. Carriage return is escaped too.
        if ((u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7F && u < 0xA0))
            out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

constexpr int kBarWidth = 30;
constexpr int kDrawIntervalMs = 100;

} // namespace

CCommandLineBatchHost::CCommandLineBatchHost(BatchJob job, bool overwrite, std::FILE* progress,
                                             std::FILE* result)
    : m_job(std::move(job)), m_bOverwrite(overwrite), m_progress(progress), m_result(result),
      m_bBar(::isatty(::fileno(progress)) != 0)
{
}

PromptAnswer CCommandLineBatchHost::ask(BatchQuestion question, const QString& text)
{
    switch (question) {
    case BatchQuestion::ConfirmStop:
        report(tr("已中止。"));
        return PromptAnswer::Yes;
    case BatchQuestion::SamePath:
        ++m_nProblems;
        report(tr("略过 %1：译文文件与原文文件路径相同").arg(m_strCurrent));
        return PromptAnswer::No;
    case BatchQuestion::OutputExists:
        ++m_nProblems;
        report(tr("略过 %1：译文文件已经存在（--existing=overwrite 可覆盖）").arg(m_strCurrent));
        // Cancel is the answer that skips; No would overwrite the file.
        return PromptAnswer::Cancel;
    case BatchQuestion::SentenceFailed:
        ++m_nProblems;
        // The first line is the failure; the second asks whether to go on.
        report(tr("%1：%2 该句已略去。").arg(m_strCurrent, text.section(QLatin1Char('\n'), 0, 0)));
        return PromptAnswer::Yes;
    case BatchQuestion::EngineNotResponding:
        // Nobody to ask: a silent engine is stopped and the run goes on.
        return PromptAnswer::Yes;
    }
    return PromptAnswer::No;
}

void CCommandLineBatchHost::tell(BatchNotice notice, const QString& text)
{
    if (notice != BatchNotice::Statistics) {
        ++m_nProblems;
        report(text);
        return;
    }
    // Both streams may be the same terminal, so the bar has to go first; the next draw brings it
    // back.
    clearBar();
    // The box's layout tabs mean nothing on a terminal.
    QString lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines += shown(trimmed) + QLatin1Char('\n');
    }
    put(m_result, lines);
    std::fflush(m_result);
}

void CCommandLineBatchHost::setCurrentFile(const QString& path)
{
    if (path == m_strCurrent)
        return;
    m_strCurrent = path;
    // Cleared before the bar is drawn, or the new file would begin with the last one's share.
    m_nFilePosition = 0;
    m_nFileRange = 0;
    if (m_bBar) {
        drawBar();
        return;
    }
    // The number is right only if setOverallText, which advances it, was called first. The path is
    // filled in last, so a "%1" in a file name is not taken for a placeholder.
    put(m_progress, tr("[%1/%2] %3\n").arg(m_nFile).arg(m_nCount).arg(shown(path)));
    std::fflush(m_progress);
}

void CCommandLineBatchHost::setFilePosition(qint64 position)
{
    m_nFilePosition = position;
    // A position that comes too soon is only stored; the next draw, whatever causes it, picks it
    // up.
    if (m_bBar && (!m_lastDraw.isValid() || m_lastDraw.elapsed() >= kDrawIntervalMs))
        drawBar();
}

void CCommandLineBatchHost::drawBar()
{
    m_lastDraw.start();
    double fraction = 0;
    if (m_nCount > 0) {
        double file = m_nFileRange > 0 ? double(m_nFilePosition) / double(m_nFileRange) : 0.0;
        file = std::clamp(file, 0.0, 1.0);
        // With 1 of 4 files done and the next half through, (1 + 0.5) / 4 is 0.375, which gives 11
        // filled cells and 19 dashes.
        fraction = (m_nDone + file) / m_nCount;
    }
    const int filled = int(fraction * kBarWidth);
    const QString bar =
        QString(filled, QLatin1Char('#')) + QString(kBarWidth - filled, QLatin1Char('-'));
    put(m_progress, QStringLiteral("\r\033[K[%1] %2/%3 %4")
                        .arg(bar)
                        .arg(m_nDone)
                        .arg(m_nCount)
                        .arg(shown(QFileInfo(m_strCurrent).fileName())));
    std::fflush(m_progress);
    m_bBarShown = true;
}

void CCommandLineBatchHost::clearBar()
{
    // Without a terminal no bar is ever drawn, so this return keeps the erase sequence out of a
    // redirected stream.
    if (!m_bBarShown)
        return;
    put(m_progress, QStringLiteral("\r\033[K"));
    std::fflush(m_progress);
    m_bBarShown = false;
}

void CCommandLineBatchHost::report(const QString& line)
{
    clearBar();
    put(m_progress, shown(line) + QLatin1Char('\n'));
    std::fflush(m_progress);
    if (m_bBar)
        drawBar();
}
