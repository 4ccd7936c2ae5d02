/*
 * Draws a sunken frame filled with one colour and emits clicked() for a left release inside it or
 * for Space and Enter. Choosing the new colour is left to whoever listens.
 */
#include "ColourSwatch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CColourSwatch::CColourSwatch(const QString& accessibleName, QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
}

void CColourSwatch::setColour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void CColourSwatch::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(contentsRect(), m_colour);
    // Ended before the base class draws the frame, because a widget may have only one active
    // painter at a time.
    painter.end();
    QFrame::paintEvent(event);
}

void CColourSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QFrame::mouseReleaseEvent(event);
}

void CColourSwatch::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        Q_EMIT clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}
