#pragma once
// The splash picture shown over the main window for a moment at a start
// without a file. It goes away after 750 ms or at the first key or mouse
// press, which it swallows.

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class CSplashWnd : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kShowMs = 750;

    // Start-up allows the splash only when no file was named.
    static void setSplashEnabled(bool enabled);
    static bool isSplashEnabled();

    // Shows the splash over parent unless it is not enabled or one is showing;
    // returns the window shown, nullptr when none.
    static CSplashWnd* showSplash(QWidget* parent);
    static void hideSplash();
    static CSplashWnd* current();

    // True when event is a press that hides the splash and must be discarded.
    static bool filterSplashEvent(const QEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CSplashWnd(const QPixmap& picture, QWidget* parent);

    QPixmap m_picture;
    QPointer<QWidget> m_owner;
    static bool s_enabled;
    static QPointer<CSplashWnd> s_current;
};
