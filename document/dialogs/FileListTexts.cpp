/*
 * Gives a Qt file chooser its own size, date and column texts by standing as a proxy between the
 * file system model and the views. Once apply has installed it, the views ask data and headerData,
 * which replace display texts only and leave the rest to the base class.
 */
#include "FileListTexts.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTreeView>

namespace {
// The columns of the chooser's file system model.
enum Column
{
    // The values are QFileSystemModel's column numbers, so their order must not change.
    Name,
    Size,
    Type,
    Modified
};
} // namespace

QString FileListTexts::sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return tr("%1 字节").arg(bytes);
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024.0;
    int unit = 0;
    // 3 is the index of the last unit, so larger sizes stay in TB. 1536 bytes become "1.5 KB";
    // 10240 become "10 KB", without a decimal from 10 up.
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    return QStringLiteral("%1 %2")
        .arg(value, 0, 'f', value < 10.0 ? 1 : 0)
        .arg(QLatin1String(units[unit]));
}

QVariant FileListTexts::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || (index.column() != Size && index.column() != Modified))
        return QIdentityProxyModel::data(index, role);
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files)
        return QIdentityProxyModel::data(index, role);
    // files knows only its own indexes, so the proxy's index has to be mapped before it is used
    // there.
    const QModelIndex source = mapToSource(index);
    if (index.column() == Size)
        return files->isDir(source) ? QVariant(QString()) : QVariant(sizeText(files->size(source)));
    return QLocale(QLocale::Chinese, QLocale::China)
        .toString(files->lastModified(source), QStringLiteral("yyyy/M/d H:mm"));
}

QVariant FileListTexts::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QIdentityProxyModel::headerData(section, orientation, role);
    switch (section) {
    case Name:
        return tr("名称");
    case Size:
        return tr("大小");
    case Type:
        return tr("类型");
    case Modified:
        return tr("修改日期");
    default:
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
}

void FileListTexts::apply(QFileDialog& chooser)
{
    // The chooser is the parent and deletes the proxy. The child widgets below are found by the
    // names Qt gives them; one that is not found is passed over.
    chooser.setProxyModel(new FileListTexts(&chooser));
    // The chooser's own labels have no buddies, so their "&" would show as it stands.
    const std::pair<const char*, const char*> buddies[] = {{"fileNameLabel", "fileNameEdit"},
                                                           {"fileTypeLabel", "fileTypeCombo"},
                                                           {"lookInLabel", "lookInCombo"}};
    for (const auto& [label, field] : buddies) {
        auto* l = chooser.findChild<QLabel*>(QLatin1String(label));
        auto* f = chooser.findChild<QWidget*>(QLatin1String(field));
        if (l && f)
            l->setBuddy(f);
    }
    if (auto* details = chooser.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        // With the last section no longer stretching, the name column alone takes up the spare
        // width.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(Name, QHeaderView::Stretch);
        for (int column : {Size, Type, Modified})
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}
