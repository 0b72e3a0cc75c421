#pragma once

// The process-wide structured, levelled logger: entries with a level, a
// message, a time and key-value fields; entries derived from an entry with
// added fields; a minimum level; hooks fired for the levels they declare; an
// output of its own (standard error by default) besides the hooks. Safe for
// concurrent use from many threads.

#include "cairnworks/errors/error_value.h"
#include "cairnworks/errors/string_type.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace impl::structlog {

using cairnworks::errors::ErrorValue;

// Most severe first; a level is at or above another when its number is smaller or equal.
enum class Level : int {
    Panic = 0,
    Fatal = 1,
    Error = 2,
    Warning = 3,
    Info = 4,
    Debug = 5,
    Trace = 6
};

inline constexpr Level allLevels[] = {Level::Panic, Level::Fatal, Level::Error, Level::Warning,
                                      Level::Info,  Level::Debug, Level::Trace};

// "panic", "fatal", "error", "warning", "info", "debug", "trace"
std::string_view levelName(Level level);

// A field value: a text, a list of texts (an empty list is written as null),
// a number, a boolean, or an error value (written as its text).
class FieldValue
{
public:
    using Storage = std::variant<std::string, std::vector<std::string>, std::int64_t, std::uint64_t,
                                 double, bool, ErrorValue>;

    FieldValue(std::string value)
        : m_value(std::move(value))
    { }
    FieldValue(const char *value)
        : m_value(std::string(value))
    { }
    FieldValue(std::vector<std::string> value)
        : m_value(std::move(value))
    { }
    FieldValue(bool value)
        : m_value(value)
    { }
    FieldValue(double value)
        : m_value(value)
    { }
    FieldValue(ErrorValue value)
        : m_value(std::move(value))
    { }
    // Unsigned values keep their own type, so those above the signed range are
    // written as they are.
    template<class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) FieldValue(T value)
    {
        if constexpr (std::is_unsigned_v<T>)
            m_value = static_cast<std::uint64_t>(value);
        else
            m_value = static_cast<std::int64_t>(value);
    }

    const Storage &storage() const { return m_value; }

private:
    Storage m_value;
};

// Fields by key; iterated in ascending byte order of the keys.
class Fields
    : public std::map<std::string, FieldValue>
    , public cairnworks::errors::ObjectEncoder
{
public:
    using std::map<std::string, FieldValue>::map;
    void AddString(const std::string &key, const std::string &value) override;
};

class Logger;

// A log entry: the logger it goes through, its fields and, once logged, its
// level, time and message. Entries are values; WithField and WithFields
// return a derived entry and leave this one as it is.
class Entry
{
public:
    explicit Entry(Logger *logger, Fields fields = {});

    Entry WithField(const std::string &key, FieldValue value) const;
    Entry WithFields(const Fields &fields) const;
    Entry WithError(ErrorValue err) const; // the field "error"

    void Log(Level level, std::string message) const;
    void Error(std::string message) const { Log(Level::Error, std::move(message)); }
    void Warning(std::string message) const { Log(Level::Warning, std::move(message)); }
    void Info(std::string message) const { Log(Level::Info, std::move(message)); }
    void Debug(std::string message) const { Log(Level::Debug, std::move(message)); }

    Logger *logger = nullptr;
    Fields data;
    Level level = Level::Info;
    std::chrono::system_clock::time_point time;
    std::string message;
};

// Turns an entry into the bytes of one line.
class Formatter
{
public:
    virtual ~Formatter() = default;
    virtual std::pair<std::string, ErrorValue> Format(const Entry &entry) const = 0;
};

// Receives every entry of the levels it declares.
class Hook
{
public:
    virtual ~Hook() = default;
    virtual std::vector<Level> Levels() const = 0;
    virtual ErrorValue Fire(const Entry &entry) = 0;
};

// The logger's default line format: time, level, message and the fields in
// key order, as one short human-readable line ("time=... level=info msg=...").
class TextFormatter : public Formatter
{
public:
    std::pair<std::string, ErrorValue> Format(const Entry &entry) const override;
};

class Logger
{
public:
    using Output = std::function<void(std::string_view)>;

    Logger();

    void SetLevel(Level level);
    Level GetLevel() const;
    bool IsLevelEnabled(Level level) const;

    // Reads hook->Levels() once, now, and fires the hook for those levels from then on.
    void AddHook(std::shared_ptr<Hook> hook);

    // The logger's own output; standard error unless replaced.
    void SetOutput(Output output);

    Entry WithField(const std::string &key, FieldValue value);
    Entry WithFields(const Fields &fields);
    Entry WithError(ErrorValue err);

    void Log(Level level, std::string message);
    void Error(std::string message) { Log(Level::Error, std::move(message)); }
    void Info(std::string message) { Log(Level::Info, std::move(message)); }

    // Used by Entry: stamps the time and passes the entry to hooks and output.
    void write(Entry entry);

private:
    struct HookRegistration
    {
        std::uint32_t levels = 0; // bit n set: fired for the level of number n
        std::shared_ptr<Hook> hook;
    };
    // Replaced whole on every change, so that write() reads the current one
    // with one atomic load and fires hooks without holding m_mutex. Changes
    // come during start-up only, so every set-up is kept until the logger
    // goes: a thread may still be using the one it read.
    struct Setup
    {
        std::vector<HookRegistration> hooks;
        Output output;
        std::shared_ptr<Formatter> formatter;
    };

    friend class Entry;
    // Passes an entry whose time is set to hooks and output.
    void dispatch(const Entry &entry);
    const Setup &snapshot() const;
    void change(const std::function<void(Setup &)> &edit);
    void report(std::string_view text);

    std::mutex m_mutex; // guards m_setups
    std::atomic<Level> m_level = Level::Info;
    std::vector<std::unique_ptr<const Setup>> m_setups; // the current one last
    std::atomic<const Setup *> m_setup;
    std::mutex m_outputMutex; // one line at a time on the own output and standard error
};

// The process-wide logger.
Logger &StandardLogger();

} // namespace impl::structlog
