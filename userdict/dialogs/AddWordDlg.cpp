/*
 * Asks for one new user word with up to three rows of part of speech and meaning, and turns the
 * input into the codes and text the user dictionary takes. The direction, fixed at construction,
 * decides the title, the labels, the script of the lists and which controls are shown. On
 * acceptance the controls are read into members, checked and normalised, and written back before
 * the dialog closes. A check that fails shows a message and leaves the dialog open. Nothing is
 * stored here; the dictionary store is only asked whether a text would survive in its listing.
 */
#include "AddWordDlg.h"

#include "CodePage.h"
#include "EngineCatalog.h"
#include "IPrompts.h"
#include "UserDictStore.h"
#include "WordEntry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool isEnglishSource(int direction)
{
    return direction == EngineCatalog::EnToHans || direction == EngineCatalog::EnToHant;
}

bool isChineseSource(int direction)
{
    return direction == EngineCatalog::HansToEn || direction == EngineCatalog::HantToEn;
}

// Relies on directions alternating between simplified and traditional, in the order of
// kDictionaryNames: 1, 3 and 5 are the traditional ones, whether as target (1, 3) or as source
// (5).
bool writesTraditional(int direction)
{
    return direction % 2 == 1;
}

} // namespace

// An invalid direction becomes 0, because the number indexes the title table. buildControls must
// run first, since the two calls after it fill and hide the widgets it creates.
CAddWordDlg::CAddWordDlg(int direction, IPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts),
      m_nDirection(EngineCatalog::isValid(direction) ? direction : 0)
{
    buildControls();
    fillPartOfSpeechLists();
    adaptToDirection();
}

// Besides trimming the ends, simplified() turns each run of white space inside into one blank,
// line breaks included, so a selection spanning two lines becomes a usable word.
void CAddWordDlg::setProposedWord(const QString& word)
{
    m_pWordEdit->setText(word.simplified());
}

