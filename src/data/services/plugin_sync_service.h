#pragma once

// The companion plugin on the signed-in server, as far as the application
// asks it today: whether it is installed with settings sync on and what it
// offers (its request-service proxy, the rating and movie-database
// integrations, recommendations), whether the request service is usable for
// this user, and the plugin's seasonal row. Process-wide; the session resets
// it on every switch and asks it again after each sign-in. The plugin never
// raises to its callers: every failure reads as "not there" or none.

#include "data/models/aggregated_item.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class UserPreferences;

class PluginSyncService : public QObject {
    Q_OBJECT
public:
    // available: the plugin answered and allows settings sync; unavailable: it
    // answered that it is not installed or sync is off; unknown: no usable answer.
    enum class Availability { available, unavailable, unknown };

    struct Collaborators {
        std::shared_ptr<UserPreferences> preferences;
        // The request-service settings' own switch of the signed-in user; absent: left alone.
        std::function<void(bool)> setUserSeerrEnabled;
        // The self-signed certificate the user confirmed for the session's server.
        std::function<QByteArray()> certificatePin;
    };

    static constexpr std::chrono::seconds kConnectTimeout{8};
    static constexpr std::chrono::seconds kReceiveTimeout{30};

    explicit PluginSyncService(Collaborators collaborators, QObject *parent = nullptr);
    ~PluginSyncService() override;

    bool pluginAvailable() const { return m_pluginAvailable; }
    std::optional<QString> pluginVersion() const { return m_pluginVersion; }
    bool pluginSeerrEnabled() const { return m_pluginSeerrEnabled; }
    bool mdblistAvailable() const { return m_mdblistAvailable; }
    bool tmdbAvailable() const { return m_tmdbAvailable; }
    bool recommendationsSupported() const { return m_recommendationsSupported; }
    // The plugin is there, offers its request-service proxy, and the user's
    // own request-service switch is on.
    bool seerrAvailable() const;

    // Asks the plugin again (its ping, then its request-service settings);
    // the state is cleared first and listeners hear once, at the end.
    QCoro::Task<Availability> refreshAvailability(std::shared_ptr<MediaServerClient> client);
    // Forgets everything known of the plugin; with notify the user's
    // request-service switches go off and listeners hear of it.
    void resetState(bool notify = true);

    // The plugin's seasonal row for a country: its answer object, or none
    // without a token, for any other answer and on failure.
    QCoro::Task<std::optional<Json>> fetchSeasonalRow(std::shared_ptr<MediaServerClient> client,
                                                      std::optional<QString> country);

    // A key looked up as written, else with its first letter in upper case.
    static const Json *readValue(const Json &object, const char *key);

signals:
    // Any of the values above may have changed.
    void changed();

private:
    void clearAnswers();
    void setLocalSeerrEnabled(bool enabled);

    Collaborators m_c;
    bool m_pluginAvailable = false;
    std::optional<QString> m_pluginVersion;
    bool m_pluginSeerrEnabled = false;
    bool m_mdblistAvailable = false;
    bool m_tmdbAvailable = false;
    bool m_recommendationsSupported = false;
    // Only the last refresh started may write its answer.
    quint64 m_refreshGeneration = 0;
};

} // namespace tarvo
