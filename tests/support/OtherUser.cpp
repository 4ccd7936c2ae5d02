/*
 * Decides in the constructor whether child processes must change account, and prepares folder
 * trees to suit. The three tree functions hand changeTree() a rule that turns old permissions into
 * new ones. apply() must be called before the process is started, because it only installs the
 * switch that the child performs.
 */
#include "OtherUser.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

using Change = QFileDevice::Permissions (*)(QFileDevice::Permissions, bool isFolder);

// Carries on after a failure and reports it at the end. The root is changed first, so that its new
// permissions hold when the listing starts. Links are skipped because a change would hit their
// target, perhaps outside the tree.
bool changeTree(const QString& root, Change change)
{
    const auto apply = [change](const QString& path, bool isFolder) {
        return QFile::setPermissions(path, change(QFile::permissions(path), isFolder));
    };
    bool ok = apply(root, true);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (!info.isSymLink())
            ok = apply(path, info.isDir()) && ok;
    }
    return ok;
}

} // namespace

OtherUser::OtherUser()
{
    if (::geteuid() != 0)
        return;
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) {
        m_why = QStringLiteral("running as root and there is no account 'nobody' to run as");
        return;
    }
    m_switch = true;
    m_uid = nobody->pw_uid;
    m_gid = nobody->pw_gid;
}

bool OtherUser::isValid(QString* why) const
{
    if (why)
        *why = m_why;
    return m_why.isEmpty();
}

bool OtherUser::openForReading(const QString& root)
{
    // The temporary folders above it must let the child pass too (they are 0700).
    const QString temp = QDir(QDir::tempPath()).canonicalPath() + QLatin1Char('/');
    QDir up(root);
    // For a root of /tmp/a/b only /tmp/a is opened, and the loop stops at /tmp. The added slash
    // keeps a sibling such as /tmpx from matching.
    while (up.cdUp() && (up.canonicalPath() + QLatin1Char('/')).startsWith(temp) &&
           up.canonicalPath() + QLatin1Char('/') != temp) {
        const QString path = up.path();
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOther |
                                        QFileDevice::ExeGroup);
    }
    return changeTree(root, [](QFileDevice::Permissions p, bool isFolder) {
        p |= QFileDevice::ReadOther | QFileDevice::ReadGroup;
        if (isFolder)
            p |= QFileDevice::ExeOther | QFileDevice::ExeGroup;
        return p;
    });
}

bool OtherUser::makeReadOnly(const QString& root)
{
    return changeTree(root, [](QFileDevice::Permissions p, bool) {
        return p & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup |
                     QFileDevice::WriteOther);
    });
}

bool OtherUser::makeWritable(const QString& root)
{
    return changeTree(root, [](QFileDevice::Permissions p, bool) {
        return p | QFileDevice::WriteOwner | QFileDevice::WriteUser;
    });
}

bool OtherUser::makeFolderFor(const QString& folder) const
{
    if (!QDir().mkpath(folder) || !openForReading(folder))
        return false;
    // Only the folder itself changes owner, not the parents made on the way.
    return !m_switch || ::chown(QFile::encodeName(folder).constData(), m_uid, m_gid) == 0;
}

void OtherUser::apply(QProcess& process) const
{
    if (!m_switch)
        return;
    // Copied because the modifier runs later, when the child starts.
    const uid_t uid = m_uid;
    const gid_t gid = m_gid;
    process.setChildProcessModifier([uid, gid] {
        // The order matters: after setuid() the child may no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(126);
    });
}
