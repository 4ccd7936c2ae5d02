#pragma once
// The about box: a borderless picture with the version of the build and the
// contact lines painted over it, three of them links. A click outside the
// links closes it.

#include <QDialog>
#include <QPixmap>

class CHyperLink;
class IPrompts;
class QLabel;

class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(IPrompts& prompts, QWidget* parent = nullptr);

    // The build's version, "," turned into "." and blanks removed.
    static QString fileVersionText();
    static QString normalisedVersion(const QString& version);

    QLabel* versionLabel() const { return m_version; }
    // 0 the support site (1051), 1 and 2 the maker's sites (1052, 1053).
    CHyperLink* link(int index) const { return m_links[index]; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap m_picture;
    QLabel* m_version = nullptr;
    CHyperLink* m_links[3] = {};
};
