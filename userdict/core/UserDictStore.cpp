/*
 * Keeps two records of the user's words in step: the listing file, with one section per direction,
 * and the user dictionary of each translation engine. Adding and deleting follow one path: take
 * the listing lock, reload the section from disk, change the list in memory, write the section,
 * and call the engine last. If the engine refuses, the list is put back and the section written
 * again. Loading fills the lists without a lock, and clearing deletes files without loading an
 * engine. The lists are therefore a snapshot, renewed for one direction when a word is added or
 * deleted there.
 */
#include "UserDictStore.h"

#include "EngineCatalog.h"
#include "IniProfile.h"
#include "ListingLock.h"
#include "LogCategories.h"
#include "TransEngine.h"
#include "UserDictPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>

namespace {

// Parts the second text from the meanings in a listing line. No two-byte GBK character has 0x7F or
// '=' as its second byte, so a plain byte search for either cannot hit the middle of a character.
constexpr char kDelete = 0x7F;

// The engine's text for an optional field.
const char* textOrNull(const QByteArray& text)
{
    return text.isEmpty() ? nullptr : text.constData();
}

} // namespace

QByteArray CUserDictStore::entryLine(const UserWord& entry)
{
    return entry.word + '=' + entry.second + kDelete + entry.meanings;
}

// The first '=' ends the word, the first delete byte ends the second text, and a further delete
// byte cuts off what follows. When the value is "k", the delete byte and "ab", first is 1, next is
// -1 and the size is 4, so the meanings are the 4 - 1 - 1 = 2 bytes "ab".
UserWord CUserDictStore::parseLine(const QByteArray& line)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return UserWord();
    UserWord entry;
    entry.word = line.first(eq).trimmed();
    const QByteArray value = line.sliced(eq + 1).trimmed();
    const qsizetype first = value.indexOf(kDelete);
    if (entry.word.isEmpty() || first < 0)
        return UserWord();
    const qsizetype next = value.indexOf(kDelete, first + 1);
    entry.second = value.first(first);
    entry.meanings = value.sliced(first + 1, (next < 0 ? value.size() : next) - first - 1);
    if (entry.meanings.isEmpty())
        return UserWord();
    return entry;
}

bool CUserDictStore::fitsTheListing(const UserWord& entry)
{
    const QByteArray line = entryLine(entry);
    // These tests are needed beside the round trip because parseLine sees one line on its own:
    // "[a" parses back unchanged, yet in the file it would read as a section name.
    if (line.contains('\r') || line.contains('\n') || line.contains('\0') ||
        entry.word.startsWith('[') || entry.word.startsWith(';'))
        return false;
    const UserWord back = parseLine(line);
    return back.word == entry.word && back.second == entry.second &&
           back.meanings == entry.meanings;
}

int CUserDictStore::LoadUserWords()
{
    for (auto& list : m_words)
        list.clear();
    const QString path = UserDictPaths::listingFile();
    if (path.isEmpty() || QFileInfo(path).size() <= 0)
        return 1;
    for (int d = 0; d < EngineCatalog::kDirectionCount; ++d) {
        const auto lines = IniProfile::readSection(path, EngineCatalog::engineCode(d));
        // A failed read ends the loop: directions already read keep their words and the later ones
        // stay empty. The result is 1 all the same.
        if (!lines)
            break;
        for (const QByteArray& line : *lines) {
            UserWord entry = parseLine(line);
            if (!entry.word.isEmpty())
                m_words[std::size_t(d)].append(std::move(entry));
        }
    }
    return 1;
}

// Writes the whole section from memory, so an outdated list would undo another instance's change.
// It takes no lock itself; adding and deleting call it with the lock held and the section just
// reloaded.
int CUserDictStore::SaveUserWords(int direction)
{
    const QString path = UserDictPaths::listingFile();
    if (path.isEmpty() || !EngineCatalog::isValid(direction) || !UserDictPaths::makeListingFolder())
        return 0;
    QList<QByteArray> lines;
    for (const UserWord& entry : m_words[std::size_t(direction)])
        lines.append(entryLine(entry));
    return IniProfile::replaceSection(path, EngineCatalog::engineCode(direction), lines) ? 1 : 0;
}

