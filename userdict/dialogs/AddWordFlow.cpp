/*
 * Runs the dialog, converts its results to GBK, passes them to the store and reports a failure.
 * Cancelling returns before the store is touched.
 */
#include "AddWordFlow.h"

#include "AddWordDlg.h"
#include "CodePage.h"
#include "IPrompts.h"
#include "UserDictStore.h"

#include <QCoreApplication>

namespace {
// Gives the free function below a tr() that looks its texts up under CUserDictDlg.
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(CUserDictDlg)
};

QByteArray toGbk(const QString& text)
{
    return CodePage::encode(text, CodePage::Gbk);
}
} // namespace

AddWordOutcome runAddWord(CUserDictStore& store, int direction, const QString& proposedWord,
                          IPrompts& prompts, QWidget* parent)
{
    CAddWordDlg entry(direction, prompts, parent);
    entry.setProposedWord(proposedWord);
    if (prompts.exec(entry) != QDialog::Accepted)
        return {AddWordOutcome::kCancelled, QString()};

    // The question is a callback because the store finds out during the call whether the word
    // exists; answering no makes the result kDeclined. The dialog has already refused characters
    // GBK cannot hold.
    const int result = store.AddUserWord(
        direction, toGbk(entry.word()), toGbk(entry.reading()), entry.posCodes(),
        toGbk(entry.meanings()), entry.inflected(), [&prompts] {
            return prompts.message(PromptIcon::Question, PromptButtons::YesNo,
                                   Tr::tr("词典中已有此词，要更新吗？")) == PromptAnswer::Yes;
        });
    if (result == CUserDictStore::kFailed)
        prompts.message(PromptIcon::Warning, PromptButtons::Ok,
                        Tr::tr("添加字词'%1'失败").arg(entry.word()));
    return {result, entry.word()};
}
