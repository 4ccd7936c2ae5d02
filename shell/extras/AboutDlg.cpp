/*
 * Places labels and links at fixed coordinates over a picture from the compiled-in resources and
 * draws the title while painting. The constructor registers the artwork before loading it, then
 * steps down the box line by line. If the picture cannot be loaded, the box takes a fixed size and
 * a plain background without the title. A left press that no link takes rejects the dialog, and
 * Enter accepts it.
 */
#include "AboutDlg.h"

#include "HyperLink.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

// The pictures are compiled into this static library, whose resource
// registration the linker would drop unless it is referenced.
static void registerArtwork()
{
    // The macro declares a function of the global namespace, so it must not be expanded inside the
    // anonymous namespace below.
    Q_INIT_RESOURCE(images);
}

namespace {

// Picture coordinates of the text lines, in the pale lower part of the picture.
constexpr int kLeft = 36;
constexpr int kValueLeft = 120;
// With a step of 24 the lines fall at 146, 170, 194, 218 and 242; the last one gets 6 more and
// lands at 272, still inside the template height of 300.
constexpr int kFirstLine = 146;
constexpr int kLineStep = 24;
constexpr QSize kTemplateSize(480, 300);

QLabel* textLabel(const QString& text, QWidget* parent, int x, int y)
{
    // The parent owns the label. No layout manages it, so it must be sized to its text here.
    auto* label = new QLabel(text, parent);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

CAboutDlg::CAboutDlg(IPrompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowTitle(tr("关于"));
    registerArtwork();
    m_picture.load(QStringLiteral(":/images/about.png"));
    setFixedSize(m_picture.isNull() ? kTemplateSize : m_picture.size());

    // Texts are dark on the picture's pale panel whatever the desktop's theme.
    QPalette shades = palette();
    shades.setColor(QPalette::WindowText, QColor(30, 40, 50));
    setPalette(shades);

    int y = kFirstLine;
    textLabel(tr("版本信息:"), this, kLeft, y);
    m_version = textLabel(fileVersionText(), this, kValueLeft, y);
    m_version->setAccessibleName(tr("版本信息"));
    y += kLineStep;
    textLabel(tr("技术支持:"), this, kLeft, y);
    textLabel(tr("电话 (010) 6000-0000"), this, kValueLeft, y);
    y += kLineStep;

    const QString addresses[3] = {QStringLiteral("https://support.velmoran.example/"),
                                  QStringLiteral("https://www.velmoran.example/"),
                                  QStringLiteral("https://dict.velmoran.example/")};
    m_links[0] = new CHyperLink(addresses[0], prompts, this);
    m_links[0]->move(kValueLeft, y);
    y += kLineStep;
    textLabel(tr("公司主页:"), this, kLeft, y);
    m_links[1] = new CHyperLink(addresses[1], prompts, this);
    m_links[1]->move(kValueLeft, y);
    y += kLineStep;
    textLabel(tr("在线词典:"), this, kLeft, y);
    m_links[2] = new CHyperLink(addresses[2], prompts, this);
    m_links[2]->move(kValueLeft, y);
    y += kLineStep + 6;
    textLabel(tr("版权所有 (C) Velmoran。保留所有权利。"), this, kLeft, y);
}

QString CAboutDlg::normalisedVersion(const QString& version)
{
    QString text = version;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    text.remove(QLatin1Char(' '));
    return text;
}

QString CAboutDlg::fileVersionText()
{
#ifdef PARLEX_VERSION
    return normalisedVersion(QStringLiteral(PARLEX_VERSION));
#else
    // A build without the macro shows an empty version value beside its caption.
    return QString();
#endif
}

void CAboutDlg::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    painter.drawPixmap(0, 0, m_picture);
    QFont title = font();
    title.setPointSizeF(title.pointSizeF() * 1.8);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRect(kLeft, 30, 260, 60), Qt::AlignLeft | Qt::AlignVCenter,
                     QApplication::applicationDisplayName());
    QDialog::paintEvent(event);
}

void CAboutDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        reject();
        return;
    }
    QDialog::mousePressEvent(event);
}

void CAboutDlg::keyPressEvent(QKeyEvent* event)
{
    // The box has no buttons; Enter closes it as a dialog's OK would.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    // Other keys have to reach QDialog, which closes the box on Escape.
    QDialog::keyPressEvent(event);
}
