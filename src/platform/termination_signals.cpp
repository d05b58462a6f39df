/*
 * Carries termination signals from a handler, where very little is allowed, to the Qt event loop.
 * The handler writes the signal number as one byte into a socket pair; the notifier wakes
 * readSignal, which emits requested for each byte.
 */
#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvo {

namespace {

// The handler may only write to a descriptor: the UI thread reads the other end.
int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int signalNumber)
{
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
    // A second signal while the shutdown runs takes the default way out.
    std::signal(signalNumber, SIG_DFL);
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent) {}

TerminationSignals::~TerminationSignals()
{
    // An object that never installed the handlers leaves the process's signal settings alone.
    if (!m_notifier)
        return;
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

bool TerminationSignals::install()
{
    if (m_notifier)
        return true;
    // The pair is created once per process and reused by a later object.
    if (g_signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0)
        return false;
    m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // Handlers go in last, once the descriptors they write to exist.
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    return true;
}

void TerminationSignals::readSignal()
{
    unsigned char byte = 0;
    // The socket does not block, so the loop ends once it is drained.
    while (::read(g_signalPipe[0], &byte, 1) == 1)
        emit requested(byte);
}

} // namespace tarvo
