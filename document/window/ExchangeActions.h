#pragma once
// The exchange-file commands of a document window: its sentence pairs
// exported as TMX or XLIFF, a TMX file imported into the translation memory,
// and an XLIFF file whose targets were edited elsewhere imported back into
// the translation (the sentences replaced, the tables kept in step).

class CParlexDoc;
class IMainFrameLink;

namespace ExchangeActions {

enum class Format
{
    Tmx,
    Xliff
};

// The document has sentence pairs to exchange.
bool hasPairs(const CParlexDoc& document);
void exportPairs(CParlexDoc& document, IMainFrameLink& main, Format format);
void importTmx(CParlexDoc& document, IMainFrameLink& main);
void importXliff(CParlexDoc& document, IMainFrameLink& main);

} // namespace ExchangeActions
