#pragma once

// The licence notices the About screen's licence page lists: sources asked
// each time the page opens; the installed emulator cores are one of them.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

namespace tarvo {

struct LicenceNotice {
    QString package;
    QString text;
    bool operator==(const LicenceNotice &) const = default;
};

class LicenceRegistry {
public:
    using Source = std::function<QList<LicenceNotice>()>;
    void addSource(Source source);
    // Every source's notices, sources in the order they were added.
    QList<LicenceNotice> notices() const;

private:
    mutable std::mutex m_mutex;
    QList<Source> m_sources;
};

namespace games {

// The package label of a core's notice ("fceumm (NES core)"); empty for a
// core without one.
QString coreLicenceLabel(const QString &coreId);
// Where a core's notice text is kept among the application's resources.
QString coreLicenceAsset(const QString &coreId);
// One notice per installed core (in installed order, each once) that has a
// label and a readable text; line breaks kept.
QList<LicenceNotice> coreLicenceNotices(const QStringList &installed);
// Adds the installed cores' notices as a source; `installed` answers none
// while the preference store is not there.
void registerGameCoreLicenses(LicenceRegistry &registry, std::function<std::optional<QStringList>()> installed);

} // namespace games
} // namespace tarvo
