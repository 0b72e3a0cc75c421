// Peak heap memory of one exchange's reply at the reply-line cap: the line as
// SendCommand returns it plus everything decoding it allocates, beside the
// reply's size. Counts every allocation through the global operator new.

#include "client/client.h"
#include "client/commands/clientinfo/command.h"
#include "client/commands/clientstatus/command.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>

namespace {

// Heap bytes live now, counted in usable block sizes. counted adds to it and uncounted subtracts.
// It is initialised at compile time, so allocations made by other static initialisers are already
// counted correctly.
std::atomic<std::size_t> allocatedBytes = 0;
// Highest value allocatedBytes has reached since main last set this to the level of the moment.
std::atomic<std::size_t> peakBytes = 0;

void *counted(std::size_t size)
{
    // malloc(0) may return null, which the check below would take for exhausted memory, so an
    // empty request asks for one byte.
    void *block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    // The usable size is counted rather than the requested one because uncounted gets only the
    // pointer and must subtract exactly what was added here.
    const std::size_t now = allocatedBytes += malloc_usable_size(block);
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has stored one at least as high.
    for (std::size_t peak = peakBytes; now > peak && !peakBytes.compare_exchange_weak(peak, now);)
        ;
    return block;
}

void uncounted(void *block)
{
    if (!block)
        return;
    // The size has to be read before free, after which the block may no longer be inspected.
    allocatedBytes -= malloc_usable_size(block);
    std::free(block);
}

// A reply line of exactly `bytes` bytes: head, filler repeated, tail, "\n".
std::string replyOf(std::size_t bytes, const std::string &head, const std::string &filler,
                    const std::string &tail)
{
    std::string line;
    // Reserving the whole line keeps the string from reallocating as it grows, which would put old
    // and new buffers into the measured peak together.
    line.reserve(bytes);
    line = head;
    // Filler is added only while the tail and newline still fit, then spaces fill the gap. With
    // bytes 11, head 3, filler 2 and tail 2, the line grows 3, 5, 7 and one space is added. Head,
    // tail and newline must fit in bytes, or the unsigned subtraction below wraps.
    while (line.size() + filler.size() + tail.size() + 1 <= bytes)
        line += filler;
    line.append(bytes - line.size() - tail.size() - 1, ' ');
    line.append(tail).append("\n");
    return line;
}

void decodeStatus(const std::string &line)
{
    [[maybe_unused]] const auto decoded = client::commands::clientstatus::NewResponse(line);
}

// The one reply with a list of texts.
void decodeInformation(const std::string &line)
{
    [[maybe_unused]] const auto decoded = client::commands::clientinfo::NewResponse(line);
}

struct Case
{
    const char *name;
    std::string head, filler, tail;
    void (*decode)(const std::string &line) = decodeStatus;
};

} // namespace

void *operator new(std::size_t size)
{
    return counted(size);
}
void *operator new[](std::size_t size)
{
    return counted(size);
}
void operator delete(void *block) noexcept
{
    uncounted(block);
}
void operator delete[](void *block) noexcept
{
    uncounted(block);
}
void operator delete(void *block, std::size_t) noexcept
{
    uncounted(block);
}
void operator delete[](void *block, std::size_t) noexcept
{
    uncounted(block);
}

int main()
{
    const std::size_t cap = client::maxReplyLineBytes;
    const Case cases[] = {
            {"zeros under an unknown key", R"({"Error":"","Junk":[0)", ",0", "]}"},
            {"objects under an unknown key", R"({"Error":"","Junk":[{})", ",{}", "]}"},
            {"text of a known key", R"({"Error":"","Upload":{"ProcessingStatus":")", "x", R"("}})"},
            {"known text, then a syntax error", R"({"Error":"","Upload":{"ProcessingStatus":")",
             "x", R"("}} x)"},
            {"invalid UTF-8 and a number beyond a double", R"({"Big":1e400,"Junk":")", "\xff",
             R"("})"},
            {"invalid UTF-8 in a known text", R"({"Error":"","Upload":{"ProcessingStatus":")",
             "\xff", R"("}})"},
            {"empty texts in a known list", R"({"Error":"","UploadFolders":["")", ",\"\"", "]}",
             decodeInformation},
    };
    std::printf("reply-line cap: %zu bytes\n", cap);
    std::printf("%-44s %12s %12s %8s\n", "reply", "bytes", "peak bytes", "x cap");
    for (const Case &c : cases) {
        std::size_t replyBytes = 0;
        const std::size_t before = allocatedBytes;
        // Starting from the current level instead of zero leaves out what was live before the
        // case, such as the strings in cases, and keeps the subtraction below from wrapping.
        peakBytes = before;
        {
            const std::string line = replyOf(cap, c.head, c.filler, c.tail);
            replyBytes = line.size();
            c.decode(line);
        }
        const std::size_t peak = peakBytes - before;
        std::printf("%-44s %12zu %12zu %8.2f\n", c.name, replyBytes, peak,
                    double(peak) / double(cap));
    }
}
