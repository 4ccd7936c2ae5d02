#include "TestProgramFolder.h"

#include "EngineCatalog.h"

#include <QDir>
#include <QFile>

namespace {

const char kVariable[] = "PARLEX_PROGRAM_DIR";

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(content) == content.size() && file.flush();
}

} // namespace

TestProgramFolder::TestProgramFolder()
{
    m_hadPrevious = qEnvironmentVariableIsSet(kVariable);
    m_previous = qgetenv(kVariable);
    if (m_dir.isValid())
        qputenv(kVariable, QFile::encodeName(path()));
}

TestProgramFolder::~TestProgramFolder()
{
    if (m_hadPrevious)
        qputenv(kVariable, m_previous);
    else
        qunsetenv(kVariable);
}

QString TestProgramFolder::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TestProgramFolder::engineFolder(int direction) const
{
    if (!EngineCatalog::isValid(direction))
        return QString();
    return path() + QStringLiteral("Engines/") +
           QString::fromLatin1(EngineCatalog::engineFolder(direction));
}

bool TestProgramFolder::installEngine(int direction, const QStringList& control, bool withExtract)
{
    const QString folder = engineFolder(direction);
    if (!isValid() || folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    const QString library = folder + QString::fromLatin1(EngineCatalog::libraryName(direction));
    // A new file, never an overwrite: the old one may still be mapped by a binding.
    if (QFile::exists(library) && !QFile::remove(library))
        return false;
    const QString built =
        QString::fromUtf8(withExtract ? PARLEX_TEST_ENGINE_FULL : PARLEX_TEST_ENGINE_NOEXTRACT);
    if (!QFile::copy(built, library))
        return false;
    return setControl(direction, control);
}

bool TestProgramFolder::setControl(int direction, const QStringList& control)
{
    const QString folder = engineFolder(direction);
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    QByteArray content;
    for (const QString& line : control)
        content += line.toUtf8() + '\n';
    return writeFile(folder + QStringLiteral("testengine.ini"), content);
}

bool TestProgramFolder::writeProfDict(const QByteArray& content)
{
    return isValid() && writeFile(path() + QStringLiteral("ProfDict.INI"), content);
}

QStringList TestProgramFolder::callLog(int direction) const
{
    QFile file(engineFolder(direction) + QStringLiteral("testengine.log"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void TestProgramFolder::clearCallLog(int direction)
{
    QFile::remove(engineFolder(direction) + QStringLiteral("testengine.log"));
}
