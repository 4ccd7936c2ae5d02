/*
 * Makes a label act as a link. A click or Space leads to openLink(), which passes the address to
 * shellOpen() and judges the code it returns; a failure is put into words by linkErrorText() and
 * shown through the prompts. Hover, focus and visited are three flags, and the handlers that
 * change them call updateColour() so that the palette follows.
 */
#include "HyperLink.h"

#include "IPrompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>

const QColor CHyperLink::kLinkColour(0, 0, 255);
const QColor CHyperLink::kVisitedColour(128, 0, 128);
const QColor CHyperLink::kFocusColour(0, 128, 128);
const QColor CHyperLink::kHoverColour(255, 0, 0);

// With an empty link the text doubles as the address; with an empty text the address is shown
// instead.
CHyperLink::CHyperLink(const QString& text, IPrompts& prompts, QWidget* parent, const QString& link,
                       quint32 flags)
    : QLabel(text, parent), m_prompts(prompts),
      m_opener([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      m_dwLinkFlags(flags), m_strLink(link.isEmpty() ? text : link)
{
    if (QLabel::text().isEmpty())
        setText(m_strLink);
    // Keeps Qt from taking an address or caption with markup characters for rich text.
    setTextFormat(Qt::PlainText);
    setAccessibleName(QLabel::text());
    setAccessibleDescription(m_strLink);
    setToolTip(m_strLink);
    setFocusPolicy((m_dwLinkFlags & FocusOnClick) ? Qt::StrongFocus : Qt::TabFocus);
    if (!(m_dwLinkFlags & NoHandCursor))
        setCursor(Qt::PointingHandCursor);

    QFont underlined = font();
    underlined.setUnderline(m_dwLinkFlags & Underline);
    setFont(underlined);
    if (m_dwLinkFlags & AutoSize)
        fitToText();
    updateColour();
}

// Hover wins over focus, and focus over visited: a visited link is red under the pointer if
// UseHover is set, teal while it has the focus unless NoFocusColour is set, and purple otherwise.
QColor CHyperLink::currentColour() const
{
    if (m_bHover && (m_dwLinkFlags & UseHover))
        return kHoverColour;
    if (!(m_dwLinkFlags & NoFocusColour) && m_bFocus)
        return kFocusColour;
    return m_bVisited ? kVisitedColour : kLinkColour;
}

void CHyperLink::updateColour()
{
    QPalette shades = palette();
    shades.setColor(QPalette::WindowText, currentColour());
    setPalette(shades);
}

bool CHyperLink::openLink()
{
    const int result = shellOpen(m_strLink, m_opener);
    // The codes follow the ShellExecute convention, where 32 and below are errors; kOpened
    // therefore has to be greater than 32.
    if (result > 32) {
        m_bVisited = true;
        updateColour();
        return true;
    }
    QApplication::beep();
    m_prompts.message(PromptIcon::Warning, PromptButtons::Ok, linkErrorText(result));
    return false;
}

int CHyperLink::shellOpen(const QString& address, const Opener& opener)
{
    const QString trimmed = address.trimmed();
    // Supplies a missing scheme, and turns the name of an existing file in the current folder into
    // a local file address.
    const QUrl url = QUrl::fromUserInput(trimmed, QDir::currentPath());
    if (trimmed.isEmpty() || !url.isValid())
        return 2;
    if (url.isLocalFile()) {
        const QFileInfo target(url.toLocalFile());
        // For /data/gone/a.txt the result is 3 if the folder is missing and 2 if only the file is.
        // Other addresses skip this test and go straight to the opener.
        if (!target.exists())
            return target.absoluteDir().exists() ? 2 : 3;
    }
    if (!opener || !opener(url))
        return 31;
    return kOpened;
}

QString CHyperLink::linkErrorText(int code)
{
    QString reason;
    // shellOpen() itself fails with 2, 3 or 31; the other cases cover further codes of the same
    // convention.
    switch (code) {
    case 0:
        reason = QStringLiteral("The operating system is out\nof memory or resources.");
        break;
    case 2:
        reason = QStringLiteral("The specified file was not found.");
        break;
    case 3:
        reason = QStringLiteral("The specified path was not found.");
        break;
    case 5:
        reason = QStringLiteral("The operating system denied\naccess to the specified file.");
        break;
    case 8:
        reason = QStringLiteral("There was not enough memory to complete the operation.");
        break;
    case 11:
        reason =
            QStringLiteral("The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).");
        break;
    case 26:
        reason = QStringLiteral("A sharing violation occurred. ");
        break;
    case 27:
        reason = QStringLiteral("The filename association is\nincomplete or invalid.");
        break;
    case 28:
        reason = QStringLiteral(
            "The DDE transaction could not\nbe completed because the request timed out.");
        break;
    case 29:
        reason = QStringLiteral("The DDE transaction failed.");
        break;
    case 30:
        reason = QStringLiteral("The DDE transaction could not\nbe completed because other DDE "
                                "transactions\nwere being processed.");
        break;
    case 31:
        reason = QStringLiteral(
            "There is no application associated\nwith the given filename extension.");
        break;
    case 32:
        reason = QStringLiteral("The specified dynamic-link library was not found.");
        break;
    default:
        // A code without a text of its own is named by number, so 7 gives "Unknown Error (7)
        // occurred."
        reason = QStringLiteral("Unknown Error (%1) occurred.").arg(code);
        break;
    }
    return QStringLiteral("Can't open link:\n\n") + reason;
}

void CHyperLink::fitToText()
{
    const QSize text = fontMetrics().size(Qt::TextSingleLine, QLabel::text());
    const QMargins frame = contentsMargins();
    const QSize wanted(text.width() + frame.left() + frame.right() + 2 * margin(),
                       text.height() + frame.top() + frame.bottom() + 2 * margin());
    // setTop() and setLeft() move one edge and keep the opposite one, so height and width are set
    // after them. A right-aligned label from 10 to 209 with a wanted width of 100 gets left 209 +
    // 1 - 100 = 110 and still ends at 209.
    QRect area = geometry();
    const Qt::Alignment align = alignment();
    if (align & Qt::AlignVCenter)
        area.setTop(area.center().y() - wanted.height() / 2);
    area.setHeight(wanted.height());
    if (align & Qt::AlignHCenter)
        area.setLeft(area.center().x() - wanted.width() / 2);
    else if (align & Qt::AlignRight)
        area.setLeft(area.right() + 1 - wanted.width());
    area.setWidth(wanted.width());
    setGeometry(area);
}

void CHyperLink::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    if (m_dwLinkFlags & FocusOnClick)
        setFocus(Qt::MouseFocusReason);
    if (m_dwLinkFlags & OpenOnDown)
        openLink();
    // Set even if the press gave no keyboard focus, because mouseReleaseEvent() opens the link
    // only while this is true.
    m_bFocus = true;
    updateColour();
    // An accepted press does not travel on to the parent; the about box would close on it.
    event->accept();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    // With OpenOnDown the press has already opened the link, and the release must not open it
    // again.
    if (m_bFocus && !(m_dwLinkFlags & OpenOnDown))
        openLink();
    event->accept();
}

void CHyperLink::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space) {
        openLink();
        event->accept();
        return;
    }
    // Enter is not handled here and goes on to the parent, where a dialog can use it.
    QLabel::keyPressEvent(event);
}

void CHyperLink::focusInEvent(QFocusEvent* event)
{
    m_bFocus = true;
    updateColour();
    QLabel::focusInEvent(event);
}

void CHyperLink::focusOutEvent(QFocusEvent* event)
{
    m_bFocus = false;
    // Only enterEvent() sets this again, so a link that loses the focus under the pointer stays
    // without its hover colour until the pointer comes back.
    m_bHover = false;
    updateColour();
    QLabel::focusOutEvent(event);
}

void CHyperLink::enterEvent(QEnterEvent* event)
{
    m_bHover = true;
    updateColour();
    QLabel::enterEvent(event);
}

void CHyperLink::leaveEvent(QEvent* event)
{
    m_bHover = false;
    updateColour();
    QLabel::leaveEvent(event);
}
