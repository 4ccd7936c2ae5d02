#pragma once
// Every change of the user dictionaries is made by one instance at a time: an
// exclusive lock on a file beside the listing, held while the change is read,
// made and written. Taking it waits for another holder. (The listing itself is
// replaced on every save, so it cannot carry the lock.)

class ListingLock
{
public:
    ListingLock();
    ~ListingLock();
    ListingLock(const ListingLock&) = delete;
    ListingLock& operator=(const ListingLock&) = delete;

    // False when the lock file could not be made or locked; the change is then
    // not to be made.
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
