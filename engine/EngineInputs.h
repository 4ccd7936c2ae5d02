#pragma once
// What an engine's translation of a sentence depends on besides the sentence,
// as one number: a translation remembered from an engine answers for it only
// while this number is what it was then.

#include <QtGlobal>
#include <string>

// The stamp of a direction's engine in engineFolder (with trailing "/"): the
// library, the server engine's library and the basic dictionary (size, time,
// file), the direction's section of ProfDict.INI at profDictIni with each
// dictionary it names, the direction's options in engines.conf, and every
// file in the user folder (name and content). A file that cannot be read
// counts as itself, its absence as absence.
qint64 EngineInputsStamp(int direction, const std::string& engineFolder,
                         const std::string& profDictIni, const std::string& userFolder);
