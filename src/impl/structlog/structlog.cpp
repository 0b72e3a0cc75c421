/*
 * Carries a log call from an entry to the hooks and the output. Entry::Log drops disabled levels,
 * fills the calling thread's reusable entry, or a fresh one when that is taken, and has
 * Logger::dispatch fire the matching hooks, format the line and write it. Hooks, output and
 * formatter sit in a Setup that dispatch reads through an atomic pointer, while AddHook and
 * SetOutput publish a changed copy under m_mutex. Hook and formatting failures go to standard
 * error, not back to the caller.
 */
#include "structlog.h"

#include "boundedtext.h"
#include "timeformat.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace impl::structlog {

namespace {

constexpr std::string_view hookFailurePrefix = "Failed to fire hook: ";
constexpr std::string_view formatFailurePrefix = "Failed to format log entry: ";

// Level numbers are bit positions: Warning, number 3, gives 1 << 3 = 8.
std::uint32_t levelBit(Level level)
{
    return std::uint32_t(1) << static_cast<int>(level);
}

void writeToStandardError(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// Bare when the text cannot be misread, else quoted with \ " and control
// characters escaped; cut when it is too long.
void appendTextValue(std::string &out, std::string_view whole)
{
    std::string cut;
    const std::string_view text = boundedText(whole, cut);
    bool bare = !text.empty();
    // Read as unsigned char, so bytes from 0x80 up, as in UTF-8 text, stay bare; as negative
    // signed chars they would count as below the space.
    for (unsigned char c : text) {
        if (c <= ' ' || c == '"' || c == '\\' || c == '=' || c == 0x7f) {
            bare = false;
            break;
        }
    }
    if (bare) {
        out += text;
        return;
    }
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < ' ' || c == 0x7f) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
                out += escaped;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

template<class Number>
void appendNumber(std::string &out, Number value)
{
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void appendFieldValue(std::string &out, const FieldValue &value)
{
    std::visit(
            [&out](const auto &v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::string>) {
                    appendTextValue(out, v);
                } else if constexpr (std::is_same_v<V, std::vector<std::string>>) {
                    // The texts "a" and "b c" come out as [a "b c"], an empty list as [].
                    out += '[';
                    for (std::size_t i = 0; i < v.size(); ++i) {
                        if (i > 0)
                            out += ' ';
                        appendTextValue(out, v[i]);
                    }
                    out += ']';
                } else if constexpr (std::is_same_v<V, bool>) {
                    out += v ? "true" : "false";
                } else if constexpr (std::is_same_v<V, ErrorValue>) {
                    appendTextValue(out, v.text());
                } else {
                    appendNumber(out, v);
                }
            },
            value.storage());
}

// Makes to equal from. When both have the same keys, as lines logged through
// one entry have, values are assigned one by one, so that texts reuse the
// storage they had.
void assignReusingStorage(Fields &to, const Fields &from)
{
    // Both maps are sorted, so walking them side by side finds the first differing key. Values
    // assigned before that point do no harm, because the full copy below replaces them all.
    if (to.size() == from.size()) {
        auto target = to.begin();
        for (const auto &[key, value] : from) {
            if (target->first != key)
                break;
            (target++)->second = value;
        }
        if (target == to.end())
            return;
    }
    to = from;
}

// Every entry a thread logs is built in one entry of the thread's own, whose
// field storage is reused from line to line: copying an entry's fields into
// fresh storage took a good part of the cost of a log line. An entry logged
// while the thread is still writing one (from a hook) is built afresh.
class ThreadScratch
{
public:
    // Leaves m_entry null when the thread's entry is in use or already destroyed. Both flags are
    // tested before t_held is touched, since using it after its destruction would be undefined.
    ThreadScratch()
    {
        if (!t_busy && !t_gone) {
            t_busy = true;
            m_entry = &t_held.entry;
        }
    }
    ~ThreadScratch()
    {
        // A null m_entry means this object never took the entry. When a hook logs, the inner
        // scratch must leave t_busy set, as the outer line is still using the entry.
        if (!m_entry)
            return;
        letGoOfLargeValues(*m_entry);
        t_busy = false;
    }
    ThreadScratch(const ThreadScratch &) = delete;
    ThreadScratch &operator=(const ThreadScratch &) = delete;

    Entry *entry() const { return m_entry; }

private:
    // What is kept between lines stays small: long texts and the errors the
    // entry shared with its origin are let go of.
    static void letGoOfLargeValues(Entry &entry)
    {
        // Values are emptied but their keys stay, so the next line with the same keys can still
        // take the value-by-value path of assignReusingStorage.
        for (auto &[key, value] : entry.data) {
            const FieldValue::Storage &storage = value.storage();
            // Capacity is tested, not size: a short text may sit in a large buffer left by an
            // earlier one.
            if (const auto *text = std::get_if<std::string>(&storage);
                text && text->capacity() > maxLoggedTextBytes)
                value = FieldValue(std::string());
            else if (std::holds_alternative<std::vector<std::string>>(storage))
                value = FieldValue(std::vector<std::string>());
            else if (std::holds_alternative<ErrorValue>(storage))
                value = FieldValue(ErrorValue());
        }
        if (entry.message.capacity() > maxLoggedTextBytes)
            std::string().swap(entry.message);
    }

    // Threads may log while the thread's own objects are torn down at its
    // end (the main thread, while static objects go): from then on entries
    // are built afresh. The flags have no destructor, so they stay readable.
    struct Held
    {
        Entry entry{nullptr};
        ~Held() { t_gone = true; }
    };

    static thread_local Held t_held;
    static thread_local bool t_busy;
    static thread_local bool t_gone;
    Entry *m_entry = nullptr;
};

thread_local ThreadScratch::Held ThreadScratch::t_held;
thread_local bool ThreadScratch::t_busy = false;
thread_local bool ThreadScratch::t_gone = false;

} // namespace

std::string_view levelName(Level level)
{
    switch (level) {
    case Level::Panic:
        return "panic";
    case Level::Fatal:
        return "fatal";
    case Level::Error:
        return "error";
    case Level::Warning:
        return "warning";
    case Level::Info:
        return "info";
    case Level::Debug:
        return "debug";
    case Level::Trace:
        return "trace";
    }
    return "unknown";
}

void Fields::AddString(const std::string &key, const std::string &value)
{
    // A key already present gets the new value, where insert would keep the old one.
    insert_or_assign(key, FieldValue(value));
}

// --- Entry ------------------------------------------------------------------

Entry::Entry(Logger *logger, Fields fields)
    : logger(logger)
    , data(std::move(fields))
{ }

Entry Entry::WithField(const std::string &key, FieldValue value) const
{
    Entry derived(logger, data);
    derived.data.insert_or_assign(key, std::move(value));
    return derived;
}

Entry Entry::WithFields(const Fields &fields) const
{
    Entry derived(logger, data);
    for (const auto &[key, value] : fields)
        derived.data.insert_or_assign(key, value);
    return derived;
}

Entry Entry::WithError(ErrorValue err) const
{
    return WithField("error", std::move(err));
}

void Entry::Log(Level level, std::string message) const
{
    // write and dispatch do not check the level, so the filter has to be here. With the logger at
    // Info (4), Debug (5) stops before any field is copied.
    if (!logger || !logger->IsLevelEnabled(level))
        return;
    ThreadScratch scratch;
    if (!scratch.entry()) {
        // For a line logged from a hook, a separate copy leaves the outer entry untouched, which
        // later hooks and the formatter still have to read.
        Entry logged(logger, data);
        logged.level = level;
        logged.message = std::move(message);
        logger->write(std::move(logged));
        return;
    }
    Entry &logged = *scratch.entry();
    logged.logger = logger;
    assignReusingStorage(logged.data, data);
    logged.level = level;
    logged.message = std::move(message);
    logged.time = std::chrono::system_clock::now();
    // Hooks see the thread's reused entry itself, so one that needs it after Fire returns must
    // keep a copy.
    logger->dispatch(logged);
}

// --- TextFormatter ----------------------------------------------------------

std::pair<std::string, ErrorValue> TextFormatter::Format(const Entry &entry) const
{
    // Gives, for example, time="2026-03-01T14:05:09Z" level=info msg="disk full" free=0. The
    // returned error is always empty.
    std::string line = "time=\"" + formatLocalRFC3339(entry.time) + "\" level=";
    line += levelName(entry.level);
    line += " msg=";
    appendTextValue(line, entry.message);
    for (const auto &[key, value] : entry.data) {
        line += ' ';
        line += key;
        line += '=';
        appendFieldValue(line, value);
    }
    line += '\n';
    return {std::move(line), {}};
}

// --- Logger -----------------------------------------------------------------

Logger::Logger()
{
    // m_setup has no initial value, so a first Setup must be stored before snapshot() can read
    // through it.
    m_setups.push_back(std::make_unique<const Setup>(
            Setup{{}, writeToStandardError, std::make_shared<TextFormatter>()}));
    m_setup.store(m_setups.back().get(), std::memory_order_release);
}

void Logger::SetLevel(Level level)
{
    m_level.store(level, std::memory_order_relaxed);
}

Level Logger::GetLevel() const
{
    return m_level.load(std::memory_order_relaxed);
}

bool Logger::IsLevelEnabled(Level level) const
{
    return static_cast<int>(level) <= static_cast<int>(GetLevel());
}

void Logger::AddHook(std::shared_ptr<Hook> hook)
{
    if (!hook)
        return;
    HookRegistration registration;
    // Levels() runs before change() takes m_mutex. The bits are OR-ed, so a level listed twice
    // counts once, and a hook that lists none is never fired.
    for (Level level : hook->Levels())
        registration.levels |= levelBit(level);
    registration.hook = std::move(hook);
    change([&registration](Setup &setup) { setup.hooks.push_back(std::move(registration)); });
}

void Logger::SetOutput(Output output)
{
    // An empty function turns the logger's own output off; hooks still fire.
    change([&output](Setup &setup) { setup.output = std::move(output); });
}

Entry Logger::WithField(const std::string &key, FieldValue value)
{
    return Entry(this).WithField(key, std::move(value));
}

Entry Logger::WithFields(const Fields &fields)
{
    return Entry(this, fields);
}

Entry Logger::WithError(ErrorValue err)
{
    return Entry(this).WithError(std::move(err));
}

void Logger::Log(Level level, std::string message)
{
    Entry(this).Log(level, std::move(message));
}

void Logger::write(Entry entry)
{
    entry.time = std::chrono::system_clock::now();
    dispatch(entry);
}

void Logger::dispatch(const Entry &entry)
{
    const Setup &setup = snapshot();

    const std::uint32_t bit = levelBit(entry.level);
    for (const HookRegistration &registration : setup.hooks) {
        if (!(registration.levels & bit))
            continue;
        // A failing hook is reported, and the remaining hooks and the output still get the entry.
        if (ErrorValue err = registration.hook->Fire(entry))
            report(std::string(hookFailurePrefix) + err.text() + '\n');
    }

    if (!setup.output)
        return;
    auto [line, err] = setup.formatter->Format(entry);
    if (err) {
        report(std::string(formatFailurePrefix) + err.text() + '\n');
        return;
    }
    // Taken only now, because report() locks the same non-recursive mutex and formatting needs no
    // lock. For the same reason an output must not log through this logger.
    std::lock_guard lock(m_outputMutex);
    setup.output(line);
}

const Logger::Setup &Logger::snapshot() const
{
    return *m_setup.load(std::memory_order_acquire);
}

void Logger::change(const std::function<void(Setup &)> &edit)
{
    std::lock_guard lock(m_mutex);
    // Readers hold no lock, so a published Setup is never edited. The edit goes to a copy of the
    // latest one, and m_mutex keeps two changes from losing one another.
    auto changed = std::make_unique<Setup>(*m_setups.back());
    edit(*changed);
    // Growing the vector moves the unique_ptrs but not the Setups they own, so pointers read
    // earlier stay valid.
    m_setups.push_back(std::move(changed));
    // Pairs with the acquire load in snapshot(): a thread that sees the new pointer also sees the
    // finished Setup.
    m_setup.store(m_setups.back().get(), std::memory_order_release);
}

void Logger::report(std::string_view text)
{
    std::lock_guard lock(m_outputMutex);
    writeToStandardError(text);
}

// The first call creates the logger; the language lets one thread do so while others wait.
Logger &StandardLogger()
{
    // Never destroyed: threads may still log while static objects are torn down at exit.
    static Logger *logger = new Logger;
    return *logger;
}

} // namespace impl::structlog
