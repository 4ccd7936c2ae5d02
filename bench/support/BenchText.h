#pragma once
// Generated English texts for the benchmarks, the same for every run.

#include <QString>

namespace BenchText {

// Paragraphs of two to five sentences of 12 to 19 words, up to about the given size.
QString paragraphs(qsizetype bytes);
// The same kind of paragraphs with exactly the given number of sentences.
QString paragraphsOfSentences(int sentences);
// One paragraph of about the given size, without a line break inside.
QString oneParagraph(qsizetype bytes);

} // namespace BenchText
