#pragma once
// The application object: names the application and its settings store,
// creates the main window from the stored settings, opens a file named on the
// command line and offers it for translation, or else one empty document
// window.

#include <QApplication>
#include <QTranslator>
#include <memory>

class CArgumentPaths;
class CMainFrame;
class CQtPrompts;
class CSettingsStore;

class CParlexApp : public QApplication
{
    Q_OBJECT

public:
    CParlexApp(int& argc, char** argv);
    ~CParlexApp() override;

    // The start-up sequence; false ends the program.
    bool InitInstance();
    CMainFrame* mainFrame() const { return m_pMainFrame.get(); }

    // The files named on the command line, in order (a desktop entry passes
    // every file the user chose).
    static QStringList commandLineFiles(const QStringList& arguments);

private:
    QTranslator m_qtTranslator;
    std::unique_ptr<CQtPrompts> m_pPrompts;
    std::unique_ptr<CSettingsStore> m_pStore;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    // Links to files named in bytes that are not UTF-8.
    std::unique_ptr<CArgumentPaths> m_pArgumentPaths;
    int m_nArgc;
    char** m_pArgv;
};
