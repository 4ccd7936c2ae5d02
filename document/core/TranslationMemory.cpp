#include "TranslationMemory.h"

#include "LogCategories.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <type_traits>
#include <variant>

namespace {

// Qt keeps connections by name, and adding a name again replaces the earlier connection. The
// running number gives each object in the process its own.
QAtomicInt g_connections;

// A writer that finds the file locked by another instance waits this long.
constexpr int kBusyTimeoutMs = 10000;

// The file's layout (user_version): 3 stamps an engine's pairs with the
// engine's inputs; 2 finds the pairs by the hash of their key through a small
// index, and appends new ones at the table's end, so that a transaction
// writes few pages; 0 is a new file or the first layout, keyed by the source
// text. The pairs of an older layout keep their places; an engine's have no
// stamp (what it was made from is not known), so only a person's answer.
constexpr int kLayout = 3;

// Rows of a lookup this close to each other are read as one range.
constexpr qint64 kRangeGap = 64;

// Pairs handed over one after another are stored in one transaction, up to this many jobs.
constexpr std::size_t kJobsPerTransaction = 64;

template <class F> void forEachKeyUnit(QStringView sentence, F&& take)
{
    bool space = false;
    for (const QChar c : sentence.trimmed()) {
        if (c.isSpace()) {
            space = true;
            continue;
        }
        if (space)
            take(u' ');
        space = false;
        take(c.unicode());
    }
}

// sentence normalised is key, without building it.
bool sameKey(QStringView sentence, QStringView key)
{
    qsizetype at = 0;
    bool same = true;
    forEachKeyUnit(sentence, [&](char16_t c) {
        same = same && at < key.size() && key[at].unicode() == c;
        ++at;
    });
    return same && at == key.size();
}

QStringView textColumn(sqlite3_stmt* statement, int column)
{
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement, column));
    return {text, sqlite3_column_bytes16(statement, column) / 2};
}

void bindText(sqlite3_stmt* statement, int parameter, const QString& text)
{
    // The text outlives the statement's step.
    sqlite3_bind_text16(statement, parameter, text.utf16(), int(text.size() * 2), SQLITE_STATIC);
}

// An engine's pairs handed over, or a person's stored while the caller waits (done).
struct StoreJob
{
    int direction = 0;
    QString engine;
    std::vector<MemoryPair> pairs;
    bool human = false;
    qint64 inputs = 0;
    std::promise<bool>* done = nullptr;
};

} // namespace

class CTranslationMemory::CWorker
{
public:
    CWorker() : m_thread([this] { run(); }) {}

    ~CWorker()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_bStopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    CWorker(const CWorker&) = delete;
    CWorker& operator=(const CWorker&) = delete;

    // Runs f on the worker after everything handed over before, and waits for it.
    template <class F> auto call(F&& f)
    {
        using Result = std::invoke_result_t<F&>;
        std::packaged_task<Result()> task(std::forward<F>(f));
        std::future<Result> result = task.get_future();
        post(std::function<void()>([&task] { task(); }));
        return result.get();
    }

