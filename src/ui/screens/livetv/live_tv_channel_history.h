#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class UserPreferences;

// The live TV player's recent channels: the per-user history of the user
// signed in when the player opened, read again whenever the stored value
// moves, and used only while that user on that server is still the one
// signed in. A confirmed channel joins it.
class LiveTvChannelHistory : public QObject {
    Q_OBJECT

public:
    // preferences may be none: no history then.
    LiveTvChannelHistory(std::function<std::shared_ptr<MediaServerClient>()> client,
                         std::shared_ptr<UserPreferences> preferences, QObject *parent = nullptr);

    // The channel watched before `currentId`, among the `available` ones.
    std::optional<QString> previous(const QString &currentId, const QSet<QString> &available) const;
    // The channel's picture moved: it joins the history.
    void remember(const QString &channelId);

signals:
    // The stored history moved.
    void changed();

private:
    bool stillOwned() const;
    void reread();

    std::function<std::shared_ptr<MediaServerClient>()> m_client;
    std::shared_ptr<UserPreferences> m_preferences;
    QString m_owner;
    QString m_server;
    QString m_stored;
};

} // namespace tarvo
