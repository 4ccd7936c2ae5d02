/*
 * Runs tables of rectangles through firstStartRect, which centres a share of a screen's free area,
 * and keptOnScreen, which moves or shrinks a wanted rectangle to fit. Qt Test calls each slot once
 * per row of its "_data" namesake.
 */
#include "FramePlacement.h"

#include <QTest>

class TestFramePlacement : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void centredShareOfTheScreen_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("1280x800") << QRect(0, 0, 1280, 800) << QRect(128, 80, 1024, 640);
        // Four fifths of 1920x1048 is 1536x838, rounded down; the top is 32 + (1048 - 838) / 2 =
        // 137.
        QTest::newRow("1920x1080 below a panel")
            << QRect(0, 32, 1920, 1048) << QRect(192, 137, 1536, 838);
        QTest::newRow("second screen to the right")
            << QRect(1920, 0, 2560, 1440) << QRect(2176, 144, 2048, 1152);
        // Four fifths would be 640x480, but the whole area is expected here.
        QTest::newRow("screen smaller than the frame")
            << QRect(0, 0, 800, 600) << QRect(0, 0, 800, 600);
    }
    void centredShareOfTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        const QRect rect = firstStartRect(available);
        QCOMPARE(rect, expected);
        QVERIFY(available.contains(rect));
    }
    void keptOnScreen_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("inside stays") << QRect(100, 100, 800, 600) << QRect(100, 100, 800, 600);
        QTest::newRow("partly off to the right")
            << QRect(1000, 100, 800, 600) << QRect(480, 100, 800, 600);
        QTest::newRow("above and left") << QRect(-300, -50, 800, 600) << QRect(0, 32, 800, 600);
        // Size is kept: left is 1280 - 800 = 480, top is 32 + 1016 - 600 = 448.
        QTest::newRow("screen that is gone")
            << QRect(3000, 1500, 800, 600) << QRect(480, 448, 800, 600);
        QTest::newRow("larger than the screen")
            << QRect(-1000000, -1000000, 2000000, 2000000) << QRect(0, 32, 1280, 1016);
    }
    void keptOnScreen()
    {
        QFETCH(QRect, wanted);
        QFETCH(QRect, expected);
        // The leading :: is needed because the slot of the same name hides the free function.
        QCOMPARE(::keptOnScreen(wanted, QRect(0, 32, 1280, 1016)), expected);
    }
};

QTEST_APPLESS_MAIN(TestFramePlacement)
#include "tst_frameplacement.moc"
