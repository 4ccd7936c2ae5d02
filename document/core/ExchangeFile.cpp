/*
 * Writes sentence pairs as TMX or XLIFF and reads them back for one translation direction.
 * languagesOf() gives the two language codes of a direction; the writers put them into the file,
 * and the readers compare them with the file's own codes after canonicalLanguage() has brought
 * those to the same spelling. Text passes through xmlText() on its way out, which drops and counts
 * what XML cannot hold. The readers return nothing but an error for a broken or foreign document,
 * and an empty list when it is sound but has no fitting pairs.
 */
#include "ExchangeFile.h"

#include "EngineCatalog.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kXliffNamespace = QStringLiteral("urn:oasis:names:tc:xliff:document:1.2");
const QString kXmlNamespace = QStringLiteral("http://www.w3.org/XML/1998/namespace");

// One of our four languages for a code other tools write ("zh_CN", "zh-Hans", "en-US").
QString canonicalLanguage(QStringView code)
{
    // Case and underscores are evened out first, so "zh_Hans_CN" becomes "zh-hans-cn" and then
    // "zh-CN". A code of no known group comes back in lower case: a bare "zh" stays "zh" and
    // matches neither Chinese variant.
    const QString c = code.toString().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (c == u"zh-cn" || c == u"zh-hans" || c == u"zh-sg" || c.startsWith(u"zh-hans-"))
        return QStringLiteral("zh-CN");
    if (c == u"zh-tw" || c == u"zh-hant" || c == u"zh-hk" || c.startsWith(u"zh-hant-"))
        return QStringLiteral("zh-TW");
    if (c == u"en" || c.startsWith(u"en-"))
        return QStringLiteral("en");
    if (c == u"ja" || c.startsWith(u"ja-"))
        return QStringLiteral("ja");
    return c;
}

void startDocument(QXmlStreamWriter& xml)
{
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
}

} // namespace

namespace ExchangeFile {

// The codes must be spelled just as canonicalLanguage() returns them, since the readers compare
// the two directly. An unknown direction gives a default-constructed result.
ExchangeLanguages languagesOf(int direction)
{
    const QString en = QStringLiteral("en");
    const QString hans = QStringLiteral("zh-CN");
    const QString hant = QStringLiteral("zh-TW");
    const QString ja = QStringLiteral("ja");
    switch (direction) {
    case EngineCatalog::EnToHans:
        return {en, hans};
    case EngineCatalog::EnToHant:
        return {en, hant};
    case EngineCatalog::JaToHans:
        return {ja, hans};
    case EngineCatalog::JaToHant:
        return {ja, hant};
    case EngineCatalog::HansToEn:
        return {hans, en};
    case EngineCatalog::HantToEn:
        return {hant, en};
    default:
        return {};
    }
}

// Adds to leftOut rather than setting it, so one counter can run through many calls. "a", U+0001,
// "b" gives "ab" and raises it by 1.
QString xmlText(QStringView text, int& leftOut)
{
    const auto allowed = [](char32_t c) {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
               (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    };
    qsizetype i = 0;
    // Text without surrogates or forbidden characters ends here and is copied in one go. A
    // surrogate stops the loop too, even in a valid pair, as the check sees single units.
    while (i < text.size() && allowed(text[i].unicode()))
        ++i;
    if (i == text.size())
        return text.toString();
    QString kept = text.left(i).toString();
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        // Two matching halves encode a character from U+10000 up, which XML allows, so they are
        // kept together. A half on its own falls through to the check below and is dropped and
        // counted.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            kept += text.mid(i, 2);
            i += 2;
            continue;
        }
        if (allowed(c))
            kept += QChar(c);
        else
            ++leftOut;
        ++i;
    }
    return kept;
}

