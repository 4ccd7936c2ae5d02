#pragma once
// What a recovery file holds of an unsaved document, and its one reader and
// writer: both texts with their sentence tables, code pages and modified
// flags, the direction and translation state, the file path and title, the
// save kind. The reader trusts nothing: a file that does not read back whole
// is no recovery, and tables that do not fit their texts are dropped.

#include "SentenceSpan.h"
#include "TransState.h"

#include <QByteArray>
#include <QString>
#include <optional>

struct RecoveredText
{
    QString text;
    SentenceTable sentences;
    int codePage = 936;
    bool modified = false;
};

struct RecoveryState
{
    RecoveredText original;
    RecoveredText translation;
    int direction = 0;
    TransState transState = TransState::NeverRun;
    bool translated = false;
    bool neverTranslated = true;
    QString pathName;
    QString title;
    int saveKind = -1;
};

namespace RecoveryFile {

QByteArray encode(const RecoveryState& state);
std::optional<RecoveryState> decode(const QByteArray& bytes);

} // namespace RecoveryFile
