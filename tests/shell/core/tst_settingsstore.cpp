/*
 * Checks that program settings survive being written to and read from an INI file, and that
 * unusable stored values give way to defaults. Most tests write through one store object and read
 * through a new one, so the values must really have passed through the file. Others write raw text
 * or inspect the keys with QSettings, which pins down the stored form itself. The tests also cover
 * the recent file list, the preview page count and two program instances sharing one store.
 */
#include "SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Handed to read() as the frame's present position, which is the fallback for a rectangle that is
// missing or unusable.
const QRect kCurrent(40, 30, 800, 600);

AppSettings defaultsAt(const QRect& rect)
{
    AppSettings s;
    s.normalRect = rect;
    return s;
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void emptyStoreGivesDefaults();
    void userStoreUsesMakerAndApplication();
    void roundTrip();
    void storedForm();
    void garbageFallsBack_data();
    void garbageFallsBack();
    void storedValuesAreRead_data();
    void storedValuesAreRead();
    void recentFiles();
    void twoInstancesKeepEachOthersChanges();
    void previewPages();

private:
    QString iniFile() const { return m_dir->filePath(QStringLiteral("store.conf")); }
    // A failed check in here leaves only this helper; the calling test goes on, though it is
    // already marked as failed.
    void writeRaw(const QByteArray& text)
    {
        QFile file(iniFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(text), text.size());
    }
    QByteArray raw() const
    {
        QFile file(iniFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettingsStore::init()
{
    // A new folder for each test, so none sees another's file. Replacing the pointer deletes the
    // previous folder with its contents.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSettingsStore::emptyStoreGivesDefaults()
{
    const AppSettings s = CSettingsStore(iniFile()).read(kCurrent);
    QCOMPARE(s, defaultsAt(kCurrent));
    QVERIFY(s.promptSelCode && s.isNormal && s.showToolBar && s.showStatusBar && s.toolBarText);
    QCOMPARE(s.defCode, 0);
    QCOMPARE(s.fontSize, 2);
    // The packed form has blue in the high byte and red in the low one: 0xEAF8F8 is red 248, green
    // 248, blue 234.
    QCOMPARE(CSettingsStore::toColorRef(s.orgBk), 0xEAF8F8u);
    QCOMPARE(CSettingsStore::toColorRef(s.transBk), 0xEEEEEAu);
    QCOMPARE(CSettingsStore::toColorRef(s.refBk), 0xEEEAEAu);
    QCOMPARE(CSettingsStore::toColorRef(s.refOrg), 0x600060u);
    QCOMPARE(CSettingsStore::toColorRef(s.refTrans), 0x006000u);
    QCOMPARE(CSettingsStore::toColorRef(s.orgText), 0u);
    QCOMPARE(CSettingsStore::toColorRef(s.transText), 0u);
}

void TestSettingsStore::userStoreUsesMakerAndApplication()
{
    // The test's own configuration folder stands in for the user's.
    CSettingsStore store;
    AppSettings s = defaultsAt(kCurrent);
    s.fontSize = 4;
    QVERIFY(store.write(s));
    const QString expected = QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
                                 .filePath(QStringLiteral("Velmoran/Velmoran全文翻译.conf"));
    QVERIFY2(QFileInfo::exists(expected), qPrintable(expected));
    QCOMPARE(CSettingsStore().read(kCurrent).fontSize, 4);
    // Removed because this file lies outside the temporary folder and would otherwise still be
    // there on the next run.
    QVERIFY(QFile::remove(expected));
}

void TestSettingsStore::roundTrip()
{
    AppSettings s;
    s.promptSelCode = false;
    s.defCode = 4;
    s.joinWrappedLines = true;
    s.fontSize = 0;
    s.isNormal = false;
    s.normalRect = QRect(-5, 12, 640, 480);
    s.showToolBar = false;
    s.showStatusBar = false;
    s.toolBarText = false;
    // The seven colours all differ from one another, so two fields swapped in writing or reading
    // would be caught.
    s.orgBk = QColor(1, 2, 3);
    s.orgText = QColor(250, 251, 252);
    s.transBk = QColor(10, 20, 30);
    s.transText = QColor(40, 50, 60);
    s.refBk = QColor(70, 80, 90);
    s.refOrg = QColor(100, 110, 120);
    s.refTrans = QColor(130, 140, 150);
    QVERIFY(CSettingsStore(iniFile()).write(s));
    QCOMPARE(CSettingsStore(iniFile()).read(kCurrent), s);
}

void TestSettingsStore::storedForm()
{
    AppSettings s = defaultsAt(QRect(10, 20, 300, 200));
    s.isNormal = false;
    s.refOrg = QColor(96, 0, 96);
    s.orgBk = QColor(255, 0, 0);
    QVERIFY(CSettingsStore(iniFile()).write(s));
    QSettings stored(iniFile(), QSettings::IniFormat);
    QCOMPARE(stored.value("Settings/IsNormal").toString(), QStringLiteral("0"));
    QCOMPARE(stored.value("Settings/ShowToolBar").toString(), QStringLiteral("1"));
    QCOMPARE(stored.value("Settings/rcNormalPositionLeft").toInt(), 10);
    QCOMPARE(stored.value("Settings/rcNormalPositionTop").toInt(), 20);
    // The stored edge is left plus width, 10 + 300 = 310, and the bottom is 20 + 200 = 220.
    // QRect::right() would give 309, so using it for the stored value would shrink the frame by a
    // pixel.
    QCOMPARE(stored.value("Settings/rcNormalPositionRight").toInt(), 310);
    QCOMPARE(stored.value("Settings/rcNormalPositionBottom").toInt(), 220);
    // Red in the low byte.
    QCOMPARE(stored.value("Color/OrgBk").toUInt(), 0x0000FFu);
    // 96 is 0x60, in both the red and the blue byte. This colour reads the same in either byte
    // order; the pure red above is the one that tells them apart.
    QCOMPARE(stored.value("Color/RefOrg").toUInt(), 0x600060u);
    // Left at its default and still stored: a store that has read nothing before writes such
    // values too.
    QCOMPARE(stored.value("Option/PromptSelCode").toString(), QStringLiteral("1"));
    QCOMPARE(stored.value("Option/DefCode").toInt(), 0);
    QCOMPARE(stored.value("Option/FontSize").toInt(), 2);
    // Writing the settings creates no group for the recent files, which have a call of their own.
    QCOMPARE(stored.childGroups(), (QStringList{"Color", "Option", "Settings"}));
}

void TestSettingsStore::garbageFallsBack_data()
{
    QTest::addColumn<QByteArray>("content");
    // One past the end: index 4 is accepted in the round trip, 5 is not.
    QTest::newRow("encoding index too large") << QByteArray("[Option]\nDefCode=5\n");
    QTest::newRow("negative encoding index") << QByteArray("[Option]\nDefCode=-1\n");
    QTest::newRow("size index too large") << QByteArray("[Option]\nFontSize=5\n");
    QTest::newRow("size not a number") << QByteArray("[Option]\nFontSize=big\n");
    QTest::newRow("flag not a number") << QByteArray("[Option]\nPromptSelCode=yes\n");
    // The whole text must be a number; the leading 1 must not be taken by itself.
    QTest::newRow("number with trailing garbage") << QByteArray("[Option]\nDefCode=1x\n");
    // 16777216 is 0x1000000, one more than the largest colour of three bytes.
    QTest::newRow("colour above 24 bits") << QByteArray("[Color]\nOrgBk=16777216\n");
    QTest::newRow("negative colour") << QByteArray("[Color]\nRefTrans=-1\n");
    QTest::newRow("colour not a number") << QByteArray("[Color]\nRefBk=#ff0000\n");
    QTest::newRow("huge number") << QByteArray("[Option]\nDefCode=99999999999999999999\n");
    QTest::newRow("empty values") << QByteArray("[Option]\nDefCode=\n[Settings]\nIsNormal=\n");
    // Left 500 lies beyond right 100. The whole rectangle is then dropped, not just the edges that
    // were stored.
    QTest::newRow("inverted rectangle")
        << QByteArray("[Settings]\nrcNormalPositionLeft=500\nrcNormalPositionRight=100\n");
    // The other three edges are missing and would come from the frame, yet a single absurd edge is
    // enough to refuse the rectangle.
    QTest::newRow("edge far off") << QByteArray("[Settings]\nrcNormalPositionTop=-99999999\n");
    QTest::newRow("not a settings file") << QByteArray("\x01\x02\xFF garbage \n=\n[[[\n");
}

void TestSettingsStore::garbageFallsBack()
{
    QFETCH(QByteArray, content);
    writeRaw(content);
    // Compares the complete settings, so a bad entry must not disturb any other field either.
    QCOMPARE(CSettingsStore(iniFile()).read(kCurrent), defaultsAt(kCurrent));
}

void TestSettingsStore::storedValuesAreRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::newRow("blanks around a number")
        << QByteArray("[Option]\nFontSize= 4 \n") << "fontSize" << 4;
    QTest::newRow("any non-zero flag is set")
        << QByteArray("[Settings]\nIsNormal=7\n") << "isNormal" << 1;
    QTest::newRow("zero flag") << QByteArray("[Settings]\nShowToolBar=0\n") << "showToolBar" << 0;
    QTest::newRow("largest colour")
        << QByteArray("[Color]\nOrgText=16777215\n") << "orgText" << 0xFFFFFF;
    // Left comes from the file; the right edge stays at the frame's 40 + 800 = 840, so the width
    // becomes 840 - 100 = 740. Moving the left edge does not shift the window. Both numbers are
    // packed into one value, 1000740, to fit the integer column.
    QTest::newRow("one edge, the others the frame's")
        << QByteArray("[Settings]\nrcNormalPositionLeft=100\n") << "rectLeftWidth"
        << 100 * 10000 + 740;
}

void TestSettingsStore::storedValuesAreRead()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, field);
    QFETCH(int, value);
    writeRaw(content);
    const AppSettings s = CSettingsStore(iniFile()).read(kCurrent);
    if (field == QLatin1String("fontSize"))
        QCOMPARE(s.fontSize, value);
    else if (field == QLatin1String("isNormal"))
        QCOMPARE(int(s.isNormal), value);
    else if (field == QLatin1String("showToolBar"))
        QCOMPARE(int(s.showToolBar), value);
    else if (field == QLatin1String("orgText"))
        QCOMPARE(int(CSettingsStore::toColorRef(s.orgText)), value);
    else if (field == QLatin1String("rectLeftWidth"))
        QCOMPARE(s.normalRect.left() * 10000 + s.normalRect.width(), value);
    else
        QFAIL("unknown field");
}

void TestSettingsStore::recentFiles()
{
    CSettingsStore store(iniFile());
    QVERIFY(store.readRecentFiles().isEmpty());
    QStringList paths;
    for (int i = 0; i < 10; ++i)
        paths << QStringLiteral("/tmp/文件%1.txt").arg(i);
    QVERIFY(store.writeRecentFiles(paths));
    // Ten paths go in and the first eight come back, in the same order.
    QCOMPARE(CSettingsStore(iniFile()).readRecentFiles(), paths.mid(0, 8));
    QVERIFY(store.writeRecentFiles({QStringLiteral("/a"), QString(), QStringLiteral("/b")}));
    // The empty entry is left out and the following one moves up, so the keys are numbered without
    // a gap.
    QCOMPARE(CSettingsStore(iniFile()).readRecentFiles(), (QStringList{"/a", "/b"}));
    QSettings stored(iniFile(), QSettings::IniFormat);
    QCOMPARE(stored.value("Recent File List/File1").toString(), QStringLiteral("/a"));
    // The earlier, longer list had filled this key, so writing a shorter list must also remove the
    // entries it no longer needs.
    QVERIFY(!stored.contains("Recent File List/File3"));
}

void TestSettingsStore::twoInstancesKeepEachOthersChanges()
{
    // Both start from the same store; each changes one setting and opens one
    // file; the one closed last keeps the other's changes.
    CSettingsStore(iniFile()).writeRecentFiles({QStringLiteral("/x")});
    // Both stores read before either writes, which gives each its own picture of the same starting
    // state. The order matters: a store opened after the first write would already know the
    // other's change.
    CSettingsStore a(iniFile());
    CSettingsStore b(iniFile());
    AppSettings sa = a.read(kCurrent);
    AppSettings sb = b.read(kCurrent);
    const QStringList ra = a.readRecentFiles();
    const QStringList rb = b.readRecentFiles();

    sa.showToolBar = false;
    QVERIFY(a.write(sa));
    QVERIFY(a.writeRecentFiles(QStringList{QStringLiteral("/a")} + ra));
    sb.showStatusBar = false;
    sb.fontSize = 4;
    // sb still holds the tool bar flag as it was read, before a turned it off. Only values that
    // differ from what b itself read may be written, or this would turn the tool bar on again.
    QVERIFY(b.write(sb));
    // b passes /b, /x and knows nothing of /a. The result below is /b, /a, /x, so the write must
    // merge its new entry into the list now in the file instead of replacing that list.
    QVERIFY(b.writeRecentFiles(QStringList{QStringLiteral("/b")} + rb));

    CSettingsStore later(iniFile());
    const AppSettings s = later.read(kCurrent);
    QVERIFY(!s.showToolBar);
    QVERIFY(!s.showStatusBar);
    QCOMPARE(s.fontSize, 4);
    QCOMPARE(later.readRecentFiles(), (QStringList{"/b", "/a", "/x"}));
}

void TestSettingsStore::previewPages()
{
    CSettingsStore store(iniFile());
    QCOMPARE(store.readPreviewPages(), 0);
    QVERIFY(store.writePreviewPages(0));
    // Zero is also what a missing key reads as, and writing it to an empty store adds no key.
    QVERIFY(!QSettings(iniFile(), QSettings::IniFormat).contains("Settings/PreviewPages"));
    QVERIFY(store.writePreviewPages(2));
    QCOMPARE(CSettingsStore(iniFile()).readPreviewPages(), 2);
}

QTEST_APPLESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
