#pragma once
// What a batch run needs from whoever started it: the job, answers to its
// questions and somewhere to show progress. The run calls these from its own
// thread; an implementation that owns widgets marshals to the interface thread
// and waits there for the answer.

#include "BatchJob.h"
#include "IPrompts.h"

#include <QString>

enum class BatchQuestion
{
    ConfirmStop,         // Yes: stop the run
    SamePath,            // Yes: choose another output, No: skip the file
    OutputExists,        // Yes: choose another output, No: overwrite, Cancel: skip
    SentenceFailed,      // Yes: leave the sentence out and go on, No: the file fails
    EngineNotResponding, // Yes: stop the engine (the file fails), No: wait longer
};

enum class BatchNotice
{
    EngineMissing,
    FileFailed,
    PartialKept,        // a stopped file's translation so far, kept beside the older output
    CharactersReplaced, // an output holds "?" for characters its encoding lacks
    BytesNotDecoded,    // a source held bytes invalid in its encoding
    Statistics,
};

class IBatchHost
{
public:
    virtual ~IBatchHost() = default;

    // Taken as each run starts; the sources may not change while it runs.
    virtual BatchJob job() = 0;
    // Read before every file, so a change takes effect at the next one.
    virtual bool askOnExists() = 0;

    virtual PromptAnswer ask(BatchQuestion question, const QString& text) = 0;
    virtual void tell(BatchNotice notice, const QString& text) = 0;
    // Another output file for source; empty = cancelled.
    virtual QString chooseOutput(const QString& source) = 0;

    virtual void setOverallRange(int count) = 0;
    virtual void setOverallPosition(int done) = 0;
    virtual void setOverallText(const QString& text) = 0;
    virtual void setCurrentFile(const QString& path) = 0;
    virtual void setFileRange(qint64 maximum) = 0;
    virtual void setFilePosition(qint64 position) = 0;
    // -1 start, 0 stop, 1 continue, 2 done.
    virtual void setFinishText(int runState) = 0;
};
