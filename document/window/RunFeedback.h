#pragma once
// What the user sees of a translation walk: the translation growing, the
// sentence being translated highlighted, the progress bar moving, and for a
// whole-text run a click on the main window offering to stop. The walk stays
// on the interface thread and turns the event loop at a fixed rate, so it
// never waits much longer than one interval; the widgets change at a slower
// one, since each change costs a paint of both panes. Text only
// ever goes to the end of the pane. A paragraph whose translation grows long
// is held back until it ends: every insertion into a line lays out the whole
// line again. While a whole-text run lasts, other input is discarded; a click
// asks at once, also while the engine is busy with a sentence, and a Yes
// interrupts the engine's call. A run over a selection turns the event loop
// at the same rate with input held back until it ends.

#include "TranslationObserver.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>

class CParlexView;
class IPrompts;
class QProgressBar;
class QWidget;

class CRunFeedback : public QObject, public ITranslationObserver
{
    Q_OBJECT

public:
    enum class Kind
    {
        WholeText,
        Selection
    };

    CRunFeedback(Kind kind, CParlexView* original, CParlexView* translation, QProgressBar* progress,
                 IPrompts& prompts, QWidget* mainWindow);
    ~CRunFeedback() override;

    // Hands the pending widget work over; call when the walk has ended.
    void finish();

    // Called when the user stops the run while an engine call is under way.
    void setInterrupt(std::function<void()> interrupt) { m_interrupt = std::move(interrupt); }
    // The question for an engine that stays silent: true stops it.
    bool askStopSilentEngine(const QString& question);

    bool continueRun() override;
    bool acceptLongSentence(int units) override;
    bool skipFailedSentence(int position, QStringView sentence,
                            std::u16string_view reason) override;
    void sentenceStarted(int p, int m) override;
    void appendTranslation(const QString& text) override;
    void progress(int value) override;

    // Time between two turns of the event loop.
    static constexpr int kIntervalMs = 40;
    // Time between two changes of the widgets, each of which repaints both
    // panes: the window shows the run ten times a second.
    static constexpr int kShowIntervalMs = 100;
    // Units of the pane's last line beyond which the rest of its paragraph waits for its end.
    static constexpr int kLongLineUnits = 4096;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Kind m_kind;
    CParlexView* m_pOriginal;
    CParlexView* m_pTranslation;
    QProgressBar* m_pProgress;
    IPrompts& m_prompts;
    QWidget* m_pMainWindow;

    // Translation not yet in the pane: whole lines, then the open paragraph's text.
    QString m_strPending;
    qsizetype m_nPendingLines = 0;
    // Units of the pane's last line, the one the open paragraph grows.
    qsizetype m_nPaneLineUnits = 0;
    int m_nSentenceStart = -1;
    int m_nSentenceLength = 0;
    int m_nProgress = 0;
    bool m_bClicked = false;
    bool m_bCancelled = false;
    std::function<void()> m_interrupt;
    bool m_bInPrompt = false;
    QElapsedTimer m_clock;
    qint64 m_nNextFlush = 0;
    qint64 m_nNextHighlight = 0;
    qint64 m_nNextShow = 0;
    Qt::ScrollBarPolicy m_scrollPolicy = Qt::ScrollBarAsNeeded;

    void flush();
    void insertPending(bool all);
    void askAfterClick();
    bool belongsToMainWindow(QObject* object) const;
    bool ask(const QString& text);
};