// Compares bytes, so "Cat" and "cat" are different words.
int CUserDictStore::FindUserWord(int direction, const QByteArray& word) const
{
    if (!EngineCatalog::isValid(direction))
        return -1;
    const QList<UserWord>& list = m_words[std::size_t(direction)];
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].word == word)
            return int(i);
    }
    return -1;
}

// Needs a valid direction, since the index is not checked here, and the caller's lock. On failure
// the list in memory stays untouched and the caller must stop, or its next save would replace
// words it never read.
bool CUserDictStore::reloadSection(int direction)
{
    QList<UserWord>& list = m_words[std::size_t(direction)];
    const QString path = UserDictPaths::listingFile();
    const auto lines = IniProfile::readSection(path, EngineCatalog::engineCode(direction));
    if (!lines) {
        // No listing yet is an empty one; an unreadable one is not.
        if (QFileInfo::exists(path))
            return false;
        list.clear();
        return true;
    }
    list.clear();
    for (const QByteArray& line : *lines) {
        UserWord entry = parseLine(line);
        if (!entry.word.isEmpty())
            list.append(std::move(entry));
    }
    return true;
}

int CUserDictStore::AddUserWord(int direction, const QByteArray& word, const QByteArray& second,
                                const QList<int>& posCodes, const QByteArray& meanings,
                                bool inflected, const std::function<bool()>& confirmUpdate)
{
    if (!EngineCatalog::isValid(direction))
        return kFailed;
    if (!fitsTheListing({word, second, meanings})) {
        qCWarning(lcUserDict) << "a word the listing cannot hold is not added" << word;
        return kFailed;
    }
    // Asked before the lock is taken, so another instance never waits for the user.
    if (FindUserWord(direction, word) >= 0 && !(confirmUpdate && confirmUpdate()))
        return kDeclined;

    // Another instance may have changed the section since it was loaded: the
    // one change is made to what is on disk now, under the lock.
    const ListingLock lock;
    if (!lock.held() || !reloadSection(direction))
        return kFailed;
    // Searched again because the reload may have moved, added or removed the word; the position
    // found before the lock no longer counts.
    const int found = FindUserWord(direction, word);

    // The engine is loaded before the listing is touched, so a missing engine leaves nothing to
    // undo.
    CTransEngine engine;
    if (!engine.Load(direction) || engine.LoadUserDictionary(1) == -1)
        return kFailed;

    // English passes its phonetic text even when empty; Chinese has none.
    const char* secondText = nullptr;
    if (direction == EngineCatalog::EnToHans || direction == EngineCatalog::EnToHant)
        secondText = second.constData();
    else if (EngineCatalog::isJapanese(direction))
        secondText = textOrNull(second);

    // The listing first: a word the engine holds but the listing does not could
    // be neither seen nor deleted, while the opposite is mended by a delete.
    QList<UserWord>& list = m_words[std::size_t(direction)];
    const QList<UserWord> before = list;
    // Built from secondText rather than second, so the listing records what the engine is given:
    // for Chinese the field is stored empty whatever the caller passed.
    const UserWord entry{word, secondText ? QByteArray(secondText) : QByteArray(), meanings};
    if (found < 0)
        list.append(entry);
    else
        list[found] = entry;
    if (!SaveUserWords(direction)) {
        qCWarning(lcUserDict) << "the listing could not be written; the word is not added";
        list = before;
        return kFailed;
    }

    // The engine gets a bare pointer without a count, so the codes must end with 0: {1, 3} becomes
    // {1, 3, 0} and an empty list becomes {0}.
    QList<int> codes = posCodes;
    if (codes.isEmpty() || codes.last() != 0)
        codes.append(0);
    if (engine.AddWord(word.constData(), secondText, 3, 0, codes.constData(), meanings.constData(),
                       inflected ? 1 : 0, 1) != 0) {
        // The list goes back first, because SaveUserWords writes whatever is in memory.
        list = before;
        if (!SaveUserWords(direction))
            qCWarning(lcUserDict)
                << "the engine refused a word and the listing could not be put back";
        return kFailed;
    }
    engine.Unload();
    // For a new word found is -1, which is also kAdded; otherwise it is the position of the
    // replaced entry.
    return found;
}

