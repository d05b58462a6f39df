#pragma once

#include <async_support/flow_guard.h>
#include <nlohmann/json_fwd.hpp>

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class PluginHttp;
template <typename T>
class SharedOutcome;

// One production company of a title; imageUrl carries the access token and is
// never logged.
struct CompanyEntry {
    std::optional<QString> imageUrl;
    QString name;
    bool operator==(const CompanyEntry &) const = default;
};

// The movie database's episode vote averages and production companies, reached
// through the companion plugin on the active server. Never fails toward the
// caller: failures give none (and are asked again next time).
class TmdbRepository {
public:
    static constexpr int kEpisodeCacheSize = 256;
    static constexpr int kCompaniesCacheSize = 128;

    explicit TmdbRepository(std::shared_ptr<MediaServerClient> client, QByteArray pinnedCertificateSha256 = {});
    ~TmdbRepository();
    TmdbRepository(const TmdbRepository &) = delete;
    TmdbRepository &operator=(const TmdbRepository &) = delete;

    QCoro::Task<std::optional<double>> getEpisodeRating(QString seriesTmdbId, int season, int episode);
    QCoro::Task<std::optional<QList<CompanyEntry>>> getProductionCompanies(QString tmdbId, QString type);

    void clearCache();
    void dispose();

    // A JSON object whose "success" is true and that has no non-null "error".
    static bool isPluginAnswer(const nlohmann::json &reply);

private:
    using RatingOutcome = SharedOutcome<std::optional<double>>;
    using CompaniesOutcome = SharedOutcome<std::optional<QList<CompanyEntry>>>;

    QCoro::Task<std::optional<nlohmann::json>> pluginGet(QString path, QList<std::pair<QString, QString>> query);
    // Settles one shared request: while the repository lives it stops being
    // in flight and `keep` stores its answer; a failure gives none.
    template <class Value>
    using InFlight = QHash<QString, std::shared_ptr<SharedOutcome<Value>>>;
    template <class Value>
    static QCoro::Task<void> runShared(TmdbRepository *self, FlowTicket alive, QString key,
                                       QCoro::Task<std::optional<nlohmann::json>> request,
                                       std::shared_ptr<SharedOutcome<Value>> outcome,
                                       InFlight<Value> TmdbRepository::*inFlight,
                                       Value (TmdbRepository::*keep)(const QString &, const std::optional<nlohmann::json> &),
                                       QString failure);
    // The request of `key` in flight, else one started now.
    template <class Value>
    std::shared_ptr<SharedOutcome<Value>> shareRequest(
        InFlight<Value> TmdbRepository::*inFlight, const QString &key, const QString &path,
        const QList<std::pair<QString, QString>> &query,
        Value (TmdbRepository::*keep)(const QString &, const std::optional<nlohmann::json> &), const QString &failure);
    std::optional<double> keepEpisode(const QString &key, const std::optional<nlohmann::json> &answer);
    std::optional<QList<CompanyEntry>> keepCompanies(const QString &key, const std::optional<nlohmann::json> &answer);

    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<PluginHttp> m_http;
    QHash<QString, double> m_episodes;
    QStringList m_episodeOrder; // least recently used first
    QHash<QString, QList<CompanyEntry>> m_companies;
    QStringList m_companyOrder;
    QHash<QString, std::shared_ptr<RatingOutcome>> m_episodesInFlight;
    QHash<QString, std::shared_ptr<CompaniesOutcome>> m_companiesInFlight;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