    // Runs f on the calling thread once everything handed over is done,
    // holding the connection as the worker would: a lookup then costs no
    // thread switch. f may use SQLite itself only, not Qt's connection,
    // which belongs to the worker's thread.
    template <class F> auto runHere(F&& f)
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_jobs.empty() && !m_bBusy; });
        m_bBusy = true;
        lock.unlock();
        auto result = f();
        lock.lock();
        m_bBusy = false;
        lock.unlock();
        m_wake.notify_one();
        m_idle.notify_all();
        return result;
    }

    void post(std::variant<StoreJob, std::function<void()>> job)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

    // The rest runs on the worker only.
    bool open(const QString& path);
    std::vector<std::optional<QString>> lookup(int direction, qint64 inputs,
                                               const std::vector<QStringView>& sources);
    bool clear(int direction);
    int count(int direction);
    bool answersNothing(int direction, qint64 inputs);
    std::optional<Entry> entry(int direction, QStringView source);

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    // A job runs, on the worker or in runHere.
    bool m_bBusy = false;
    std::deque<std::variant<StoreJob, std::function<void()>>> m_jobs;
    bool m_bStopping = false;

    QString m_strConnection;
    sqlite3* m_pHandle = nullptr;
    sqlite3_stmt* m_pInsert = nullptr;
    sqlite3_stmt* m_pFetch = nullptr;
    sqlite3_stmt* m_pKeys = nullptr;
    sqlite3_stmt* m_pDataVersion = nullptr;
    sqlite3_stmt* m_pAnswers = nullptr;
    // Each direction's keys: their hashes and the ids of their rows, read at
    // the first need and kept in step with what this connection writes; read
    // again when another one wrote.
    using Keys = QHash<qint64, qint64>;
    QHash<int, Keys> m_keys;
    // Whether some pair answers a direction's lookups with a stamp, asked once
    // and kept with the keys: a run right after a user word changed finds the
    // whole memory of the direction made from other inputs, and is spared it.
    // A pair of this connection's may make a false true; none makes a true false
    // (what an engine's pair replaced may have been the only one answering).
    QHash<std::pair<int, qint64>, bool> m_answering;
    qint64 m_nDataVersion = -1;

    // Started last: it uses the members above.
    std::thread m_thread;

    void run();
    void close();
    bool exec(const QString& statement);
    bool walMode();
    bool setUpLayout();
    bool moveFirstLayout();
    bool stampColumn();
    bool prepare(const char* sql, sqlite3_stmt*& statement);
    void writeStores(std::vector<StoreJob>& jobs);
    const Keys* keysOf(int direction);
};

void CTranslationMemory::CWorker::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return (m_bStopping || !m_jobs.empty()) && !m_bBusy; });
        if (m_jobs.empty())
            break;
        m_bBusy = true;
        if (std::holds_alternative<StoreJob>(m_jobs.front())) {
            std::vector<StoreJob> stores;
            while (!m_jobs.empty() && std::holds_alternative<StoreJob>(m_jobs.front()) &&
                   stores.size() < kJobsPerTransaction) {
                stores.push_back(std::move(std::get<StoreJob>(m_jobs.front())));
                m_jobs.pop_front();
            }
            lock.unlock();
            writeStores(stores);
        } else {
            const std::function<void()> job = std::move(std::get<1>(m_jobs.front()));
            m_jobs.pop_front();
            lock.unlock();
            job();
        }
        lock.lock();
        m_bBusy = false;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
    lock.unlock();
    close();
}

bool CTranslationMemory::CWorker::open(const QString& path)
{
    m_strConnection = QStringLiteral("parlex-memory-%1").arg(g_connections.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_strConnection);
    if (!db.isValid()) {
        qCWarning(lcIo) << "translation memory: no SQLite driver";
        return false;
    }
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        qCWarning(lcIo) << "translation memory: cannot open" << path << db.lastError().text();
        return false;
    }
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0 || !handle.constData())
        return false;
    m_pHandle = *static_cast<sqlite3* const*>(handle.constData());
    // Per-row statements go to SQLite itself: Qt's values per row cost more
    // than the search.
    return walMode() && exec(QStringLiteral("PRAGMA synchronous=NORMAL")) &&
           // Room for the pages a large run touches (KiB).
           exec(QStringLiteral("PRAGMA cache_size=-32768")) && setUpLayout() &&
           prepare("INSERT INTO pairs (direction, hash, source, target, engine, time, human, "
                   "inputs) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
                   "ON CONFLICT (direction, hash) DO UPDATE SET source = excluded.source, "
                   "target = excluded.target, engine = excluded.engine, time = excluded.time, "
                   "human = excluded.human, inputs = excluded.inputs "
                   "WHERE excluded.human = 1 OR pairs.human = 0 RETURNING id",
                   m_pInsert) &&
           prepare("SELECT id, direction, source, target, human, inputs FROM pairs "
                   "WHERE id BETWEEN ?1 AND ?2",
                   m_pFetch) &&
           prepare("SELECT hash, id FROM pairs WHERE direction = ?1", m_pKeys) &&
           prepare("PRAGMA data_version", m_pDataVersion) &&
           prepare("SELECT 1 FROM pairs WHERE direction = ?1 AND (human = 1 OR inputs = ?2) "
                   "LIMIT 1",
                   m_pAnswers);
}

