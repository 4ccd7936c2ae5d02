/*
 * Translates texts through JSON requests over HTTP, one at a time or several in one request. The
 * language codes start as the pair's first candidates and may be replaced from the server's list,
 * fetched by prepare or else by the first post. Both ways of translating go through post;
 * readAnswer reads a single answer, translateMany its own. Clones share one atomic that records
 * whether arrays work, but each keeps its own codes.
 */
#include "LibreTranslateProtocol.h"

#include "HttpClient.h"
#include "LanguagePair.h"

#include <nlohmann/json.hpp>
#include <set>

using nlohmann::json;

namespace {

// The request paths bring their own leading slash, so a base ending in one would give
// "//translate".
std::string withoutTrailingSlashes(std::string url)
{
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

std::string pick(const std::vector<std::string>& candidates, const std::set<std::string>& offered)
{
    for (const std::string& c : candidates) {
        if (offered.count(c))
            return c;
    }
    // Nothing offered matches, or nothing was offered: the likeliest code is used. This needs
    // candidates to hold at least one code.
    return candidates.front();
}

} // namespace

LibreTranslateProtocol::LibreTranslateProtocol(HttpClient& http, const std::string& baseUrl,
                                               const LanguagePair& pair, const std::string& apiKey)
    : m_http(http), m_base(withoutTrailingSlashes(baseUrl)), m_pair(pair), m_apiKey(apiKey),
      m_source(pair.sourceCodes.front()), m_target(pair.targetCodes.front())
{
}

std::unique_ptr<TranslationProtocol> LibreTranslateProtocol::cloneFor(HttpClient& http) const
{
    // The constructor sets default codes and a fresh m_arrays; the lines below replace them with
    // this object's state, so a clone does not ask for codes that are already known. The client
    // and the pair are held by reference and must outlive the clone.
    auto copy = std::make_unique<LibreTranslateProtocol>(http, m_base, m_pair, m_apiKey);
    copy->m_source = m_source;
    copy->m_target = m_target;
    copy->m_codesKnown = m_codesKnown;
    copy->m_arrays = m_arrays;
    return copy;
}

void LibreTranslateProtocol::prepare(Clock::time_point deadline)
{
    if (!m_codesKnown)
        learnCodes(deadline);
}

void LibreTranslateProtocol::learnCodes(Clock::time_point deadline)
{
    const auto r =
        m_http.get(m_base + "/languages", {"Accept: application/json"}, remainingMs(deadline));
    // No answer at all may be a server still starting: ask again next time.
    // Any answer settles it, a list or the defaults.
    if (r.status == 0)
        return;
    m_codesKnown = true;
    if (!r.ok)
        return;
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an array,
    // so the default codes stay.
    const json list = json::parse(r.body, nullptr, false);
    if (!list.is_array())
        return;
    std::set<std::string> offered;
    for (const json& item : list) {
        if (item.is_object() && item.contains("code") && item["code"].is_string())
            offered.insert(item["code"].get<std::string>());
    }
    m_source = pick(m_pair.sourceCodes, offered);
    m_target = pick(m_pair.targetCodes, offered);
}

HttpClient::Response LibreTranslateProtocol::post(const json& q, Clock::time_point deadline)
{
    if (!m_codesKnown)
        learnCodes(deadline);
    json body{{"q", q}, {"source", m_source}, {"target", m_target}, {"format", "text"}};
    if (!m_apiKey.empty())
        body["api_key"] = m_apiKey;
    // Invalid UTF-8 in a text is replaced while dumping, where the default handler would throw.
    // The remaining time is taken anew here, since learnCodes may have used up part of the same
    // deadline.
    return m_http.post(
        m_base + "/translate", body.dump(-1, ' ', false, json::error_handler_t::replace),
        {"Content-Type: application/json", "Accept: application/json"}, remainingMs(deadline));
}

// results is written only on success; false leaves it as it was.
bool LibreTranslateProtocol::translateMany(const std::vector<std::string>& texts,
                                           Clock::time_point deadline,
                                           std::vector<std::string>& results)
{
    if (texts.size() < 2 || m_arrays->load() < 0)
        return false;
    const auto r = post(json(texts), deadline);
    // Only an answer about the request says whether the server takes arrays; a
    // lost request, the server's own trouble, the key, the rate or the time say nothing.
    if (r.status == 0 || r.timedOut || r.status >= 500 || r.status == 401 || r.status == 403 ||
        r.status == 408 || r.status == 429)
        return false;
    const json answer = r.ok ? json::parse(r.body, nullptr, false) : json();
    // The counts must be equal, since only its position ties a translation to its text.
    bool fits = answer.is_object() && answer.contains("translatedText") &&
                answer["translatedText"].is_array() &&
                answer["translatedText"].size() == texts.size();
    if (fits) {
        for (const json& item : answer["translatedText"])
            fits = fits && item.is_string();
    }
    if (!fits) {
        // Once several were taken, a refusal is about that request (its size, say).
        int unknown = 0;
        // Moves only from 0 to -1. If an array was taken earlier, by this object or a clone, the
        // value is 1 and stays so, for example after a 413.
        m_arrays->compare_exchange_strong(unknown, -1);
        return false;
    }
    m_arrays->store(1);
    results.clear();
    for (const json& item : answer["translatedText"])
        results.push_back(item.get<std::string>());
    return true;
}

bool LibreTranslateProtocol::translate(const std::string& text,
                                       const std::vector<CServerGlossary::Term>& terms,
                                       Clock::time_point deadline, std::string& result,
                                       TranslationError& error)
{
    // This protocol has no way to pass a glossary; the caller checks the answer.
    return readAnswer(post(json(text), deadline), m_apiKey, result, error);
}

// Writes result only on success and error only on failure.
bool LibreTranslateProtocol::readAnswer(const HttpClient::Response& r, const std::string& apiKey,
                                        std::string& result, TranslationError& error)
{
    if (!r.ok) {
        error = failure(r.status, r.timedOut, r.error, r.body, apiKey);
        return false;
    }
    const json answer = json::parse(r.body, nullptr, false);
    // A body that is not JSON parses to a discarded value, which is no object, so it is reported
    // as BadAnswer even though the status was 2xx.
    if (!answer.is_object() || !answer.contains("translatedText") ||
        !answer["translatedText"].is_string()) {
        error.set(TranslationError::Kind::BadAnswer, "the answer has no translatedText");
        return false;
    }
    result = answer["translatedText"].get<std::string>();
    return true;
}
