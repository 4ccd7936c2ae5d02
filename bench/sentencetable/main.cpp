// FindSentences on a table of a million entries: median time of one lookup,
// against the plain scan of the lookup rule. Every answer is checked against
// the scan.

#include "LinearReference.h"
#include "SentenceTable.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Both positions lie in the table's range with a <= b, because main builds b as a plus 0 to 399,
// capped at end.
struct Query
{
    int a;
    int b;
};

// Compares all six output fields, so a lookup that returns the right code but fills in one wrong
// field still counts as a mismatch.
bool sameLookup(const SentenceLookup& x, const SentenceLookup& y)
{
    return x.first == y.first && x.firstInside == y.firstInside && x.last == y.last &&
           x.lastInside == y.lastInside && x.aBeforeAll == y.aBeforeAll &&
           x.bBeforeAll == y.bBeforeAll;
}

// Median over batches of the time of one lookup, in nanoseconds.
template <class Lookup>
double medianNanos(const std::vector<Query>& queries, int batch, Lookup lookup)
{
    std::vector<double> perLookup;
    SentenceLookup out;
    // Every result feeds this volatile, so the optimiser cannot drop the lookups being timed.
    volatile int sink = 0;
    // Only full batches are timed and a remainder is left out. At least one full batch is needed,
    // because the median is read from perLookup by index.
    for (std::size_t from = 0; from + std::size_t(batch) <= queries.size();
         from += std::size_t(batch)) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < batch; ++i) {
            const Query& q = queries[from + std::size_t(i)];
            sink = sink + lookup(q.a, q.b, out) + out.last;
        }
        perLookup.push_back(double(timer.nsecsElapsed()) / batch);
    }
    std::sort(perLookup.begin(), perLookup.end());
    // With an even number of batches this is the upper of the two middle values: 200 batches give
    // index 100.
    return perLookup[perLookup.size() / 2];
}

} // namespace

int main()
{
    const int count = 1000000;
    // The fixed seed gives the same table and queries on every run.
    QRandomGenerator random(1218);
    SentenceTable table;
    table.reserve(count);
    int position = 40;
    for (int i = 0; i < count; ++i) {
        const int length = int(random.bounded(60)); // zero-length entries too
        table.push_back({position, length});
        // The gap is 0 to 3, so starts never decrease but can repeat: length 0 and gap 0 at
        // position 40 put the next entry at 40 too.
        position += length + int(random.bounded(4));
    }
    const int end = position + 40;

    std::vector<Query> queries;
    for (int i = 0; i < 200000; ++i) {
        const int a = int(random.bounded(end));
        // Positions below 40 fall before the first entry, and those near end fall after the last,
        // so both edges can be queried.
        const int b = std::min(end, a + int(random.bounded(400)));
        queries.push_back({a, b});
    }

    int mismatches = 0;
    for (std::size_t i = 0; i < 2000; ++i) {
        SentenceLookup fast, slow;
        const int r1 = FindSentences(table, queries[i].a, queries[i].b, fast);
        const int r2 = linearFindSentences(table, queries[i].a, queries[i].b, slow);
        if (r1 != r2 || !sameLookup(fast, slow))
            ++mismatches;
    }

    const double fast = medianNanos(queries, 1000, [&](int a, int b, SentenceLookup& out) {
        return FindSentences(table, a, b, out);
    });
    // The scan is slow on a million entries, so it gets 400 queries in batches of 20, which gives
    // 20 timings.
    const std::vector<Query> fewer(queries.begin(), queries.begin() + 400);
    const double linear = medianNanos(fewer, 20, [&](int a, int b, SentenceLookup& out) {
        return linearFindSentences(table, a, b, out);
    });

    std::printf("table: %d entries, positions up to %d\n", count, end);
    std::printf("FindSentences median lookup : %10.1f ns\n", fast);
    std::printf("linear rule median lookup   : %10.1f ns\n", linear);
    std::printf("speed-up (linear / fast)    : %10.0f x\n", linear / fast);
    std::printf("answers checked against the linear rule: 2000, mismatches %d\n", mismatches);
    return mismatches == 0 ? 0 : 1;
}
