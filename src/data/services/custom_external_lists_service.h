#pragma once

// The entries of home rows that come from public list services (movie
// database charts, IMDb charts, the user's own list rows), fetched through
// the companion plugin on the signed-in server. The last good answer of each
// row is kept in "custom_chart_<section>.json" in the application data
// folder, so a row shows at start-up and when the plugin fails. Files are
// read and written on a worker.

#include "preference/home_section_config.h"

#include <nlohmann/json_fwd.hpp>

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class Clock;

class HttpClient;
class MediaServerClient;

struct ImdbExternalListItem {
    QString imdbId;
    QString tmdbId;
    QString title;
    std::optional<QString> posterUrl;
    std::optional<QString> backdropUrl;
    std::optional<qint64> year;
    QString type;
    std::optional<double> popularity;
    std::optional<double> rating;
    std::optional<QString> userRating;
    std::optional<QString> officialRating;

    // The cache file's form: the eleven keys, absent values as null.
    nlohmann::json toJson() const;
    // Raises std::runtime_error unless "imdbId", "title" and "type" are texts.
    static ImdbExternalListItem fromJson(const nlohmann::json &json);
    bool operator==(const ImdbExternalListItem &) const = default;
};

using ExternalList = std::vector<ImdbExternalListItem>;

class CustomExternalListsService : public std::enable_shared_from_this<CustomExternalListsService> {
public:
    struct Collaborators {
        // The active server client, or none while nobody is signed in.
        std::function<std::shared_ptr<MediaServerClient>()> activeClient;
        QString cacheFolder; // the application data folder
        std::shared_ptr<Clock> clock; // the system's when empty
    };

    static std::shared_ptr<CustomExternalListsService> create(Collaborators collaborators);
    ~CustomExternalListsService();

    // From the plugin; a non-empty answer replaces the cache file. On failure
    // the cached copy of any age, unless throwOnError passes the failure on.
    QCoro::Task<ExternalList> fetchCustomRow(HomeSectionConfig config, bool forceRefresh = false,
                                             bool throwOnError = false);
    // The cached entries, sorted; empty without a usable file. An age equal to maxAge still counts.
    QCoro::Task<ExternalList> loadCustomRowFromCache(HomeSectionConfig config,
                                                     std::optional<std::chrono::seconds> maxAge = std::nullopt);
    QCoro::Task<void> saveCustomRowToCache(HomeSectionConfig config, ExternalList entries);
    QString cacheFile(const HomeSectionConfig &config) const;

    // The list's public web page, or "Unknown Source".
    static QString constructSourceUrl(const QString &source, const QString &type, const nlohmann::json &params);
    // Sorted as the row's "sort_by" and "sort_order" ask ("none" keeps the order).
    static ExternalList sorted(ExternalList entries, const std::optional<QString> &additionalData);
    // One plugin element as an entry; none without any id. Raises on a field of the wrong kind.
    static std::optional<ImdbExternalListItem> entryFromPlugin(const nlohmann::json &element);

private:
    explicit CustomExternalListsService(Collaborators collaborators);

    Collaborators m_c;
    std::shared_ptr<HttpClient> m_http;
};

} // namespace tarvo
