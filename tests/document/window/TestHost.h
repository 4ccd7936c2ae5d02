/*
 * Implements the main-window interface for document-window tests: it hands out its own widgets,
 * settings and registers, and records what the document window reports back. A test sets the
 * public fields before it runs a command and reads the counters and text lists afterwards. The
 * prompts are held by reference, so they have to outlive the host.
 */
#pragma once
// A main window for document-window tests: the document area, a status pane
// and progress bar, the display settings and the scripted prompts.

#include "DisplaySettings.h"
#include "FileStampRegister.h"
#include "MainFrameLink.h"
#include "ParlexView.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QProgressBar>
#include <QStatusBar>

// A pane's selection in bytes.
inline QPair<int, int> selection(const CParlexView* view)
{
    int a = 0;
    int b = 0;
    view->getSelection(a, b);
    return {a, b};
}

class TestHost : public QMainWindow, public IMainFrameLink
{
public:
    explicit TestHost(IPrompts& prompts) : m_prompts(prompts)
    {
        m_area = new QMdiArea(this);
        setCentralWidget(m_area);
        m_status = new QLabel(this);
        statusBar()->addWidget(m_status, 1);
        m_progress = new QProgressBar(statusBar());
        statusBar()->addWidget(m_progress);
        m_progress->hide();
        resize(1000, 700);
    }
    ~TestHost() override
    {
        // Deleted here by hand, while the members are still alive. Left to the base class, the
        // area and the windows in it would go only after settings, stamps and the counters were
        // destroyed.
        delete m_area;
        m_area = nullptr;
    }

    QWidget* mainWindow() override { return this; }
    QMdiArea* mdiArea() override { return m_area; }
    IPrompts& prompts() override { return m_prompts; }
    bool isBusy() const override { return m_busy; }
    // Counts the raising calls alone, so busyRaised at 1 with isBusy() false means one run that
    // began and ended.
    void setBusy(bool busy) override
    {
        m_busy = busy;
        if (busy)
            ++busyRaised;
    }
    bool isClosingAll() const override { return closingAll; }
    void setStatusText(const QString& text) override
    {
        m_status->setText(text);
        // The label shows just the latest text; the list keeps the history, including the empty
        // text that clears the pane.
        statusTexts << text;
    }
    QProgressBar* statusProgress() override { return m_progress; }
    const DisplaySettings& display() const override { return settings; }
    FileStampRegister& fileStamps() override { return stamps; }
    bool& promptSelCode() override { return promptSel; }
    int defCode() const override { return 0; }
    bool isCmdLineOpen() const override { return false; }
    bool joinWrappedLines() const override { return joinLines; }
    void showBarsMenu(const QPoint&) override { ++barsMenuShown; }
    void documentSaved(CParlexDoc*) override {}
    void documentClosing(CParlexDoc*) override { ++closed; }
    void addUserWord(int direction, const QString& word) override
    {
        userWords << QStringLiteral("%1:%2").arg(direction).arg(word);
    }
    CTranslationMemory* translationMemory() override { return memory; }
    bool memoryLookup() const override { return lookup; }

    // None by default: the runs then behave as without the feature.
    CTranslationMemory* memory = nullptr;
    // Has nothing to look up in while memory is null.
    bool lookup = true;

    DisplaySettings settings;
    FileStampRegister stamps;
    bool closingAll = false;
    bool promptSel = false;
    bool joinLines = false;
    int busyRaised = 0;
    int closed = 0;
    int barsMenuShown = 0;
    QStringList statusTexts;
    QStringList userWords; // "direction:word" of each offer

private:
    IPrompts& m_prompts;
    QMdiArea* m_area = nullptr;
    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_busy = false;
};
