/*
 * Decides whether a navigation must go elsewhere, by running a fixed order of checks against the
 * current environment and returning the first match. A live TV location asked for without a
 * session is kept in the entry holder and handed out once, on a later navigation to /home.
 */
#include "ui/navigation/global_redirect.h"

#include "ui/navigation/location_encoding.h"

namespace tarvo {

// Any other location is ignored and leaves one remembered earlier in place.
void TarvoWebEntry::capture(const QString &location)
{
    if (location == QLatin1String("/live-tv") || location == QLatin1String("/live-tv/guide"))
        m_location = location;
}

std::optional<QString> TarvoWebEntry::take()
{
    auto out = m_location;
    m_location.reset();
    return out;
}

GlobalRedirect::GlobalRedirect(std::shared_ptr<const NavigationEnvironment> environment,
                               std::shared_ptr<TarvoWebEntry> entry)
    : m_environment(std::move(environment))
    , m_entry(std::move(entry))
{
}

bool GlobalRedirect::isOpenPath(const QString &path)
{
    return path == QLatin1String("/") || path == QLatin1String("/server-select") ||
           path == QLatin1String("/emby-connect") || path == QLatin1String("/_diag") ||
           path == QLatin1String("/server") || path == QLatin1String("/login");
}

bool GlobalRedirect::isOfflineBlocked(const QString &path)
{
    return path.startsWith(QLatin1String("/live-tv")) || path.startsWith(QLatin1String("/seerr")) ||
           path.startsWith(QLatin1String("/admin")) || path.startsWith(QLatin1String("/games"));
}

std::optional<QString> GlobalRedirect::operator()(const QString &location) const
{
    const NavigationEnvironment &env = *m_environment;
    const QString path = locations::normalisedPath(location);
    const QString home = QStringLiteral("/home");

    // Has to come first: a user without a session is sent to "/", which would otherwise be
    // redirected to itself.
    if (isOpenPath(path))
        return std::nullopt;

    const auto userId = env.userId();
    if (!userId) {
        m_entry->capture(path);
        return QStringLiteral("/");
    }

    if (path != QLatin1String("/setup") && env.setupWizardDue())
        return QStringLiteral("/setup");

    if (path.startsWith(QLatin1String("/admin")) && !env.isAdministrator())
        return home;

    if (env.isKidsMode() &&
        (path.startsWith(QLatin1String("/admin")) || path.startsWith(QLatin1String("/seerr")) ||
         path.startsWith(QLatin1String("/live-tv"))))
        return home;

    const bool online = env.isNetworkUp() && env.isActiveServerReachable();
    if (!online && isOfflineBlocked(path))
        return home;

    if (path == home) {
        // take() empties the holder even when offline, so a location is used at most once. In kids
        // mode /home gives /live-tv, the check above turns that back to /home, and the holder, now
        // empty, lets it through.
        const auto remembered = m_entry->take();
        if (remembered && online)
            return *remembered;
    }

    return std::nullopt;
}

} // namespace tarvo
