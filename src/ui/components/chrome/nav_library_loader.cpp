/*
 * Runs library loads as coroutines and passes a result that still counts first to the source, then
 * to the loaded signal. Direct requests and the debounce timer meet in load, which starts run;
 * stop closes both ways in.
 */
#include "ui/components/chrome/nav_library_loader.h"

#include "ui/components/chrome/chrome_prefs.h"

#include <async_support/clock.h>

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcChrome)

namespace tarvo {

NavLibraryLoader::NavLibraryLoader(const ChromeServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
}

NavLibraryLoader::~NavLibraryLoader() = default;

bool NavLibraryLoader::reloadScheduled() const { return m_reloadTimer && m_reloadTimer->isActive(); }

void NavLibraryLoader::load()
{
    if (m_stopped)
        return;
    ++m_loads;
    run();
}

QCoro::Task<> NavLibraryLoader::run()
{
    const FlowTicket ticket = m_generation.start(this);
    const std::shared_ptr<ChromeLibrarySource> source = m_services.librariesShared();
    const bool multiServer = chrome::pref(m_services, UserPreferences::enableMultiServerLibraries);
    // Taken before the wait, so keepLoaded gets the ticket from the moment this load began, not
    // from when it ended.
    const FlowTicket load = source->loadTicket();
    QList<NavLibrary> libraries;
    try {
        libraries = co_await source->loadLibraries(multiServer);
    } catch (const std::exception &error) {
        qCDebug(lcChrome) << "[Chrome] libraries kept after a failed load:" << error.what();
        co_return;
    }
    // A newer run or a stop during the wait has ended this ticket.
    if (!ticket)
        co_return;
    source->keepLoaded(load, multiServer, libraries);
    emit loaded(libraries);
}

void NavLibraryLoader::scheduleReload()
{
    if (m_stopped)
        return;
    if (!m_reloadTimer)
        m_reloadTimer = m_services.timers().createTimer();
    // Starting again begins the wait anew: requests at 0, 100 and 200 ms give one load, at 500 ms.
    m_reloadTimer->start(std::chrono::milliseconds(kReloadDebounceMs), false, [this] { load(); });
}

void NavLibraryLoader::stop()
{
    m_stopped = true;
    if (m_reloadTimer)
        m_reloadTimer->stop();
    m_generation.cancel();
}

} // namespace tarvo
