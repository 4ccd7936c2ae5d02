/*
 * Turns document signals into recovery files on disk and, at start, turns left-over files back
 * into documents. A change marks the document's entry dirty and arms one shared timer; when it
 * fires, the entries that are due are captured on the calling thread and encoded on the writer
 * thread. The end of a translation run bypasses the timer through a queued call. Writes and
 * removals both pass through the one-thread pool, so for one id they take effect in the order they
 * were requested. Offering recovered files reads the old ones first and writes the new ones last.
 */
#include "RecoveryKeeper.h"

#include "ChildFrame.h"
#include "DocTemplate.h"
#include "DocText.h"
#include "FileText.h"
#include "IPrompts.h"
#include "LogCategories.h"
#include "ParlexDoc.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <limits>

CRecoveryKeeper::CRecoveryKeeper(CDocTemplate& docTemplate, const QString& folder, QObject* parent)
    : QObject(parent), m_template(docTemplate), m_folder(folder)
{
    // Each shot is armed anew by schedule(), so no timer runs while nothing is dirty.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CRecoveryKeeper::writeDue);
    m_writer.setMaxThreadCount(1);
}

CRecoveryKeeper::~CRecoveryKeeper()
{
    // Queued jobs reach m_folder through this, so they have to end before the members go.
    m_writer.waitForDone();
}

void CRecoveryKeeper::removeFile(quint64 id)
{
    m_writer.start([this, id] { m_folder.remove(id); });
}

void CRecoveryKeeper::watch(CParlexDoc* document)
{
    // A second watch would connect every signal twice and give the document a new id, leaving the
    // file under the old id without an entry.
    if (!document || m_documents.contains(document))
        return;
    Entry entry;
    // Ids are not reused within one keeper, so a late job for a document that is gone cannot touch
    // another document's file.
    entry.id = m_nNextId++;
    m_documents.insert(document, entry);
    const auto onChange = [this, document] { changed(document); };
    for (CDocText* text : {document->originalText(), document->translationText()}) {
        connect(text, &CDocText::edited, this, onChange);
        connect(text, &CDocText::textReset, this, onChange);
        // A save arrives here too: once both modified flags are clear, changed() removes the file
        // instead of scheduling a write.
        connect(text, &CDocText::modifiedChanged, this, onChange);
    }
    // A run has ended (or the direction changed): written at once, once the
    // run's own work is done; its several state changes make one write.
    connect(document, &CParlexDoc::translationStateChanged, this, [this, document] {
        const auto it = m_documents.find(document);
        if (it == m_documents.end() || it->writeQueued)
            return;
        it->writeQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this, watched = QPointer<CParlexDoc>(document)] {
                // The document may be destroyed before this turn comes; the pointer is then null
                // and the entry already erased.
                const auto queued = m_documents.find(watched.data());
                if (!watched || queued == m_documents.end())
                    return;
                queued->writeQueued = false;
                writeNow(watched);
            },
            Qt::QueuedConnection);
    });
    // By now the CParlexDoc part is already destroyed, so the pointer serves only as a key and
    // must not be dereferenced.
    connect(document, &QObject::destroyed, this, [this, document] {
        const auto it = m_documents.find(document);
        if (it != m_documents.end()) {
            removeFile(it->id);
            m_documents.erase(it);
        }
    });
}

// The entry stays until the document is destroyed; with dirty cleared, a timer that is already
// running passes it over.
void CRecoveryKeeper::closed(CParlexDoc* document)
{
    const auto it = m_documents.find(document);
    if (it == m_documents.end())
        return;
    removeFile(it->id);
    it->written = false;
    it->dirty = false;
}

void CRecoveryKeeper::changed(CParlexDoc* document)
{
    const auto it = m_documents.find(document);
    if (it == m_documents.end())
        return;
    if (!document->isModified() && !document->translationText()->isModified()) {
        // Saved (or never changed): nothing to recover.
        if (it->written)
            removeFile(it->id);
        it->written = false;
        it->dirty = false;
        return;
    }
    it->dirty = true;
    schedule();
}

void CRecoveryKeeper::schedule()
{
    qint64 soonest = std::numeric_limits<qint64>::max();
    for (const Entry& entry : std::as_const(m_documents)) {
        if (!entry.dirty)
            continue;
        // A document written 12000 ms ago waits 30000 - 12000 = 18000 ms; one never written waits
        // 0, and one overdue gives a negative value that is raised to 0 below.
        const qint64 wait = entry.lastWrite.isValid() ? kIntervalMs - entry.lastWrite.elapsed() : 0;
        soonest = std::min(soonest, std::max<qint64>(wait, 0));
    }
    if (soonest == std::numeric_limits<qint64>::max())
        return;
    // A running timer is only ever brought forward. If it fires before anything is due, writeDue()
    // writes nothing and arms it again.
    if (!m_timer.isActive() || m_timer.remainingTime() > soonest)
        m_timer.start(int(soonest));
}

void CRecoveryKeeper::writeDue()
{
    // writeNow() neither adds nor removes entries, which keeps this iterator valid.
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if (it->dirty && (!it->lastWrite.isValid() || it->lastWrite.elapsed() >= kIntervalMs))
            writeNow(it.key());
    }
    // Entries that were dirty but not yet due need another shot.
    schedule();
}

