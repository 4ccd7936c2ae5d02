/*
 * Runs translation jobs on worker threads: request queues texts, work takes batches off the queue
 * and passes them to run without holding the lock, and take blocks until the outcome for its key
 * is filed. A key moves from m_queue to m_running to m_finished, each step under m_mutex, so a
 * lookup finds it in one of them until take or clear removes it. clear also raises m_generation,
 * by which a worker recognises results nobody wants any more.
 */
#include "TranslationAhead.h"

#include <algorithm>

TranslationAhead::TranslationAhead(const TranslationProtocol& prototype, Exchange exchange,
                                   Finish finish, int timeoutSeconds, int workers)
    : m_exchange(exchange), m_finish(finish), m_nTimeout(timeoutSeconds)
{
    // Each worker's copy is made here, while nothing else uses the prototype.
    for (int i = 0; i < workers; ++i) {
        auto worker = std::make_unique<Worker>();
        worker->http.setAbortFlag(&m_abort);
        worker->protocol = prototype.cloneFor(worker->http);
        m_workers.push_back(std::move(worker));
    }
    // Threads start only once the worker list is complete. Each holds a plain pointer to its
    // Worker, which stays valid because m_workers keeps ownership until the destructor has joined
    // the threads.
    for (auto& worker : m_workers)
        m_threads.emplace_back([this, w = worker.get()] { work(*w); });
}

TranslationAhead::~TranslationAhead()
{
    {
        // Set under the mutex, so a worker cannot test the flag, find it false and then fall
        // asleep after the notification has already gone by.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
        m_queue.clear();
    }
    // Every worker's HttpClient was given this flag; it has to be set before the joins, which
    // would otherwise wait for requests under way to run their course.
    m_abort = true;
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

// The caller must hold m_mutex.
bool TranslationAhead::knownLocked(const std::string& key) const
{
    if (m_finished.count(key) || m_running.count(key))
        return true;
    for (const Job& job : m_queue) {
        if (job.key == key)
            return true;
    }
    return false;
}

void TranslationAhead::request(std::vector<Text> texts, bool urgent)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Text& text : texts) {
            // Each urgent text goes to the front on its own, so new urgent texts a, b, c end up
            // queued as c, b, a. One that was already queued keeps the text and terms of its first
            // request.
            if (urgent) {
                // Already queued: moved to the front.
                for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
                    if (it->key == text.key) {
                        Job job = std::move(*it);
                        m_queue.erase(it);
                        m_queue.push_front(std::move(job));
                        break;
                    }
                }
            }
            if (knownLocked(text.key))
                continue;
            Job job{std::move(text.key), std::move(text.text), std::move(text.terms), m_generation};
            if (urgent)
                m_queue.push_front(std::move(job));
            else
                m_queue.push_back(std::move(job));
        }
    }
    m_wake.notify_all();
}

bool TranslationAhead::knows(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return knownLocked(key);
}

// The search starts over after each wake-up, because m_done is signalled for any finished batch
// and the maps may have changed while the lock was released. A key found neither finished, queued
// nor running gives false instead of a wait.
bool TranslationAhead::take(const std::string& key, Outcome& outcome)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        auto done = m_finished.find(key);
        if (done != m_finished.end()) {
            outcome = std::move(done->second);
            m_finished.erase(done);
            return true;
        }
        bool queued = false;
        for (const Job& job : m_queue)
            queued = queued || job.key == key;
        if (!queued && !m_running.count(key))
            return false;
        m_done.wait(lock);
    }
}

int TranslationAhead::busy() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int running = 0;
    for (const auto& entry : m_running)
        running += entry.second;
    return int(m_queue.size()) + running;
}

void TranslationAhead::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_generation;
    m_queue.clear();
    m_finished.clear();
    m_running.clear();
}

// Called without m_mutex, since it may block on the network; it touches only the worker's own
// objects and the caller's vectors.
void TranslationAhead::run(Worker& worker, std::vector<Job>& jobs, std::vector<Outcome>& outcomes)
{
    outcomes.assign(jobs.size(), Outcome());
    if (jobs.size() > 1) {
        std::vector<std::string> texts;
        for (const Job& job : jobs)
            texts.push_back(job.text);
        std::vector<std::string> answers;
        const auto deadline = TranslationProtocol::Clock::now() + std::chrono::seconds(m_nTimeout);
        // Finish judges each answer separately, so one text of a batch can fail while the others
        // succeed. When the joint request is refused, every text goes through m_exchange below
        // with a fresh m_nTimeout of its own.
        if (worker.protocol->translateMany(texts, deadline, answers)) {
            for (std::size_t i = 0; i < jobs.size(); ++i)
                outcomes[i].ok = m_finish(std::move(answers[i]), jobs[i].terms, outcomes[i].result,
                                          outcomes[i].error);
            return;
        }
    }
    for (std::size_t i = 0; i < jobs.size(); ++i)
        outcomes[i].ok = m_exchange(*worker.protocol, jobs[i].text, jobs[i].terms, m_nTimeout,
                                    outcomes[i].result, outcomes[i].error);
}

void TranslationAhead::work(Worker& worker)
{
    std::vector<Job> jobs;
    std::vector<Outcome> outcomes;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_nIdle;
            m_wake.wait(lock, [this] { return m_bStopping || !m_queue.empty(); });
            // The count still includes this worker, so idle is at least 1 and the division below
            // is defined.
            const std::size_t idle = std::size_t(m_nIdle--);
            if (m_bStopping)
                return;
            // An even share of what waits among the workers free to take it.
            const std::size_t share = (m_queue.size() + idle - 1) / idle;
            const std::size_t count =
                std::min<std::size_t>(std::max<std::size_t>(share, 1), std::size_t(kMostTogether));
            jobs.clear();
            for (std::size_t i = 0; i < count && !m_queue.empty(); ++i) {
                jobs.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
                ++m_running[jobs.back().key];
            }
        }
        run(worker, jobs, outcomes);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (std::size_t i = 0; i < jobs.size(); ++i) {
                // clear has emptied m_running since this job was taken, and the same key may have
                // been requested again, so a stale job must touch neither map.
                if (jobs[i].generation != m_generation)
                    continue;
                auto running = m_running.find(jobs[i].key);
                if (running != m_running.end() && --running->second <= 0)
                    m_running.erase(running);
                // Filed under the same lock that ended the running entry, so take never sees the
                // key missing in between.
                m_finished[jobs[i].key] = std::move(outcomes[i]);
            }
        }
        m_done.notify_all();
    }
}
