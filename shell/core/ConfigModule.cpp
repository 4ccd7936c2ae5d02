/*
 * Runs an external configuration module for the length of one call, reporting a failed load or a
 * missing entry point both to the log and to the user.
 */
#include "ConfigModule.h"

#include "ExeFolder.h"
#include "IPrompts.h"
#include "LogCategories.h"

#include <QFile>
#include <dlfcn.h>

QString CConfigModule::modulePath()
{
    // No separator is added, so the folder must already end in "/".
    return ExeFolderPath() + QStringLiteral("PXConfig.so");
}

CConfigModule::Result CConfigModule::run(IPrompts& prompts)
{
    const QString folder = ExeFolderPath();
    // Without a program folder the path would be relative and dlopen would
    // search the library path for some other module of that name.
    void* module = folder.isEmpty()
                       ? nullptr
                       : dlopen(QFile::encodeName(modulePath()).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        qCWarning(lcEngine) << "Configuration module" << modulePath() << "not loaded:"
                            << (folder.isEmpty() ? "the program folder is unknown" : ::dlerror());
        prompts.message(PromptIcon::Warning, PromptButtons::Ok,
                        QStringLiteral("LoadLibrary PXConfig Fail"));
        return Result::LoadFailed;
    }
    using DoConfigFn = int (*)();
    auto doConfig = reinterpret_cast<DoConfigFn>(dlsym(module, "DoConfig"));
    if (!doConfig) {
        qCWarning(lcEngine) << "Configuration module" << modulePath() << "lacks DoConfig";
        dlclose(module);
        prompts.message(PromptIcon::Warning, PromptButtons::Ok,
                        QStringLiteral("GetProc DoConfig Fail"));
        return Result::EntryMissing;
    }
    // The return value is ignored, so Done says that the call returned, not what the user chose.
    // The module must leave no thread or callback behind, as dlclose may unmap its code.
    doConfig();
    dlclose(module);
    return Result::Done;
}
