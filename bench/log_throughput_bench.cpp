// Log throughput: entries per second written through the rotating-file hook,
// from 1 and from 8 threads, beside a baseline that appends the same bytes
// with plain write calls; then the rotation of a file at the size limit.

#include "impl/logging/file/hook.h"
#include "impl/logging/logger.h"
#include "impl/structlog/json_formatter.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace structlog = impl::structlog;
namespace logfile = impl::logging::file;

namespace {

constexpr std::int64_t sizeLimitBytes
        = std::int64_t(impl::logging::logMaxSizeMegabytes) * logfile::bytesPerMegabyte;

// A fresh directory under the system's temporary directory, removed at the end.
class ScratchDirectory
{
public:
    ScratchDirectory()
    {
        std::random_device random;
        m_path = fs::temp_directory_path() / ("trevolin-log-bench-" + std::to_string(random()));
        fs::create_directories(m_path);
    }
    ~ScratchDirectory() { fs::remove_all(m_path); }
    const fs::path &path() const { return m_path; }

private:
    fs::path m_path;
};

// The entry every thread logs: a failed use case with the process fields.
structlog::Entry useCaseEntry(structlog::Logger &logger)
{
    return logger
            .WithFields({{"hostname", "DESKTOP-7Q2K9LM"},
                         {"mac", "00:1a:2b:3c:4d:5e"},
                         {"version", "2.4.1"}})
            .WithField("email", "maria.silva@example.com")
            .WithError(cairnworks::errors::New(
                    "dial tcp 127.0.0.1:56899: connect: connection refused"));
}

constexpr const char *message = "An error occurred while authenticating";

std::string formattedLine()
{
    structlog::Logger logger;
    structlog::Entry entry = useCaseEntry(logger);
    entry.level = structlog::Level::Error;
    entry.message = message;
    entry.time = std::chrono::system_clock::now();
    return structlog::JSONFormatter().Format(entry).first;
}

// --- through the hook, with the settings of the running program ------------

struct HookTarget
{
    ScratchDirectory directory;
    structlog::Logger logger;
};
std::unique_ptr<HookTarget> hookTarget;

void setUpHook(const benchmark::State &)
{
    hookTarget = std::make_unique<HookTarget>();
    hookTarget->logger.SetOutput(nullptr);
    auto hook = logfile::NewRotateFileHook({
            .Filename = (hookTarget->directory.path() / impl::logging::logFilename).string(),
            .MaxSize = impl::logging::logMaxSizeMegabytes,
            .MaxBackups = impl::logging::logMaxBackups,
            .MaxAge = impl::logging::logMaxAgeDays,
            .Formatter = std::make_shared<structlog::JSONFormatter>(),
    });
    hook->SetLevel(impl::logging::logFileLevel);
    hookTarget->logger.AddHook(std::move(hook));
}

void tearDownHook(const benchmark::State &)
{
    hookTarget.reset();
}

void BM_LogThroughHook(benchmark::State &state)
{
    const structlog::Entry entry = useCaseEntry(hookTarget->logger);
    for (auto _ : state)
        entry.Error(message);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * std::int64_t(formattedLine().size()));
}
BENCHMARK(BM_LogThroughHook)
        ->Setup(setUpHook)
        ->Teardown(tearDownHook)
        ->Threads(1)
        ->Threads(8)
        ->UseRealTime();

// --- baseline: the same bytes, appended with plain write calls -------------

struct PlainTarget
{
    ScratchDirectory directory;
    int fd = -1;
    std::atomic<std::int64_t> written = 0;
};
std::unique_ptr<PlainTarget> plainTarget;

void setUpPlain(const benchmark::State &)
{
    plainTarget = std::make_unique<PlainTarget>();
    const fs::path file = plainTarget->directory.path() / "plain.log";
    plainTarget->fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
}

void tearDownPlain(const benchmark::State &)
{
    ::close(plainTarget->fd);
    plainTarget.reset();
}

