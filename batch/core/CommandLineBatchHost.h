#pragma once
// The batch host of the command line: answers the run's questions from the
// options, reports on standard error (a bar on a terminal, a line per file
// otherwise) and prints the statistics on standard output.

#include "IBatchHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

class CCommandLineBatchHost : public IBatchHost
{
    Q_DECLARE_TR_FUNCTIONS(CCommandLineBatchHost)

public:
    CCommandLineBatchHost(BatchJob job, bool overwrite, std::FILE* progress, std::FILE* result);

    BatchJob job() override { return m_job; }
    bool askOnExists() override { return !m_bOverwrite; }
    PromptAnswer ask(BatchQuestion question, const QString& text) override;
    void tell(BatchNotice notice, const QString& text) override;
    QString chooseOutput(const QString&) override { return QString(); }

    void setOverallRange(int count) override { m_nCount = count; }
    void setOverallPosition(int done) override { m_nDone = done; }
    void setOverallText(const QString&) override { ++m_nFile; }
    void setCurrentFile(const QString& path) override;
    void setFileRange(qint64 maximum) override { m_nFileRange = maximum; }
    void setFilePosition(qint64 position) override;
    void setFinishText(int) override {}

    int problems() const { return m_nProblems; }

private:
    BatchJob m_job;
    bool m_bOverwrite;
    std::FILE* m_progress;
    std::FILE* m_result;
    bool m_bBar;
    bool m_bBarShown = false;
    int m_nCount = 0;
    int m_nDone = 0;
    int m_nFile = 0; // number of the file under way, skipped ones included
    int m_nProblems = 0;
    qint64 m_nFileRange = 0;
    qint64 m_nFilePosition = 0;
    QString m_strCurrent;
    QElapsedTimer m_lastDraw;

    void drawBar();
    void clearBar();
    void report(const QString& line);
};
