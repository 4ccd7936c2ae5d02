#include "EngineInputs.h"

#include "CodePage.h"
#include "EngineCatalog.h"
#include "EnginesConfFile.h"
#include "IniProfile.h"
#include "ReadFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cstring>
#include <sys/stat.h>

namespace {

// User folders hold word lists of a few KiB; a file beyond this (about 9 ms
// of hashing at every load) is told by its size, time and identity.
constexpr qsizetype kMaxHashedBytes = qsizetype(8) << 20;

class CStampHash
{
public:
    void add(const QByteArray& bytes)
    {
        // The length first, so that two parts cannot run into each other.
        const qint64 size = bytes.size();
        m_hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
        m_hash.addData(bytes);
    }
    void add(const std::string& text) { add(QByteArray::fromStdString(text)); }

    // Size, time and identity of a file: a library or dictionary is replaced
    // whole when it changes, and too large to read for each run.
    void addStat(const QString& path)
    {
        add(QFile::encodeName(path));
        struct stat info
        {
        };
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
            add(QByteArrayLiteral("-"));
            return;
        }
        const qint64 fields[] = {qint64(info.st_dev),          qint64(info.st_ino),
                                 qint64(info.st_size),         qint64(info.st_mtim.tv_sec),
                                 qint64(info.st_mtim.tv_nsec), qint64(info.st_ctim.tv_sec),
                                 qint64(info.st_ctim.tv_nsec)};
        add(QByteArray(reinterpret_cast<const char*>(fields), sizeof fields));
    }

    qint64 result() const
    {
        const QByteArray digest = m_hash.result();
        qint64 stamp = 0;
        std::memcpy(&stamp, digest.constData(), sizeof stamp);
        return stamp;
    }

private:
    QCryptographicHash m_hash{QCryptographicHash::Sha1};
};

} // namespace

qint64 EngineInputsStamp(int direction, const std::string& engineFolder,
                         const std::string& profDictIni, const std::string& userFolder)
{
    CStampHash hash;
    const char* code = EngineCatalog::engineCode(direction);
    if (!code)
        return 0;
    const QString folder = QFile::decodeName(QByteArray::fromStdString(engineFolder));
    hash.add(std::string(code));
    hash.addStat(folder + QString::fromLatin1(EngineCatalog::libraryName(direction)));
    // Where the dictionary engine finds the server engine it hands over to.
    hash.addStat(folder + QStringLiteral("Server/") + QString::fromLatin1(code) +
                 QStringLiteral(".so"));
    hash.addStat(folder + QStringLiteral("DCT"));

    const QString ini = QFile::decodeName(QByteArray::fromStdString(profDictIni));
    if (const auto lines = IniProfile::readSection(ini, code)) {
        for (const QByteArray& line : *lines) {
            hash.add(line);
            const qsizetype eq = line.indexOf('=');
            const QByteArray name = line.first(eq < 0 ? 0 : eq).trimmed();
            if (!name.isEmpty())
                hash.addStat(folder + CodePage::decode(name, CodePage::Gbk));
        }
    } else {
        hash.add(QByteArrayLiteral("no ProfDict.INI"));
    }

    EnginesConfFile conf;
    const std::string confPath = EnginesConfFile::defaultPath();
    if (!confPath.empty() && conf.load(confPath))
        hash.add(conf.groupText(code));
    else
        hash.add(QByteArrayLiteral("no engines.conf"));

    // An empty name would be the current folder.
    const QDir user(QFile::decodeName(QByteArray::fromStdString(userFolder)));
    const QStringList names =
        userFolder.empty() ? QStringList()
                           : user.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString path = user.filePath(name);
        hash.add(QFile::encodeName(name));
        QByteArray bytes;
        if (ReadRegularFile(path, kMaxHashedBytes, bytes) == 0)
            hash.add(bytes);
        else
            hash.addStat(path);
    }
    return hash.result();
}
