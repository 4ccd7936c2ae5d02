#pragma once
// The document window: its own toolbar above a locked splitter with the
// original pane on the left and the translation on the right, or a read-only
// comparison pane over both. It keeps the direction and the reading mode,
// runs the whole-text and current-sentence translations, keeps the panes'
// selections in step, and asks to save changed texts when it closes.

#include "PrintSource.h"
#include "ViewMode.h"

#include <QWidget>
#include <memory>

class CComparePane;
class CLockedSplitter;
class CParlexDoc;
class CParlexView;
class CTransEngine;
class IMainFrameLink;
class PrintJob;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;
class QVBoxLayout;
struct CommandLook;
template <class Owner> class CCommandTable;

class CChildFrame : public QWidget, public IPrintSource
{
    Q_OBJECT

public:
    CChildFrame(CParlexDoc* document, IMainFrameLink& main, QWidget* parent = nullptr);
    ~CChildFrame() override;

    CParlexDoc* document() const { return m_pDocument; }
    IMainFrameLink& mainLink() const { return m_main; }
    CParlexView* originalView() const { return m_pOriginal; }
    CParlexView* translationView() const { return m_pTranslation; }
    CParlexView* partnerOf(const CParlexView* view) const;
    // The pane that last had the focus.
    CParlexView* activeView() const;
    CComparePane* comparePane() const { return m_pComparePane; }
    CLockedSplitter* splitter() const { return m_pSplitter; }
    QToolBar* toolBar() const { return m_pToolBar; }
    QToolButton* toolButton(int command) const;

    void ShowOriginal();
    void ShowTranslation();
    void ShowBoth();
    void CycleViewMode();
    // F7 and Shift+F6: the focus to the other pane, when the reading mode shows it.
    void FocusPartnerPane();

    // 1 when a run took place (completed, cancelled or failed), 0 when nothing was done.
    int ChangeEngine();
    int RunFullTranslation(CTransEngine& engine, CParlexView* original, CParlexView* translation,
                           QProgressBar* progress);
    void TranslateCurrentSentence();
    int TranslateSelection(CTransEngine& engine, CParlexView* original, CParlexView* translation,
                           QProgressBar* progress);
    // Sets the direction, runs ChangeEngine and restores the direction when nothing was done.
    void EngineCommand(int direction);

    void SyncPartnerSelection(CParlexView* source);
    // Selects entry index of the tables in both panes and shows it.
    void selectPair(int index);
    // Bit 0 hides the pane's selection while it is built, bit 1 builds it invisible.
    int ToggleComparison(int flags);

    bool canTranslateCurrent(const CParlexView* view) const;
    // The pane's selected text to the user dictionary of the fitting direction.
    void AddSelectionToUserDictionary(const CParlexView* view);
    bool canCompare() const;

    // Commands the window handles (ChildFrameCommands.cpp), the panes' included;
    // runCommand is false when the command is neither the window's nor a pane's.
    static const CommandLook* commandLook(int id);
    bool isCommandEnabled(int id, bool* checked = nullptr) const;
    bool runCommand(int id);

    // The progress message from outside: the main window's caption becomes "已完成<done>".
    void OnProgressMessage(int done);

    // Closes the window as the user would (the questions included).
    void requestClose();
    QMdiSubWindow* subWindow() const;

    // Printing asks these of the window.
    bool translationComplete() const override;
    const QTextDocument* paneDocument(int pane) const override;
    const QTextDocument* comparisonDocument() const override;
    void toggleHiddenComparison() override;
    PrintJob& printJob();

    void applyDisplay(int colourMask);
    void applyTextSize();
    // The panes' glyph forms follow the direction and the original's encoding.
    void updatePaneScripts();

    ViewMode m_nViewMode = ViewMode::Both;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static const CCommandTable<CChildFrame>& commands();

    void setPanesReadOnly(bool readOnly);
    void highlightCaretSentence(CParlexView* source);
    void afterRun();
    // pane, or its partner when the reading mode hides pane.
    CParlexView* paneInSight(CParlexView* pane) const;
    // A pane the reading mode hides gives up the focus: keys would edit a text
    // nobody sees.
    void keepFocusInSight();
    // The status bar after a run: how many sentences came from the translation memory.
    void showMemoryHits(int hits);
    CParlexDoc* m_pDocument;
    IMainFrameLink& m_main;
    QVBoxLayout* m_pLayout = nullptr;
    QToolBar* m_pToolBar = nullptr;
    CLockedSplitter* m_pSplitter = nullptr;
    CParlexView* m_pOriginal = nullptr;
    CParlexView* m_pTranslation = nullptr;
    CComparePane* m_pComparePane = nullptr;
    CParlexView* m_pLastActive = nullptr;
    QMenu* m_pSwitchMenu = nullptr;
    QMenu* m_pOtherMenu = nullptr;
    std::unique_ptr<PrintJob> m_pPrintJob;
    // Closed, waiting to be deleted: it no longer keeps its document open.
    bool m_bClosed = false;

    void buildToolBar();
    void layoutSplitter();
    void closeComparisonIfShown();
};
