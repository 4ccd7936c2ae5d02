// The user dictionary and a translation from the command line, for tests that
// run them as another user against an installed program folder. Texts are
// UTF-8; each command prints its result code (and the translation).
//   add <direction> <word> <meanings>     AddUserWord
//   delete <direction> <word>             DeleteUserWord
//   words <direction>                     the listed words, one a line
//   export <file> | import <file>         the exchange file
//   translate <direction> <sentence>      "user=<LoadUserDictionary>" and the translation

#include "CodePage.h"
#include "TransEngine.h"
#include "UserDictExchange.h"
#include "UserDictStore.h"

#include <QString>
#include <cstdio>
#include <vector>

namespace {

QByteArray gbk(const char* utf8)
{
    return CodePage::encode(QString::fromUtf8(utf8), CodePage::Gbk);
}

int translate(int direction, const char* sentence)
{
    CTransEngine engine;
    if (!engine.Load(direction)) {
        std::printf("load failed\n");
        return 1;
    }
    engine.LoadProfessionalDictionaries(0);
    std::printf("user=%d\n", engine.LoadUserDictionary(0));
    const std::u16string text = QString::fromUtf8(sentence).toStdU16String();
    std::vector<char16_t> out(8192);
    if (engine.SimpleTransSent(text.c_str(), out.data(), int(out.size()), 0) != 0) {
        std::printf("translation failed\n");
        return 1;
    }
    std::printf("%s\n", QString::fromStdU16String(out.data()).toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const QByteArray command = argc > 1 ? argv[1] : "";
    if (command == "export" && argc == 3) {
        std::printf("%d\n", UserDictExchange::ExportUserDict(QString::fromUtf8(argv[2])));
        return 0;
    }
    if (command == "import" && argc == 3) {
        std::printf("%d\n", UserDictExchange::ImportUserDict(QString::fromUtf8(argv[2])));
        return 0;
    }
    if (argc < 3)
        return 2;
    const int direction = QByteArray(argv[2]).toInt();
    if (command == "translate" && argc == 4)
        return translate(direction, argv[3]);

    CUserDictStore store;
    store.LoadUserWords();
    if (command == "add" && argc == 5) {
        std::printf("%d\n", store.AddUserWord(direction, gbk(argv[3]), QByteArray(), {1, 0},
                                              gbk(argv[4]), false, nullptr));
    } else if (command == "delete" && argc == 4) {
        std::printf("%d\n", store.DeleteUserWord(direction, gbk(argv[3])));
    } else if (command == "words" && argc == 3) {
        for (const UserWord& word : store.words(direction))
            std::printf("%s\n", CodePage::decode(word.word, CodePage::Gbk).toUtf8().constData());
    } else {
        return 2;
    }
    return 0;
}
