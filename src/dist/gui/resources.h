#pragma once

#include "application/application.h"
#include "cairnworks/errors/error_value.h"
#include "impl/structlog/structlog.h"

#include <functional>
#include <string>
#include <string_view>

namespace gui {

// The process-wide start-up record. Written only during start-up, before any
// worker exists, and only read afterwards, so it needs no lock.
struct Resources
{
    // The use-case object of the whole process.
    application::App useCases;
    // The process log entry ("hostname", "mac", "version").
    impl::structlog::Entry logger{&impl::structlog::StandardLogger()};
    // From the client store; empty when it was not read and rewritten.
    std::string mac;
    std::string version;
    // Whether an engine runs that may still answer: the one the launcher
    // started and saw answer, until it ends. False where the launcher
    // recorded none: no engine was started, or it gave up on one that never
    // answered, which may still run unrecorded and is treated as none.
    // Callable from any thread.
    std::function<bool()> engineRuns;

    // Reads the client store "client.bin" and rewrites it whole with this
    // program's file name (the last element of programPath, the UTF-8 path
    // of programpath.h) and process id; only when both succeeded are its MAC
    // address and version kept. A missing store is never created.
    cairnworks::errors::ErrorValue setupClient(std::string_view programPath);

    // Builds the process log entry with "hostname", "mac" and "version" and
    // lets the process-wide logger write debug entries. Cannot fail: an
    // unreadable host name is left empty.
    void initLogger();
};

// The last element of a program path, cut after its last "\" or "/".
std::string programFileName(std::string_view programPath);

extern Resources resources;

} // namespace gui
