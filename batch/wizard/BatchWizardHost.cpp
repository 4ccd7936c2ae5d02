/*
 * Carries each call of the batch run from the worker thread to the thread this object lives in,
 * where the wizard's pages and prompts may be used, and hands the answer back. The worker is
 * blocked meanwhile, so the two threads take turns and the lambdas see widgets in a steady state.
 * Two things are decided here rather than passed on: which file positions are worth a round trip,
 * and how questions are answered once the sheet is closing.
 */
#include "BatchWizardHost.h"

#include "PPReport.h"
#include "PPSelFile.h"
#include "PSBatchTrans.h"

#include <QFileInfo>
#include <QThread>
#include <type_traits>

namespace {
constexpr int kPositionIntervalMs = 40;
}

CBatchWizardHost::CBatchWizardHost(CPSBatchTrans& sheet, IPrompts& prompts)
    : m_sheet(sheet), m_prompts(prompts)
{
}

template <typename F> auto CBatchWizardHost::onInterfaceThread(F function) -> decltype(function())
{
    using Result = decltype(function());
    // A blocking queued call to the thread it is made from would wait for itself forever, so calls
    // already on the right thread run directly.
    if (QThread::currentThread() == thread())
        return function();
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(this, function, Qt::BlockingQueuedConnection);
    } else {
        // The queued call writes its return value here before the worker wakes, so every result
        // type needs a default constructor.
        Result result{};
        QMetaObject::invokeMethod(this, function, Qt::BlockingQueuedConnection, &result);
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
        // Tested on the interface thread at the moment the call is served, so a question queued
        // before closing began still gets the closing answer instead of a dialog.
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
        if (m_bClosing)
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
        if (m_bClosing)
            return QString();
        FileRequest request;
        request.title = CPSBatchTrans::tr("另存为");
        request.folder = m_sheet.selFilePage()->outDir();
        request.suggestedName = QFileInfo(source).fileName();
        request.filter = QStringLiteral("Text Files (*.txt);;All Files (*)");
        QString path = m_prompts.saveFileName(request);
        // A bare new name gets the extension: "notes" becomes "notes.txt", while "notes.log"
        // stays. An existing file without a suffix is kept as picked.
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
    // Kept on the worker side so that setFilePosition can recognise the end of the file without
    // asking the page.
    m_nFileRange = maximum;
    m_lastPosition.start();
    onInterfaceThread([this, maximum] { m_sheet.reportPage()->setFileRange(maximum); });
}

void CBatchWizardHost::setFilePosition(qint64 position)
{
    // The start and the end of a file are always shown; in between a
    // round trip per sentence would cost more than the translation.
    if (position != 0 && position != m_nFileRange && m_lastPosition.isValid() &&
        m_lastPosition.elapsed() < kPositionIntervalMs)
        return;
    // Restarted only when a position is passed on. With a call every 10 ms, those at 10, 20 and 30
    // ms are dropped and the one at 40 ms is shown.
    m_lastPosition.start();
    onInterfaceThread([this, position] { m_sheet.reportPage()->setFilePosition(position); });
}

void CBatchWizardHost::setFinishText(int runState)
{
    onInterfaceThread([this, runState] { m_sheet.SetFinishText(runState); });
}
