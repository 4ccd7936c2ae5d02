/*
 * Stores translated sentences in an SQLite table keyed by direction and normalised source, and
 * finds them again in batches. Each object has its own named Qt connection, added by the
 * constructor and removed by the destructor, which the methods fetch by name. The public database
 * methods test m_bOpen first, which becomes true only once WAL mode, the settings and the table
 * are in place. Writing and searching both normalise the source, so a sentence meets its row
 * whatever its spacing.
 */
#include "TranslationMemory.h"

#include "LogCategories.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <algorithm>

namespace {

// Qt keeps connections by name, and adding a name again replaces the earlier connection. The
// running number gives each object in the process its own.
QAtomicInt g_connections;

// A writer that finds the file locked by another instance waits this long.
constexpr int kBusyTimeoutMs = 10000;

// SQLite limits the bound values of a statement; a batch uses at most 257, the direction and 256
// keys.
constexpr std::size_t kKeysPerLookup = 256;

} // namespace

CTranslationMemory::CTranslationMemory(const QString& path)
    : m_strConnection(QStringLiteral("parlex-memory-%1").arg(g_connections.fetchAndAddRelaxed(1)))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_strConnection);
    if (!db.isValid()) {
        qCWarning(lcIo) << "translation memory: no SQLite driver";
        return;
    }
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        qCWarning(lcIo) << "translation memory: cannot open" << path << db.lastError().text();
        return;
    }
    // The chain stops at the first step that fails and leaves m_bOpen false. WAL comes before
    // synchronous=NORMAL because that pair keeps the file consistent after a power loss, though
    // the latest commits may be gone. WITHOUT ROWID stores rows in key order, so a search by
    // direction and source leads straight to the row.
    m_bOpen = walMode() && exec(QStringLiteral("PRAGMA synchronous=NORMAL")) &&
              // Room for the pages a large run touches (KiB).
              exec(QStringLiteral("PRAGMA cache_size=-32768")) &&
              exec(QStringLiteral("CREATE TABLE IF NOT EXISTS pairs ("
                                  "direction INTEGER NOT NULL, source TEXT NOT NULL, "
                                  "target TEXT NOT NULL, engine TEXT NOT NULL, "
                                  "time INTEGER NOT NULL, human INTEGER NOT NULL, "
                                  "PRIMARY KEY (direction, source)) WITHOUT ROWID"));
}

CTranslationMemory::~CTranslationMemory()
{
    {
        // The inner block destroys this handle before removeDatabase, which must not run while a
        // handle to the connection is alive. The false keeps a closed connection from being opened
        // here.
        QSqlDatabase db = QSqlDatabase::database(m_strConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_strConnection);
}

bool CTranslationMemory::walMode()
{
    // Switching a new file to WAL takes it whole, and SQLite does not wait for
    // that by itself: another instance opening it at the same moment retries.
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (query.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
            return true;
        // Any failure is retried, not just a lock, so a lasting error is reported only after the
        // full wait.
        if (waited.elapsed() > kBusyTimeoutMs) {
            qCWarning(lcIo) << "translation memory: no WAL mode" << query.lastError().text();
            return false;
        }
        QThread::msleep(5);
    }
}

bool CTranslationMemory::exec(const QString& statement)
{
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    if (query.exec(statement))
        return true;
    qCWarning(lcIo) << "translation memory:" << statement << query.lastError().text();
    return false;
}

// Drops outer white space and turns each inner run into one space, so "a \t b" becomes "a b". Case
// and punctuation stay significant. Stored rows depend on this form: a change here would leave
// existing keys unfound.
QString CTranslationMemory::normalise(QStringView sentence)
{
    QString key;
    key.reserve(sentence.size());
    bool space = false;
    for (const QChar c : sentence.trimmed()) {
        if (c.isSpace()) {
            space = true;
            continue;
        }
        if (space)
            key += QLatin1Char(' ');
        space = false;
        key += c;
    }
    return key;
}

// The result matches sources by position. A place stays empty when nothing was found, the memory
// is not open or its batch failed.
std::vector<std::optional<QString>>
CTranslationMemory::lookup(int direction, const std::vector<QStringView>& sources)
{
    std::vector<std::optional<QString>> found(sources.size());
    if (!m_bOpen || sources.empty())
        return found;
    std::vector<QString> keys;
    keys.reserve(sources.size());
    for (const QStringView source : sources)
        keys.push_back(normalise(source));
    QSqlDatabase db = QSqlDatabase::database(m_strConnection, false);
    // One transaction around the batches lets them read the same state of the table and saves
    // taking a read lock for each.
    db.transaction();
    // Many keys to a statement: one statement per sentence would cost more
    // than the search itself.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    int prepared = 0;
    QHash<QString, QString> targets;
    for (std::size_t from = 0; from < keys.size(); from += kKeysPerLookup) {
        const int n = int(std::min(kKeysPerLookup, keys.size() - from));
        // Only a new batch size needs a new statement: 600 keys go as 256, 256 and 88, with two
        // prepares.
        if (n != prepared) {
            QString sql = QStringLiteral("SELECT source, target FROM pairs WHERE direction = ? "
                                         "AND source IN (?");
            sql += QStringLiteral(",?").repeated(n - 1);
            sql += QLatin1Char(')');
            query.prepare(sql);
            prepared = n;
        }
        query.bindValue(0, direction);
        for (int i = 0; i < n; ++i)
            query.bindValue(i + 1, keys[from + std::size_t(i)]);
        // A failing batch ends the search, but matches from earlier batches are still returned.
        if (!query.exec()) {
            qCWarning(lcIo) << "translation memory: lookup" << query.lastError().text();
            break;
        }
        while (query.next())
            targets.insert(query.value(0).toString(), query.value(1).toString());
        query.finish();
    }
    db.commit();
    if (!targets.isEmpty()) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Rows come back in no promised order, and once for a repeated key, so results are
            // assigned through the key. Repeated sentences thus all get their target.
            const auto it = targets.constFind(keys[i]);
            if (it != targets.constEnd())
                found[i] = *it;
        }
    }
    return found;
}

