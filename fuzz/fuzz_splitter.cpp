// The engines' sentence splitter: on any UTF-16 text the first sentence is
// within the text, so the runs always move forward.

#include "FuzzSupport.h"
#include "SentenceSplitter.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static SentenceSplitter splitters[] = {SentenceSplitter("en"), SentenceSplitter("ja"),
                                           SentenceSplitter("zh")};
    if (size < 1)
        return 0;
    SentenceSplitter& splitter = splitters[data[0] % 3];
    std::u16string text((size - 1) / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(data[1 + 2 * i] | data[2 + 2 * i] << 8);
    const char16_t* p = text.c_str();
    int left = int(text.size());
    while (left > 0) {
        const int n = splitter.firstSentence(p, left);
        if (n <= 0)
            break;
        FUZZ_CHECK(n <= left);
        p += n;
        left -= n;
    }
    return 0;
}
