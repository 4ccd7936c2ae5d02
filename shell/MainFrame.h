#pragma once
// The application's one top-level window: the document area, the menus and
// accelerators, the status bar with its progress bar lent to translation
// runs, the settings the windows show, and the busy flag that freezes the
// interface while a whole-text translation runs.

#include "DisplaySettings.h"
#include "FileStampRegister.h"
#include "MainFrameLink.h"

#include <QHash>
#include <QMainWindow>

class CChildFrame;
class CDocTemplate;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;

class CMainFrame : public QMainWindow, public IMainFrameLink
{
    Q_OBJECT

public:
    explicit CMainFrame(IPrompts& prompts, QWidget* parent = nullptr);
    ~CMainFrame() override;

    CDocTemplate& docTemplate() const { return *m_pTemplate; }
    CChildFrame* activeChild() const;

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

    // IMainFrameLink
    QWidget* mainWindow() override { return this; }
    QMdiArea* mdiArea() override { return m_pMdiArea; }
    IPrompts& prompts() override { return m_prompts; }
    bool isBusy() const override { return m_bBusy; }
    void setBusy(bool busy) override { m_bBusy = busy; }
    bool isClosingAll() const override { return m_bClosingAll; }
    void setStatusText(const QString& text) override;
    QProgressBar* statusProgress() override { return m_pProgress; }
    const DisplaySettings& display() const override { return m_display; }
    FileStampRegister& fileStamps() override { return m_fileStamps; }
    bool& promptSelCode() override { return m_bPromptSelCode; }
    int defCode() const override { return m_nDefCode; }
    bool isCmdLineOpen() const override { return m_bCmdLineOpen; }
    void documentSaved(CParlexDoc* document) override;
    void documentClosing(CParlexDoc* document) override;

    DisplaySettings m_display;
    FileStampRegister m_fileStamps;
    bool m_bBusy = false;
    bool m_bClosingAll = false;
    bool m_bCmdLineOpen = false;
    bool m_bPromptSelCode = true;
    int m_nDefCode = 0;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    IPrompts& m_prompts;
    QMdiArea* m_pMdiArea = nullptr;
    CDocTemplate* m_pTemplate = nullptr;
    QLabel* m_pMessage = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QHash<int, QAction*> m_actions;

    QAction* addCommand(QMenu* menu, int command, const QString& text,
                        const QList<QKeySequence>& keys = {});
    void buildMenus();
    void buildStatusBar();
    void refreshMenu(QMenu* menu);
};