// Stores the pairs in one transaction, so a failing insert takes back those before it. An empty
// list succeeds, and pairs with a blank source or target are passed over without failing the call.
bool CTranslationMemory::store(int direction, const QString& engine,
                               const std::vector<MemoryPair>& pairs, bool human)
{
    if (!m_bOpen)
        return false;
    if (pairs.empty())
        return true;
    QSqlDatabase db = QSqlDatabase::database(m_strConnection, false);
    // Taking the write lock at once makes a second writer wait here rather
    // than fail half-way.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    QSqlQuery query(db);
    // Here excluded is the new row and pairs the stored one. A human translation replaces whatever
    // is there, a machine one only another machine one; where the condition fails the row stays
    // and the statement still succeeds.
    query.prepare(
        QStringLiteral("INSERT INTO pairs (direction, source, target, engine, time, human) "
                       "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (direction, source) DO UPDATE SET "
                       "target = excluded.target, engine = excluded.engine, time = excluded.time, "
                       "human = excluded.human WHERE excluded.human = 1 OR pairs.human = 0"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A null string would bind as NULL.
    const QString engineName = engine.isNull() ? QStringLiteral("") : engine;
    bool ok = true;
    for (const MemoryPair& pair : pairs) {
        const QString source = normalise(pair.source);
        if (source.isEmpty() || pair.target.trimmed().isEmpty())
            continue;
        query.bindValue(0, direction);
        query.bindValue(1, source);
        query.bindValue(2, pair.target);
        query.bindValue(3, engineName);
        query.bindValue(4, now);
        query.bindValue(5, human ? 1 : 0);
        if (!query.exec()) {
            qCWarning(lcIo) << "translation memory: store" << query.lastError().text();
            ok = false;
            break;
        }
    }
    // The insert is released before the transaction ends, so no active statement stands in the
    // way.
    query.finish();
    if (!ok) {
        exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return exec(QStringLiteral("COMMIT"));
}

// Removes human translations as well as machine ones, but leaves other directions alone.
bool CTranslationMemory::clear(int direction)
{
    if (!m_bOpen)
        return false;
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    query.prepare(QStringLiteral("DELETE FROM pairs WHERE direction = ?"));
    query.bindValue(0, direction);
    if (query.exec())
        return true;
    qCWarning(lcIo) << "translation memory: clear" << query.lastError().text();
    return false;
}

// Returns -1 when the memory is not open or the query fails, which keeps failure apart from a true
// 0.
int CTranslationMemory::count(int direction)
{
    if (!m_bOpen)
        return -1;
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM pairs WHERE direction = ?"));
    query.bindValue(0, direction);
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toInt();
}

// LIMIT 1 stops at the first row instead of counting them. A memory that is not open or cannot be
// read counts as empty too.
bool CTranslationMemory::isEmpty(int direction)
{
    if (!m_bOpen)
        return true;
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    query.prepare(QStringLiteral("SELECT 1 FROM pairs WHERE direction = ? LIMIT 1"));
    query.bindValue(0, direction);
    return !query.exec() || !query.next();
}

// The source in the result is the stored, normalised key and may differ in spacing from the
// argument. No value means no such row, a failed query or a memory that is not open.
std::optional<CTranslationMemory::Entry> CTranslationMemory::entry(int direction,
                                                                   QStringView source)
{
    if (!m_bOpen)
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    query.prepare(QStringLiteral("SELECT source, target, engine, human FROM pairs "
                                 "WHERE direction = ? AND source = ?"));
    query.bindValue(0, direction);
    query.bindValue(1, normalise(source));
    if (!query.exec() || !query.next())
        return std::nullopt;
    return Entry{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                 query.value(3).toInt() != 0};
}