void CTranslationMemory::CWorker::close()
{
    for (sqlite3_stmt* statement : {m_pInsert, m_pFetch, m_pKeys, m_pDataVersion, m_pAnswers})
        sqlite3_finalize(statement);
    m_pInsert = m_pFetch = m_pKeys = m_pDataVersion = m_pAnswers = nullptr;
    m_pHandle = nullptr;
    if (m_strConnection.isEmpty())
        return;
    QSqlDatabase::database(m_strConnection, false).close();
    QSqlDatabase::removeDatabase(m_strConnection);
}

bool CTranslationMemory::CWorker::prepare(const char* sql, sqlite3_stmt*& statement)
{
    if (sqlite3_prepare_v3(m_pHandle, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) ==
        SQLITE_OK)
        return true;
    qCWarning(lcIo) << "translation memory:" << sql << sqlite3_errmsg(m_pHandle);
    return false;
}

bool CTranslationMemory::CWorker::walMode()
{
    // Switching a new file to WAL takes it whole, and SQLite does not wait for
    // that by itself: another instance opening it at the same moment retries.
    // Nothing else mends by waiting (a file that is no database).
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int rc =
            sqlite3_exec(m_pHandle, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) & 0xff;
        if (rc == SQLITE_OK)
            return true;
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited.elapsed() > kBusyTimeoutMs) {
            qCWarning(lcIo) << "translation memory: no WAL mode" << sqlite3_errmsg(m_pHandle);
            return false;
        }
        QThread::msleep(5);
    }
}

bool CTranslationMemory::CWorker::exec(const QString& statement)
{
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    if (query.exec(statement))
        return true;
    qCWarning(lcIo) << "translation memory:" << statement << query.lastError().text();
    return false;
}

