/*
 * Ties the stored channel history to the user and server found at construction, and uses it only
 * while both still match. The constructor loads the value and watches its key; a change there runs
 * reread(), which refreshes m_stored and emits changed. previous() answers from that cached copy,
 * while remember() writes only to the preference, so m_stored follows through the watch.
 */
#include "ui/screens/livetv/live_tv_channel_history.h"

#include "preference/recent_channels.h"
#include "preference/user_preferences.h"
#include "server_core/media_server_client.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcLiveHistory, "tarvotv.livetv.player")

LiveTvChannelHistory::LiveTvChannelHistory(std::function<std::shared_ptr<MediaServerClient>()> client,
                                           std::shared_ptr<UserPreferences> preferences, QObject *parent)
    : QObject(parent), m_client(std::move(client)), m_preferences(std::move(preferences))
{
    // Whose history this screen keeps.
    const std::shared_ptr<MediaServerClient> signedIn = m_client ? m_client() : nullptr;
    // With no client both names stay empty for good: a user who signs in later does not become the
    // owner.
    if (signedIn) {
        m_owner = signedIn->userId().value_or(QString());
        m_server = signedIn->baseUrl();
    }
    if (m_preferences) {
        const Preference<QString> history = tarvoRecentChannelsPreference(m_server, m_owner);
        m_stored = m_preferences->get(history);
        m_preferences->watchKeys(this, {history.key()}, [this] { reread(); });
    }
}

bool LiveTvChannelHistory::stillOwned() const
{
    const std::shared_ptr<MediaServerClient> signedIn = m_client ? m_client() : nullptr;
    if (!signedIn)
        return false;
    return signedIn->userId().value_or(QString()) == m_owner && signedIn->baseUrl() == m_server;
}

void LiveTvChannelHistory::reread()
{
    if (!stillOwned() || !m_preferences)
        return;
    const QString stored = m_preferences->get(tarvoRecentChannelsPreference(m_server, m_owner));
    // A write that leaves the value as it was stays silent.
    if (stored == m_stored)
        return;
    m_stored = stored;
    emit changed();
}

std::optional<QString> LiveTvChannelHistory::previous(const QString &currentId, const QSet<QString> &available) const
{
    if (!stillOwned())
        return std::nullopt;
    return previousRecentChannel(decodeRecentChannels(m_stored), currentId, available);
}

void LiveTvChannelHistory::remember(const QString &channelId)
{
    // The empty owner needs its own check: a client without a user id also compares as an empty
    // string, so stillOwned() alone would let it through.
    if (m_owner.isEmpty() || !stillOwned() || !m_preferences)
        return;
    const Preference<QString> history = tarvoRecentChannelsPreference(m_server, m_owner);
    // Read afresh rather than taken from m_stored, so the channel joins the value stored at this
    // moment.
    const QString stored = m_preferences->get(history);
    runDetached(m_preferences->set(history, rememberRecentChannel(stored, channelId)), lcLiveHistory,
                "recent channels");
}

} // namespace tarvo
