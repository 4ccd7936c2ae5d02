// parlex-enginehost: loads one engine library and serves its entry points to
// the application over the socket it was given, so that an engine that
// crashes, hangs or corrupts memory takes only this process down.

#include "EngineLibrary.h"
#include "HostOutput.h"
#include "HostProtocol.h"
#include "ReadableSoon.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace HostProtocol;

namespace {

constexpr int kSocket = 3;
// The next request mostly follows an answer within this (the walk after the
// opening, a closing after the walk).
constexpr int kNextRequestUs = 300;
// After a closing, a batch opens the next file's engine once it has saved
// the last file; a host that went to sleep meanwhile would cost it a wake-up.
constexpr int kNextOpeningUs = 2000;
// How long the next request is looked for before the host sleeps on it.
int g_nAwaitUs = kNextRequestUs;

FrameBuffer g_input;
CEngineLibrary g_engine;
// Frames that came while a walk ran (the next walk, sent ahead), served after it.
std::deque<std::string> g_pending;
// Walks sent ahead and then cancelled before they began; each still gets its End.
int g_nDroppedWalks = 0;

// Reads until a whole frame is there; nullopt when the application has gone.
std::optional<std::string_view> nextFrame()
{
    for (;;) {
        if (auto frame = g_input.next())
            return frame;
        if (g_input.broken())
            return std::nullopt;
        char chunk[65536];
        ReadableSoon(kSocket, g_nAwaitUs);
        const ssize_t n = ::recv(kSocket, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        g_input.append(chunk, std::size_t(n));
    }
}

// Takes what the socket holds without waiting; false once the application has gone.
bool readAvailable()
{
    for (;;) {
        char chunk[65536];
        const ssize_t n = ::recv(kSocket, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            g_input.append(chunk, std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// Only gathers the frame. The main loop flushes after a served message, and a walk also flushes at
// its end and when replies grow stale.
void reply(Writer& writer)
{
    HostOutput::add(writer.frame());
}

// Starts a Result reply; the caller may append outputs to it before passing it to reply().
Writer result(int value)
{
    Writer w(Message::Result);
    w.i32(value);
    return w;
}

class SocketSink : public CEngineLibrary::ISink
{
public:
    void record(const WalkRecord& r) override
    {
        switch (r.kind) {
        case WalkRecord::Sentence: {
            Writer w(Message::WalkSentence);
            w.i32(r.paragraph);
            w.i32(r.offset);
            w.i32(r.length);
            w.i32(r.result);
            w.u8(r.tail ? 1 : 0);
            w.units(r.translation.data(), r.translation.size());
            reply(w);
            break;
        }
        case WalkRecord::Long: {
            Writer w(Message::WalkLong);
            w.i32(r.paragraph);
            w.i32(r.offset);
            w.i32(r.length);
            w.i32(r.state);
            w.u8(r.tail ? 1 : 0);
            reply(w);
            break;
        }
        case WalkRecord::ParagraphEnd: {
            Writer w(Message::WalkParagraphEnd);
            w.i32(r.paragraph);
            w.i32(r.offset);
            reply(w);
            break;
        }
        case WalkRecord::End: {
            Writer w(Message::WalkEnd);
            // Tells the application whether a cancel was seen during the walk.
            w.u8(m_bCancelled ? 1 : 0);
            reply(w);
            HostOutput::flush();
            break;
        }
        }
    }

    // During a walk the application sends a cancel or the next walk; looked
    // for about every millisecond, not at every sentence.
    bool cancelled() override
    {
        if (m_bCancelled)
            return true;
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long long ms = (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
        if (ms == m_nLastLookMs)
            return false;
        m_nLastLookMs = ms;
        pollfd p{kSocket, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0 && !readAvailable())
            m_bCancelled = true;
        while (auto frame = g_input.next()) {
            if (Reader(*frame).message() != Message::CancelWalk) {
                g_pending.emplace_back(*frame);
                continue;
            }
            // The cancel also ends the walks sent ahead of it.
            m_bCancelled = true;
            std::erase_if(g_pending, [](const std::string& held) {
                if (Reader(held).message() != Message::Walk)
                    return false;
                ++g_nDroppedWalks;
                return true;
            });
        }
        if (g_input.broken())
            m_bCancelled = true;
        return m_bCancelled;
    }

    void beforeEngineCall() override { HostOutput::flushIfStale(); }

    bool m_bCancelled = false;
    long long m_nLastLookMs = -1;
};

void walk(Reader& in)
{
    WalkOptions options;
    options.keepLineBreak = in.u8() != 0;
    options.stopWhenEmpty = in.u8() != 0;
    options.longSentence = in.i32();
    options.splitOnly = in.u8() != 0;
    const std::uint32_t count = in.u32();
    std::vector<WalkParagraph> paragraphs;
    // Ends at the first failed read, so a huge count in a short frame costs no more than the bytes
    // that are there.
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        WalkParagraph p;
        p.start = in.i32();
        p.state = in.i32();
        p.extract = in.u8() != 0;
        p.text = in.units();
        paragraphs.push_back(std::move(p));
    }
    // The request must be read completely by now: looking for a cancel calls nextFrame(), which
    // may move or overwrite the bytes that the reader views.
    SocketSink sink;
    // A damaged request is walked with no paragraphs, so nothing of its readable part is
    // translated.
    if (!in.ok())
        paragraphs.clear();
    g_engine.walk(options, paragraphs, sink);
}

// One call of an entry point, its outputs in the reply.
void call(Reader& in)
{
    // The cast accepts any byte; a value without a case of its own leaves the switch and is
    // answered with -1.
    const auto entry = Entry(in.u8());
    switch (entry) {
    case Entry::InitializeEngine: {
        Writer w = result(g_engine.initializeEngine());
        reply(w);
        return;
    }
    case Entry::SetBasicDictPath: {
        const std::string path = in.bytes();
        Writer w = result(g_engine.setBasicDictPath(path.c_str()));
        reply(w);
        return;
    }
    case Entry::SetProfDictPath: {
        const std::string path = in.bytes();
        const int flag = in.i32();
        Writer w = result(g_engine.setProfDictPath(path.c_str(), flag));
        reply(w);
        return;
    }
    case Entry::SetUserDictPath: {
        const std::string path = in.bytes();
        Writer w = result(g_engine.setUserDictPath(path.c_str()));
        reply(w);
        return;
    }
    case Entry::SimpleTransSent: {
        const std::u16string sentence = in.units();
        const int capacity = in.i32();
        // The engine gets the capacity the caller asked for, ending at a guard page.
        CGuardedBuffer buffer;
        // With a capacity of 0 or less, or when no buffer can be had, the engine gets a null
        // pointer and the reply carries an empty text.
        char16_t* out = capacity > 0 ? buffer.reserve(std::size_t(capacity)) : nullptr;
        // An engine that fails without writing anything then yields an empty text instead of
        // whatever the buffer held.
        if (out)
            out[0] = 0;
        const int rc = g_engine.simpleTransSent(sentence.c_str(), out, capacity, 0);
        // A translation, or what the engine said about its failure.
        Writer w = result(rc);
        w.units(out, out ? std::char_traits<char16_t>::length(out) : 0);
        reply(w);
        return;
    }
    case Entry::ExtractSentenceW: {
        const std::u16string text = in.units();
        // Both values go in and out: the request gives their start, and what the engine leaves in
        // them follows the result in the reply.
        int n = in.i32();
        int state = in.i32();
        const int rc = g_engine.extractSentenceW(text.c_str(), &n, &state, 0);
        Writer w = result(rc);
        w.i32(n);
        w.i32(state);
        reply(w);
        return;
    }
    case Entry::CloseEngine: {
        Writer w = result(g_engine.closeEngine());
        reply(w);
        return;
    }
    case Entry::AddWord: {
        // Kept as optionals, because a null argument and an empty text are different things to
        // pass on.
        const auto a = in.nullableUnits();
        const auto b = in.nullableUnits();
        const int a3 = in.i32();
        const int a4 = in.i32();
        const bool hasCodes = in.u8() != 0;
        std::vector<int> codes;
        // The count is read whether or not hasCodes is set, so it must be in the request either
        // way; otherwise the meanings would be read from the wrong place.
        for (std::uint32_t i = 0, count = in.u32(); i < count && in.ok(); ++i)
            codes.push_back(in.i32());
        // The list ends in a zero: codes 5 and 7 are passed as 5, 7, 0, and an empty list with
        // hasCodes set as a single 0.
        codes.push_back(0);
        const auto meanings = in.nullableUnits();
        const int a7 = in.i32();
        const int a8 = in.i32();
        Writer w = result(g_engine.addWord(a ? a->c_str() : nullptr, b ? b->c_str() : nullptr, a3,
                                           a4, hasCodes ? codes.data() : nullptr,
                                           meanings ? meanings->c_str() : nullptr, a7, a8));
        reply(w);
        return;
    }
    case Entry::DeleteWord: {
        const auto a = in.nullableUnits();
        const auto b = in.nullableUnits();
        const int a3 = in.i32();
        const int a4 = in.i32();
        Writer w =
            result(g_engine.deleteWord(a ? a->c_str() : nullptr, b ? b->c_str() : nullptr, a3, a4));
        reply(w);
        return;
    }
    // TranslateFile is required of a complete engine but cannot be called over the socket.
    case Entry::TranslateFile:
    case Entry::Count:
        break;
    }
    Writer w = result(-1);
    reply(w);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--serve") != 0) {
        std::fprintf(stderr, "parlex-enginehost: started by the application only\n");
        return 2;
    }
    // Never outlive the application, even when an engine hangs. (The
    // parent-death signal would follow the thread that started us, not the
    // application, so we look for ourselves.)
    const pid_t parent = ::getppid();
    std::thread([parent] {
        while (::getppid() == parent)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::_exit(1);
    }).detach();
    HostOutput::start(kSocket);

    for (;;) {
        std::string held;
        std::string_view frame;
        if (!g_pending.empty()) {
            held = std::move(g_pending.front());
            g_pending.pop_front();
            frame = held;
        } else if (auto next = nextFrame()) {
            frame = *next;
        } else {
            break;
        }
        Reader in(frame);
        g_nAwaitUs = kNextRequestUs;
        switch (in.message()) {
        case Message::Open: {
            const std::string path = in.bytes();
            const std::string basic = in.bytes();
            std::vector<std::string> professional(std::min<std::uint32_t>(in.u32(), 64));
            for (std::string& dictionary : professional)
                dictionary = in.bytes();
            const bool setUser = in.u8() != 0;
            const std::string user = in.bytes();
            std::string error;
            const bool opened = in.ok() && g_engine.open(path, error);
            const unsigned mask = opened ? g_engine.foundMask() : 0;
            // A complete engine is prepared at once: InitializeEngine, then the
            // basic dictionary; one that refuses it is closed and released.
            const bool prepared = opened && (mask & kRequiredEntries) == kRequiredEntries;
            int basicResult = 0;
            if (prepared) {
                g_engine.initializeEngine();
                basicResult = g_engine.setBasicDictPath(basic.c_str());
                if (basicResult != 0) {
                    g_engine.closeEngine();
                    g_engine.close();
                }
            }
            Writer w(Message::Opened);
            w.u32(mask);
            w.u8(opened ? 1 : 0);
            w.bytes(error);
            w.u8(prepared ? 1 : 0);
            w.i32(basicResult);
            reply(w);
            // The further dictionaries of a prepared engine, each answered as its own call.
            if (prepared && basicResult == 0) {
                for (const std::string& dictionary : professional) {
                    Writer answer = result(g_engine.setProfDictPath(dictionary.c_str(), -1));
                    reply(answer);
                }
                if (setUser) {
                    Writer answer = result(g_engine.setUserDictPath(user.c_str()));
                    reply(answer);
                }
            }
            break;
        }
        case Message::Call:
            call(in);
            break;
        case Message::Walk:
            walk(in);
            for (; g_nDroppedWalks > 0; --g_nDroppedWalks) {
                Writer w(Message::WalkEnd);
                w.u8(1);
                reply(w);
            }
            break;
        case Message::Unload: {
            const bool closeFirst = in.u8() != 0;
            const int closed = closeFirst ? g_engine.closeEngine() : 0;
            g_engine.close();
            Writer w = result(closed);
            reply(w);
            g_nAwaitUs = kNextOpeningUs;
            break;
        }
        case Message::CancelWalk:
            // Came after the walk had ended; nothing to cancel.
            continue;
        default: {
            Writer w = result(-1);
            reply(w);
            break;
        }
        }
        if (!HostOutput::flush())
            break;
    }
    return 0;
}
