#pragma once
// The preparation a document window runs before a whole-text or
// current-sentence translation: load, professional dictionaries, user
// dictionary, each failure reported through the prompts. An engine call that
// stays unanswered too long asks through the prompts whether to stop it.

class CTransEngine;
class IPrompts;

// Returns true when engine is loaded and ready (dictionary failures are
// reported but do not stop the operation); false after "您没有安装此翻译引擎"
// or, when the engine failed while loading, the message saying how.
bool PrepareEngine(CTransEngine& engine, int direction, IPrompts& prompts);
