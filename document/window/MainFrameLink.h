#pragma once
// What a document window needs of the main window around it. The main frame
// implements it; it keeps the document layer free of the shell.

#include "DisplaySettings.h"

#include <QString>

class CParlexDoc;
class CTranslationMemory;
class FileStampRegister;
class IPrompts;
class QMdiArea;
class QPoint;
class QProgressBar;
class QWidget;

class IMainFrameLink
{
public:
    virtual ~IMainFrameLink() = default;

    virtual QWidget* mainWindow() = 0;
    virtual QMdiArea* mdiArea() = 0;
    virtual IPrompts& prompts() = 0;

    // Raised while a whole-text translation runs: the main window then refuses to close.
    virtual bool isBusy() const = 0;
    virtual void setBusy(bool busy) = 0;
    // Set while the main window closes every document window.
    virtual bool isClosingAll() const = 0;

    // The status bar's first pane, and the progress bar lent to translation runs.
    virtual void setStatusText(const QString& text) = 0;
    virtual QProgressBar* statusProgress() = 0;

    virtual const DisplaySettings& display() const = 0;

    // The register of files that documents were loaded from or saved to.
    virtual FileStampRegister& fileStamps() = 0;

    // Opening: ask for the encoding (the dialog may clear it), the default
    // encoding index, and whether the file comes from the command line.
    virtual bool& promptSelCode() = 0;
    virtual int defCode() const = 0;
    virtual bool isCmdLineOpen() const = 0;
    // Whole-text runs send the lines of one paragraph to the engine as one.
    virtual bool joinWrappedLines() const = 0;

    // The menu of the main window's bars (toolbar, status bar, labels) at the pointer.
    virtual void showBarsMenu(const QPoint& globalPos) = 0;

    // A save-as chose a kind and an encoding.
    virtual void documentSaved(CParlexDoc* document) = 0;
    // A document window is about to close for good.
    virtual void documentClosing(CParlexDoc* document) = 0;

    // Offers word to the user dictionary of the direction, through the add-word dialog.
    virtual void addUserWord(int direction, const QString& word) = 0;

    // The translation memory every run stores into; null when it cannot be
    // opened. memoryLookup: runs look their sentences up in it first.
    virtual CTranslationMemory* translationMemory() = 0;
    virtual bool memoryLookup() const = 0;
};
