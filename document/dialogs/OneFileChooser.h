#pragma once
// A non-native chooser of one file that takes the typed name whole. Qt's
// chooser reads quotes in the name field as the marks around several names
// ("a.txt" "b.txt"), so a name with a quote in it became another name: a save
// went to another file, and such a file could not be opened at all.

#include <QFileDialog>

class COneFileChooser : public QFileDialog
{
public:
    explicit COneFileChooser(QWidget* parent = nullptr, const QString& caption = QString(),
                             const QString& folder = QString(), const QString& filter = QString());

    // The file chosen: the typed name in the shown folder (with the default
    // suffix when saving a name without one), or what Qt chose.
    QString chosenPath() const;

    void accept() override;

private:
    QString m_strTyped;

    // The typed name when it holds a quote, as a path; empty otherwise.
    QString typedPath() const;
};
