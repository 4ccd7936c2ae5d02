/*
 * Checks that a link label passes its address to an opener, recolours itself as its state changes
 * and turns a failure code into a message, and that the about box works with such links.
 * FakeDesktop takes the place of the desktop: it notes the URL and gives a preset answer, so no
 * browser starts. Prompts are scripted instead of shown. A test has to install the opener before
 * the first click, key press or openLink call. The colour tests rest on one priority: hover, then
 * focus, then visited, then the plain link colour.
 */
#include "AboutDlg.h"
#include "HyperLink.h"
#include "ScriptedPrompts.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Written out as one literal, so the failure test gets its expected text without calling
// linkErrorText. The second paragraph is the reason listed for code 31 further down.
const QString kNoHandler = QStringLiteral(
    "Can't open link:\n\nThere is no application associated\nwith the given filename extension.");

struct FakeDesktop
{
    bool succeeds = true;
    QList<QUrl> opened;
    // The returned function captures this, so the FakeDesktop must still exist whenever a link
    // calls its opener. It reads succeeds at the time of the call, not when the opener is made.
    CHyperLink::Opener opener()
    {
        return [this](const QUrl& url) {
            // Recorded before answering, so refused attempts are counted too.
            opened.append(url);
            return succeeds;
        };
    }
};

} // namespace

class TestHyperLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialState();
    void clickOpensAndShowsFocusThenVisited();
    void failureReportsTheReasonAndStaysUnvisited();
    void spaceBarOpens();
    void flagsChooseTheColour_data();
    void flagsChooseTheColour();
    void shellOpenReasons_data();
    void shellOpenReasons();
    void linkErrorTexts_data();
    void linkErrorTexts();
    void versionText_data();
    void versionText();
    void aboutBoxClosesOnAClickOutsideTheLinks();
};

void TestHyperLink::initialState()
{
    ScriptedPrompts prompts;
    // The links are declared after their parent, so they are destroyed first and detach
    // themselves. The other way round the parent would delete a child that lives on the stack.
    QWidget parent;
    CHyperLink link(QStringLiteral("https://www.velmoran.example/"), prompts, &parent);
    QCOMPARE(link.link(), QStringLiteral("https://www.velmoran.example/"));
    QCOMPARE(link.toolTip(), link.link());
    // No flags were passed above, so this pins the value the constructor falls back to.
    QCOMPARE(link.linkFlags(), quint32(0x15));
    QVERIFY(link.font().underline());
    QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(link.currentColour(), CHyperLink::kLinkColour);
    QCOMPARE(link.palette().color(QPalette::WindowText), CHyperLink::kLinkColour);
    // Sized to its text.
    QCOMPARE(link.width(), link.fontMetrics().size(Qt::TextSingleLine, link.text()).width());

    // Flags that are passed replace the defaults instead of adding to them: NoHandCursor alone
    // also loses the underline. The label reads "site" while the tooltip still gives the real
    // address.
    CHyperLink plain(QStringLiteral("site"), prompts, &parent, QStringLiteral("https://x.example/"),
                     CHyperLink::NoHandCursor);
    QVERIFY(!plain.font().underline());
    QVERIFY(plain.cursor().shape() != Qt::PointingHandCursor);
    QCOMPARE(plain.toolTip(), QStringLiteral("https://x.example/"));
}

