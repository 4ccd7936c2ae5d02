// The translation-options module through its entry point: loaded like the
// application loads it, its dialog driven offscreen.

#include "EnginesConfFile.h"
#include "FakeServer.h"
#include "TestFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <dlfcn.h>
#include <functional>
#include <memory>

namespace {

using DoConfigFn = int (*)();

// The module builds its dialog inside DoConfig and hands out no pointer, so the test looks for it
// among the top-level windows. Null means that no dialog is visible yet.
QDialog* openDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            return d;
    }
    return nullptr;
}

// Looks widgets up by object name and type, so the names used in these tests must match those the
// dialog sets.
template <typename T> T* child(QDialog* dialog, const char* name)
{
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

// The button box is found by type alone, which relies on the dialog having just one.
QPushButton* okButton(QDialog* dialog)
{
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

} // namespace

// Each test may prepare engines.conf, runs the dialog through runConfig, then checks DoConfig's
// return code and the file. The module is loaded once for all tests, while the configuration
// folder is new for each test and data row.
class TestServerConfig : public QObject
{
    Q_OBJECT

private:
    void* m_module = nullptr;
    // Points into m_module, so it can be called only while that library is loaded.
    DoConfigFn m_doConfig = nullptr;
    // Replacing it in init() also deletes the previous test's folder from the disk.
    std::unique_ptr<QTemporaryDir> m_home;
    QString confPath() const { return m_home->path() + "/Velmoran/engines.conf"; }

    // The home folder starts empty, so the subfolder has to be made first. The file is closed on
    // return, which puts the text on disk before the module reads it.
    void writeConf(const QByteArray& text)
    {
        QVERIFY(QDir().mkpath(m_home->path() + "/Velmoran"));
        QFile f(confPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Runs DoConfig while drive works the dialog; whatever drive leaves
    // open is cancelled, so a failed check cannot hang the test.
    int runConfig(const std::function<void(QDialog*)>& drive)
    {
        // Queued before the call below, because DoConfig returns only once the dialog is closed;
        // the timer fires from the event loop that runs meanwhile.
        QTimer::singleShot(0, [drive] {
            QDialog* dialog = nullptr;
            // Polls, since the timer may fire before the dialog is shown. On a timeout the lambda
            // returns here and drive is not run.
            QTRY_VERIFY_WITH_TIMEOUT((dialog = openDialog()) != nullptr, 10000);
            drive(dialog);
            // A failed check inside drive returns from drive alone, so control still gets here.
            if (dialog->isVisible())
                dialog->reject();
        });
        return m_doConfig();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // RTLD_NOW resolves the functions the module needs at load time, so an unresolved one
        // fails here and not in the middle of a test.
        m_module = ::dlopen(PARLEX_PXCONFIG_PATH, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(m_module, ::dlerror());
        m_doConfig = reinterpret_cast<DoConfigFn>(::dlsym(m_module, "DoConfig"));
        QVERIFY(m_doConfig);
    }
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        // The module stays loaded while this value changes from test to test, so it has to look
        // the variable up on each DoConfig call.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path()));
    }
    void cleanupTestCase()
    {
        // The handle is null when initTestCase failed to load the module, and this function runs
        // even then.
        if (m_module)
            ::dlclose(m_module);
    }

    void savesTheChosenOptions()
    {
        // The comment line and the unknown key "extra" are there to show that saving keeps what
        // the dialog does not edit.
        writeConf("; my notes\n[EnHans]\nkind=dictionary\nextra=keep\n");
        const int rc = runConfig([](QDialog* d) {
            QCOMPARE(child<QListWidget>(d, "directionList")->count(), 6);
            // Row 4 is the direction stored as HansEn, which the file does not mention yet.
            child<QListWidget>(d, "directionList")->setCurrentRow(4);
            child<QComboBox>(d, "kindCombo")->setCurrentIndex(1);
            child<QComboBox>(d, "protocolCombo")->setCurrentIndex(1);
            child<QLineEdit>(d, "baseUrlEdit")->setText("http://127.0.0.1:8080/v1");
            child<QLineEdit>(d, "modelEdit")->setText("local-model");
            child<QSpinBox>(d, "timeoutSpin")->setValue(7);
            // A direction without a section starts with 4 requests in flight and the cache on.
            // Both are then changed, so the saved values can only come from the widgets.
            QCOMPARE(child<QSpinBox>(d, "inFlightSpin")->value(), 4);
            QVERIFY(child<QCheckBox>(d, "cacheCheck")->isChecked());
            child<QSpinBox>(d, "inFlightSpin")->setValue(8);
            child<QCheckBox>(d, "cacheCheck")->setChecked(false);
            // This is the name of an environment variable, not the key itself; the name is what
            // gets saved.
            child<QLineEdit>(d, "keyEnvEdit")->setText("MY_SERVER_KEY");
            // Another direction's form must not take this one's values.
            child<QListWidget>(d, "directionList")->setCurrentRow(0);
            QCOMPARE(child<QComboBox>(d, "kindCombo")->currentIndex(), 0);
            QTest::mouseClick(okButton(d), Qt::LeftButton);
        });
        // DoConfig returns 1 when the options were accepted and 0 when the dialog was cancelled.
        QCOMPARE(rc, 1);

        const QByteArray text = readBytes(confPath());
        QVERIFY(text.contains("; my notes"));
        QVERIFY(text.contains("extra=keep"));
        EnginesConfFile conf;
        QVERIFY(conf.load(confPath().toStdString()));
        QCOMPARE(conf.value("EnHans", "kind"), std::string("dictionary"));
        QCOMPARE(conf.value("HansEn", "kind"), std::string("server"));
        QCOMPARE(conf.value("HansEn", "protocol"), std::string("openai"));
        QCOMPARE(conf.value("HansEn", "baseUrl"), std::string("http://127.0.0.1:8080/v1"));
        QCOMPARE(conf.value("HansEn", "model"), std::string("local-model"));
        QCOMPARE(conf.value("HansEn", "timeout"), std::string("7"));
        QCOMPARE(conf.value("HansEn", "apiKeyEnv"), std::string("MY_SERVER_KEY"));
        QCOMPARE(conf.value("HansEn", "inFlight"), std::string("8"));
        QCOMPARE(conf.value("HansEn", "cache"), std::string("off"));
        // HantEn was neither in the file nor touched in the dialog, and must read as a dictionary
        // direction.
        QCOMPARE(conf.value("HantEn", "kind"), std::string("dictionary"));

        // Opened again, the dialog shows what was saved.
        runConfig([](QDialog* d) {
            // This run only looks and leaves the dialog open, so runConfig cancels it.
            child<QListWidget>(d, "directionList")->setCurrentRow(4);
            QCOMPARE(child<QComboBox>(d, "kindCombo")->currentIndex(), 1);
            QCOMPARE(child<QLineEdit>(d, "modelEdit")->text(), QStringLiteral("local-model"));
        });
    }

    void cancelLeavesTheFile()
    {
        writeConf("[EnHans]\nkind=dictionary\n");
        const QByteArray before = readBytes(confPath());
        const int rc = runConfig([](QDialog* d) {
            // Without a change there would be nothing to lose, and an untouched file would prove
            // little.
            child<QComboBox>(d, "kindCombo")->setCurrentIndex(1);
            QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                              Qt::LeftButton);
        });
        QCOMPARE(rc, 0);
        // Comparing bytes also catches a rewrite that keeps the values but alters the layout.
        QCOMPARE(readBytes(confPath()), before);
    }

    void badOptionsKeepTheDialogOpen_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("model");
        QTest::newRow("not http") << 0 << "ftp://127.0.0.1/"
                                  << "";
        // The address is well formed here, so the empty model alone must be refused.
        QTest::newRow("chat without model") << 1 << "http://127.0.0.1:11434"
                                            << "";
    }
    void badOptionsKeepTheDialogOpen()
    {
        QFETCH(int, protocol);
        QFETCH(QString, address);
        QFETCH(QString, model);
        const int rc = runConfig([&](QDialog* d) {
            child<QListWidget>(d, "directionList")->setCurrentRow(2);
            child<QComboBox>(d, "kindCombo")->setCurrentIndex(1);
            child<QComboBox>(d, "protocolCombo")->setCurrentIndex(protocol);
            child<QLineEdit>(d, "baseUrlEdit")->setText(address);
            child<QLineEdit>(d, "modelEdit")->setText(model);
            // Leave the bad direction first: the check covers every direction.
            child<QListWidget>(d, "directionList")->setCurrentRow(0);
            QTest::mouseClick(okButton(d), Qt::LeftButton);
            QVERIFY(d->isVisible());
            // The selection went back from row 0 to row 2, so the user sees the form that the
            // message is about.
            QCOMPARE(child<QListWidget>(d, "directionList")->currentRow(), 2);
            QVERIFY(!child<QLabel>(d, "statusLabel")->text().isEmpty());
        });
        // OK left the dialog open, so it was runConfig's reject() that ended it, hence 0.
        QCOMPARE(rc, 0);
        // The home folder started empty, so a file here could only come from the refused OK.
        QVERIFY(!QFile::exists(confPath()));
    }

    void protocolSwitchCarriesTheDefaultAddress()
    {
        runConfig([](QDialog* d) {
            auto* protocol = child<QComboBox>(d, "protocolCombo");
            auto* address = child<QLineEdit>(d, "baseUrlEdit");
            child<QComboBox>(d, "kindCombo")->setCurrentIndex(1);
            QCOMPARE(address->text(), QStringLiteral("http://127.0.0.1:5000"));
            protocol->setCurrentIndex(1);
            // The address was still the old protocol's default, so the switch replaces it with the
            // new protocol's default.
            QCOMPARE(address->text(), QStringLiteral("http://127.0.0.1:11434"));
            address->setText("http://127.0.0.1:9999");
            protocol->setCurrentIndex(0);
            // An address the user typed matches no default and must survive the switch.
            QCOMPARE(address->text(), QStringLiteral("http://127.0.0.1:9999"));
        });
    }

    void unreadableFileIsNotOverwritten()
    {
        // A folder where the file should be: it cannot be read, so nothing may be saved.
        QVERIFY(QDir().mkpath(confPath()));
        const int rc = runConfig([](QDialog* d) {
            // OK is disabled from the start, so the user learns of the problem before filling in
            // anything.
            QVERIFY(!okButton(d)->isEnabled());
            QVERIFY(!child<QLabel>(d, "statusLabel")->text().isEmpty());
        });
        QCOMPARE(rc, 0);
        QVERIFY(QFileInfo(confPath()).isDir());
    }

    void testConnection_data()
    {
        // "server" selects the setup in testConnection(); "expected" is only the start of the
        // status line, which may go on after it.
        QTest::addColumn<QString>("server"); // "up", "down" or "refusing"
        QTest::addColumn<QString>("expected");
        QTest::newRow("answering server")
            << "up" << QStringLiteral("连接成功。译文：译:Hello, world.");
        QTest::newRow("no server") << "down" << QStringLiteral("连接失败：无法连接服务器");
        // The server sends the key back in its error text, and the dialog must show *** in its
        // place.
        QTest::newRow("server refuses the key")
            << "refusing"
            << QStringLiteral(
                   "连接失败：服务器返回错误（the server answered HTTP 401: bad key ***）");
    }
    void testConnection()
    {
        QFETCH(QString, server);
        QFETCH(QString, expected);
        // The dialog is given only this variable's name, so the key can reach the server only if
        // the module reads the environment.
        qputenv("PARLEX_TEST_CONFIG_KEY", "secret-key-42");
        FakeServer fake;
        const bool refusing = server == "refusing";
        // The handler is called for requests served in FakeServer's own thread, so it takes the
        // flag by value.
        fake.setHandler([refusing](const FakeServer::Request& r) {
            if (r.path != "/translate")
                return FakeServer::Reply(404, "{}");
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            // Echoes the key, as a careless server might.
            if (refusing)
                return FakeServer::Reply(401, "{\"error\":\"bad key " +
                                                  body.value("api_key").toString().toUtf8() +
                                                  "\"}");
            // The added prefix shows that the translation in the status line came from this
            // server.
            return FakeServer::Reply(
                200,
                QJsonDocument(QJsonObject{{"translatedText", "译:" + body.value("q").toString()}})
                    .toJson());
        });
        QString address = QString::fromLatin1(fake.baseUrl());
        if (server == "down") {
            // Listening on port 0 picks a free port. The probe closes at the end of this block, so
            // the address then leads to a port where nothing listens.
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            address = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        }

        const int rc = runConfig([&](QDialog* d) {
            child<QComboBox>(d, "kindCombo")->setCurrentIndex(1);
            child<QLineEdit>(d, "baseUrlEdit")->setText(address);
            child<QLineEdit>(d, "keyEnvEdit")->setText("PARLEX_TEST_CONFIG_KEY");
            // Shorter than the 15 seconds waited below, so a stalled request should end with a
            // message before the check gives up.
            child<QSpinBox>(d, "timeoutSpin")->setValue(5);
            auto* button = child<QPushButton>(d, "testButton");
            QVERIFY(button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
            // The button is enabled again when the result is in. The first check is made at once,
            // so the click must already have disabled the button by the time mouseClick returns.
            QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 15000);
            const QString status = child<QLabel>(d, "statusLabel")->text();
            QVERIFY2(status.startsWith(expected), qPrintable(status));
            QVERIFY(!status.contains("secret-key-42"));
            // What a screen reader says of the line is the result itself.
            QAccessibleInterface* line =
                QAccessible::queryAccessibleInterface(child<QLabel>(d, "statusLabel"));
            QVERIFY(line && line->text(QAccessible::Name).contains(status));
        });
        QCOMPARE(rc, 0);
        // Testing saves nothing.
        QVERIFY(!QFile::exists(confPath()));
        // Looks at the second request, index 1. With fewer requests value() gives an empty one,
        // and the comparison fails without reading past the list.
        if (server == "up")
            QCOMPARE(QJsonDocument::fromJson(fake.requests().value(1).body)
                         .object()
                         .value("api_key")
                         .toString(),
                     QStringLiteral("secret-key-42"));
    }

    // Closing the dialog while a test waits on a silent server stops the test
    // instead of holding the window for the test's whole timeout.
    void closingStopsASilentTest_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancel") << false;
        QTest::newRow("ok") << true;
    }
    void closingStopsASilentTest()
    {
        QFETCH(bool, accept);
        FakeServer fake;
        // The server takes the request and never answers, so the wait can end only by closing the
        // dialog or by the timeout.
        fake.setHandler([](const FakeServer::Request&) { return FakeServer::Reply::hanging(); });
        const int rc = runConfig([&](QDialog* d) {
            child<QComboBox>(d, "kindCombo")->setCurrentIndex(1);
            child<QLineEdit>(d, "baseUrlEdit")->setText(QString::fromLatin1(fake.baseUrl()));
            // The longest timeout the box allows keeps the test from ending by itself before the
            // dialog is closed.
            child<QSpinBox>(d, "timeoutSpin")
                ->setValue(child<QSpinBox>(d, "timeoutSpin")->maximum());
            QTest::mouseClick(child<QPushButton>(d, "testButton"), Qt::LeftButton);
            // Closing before the request has arrived would not exercise a test that is waiting.
            QTRY_VERIFY_WITH_TIMEOUT(!fake.requests().isEmpty(), 15000);
            if (accept)
                d->accept();
            else
                d->reject();
            // Checked without polling, so the dialog must be hidden as soon as accept() or
            // reject() returns.
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(rc, accept ? 1 : 0);
        // Stopping the connection test must not change what closing means: accepting still saves
        // the file, and cancelling writes none.
        QCOMPARE(QFile::exists(confPath()), accept);
    }
};

// QTEST_MAIN creates the QApplication that the module's widgets need.
QTEST_MAIN(TestServerConfig)
#include "tst_server_config.moc"
