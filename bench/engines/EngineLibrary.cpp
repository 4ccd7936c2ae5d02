/*
 * Loads an engine plug-in, looks up its entry points and readies it for translation. The module
 * handle and the function pointers are its whole state, usable from a successful open until
 * release, which sets them back to null. A failure after loading releases the module first, so a
 * failed open holds nothing.
 */
#include "EngineLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

bool EngineLibrary::open(const std::string& folder, const std::string& code, std::string& error)
{
    // Folder and name are simply joined, so folder must end in a slash. RTLD_NOW resolves all
    // functions here, not during a timed call.
    module = dlopen((folder + code + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* e = dlerror();
        error = e ? e : "dlopen failed";
        return false;
    }
    initialize = reinterpret_cast<PxInitializeEngineFn>(dlsym(module, "InitializeEngine"));
    setBasicDictPath = reinterpret_cast<PxSetBasicDictPathFn>(dlsym(module, "SetBasicDictPath"));
    setProfDictPath = reinterpret_cast<PxSetProfDictPathFn>(dlsym(module, "SetProfDictPath"));
    setUserDictPath = reinterpret_cast<PxSetUserDictPathFn>(dlsym(module, "SetUserDictPath"));
    extract = reinterpret_cast<PxExtractSentenceWFn>(dlsym(module, "ExtractSentenceW"));
    translate = reinterpret_cast<PxSimpleTransSentFn>(dlsym(module, "SimpleTransSent"));
    close = reinterpret_cast<PxCloseEngineFn>(dlsym(module, "CloseEngine"));
    // The professional and user dictionary setters may be missing.
    if (!initialize || !setBasicDictPath || !extract || !translate || !close) {
        error = "missing entry point";
        release();
        return false;
    }
    initialize();
    if (setBasicDictPath((folder + "DCT").c_str()) != 0) {
        error = "the engine refused its lexicon";
        release();
        return false;
    }
    // The shipped ProfDict.INI enables the computing glossary; a user meets it loaded.
    if (setProfDictPath && access((folder + "Computing.dic").c_str(), R_OK) == 0)
        setProfDictPath((folder + "Computing.dic").c_str(), -1);
    return true;
}

void EngineLibrary::release()
{
    // close must run before dlclose unmaps its code.
    if (module) {
        if (close)
            close();
        dlclose(module);
    }
    *this = EngineLibrary();
}
