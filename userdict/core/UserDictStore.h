#pragma once
// The user words of the six directions, as listed in "UserDict.INI", kept in
// step with the engines' own user dictionaries. Every add and delete takes a
// lock beside the listing, re-reads the direction's section (another instance
// may have changed it), applies the one change, writes the section, then
// changes the engine through a freshly loaded engine of its direction; when
// the engine refuses, the section is written back as it was. Texts are GBK.

#include <QByteArray>
#include <QList>
#include <array>
#include <functional>

struct UserWord
{
    QByteArray word;     // English word, kana, or Chinese term
    QByteArray second;   // phonetic text or kanji writing; empty for Chinese
    QByteArray meanings; // rows joined by ";;", single meanings by ";"
};

class CUserDictStore
{
public:
    // Results of AddUserWord besides the position of an updated word.
    static constexpr int kAdded = -1;
    static constexpr int kDeclined = -512;
    static constexpr int kFailed = -256;

    // Replaces the words of all directions with the listing's; 1.
    int LoadUserWords();
    // Rewrites the direction's section; 1, or 0 when the listing cannot be written.
    int SaveUserWords(int direction);
    // Position of the first entry whose word equals word exactly, or -1.
    int FindUserWord(int direction, const QByteArray& word) const;

    // kAdded, the position of the updated word, kDeclined (confirmUpdate said
    // no) or kFailed (engine missing or refusing, or the listing could not be
    // written; the words are then as before). posCodes ends with 0.
    int AddUserWord(int direction, const QByteArray& word, const QByteArray& second,
                    const QList<int>& posCodes, const QByteArray& meanings, bool inflected,
                    const std::function<bool()>& confirmUpdate);
    // 1 done, 0 failed (the words are then as before).
    int DeleteUserWord(int direction, const QByteArray& word);

    // Deletes the listing and every file (not the sub-folders) of the six user
    // folders, under the lock. No engine is loaded; failures to delete are
    // ignored. False when the lock could not be taken: nothing was deleted.
    static bool ClearUserDictionaries();

    const QList<UserWord>& words(int direction) const;

    // "word=second<DEL>meanings", the listing's line for an entry.
    static QByteArray entryLine(const UserWord& entry);
    // The entry of a listing line, or an empty word when the line is not taken.
    static UserWord parseLine(const QByteArray& line);
    // Whether the entry's line loads back as this entry and leaves the lines
    // after it alone: no line break, no "=" in the word, no word that reads as
    // a section name or a comment, no blanks around it.
    static bool fitsTheListing(const UserWord& entry);

private:
    std::array<QList<UserWord>, 6> m_words;

    // The direction's words as the listing holds them now; false when it exists
    // but cannot be read.
    bool reloadSection(int direction);
};
