/*
 * Names the application, then builds the prompts, the main window and its first document in
 * InitInstance.
 */
#include "ParlexApp.h"

#include "DocTemplate.h"
#include "MainFrame.h"
#include "QtPrompts.h"

CParlexApp::CParlexApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Velmoran"));
    setApplicationName(QStringLiteral("Velmoran全文翻译"));
    setApplicationDisplayName(QStringLiteral("Velmoran全文翻译"));
    setApplicationVersion(QStringLiteral(PARLEX_VERSION));
}

CParlexApp::~CParlexApp()
{
    // The frame holds a reference to the prompts, so it must be destroyed before them.
    m_pMainFrame.reset();
}

bool CParlexApp::InitInstance()
{
    m_pPrompts = std::make_unique<QtPrompts>();
    m_pMainFrame = std::make_unique<CMainFrame>(*m_pPrompts);
    m_pMainFrame->resize(900, 640);
    m_pMainFrame->show();
    return m_pMainFrame->docTemplate().newDocument() != nullptr;
}
