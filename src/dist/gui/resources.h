#pragma once

#include "application/application.h"
#include "impl/structlog/structlog.h"

#include <string>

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
};

extern Resources resources;

} // namespace gui
