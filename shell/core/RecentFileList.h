#pragma once
// The recent-file list: eight paths, most recent first, and how each is shown
// in the menu.

#include <QString>
#include <QStringList>

class CRecentFileList
{
public:
    static constexpr int kMaxFiles = 8;
    static constexpr int kMaxDisplayLength = 30;

    CRecentFileList() = default;
    explicit CRecentFileList(const QStringList& paths) { setPaths(paths); }

    QStringList paths() const { return m_paths; }
    void setPaths(const QStringList& paths);
    bool isEmpty() const { return m_paths.isEmpty(); }

    // A document was opened or saved under path: it moves to the top.
    void add(const QString& path);
    // A chosen entry failed to open.
    void remove(const QString& path);

    // A file in currentFolder by its name alone; any other path in full, or,
    // when longer than maxLength, with middle folders left out ("/.../b/c.txt"),
    // always keeping the file name.
    static QString displayName(const QString& path, const QString& currentFolder,
                               int maxLength = kMaxDisplayLength);
    // "&1 name" for index 0: the digit is the access key, the name is shown
    // as it is (MenuLiteral).
    static QString menuText(int index, const QString& displayName);

    // Another instance's list joined with this one's: ours are the paths this
    // instance holds now, baseline what it started from, stored what is in the
    // store now. The files this instance opened (new or moved up since the
    // start) come first, then the stored ones (less those this instance
    // removed), then the rest of ours; at most count.
    static QStringList merged(const QStringList& ours, const QStringList& baseline,
                              const QStringList& stored, int count);

private:
    static QString normalised(const QString& path);

    QStringList m_paths;
};
