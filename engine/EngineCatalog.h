#pragma once
// The fixed catalogue of the six translation directions, by direction index.
// Odd indices are the Traditional-Chinese directions.

#include <QString>

namespace EngineCatalog {

constexpr int kDirectionCount = 6;

enum Direction : int
{
    EnToHans = 0,
    EnToHant = 1,
    JaToHans = 2,
    JaToHant = 3,
    HansToEn = 4,
    HantToEn = 5,
};

inline bool isValid(int direction)
{
    return direction >= 0 && direction < kDirectionCount;
}

// Engine code: "EnHans", "EnHant", "JaHans", "JaHant", "HansEn", "HantEn"; null when invalid.
const char* engineCode(int direction);
// Engine folder name below Engines/, with its trailing "/": "EnToHans/" ...
const char* engineFolder(int direction);
// Library file name: "EnHans.so" ...
const char* libraryName(int direction);
// "英文=>简体中文" ...
QString displayName(int direction);
// The document window's command for the direction (32775, 32776, 32780, 32781, 32777, 32778).
int command(int direction);
// The direction a document-window command selects, -1 for any other command.
int directionOfCommand(int command);
// Japanese directions exchange word and reading for the engine.
inline bool isJapanese(int direction)
{
    return direction == JaToHans || direction == JaToHant;
}

} // namespace EngineCatalog
