#include "TranslationAhead.h"

TranslationAhead::TranslationAhead(const TranslationProtocol& prototype, Exchange exchange,
                                   int timeoutSeconds, int workers)
    : m_exchange(exchange), m_nTimeout(timeoutSeconds)
{
    // Each worker's copy is made here, while nothing else uses the prototype.
    for (int i = 0; i < workers; ++i) {
        auto worker = std::make_unique<Worker>();
        worker->http.setAbortFlag(&m_abort);
        worker->protocol = prototype.cloneFor(worker->http);
        m_workers.push_back(std::move(worker));
    }
    for (auto& worker : m_workers)
        m_threads.emplace_back([this, w = worker.get()] { work(*w); });
}

TranslationAhead::~TranslationAhead()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
        m_queue.clear();
    }
    m_abort = true;
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void TranslationAhead::request(const std::string& key, const std::string& text,
                               std::vector<Glossary::Term> terms, bool urgent)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_finished.count(key) || m_running.count(key))
            return;
        for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
            if (it->key != key)
                continue;
            if (urgent && it != m_queue.begin()) {
                Job job = std::move(*it);
                m_queue.erase(it);
                m_queue.push_front(std::move(job));
            }
            return;
        }
        Job job{key, text, std::move(terms), m_generation};
        if (urgent)
            m_queue.push_front(std::move(job));
        else
            m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

bool TranslationAhead::knows(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_finished.count(key) || m_running.count(key))
        return true;
    for (const Job& job : m_queue) {
        if (job.key == key)
            return true;
    }
    return false;
}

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

void TranslationAhead::work(Worker& worker)
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bStopping || !m_queue.empty(); });
            if (m_bStopping)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            ++m_running[job.key];
        }
        Outcome outcome;
        outcome.ok = m_exchange(*worker.protocol, job.text, job.terms, m_nTimeout, outcome.result,
                                outcome.error);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (job.generation == m_generation) {
                auto running = m_running.find(job.key);
                if (running != m_running.end() && --running->second <= 0)
                    m_running.erase(running);
                m_finished[job.key] = std::move(outcome);
            }
        }
        m_done.notify_all();
    }
}
