#pragma once
// The new user dictionaries of an import, written beside the ones in use
// ("<listing>.import", "<user folder>.import/") and swapped in only when the
// whole exchange file was read and found sound. Until then, and after any
// failure, the dictionaries in use are as they were; a kill during the
// import leaves them too, and the next import clears what it left.

#include <QString>

class CStagedImport
{
public:
    CStagedImport();
    ~CStagedImport(); // an import not swapped in is removed
    CStagedImport(const CStagedImport&) = delete;
    CStagedImport& operator=(const CStagedImport&) = delete;

    // Empty staging places; false when they cannot be made.
    bool begin();
    // Where the imported listing and user files go.
    QString listingPath() const;
    QString userFolder(int direction) const;
    // The listing of the file was empty: the listing in use goes.
    void dropListing() { m_bDropListing = true; }

    // Synced to disk, then swapped in: each user folder's sub-folders move
    // into the new one (they are not part of an exchange), the old listing
    // and folders are set aside, the new ones take their places, the old ones
    // are removed. False when a step failed; rolledBack then tells whether
    // everything is as it was.
    bool commit(bool& rolledBack);

private:
    bool m_bBegun = false;
    bool m_bCommitted = false;
    bool m_bDropListing = false;

    void removeStaging() const;
};
