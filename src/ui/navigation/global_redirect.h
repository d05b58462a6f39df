#pragma once

#include "ui/navigation/navigation_environment.h"

#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

// Holder of one remembered entry location; only "/live-tv" and
// "/live-tv/guide" are ever kept.
class TarvoWebEntry {
public:
    void capture(const QString &location);
    std::optional<QString> take();
    std::optional<QString> peek() const { return m_location; }

private:
    std::optional<QString> m_location;
};

// The redirect every navigation passes first: session, setup wizard,
// administration, kids mode, offline, the remembered entry location and the
// video player's one-shot routing mark, in that order.
class GlobalRedirect {
public:
    GlobalRedirect(std::shared_ptr<const NavigationEnvironment> environment, std::shared_ptr<TarvoWebEntry> entry);

    // A new location, or none to let the navigation proceed.
    std::optional<QString> operator()(const QString &location) const;

    static bool isOpenPath(const QString &path);
    static bool isOfflineBlocked(const QString &path);

private:
    std::shared_ptr<const NavigationEnvironment> m_environment;
    std::shared_ptr<TarvoWebEntry> m_entry;
};

} // namespace tarvo
