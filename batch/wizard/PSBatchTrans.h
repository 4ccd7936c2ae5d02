#pragma once
// The batch translation wizard: files and output folder, direction and save
// form, encodings, and the run itself on its last page. Open it with
// prompts.exec(sheet); it never closes while its worker runs, and destroying
// it ends the worker first.

#include "BatchJob.h"
#include "BatchRun.h"
#include "BatchWizardHost.h"

#include <QWizard>
#include <memory>

class CPPReport;
class CPPSelCode;
class CPPSelEngine;
class CPPSelFile;
class IPrompts;
class QThread;

class CPSBatchTrans : public QWizard
{
    Q_OBJECT

public:
    // defCode: the user's default encoding, proposed for sources that show none.
    CPSBatchTrans(IPrompts& prompts, QWidget* parent = nullptr, int defCode = 0);
    ~CPSBatchTrans() override;

    CPPSelFile* selFilePage() const { return m_pSelFile; }
    CPPSelEngine* selEnginePage() const { return m_pSelEngine; }
    CPPSelCode* selCodePage() const { return m_pSelCode; }
    CPPReport* reportPage() const { return m_pReport; }
    const CBatchRun& run() const { return m_run; }

    // What the pages hold now.
    BatchJob currentJob() const;
    // The Finish button's caption for a run state (-1 start ... 2 done).
    void SetFinishText(int runState);
    // Progress of a whole-file translation from outside: 1 go on, 0 stop.
    int OnTransProgress(unsigned total, unsigned done);

    void reject() override;

protected:
    void initializePage(int id) override;

private:
    IPrompts& m_prompts;
    CPPSelFile* m_pSelFile;
    CPPSelEngine* m_pSelEngine;
    CPPSelCode* m_pSelCode;
    CPPReport* m_pReport;
    CBatchWizardHost m_host;
    CBatchRun m_run;
    std::unique_ptr<QThread> m_pWorker;
    int m_nDefCode;

    void restoreChoices();
    void rememberChoices(const BatchJob& job) const;
    void onReportActivated();
    bool onFinishPressed();
    void startWorker();
    void endWorker();
};
