#pragma once
// Sentences asked for before the application needs them: a few worker
// threads, each with its own connection and its own copy of the protocol,
// send them to the server side by side, and the outcome of each waits here
// until the application asks for that sentence. Which sentences to send and
// when is the caller's choice; this only runs them and hands back what came.

#include "HttpClient.h"
#include "ServerGlossary.h"
#include "TranslationError.h"
#include "TranslationProtocol.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TranslationAhead
{
public:
    struct Outcome
    {
        bool ok = false;
        std::string result; // UTF-8, as the exchange left it
        TranslationError error;
    };
    // One complete exchange with the server for a text; run on a worker thread.
    using Exchange = bool (*)(TranslationProtocol& protocol, const std::string& text,
                              const std::vector<CServerGlossary::Term>& terms, int timeoutSeconds,
                              std::string& result, TranslationError& error);
    // What an exchange does with the server's raw answer, for texts sent together.
    using Finish = bool (*)(std::string answer, const std::vector<CServerGlossary::Term>& terms,
                            std::string& result, TranslationError& error);

    // Texts sent together in one request at the most, where the protocol can.
    static constexpr int kMostTogether = 8;

    TranslationAhead(const TranslationProtocol& prototype, Exchange exchange, Finish finish,
                     int timeoutSeconds, int workers);
    // Requests under way are abandoned, not waited for.
    ~TranslationAhead();
    TranslationAhead(const TranslationAhead&) = delete;
    TranslationAhead& operator=(const TranslationAhead&) = delete;

    struct Text
    {
        std::string key;
        std::string text;
        std::vector<CServerGlossary::Term> terms;
    };
    // Queues each text under its key unless the key is already queued, under
    // way or done; urgent ones go before those queued. Workers share out what
    // is queued, so texts queued together may go in one request.
    void request(std::vector<Text> texts, bool urgent = false);
    bool knows(const std::string& key) const;
    // Waits for key's outcome and forgets it; false when key was never requested.
    bool take(const std::string& key, Outcome& outcome);
    // Texts queued and under way.
    int busy() const;
    // Forgets everything not yet taken; requests under way end unseen.
    void clear();

private:
    struct Job
    {
        std::string key;
        std::string text;
        std::vector<CServerGlossary::Term> terms;
        std::uint64_t generation = 0;
    };

    struct Worker
    {
        HttpClient http;
        std::unique_ptr<TranslationProtocol> protocol;
    };

    Exchange m_exchange;
    Finish m_finish;
    int m_nIdle = 0; // workers waiting for work
    int m_nTimeout;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job> m_queue;
    std::map<std::string, int> m_running; // key -> workers on it
    std::map<std::string, Outcome> m_finished;
    std::uint64_t m_generation = 0;
    bool m_bStopping = false;
    std::atomic<bool> m_abort{false};
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::vector<std::thread> m_threads;

    void work(Worker& worker);
    bool knownLocked(const std::string& key) const;
    void run(Worker& worker, std::vector<Job>& jobs, std::vector<Outcome>& outcomes);
};
