/*
 * Shows a picture window for a short time, at most one at once, and takes it down on a timer or at
 * the first press. The static s_current ties the parts together: showSplash() sets it,
 * hideSplash() clears it, and the filter installed on the application acts only while it is set.
 * setSplashEnabled(true) has to come before showSplash().
 */
#include "SplashWnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

// The pictures are compiled into this static library, whose resource
// registration the linker would drop unless it is referenced.
static void registerArtwork()
{
    Q_INIT_RESOURCE(images);
}

bool CSplashWnd::s_enabled = false;
// Becomes null by itself when the window is deleted another way, for instance along with its
// parent.
QPointer<CSplashWnd> CSplashWnd::s_current;

void CSplashWnd::setSplashEnabled(bool enabled)
{
    s_enabled = enabled;
}

bool CSplashWnd::isSplashEnabled()
{
    return s_enabled;
}

CSplashWnd* CSplashWnd::current()
{
    return s_current;
}

CSplashWnd::CSplashWnd(const QPixmap& picture, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_picture(picture),
      m_owner(parent)
{
    // close() is therefore enough to free the window; nobody else deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    // The main window keeps the keyboard while the picture is up.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAccessibleName(tr("启动画面"));
    setCursor(Qt::ArrowCursor);
    setFixedSize(m_picture.size());
}

CSplashWnd* CSplashWnd::showSplash(QWidget* parent)
{
    if (!s_enabled || s_current)
        return nullptr;
    registerArtwork();
    const QPixmap picture(QStringLiteral(":/images/splash.png"));
    if (picture.isNull())
        return nullptr;

    auto* splash = new CSplashWnd(picture, parent);
    // Centred on the parent's frame, or on the primary screen without a parent. A 400 by 300
    // picture over a 1000 by 700 frame at 0,0 goes to 300,200.
    const QRect over = parent ? parent->frameGeometry()
                              : (QGuiApplication::primaryScreen()
                                     ? QGuiApplication::primaryScreen()->availableGeometry()
                                     : QRect(QPoint(0, 0), picture.size()));
    QRect place(QPoint(0, 0), picture.size());
    place.moveCenter(over.center());
    splash->move(place.topLeft());
    s_current = splash;
    qApp->installEventFilter(splash);
    // With the splash as context the timer dies with it, so it cannot close a later splash.
    QTimer::singleShot(kShowMs, splash, &CSplashWnd::hideSplash);
    splash->show();
    // Paints now rather than when the event loop next runs, as start-up may keep it waiting.
    splash->repaint();
    return splash;
}

void CSplashWnd::hideSplash()
{
    CSplashWnd* splash = s_current;
    if (!splash)
        return;
    // Cleared before the window is closed, so events that closing sends through the filter cannot
    // start a second hide.
    s_current = nullptr;
    qApp->removeEventFilter(splash);
    QWidget* owner = splash->m_owner;
    splash->close();
    if (owner)
        owner->repaint();
}

bool CSplashWnd::filterSplashEvent(const QEvent* event)
{
    if (!s_current)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick: {
        // These four event types are carried by QMouseEvent, so the cast holds. Other buttons,
        // such as back and forward, leave the splash up.
        const auto button = static_cast<const QMouseEvent*>(event)->button();
        return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
    }
    default:
        return false;
    }
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event)
{
    // A key that is a shortcut would act before its press arrives; claiming
    // the override turns it into a plain press, which is swallowed below.
    if (event->type() == QEvent::ShortcutOverride && s_current) {
        event->accept();
        return true;
    }
    if (filterSplashEvent(event)) {
        // This closes the object whose method is running; deletion on close is deferred, so the
        // members can still be used below.
        hideSplash();
        // A click meant for the window beneath reaches it; only a key press is used up.
        const bool key = event->type() == QEvent::KeyPress;
        return key || watched == this;
    }
    return QWidget::eventFilter(watched, event);
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
    QFont title = font();
    title.setPointSizeF(title.pointSizeF() * 2.2);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    // Fixed places on the picture: the title takes y 70 to 130 and the smaller line starts at 130,
    // so they do not overlap.
    const QRect text(28, 70, 250, 60);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QApplication::applicationDisplayName());
    QFont small = font();
    painter.setFont(small);
    painter.setPen(QColor(230, 240, 240));
    painter.drawText(QRect(28, 130, 250, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     tr("英日汉全文机器翻译"));
}
