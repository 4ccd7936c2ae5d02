#pragma once
// Keeps a recovery file for every modified document, so that a crash or a
// kill costs at most the last half minute of typing: a document's file is
// written (atomically) soon after it changes, then at most every
// kIntervalMs, and at the first event-loop turn after each translation run;
// it is removed when the document is saved or closed normally. At start the documents that an
// ended program left behind are offered back ("恢复未保存的文档…").

#include "RecoveryFile.h"
#include "RecoveryFolder.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

class CDocTemplate;
class CParlexDoc;
class IPrompts;

class CRecoveryKeeper : public QObject
{
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 30000;

    // folder: empty for the user's recovery folder.
    CRecoveryKeeper(CDocTemplate& docTemplate, const QString& folder = QString(),
                    QObject* parent = nullptr);
    // Waits for the files still being written.
    ~CRecoveryKeeper() override;

    // Follows the document from now on.
    void watch(CParlexDoc* document);
    // The document closes normally: its recovery file goes.
    void closed(CParlexDoc* document);
    // Asks about each document an ended program left; the ones the user
    // takes open in new windows, modified, the ones put off stay for the next
    // start. Returns how many opened.
    int offerRecovered(IPrompts& prompts);

    // Fills a new, empty document from what was recovered.
    static void restore(CParlexDoc& document, const RecoveryState& state);

    const CRecoveryFolder& folder() const { return m_folder; }

private:
    struct Entry
    {
        quint64 id = 0;
        bool dirty = false;
        bool written = false;
        // A write after a state change waits for the event loop.
        bool writeQueued = false;
        QElapsedTimer lastWrite;
    };

    CDocTemplate& m_template;
    CRecoveryFolder m_folder;
    QHash<CParlexDoc*, Entry> m_documents;
    quint64 m_nNextId = 1;
    QTimer m_timer;
    // Encoding and writing a large document takes seconds; one thread does it
    // away from the window, and removals queue behind the writes.
    QThreadPool m_writer;

    // What a recovery file holds but the two texts.
    static RecoveryState captureTables(const CParlexDoc& document);
    void changed(CParlexDoc* document);
    void writeNow(CParlexDoc* document);
    void removeFile(quint64 id);
    void writeDue();
    void schedule();
};
