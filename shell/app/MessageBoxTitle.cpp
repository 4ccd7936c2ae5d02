#include "MessageBoxTitle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

void reserveTitleWidth(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // Window managers draw captions in a font of their own, usually no smaller than the
    // application's; leave room for the window icon and the close, minimise and maximise buttons.
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int decorations = 4 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 24;
    const int wanted = metrics.horizontalAdvance(box.windowTitle()) + decorations;
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                  grid->rowCount(), 0, 1, grid->columnCount());
}
