#pragma once
// The application object: names the application and its settings store,
// creates the main window with one empty document window, and owns the real
// prompts.

#include <QApplication>
#include <memory>

class CMainFrame;
class QtPrompts;

class CParlexApp : public QApplication
{
    Q_OBJECT

public:
    CParlexApp(int& argc, char** argv);
    ~CParlexApp() override;

    // The start-up sequence; false ends the program.
    bool InitInstance();
    CMainFrame* mainFrame() const { return m_pMainFrame.get(); }

private:
    std::unique_ptr<QtPrompts> m_pPrompts;
    std::unique_ptr<CMainFrame> m_pMainFrame;
};
