/*
 * Collects the entries of the process-wide structured logger so that a test can check them.
 * Constructing the class mutes the logger and registers a hook; as entries fire, the hook copies
 * them into a mutex-guarded list, which take() drains and text() helps to read.
 */
#pragma once

#include "impl/structlog/structlog.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Records every entry of the process-wide logger; the logger's own output is
// silenced so test logs stay readable.
class LogCapture
{
public:
    struct Record
    {
        impl::structlog::Level level;
        std::string message;
        std::vector<std::string> keys;
        impl::structlog::Fields fields;
    };

    LogCapture()
        : m_hook(std::make_shared<Hook>())
    {
        auto &logger = impl::structlog::StandardLogger();
        logger.SetOutput([](std::string_view) {});
        logger.AddHook(m_hook);
    }

    std::vector<Record> take()
    {
        const std::lock_guard lock(m_hook->mutex);
        // Swapping in an empty list means a second call returns just what was logged since the
        // first.
        return std::exchange(m_hook->records, {});
    }

    // An absent key and a value that is neither string nor error both give an empty string, so an
    // empty result does not prove the key is missing.
    static std::string text(const Record &r, const std::string &key)
    {
        const auto it = r.fields.find(key);
        if (it == r.fields.end())
            return {};
        if (const auto *s = std::get_if<std::string>(&it->second.storage()))
            return *s;
        if (const auto *e = std::get_if<cairnworks::errors::ErrorValue>(&it->second.storage()))
            return e->text();
        return {};
    }

private:
    struct Hook : impl::structlog::Hook
    {
        std::vector<impl::structlog::Level> Levels() const override
        {
            return {std::begin(impl::structlog::allLevels), std::end(impl::structlog::allLevels)};
        }
        cairnworks::errors::ErrorValue Fire(const impl::structlog::Entry &entry) override
        {
            Record r{entry.level, entry.message, {}, entry.data};
            for (const auto &[key, value] : entry.data)
                r.keys.push_back(key);
            // The record is built before locking, so the mutex covers just the append.
            const std::lock_guard lock(mutex);
            records.push_back(std::move(r));
            return {};
        }
        std::mutex mutex;
        std::vector<Record> records;
    };
    std::shared_ptr<Hook> m_hook;
};