void BM_PlainWrite(benchmark::State &state)
{
    const std::string line = formattedLine();
    for (auto _ : state) {
        if (::write(plainTarget->fd, line.data(), line.size()) < 0)
            state.SkipWithError("write failed");
        // Keeps the disk use bounded like the rotating file does.
        if (plainTarget->written.fetch_add(std::int64_t(line.size())) % sizeLimitBytes
            > sizeLimitBytes - std::int64_t(line.size()))
            benchmark::DoNotOptimize(::ftruncate(plainTarget->fd, 0));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * std::int64_t(line.size()));
}
BENCHMARK(BM_PlainWrite)
        ->Setup(setUpPlain)
        ->Teardown(tearDownPlain)
        ->Threads(1)
        ->Threads(8)
        ->UseRealTime();

// --- one rotation of a file at the size limit -------------------------------

void BM_RotateAtSizeLimit(benchmark::State &state)
{
    ScratchDirectory directory;
    const fs::path logs = directory.path() / "logs";
    fs::create_directories(logs);
    const std::string line = formattedLine();
    // Every rotation gets its own name; the full set of backups is kept, so
    // each rotation also deletes the oldest one.
    auto ticks = std::make_shared<std::int64_t>(0);
    const auto start = std::chrono::system_clock::now();
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Blocks allocated like a real log's, so that deleting a backup
            // costs what it does in use; written as one extent, so the run
            // stays quick.
            const int full = ::open((logs / "ui.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (full < 0 || ::posix_fallocate(full, 0, sizeLimitBytes) != 0)
                state.SkipWithError("cannot make a full log file");
            ::close(full);
        }
        logfile::RotatingWriter writer({
                .filename = logs / "ui.log",
                .maxSizeBytes = sizeLimitBytes,
                .maxBackups = impl::logging::logMaxBackups,
                .maxAge = std::chrono::hours(24 * impl::logging::logMaxAgeDays),
                .clock = [ticks, start] { return start + std::chrono::seconds(++*ticks); },
        });
        state.ResumeTiming();
        if (writer.Write(line).second)
            state.SkipWithError("rotation failed");
        state.PauseTiming();
        writer.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RotateAtSizeLimit)->Unit(benchmark::kMicrosecond);

// Prints as usual, and remembers the entries per second of every run: the
// median of the repetitions where there are some, else the single run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            auto rate = run.counters.find("items_per_second");
            if (run.error_occurred || rate == run.counters.end())
                continue;
            const std::pair key{run.run_name.function_name, run.threads};
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[key] = rate->second.value;
            else if (run.run_type == Run::RT_Iteration)
                singles[key] = rate->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::optional<double> perSecond(const std::string &name, std::int64_t threads) const
    {
        for (const auto *rates : {&medians, &singles}) {
            if (const auto found = rates->find({name, threads}); found != rates->end())
                return found->second;
        }
        return std::nullopt;
    }

private:
    std::map<std::pair<std::string, std::int64_t>, double> medians;
    std::map<std::pair<std::string, std::int64_t>, double> singles;
};

// The machine may be shared: by default every throughput runs a few times,
// hook and plain write interleaved, and the ratio compares medians. Flags
// given on the command line come later and win.
std::vector<char *> withDefaultFlags(int argc, char **argv)
{
    static std::string repetitions = "--benchmark_repetitions=5";
    static std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::vector<char *> arguments{argv[0], repetitions.data(), interleaving.data()};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    arguments.push_back(nullptr);
    return arguments;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<char *> arguments = withDefaultFlags(argc, argv);
    argc = static_cast<int>(arguments.size()) - 1;
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (std::int64_t threads : {1, 8}) {
        const auto hook = reporter.perSecond("BM_LogThroughHook", threads);
        const auto plain = reporter.perSecond("BM_PlainWrite", threads);
        if (!hook || !plain)
            continue;
        std::printf("hook / plain write, %lld thread%s: %.2f (%.0f vs %.0f entries/s)\n",
                    static_cast<long long>(threads), threads == 1 ? "" : "s", *hook / *plain, *hook,
                    *plain);
    }
    return 0;
}
