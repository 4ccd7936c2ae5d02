#pragma once
// Why a sentence failed: a kind the interface can name in its own language,
// and a technical detail (never holding the API key).

#include <string>

struct TranslationError
{
    enum class Kind
    {
        None,
        Configuration,  // bad address, no model, refused API key
        Connection,     // no server, refused, name not found
        Timeout,        // no answer within the timeout
        HttpStatus,     // the server answered with an error status
        BadAnswer,      // not the JSON the protocol promises, or too large
        CutOff,         // the model stopped at its length limit
        EmptyAnswer,    // an empty translation
        GlossaryMissed, // a user word's meaning is missing from the translation
        TooLong,        // longer than the room the application gives
    };

    Kind kind = Kind::None;
    std::string detail;

    void set(Kind k, std::string d)
    {
        kind = k;
        detail = std::move(d);
    }
    void clear() { set(Kind::None, {}); }
    // The kind in the interface's words, the detail after it (UTF-8); what
    // the engine hands the application with a failed sentence.
    std::string reason() const;
};
