#include "ExternalChanges.h"
#include "ScriptedPrompts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <utility>

namespace {

// Moves the file's modification time by seconds, as another program's save would.
bool touch(const QString& path, int seconds)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // The access time is passed back unchanged; only the second entry, the modification time, is
    // moved. Negative seconds make the file older.
    struct timespec times[2] = {info.st_atim, info.st_mtim};
    times[1].tv_sec += seconds;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

QString question(const QString& path)
{
    return QStringLiteral("文件") + path + QStringLiteral("已经被其它软件修改，要重新加载吗？");
}

// The main frame's register as the check sees it, and the documents' reloads.
struct Register
{
    QList<CExternalChanges::WatchedFile> files;
    QList<QString> reloads;
    bool reloadSucceeds = true;

    void watch(const QString& path, QObject* owner)
    {
        // The time is dereferenced unchecked, so the file must exist when it is registered. Its
        // current time becomes the stamp that later checks compare with.
        files.append({path, *CExternalChanges::modificationTime(path), owner});
    }
    bool reload(QObject*, const QString& path)
    {
        // Recorded before the outcome is decided, so failed attempts are counted too.
        reloads.append(path);
        if (!reloadSucceeds)
            return false;
        // Takes over the new time on success. Without this the file would still look changed and
        // be asked about at the next check.
        for (auto& file : files) {
            if (file.path == path)
                file.modifiedNs = *CExternalChanges::modificationTime(path);
        }
        return true;
    }
};

} // namespace

class TestExternalChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void changedFileIsOfferedOncePerActivation();
    void failedReloadIsReported();
    void eachChangedFileIsAskedInTurn();
    void unchangedMissingAndDeactivationAskNothing();
    void noQuestionStorm();

private:
    QString makeFile(const QString& name);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Plain objects that serve only as owners of watched files; the register's reload ignores
    // which one it is given.
    QObject m_docA;
    QObject m_docB;
};

void TestExternalChanges::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestExternalChanges::makeFile(const QString& name)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // An empty path tells the caller that the file could not be created.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("text\r\n");
    return path;
}

void TestExternalChanges::changedFileIsOfferedOncePerActivation()
{
    Register reg;
    const QString path = makeFile(QStringLiteral("a.txt"));
    reg.watch(path, &m_docA);
    ScriptedPrompts prompts;
    CExternalChanges changes(
        prompts, [&] { return reg.files; },
        [&](QObject* o, const QString& p) { return reg.reload(o, p); });

    qint64 now = 0;
    changes.setClock([&now] { return now; });
    const auto switchAwayAndBack = [&] {
        changes.onApplicationStateChanged(Qt::ApplicationInactive);
        now += 5000;
        changes.onApplicationStateChanged(Qt::ApplicationActive);
    };

    QCOMPARE(changes.check(), 0); // saved by the program itself: no question
    QVERIFY(touch(path, 5));

    prompts.answer(PromptAnswer::No, question(path));
    changes.onApplicationStateChanged(Qt::ApplicationActive);
    QCOMPARE(prompts.pending(), 0);
    QVERIFY(reg.reloads.isEmpty());

    // Still changed: asked again at the next activation; Yes reloads.
    prompts.answer(PromptAnswer::Yes, question(path));
    switchAwayAndBack();
    QCOMPARE(reg.reloads, QList<QString>{path});

    // The reload refreshed the stamp.
    switchAwayAndBack();
    QCOMPARE(reg.reloads.size(), 1);
    QCOMPARE(prompts.shownMessages().size(), 2);
}

void TestExternalChanges::failedReloadIsReported()
{
    Register reg;
    reg.reloadSucceeds = false;
    const QString path = makeFile(QStringLiteral("b.txt"));
    reg.watch(path, &m_docA);
    // Thirty seconds back, so an older time must count as a change as well, for instance when a
    // backup is copied over the file.
    QVERIFY(touch(path, -30));
    ScriptedPrompts prompts;
    CExternalChanges changes(
        prompts, [&] { return reg.files; },
        [&](QObject* o, const QString& p) { return reg.reload(o, p); });

    prompts.answer(PromptAnswer::Yes, question(path))
        .answer(PromptAnswer::Ok, QStringLiteral("文件") + path + QStringLiteral("重载失败"));
    // The result is 1 although the reload failed, and again 1 below where the answer is No. It
    // counts changed files that were offered, not successful reloads.
    QCOMPARE(changes.check(), 1);
    QCOMPARE(reg.reloads.size(), 1);

    // The stamp was not refreshed, so the question comes again.
    prompts.answer(PromptAnswer::No, question(path));
    QCOMPARE(changes.check(), 1);
}

