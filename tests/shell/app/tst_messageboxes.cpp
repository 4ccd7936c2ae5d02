/*
 * Shows a message box whose text is much shorter than its title and checks that the box is still
 * wide enough for the caption.
 */
#include "MessageBoxTitle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>

class TestMessageBoxes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void captionFitsAboveShortText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("application title, one word")
            << QStringLiteral("Velmoran全文翻译") << QStringLiteral("完成");
        QTest::newRow("long caption")
            << QStringLiteral("Velmoran全文翻译 - 简体中文=>英文 批量翻译报告")
            << QStringLiteral("是");
    }
    void captionFitsAboveShortText()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok);
        // Has to come before show(), so that the box is laid out with the reserved width from the
        // start.
        reserveTitleWidth(box);
        box.show();
        // Measures with the font Qt uses for subwindow title bars; the 60 pixels on top are room
        // beyond the bare text.
        const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
        QVERIFY2(box.width() > metrics.horizontalAdvance(title) + 60,
                 qPrintable(QStringLiteral("width %1").arg(box.width())));
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
