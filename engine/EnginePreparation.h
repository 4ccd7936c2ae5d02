#pragma once
// The preparation a document window runs before a whole-text or
// current-sentence translation: load, professional dictionaries, user
// dictionary, each failure reported through the prompts.

class CTransEngine;
class IPrompts;

// Returns true when engine is loaded and ready (dictionary failures are
// reported but do not stop the operation); false after "您没有安装此翻译引擎".
bool PrepareEngine(CTransEngine& engine, int direction, IPrompts& prompts);
