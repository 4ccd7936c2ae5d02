/*
 * Settles the confirmed file name itself when it holds a quote and leaves every other name to Qt.
 * accept() starts the work, typedPath() builds the path, and m_strTyped keeps it for chosenPath()
 * to prefer over Qt's own selection.
 */
#include "OneFileChooser.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

COneFileChooser::COneFileChooser(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter)
    : QFileDialog(parent, caption, folder, filter)
{
    setOption(QFileDialog::DontUseNativeDialog);
}

QString COneFileChooser::typedPath() const
{
    // Where several files may be chosen, quotes do mark the names.
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Without the edit the name counts as empty, so accept() falls back to Qt.
    const QString name = edit ? edit->text() : QString();
    if (fileMode() == QFileDialog::ExistingFiles || !name.contains(QLatin1Char('"')))
        return QString();
    QString path = QDir::cleanPath(directory().absoluteFilePath(name));
    if (acceptMode() == QFileDialog::AcceptSave && !defaultSuffix().isEmpty() &&
        !QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QLatin1Char('.') + defaultSuffix();
    return path;
}

QString COneFileChooser::chosenPath() const
{
    return m_strTyped.isEmpty() ? selectedFiles().value(0) : m_strTyped;
}

void COneFileChooser::accept()
{
    // An earlier quoted name must not outlive a new confirmation.
    m_strTyped.clear();
    const QString typed = typedPath();
    const QFileInfo info(typed);
    if (typed.isEmpty() || (fileMode() == QFileDialog::ExistingFile && !info.isFile())) {
        QFileDialog::accept();
        return;
    }
    if (info.isDir()) {
        setDirectory(typed);
        if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->clear();
        return;
    }
    // Set before done(), since an override of done() may already ask chosenPath().
    m_strTyped = typed;
    // Qt's own accept would read the quotes again.
    done(QDialog::Accepted);
}
