#include "ParlexApp.h"

#include "AppIcon.h"
#include "AppSettings.h"
#include "ArgumentPaths.h"
#include "DocTemplate.h"
#include "FramePlacement.h"
#include "MainFrame.h"
#include "QtPrompts.h"
#include "RecoveryKeeper.h"
#include "SettingsStore.h"
#include "SplashWnd.h"
#include "TransEngine.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>

CParlexApp::CParlexApp(int& argc, char** argv)
    : QApplication(argc, argv), m_pArgumentPaths(std::make_unique<CArgumentPaths>()), m_nArgc(argc),
      m_pArgv(argv)
{
    setOrganizationName(QStringLiteral("Velmoran"));
    setApplicationName(QStringLiteral("Velmoran全文翻译"));
    // No display name: the platform would append it to every window's caption.
    setApplicationVersion(QStringLiteral(PARLEX_VERSION));
    // Every window shows our icon; the desktop matches windows to our entry.
    setWindowIcon(AppIcon::icon());
    setDesktopFileName(QLatin1String(AppIcon::kName));
    // Qt's own dialogs and buttons speak the interface's language, and so do the
    // texts Qt takes from the locale (file types in the choosers among them).
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    if (m_qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                            QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&m_qtTranslator);
}

CParlexApp::~CParlexApp()
{
    m_pMainFrame.reset();
}

QStringList CParlexApp::commandLineFiles(const QStringList& arguments)
{
    QStringList files;
    bool onlyFiles = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // After "--" a name may start with "-" too.
        if (!onlyFiles && a == QLatin1String("--"))
            onlyFiles = true;
        else if (onlyFiles || !a.startsWith(QLatin1Char('-')))
            files << a;
    }
    return files;
}

bool CParlexApp::InitInstance()
{
    m_pPrompts = std::make_unique<CQtPrompts>();
    m_pStore = std::make_unique<CSettingsStore>();
    m_pMainFrame = std::make_unique<CMainFrame>(*m_pPrompts);
    CMainFrame& frame = *m_pMainFrame;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const AppSettings settings =
        m_pStore->read(firstStartRect(screen ? screen->availableGeometry() : QRect()));
    frame.applySettings(settings);
    frame.recentFiles().setPaths(m_pStore->readRecentFiles());
    frame.setSettingsStore(m_pStore.get());
    CTransEngine::SetCallLimitMs(m_pStore->readEngineTimeout() * 1000);
    if (settings.isNormal)
        frame.show();
    else
        frame.showMaximized();

    // Names that are not UTF-8 are opened by their bytes.
    const QStringList files =
        m_pArgumentPaths->resolve(commandLineFiles(arguments()), m_nArgc, m_pArgv);
    // Work a crashed or killed program left unsaved comes back first.
    const int recovered = frame.recovery().offerRecovered(*m_pPrompts);
    // A file to translate goes straight to work, without the splash.
    CSplashWnd::setSplashEnabled(files.isEmpty() && recovered == 0);
    CSplashWnd::showSplash(&frame);
    if (files.isEmpty())
        return recovered > 0 || frame.docTemplate().newDocument() != nullptr;

    // Further files (several chosen in a file manager) open as the open
    // command would open them, without a translation of their own.
    return frame.OpenCommandLineFiles(files);
}
