/*
 * Turns an error number into a short translated reason through one switch; a number without a case
 * gets the C library's own text.
 */
#include "SystemError.h"

#include "AtomicFile.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

static QString tr(const char* text)
{
    return QCoreApplication::translate("SystemError", text);
}

QString SystemErrorText(int error)
{
    switch (error) {
    case 0:
        return QString();
    // kNotRegular is -1 and errno values are positive, so both fit in one switch.
    case AtomicFile::kNotRegular:
        return tr("不是普通文件");
    case ENOSPC:
    // A used-up quota reads the same as a full disk.
    case EDQUOT:
        return tr("磁盘已满");
    case EFBIG:
        return tr("文件超出允许的大小");
    case EACCES:
    case EPERM:
        return tr("没有权限");
    case EROFS:
        return tr("只读文件系统");
    case ENOENT:
        return tr("文件或文件夹不存在");
    case EISDIR:
        return tr("这是一个文件夹");
    case ENOTDIR:
        return tr("路径中有一部分不是文件夹");
    case ENAMETOOLONG:
        return tr("文件名太长");
    case ELOOP:
        return tr("符号链接太多");
    case EIO:
        return tr("输入/输出错误");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}
