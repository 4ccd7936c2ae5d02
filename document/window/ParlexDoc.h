#pragma once
// The document of one document window: the file it shows, its two texts
// (original and translation, each with its sentence table), the kind of text
// last chosen for saving, opening and the three saved forms.

#include "EditedPairs.h"
#include "FileStamp.h"
#include "TextFileCodec.h"
#include "TransState.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class CChildFrame;
class CDocText;
class CParlexView;
class IMainFrameLink;

class CParlexDoc : public QObject
{
    Q_OBJECT

public:
    CParlexDoc(IMainFrameLink& main, QObject* parent = nullptr);

    // The windows on the document, in the order they opened. The last one
    // that had the focus answers for the document (its panes, its comparison).
    void addFrame(CChildFrame* frame);
    void removeFrame(CChildFrame* frame);
    const QList<CChildFrame*>& frames() const { return m_frames; }
    void setActiveFrame(CChildFrame* frame);
    CChildFrame* frame() const { return m_pFrame; }
    CParlexView* originalView() const;
    CParlexView* translationView() const;
    CDocText* originalText() const { return m_pOriginalText; }
    CDocText* translationText() const { return m_pTranslationText; }

    QString pathName() const { return m_strPathName; }
    // The path's file name, or for a new document the name it was given.
    QString title() const { return m_strTitle; }
    void setPathName(const QString& path);
    void setTitle(const QString& title);

    // The original pane's flag stands for the document's.
    bool isModified() const;
    void setModified(bool modified);
    // -1 neither pane modified, 0 the original, 1 the translation, 2 both.
    int ChangedPanes() const;

    // Reads path into the original pane; false after a reported failure. A
    // cancelled encoding choice closes the window and still counts as success.
    // beforeText runs once the file is read and decoded, just before its text
    // goes in (a new window is shown there, so that its panes lay the text out
    // once, at the size they will have).
    bool OnOpenDocument(const QString& path, const std::function<void()>& beforeText = {});
    void OnFileSave();
    void OnFileSaveAs();
    // Writes the form of m_nSaveKind; reports a failure itself.
    bool SaveDocument(const QString& path);
    void RegisterFileStamp(const QString& path);

    // Translation state, shared by every window on the document.
    int direction() const { return m_nDirection; }
    void setDirection(int direction);
    bool isTranslated() const { return m_bTranslated; }
    void setTranslated(bool translated);
    TransState transState() const { return m_nTransState; }
    void setTransState(TransState state);
    // Cleared when a translation operation has ended.
    bool neverTranslated() const { return m_bNeverTranslated; }
    void setNeverTranslated(bool never);
    // The sentence pairs as text.
    std::vector<MemoryPair> sentencePairs() const;
    // After a run: the pairs as the run left them. storeEditedPairs stores
    // the pairs whose translation a person changed since in the translation
    // memory (on saving, and before a current-sentence run).
    void rememberPairs();
    // The same for a whole-text run that gives the pairs' hashes.
    void rememberPairs(const std::vector<PairKeys>& pairs);
    // After a current-sentence run, which made these pairs and changed no
    // others (storeEditedPairs took what was edited before it).
    void rememberRunPairs(const std::vector<PairKeys>& pairs);
    void storeEditedPairs();

    // A whole-text run has completed: F6, F9 and the partner selection work.
    bool translationComplete() const
    {
        return m_bTranslated && m_nTransState == TransState::Completed;
    }

    // Kind of text chosen for saving: -1 none yet, 0 original, 1 translation, 2 comparison.
    int saveKind() const { return m_nSaveKind; }
    // What the comparison is written in: GBK or UTF-8.
    int compareCodePage() const { return m_nCompareCodePage; }
    void setSaveKind(int kind);
    // The last save or save-as succeeded.
    bool lastSaveOk() const { return m_bLastSaveOk; }
    // The original file's byte-order mark and line ends, given back on
    // saving; the translation follows its line ends. The comparison form is
    // GBK unless UTF-8 was chosen for it.
    bool m_bByteOrderMark = false;
    LineEnd m_lineEnd = LineEnd::CrLf;
    int m_nCompareCodePage = 936;

Q_SIGNALS:
    void titleChanged(const QString& title);
    void translationStateChanged();
    void saveKindChanged(int kind);
    // A file was read into the original, or a save chose code pages.
    void textFormatChanged();

private:
    int m_nSaveKind = -1;
    bool m_bLastSaveOk = false;
    // The file the original pane holds unchanged, as it was on disk; saving
    // the unmodified original there writes nothing.
    struct UnchangedFile
    {
        QString path;
        int codePage = 936;
        FileStamp stamp;
    };
    std::optional<UnchangedFile> m_unchanged;
    // The document's file as this document last read or wrote it.
    struct KnownFile
    {
        QString path;
        FileStamp stamp;
    };
    std::optional<KnownFile> m_known;

    void rememberUnchanged(const QString& path);
    bool isUnchangedOriginal(const QString& path) const;
    // The bytes of the form of m_nSaveKind; nullopt when the user cancelled
    // at the question about characters the encoding lacks.
    std::optional<QByteArray> savedBytes();
    // Asks before bytes that could not be decoded on opening are written as
    // U+FFFD; false when the user declines.
    bool keepsUndecodedBytes(int codePage);
    qsizetype m_nInvalidBytes = 0;
    // The file the original was read from ended its text at a zero byte;
    // writing the original over it drops what followed, so that is asked.
    bool keepsBytesAfterZero(const QString& path);
    // Asks before Ctrl+S writes over changes another program made to the
    // document's file since it was read or saved here; false when declined.
    bool keepsOtherProgramsChanges();
    struct CutFile
    {
        QString path;
        qsizetype zeroAt = 0;
        qsizetype bytesAfter = 0;
    };
    std::optional<CutFile> m_cut;

    IMainFrameLink& m_main;
    CChildFrame* m_pFrame = nullptr;
    QList<CChildFrame*> m_frames;
    CDocText* m_pOriginalText;
    CDocText* m_pTranslationText;
    QString m_strPathName;
    QString m_strTitle;

    void updateFrameTitles();
    int m_nDirection = 0;
    bool m_bTranslated = false;
    TransState m_nTransState = TransState::NeverRun;
    bool m_bNeverTranslated = true;
    CEditedPairs m_editedPairs;
};
