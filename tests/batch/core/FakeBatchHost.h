#pragma once
// A batch host for tests: a fixed job, scripted answers taken in order (each
// must be for the expected question), and a record of everything the run
// reported. Mistakes are collected in errors() rather than failing inside the
// run, so that the run always comes back.

#include "IBatchHost.h"

#include <QList>
#include <QStringList>
#include <functional>

class FakeBatchHost : public IBatchHost
{
public:
    struct Step
    {
        BatchQuestion question;
        PromptAnswer answer;
    };

    BatchJob theJob;
    bool askOnExistsBox = true;
    QList<Step> answers;
    QStringList chosenOutputs; // "" = dialog cancelled

    QStringList questions; // texts asked
    QStringList notices;   // texts told
    QList<BatchNotice> noticeKinds;
    QStringList currentFiles;
    QList<qint64> filePositions;
    QList<qint64> fileRanges;
    QStringList errors;
    int overallPosition = -1;
    int finishText = -2;
    // Called on every file position, e.g. to press Stop in the middle of a file.
    std::function<void(qint64)> onFilePosition;

    BatchJob job() override { return theJob; }
    bool askOnExists() override { return askOnExistsBox; }
    PromptAnswer ask(BatchQuestion question, const QString& text) override
    {
        questions.append(text);
        if (answers.isEmpty()) {
            errors.append(QStringLiteral("unexpected question: ") + text);
            return question == BatchQuestion::ConfirmStop ? PromptAnswer::Yes : PromptAnswer::No;
        }
        const Step step = answers.takeFirst();
        if (step.question != question)
            errors.append(QStringLiteral("question of another kind: ") + text);
        return step.answer;
    }
    void tell(BatchNotice notice, const QString& text) override
    {
        noticeKinds.append(notice);
        notices.append(text);
    }
    QString chooseOutput(const QString&) override
    {
        if (chosenOutputs.isEmpty()) {
            errors.append(QStringLiteral("unexpected save dialog"));
            return QString();
        }
        return chosenOutputs.takeFirst();
    }
    void setOverallRange(int) override {}
    void setOverallPosition(int done) override { overallPosition = done; }
    void setOverallText(const QString&) override {}
    void setCurrentFile(const QString& path) override
    {
        if (currentFiles.isEmpty() || currentFiles.last() != path)
            currentFiles.append(path);
    }
    void setFileRange(qint64 maximum) override
    {
        fileRanges.append(maximum);
        filePositions.clear();
    }
    void setFilePosition(qint64 position) override
    {
        filePositions.append(position);
        if (onFilePosition)
            onFilePosition(position);
    }
    void setFinishText(int runState) override { finishText = runState; }

    // Everything scripted was used and nothing unexpected came up.
    QStringList problems() const
    {
        QStringList all = errors;
        if (!answers.isEmpty())
            all.append(QStringLiteral("%1 answers left").arg(answers.size()));
        if (!chosenOutputs.isEmpty())
            all.append(QStringLiteral("%1 save dialogs left").arg(chosenOutputs.size()));
        return all;
    }
};