void TestHyperLink::clickOpensAndShowsFocusThenVisited()
{
    ScriptedPrompts prompts;
    FakeDesktop desktop;
    QWidget window;
    // Owned by window, which deletes it. The desktop is declared before window and so outlives the
    // link.
    auto* link = new CHyperLink(QStringLiteral("https://www.velmoran.example/"), prompts, &window);
    link->setOpener(desktop.opener());
    // Gives the focus somewhere to go later, so that the focus colour can make way for the visited
    // one.
    auto* other = new QLabel(QStringLiteral("other"), &window);
    other->setFocusPolicy(Qt::StrongFocus);
    other->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    // hasFocus is true only inside the active window, so the focus checks below would fail without
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTest::mousePress(link, Qt::LeftButton);
    QVERIFY(desktop.opened.isEmpty()); // opens when the button comes up
    QTest::mouseRelease(link, Qt::LeftButton);
    QCOMPARE(desktop.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.velmoran.example/"))});
    QVERIFY(link->isVisited());
    QVERIFY(link->hasFocus());
    // The link is visited and focused at once here, and focus wins.
    QCOMPARE(link->currentColour(), CHyperLink::kFocusColour);

    other->setFocus();
    QTRY_VERIFY(!link->hasLinkFocus());
    QCOMPARE(link->currentColour(), CHyperLink::kVisitedColour);
    QCOMPARE(link->palette().color(QPalette::WindowText), CHyperLink::kVisitedColour);
    QVERIFY(prompts.shownMessages().isEmpty());
}

void TestHyperLink::failureReportsTheReasonAndStaysUnvisited()
{
    ScriptedPrompts prompts;
    FakeDesktop desktop;
    desktop.succeeds = false;
    QWidget window;
    CHyperLink link(QStringLiteral("https://www.velmoran.example/"), prompts, &window);
    link.setOpener(desktop.opener());

    // The answer has to be scripted before openLink runs, because the failure is reported during
    // that call.
    prompts.answer(PromptAnswer::Ok, kNoHandler);
    QVERIFY(!link.openLink());
    QVERIFY(!link.isVisited());
    // One recorded URL shows that the opener was reached and its refusal caused the failure, not
    // an earlier check of the address.
    QCOMPARE(desktop.opened.size(), 1);
}

void TestHyperLink::spaceBarOpens()
{
    ScriptedPrompts prompts;
    FakeDesktop desktop;
    QWidget window;
    // The address has no scheme. Parsed as it stands, QUrl would take it for a path with no host,
    // so the checks below prove that http was put in front.
    CHyperLink link(QStringLiteral("www.velmoran.example"), prompts, &window);
    link.setOpener(desktop.opener());
    QTest::keyClick(&link, Qt::Key_A);
    QVERIFY(desktop.opened.isEmpty());
    QTest::keyClick(&link, Qt::Key_Space);
    QCOMPARE(desktop.opened.size(), 1);
    QCOMPARE(desktop.opened[0].scheme(), QStringLiteral("http"));
    QCOMPARE(desktop.opened[0].host(), QStringLiteral("www.velmoran.example"));
    QVERIFY(link.isVisited());
}

void TestHyperLink::flagsChooseTheColour_data()
{
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<bool>("hover");
    QTest::addColumn<bool>("focus");
    QTest::addColumn<bool>("visited");
    QTest::addColumn<QColor>("colour");

    const quint32 def = CHyperLink::DefaultFlags;
    QTest::newRow("plain") << def << false << false << false << CHyperLink::kLinkColour;
    QTest::newRow("default flags never hover")
        << def << true << false << false << CHyperLink::kLinkColour;
    // All three states are on, so this row shows that hover beats both focus and visited. UseHover
    // has to be added because the default set lacks it, as the row before shows.
    QTest::newRow("hover flag") << (def | CHyperLink::UseHover) << true << true << true
                                << CHyperLink::kHoverColour;
    QTest::newRow("focus over visited") << def << false << true << true << CHyperLink::kFocusColour;
    // With the focus colour switched off, a focused link falls through to the visited colour.
    QTest::newRow("no focus colour")
        << (def | CHyperLink::NoFocusColour) << false << true << true << CHyperLink::kVisitedColour;
    QTest::newRow("visited") << def << false << false << true << CHyperLink::kVisitedColour;
}

void TestHyperLink::flagsChooseTheColour()
{
    QFETCH(quint32, flags);
    QFETCH(bool, hover);
    QFETCH(bool, focus);
    QFETCH(bool, visited);
    QFETCH(QColor, colour);

    ScriptedPrompts prompts;
    FakeDesktop desktop;
    QWidget window;
    CHyperLink link(QStringLiteral("https://x.example/"), prompts, &window, QString(), flags);
    link.setOpener(desktop.opener());
    // A successful openLink is what marks the link as visited; the fake answers true unless told
    // otherwise.
    if (visited)
        QVERIFY(link.openLink());
    if (hover) {
        // The enter and focus events are built by hand, so the result does not depend on a shown
        // window or on where the real pointer is.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(&link, &enter);
        QVERIFY(link.isHovered());
    }
    if (focus) {
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(&link, &in);
    }
    QCOMPARE(link.currentColour(), colour);
    // The palette is what gets painted, so it has to follow currentColour in each state.
    QCOMPARE(link.palette().color(QPalette::WindowText), colour);
}

void TestHyperLink::shellOpenReasons_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("desktopSucceeds");
    QTest::addColumn<int>("result");

    QTest::newRow("web address") << "https://www.velmoran.example/" << true << CHyperLink::kOpened;
    QTest::newRow("no handler") << "https://www.velmoran.example/" << false << 31;
    QTest::newRow("empty") << "" << true << 2;
    // The folder decides the code: /tmp exists and only the file is missing, which gives 2. In the
    // next row the folder itself is missing, which gives 3.
    QTest::newRow("missing file") << "/tmp/parlex-no-such-file.html" << true << 2;
    QTest::newRow("missing folder") << "/parlex-no-such-folder/x.html" << true << 3;
}

