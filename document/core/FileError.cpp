/*
 * Maps an errno to a FileError and a FileError to the Chinese sentence for the user. Many system
 * errors share one kind, so the sentence tells the group and not the exact errno. Unspecified is
 * the one kind whose sentence depends on the operation.
 */
#include "FileError.h"

#include <QCoreApplication>
#include <QDir>
#include <cerrno>

FileError FileErrorFromErrno(int error)
{
    switch (error) {
    // No system error was recorded, so the message falls back on what was being done.
    case 0:
        return FileError::Unspecified;
    case ENOENT:
        return FileError::NotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return FileError::BadPath;
    case EMFILE:
    case ENFILE:
        return FileError::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return FileError::AccessDenied;
    case EBADF:
        return FileError::InvalidHandle;
    // The link limit is reached, for instance by a directory that can take no more subdirectories.
    case EMLINK:
        return FileError::DirectoryFull;
    case ESPIPE:
        return FileError::BadSeek;
    case EIO:
        return FileError::HardwareIo;
    case ETXTBSY:
    case EBUSY:
        return FileError::SharingViolation;
    case EDEADLK:
    case ENOLCK:
        return FileError::LockViolation;
    // A used-up quota reads as a full disk, since the user can write no more in either case.
    case ENOSPC:
    case EDQUOT:
        return FileError::DiskFull;
    case EFBIG:
    case EOVERFLOW:
        return FileError::TooLarge;
    default:
        return FileError::Generic;
    }
}

static QString tr(const char* text)
{
    // Looks the text up in the context "FileError"; without a translation the Chinese source text
    // itself comes back.
    return QCoreApplication::translate("FileError", text);
}

QString UnreadableNameMessage(const QString& path)
{
    return tr("无法打开 %1：文件名不是有效的 UTF-8 编码（可能是旧存档中的 GBK 文件名），"
              "程序无法按显示的名称找到它。\n\n请把文件改名，或在命令行中用“parlex 文件名”打开它。")
        .arg(path);
}

QString FileErrorMessage(FileError error, const QString& path, FileOperation operation)
{
    QString text;
    // Every kind has a case and there is no default, so a compiler that checks enum switches can
    // point out a new kind without a text.
    switch (error) {
    case FileError::None:
        return QString();
    case FileError::Generic:
        text = tr("在对 %1 进行访问时发生了一个不明错误。");
        break;
    case FileError::NotFound:
        text = tr("没有找到 %1。");
        break;
    case FileError::BadPath:
        text = tr("%1 中包含无效的路径。");
        break;
    case FileError::TooManyOpenFiles:
        text = tr("无法打开 %1 因为太多文件已被打开。");
        break;
    case FileError::AccessDenied:
        text = tr("对 %1 的存取被拒绝。");
        break;
    case FileError::InvalidHandle:
        text = tr("一个无效的文件柄与 %1 相关联。");
        break;
    case FileError::DirectoryFull:
        text = tr("该目录已满，无法创建 %1。");
        break;
    case FileError::BadSeek:
        text = tr("对 %1 进行查找失败。");
        break;
    case FileError::HardwareIo:
        text = tr("在存取 %1 时一个硬件输入/输出错误被报告。");
        break;
    case FileError::SharingViolation:
        text = tr("在存取 %1 时发生共享违例。");
        break;
    case FileError::LockViolation:
        text = tr("在存取 %1 时发生锁违例。");
        break;
    case FileError::DiskFull:
        text = tr("在存取 %1 时磁盘已满。");
        break;
    case FileError::EndOfFile:
        text = tr("试图越过其尾端对 %1 进行读写。");
        break;
    case FileError::TooLarge:
        text = tr("%1 太大，无法处理。");
        break;
    case FileError::Unspecified:
        // These sentences name no file, so they return at once and pass by the arg() call below,
        // which would warn about the missing %1.
        switch (operation) {
        case FileOperation::Open:
            return tr("打开文档失败。");
        case FileOperation::Create:
            return tr("无效的文件名。");
        case FileOperation::Write:
            return tr("保存文档失败。");
        }
        // Reached only by a value outside the enumeration.
        return QString();
    }
    return text.arg(QDir::toNativeSeparators(path));
}
