#pragma once
// Wizard step 3: the encodings of the sources and of the translations.

#include <QWizardPage>

class QAbstractButton;
class QButtonGroup;

class CPPSelCode : public QWizardPage
{
    Q_OBJECT

public:
    explicit CPPSelCode(QWidget* parent = nullptr);

    // Encoding index 0 GBK, 1 BIG5, 2 SHIFT-JIS, 3 UTF-8, 4 UTF-16; the
    // sources' -1 detects each file's (its button is kDetect).
    int srcCode() const;
    int dstCode() const;
    static constexpr int kDetect = 5;

    // Checks the source choice for code (-1 detect) unless the user has
    // made one on this page.
    void proposeSource(int code);

    QAbstractButton* srcButton(int code) const;
    QAbstractButton* dstButton(int code) const;

private:
    QButtonGroup* m_pSrc;
    QButtonGroup* m_pDst;
    bool m_bSrcChosen = false;
};
