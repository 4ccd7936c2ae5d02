#pragma once
// The program's own help: the manual's HTML pages in the program folder's
// help/, shown in a window with back, forward and contents buttons. One window
// serves every request.

#include <QWidget>

class IPrompts;
class QTextBrowser;

class CHelpWindow : public QWidget
{
    Q_OBJECT
public:
    static QString helpFolder();   // program folder + "help/"
    static QString contentsPage(); // the manual's first page

    // Shows page (relative to the help folder) in the help window, creating it
    // beside owner. A missing manual is reported through prompts; returns false.
    static CHelpWindow* showHelp(QWidget* owner, IPrompts& prompts,
                                 const QString& page = QStringLiteral("index.html"));
    static CHelpWindow* instance();

    QTextBrowser* browser() const { return m_browser; }

private:
    explicit CHelpWindow(QWidget* owner);
    // On the screen of owner, wholly inside its available area, centred on
    // owner where that fits.
    void placeBeside(QWidget* owner);

    QTextBrowser* m_browser = nullptr;
};
