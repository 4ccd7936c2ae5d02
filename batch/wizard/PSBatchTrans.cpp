#include "PSBatchTrans.h"

#include "LogCategories.h"
#include "PPReport.h"
#include "PPSelCode.h"
#include "PPSelEngine.h"
#include "PPSelFile.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QSpinBox>
#include <QThread>

namespace {
constexpr int kEndWaitMs = 5;
}

CPSBatchTrans::CPSBatchTrans(IPrompts& prompts, QWidget* parent, int defCode)
    : QWizard(parent), m_prompts(prompts), m_pSelFile(new CPPSelFile(prompts, this)),
      m_pSelEngine(new CPPSelEngine(this)), m_pSelCode(new CPPSelCode(this)),
      m_pReport(new CPPReport(this)), m_host(*this, prompts), m_run(m_host), m_nDefCode(defCode)
{
    setWindowTitle(tr("批量翻译文件"));
    setWizardStyle(QWizard::ClassicStyle);
    setOptions(QWizard::NoDefaultButton);
    setButtonText(QWizard::BackButton, tr("< 上一步(&B)"));
    setButtonText(QWizard::NextButton, tr("下一步(&N) >"));
    setButtonText(QWizard::CancelButton, tr("取消"));
    setButtonLayout({QWizard::Stretch, QWizard::BackButton, QWizard::NextButton,
                     QWizard::FinishButton, QWizard::CancelButton});
    SetFinishText(CBatchRun::NotStarted);

    addPage(m_pSelFile);
    addPage(m_pSelEngine);
    addPage(m_pSelCode);
    addPage(m_pReport);
    m_pReport->setHandlers([this] { onReportActivated(); }, [this] { return onFinishPressed(); });
    restoreChoices();
}

namespace {
// The choices of the last run that was started, offered again next time.
const char kChoices[] = "BatchTranslation";

// The button is null when a stored number matches no id in the group; the page's default then
// stays checked.
void check(QAbstractButton* button)
{
    if (button)
        button->setChecked(true);
}
} // namespace

void CPSBatchTrans::restoreChoices()
{
    QSettings settings;
    settings.beginGroup(QLatin1String(kChoices));
    if (settings.contains(QStringLiteral("Direction")))
        check(m_pSelEngine->engineButton(settings.value(QStringLiteral("Direction")).toInt()));
    if (settings.contains(QStringLiteral("WithSource")))
        m_pSelEngine->saveCompareBox()->setChecked(
            settings.value(QStringLiteral("WithSource")).toBool());
    if (settings.contains(QStringLiteral("Jobs")))
        m_pSelEngine->jobsBox()->setValue(settings.value(QStringLiteral("Jobs")).toInt());
    if (settings.contains(QStringLiteral("JoinWrappedLines")))
        m_pSelEngine->joinWrappedLinesBox()->setChecked(
            settings.value(QStringLiteral("JoinWrappedLines")).toBool());
    // The source encoding is not taken from the last run: the files of
    // this one propose it.
    m_pSelCode->proposeSource(m_nDefCode);
    if (settings.contains(QStringLiteral("TargetEncoding")))
        check(m_pSelCode->dstButton(settings.value(QStringLiteral("TargetEncoding")).toInt()));
    m_pSelFile->proposeOutDir(settings.value(QStringLiteral("OutputFolder")).toString());
}

void CPSBatchTrans::rememberChoices(const BatchJob& job) const
{
    QSettings settings;
    settings.beginGroup(QLatin1String(kChoices));
    settings.setValue(QStringLiteral("Direction"), job.direction);
    settings.setValue(QStringLiteral("WithSource"), job.saveCompare);
    settings.setValue(QStringLiteral("JoinWrappedLines"), job.joinWrappedLines);
    settings.setValue(QStringLiteral("Jobs"), job.jobs);
    settings.setValue(QStringLiteral("TargetEncoding"), job.dstCode);
    settings.setValue(QStringLiteral("OutputFolder"), job.outDir);
}

CPSBatchTrans::~CPSBatchTrans()
{
    // Must come first: the worker uses the run, the host and the pages, which are destroyed after
    // this body.
    endWorker();
}

