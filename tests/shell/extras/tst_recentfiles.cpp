/*
 * Checks the recent-files list and the File menu's submenu built from it. The static helpers
 * displayName, menuText and merged are tested with data tables, where each _data slot fills the
 * rows that the slot of the same base name fetches. The remaining slots drive real objects: a list
 * is filled, the File menu's aboutToShow signal is sent, and the submenu's actions are compared
 * with the list. Their expected texts combine the helpers' rules, so changing a helper can break
 * the last test too.
 */
#include "CommandIds.h"
#include "RecentFileList.h"
#include "RecentFileMenu.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

class TestRecentFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayName_data();
    void displayName();
    void menuText_data();
    void menuText();
    void listKeepsEightMostRecentFirst();
    void mergedWithAnotherInstance_data();
    void mergedWithAnotherInstance();
    void emptyListShowsThePlaceholder();
    void menuIsRebuiltWhenTheFileMenuOpens();
};

void TestRecentFiles::displayName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("shown");

    QTest::newRow("in the current folder") << "/home/li/docs/report.txt"
                                           << "/home/li/docs"
                                           << "report.txt";
    QTest::newRow("current folder with slash") << "/home/li/docs/report.txt"
                                               << "/home/li/docs/"
                                               << "report.txt";
    QTest::newRow("short path elsewhere") << "/tmp/a.txt"
                                          << "/home/li"
                                          << "/tmp/a.txt";
    // The path has exactly 30 characters and stays whole, so the limit is inclusive.
    QTest::newRow("exactly 30") << "/home/li/abcdefghij/file12.txt"
                                << "/x"
                                << "/home/li/abcdefghij/file12.txt";
    // Folders are kept from the right while the result fits: "/.../june/notes.txt" has 19
    // characters, and adding "/translation" would make 31.
    QTest::newRow("long path loses middle folders")
        << "/home/li/projects/translation/june/notes.txt"
        << "/x"
        << "/.../june/notes.txt";
    QTest::newRow("only the file name fits") << "/home/li/abcdefghijklmnop/qrstuvwxyz-notes.txt"
                                             << "/x"
                                             << "/.../qrstuvwxyz-notes.txt";
    // The bare name alone has 40 characters, so the "/.../" prefix is dropped as well, but the
    // name itself is not cut.
    QTest::newRow("file name longer than the limit")
        << "/home/li/a-very-long-file-name-of-forty-chars.txt"
        << "/x"
        << "a-very-long-file-name-of-forty-chars.txt";
    // The limit counts characters, not UTF-8 bytes: the 33-character path shrinks to 29, and
    // keeping "/用户" too would give 32.
    QTest::newRow("chinese names") << "/home/用户/文档/翻译/二零二六年/十二月/报告原文.txt"
                                   << "/x"
                                   << "/.../文档/翻译/二零二六年/十二月/报告原文.txt";
}

void TestRecentFiles::displayName()
{
    QFETCH(QString, path);
    QFETCH(QString, current);
    QFETCH(QString, shown);
    const QString name = CRecentFileList::displayName(path, current);
    QCOMPARE(name, shown);
    // Whatever is shortened, the part after the last slash must survive, or the user could not
    // tell which file an entry opens.
    QVERIFY(name.endsWith(path.section(QLatin1Char('/'), -1)));
}

void TestRecentFiles::menuText_data()
{
    // The index counts from 0 while the digit in the text counts from 1. The digit follows "&",
    // which makes it the entry's mnemonic, so an ampersand in the name must be doubled to be
    // shown.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("first") << 0 << "a.txt"
                           << "&1 a.txt";
    QTest::newRow("eighth") << 7 << "h.txt"
                            << "&8 h.txt";
    QTest::newRow("ampersand shown literally") << 2 << "Tom & Jerry.txt"
                                               << "&3 Tom && Jerry.txt";
    QTest::newRow("double-byte text") << 1 << "原文&译文.txt"
                                      << "&2 原文&&译文.txt";
    // A tab in a menu item starts its shortcut column: "ta" with "b.txt" far off to the right.
    QTest::newRow("tab") << 4 << "ta\tb.txt"
                         << "&5 ta b.txt";
    // Control characters turn into one space each, which is why a blank remains before ".txt"
    // where the escape character stood.
    QTest::newRow("line break and escape") << 5 << "new\nline\x1b.txt"
                                           << "&6 new line .txt";
}

void TestRecentFiles::menuText()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QCOMPARE(CRecentFileList::menuText(index, name), text);
}

void TestRecentFiles::listKeepsEightMostRecentFirst()
{
    CRecentFileList list;
    // Ten files go in and the two oldest, 1 and 2, fall out, leaving 10 down to 3.
    for (int i = 1; i <= 10; ++i)
        list.add(QStringLiteral("/f/%1.txt").arg(i));
    QCOMPARE(list.paths().size(), 8);
    QCOMPARE(list.paths().first(), QStringLiteral("/f/10.txt"));
    QCOMPARE(list.paths().last(), QStringLiteral("/f/3.txt"));

    // The "./" makes the spelling differ from the stored "/f/5.txt", so the path must be
    // normalised before it is looked up; otherwise file 5 would be listed twice.
    list.add(QStringLiteral("/f/./5.txt")); // the same file again moves to the top
    QCOMPARE(list.paths().size(), 8);
    QCOMPARE(list.paths().first(), QStringLiteral("/f/5.txt"));
    QCOMPARE(list.paths().count(QStringLiteral("/f/5.txt")), 1);

    list.remove(QStringLiteral("/f/5.txt"));
    QCOMPARE(list.paths().size(), 7);
    QVERIFY(!list.paths().contains(QStringLiteral("/f/5.txt")));
}

