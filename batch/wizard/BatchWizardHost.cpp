/*
 * Carries the run's calls over to the thread this object lives in, where the wizard's pages and
 * prompts are used. Nearly all of them go through onInterfaceThread, which blocks the run until
 * the page or the user has answered. File positions are the exception: they are stored and shown
 * at intervals, and the run does not wait for them. Each blocking call first shows the latest
 * stored position, so the page keeps the order in which the run reported things. Once the wizard
 * is closing, questions are answered without a prompt and notices are dropped.
 */
#include "BatchWizardHost.h"

#include "PPReport.h"
#include "PPSelFile.h"
#include "PSBatchTrans.h"

#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <type_traits>

namespace {
// The shortest time between two timed updates of the position; a blocking call may show one
// sooner.
constexpr int kPositionIntervalMs = 40;
}

CBatchWizardHost::CBatchWizardHost(CPSBatchTrans& sheet, IPrompts& prompts)
    : m_sheet(sheet), m_prompts(prompts)
{
}

template <typename F> auto CBatchWizardHost::onInterfaceThread(F function) -> decltype(function())
{
    using Result = decltype(function());
    // A blocking queued call to the caller's own thread would wait for itself forever, so here the
    // function runs directly.
    if (QThread::currentThread() == thread()) {
        catchUpPosition();
        return function();
    }
    // What comes next (a question, the next file) follows the position the
    // run reported before it.
    const auto caughtUp = [this, function] {
        catchUpPosition();
        return function();
    };
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(this, caughtUp, Qt::BlockingQueuedConnection);
    } else {
        // The caller's stack stays alive while it blocks, so the other thread can write straight
        // into this local. The type needs a default value for that.
        Result result{};
        QMetaObject::invokeMethod(this, caughtUp, Qt::BlockingQueuedConnection, &result);
        return result;
    }
}

BatchJob CBatchWizardHost::job()
{
    return onInterfaceThread([this] { return m_sheet.currentJob(); });
}

bool CBatchWizardHost::askOnExists()
{
    return onInterfaceThread([this] { return m_sheet.reportPage()->askOnExists(); });
}

PromptAnswer CBatchWizardHost::ask(BatchQuestion question, const QString& text)
{
    return onInterfaceThread([this, question, text] {
        // No box may open now, so each question gets an answer that needs none. An existing output
        // is skipped with Cancel, because No would overwrite it; for a path clash No skips the
        // file, and for a failed sentence it fails the file.
        if (m_bClosing) {
            switch (question) {
            case BatchQuestion::ConfirmStop:
                return PromptAnswer::Yes;
            case BatchQuestion::OutputExists:
                return PromptAnswer::Cancel;
            default:
                return PromptAnswer::No;
            }
        }
        const PromptButtons buttons = question == BatchQuestion::OutputExists
                                          ? PromptButtons::YesNoCancel
                                          : PromptButtons::YesNo;
        return m_prompts.message(PromptIcon::Question, buttons, text);
    });
}

void CBatchWizardHost::tell(BatchNotice notice, const QString& text)
{
    onInterfaceThread([this, notice, text] {
        // The statistics count them; a box for each file would stop the run at every one.
        if (m_bClosing || notice == BatchNotice::CharactersReplaced ||
            notice == BatchNotice::BytesNotDecoded)
            return;
        if (notice == BatchNotice::Statistics)
            m_prompts.message(PromptIcon::Information, PromptButtons::Ok, text,
                              CPSBatchTrans::tr("统计信息"));
        else
            m_prompts.message(PromptIcon::Warning, PromptButtons::Ok, text);
    });
}

QString CBatchWizardHost::chooseOutput(const QString& source)
{
    return onInterfaceThread([this, source] {
        // An empty path counts as cancelled.
        if (m_bClosing)
            return QString();
        FileRequest request;
        request.title = CPSBatchTrans::tr("另存为");
        request.folder = m_sheet.selFilePage()->outDir();
        request.suggestedName = QFileInfo(source).fileName();
        request.filter = QStringLiteral("Text Files (*.txt);;All Files (*)");
        QString path = m_prompts.saveFileName(request);
        // A typed name without an extension gets one: "out" becomes "out.txt", "out.dat" stays. If
        // "out" itself exists, the user may have picked that very file, so it is kept.
        if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty() && !QFileInfo::exists(path))
            path += QStringLiteral(".txt");
        return path;
    });
}

void CBatchWizardHost::setOverallRange(int count)
{
    onInterfaceThread([this, count] { m_sheet.reportPage()->setOverallRange(count); });
}

void CBatchWizardHost::setOverallPosition(int done)
{
    onInterfaceThread([this, done] { m_sheet.reportPage()->setOverallPosition(done); });
}

void CBatchWizardHost::setOverallText(const QString& text)
{
    onInterfaceThread([this, text] { m_sheet.reportPage()->setOverallText(text); });
}

void CBatchWizardHost::setCurrentFile(const QString& path)
{
    onInterfaceThread([this, path] { m_sheet.reportPage()->setCurrentFile(path); });
}

void CBatchWizardHost::setFileRange(qint64 maximum)
{
    onInterfaceThread([this, maximum] {
        // The run waits here, so nothing of the last file is still to come.
        m_nPosition = 0;
        // Both values go to zero together, so a timer still pending from the last file finds them
        // equal and shows nothing.
        m_nShownPosition = 0;
        m_sheet.reportPage()->setFileRange(maximum);
    });
}

void CBatchWizardHost::setFilePosition(qint64 position)
{
    // A round trip per sentence would cost more than the translation; the
    // latest position is enough, as long as it is shown in the end.
    m_nPosition = position;
    // Only the call that turns the flag from false to true starts an update; the others just leave
    // their value behind. If 100 is on the page and 200 and 300 arrive within the interval, the
    // timer shows 300.
    if (m_bPositionBusy.exchange(true))
        return;
    if (QThread::currentThread() == thread())
        showPosition();
    else
        QMetaObject::invokeMethod(
            this, [this] { showPosition(); }, Qt::QueuedConnection);
}

void CBatchWizardHost::showPosition()
{
    // Takes the newest position, which may be later than the one that queued this call. The flag
    // stays set until the timer fires, and that is what limits the rate.
    m_nShownPosition = m_nPosition;
    m_sheet.reportPage()->setFilePosition(m_nShownPosition);
    QTimer::singleShot(kPositionIntervalMs, this, [this] { positionIntervalOver(); });
}

void CBatchWizardHost::positionIntervalOver()
{
    // The flag has to be cleared before the positions are compared. The other way round, a
    // position stored between the two steps would find the flag set, queue nothing and might never
    // be shown. The exchange below covers the opposite case: if the run has just set the flag
    // itself, its own queued call does the work.
    m_bPositionBusy = false;
    // Whatever the run reported meanwhile was only kept.
    if (m_nPosition != m_nShownPosition && !m_bPositionBusy.exchange(true))
        showPosition();
}

void CBatchWizardHost::catchUpPosition()
{
    // Leaves the flag and the timer alone: a pending timer then finds nothing new and ends the
    // cycle.
    if (m_nPosition == m_nShownPosition)
        return;
    m_nShownPosition = m_nPosition;
    m_sheet.reportPage()->setFilePosition(m_nShownPosition);
}

void CBatchWizardHost::setFinishText(int runState)
{
    onInterfaceThread([this, runState] { m_sheet.SetFinishText(runState); });
}