BatchJob CPSBatchTrans::currentJob() const
{
    BatchJob job;
    job.sources = m_pSelFile->sources();
    job.outDir = m_pSelFile->outDir();
    job.direction = m_pSelEngine->engine();
    job.saveCompare = m_pSelEngine->saveCompare();
    job.joinWrappedLines = m_pSelEngine->joinWrappedLines();
    job.jobs = m_pSelEngine->jobs();
    job.srcCode = m_pSelCode->srcCode();
    // Detecting each file reads it as the list shows it, guesses included.
    job.sourceCodes =
        job.srcCode < 0 ? m_pSelFile->detectedCodes(m_nDefCode) : m_pSelFile->sourceCodes();
    job.dstCode = m_pSelCode->dstCode();
    return job;
}

void CPSBatchTrans::initializePage(int id)
{
    // Proposed anew each time the page is reached, so that files added on
    // the way back count.
    if (page(id) == m_pSelCode)
        m_pSelCode->proposeSource(m_pSelFile->proposedSourceCode(m_nDefCode));
    QWizard::initializePage(id);
}

void CPSBatchTrans::SetFinishText(int runState)
{
    switch (runState) {
    case CBatchRun::Running:
        setButtonText(QWizard::FinishButton, tr("中止"));
        break;
    case CBatchRun::Stopping:
        setButtonText(QWizard::FinishButton, tr("继续"));
        break;
    case CBatchRun::Finished:
        setButtonText(QWizard::FinishButton, tr("完成"));
        break;
    default:
        setButtonText(QWizard::FinishButton, tr("开始"));
        break;
    }
}

int CPSBatchTrans::OnTransProgress(unsigned total, unsigned done)
{
    return m_run.OnTransProgress(total, done);
}

void CPSBatchTrans::onReportActivated()
{
    SetFinishText(m_run.runState());
}

bool CPSBatchTrans::onFinishPressed()
{
    // Every file would fail on a folder that went away after it was chosen,
    // each with a box of its own that leaves no moment to press Stop.
    if (m_run.runState() == CBatchRun::NotStarted && !QFileInfo(m_pSelFile->outDir()).isDir()) {
        qCWarning(lcBatch) << "output folder is no folder:" << m_pSelFile->outDir();
        m_prompts.inform(CPPSelFile::tr("指定译文存储路径错误"));
        return false;
    }
    // Once a run has been started there is no way back to the earlier pages.
    setButtonLayout({QWizard::Stretch, QWizard::FinishButton, QWizard::CancelButton});
    switch (m_run.runState()) {
    case CBatchRun::NotStarted:
        rememberChoices(currentJob());
        [[fallthrough]];
    case CBatchRun::Stopping:
        if (m_run.claim())
            startWorker();
        return false;
    case CBatchRun::Running:
        if (m_run.isRunning())
            m_run.requestStop();
        return false;
    default:
        return !m_run.isRunning();
    }
}

void CPSBatchTrans::reject()
{
    // While the worker runs, Cancel asks it to stop at its next check.
    if (m_run.isRunning()) {
        // The wizard stays open after this; Cancel closes it once the run is no longer running.
        m_run.requestStop();
        return;
    }
    QWizard::reject();
}

void CPSBatchTrans::startWorker()
{
    // A QThread may not be destroyed while it is running, and the reset below destroys the
    // previous one.
    if (m_pWorker)
        m_pWorker->wait();
    m_pWorker.reset(QThread::create([this] { m_run.runWorker(); }));
    m_pWorker->start();
}

void CPSBatchTrans::endWorker()
{
    if (!m_pWorker)
        return;
    // Set before any call is served, otherwise a waiting question would open a dialog during
    // shutdown.
    m_host.setClosing();
    // The worker may be waiting for this thread; serve its calls (answered
    // so that the run ends) until it is gone.
    do {
        m_run.requestStop();
        // Delivers just the calls queued for the host, without handling user input. Each pass can
        // release a blocked worker, which then gets up to 5 ms to finish before the next pass; a
        // plain wait would leave both threads waiting for each other.
        QCoreApplication::sendPostedEvents(&m_host, QEvent::MetaCall);
    } while (!m_pWorker->wait(QDeadlineTimer(kEndWaitMs)));
    m_pWorker.reset();
}
