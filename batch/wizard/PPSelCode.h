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

    // Encoding index 0 GBK, 1 BIG5, 2 SHIFT-JIS.
    int srcCode() const;
    int dstCode() const;

    QAbstractButton* srcButton(int code) const;
    QAbstractButton* dstButton(int code) const;

private:
    QButtonGroup* m_pSrc;
    QButtonGroup* m_pDst;
};
