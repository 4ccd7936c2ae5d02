#pragma once
// The translation-options command: loads the configuration module
// "PXConfig.so" from the program folder, calls its DoConfig and unloads it.
// The module runs its own interface; the program keeps nothing of it.

#include <QString>

class IPrompts;

class CConfigModule
{
public:
    enum class Result
    {
        Done,
        LoadFailed,
        EntryMissing
    };

    static QString modulePath(); // program folder + "PXConfig.so"

    // Failures are told through prompts ("LoadLibrary PXConfig Fail",
    // "GetProc DoConfig Fail"); the program continues unchanged.
    static Result run(IPrompts& prompts);
};
