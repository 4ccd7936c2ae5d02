#pragma once
// Our document template: creates a document with its window and the window's
// two panes inside the main window's document area, names new documents, and
// opens files into new windows.

#include <QList>
#include <QObject>
#include <QString>

class CChildFrame;
class CParlexDoc;

// Show state of a document window, as the settings keep it.
enum class ChildShow
{
    Normal = 1,
    Maximized = 3
};
class IMainFrameLink;

class CDocTemplate : public QObject
{
    Q_OBJECT

public:
    explicit CDocTemplate(IMainFrameLink& main, QObject* parent = nullptr);

    // A new, empty document "Parlex" + running number.
    CChildFrame* newDocument();
    // Opens path in a new window (or activates the window that already shows
    // it); null when the file could not be opened.
    CChildFrame* openDocument(const QString& path);
    // A further window on the document of frame.
    CChildFrame* newWindow(CChildFrame* frame);

    QList<CChildFrame*> frames() const;
    CChildFrame* activeFrame() const;

    // Show state of the last active frame.
    ChildShow m_nLastChildShowCmd = ChildShow::Maximized;

Q_SIGNALS:
    // A new document (not a further window on one).
    void documentCreated(CParlexDoc* document);

private:
    IMainFrameLink& m_main;
    int m_nUntitled = 0;

    CChildFrame* createFrame(CParlexDoc* document = nullptr);
    void showFrame(CChildFrame* frame);
};