void TestRecentFiles::mergedWithAnotherInstance_data()
{
    // "ours" is this instance's list now, "baseline" the list it started from, and "stored" what
    // is saved at present. Comparing ours with baseline tells what was done here; those changes
    // are then applied to stored.
    QTest::addColumn<QStringList>("ours");
    QTest::addColumn<QStringList>("baseline");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("merged");
    QTest::newRow("both opened a file") << QStringList{"/a", "/x"} << QStringList{"/x"}
                                        << QStringList{"/b", "/x"} << QStringList{"/a", "/b", "/x"};
    // "/y" was second in the baseline and is first now, so it counts as opened here and goes ahead
    // of "/b", which only the stored list has.
    QTest::newRow("ours moved up")
        << QStringList{"/y", "/x"} << QStringList{"/x", "/y"} << QStringList{"/b", "/x", "/y"}
        << QStringList{"/y", "/b", "/x"};
    // "/gone" is in the baseline but not in ours, which marks it as removed here, so its stored
    // copy must not bring it back.
    QTest::newRow("removed here stays out")
        << QStringList{"/x"} << QStringList{"/x", "/gone"} << QStringList{"/b", "/x", "/gone"}
        << QStringList{"/b", "/x"};
    QTest::newRow("nothing done here keeps the stored list")
        << QStringList{"/x"} << QStringList{"/x"} << QStringList{"/b", "/c", "/x"}
        << QStringList{"/b", "/c", "/x"};
    QTest::newRow("at most the count")
        << QStringList{"/1", "/2"} << QStringList{} << QStringList{"/3", "/4", "/5"}
        << QStringList{"/1", "/2", "/3"};
}

void TestRecentFiles::mergedWithAnotherInstance()
{
    QFETCH(QStringList, ours);
    QFETCH(QStringList, baseline);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, merged);
    // The tag is a plain C string; comparing it with a QByteArray compares the characters instead
    // of two pointers.
    const int count = QTest::currentDataTag() == QByteArray("at most the count") ? 3 : 8;
    QCOMPARE(CRecentFileList::merged(ours, baseline, stored, count), merged);
}

void TestRecentFiles::emptyListShowsThePlaceholder()
{
    QMenu fileMenu;
    CRecentFileList list;
    // No aboutToShow is sent in this test, so the placeholder has to exist before the File menu
    // first opens.
    CRecentFileMenu recent(&fileMenu, list);
    QCOMPARE(recent.submenu()->title(), QStringLiteral("最近打开的文件(&M)"));
    const auto actions = recent.submenu()->actions();
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions[0]->text(), QStringLiteral("最近文件"));
    QVERIFY(!actions[0]->isEnabled());
    QCOMPARE(actions[0]->data().toInt(), int(Cmd::RecentFileFirst));
}

void TestRecentFiles::menuIsRebuiltWhenTheFileMenuOpens()
{
    QMenu fileMenu;
    CRecentFileList list;
    CRecentFileMenu recent(&fileMenu, list);
    fileMenu.addMenu(recent.submenu());
    QSignalSpy opened(&recent, &CRecentFileMenu::openRequested);

    const QString cwd = QDir::currentPath();
    // The files are added after the menu object was made, so it has to look at the live list when
    // the File menu opens.
    list.add(QStringLiteral("/srv/share/Tom & Jerry.txt"));
    list.add(cwd + QStringLiteral("/here.txt"));
    list.add(QStringLiteral("/home/li/projects/translation/june/notes.txt"));
    // Emits the signal by name without popping up a menu, which would need a user to close it.
    QMetaObject::invokeMethod(&fileMenu, "aboutToShow");

    const auto actions = recent.submenu()->actions();
    QCOMPARE(actions.size(), 3);
    // Newest first, so the order is the reverse of the add calls. The last path has 26 characters
    // and is therefore not shortened.
    const QStringList expected = {"&1 /.../june/notes.txt", "&2 here.txt",
                                  "&3 /srv/share/Tom && Jerry.txt"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(actions[i]->text(), expected[i]);
        QCOMPARE(actions[i]->data().toInt(), int(Cmd::RecentFileFirst) + i);
        QVERIFY(actions[i]->isEnabled());
        QCOMPARE(actions[i]->statusTip(), QStringLiteral("打开该文档"));
    }

    actions[1]->trigger();
    QCOMPARE(opened.size(), 1);
    // The signal carries the full path, not the shortened name that the entry shows.
    QCOMPARE(opened[0][0].toString(), cwd + QStringLiteral("/here.txt"));

    // Emptied again: back to the placeholder.
    list.setPaths({});
    // The actions fetched earlier belong to the previous build of the submenu, so the checks below
    // ask it for its actions again.
    QMetaObject::invokeMethod(&fileMenu, "aboutToShow");
    QCOMPARE(recent.submenu()->actions().size(), 1);
    QVERIFY(!recent.submenu()->actions()[0]->isEnabled());
}

// The menus need a QApplication, which this macro creates in a widgets build. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
