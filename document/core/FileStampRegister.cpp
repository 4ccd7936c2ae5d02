/*
 * Remembers the stamp each registered path had and compares it with the disk when asked. A path
 * has one entry, and registering with an owner drops that owner's earlier paths.
 */
#include "FileStampRegister.h"

bool FileStampRegister::RegisterFileStamp(const QString& path, QObject* owner)
{
    // Read before anything is removed, so a failure leaves the old entries in place.
    const std::optional<FileStamp> stamp = ReadFileStamp(path);
    if (!stamp)
        return false;
    m_entries.remove(path);
    if (owner)
        removeOwner(owner);
    m_entries.insert(path, Entry{*stamp, owner});
    return true;
}

void FileStampRegister::remove(const QString& path)
{
    m_entries.remove(path);
}

void FileStampRegister::removeOwner(const QObject* owner)
{
    m_entries.removeIf([owner](const auto& it) { return it.value().owner == owner; });
}

const FileStampRegister::Entry* FileStampRegister::find(const QString& path) const
{
    const auto it = m_entries.constFind(path);
    // Points into m_entries, so it is good only until the register changes.
    return it == m_entries.cend() ? nullptr : &it.value();
}

bool FileStampRegister::hasChanged(const QString& path) const
{
    const Entry* entry = find(path);
    if (!entry)
        return false;
    const std::optional<FileStamp> now = ReadFileStamp(path);
    // A file that cannot be read now does not count as changed.
    return now && now->modifiedNs != entry->stamp.modifiedNs;
}

QList<FileStampRegister::Change> FileStampRegister::changedFiles() const
{
    QList<Change> changes;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (hasChanged(it.key()))
            changes.append(Change{it.key(), it.value().owner});
    }
    return changes;
}
