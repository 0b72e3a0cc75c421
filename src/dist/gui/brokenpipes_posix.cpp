#include "dist/gui/brokenpipes.h"

#include <csignal>
#include <pthread.h>

namespace gui {

namespace {

extern "C" void onBrokenPipe(int) { }

extern "C" void restoreBrokenPipesInChild()
{
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &byDefault, nullptr);
}

} // namespace

void ignoreBrokenPipes()
{
    // A handler that does nothing rather than SIG_IGN: an ignored signal
    // stays ignored across exec, so the programs we start would run with
    // SIGPIPE ignored, while a handler goes back to the default at exec. The
    // write still fails with EPIPE once the handler has returned.
    struct sigaction action = {};
    action.sa_handler = onBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
    // Qt's start of a detached program (the desktop's address handler, which
    // goes on to start the browser or the file manager) ignores SIGPIPE in the
    // child it forks first, and the program's process, forked from that one,
    // would keep it across exec. Every forked child starts from the default
    // instead, so that process puts it back before it execs.
    ::pthread_atfork(nullptr, nullptr, restoreBrokenPipesInChild);
}

} // namespace gui
