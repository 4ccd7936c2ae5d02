/*
 * Looks up what belongs to a translation direction: engine code, folder, library, display name and
 * window command. The tables run in parallel and are indexed by the Direction value, so their
 * entries must keep the order of that enum. A further direction needs a place in each table and a
 * case in displayName().
 */
#include "EngineCatalog.h"

#include <QCoreApplication>

namespace EngineCatalog {

namespace {

const char* const kCodes[kDirectionCount] = {"EnHans", "EnHant", "JaHans",
                                             "JaHant", "HansEn", "HantEn"};
const char* const kFolders[kDirectionCount] = {"EnToHans/", "EnToHant/", "JaToHans/",
                                               "JaToHant/", "HansToEn/", "HantToEn/"};
const char* const kLibraries[kDirectionCount] = {"EnHans.so", "EnHant.so", "JaHans.so",
                                                 "JaHant.so", "HansEn.so", "HantEn.so"};
// The numbers do not follow the index: direction 2 has 32780 and direction 4 has 32777. A
// direction therefore cannot be had by subtraction, and directionOfCommand() searches the table.
const int kCommands[kDirectionCount] = {32775, 32776, 32780, 32781, 32777, 32778};

} // namespace

const char* engineCode(int direction)
{
    return isValid(direction) ? kCodes[direction] : nullptr;
}

const char* engineFolder(int direction)
{
    return isValid(direction) ? kFolders[direction] : nullptr;
}

const char* libraryName(int direction)
{
    return isValid(direction) ? kLibraries[direction] : nullptr;
}

QString displayName(int direction)
{
    // Translated at each call, so the result follows the translators installed at that moment.
    switch (direction) {
    case EnToHans:
        return QCoreApplication::translate("EngineCatalog", "英文=>简体中文");
    case EnToHant:
        return QCoreApplication::translate("EngineCatalog", "英文=>繁体中文");
    case JaToHans:
        return QCoreApplication::translate("EngineCatalog", "日文=>简体中文");
    case JaToHant:
        return QCoreApplication::translate("EngineCatalog", "日文=>繁体中文");
    case HansToEn:
        return QCoreApplication::translate("EngineCatalog", "简体中文=>英文");
    case HantToEn:
        return QCoreApplication::translate("EngineCatalog", "繁体中文=>英文");
    default:
        return QString();
    }
}

int command(int direction)
{
    return isValid(direction) ? kCommands[direction] : -1;
}

int directionOfCommand(int command)
{
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        if (kCommands[direction] == command)
            return direction;
    }
    return -1;
}

} // namespace EngineCatalog
