#pragma once
// The application's one top-level window: the document area, the menus and
// accelerators, the status bar with its progress bar lent to translation
// runs, the settings the windows show, and the busy flag that freezes the
// interface while a whole-text translation runs.

#include "DisplaySettings.h"
#include "DocTemplate.h"
#include "FileStampRegister.h"
#include "MainFrameLink.h"
#include "RecentFileList.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <memory>

struct AppSettings;
class CChildFrame;
class CDocTemplate;
class CTranslationCheckPanel;
class QDockWidget;
class CRecoveryKeeper;
class CFindDlg;
class CReplaceDlg;
class CParlexView;
class CExternalChanges;
class CRecentFileMenu;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class QToolBar;
class CSettingsStore;
struct CommandLook;
template <class Owner> class CCommandTable;

class CMainFrame : public QMainWindow, public IMainFrameLink
{
    Q_OBJECT

public:
    explicit CMainFrame(IPrompts& prompts, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CDocTemplate& docTemplate() const { return *m_pTemplate; }
    CRecoveryKeeper& recovery() const { return *m_pRecovery; }
    CChildFrame* activeChild() const;

    // Commands (MainFrameCommands.cpp): the frame's own, and those of the
    // active document window and its panes.
    static const CommandLook* commandLook(int command);
    QAction* action(int command) const { return m_actions.value(command); }
    bool isCommandEnabled(int command, bool* checked = nullptr) const;
    // Runs a command as its menu item, button or key would.
    void onCommand(int command);

    // Pushes the colours of the bits set (0 original background, 1 original
    // text, 2 translation background, 3 translation text, 4 comparison
    // background, 5 and 6 the comparison's two text colours) to every window.
    void ApplyColours(int mask);
    void ApplyTextSize();
    void setTextSize(int index);
    QLabel* messagePane() const { return m_pMessage; }
    QLabel* enginePane() const { return m_pEnginePane; }
    QLabel* saveKindPane() const { return m_pSaveKindPane; }
    QLabel* encodingPane() const { return m_pEncodingPane; }
    QToolBar* mainToolBar() const { return m_pToolBar; }
    QMenu* barsMenu() const { return m_pBarsMenu; }

    // Pane 61217: "未翻译" or the short name of the active window's direction.
    // showCmd receives the active frame's show state (1 normal, 3 maximised).
    bool UpdateEnginePane(ChildShow& showCmd);
    // The idle pass: the engine pane, the last active window's show state and
    // the toolbar's check marks; requestIdle runs it once the events are handled.
    void OnIdle();
    void requestIdle();
    // The file named on the command line: asks for a direction and translates it.
    void TranslateCommandLineFile(CChildFrame* child);
    // The files named on the command line: the first read as GBK and offered for
    // translation, the others opened as the open command opens them. False
    // when no document window is open afterwards.
    bool OpenCommandLineFiles(const QStringList& files);
    void UpdateSaveKindPane();
    void UpdateEncodingPane();

    // Opens the file in a new window (or the one that shows it); null on failure.
    CChildFrame* openFile(const QString& path);
    // Files dropped on the window, each opened as if chosen in the open dialog.
    void openDroppedFiles(const QList<QUrl>& urls);
    bool ShowFindDialog();
    bool FindNext();
    // The replace dialog of the active pane, beside the find dialog.
    bool ShowReplaceDialog();
    CReplaceDlg* replaceDialog() const;

    // The settings the frame shows, and where it writes them on a normal close.
    void applySettings(const AppSettings& settings);
    AppSettings currentSettings() const;
    void setSettingsStore(CSettingsStore* store) { m_pStore = store; }
    void toggleToolBarText();

    // Most recent first; read at start, written when the frame closes.
    CRecentFileList& recentFiles() { return m_recent; }
    // Offers a reload of every open file another program changed (on each activation).
    int CheckExternalChanges();

    // IMainFrameLink
    QWidget* mainWindow() override { return this; }
    QMdiArea* mdiArea() override { return m_pMdiArea; }
    IPrompts& prompts() override { return m_prompts; }
    bool isBusy() const override { return m_bBusy; }
    void setBusy(bool busy) override;
    bool isClosingAll() const override { return m_bClosingAll; }
    void setStatusText(const QString& text) override;
    QProgressBar* statusProgress() override { return m_pProgress; }
    const DisplaySettings& display() const override { return m_display; }
    FileStampRegister& fileStamps() override { return m_fileStamps; }
    bool& promptSelCode() override { return m_bPromptSelCode; }
    bool joinWrappedLines() const override { return m_bJoinWrappedLines; }
    int defCode() const override { return m_nDefCode; }
    bool isCmdLineOpen() const override { return m_bCmdLineOpen; }
    void showBarsMenu(const QPoint& globalPos) override;
    void documentSaved(CParlexDoc* document) override;
    void documentClosing(CParlexDoc* document) override;
    void addUserWord(int direction, const QString& word) override;
    CTranslationMemory* translationMemory() override;
    bool memoryLookup() const override { return m_bMemoryLookup; }

    DisplaySettings m_display;
    FileStampRegister m_fileStamps;
    bool m_bBusy = false;
    bool m_bClosingAll = false;
    bool m_bCmdLineOpen = false;
    bool m_bPromptSelCode = true;
    bool m_bJoinWrappedLines = false;
    int m_nDefCode = 0;
    bool m_bMemoryLookup = true;
    std::unique_ptr<CTranslationMemory> m_pMemory;
    QDockWidget* m_pCheckDock = nullptr;
    CTranslationCheckPanel* m_pCheckPanel = nullptr;
    bool m_bMemoryOpened = false;
    bool m_bShowToolBar = true;
    bool m_bShowStatusBar = true;
    bool m_bToolBarText = true;
    QString m_strFind;
    int m_nFindFlags = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    static bool takeAsCopy(QDropEvent* event);
    IPrompts& m_prompts;
    QMdiArea* m_pMdiArea = nullptr;
    CDocTemplate* m_pTemplate = nullptr;
    CRecoveryKeeper* m_pRecovery = nullptr;
    QLabel* m_pMessage = nullptr;
    QLabel* m_pEnginePane = nullptr;
    QLabel* m_pSaveKindPane = nullptr;
    QLabel* m_pEncodingPane = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QMenu* m_pBarsMenu = nullptr;
    int m_nToolButtonWidth = 30;
    QPointer<CFindDlg> m_pFindDlg;
    QPointer<CReplaceDlg> m_pReplaceDlg;
    CSettingsStore* m_pStore = nullptr;
    QHash<int, QAction*> m_actions;
    CRecentFileList m_recent;
    QList<CRecentFileMenu*> m_recentMenus;
    CExternalChanges* m_pExternalChanges = nullptr;
    // Menus shown only with, or only without, a document window; every top-level menu in order.
    QList<QAction*> m_documentMenus;
    QList<QAction*> m_plainMenus;
    QList<QAction*> m_menuOrder;
    QTimer* m_pIdleTimer = nullptr;
    QMenu* m_pWindowMenu = nullptr;
    QList<QAction*> m_windowList;

    static const CCommandTable<CMainFrame>& commands();
    // The frame's one action of a command, made at first use.
    QAction* commandAction(int command);
    void addMenuItems(QMenu* menu, std::initializer_list<int> commands);
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void refreshMenu(QMenu* menu);
    void updateMenuBar();
    void rebuildWindowList();
    void applyToolBarText();
    QPlainTextEdit* findTarget() const;
    CParlexView* replaceTarget() const;
    void openWithDialog();
    void editPreferences();
    // Clears the translation memory of the active document's direction, after asking.
    void clearMemory();
    // Checks the active document's translation and shows the findings in the check dock.
    void checkTranslation();
    void addRecentMenu(QMenu* fileMenu);
    bool reload(QObject* owner, const QString& path);
    CExternalChanges& externalChanges();
};
