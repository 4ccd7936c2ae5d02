/*
 * Starts the program either as a batch run on the command line or with its main window.
 */
#include "BatchCommandLine.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    // Decided before QApplication is made, because that needs a display and a batch run may have
    // none.
    if (CBatchCommandLine::wants(argc, argv))
        return CBatchCommandLine::run(argc, argv);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmoran"));
    QApplication::setApplicationName(QStringLiteral("Velmoran全文翻译"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmoran全文翻译"));
    QApplication::setApplicationVersion(QStringLiteral(PARLEX_VERSION));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Velmoran全文翻译"));
    window.resize(900, 640);
    window.show();
    return app.exec();
}
