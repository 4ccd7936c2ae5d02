#pragma once
// One engine plug-in opened straight from the program folder, as the
// application would, with its ten entry points; for timing without the
// binding's own overhead mixed in.

#include "EngineApi.h"

#include <string>

struct EngineLibrary
{
    void* module = nullptr;
    PxInitializeEngineFn initialize = nullptr;
    PxSetBasicDictPathFn setBasicDictPath = nullptr;
    PxSetProfDictPathFn setProfDictPath = nullptr;
    PxSetUserDictPathFn setUserDictPath = nullptr;
    PxExtractSentenceWFn extract = nullptr;
    PxSimpleTransSentFn translate = nullptr;
    PxCloseEngineFn close = nullptr;

    // Opens <folder>/<code>.so, hands it <folder>DCT and the computing glossary;
    // false on any failure.
    bool open(const std::string& folder, const std::string& code, std::string& error);
    void release();
};
