#pragma once
// The batch host of the wizard. The run calls it on its worker thread; each
// call is carried to the interface thread and the worker waits for it there,
// so no widget is touched off that thread. Progress within a file does not
// wait: the latest position is kept and shown at a bounded rate, and before any
// other call, so the bar never stays behind what the run has reported. Once
// closing, questions get the answers that end the run and nothing is shown.

#include "IBatchHost.h"

#include <QObject>
#include <atomic>

class CPSBatchTrans;

class CBatchWizardHost : public QObject, public IBatchHost
{
    Q_OBJECT

public:
    CBatchWizardHost(CPSBatchTrans& sheet, IPrompts& prompts);

    void setClosing() { m_bClosing = true; }

    BatchJob job() override;
    bool askOnExists() override;
    PromptAnswer ask(BatchQuestion question, const QString& text) override;
    void tell(BatchNotice notice, const QString& text) override;
    QString chooseOutput(const QString& source) override;
    void setOverallRange(int count) override;
    void setOverallPosition(int done) override;
    void setOverallText(const QString& text) override;
    void setCurrentFile(const QString& path) override;
    void setFileRange(qint64 maximum) override;
    void setFilePosition(qint64 position) override;
    void setFinishText(int runState) override;

private:
    CPSBatchTrans& m_sheet;
    IPrompts& m_prompts;
    std::atomic<bool> m_bClosing{false};
    // Written by the run, read where it is shown.
    std::atomic<qint64> m_nPosition{0};
    // A show is queued or the interval after one has not passed yet.
    std::atomic<bool> m_bPositionBusy{false};
    // Interface thread only.
    qint64 m_nShownPosition = 0;

    template <typename F> auto onInterfaceThread(F function) -> decltype(function());
    void showPosition();
    void positionIntervalOver();
    void catchUpPosition();
};
