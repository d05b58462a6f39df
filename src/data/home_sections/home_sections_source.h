#pragma once

// What the home sections editor asks of the signed-in server: the playlists,
// genres and collections it offers as rows of their own, and which sections
// would show nothing. Answers are typed; no server JSON leaves this file's
// implementation.

#include "preference/home_section_config.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

struct DiscoveredRow {
    QString id;
    QString name;
    bool operator==(const DiscoveredRow &) const = default;
};

class HomeSectionsSource {
public:
    virtual ~HomeSectionsSource() = default;
    // The address the rows belong to (the client's base URL).
    virtual QString baseUrl() const = 0;
    // Every playlist, genre or collection in the server's name order, read in
    // pages of 250; none when a request failed. genreItemTypes limits genres.
    virtual QCoro::Task<std::optional<QList<DiscoveredRow>>> discover(pref::HomeSectionPluginSource source,
                                                                      QStringList genreItemTypes) = 0;
    // The stable ids of the sections found empty, all probes run at once; a
    // failed probe counts as not empty.
    virtual QCoro::Task<QSet<QString>> emptySections(QList<HomeSectionConfig> sections, QStringList genreItemTypes) = 0;
};

namespace home_sections {
inline constexpr int kDiscoveryPageSize = 250;
// The server-backed source; the client must outlive its tasks.
std::shared_ptr<HomeSectionsSource> serverSource(std::shared_ptr<MediaServerClient> client);
} // namespace home_sections

} // namespace tarvo
