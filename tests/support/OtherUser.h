#pragma once
// Runs programs as a user who may not write the program folder, the way a
// system-wide install is used. As root the child drops to the account
// "nobody" between fork and exec, and the folders it must write are handed to
// that account. As anyone else the child runs as the same user, and the
// program folder is made read-only with chmod, which binds every user but root.

#include <QString>
#include <sys/types.h>

class QProcess;

class OtherUser
{
public:
    OtherUser();

    // False with the reason when no such user can be had here.
    bool isValid(QString* why = nullptr) const;
    // The child runs under another account (the test runs as root).
    bool switchesAccount() const { return m_switch; }

    // Lets the child read the tree: folders a+rx, files a+r.
    static bool openForReading(const QString& root);
    // Takes write permission from everyone but root on the tree.
    static bool makeReadOnly(const QString& root);
    // Gives it back to the owner, so that the test can clean up.
    static bool makeWritable(const QString& root);
    // Creates the folder (and parents) for the child to write into.
    bool makeFolderFor(const QString& folder) const;

    // Runs the child under the account (a no-op unless switchesAccount()).
    // A child that cannot switch exits with 126 before running anything.
    void apply(QProcess& process) const;

private:
    bool m_switch = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    QString m_why;
};
