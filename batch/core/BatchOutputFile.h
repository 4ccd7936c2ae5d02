#pragma once
// One output file of a batch run, written atomically: nothing replaces the
// target until commit(), which syncs the data to disk first. A target that
// exists but is not a regular file is refused.

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

class CBatchOutputFile
{
public:
    explicit CBatchOutputFile(const QString& path);
    ~CBatchOutputFile(); // an uncommitted file is discarded

    bool open();
    bool write(QByteArrayView bytes);
    bool commit();
    void discard();

private:
    QSaveFile m_file;
    bool m_bOk = false;
};