void TestHyperLink::shellOpenReasons()
{
    QFETCH(QString, address);
    QFETCH(bool, desktopSucceeds);
    QFETCH(int, result);
    FakeDesktop desktop;
    desktop.succeeds = desktopSucceeds;
    QCOMPARE(CHyperLink::shellOpen(address, desktop.opener()), result);
    // Files that are not there never reach the desktop.
    QCOMPARE(desktop.opened.size(), result == 2 || result == 3 ? 0 : 1);
}

void TestHyperLink::linkErrorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");

    QTest::newRow("0") << 0 << "The operating system is out\nof memory or resources.";
    QTest::newRow("2") << 2 << "The specified file was not found.";
    // The comparison is exact, so trimming the message would break this row.
    QTest::newRow("26 keeps its blank") << 26 << "A sharing violation occurred. ";
    QTest::newRow("31") << 31
                        << "There is no application associated\nwith the given filename extension.";
    QTest::newRow("32") << 32 << "The specified dynamic-link library was not found.";
    // Code 4 has no text of its own, so its number is put into the general message.
    QTest::newRow("unknown") << 4 << "Unknown Error (4) occurred.";
}

void TestHyperLink::linkErrorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, reason);
    QCOMPARE(CHyperLink::linkErrorText(code), QStringLiteral("Can't open link:\n\n") + reason);
}

void TestHyperLink::versionText_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");
    // Each comma and the blank after it turn into one dot; a version that already has dots comes
    // back unchanged.
    QTest::newRow("resource style") << "4, 0, 0, 0"
                                    << "4.0.0.0";
    QTest::newRow("dotted") << "1.0.0"
                            << "1.0.0";
    QTest::newRow("none") << ""
                          << "";
}

void TestHyperLink::versionText()
{
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    QCOMPARE(CAboutDlg::normalisedVersion(raw), shown);
}

void TestHyperLink::aboutBoxClosesOnAClickOutsideTheLinks()
{
    ScriptedPrompts prompts;
    CAboutDlg about(prompts);
    QCOMPARE(about.size(), QSize(480, 300));
    QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(about.versionLabel()->text(), QStringLiteral(PARLEX_VERSION));
    FakeDesktop desktop;
    // All three openers are replaced before the box is shown, so a click cannot reach the real
    // desktop.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(about.link(i)->link().startsWith(QLatin1String("https://")));
        about.link(i)->setOpener(desktop.opener());
    }
    about.show();

    // A click on a link opens it and keeps the box.
    QTest::mouseClick(about.link(1), Qt::LeftButton);
    QCOMPARE(desktop.opened.size(), 1);
    QVERIFY(about.isVisible());

    // Sent to the dialog itself, at a point that must stay clear of the three links if the layout
    // changes. Closing this way counts as Rejected.
    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Rejected));

    // The same box is used again, so Return must replace the earlier Rejected result with
    // Accepted.
    about.show();
    QTest::keyClick(&about, Qt::Key_Return);
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestHyperLink)
#include "tst_hyperlink.moc"
