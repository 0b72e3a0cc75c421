// Round trip of one engine command through SendCommand against the in-process
// fake engine, beside a baseline client doing the same exchange with plain
// blocking sockets; then many threads sending at once.

#include "client/client.h"
#include "client/commands/clientstatus/command.h"
#include "fake_engine.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::duration<double, std::micro>;

// Rounds run first by both clients whose times are dropped; their failures still count.
constexpr int warmupRounds = 200;
constexpr int measuredRounds = 3000;
constexpr int threadCount = 16;
constexpr int commandsPerThread = 1000;
// Only printed beside the measured ratio; missing it does not change the exit status.
constexpr double goalRatio = 1.3;

// The same exchange as SendCommand, with blocking calls and no deadlines.
bool baselineExchange(std::uint16_t port, const std::string &request, std::string &reply)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A partial send counts as a failure and is not resumed. MSG_NOSIGNAL makes a connection
    // closed by the peer an error return instead of a SIGPIPE that would end the benchmark.
    bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
            && ::send(fd, request.data(), request.size(), MSG_NOSIGNAL)
                    == static_cast<ssize_t>(request.size());
    reply.clear();
    char buffer[client::readBufferBytes];
    while (ok) {
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        // Zero means the peer closed before sending a newline, so the reply is incomplete and
        // counts as failed, like a receive error.
        if (count <= 0) {
            ok = false;
            break;
        }
        const std::string_view chunk(buffer, static_cast<std::size_t>(count));
        const auto end = chunk.find('\n');
        // Keeps the newline and drops whatever follows it: for the chunk "{}\nxy", end is 2 and
        // three characters are appended. A chunk without a newline is taken whole and the loop
        // reads on.
        reply.append(chunk.substr(0, end == std::string_view::npos ? chunk.size() : end + 1));
        if (end != std::string_view::npos)
            break;
    }
    ::close(fd);
    return ok;
}

struct Summary
{
    double median;
    double p99;
};

// Sorts its own copy, so the caller's samples keep their order. The samples must not be empty.
// With 3000 of them the median is element 1500, the upper of the two middle ones, and p99 is
// element 2970.
Summary summarise(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 99 / 100]};
}

} // namespace

int main()
{
    fake_engine::FakeEngine engine;
    client::Settings settings;
    settings.port = engine.port();
    const client::Client client(settings);
    const auto command = client::commands::clientstatus::NewCommand();
    // Built once before any timing, so the baseline's measured time holds no encoding work.
    const std::string request = command.Encode().first + client::requestEnd;

    // Alternating the two clients spreads any drift of the machine over both.
    std::vector<double> ours;
    std::vector<double> baseline;
    std::string reply;
    int failures = 0;
    for (int round = 0; round < warmupRounds + measuredRounds; ++round) {
        auto start = Clock::now();
        // The second half of the pair is the error, so a set one adds a failure; baselineExchange
        // below returns true on success, hence the reversed values.
        failures += client.SendCommand(command).second ? 1 : 0;
        const double oursTime = Micros(Clock::now() - start).count();
        start = Clock::now();
        failures += baselineExchange(engine.port(), request, reply) ? 0 : 1;
        const double baselineTime = Micros(Clock::now() - start).count();
        if (round >= warmupRounds) {
            ours.push_back(oursTime);
            baseline.push_back(baselineTime);
        }
    }
    const Summary o = summarise(ours);
    const Summary b = summarise(baseline);
    std::printf("GET_CLIENT_STATUS_CMD round trip, %d rounds each\n", measuredRounds);
    std::printf("  SendCommand     median %8.1f us   p99 %8.1f us\n", o.median, o.p99);
    std::printf("  plain sockets   median %8.1f us   p99 %8.1f us\n", b.median, b.p99);
    std::printf("  ratio           median %8.2f      p99 %8.2f      (goal <= %.1f)\n",
                o.median / b.median, o.p99 / b.p99, goalRatio);
    std::printf("  failures        %d\n\n", failures);

    std::atomic<int> concurrentFailures = 0;
    std::vector<std::thread> threads;
    // Taken before the threads start and read after the last join, so thread creation is part of
    // the time. 16 threads with 1000 commands each make 16000 commands; in 2 s that is 8000 per
    // second.
    const auto start = Clock::now();
    for (int t = 0; t < threadCount; ++t) {
        // All threads share one const client and one command by reference; the joins below come
        // before any of the captured objects goes away.
        threads.emplace_back([&] {
            for (int i = 0; i < commandsPerThread; ++i)
                if (client.SendCommand(command).second)
                    ++concurrentFailures;
        });
    }
    for (auto &thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%d threads x %d commands\n", threadCount, commandsPerThread);
    std::printf("  throughput      %8.0f commands/s (%.2f s)\n",
                threadCount * commandsPerThread / seconds, seconds);
    std::printf("  failures        %d\n", concurrentFailures.load());
    // The sum is formed before the comparison, so a single failure in either part makes the exit
    // status 1.
    return failures + concurrentFailures.load() == 0 ? 0 : 1;
}
