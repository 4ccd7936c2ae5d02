/*
 * Takes an exclusive flock in the constructor, on a file named like the listing with .lock added,
 * and gives it up in the destructor. On every failure m_fd is left at -1, which held() reports.
 */
#include "ListingLock.h"

#include "LogCategories.h"
#include "UserDictPaths.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ListingLock::ListingLock()
{
    const QString listing = UserDictPaths::listingFile();
    if (listing.isEmpty() || !UserDictPaths::makeListingFolder())
        return;
    const QByteArray path = QFile::encodeName(listing + QStringLiteral(".lock"));
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (m_fd < 0) {
        qCWarning(lcUserDict) << "cannot open the listing's lock" << path << strerror(errno);
        return;
    }
    int result;
    // A signal can interrupt the wait, so EINTR means trying again.
    do {
        result = ::flock(m_fd, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        qCWarning(lcUserDict) << "cannot lock the listing" << strerror(errno);
        ::close(m_fd);
        m_fd = -1;
    }
}

ListingLock::~ListingLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}