void TestExternalChanges::eachChangedFileIsAskedInTurn()
{
    Register reg;
    const QString first = makeFile(QStringLiteral("1.txt"));
    const QString second = makeFile(QStringLiteral("2.txt"));
    const QString untouched = makeFile(QStringLiteral("3.txt"));
    reg.watch(first, &m_docA);
    // Registered between the two changed files, to show that an unchanged one is passed over
    // without ending the round.
    reg.watch(untouched, &m_docA);
    reg.watch(second, &m_docB);
    QVERIFY(touch(first, 2) && touch(second, 2));
    ScriptedPrompts prompts;
    CExternalChanges changes(
        prompts, [&] { return reg.files; },
        [&](QObject* o, const QString& p) { return reg.reload(o, p); });

    prompts.answer(PromptAnswer::Yes, question(first)).answer(PromptAnswer::Yes, question(second));
    QCOMPARE(changes.check(), 2);
    // The reloads follow the order of the register, and the second question is still asked after
    // the first file was reloaded.
    QCOMPARE(reg.reloads, (QList<QString>{first, second}));
}

void TestExternalChanges::unchangedMissingAndDeactivationAskNothing()
{
    Register reg;
    const QString gone = makeFile(QStringLiteral("gone.txt"));
    const QString changed = makeFile(QStringLiteral("changed.txt"));
    reg.watch(gone, &m_docA);
    reg.watch(changed, &m_docB);
    // Removed only after it was registered, because registering needs its modification time.
    QVERIFY(QFile::remove(gone));
    QVERIFY(touch(changed, 3));
    ScriptedPrompts prompts;
    CExternalChanges changes(
        prompts, [&] { return reg.files; },
        [&](QObject* o, const QString& p) { return reg.reload(o, p); });

    // A changed file is already waiting at this point, so the silence comes from the application
    // state and not from a lack of changes.
    changes.onApplicationStateChanged(Qt::ApplicationInactive);
    changes.onApplicationStateChanged(Qt::ApplicationHidden);
    QVERIFY(prompts.shownMessages().isEmpty());

    // The deleted file is skipped silently; the changed one is still offered.
    prompts.answer(PromptAnswer::No, question(changed));
    QCOMPARE(changes.check(), 1);
}

namespace {

// Lets the test act while a question is open, as the user can.
struct PromptsWithHook : ScriptedPrompts
{
    std::function<void()> whileShown;
    PromptAnswer message(PromptIcon icon, PromptButtons buttons, const QString& text,
                         const QString& title) override
    {
        if (whileShown)
            std::exchange(whileShown, nullptr)();
        return ScriptedPrompts::message(icon, buttons, text, title);
    }
};

} // namespace

// Answering No, and any other dialog of ours, hands the focus back through no
// window for a moment; and the user may switch away and back while the
// question is open. Neither may bring the question again.
void TestExternalChanges::noQuestionStorm()
{
    Register reg;
    const QString path = makeFile(QStringLiteral("storm.txt"));
    reg.watch(path, &m_docA);
    QVERIFY(touch(path, 7));
    PromptsWithHook prompts;
    CExternalChanges changes(
        prompts, [&] { return reg.files; },
        [&](QObject* o, const QString& p) { return reg.reload(o, p); });
    qint64 now = 1000;
    changes.setClock([&now] { return now; });
    const auto away = [&](qint64 ms) {
        changes.onApplicationStateChanged(Qt::ApplicationInactive);
        now += ms;
        changes.onApplicationStateChanged(Qt::ApplicationActive);
    };

    prompts.answer(PromptAnswer::No, question(path));
    away(3000);
    QCOMPARE(prompts.shownMessages().size(), 1);

    // The box of the No closing: inactive for a few milliseconds.
    away(2);
    away(CExternalChanges::kAbsenceMs - 1);
    QCOMPARE(prompts.shownMessages().size(), 1);

    // Away and back while the question is open: the open one is all there is.
    prompts.whileShown = [&] { away(10000); };
    prompts.answer(PromptAnswer::No, question(path));
    away(CExternalChanges::kAbsenceMs);
    QCOMPARE(prompts.shownMessages().size(), 2);
}

QTEST_APPLESS_MAIN(TestExternalChanges)
#include "tst_externalchanges.moc"
