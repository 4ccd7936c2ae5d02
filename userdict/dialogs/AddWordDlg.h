#pragma once
// Entry of one new user word for one direction: the word, an optional
// reading, up to three parts of speech each with its meanings and, for
// Japanese, whether the ending inflects. OK checks the input (each problem
// reported through the prompts, the dialog staying open) and leaves the
// results in the engine's form.

#include <QDialog>
#include <QList>
#include <QString>
#include <array>

class IPrompts;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CAddWordDlg : public QDialog
{
    Q_OBJECT

public:
    CAddWordDlg(int direction, IPrompts& prompts, QWidget* parent = nullptr);

    int direction() const { return m_nDirection; }
    // Fills the word field, e.g. with the text selected in a pane.
    void setProposedWord(const QString& word);
    // Results, valid after OK.
    QString word() const { return m_strWord; }
    QString reading() const { return m_strReading; }
    bool inflected() const { return m_bInflected; }
    QList<int> posCodes() const { return m_posCodes; } // ends with 0
    QString meanings() const { return m_strMeanings; }

    void accept() override;

private:
    static constexpr int kRows = 3;

    IPrompts& m_prompts;
    int m_nDirection;

    QLabel* m_pWordLabel = nullptr;
    QLineEdit* m_pWordEdit = nullptr;
    QLabel* m_pReadingLabel = nullptr;
    QLineEdit* m_pReadingEdit = nullptr;
    QCheckBox* m_pInflectedCheck = nullptr;
    std::array<QComboBox*, kRows> m_posLists{};
    std::array<QLineEdit*, kRows> m_meaningEdits{};

    QString m_strWord;
    QString m_strReading;
    bool m_bInflected = false;
    std::array<int, kRows> m_nPos{};
    std::array<QString, kRows> m_strMeaning;
    QList<int> m_posCodes;
    QString m_strMeanings;

    void buildControls();
    void fillPartOfSpeechLists();
    void adaptToDirection();
    void readControls();
    void writeControls();
    void onPosChanged(int row);
    void tell(const QString& text);
    // False, after saying which character, when text has one the dictionary files cannot hold.
    bool fitsTheDictionary(const QString& text, const QString& field, bool isWord);
    QString wordKind() const;
};
