#pragma once
// A small sunken field filled with one colour; a click asks for another.

#include <QColor>
#include <QFrame>

class CColourSwatch : public QFrame
{
    Q_OBJECT
public:
    explicit CColourSwatch(const QString& accessibleName, QWidget* parent = nullptr);

    QColor colour() const { return m_colour; }
    void setColour(const QColor& colour);

    QSize sizeHint() const override { return QSize(48, 20); }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor m_colour;
};
