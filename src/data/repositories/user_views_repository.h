#pragma once

#include "data/models/shared_models.h"

#include <async_support/flow_guard.h>
#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class MediaServerClient;
struct UserConfiguration;
template <typename T>
class SharedOutcome;

// The server's views answer as libraries, in the server's order.
std::vector<AggregatedLibrary> parseUserViews(const Json &answer);
QCoro::Task<std::vector<AggregatedLibrary>> loadUserViews(std::shared_ptr<MediaServerClient> client,
                                                          bool includeHidden = false);
// The views answer without the libraries the user hid ("MyMediaExcludes");
// when the configuration cannot be read, the server's plain answer.
QCoro::Task<Json> loadVisibleUserViews(std::shared_ptr<MediaServerClient> client);
// The answer without the entries whose "Id" is excluded; an empty set gives
// the answer as it is.
Json filterExcludedViews(const Json &answer, const QSet<QString> &excluded);

// The active server's libraries and the user's configuration for one session.
// Concurrent reads share one request; only the configuration is kept.
class UserViewsRepository : public QObject {
    Q_OBJECT
public:
    explicit UserViewsRepository(std::shared_ptr<MediaServerClient> client, QObject *parent = nullptr);
    ~UserViewsRepository() override;

    // Visible libraries: every library minus the hidden ones, or the server's
    // plain list when the configuration cannot be read.
    QCoro::Task<std::vector<AggregatedLibrary>> getUserViews();
    QCoro::Task<std::vector<AggregatedLibrary>> getAllViewsIncludingHidden();
    QCoro::Task<std::vector<AggregatedLibrary>> getAllViews();
    QCoro::Task<Json> getVisibleViewsResponse();
    // Hidden library ids; empty when none or unreadable.
    QCoro::Task<QSet<QString>> getMyMediaExcludes();
    QCoro::Task<UserConfiguration> cachedUserConfiguration();
    QCoro::Task<UserConfiguration> getUserConfiguration();
    // Writes the configuration; on success keeps it and notifies.
    QCoro::Task<void> updateUserConfiguration(UserConfiguration configuration);

    // After a session switch: nothing more is asked; views answer empty and
    // the configuration is unavailable.
    void dispose() { m_disposed = true; }

signals:
    void changed();

private:
    using JsonOutcome = SharedOutcome<Json>;
    using LibrariesOutcome = SharedOutcome<std::vector<AggregatedLibrary>>;
    using ConfigurationOutcome = SharedOutcome<UserConfiguration>;

    QCoro::Task<Json> hiddenResponse();
    QCoro::Task<std::optional<QSet<QString>>> excludesFromCache();
    static QCoro::Task<void> runHidden(UserViewsRepository *self, FlowTicket alive, std::shared_ptr<MediaServerClient> client,
                                       std::shared_ptr<JsonOutcome> outcome);
    static QCoro::Task<void> runAllViews(UserViewsRepository *self, FlowTicket alive,
                                         std::shared_ptr<MediaServerClient> client,
                                         std::shared_ptr<LibrariesOutcome> outcome);
    static QCoro::Task<void> runConfiguration(UserViewsRepository *self, FlowTicket alive,
                                              std::shared_ptr<MediaServerClient> client,
                                              std::shared_ptr<ConfigurationOutcome> outcome);
    void finishHidden(const std::shared_ptr<JsonOutcome> &outcome);
    void finishAllViews(const std::shared_ptr<LibrariesOutcome> &outcome);
    void finishConfiguration(const std::shared_ptr<ConfigurationOutcome> &outcome,
                             const std::optional<UserConfiguration> &configuration);
    void keepConfiguration(UserConfiguration configuration);

    std::shared_ptr<MediaServerClient> m_client;
    bool m_disposed = false;
    FlowGeneration m_lifetime;
    std::unique_ptr<UserConfiguration> m_cachedConfiguration;
    std::shared_ptr<ConfigurationOutcome> m_configurationInFlight;
    std::shared_ptr<LibrariesOutcome> m_allViewsInFlight;
    std::shared_ptr<JsonOutcome> m_hiddenViewsInFlight;
};

} // namespace tarvo
