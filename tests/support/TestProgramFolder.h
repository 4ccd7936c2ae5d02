#pragma once
// A temporary program folder for one test: sets PARLEX_PROGRAM_DIR to it while
// it lives, installs the test engine for chosen directions, writes its control
// file and ProfDict.INI, and reads the engine's call log.
// Portable (the default) it holds the portable marker, so the user dictionary
// lives in it as well. Installed it has no marker, and XDG_DATA_HOME,
// XDG_CONFIG_HOME and XDG_CACHE_HOME point into a second temporary folder
// (userHome()) while it lives.
//
// The test engine (tests/support/TestEngine.cpp) reads "testengine.ini" in its
// engine folder (key=value lines, all optional):
//   refuseBasicDict=1     SetBasicDictPath answers 1
//   fail=<text>           a sentence containing <text> fails (repeatable)
//   expand=<k>            the translation is repeated k times (tests capacity)
//   extractLength=<k>     ExtractSentenceW always answers n = k (misbehaviour)
//   noTerminator=1        SimpleTransSent fills the whole buffer without a NUL
//   addResult=<r>         AddWord answers r (default 0)
//   deleteResult=<r>      DeleteWord answers r (default 0)
//   userDictResult=<r>    SetUserDictPath answers r (default 0)
//   profDictFail=<name>   SetProfDictPath fails for paths ending in <name> (repeatable)
//   log=0                 no call log (benchmarks)
//   crash=<EntryPoint>    that entry point writes through a null pointer
//   abort=<EntryPoint>    that entry point aborts
//   hang=<EntryPoint>     that entry point never returns
//   trigger=<text>        the three above, and overrun, only for a sentence
//                         (or split text) containing <text>
//   overrun=1             SimpleTransSent writes far past its capacity
//   sleepMs=<ms>          SimpleTransSent sleeps that long first
// Sentences end after ". ", "。", "！", "？" (the end mark belongs to the
// sentence, for ". " the blank too); the translation of sentence s is
// "[" + s + "]". ExtractSentenceW answers non-zero (no further sentence) when
// the rest holds no end mark, and adds 1 to *state on every call, so a caller
// that does not pass the state back unchanged shows in the log.
// Once SetUserDictPath has given it a user folder, the engine keeps the
// user's words there in "testwords.txt" (read then, rewritten by every
// AddWord and DeleteWord that succeeds) and translates each such word in a
// sentence as its meanings: "[" + s with the words replaced + "]".
// SimpleTransSent answers 1 for a failing sentence and 3 when the
// translation and its terminator do not fit the capacity (nothing written).
// The control file is read again at every InitializeEngine (every load), so a
// test may change it between operations.
// The call log "testengine.log" has one line per call, UTF-8:
//   InitializeEngine
//   SetBasicDictPath <path>
//   SetProfDictPath <path> <flag>
//   SetUserDictPath <directory>
//   ExtractSentenceW <units left> <state>
//   SimpleTransSent <capacity> <sentence>
//   AddWord <a|(null)> <b|(null)> <three> <zero> <pos,pos,...> <meanings|(null)> <inflection> <one>
//   DeleteWord <a|(null)> <b|(null)> <three> <zero>
//   CloseEngine
// (fields separated by a tab; a backslash, tab, CR or LF inside a field is
// written as \\, \t, \r, \n). The log is appended to; clearCallLog starts afresh.

#include "ScopedEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TestProgramFolder
{
public:
    enum class Layout
    {
        Portable,
        Installed
    };

    explicit TestProgramFolder(Layout layout = Layout::Portable);

    bool isValid() const { return m_dir.isValid() && m_home.isValid(); }
    // With trailing "/".
    QString path() const;
    // Installed: the folder the XDG variables point into, with trailing "/";
    // its "data/Velmoran/" is the user's data folder.
    QString userHome() const;
    // Where the user dictionary and the engines' user folders live: the
    // program folder (portable) or the user's data folder (installed).
    QString dataFolder() const;
    // dataFolder() + "Engines/<folder>/User" of a direction, without trailing "/".
    QString userFolder(int direction) const;
    // Engines/<folder>/ of a direction, with trailing "/".
    QString engineFolder(int direction) const;

    // Copies the test engine (or its variant without ExtractSentenceW) in as
    // the direction's library, with the given control-file lines.
    bool installEngine(int direction, const QStringList& control = {}, bool withExtract = true);
    // Rewrites the control file of an installed engine.
    bool setControl(int direction, const QStringList& control);
    // Writes ProfDict.INI with the given raw content (GBK/ASCII bytes).
    bool writeProfDict(const QByteArray& content);

    // The call log's lines (without the line end), empty when none.
    QStringList callLog(int direction) const;
    void clearCallLog(int direction);

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
    Layout m_layout;
    ScopedEnvironment m_environment;
};