// A word that is missing from the listing is still passed to the engine, and one that neither
// holds counts as deleted, so repeating a delete does no harm.
int CUserDictStore::DeleteUserWord(int direction, const QByteArray& word)
{
    if (!EngineCatalog::isValid(direction))
        return 0;
    const ListingLock lock;
    if (!lock.held() || !reloadSection(direction))
        return 0;
    CTransEngine engine;
    if (!engine.Load(direction)) {
        qCWarning(lcUserDict) << "no engine to delete a word with" << word;
        return 0;
    }
    std::string folder;
    if (!engine.GetUserFolder(folder))
        return 0;
    // A user folder that does not exist holds none of the user's words: when
    // the engine refuses it, the word only leaves the listing. (A listing
    // carried over without the engines' files could not be emptied otherwise.)
    const bool noFolder = !QFileInfo(QFile::decodeName(QByteArray::fromStdString(folder))).isDir();
    const bool engineHasNone = engine.SetUserDictPath(folder.c_str()) == -1;
    // A refusal while the folder exists stops here, before the listing is changed.
    if (engineHasNone && !noFolder) {
        qCWarning(lcUserDict) << "the engine refused its user folder" << folder.c_str();
        return 0;
    }

    const int found = FindUserWord(direction, word);
    QList<UserWord>& list = m_words[std::size_t(direction)];
    const char* secondText = nullptr;
    // Declared outside the branch because secondText may point into its bytes until the engine
    // call, and because a refusal puts it back at its old position.
    UserWord removed;
    if (found >= 0) {
        removed = list.takeAt(found);
        if (EngineCatalog::isJapanese(direction))
            secondText = textOrNull(removed.second);
        if (!SaveUserWords(direction)) {
            qCWarning(lcUserDict) << "the listing could not be written; the word is not deleted";
            list.insert(found, removed);
            return 0;
        }
    }
    // 3 takes the place of the engine's answer when there is no user folder to search; like 0, it
    // passes the check below and leaves the word out of the listing.
    const int result = engineHasNone ? 3 : engine.DeleteWord(textOrNull(word), secondText, 3, 0);
    if (result != 0 && result != 3) {
        qCWarning(lcUserDict) << "the engine refused to delete" << word << result;
        if (found >= 0) {
            list.insert(found, removed);
            if (!SaveUserWords(direction))
                qCWarning(lcUserDict)
                    << "the engine refused a deletion and the listing could not be put back";
        }
        return 0;
    }
    engine.Unload();
    return 1;
}

// Being static, it does not empty the lists of any store; a store keeps showing its words until it
// reads the listing again.
bool CUserDictStore::ClearUserDictionaries()
{
    // Under the lock, or an add in another instance could write its section
    // back over the cleared listing.
    const ListingLock lock;
    if (!lock.held())
        return false;
    const QString listing = UserDictPaths::listingFile();
    if (!listing.isEmpty())
        QFile::remove(listing);
    for (int d = 0; d < EngineCatalog::kDirectionCount; ++d) {
        const QString folder = UserDictPaths::userFolder(d);
        // An empty path must be skipped: QDir takes it as the current directory, whose files would
        // then be deleted.
        if (folder.isEmpty())
            continue;
        QDir dir(folder);
        const QStringList names =
            dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names)
            QFile::remove(dir.filePath(name));
    }
    return true;
}

// The reference is to the live list, so later loads, adds and deletes show through it and can
// invalidate iterators taken from it.
const QList<UserWord>& CUserDictStore::words(int direction) const
{
    static const QList<UserWord> none;
    return EngineCatalog::isValid(direction) ? m_words[std::size_t(direction)] : none;
}