void CRecoveryKeeper::writeNow(CParlexDoc* document)
{
    const auto it = m_documents.find(document);
    if (it == m_documents.end())
        return;
    // Cleared before the capture, so a change that comes while the job is queued marks the entry
    // again and gets a write of its own.
    it->dirty = false;
    if (!document->isModified() && !document->translationText()->isModified())
        return;
    // The interval counts from the request, not from the end of the write; a write after a
    // translation run restarts it as well.
    it->lastWrite.start();
    // A file that fails to be written is only logged; removing it later is harmless.
    it->written = true;
    // The texts are read out of their lines on the writer thread: joining a
    // large one (and unpacking it) would hold the window.
    m_writer.start([this, id = it->id, state = captureTables(*document),
                    original = document->originalText()->lines(),
                    translation = document->translationText()->lines()]() mutable {
        // The job works on its own captures and never touches the document, which may change or go
        // meanwhile.
        state.original.text = original.text();
        state.translation.text = translation.text();
        m_folder.write(id, RecoveryFile::encode(state));
    });
}

// Runs in the same call that takes the lines, so sentence tables, flags and text belong to the
// same moment.
RecoveryState CRecoveryKeeper::captureTables(const CParlexDoc& document)
{
    RecoveryState state;
    const auto take = [](const CDocText& text, RecoveredText& out) {
        out.sentences = text.sentences();
        out.codePage = text.codePage();
        out.modified = text.isModified();
    };
    take(*document.originalText(), state.original);
    take(*document.translationText(), state.translation);
    state.direction = document.direction();
    state.transState = document.transState();
    state.translated = document.isTranslated();
    state.neverTranslated = document.neverTranslated();
    state.pathName = document.pathName();
    state.title = document.title();
    state.saveKind = document.saveKind();
    return state;
}

void CRecoveryKeeper::restore(CParlexDoc& document, const RecoveryState& state)
{
    const auto put = [](CDocText& text, const RecoveredText& in) {
        text.setText(in.text);
        text.setSentences(in.sentences);
        text.setCodePage(in.codePage);
        // Set last, so the recovered flag stands whatever the calls before it did to it.
        text.setModified(in.modified);
    };
    put(*document.originalText(), state.original);
    put(*document.translationText(), state.translation);
    // Whatever the flags said, a recovered document is unsaved work.
    if (!state.original.modified && !state.translation.modified)
        document.originalText()->setModified(true);
    document.setDirection(state.direction);
    document.setTranslated(state.translated);
    document.setTransState(state.transState);
    document.setNeverTranslated(state.neverTranslated);
    document.setSaveKind(state.saveKind);
    if (!state.pathName.isEmpty()) {
        document.setPathName(state.pathName);
        if (QFileInfo::exists(state.pathName))
            document.RegisterFileStamp(state.pathName);
        // The recovery file does not hold the file's mark and line ends; its
        // file does, and a save must not turn every LF into CR LF.
        const FileBytesResult file = ReadFileBytes(state.pathName);
        if (file.ok()) {
            const TextFileFormat format = TextFileFormatOf(file.bytes, state.original.codePage);
            if (format.codePage == state.original.codePage)
                document.m_bByteOrderMark = format.byteOrderMark;
            document.m_lineEnd = format.lineEnd;
        }
    }
}

int CRecoveryKeeper::offerRecovered(IPrompts& prompts)
{
    int restored = 0;
    // Written after the loop; restore() leaves each one modified, so writeNow() does not skip it.
    QList<CParlexDoc*> taken;
    for (const QString& path : m_folder.orphans()) {
        QFile file(path);
        std::optional<RecoveryState> state;
        if (file.open(QIODevice::ReadOnly))
            state = RecoveryFile::decode(file.readAll());
        // The file is not held open while the user decides.
        file.close();
        if (!state)
            qCWarning(lcIo, "Recovery file %s cannot be read back whole; it is dropped",
                      qPrintable(path));
        if (state) {
            const QString name =
                state->pathName.isEmpty() ? state->title : QFileInfo(state->pathName).fileName();
            const PromptAnswer answer =
                prompts.message(PromptIcon::Question, PromptButtons::YesNoCancel,
                                tr("恢复未保存的文档“%1”吗？\n\n程序上次没有正常结束，"
                                   "这份文档的改动还没有保存。\n"
                                   "选“否”丢弃这些改动；选“取消”下次启动时再问。")
                                    .arg(name));
            // Only No gives the work up: put off (Cancel, Escape), it is offered at the next start.
            if (answer == PromptAnswer::Cancel)
                continue;
            if (answer == PromptAnswer::Yes) {
                if (CChildFrame* frame = m_template.newDocument()) {
                    restore(*frame->document(), *state);
                    // Watched only after restore(), so the signals of filling it do not count as
                    // changes.
                    watch(frame->document());
                    taken << frame->document();
                    ++restored;
                }
            }
        }
        // Taken or declined, the old file has served.
        m_folder.discard(path);
    }
    m_folder.sweep();
    // Only now, with the old files read, does this program's own file go in.
    for (CParlexDoc* document : std::as_const(taken))
        writeNow(document);
    return restored;
}