bool CTranslationMemory::CWorker::setUpLayout()
{
    // Two instances may set up a new file at once: the one that gets the
    // write lock first does it, the other waits and then finds it done.
    if (!exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    const int layout = query.exec(QStringLiteral("PRAGMA user_version")) && query.next()
                           ? query.value(0).toInt()
                           : -1;
    query.finish();
    bool ok = layout == kLayout;
    if (layout == 0 || layout == 2) {
        ok = (layout == 0 ? moveFirstLayout() : stampColumn()) &&
             exec(QStringLiteral("PRAGMA user_version=%1").arg(kLayout));
    } else if (!ok) {
        qCWarning(lcIo) << "translation memory: unknown layout" << layout;
    }
    return exec(ok ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && ok;
}

bool CTranslationMemory::CWorker::moveFirstLayout()
{
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    const bool first =
        query.exec(QStringLiteral(
            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'pairs'")) &&
        query.next();
    query.finish();
    if (first && !exec(QStringLiteral("ALTER TABLE pairs RENAME TO pairs_first")))
        return false;
    // Two keys with one hash share a row: the later one replaces the earlier
    // (as a person's or an engine's would), and a lookup compares the source.
    if (!exec(QStringLiteral("CREATE TABLE pairs (id INTEGER PRIMARY KEY, "
                             "direction INTEGER NOT NULL, hash INTEGER NOT NULL, "
                             "source TEXT NOT NULL, target TEXT NOT NULL, engine TEXT NOT NULL, "
                             "time INTEGER NOT NULL, human INTEGER NOT NULL, inputs INTEGER)")) ||
        !exec(QStringLiteral("CREATE UNIQUE INDEX pairs_key ON pairs (direction, hash)")))
        return false;
    if (!first)
        return true;
    // The first layout's sources are keys already.
    QSqlQuery insert(QSqlDatabase::database(m_strConnection, false));
    insert.prepare(QStringLiteral("INSERT OR REPLACE INTO pairs (direction, hash, source, target, "
                                  "engine, time, human) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT direction, source, target, engine, time, human FROM pairs_first")))
        return false;
    while (query.next()) {
        const QString source = query.value(1).toString();
        insert.bindValue(0, query.value(0));
        insert.bindValue(1, keyHash(source));
        insert.bindValue(2, source);
        for (int column = 2; column < 6; ++column)
            insert.bindValue(column + 1, query.value(column));
        if (!insert.exec()) {
            qCWarning(lcIo) << "translation memory: moving a pair" << insert.lastError().text();
            return false;
        }
    }
    query.finish();
    return exec(QStringLiteral("DROP TABLE pairs_first"));
}

bool CTranslationMemory::CWorker::stampColumn()
{
    // Adding a column rewrites no row: the old ones read it as NULL.
    return exec(QStringLiteral("ALTER TABLE pairs ADD COLUMN inputs INTEGER"));
}

void CTranslationMemory::CWorker::writeStores(std::vector<StoreJob>& jobs)
{
    struct Added
    {
        int direction;
        qint64 hash;
        qint64 id;
        bool human;
        qint64 inputs;
    };
    std::vector<Added> added;
    // Taking the write lock at once makes a second writer wait here rather
    // than fail half-way.
    bool ok = m_pHandle && exec(QStringLiteral("BEGIN IMMEDIATE"));
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const StoreJob& job : jobs) {
        // A null string would bind as NULL.
        const QString engine = job.engine.isNull() ? QStringLiteral("") : job.engine;
        for (std::size_t i = 0; ok && i < job.pairs.size(); ++i) {
            const MemoryPair& pair = job.pairs[i];
            const QString source = normalise(pair.source);
            if (!keeps(source, pair.target))
                continue;
            const qint64 hash = keyHash(source);
            sqlite3_bind_int(m_pInsert, 1, job.direction);
            sqlite3_bind_int64(m_pInsert, 2, hash);
            bindText(m_pInsert, 3, source);
            bindText(m_pInsert, 4, pair.target);
            bindText(m_pInsert, 5, engine);
            sqlite3_bind_int64(m_pInsert, 6, now);
            sqlite3_bind_int(m_pInsert, 7, job.human ? 1 : 0);
            if (job.human)
                sqlite3_bind_null(m_pInsert, 8);
            else
                sqlite3_bind_int64(m_pInsert, 8, job.inputs);
            int rc = sqlite3_step(m_pInsert);
            // No row when a person's pair stays.
            if (rc == SQLITE_ROW) {
                added.push_back({job.direction, hash, sqlite3_column_int64(m_pInsert, 0), job.human,
                                 job.inputs});
                rc = sqlite3_step(m_pInsert);
            }
            ok = rc == SQLITE_DONE;
            if (!ok)
                qCWarning(lcIo) << "translation memory: store" << sqlite3_errmsg(m_pHandle);
            sqlite3_reset(m_pInsert);
        }
    }
    if (m_pHandle) {
        if (ok)
            ok = exec(QStringLiteral("COMMIT"));
        else
            exec(QStringLiteral("ROLLBACK"));
    }
    if (ok) {
        for (const Added& pair : added) {
            if (const auto keys = m_keys.find(pair.direction); keys != m_keys.end())
                keys->insert(pair.hash, pair.id);
            for (auto known = m_answering.begin(); known != m_answering.end(); ++known) {
                if (known.key().first == pair.direction &&
                    (pair.human || known.key().second == pair.inputs))
                    known.value() = true;
            }
        }
    }
    for (const StoreJob& job : jobs) {
        if (job.done)
            job.done->set_value(ok);
    }
}

const CTranslationMemory::CWorker::Keys* CTranslationMemory::CWorker::keysOf(int direction)
{
    // Another connection, maybe another instance, wrote: its keys are not here.
    if (sqlite3_step(m_pDataVersion) == SQLITE_ROW) {
        const qint64 version = sqlite3_column_int64(m_pDataVersion, 0);
        if (version != m_nDataVersion) {
            m_keys.clear();
            m_answering.clear();
        }
        m_nDataVersion = version;
    }
    sqlite3_reset(m_pDataVersion);
    if (const auto known = m_keys.constFind(direction); known != m_keys.constEnd())
        return &*known;
    Keys keys;
    sqlite3_bind_int(m_pKeys, 1, direction);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(m_pKeys)) == SQLITE_ROW)
        keys.insert(sqlite3_column_int64(m_pKeys, 0), sqlite3_column_int64(m_pKeys, 1));
    sqlite3_reset(m_pKeys);
    if (rc != SQLITE_DONE) {
        qCWarning(lcIo) << "translation memory: keys" << sqlite3_errmsg(m_pHandle);
        return nullptr;
    }
    return &*m_keys.emplace(direction, std::move(keys));
}

