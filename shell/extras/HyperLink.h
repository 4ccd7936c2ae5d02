#pragma once
// A text that is a link: it shows its target as a tooltip, changes colour when
// visited, focused or hovered, uses the hand cursor, and opens its target with
// the desktop's handler on a click or the space bar. A failure to open is
// reported through the prompts with its reason.

#include <QColor>
#include <QLabel>
#include <QUrl>
#include <functional>

class IPrompts;

class CHyperLink : public QLabel
{
    Q_OBJECT
public:
    enum Flag : quint32
    {
        Underline = 0x01,
        UseHover = 0x02,
        AutoSize = 0x04,
        OpenOnDown = 0x08,
        FocusOnClick = 0x10,
        NoHandCursor = 0x20,
        NoFocusColour = 0x40,
        DefaultFlags = Underline | AutoSize | FocusOnClick,
    };

    static const QColor kLinkColour;
    static const QColor kVisitedColour;
    static const QColor kFocusColour;
    static const QColor kHoverColour;

    // Result codes of shellOpen(): above 32 is success.
    static constexpr int kOpened = 33;

    // text: the shown text; link: the target, the text when empty.
    CHyperLink(const QString& text, IPrompts& prompts, QWidget* parent = nullptr,
               const QString& link = QString(), quint32 flags = DefaultFlags);

    QString link() const { return m_strLink; }
    quint32 linkFlags() const { return m_dwLinkFlags; }
    bool isVisited() const { return m_bVisited; }
    bool isHovered() const { return m_bHover; }
    bool hasLinkFocus() const { return m_bFocus; }
    // The colour the text is drawn in now.
    QColor currentColour() const;

    // How addresses are handed to the desktop; QDesktopServices::openUrl
    // unless replaced (tests).
    using Opener = std::function<bool(const QUrl&)>;
    void setOpener(Opener opener) { m_opener = std::move(opener); }

    // Opens the target; on failure beeps and reports the reason.
    bool openLink();

    static int shellOpen(const QString& address, const Opener& opener);
    static QString linkErrorText(int code);

    void fitToText();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateColour();

    IPrompts& m_prompts;
    Opener m_opener;
    bool m_bFocus = false;
    bool m_bHover = false;
    bool m_bVisited = false;
    quint32 m_dwLinkFlags;
    QString m_strLink;
};
