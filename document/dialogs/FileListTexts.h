#pragma once
// The file list of our file choosers in the interface's language: sizes and
// dates as a Chinese desktop shows them, whatever the process's locale.

#include <QIdentityProxyModel>

class QFileDialog;

class FileListTexts : public QIdentityProxyModel
{
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    static QString sizeText(qint64 bytes);

    // Puts the texts into a non-native chooser, gives its labels their access
    // keys and sizes the detail columns to what they show.
    static void apply(QFileDialog& chooser);
};
