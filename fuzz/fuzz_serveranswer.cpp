// The server engine's answers, both protocols: any status and body give a
// translation or a reason, and the key never shows in the reason.

#include "ChatCompletionsProtocol.h"
#include "FuzzSupport.h"
#include "LibreTranslateProtocol.h"
#include "TranslationError.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    HttpClient::Response answer;
    const long statuses[] = {200, 201, 400, 401, 403, 404, 429, 500, 503, 0};
    answer.status = statuses[data[0] % 10];
    answer.ok = answer.status >= 200 && answer.status < 300;
    answer.timedOut = answer.status == 0 && data[1] % 2 == 0;
    answer.body.assign(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string key = "sk-SECRETKEY123";
    std::string result;
    TranslationError error;
    if (LibreTranslateProtocol::readAnswer(answer, key, result, error))
        FUZZ_CHECK(answer.ok);
    else
        FUZZ_CHECK(error.detail.find(key) == std::string::npos);
    TranslationError chatError;
    if (ChatCompletionsProtocol::readAnswer(answer, key, result, chatError))
        FUZZ_CHECK(answer.ok);
    else
        FUZZ_CHECK(chatError.detail.find(key) == std::string::npos);
    return 0;
}
