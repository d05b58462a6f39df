#include "ui/components/chrome/nav_library_loader.h"

#include "ui/components/chrome/chrome_prefs.h"

#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcChrome)

namespace tarvo {

namespace {

void reportLoaded(const QPointer<NavLibraryLoader> &self, const QList<NavLibrary> &libraries)
{
    if (self && !self->stopped())
        emit self->loaded(libraries);
}

QCoro::Task<> loadInto(QPointer<NavLibraryLoader> self, std::shared_ptr<ChromeLibrarySource> source, bool multiServer)
{
    try {
        const QList<NavLibrary> libraries = co_await source->loadLibraries(multiServer);
        reportLoaded(self, libraries);
    } catch (const std::exception &error) {
        qCDebug(lcChrome) << "[Chrome] libraries kept after a failed load:" << error.what();
    } catch (...) {
        qCDebug(lcChrome) << "[Chrome] libraries kept after a failed load";
    }
}

} // namespace

NavLibraryLoader::NavLibraryLoader(QObject *parent) : QObject(parent)
{
    m_reloadTimer.setSingleShot(true);
    m_reloadTimer.setInterval(kReloadDebounceMs);
    connect(&m_reloadTimer, &QTimer::timeout, this, &NavLibraryLoader::load);
}

void NavLibraryLoader::load()
{
    if (m_stopped)
        return;
    ++m_loads;
    loadInto(this, ChromeServices::instance().librariesShared(),
             chrome::pref(UserPreferences::enableMultiServerLibraries));
}

void NavLibraryLoader::scheduleReload()
{
    if (!m_stopped)
        m_reloadTimer.start();
}

void NavLibraryLoader::stop()
{
    m_stopped = true;
    m_reloadTimer.stop();
}

} // namespace tarvo
