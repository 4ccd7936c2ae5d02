/*
 * Shows modal Qt dialogs and turns what the user did into plain return values. The message path
 * translates the prompt enums to Qt's, runs a box and translates the pressed button back. The file
 * prompts share choose, which builds, runs and reads one chooser, while the folder and colour
 * prompts use Qt's static functions. A cancelled file or folder prompt comes back empty, a
 * cancelled colour prompt as nullopt.
 */
#include "QtPrompts.h"

#include "FileListTexts.h"
#include "MessageBoxTitle.h"
#include "OneFileChooser.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// Asked for at each prompt, since the active window changes. It is null when no window of the
// application is active, and the prompt then opens without a parent.
QWidget* owner()
{
    return QApplication::activeWindow();
}

QString appTitle(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

QMessageBox::Icon toIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Critical:
        return QMessageBox::Critical;
    }
    // Reached only by a value outside the cases above; the box then shows no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return QMessageBox::Ok;
    case PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PromptButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Needs the button set as well as the pressed button. QMessageBox::Cancel has no case of its own:
// it takes the default branch, where OkCancel, YesNoCancel and RetryCancel all give Cancel.
PromptAnswer toAnswer(int button, PromptButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Retry:
        return PromptAnswer::Retry;
    default:
        // Escape or the close button: the box's cancelling answer.
        return buttons == PromptButtons::YesNo ? PromptAnswer::No
               : buttons == PromptButtons::Ok  ? PromptAnswer::Ok
                                               : PromptAnswer::Cancel;
    }
}

} // namespace

PromptAnswer CQtPrompts::message(PromptIcon icon, PromptButtons buttons, const QString& text,
                                 const QString& title)
{
    QMessageBox box(toIcon(icon), appTitle(title), text, toButtons(buttons), owner());
    // Has to come before exec, which blocks until the box is closed.
    reserveTitleWidth(box);
    return toAnswer(box.exec(), buttons);
}

namespace {

// Our own choosers rather than the static ones, so their lists speak the interface's language.
QStringList choose(const FileRequest& r, QFileDialog::FileMode mode, QFileDialog::AcceptMode accept)
{
    QString start = r.folder;
    // Folder "/home/a" with the name "b.txt" starts at "/home/a/b.txt"; without a folder the name
    // stands alone, so that no leading '/' puts it in the root.
    if (!r.suggestedName.isEmpty())
        start = start.isEmpty() ? r.suggestedName : start + QLatin1Char('/') + r.suggestedName;
    COneFileChooser chooser(owner(), r.title, start, r.filter);
    chooser.setFileMode(mode);
    chooser.setAcceptMode(accept);
    FileListTexts::apply(chooser);
    if (chooser.exec() != QDialog::Accepted)
        return {};
    // Several files are named in quotes; one is taken whole.
    return mode == QFileDialog::ExistingFiles ? chooser.selectedFiles()
                                              : QStringList{chooser.chosenPath()};
}

} // namespace

QString CQtPrompts::openFileName(const FileRequest& r)
{
    // A cancelled chooser gives an empty list, for which value(0) returns an empty string where
    // at(0) would be out of range.
    return choose(r, QFileDialog::ExistingFile, QFileDialog::AcceptOpen).value(0);
}

QStringList CQtPrompts::openFileNames(const FileRequest& r)
{
    return choose(r, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen);
}

QString CQtPrompts::saveFileName(const FileRequest& r)
{
    return choose(r, QFileDialog::AnyFile, QFileDialog::AcceptSave).value(0);
}

QString CQtPrompts::existingFolder(const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(owner(), title, startFolder);
}

std::optional<QColor> CQtPrompts::colour(const QColor& initial, const QString& title)
{
    const QColor chosen = QColorDialog::getColor(initial, owner(), title);
    // Qt reports a cancelled colour dialog as an invalid colour.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

int CQtPrompts::exec(QDialog& dialog)
{
    return dialog.exec();
}