QByteArray writeTmx(int direction, const std::vector<MemoryPair>& pairs, int* leftOut)
{
    int dropped = 0;
    const ExchangeLanguages languages = languagesOf(direction);
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    startDocument(xml);
    xml.writeStartElement(QStringLiteral("tmx"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.4"));
    // Attributes written after this still go to the header, until the next element starts.
    xml.writeEmptyElement(QStringLiteral("header"));
    xml.writeAttribute(QStringLiteral("creationtool"), QStringLiteral("parlex"));
    xml.writeAttribute(QStringLiteral("creationtoolversion"), QStringLiteral(PARLEX_VERSION));
    xml.writeAttribute(QStringLiteral("segtype"), QStringLiteral("sentence"));
    xml.writeAttribute(QStringLiteral("o-tmf"), QStringLiteral("parlex"));
    xml.writeAttribute(QStringLiteral("adminlang"), QStringLiteral("en"));
    xml.writeAttribute(QStringLiteral("srclang"), languages.source);
    xml.writeAttribute(QStringLiteral("datatype"), QStringLiteral("plaintext"));
    xml.writeStartElement(QStringLiteral("body"));
    for (const MemoryPair& pair : pairs) {
        xml.writeStartElement(QStringLiteral("tu"));
        for (const auto& [language, text] :
             {std::pair{languages.source, pair.source}, std::pair{languages.target, pair.target}}) {
            xml.writeStartElement(QStringLiteral("tuv"));
            xml.writeAttribute(kXmlNamespace, QStringLiteral("lang"), language);
            xml.writeTextElement(QStringLiteral("seg"), xmlText(text, dropped));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    // Closes the elements still open, body and tmx.
    xml.writeEndDocument();
    if (leftOut)
        *leftOut = dropped;
    return bytes;
}

QByteArray writeXliff(int direction, const QString& original, const std::vector<MemoryPair>& pairs,
                      int* leftOut)
{
    int dropped = 0;
    const ExchangeLanguages languages = languagesOf(direction);
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    startDocument(xml);
    // Written before the root element so that the declaration lands on it; the elements below then
    // need no prefix.
    xml.writeDefaultNamespace(kXliffNamespace);
    xml.writeStartElement(kXliffNamespace, QStringLiteral("xliff"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
    xml.writeStartElement(kXliffNamespace, QStringLiteral("file"));
    xml.writeAttribute(QStringLiteral("original"), xmlText(original, dropped));
    xml.writeAttribute(QStringLiteral("source-language"), languages.source);
    xml.writeAttribute(QStringLiteral("target-language"), languages.target);
    xml.writeAttribute(QStringLiteral("datatype"), QStringLiteral("plaintext"));
    xml.writeStartElement(kXliffNamespace, QStringLiteral("body"));
    int id = 0;
    for (const MemoryPair& pair : pairs) {
        xml.writeStartElement(kXliffNamespace, QStringLiteral("trans-unit"));
        // Ids run from 1 in the order of pairs; readXliff() turns them back into positions from 0,
        // so this numbering must stay in step with it.
        xml.writeAttribute(QStringLiteral("id"), QString::number(++id));
        // The blanks between sentences belong to them.
        xml.writeAttribute(kXmlNamespace, QStringLiteral("space"), QStringLiteral("preserve"));
        xml.writeTextElement(kXliffNamespace, QStringLiteral("source"),
                             xmlText(pair.source, dropped));
        xml.writeTextElement(kXliffNamespace, QStringLiteral("target"),
                             xmlText(pair.target, dropped));
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    if (leftOut)
        *leftOut = dropped;
    return bytes;
}

// A tuv sets the language and the seg inside it delivers the text, so source and target may come
// in either order. The pair is stored only at the end of its tu.
std::optional<std::vector<ExchangePair>> readTmx(const QByteArray& bytes, int direction,
                                                 QString& error)
{
    const ExchangeLanguages languages = languagesOf(direction);
    QXmlStreamReader xml(bytes);
    std::vector<ExchangePair> pairs;
    bool tmx = false;
    std::optional<ExchangePair> unit;
    bool haveSource = false;
    bool haveTarget = false;
    QString language;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == u"tmx") {
                tmx = true;
            } else if (name == u"tu") {
                unit = ExchangePair();
                haveSource = haveTarget = false;
            } else if (name == u"tuv") {
                // The xml:lang attribute comes first; a plain lang is taken when that is absent or
                // empty.
                QStringView lang = xml.attributes().value(kXmlNamespace, QStringLiteral("lang"));
                if (lang.isEmpty())
                    lang = xml.attributes().value(QStringLiteral("lang"));
                language = canonicalLanguage(lang);
            } else if (name == u"seg" && unit) {
                // Reads on past the closing seg tag and keeps the text inside inline elements
                // while losing their tags.
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // The first text for a language wins. Since "en-US" and "en-GB" both become "en",
                // a unit can offer several.
                if (language == languages.source && !haveSource) {
                    unit->source = text;
                    haveSource = true;
                } else if (language == languages.target && !haveTarget) {
                    unit->target = text;
                    haveTarget = true;
                }
            }
        } else if (xml.isEndElement() && xml.name() == u"tu" && unit) {
            // A unit without both languages of the direction is skipped without an error.
            if (haveSource && haveTarget)
                pairs.push_back(std::move(*unit));
            unit.reset();
        }
    }
    // A parse error discards the pairs read so far, so a truncated file gives no partial result.
    if (xml.hasError() || !tmx) {
        error = xml.hasError() ? xml.errorString() : QStringLiteral("not a TMX file");
        return std::nullopt;
    }
    return pairs;
}

std::optional<std::vector<ExchangePair>> readXliff(const QByteArray& bytes, int direction,
                                                   QString& error)
{
    const ExchangeLanguages languages = languagesOf(direction);
    QXmlStreamReader xml(bytes);
    std::vector<ExchangePair> pairs;
    bool xliff = false;
    // Set anew at each file element, so a document holding several files gives only the units of
    // those in the right languages.
    bool fileMatches = false;
    std::optional<ExchangePair> unit;
    bool haveTarget = false;
    // Open elements, the current one included. In a plain file xliff is 1, file 2, body 3,
    // trans-unit 4 and its source 5.
    int depth = 0;
    int unitDepth = -1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const QStringView name = xml.name();
            if (name == u"xliff") {
                xliff = true;
            } else if (name == u"file") {
                const auto attributes = xml.attributes();
                fileMatches =
                    canonicalLanguage(attributes.value(QStringLiteral("source-language"))) ==
                        languages.source &&
                    canonicalLanguage(attributes.value(QStringLiteral("target-language"))) ==
                        languages.target;
            } else if (name == u"trans-unit" && fileMatches) {
                bool ok = false;
                const int id = xml.attributes().value(QStringLiteral("id")).toInt(&ok);
                unit = ExchangePair();
                // Id "7" becomes index 6. Ids that are not numbers, or are below 1, give -1, and
                // the unit is left out at its end.
                unit->index = ok && id > 0 ? id - 1 : -1;
                haveTarget = false;
                unitDepth = depth;
            } else if (unit && depth == unitDepth + 1 && (name == u"source" || name == u"target")) {
                const bool target = name == u"target";
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // readElementText() has already taken the closing tag, so the end branch below
                // will not see it; without this the depth would drift and the unit's end would not
                // be recognised.
                --depth;
                (target ? unit->target : unit->source) = text;
                haveTarget = haveTarget || target;
            }
        } else if (xml.isEndElement()) {
            if (unit && depth == unitDepth && xml.name() == u"trans-unit") {
                // An empty target element still counts as a target; a unit with none at all is
                // dropped.
                if (haveTarget && unit->index >= 0)
                    pairs.push_back(std::move(*unit));
                unit.reset();
            }
            --depth;
        }
    }
    if (xml.hasError() || !xliff) {
        error = xml.hasError() ? xml.errorString() : QStringLiteral("not an XLIFF file");
        return std::nullopt;
    }
    return pairs;
}

} // namespace ExchangeFile