std::vector<std::optional<QString>>
CTranslationMemory::CWorker::lookup(int direction, qint64 inputs,
                                    const std::vector<QStringView>& sources)
{
    std::vector<std::optional<QString>> found(sources.size());
    // One read transaction for all of them.
    if (sqlite3_exec(m_pHandle, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return found;
    const Keys* keys = keysOf(direction);
    // The rows of the keys known, in the order of their ids: the pairs of one
    // run lie side by side and are read in a few ranges.
    std::vector<std::pair<qint64, std::size_t>> wanted;
    for (std::size_t i = 0; keys && i < sources.size(); ++i) {
        if (const auto known = keys->constFind(keyHash(sources[i])); known != keys->constEnd())
            wanted.emplace_back(*known, i);
    }
    std::sort(wanted.begin(), wanted.end());
    for (std::size_t from = 0; from < wanted.size();) {
        std::size_t to = from + 1;
        while (to < wanted.size() && wanted[to].first - wanted[to - 1].first <= kRangeGap)
            ++to;
        sqlite3_bind_int64(m_pFetch, 1, wanted[from].first);
        sqlite3_bind_int64(m_pFetch, 2, wanted[to - 1].first);
        std::size_t next = from;
        int rc = SQLITE_ROW;
        while (next < to && (rc = sqlite3_step(m_pFetch)) == SQLITE_ROW) {
            const qint64 id = sqlite3_column_int64(m_pFetch, 0);
            while (next < to && wanted[next].first < id)
                ++next;
            // An engine's pair made from other inputs, or from unknown ones, is not asked for.
            const bool answers = sqlite3_column_int(m_pFetch, 1) == direction &&
                                 (sqlite3_column_int(m_pFetch, 4) != 0 ||
                                  (sqlite3_column_type(m_pFetch, 5) == SQLITE_INTEGER &&
                                   sqlite3_column_int64(m_pFetch, 5) == inputs));
            // A row taken by another pair since the keys were read is not the one.
            for (; next < to && wanted[next].first == id; ++next) {
                const std::size_t i = wanted[next].second;
                if (answers && sameKey(sources[i], textColumn(m_pFetch, 2)))
                    found[i] = textColumn(m_pFetch, 3).toString();
            }
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            qCWarning(lcIo) << "translation memory: lookup" << sqlite3_errmsg(m_pHandle);
        sqlite3_reset(m_pFetch);
        from = to;
    }
    sqlite3_exec(m_pHandle, "COMMIT", nullptr, nullptr, nullptr);
    return found;
}

bool CTranslationMemory::CWorker::clear(int direction)
{
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    query.prepare(QStringLiteral("DELETE FROM pairs WHERE direction = ?"));
    query.bindValue(0, direction);
    if (query.exec()) {
        if (const auto keys = m_keys.find(direction); keys != m_keys.end())
            keys->clear();
        for (auto known = m_answering.begin(); known != m_answering.end(); ++known) {
            if (known.key().first == direction)
                known.value() = false;
        }
        return true;
    }
    qCWarning(lcIo) << "translation memory: clear" << query.lastError().text();
    return false;
}

int CTranslationMemory::CWorker::count(int direction)
{
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM pairs WHERE direction = ?"));
    query.bindValue(0, direction);
    if (!query.exec() || !query.next())
        return -1;
    return query.value(0).toInt();
}

bool CTranslationMemory::CWorker::answersNothing(int direction, qint64 inputs)
{
    const Keys* keys = keysOf(direction);
    if (!keys || keys->isEmpty())
        return true;
    if (const auto known = m_answering.constFind({direction, inputs});
        known != m_answering.constEnd())
        return !*known;
    sqlite3_bind_int(m_pAnswers, 1, direction);
    sqlite3_bind_int64(m_pAnswers, 2, inputs);
    const int rc = sqlite3_step(m_pAnswers);
    sqlite3_reset(m_pAnswers);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        qCWarning(lcIo) << "translation memory: answering pairs" << sqlite3_errmsg(m_pHandle);
        return true;
    }
    m_answering.insert({direction, inputs}, rc == SQLITE_ROW);
    return rc != SQLITE_ROW;
}

std::optional<CTranslationMemory::Entry> CTranslationMemory::CWorker::entry(int direction,
                                                                            QStringView source)
{
    const QString key = normalise(source);
    QSqlQuery query(QSqlDatabase::database(m_strConnection, false));
    query.prepare(QStringLiteral("SELECT source, target, engine, human, inputs FROM pairs "
                                 "WHERE direction = ? AND hash = ? AND source = ?"));
    query.bindValue(0, direction);
    query.bindValue(1, keyHash(key));
    query.bindValue(2, key);
    if (!query.exec() || !query.next())
        return std::nullopt;
    Entry found{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                query.value(3).toInt() != 0, std::nullopt};
    if (!query.value(4).isNull())
        found.inputs = query.value(4).toLongLong();
    return found;
}

CTranslationMemory::CTranslationMemory(const QString& path) : m_pWorker(std::make_unique<CWorker>())
{
    m_bOpen = m_pWorker->call([this, &path] { return m_pWorker->open(path); });
}

CTranslationMemory::~CTranslationMemory() = default;

QString CTranslationMemory::normalise(QStringView sentence)
{
    QString key;
    key.reserve(sentence.size());
    forEachKeyUnit(sentence, [&key](char16_t c) { key += QChar(c); });
    return key;
}

qint64 CTranslationMemory::keyHash(QStringView sentence)
{
    // FNV-1a, a UTF-16 unit at a time.
    quint64 hash = 14695981039346656037ULL;
    forEachKeyUnit(sentence, [&hash](char16_t c) { hash = (hash ^ c) * 1099511628211ULL; });
    return qint64(hash);
}

std::future<std::vector<std::optional<QString>>>
CTranslationMemory::lookupLater(int direction, qint64 inputs, std::vector<QStringView> sources)
{
    using Found = std::vector<std::optional<QString>>;
    if (!m_bOpen || sources.empty()) {
        std::promise<Found> nothing;
        nothing.set_value(Found(sources.size()));
        return nothing.get_future();
    }
    auto task = std::make_shared<std::packaged_task<Found()>>(
        [this, direction, inputs, sources = std::move(sources)] {
            return m_pWorker->lookup(direction, inputs, sources);
        });
    std::future<Found> answer = task->get_future();
    m_pWorker->post(std::function<void()>([task] { (*task)(); }));
    return answer;
}

std::vector<std::optional<QString>>
CTranslationMemory::lookup(int direction, qint64 inputs, const std::vector<QStringView>& sources)
{
    if (!m_bOpen || sources.empty())
        return std::vector<std::optional<QString>>(sources.size());
    return m_pWorker->runHere([&] { return m_pWorker->lookup(direction, inputs, sources); });
}

bool CTranslationMemory::store(int direction, const QString& engine,
                               const std::vector<MemoryPair>& pairs, bool human, qint64 inputs)
{
    if (!m_bOpen)
        return false;
    if (pairs.empty())
        return true;
    std::promise<bool> done;
    std::future<bool> stored = done.get_future();
    m_pWorker->post(StoreJob{direction, engine, pairs, human, inputs, &done});
    return stored.get();
}

void CTranslationMemory::storeLater(int direction, const QString& engine, qint64 inputs,
                                    std::vector<MemoryPair> pairs)
{
    if (m_bOpen && !pairs.empty())
        m_pWorker->post(StoreJob{direction, engine, std::move(pairs), false, inputs, nullptr});
}

bool CTranslationMemory::clear(int direction)
{
    return m_bOpen && m_pWorker->call([&] { return m_pWorker->clear(direction); });
}

int CTranslationMemory::count(int direction)
{
    return m_bOpen ? m_pWorker->call([&] { return m_pWorker->count(direction); }) : -1;
}

bool CTranslationMemory::answersNothing(int direction, qint64 inputs)
{
    return !m_bOpen ||
           m_pWorker->runHere([&] { return m_pWorker->answersNothing(direction, inputs); });
}

std::optional<CTranslationMemory::Entry> CTranslationMemory::entry(int direction,
                                                                   QStringView source)
{
    if (!m_bOpen)
        return std::nullopt;
    return m_pWorker->call([&] { return m_pWorker->entry(direction, source); });
}