void CAddWordDlg::buildControls()
{
    // Indexed by direction, so the order must match the catalog's numbers. The macro only marks
    // the texts for translation; tr() looks them up when the title is set.
    static const char* const kDictionaryNames[EngineCatalog::kDirectionCount] = {
        QT_TR_NOOP(" 英译简词典"), QT_TR_NOOP(" 英译繁词典"), QT_TR_NOOP(" 日译简词典"),
        QT_TR_NOOP(" 日译繁词典"), QT_TR_NOOP(" 简译英词典"), QT_TR_NOOP(" 繁译英词典"),
    };
    setWindowTitle(tr("新词加入") + tr(kDictionaryNames[m_nDirection]));

    auto* grid = new QGridLayout;
    m_pWordLabel = new QLabel(this);
    m_pWordLabel->setObjectName(QStringLiteral("wordLabel"));
    m_pWordEdit = new QLineEdit(this);
    m_pWordEdit->setObjectName(QStringLiteral("word"));
    m_pWordLabel->setBuddy(m_pWordEdit);
    grid->addWidget(m_pWordLabel, 0, 0);
    grid->addWidget(m_pWordEdit, 0, 1, 1, 2);

    m_pReadingLabel = new QLabel(this);
    m_pReadingLabel->setObjectName(QStringLiteral("readingLabel"));
    m_pReadingEdit = new QLineEdit(this);
    m_pReadingEdit->setObjectName(QStringLiteral("reading"));
    m_pReadingLabel->setBuddy(m_pReadingEdit);
    m_pInflectedCheck = new QCheckBox(tr("字尾有变化(&S)"), this);
    m_pInflectedCheck->setObjectName(QStringLiteral("inflected"));
    grid->addWidget(m_pReadingLabel, 1, 0);
    grid->addWidget(m_pReadingEdit, 1, 1);
    grid->addWidget(m_pInflectedCheck, 1, 2);

    grid->addWidget(new QLabel(tr("词性："), this), 2, 0);
    grid->addWidget(new QLabel(tr("词义（以‘西文标点’间隔各词义）："), this), 2, 1, 1, 2);
    for (int row = 0; row < kRows; ++row) {
        auto* list = new QComboBox(this);
        list->setObjectName(QStringLiteral("pos%1").arg(row + 1));
        list->setAccessibleName(tr("第%1行词性").arg(row + 1));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("meaning%1").arg(row + 1));
        edit->setAccessibleName(tr("第%1行词义").arg(row + 1));
        // Matches the list's starting choice of no part of speech. The signal is blocked while the
        // lists are filled, so onPosChanged would not set this state.
        edit->setEnabled(false);
        grid->addWidget(list, 3 + row, 0);
        grid->addWidget(edit, 3 + row, 1, 1, 2);
        m_posLists[std::size_t(row)] = list;
        m_meaningEdits[std::size_t(row)] = edit;
        // The row is captured by value, so each list keeps its own number after the loop has
        // ended.
        connect(list, &QComboBox::currentIndexChanged, this, [this, row] { onPosChanged(row); });
    }
    grid->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("加入此词"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    buttons->addButton(tr("中止加词"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CAddWordDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAddWordDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void CAddWordDlg::fillPartOfSpeechLists()
{
    static const char* const kSimplified[] = {
        QT_TR_NOOP("无"),   QT_TR_NOOP("名词"), QT_TR_NOOP("形容词"),
        QT_TR_NOOP("动词"), QT_TR_NOOP("副词"), QT_TR_NOOP("形容动词"),
    };
    static const char* const kTraditional[] = {
        QT_TR_NOOP("無"),   QT_TR_NOOP("名詞"), QT_TR_NOOP("形容詞"),
        QT_TR_NOOP("動詞"), QT_TR_NOOP("副詞"), QT_TR_NOOP("形容動詞"),
    };
    const char* const* names = writesTraditional(m_nDirection) ? kTraditional : kSimplified;
    // The position in the list is the index WordEntry works with. The entry only Japanese has
    // comes last, so leaving it out keeps 0 to 4 the same for the other directions.
    const int count =
        EngineCatalog::isJapanese(m_nDirection) ? WordEntry::kJapaneseOnlyIndex + 1 : 5;
    for (QComboBox* list : m_posLists) {
        // The first item added to an empty combo box changes its current index from -1 to 0, which
        // would run onPosChanged during the filling.
        const QSignalBlocker quiet(list);
        for (int i = 0; i < count; ++i)
            list->addItem(tr(names[i]));
        list->setCurrentIndex(0);
    }
}

void CAddWordDlg::adaptToDirection()
{
    if (isEnglishSource(m_nDirection)) {
        m_pWordLabel->setText(tr("单词："));
        m_pReadingLabel->setText(tr("音标(可省)："));
        m_pInflectedCheck->hide();
    } else if (EngineCatalog::isJapanese(m_nDirection)) {
        m_pWordLabel->setText(tr("假名："));
        m_pReadingLabel->setText(tr("单字(可省)："));
    } else {
        m_pWordLabel->setText(tr("词语："));
        m_pReadingLabel->hide();
        m_pReadingEdit->hide();
        m_pInflectedCheck->hide();
    }
}

QString CAddWordDlg::wordKind() const
{
    if (isEnglishSource(m_nDirection))
        return tr("单词");
    if (EngineCatalog::isJapanese(m_nDirection))
        return tr("假名");
    return tr("词语");
}

// Fields the direction hides are read as empty or false, so they cannot reach the result. The
// meanings of unused rows are read too; accept() passes over them by their position 0.
void CAddWordDlg::readControls()
{
    m_strWord = m_pWordEdit->text();
    m_strReading = isChineseSource(m_nDirection) ? QString() : m_pReadingEdit->text();
    m_bInflected = EngineCatalog::isJapanese(m_nDirection) && m_pInflectedCheck->isChecked();
    for (int row = 0; row < kRows; ++row) {
        m_nPos[std::size_t(row)] = m_posLists[std::size_t(row)]->currentIndex();
        m_strMeaning[std::size_t(row)] = m_meaningEdits[std::size_t(row)]->text();
    }
}

void CAddWordDlg::writeControls()
{
    m_pWordEdit->setText(m_strWord);
    m_pReadingEdit->setText(m_strReading);
    m_pInflectedCheck->setChecked(m_bInflected);
    for (int row = 0; row < kRows; ++row) {
        // Without the blocker a changed index would run onPosChanged, whose readControls would
        // copy the old text of the meaning field over the member that the next line is about to
        // show.
        const QSignalBlocker quiet(m_posLists[std::size_t(row)]);
        m_posLists[std::size_t(row)]->setCurrentIndex(m_nPos[std::size_t(row)]);
        m_meaningEdits[std::size_t(row)]->setText(m_strMeaning[std::size_t(row)]);
    }
}

// A row set back to no part of speech is only disabled. Its text stays, and is there again when a
// part of speech is chosen.
void CAddWordDlg::onPosChanged(int row)
{
    readControls();
    m_meaningEdits[std::size_t(row)]->setEnabled(m_nPos[std::size_t(row)] != 0);
}

bool CAddWordDlg::fitsTheDictionary(const QString& text, const QString& field, bool isWord)
{
    const QString outside = WordEntry::FirstCharacterOutsideGbk(text);
    if (!outside.isEmpty()) {
        // Stored, it would come back as "?".
        tell(tr("%1中的字符'%2'无法存入用户词典（词典以 GBK 编码存储），请修改")
                 .arg(field, outside));
        return false;
    }
    // A pasted line break, or a word the listing would read as another line,
    // would lose the word or the words after it.
    const QByteArray bytes = CodePage::encode(text, CodePage::Gbk);
    // The text is tried in the place where its limits apply, with "x" filling the fields that must
    // not be empty. A word such as "a=b" fails because it would load back as "a"; in the second
    // field '=' does no harm, so readings and meanings may contain it.
    const UserWord probe = isWord ? UserWord{bytes, QByteArray(), "x"} : UserWord{"x", bytes, "x"};
    if (!text.isEmpty() && !CUserDictStore::fitsTheListing(probe)) {
        tell(isWord ? tr("%1中不能有换行或'='，也不能以'['或';'开头，请修改").arg(field)
                    : tr("%1中不能有换行，请修改").arg(field));
        return false;
    }
    return true;
}

void CAddWordDlg::tell(const QString& text)
{
    m_prompts.message(PromptIcon::Information, PromptButtons::Ok, text);
}

void CAddWordDlg::accept()
{
    readControls();

    // The listing drops blanks around a word when it is read, so an untrimmed word would fail the
    // check in fitsTheDictionary.
    m_strWord = WordEntry::TrimBlanks(m_strWord);
    if (m_strWord.isEmpty()) {
        tell(tr("请输入要加入词典的") + wordKind());
        m_pWordEdit->setFocus();
        return;
    }
    // The delete character separates fields in the listing and would cut the reading short, so it
    // becomes a blank. This comes before the trimming, so that one at either end disappears
    // altogether.
    m_strReading = WordEntry::TrimBlanks(m_strReading.replace(QChar(0x7F), QLatin1Char(' ')));

    bool anyUsed = false;
    for (int pos : m_nPos)
        anyUsed = anyUsed || pos != 0;
    if (!anyUsed) {
        tell(tr("请指定词性并输入词义"));
        return;
    }
    for (int row = 0; row < kRows; ++row) {
        // Catches only a field left quite empty; one holding just blanks or punctuation gets past
        // this test and is turned down by BuildEntry.
        if (m_nPos[std::size_t(row)] != 0 && m_strMeaning[std::size_t(row)].isEmpty()) {
            tell(tr("请确认词性和词义同时有效"));
            return;
        }
    }

    // BuildEntry normalises in place, so it works on copies. If a later check fails, the fields
    // still show what the user typed.
    std::array<WordEntry::Row, kRows> rows;
    for (int row = 0; row < kRows; ++row)
        rows[std::size_t(row)] = {m_nPos[std::size_t(row)], m_strMeaning[std::size_t(row)]};
    const auto entry = WordEntry::BuildEntry(rows);
    if (!entry) {
        tell(tr("输入的词义无效，请修改"));
        return;
    }
    // The reading's name in the message is its label up to the bracket: "音标(可省)：" gives "音标". For
    // Chinese the label has no text, but the reading is then empty and passes.
    if (!fitsTheDictionary(m_strWord, wordKind(), true) ||
        !fitsTheDictionary(m_strReading, m_pReadingLabel->text().section(QLatin1Char('('), 0, 0),
                           false) ||
        !fitsTheDictionary(entry->meanings, tr("词义"), false))
        return;
    // The results are set only after the last check, so a refused attempt does not change them.
    m_posCodes = entry->posCodes;
    m_strMeanings = entry->meanings;
    for (int row = 0; row < kRows; ++row) {
        // Only used rows take the normalised text; the others keep what was typed.
        if (m_nPos[std::size_t(row)] != 0)
            m_strMeaning[std::size_t(row)] = rows[std::size_t(row)].meaning;
    }

    writeControls();
    // The base class call closes the dialog with the accepted result; without the qualifier this
    // function would call itself.
    QDialog::accept();
}
