#pragma once
// An atomic save of one file: written to a temporary file beside the target,
// synced to disk and renamed over it only when everything succeeded, so a
// failure leaves the old file (or no file) in place. A target that is not a
// regular file (a folder, a device, a pipe, a symbolic link) is refused.

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

class CSyncedSave
{
public:
    explicit CSyncedSave(const QString& path);
    ~CSyncedSave(); // an uncommitted save is cancelled

    CSyncedSave(const CSyncedSave&) = delete;
    CSyncedSave& operator=(const CSyncedSave&) = delete;

    bool open();
    bool write(QByteArrayView bytes);
    // Flush, fdatasync and rename; false (nothing replaced) on any failure.
    bool commit();

    // The whole save in one call.
    static bool writeFile(const QString& path, QByteArrayView bytes);

private:
    QSaveFile m_file;
    bool m_bOpen = false;
    bool m_bFailed = false;
};
