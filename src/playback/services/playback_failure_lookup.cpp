/*
 * Asks the server for the viewer's playback failures and picks one message for the item. Each
 * obstacle, from a missing client to an unexpected answer shape, ends in an empty result, so a
 * caller needs no error handling for a failed request.
 */
#include "playback/services/playback_failure_lookup.h"

#include <server_core/api/playback_api.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

#include <nlohmann/json.hpp>

namespace tarvo {

Q_LOGGING_CATEGORY(lcFailureLookup, "tarvotv.playback.failures")

namespace {

// A missing key and a value that is not a string both give an empty string, since get would throw
// on another type.
QString textOf(const nlohmann::json &record, const char *key)
{
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()).trimmed() : QString();
}

} // namespace

QCoro::Task<std::optional<QString>> tarvoPlaybackFailure(std::shared_ptr<MediaServerClient> client, QString itemId,
                                                         QDateTime now)
{
    if (!client || itemId.isEmpty())
        co_return std::nullopt;
    const std::optional<QString> token = client->accessToken();
    if (!token || token->isEmpty())
        co_return std::nullopt;
    nlohmann::json answer;
    try {
        answer = co_await client->playbackApi().getMyPlaybackHealth();
    } catch (const std::exception &error) {
        qCDebug(lcFailureLookup) << "provider health unavailable:" << error.what();
        co_return std::nullopt;
    }
    // Points into answer, which has to outlive the loop below.
    const nlohmann::json *failures = &answer;
    if (answer.is_object()) {
        const auto it = answer.find("Failures");
        if (it == answer.end())
            co_return std::nullopt;
        failures = &*it;
    }
    if (!failures->is_array())
        co_return std::nullopt;
    std::optional<QString> message;
    QDateTime newest;
    for (const nlohmann::json &record : *failures) {
        if (!record.is_object() || textOf(record, "ItemId") != itemId)
            continue;
        const QString text = textOf(record, "UserMessage");
        const QDateTime at = QDateTime::fromString(textOf(record, "OccurredAt"), Qt::ISODateWithMs);
        // With now at 12:00:40, a record of 12:00:10 is exactly 30000 ms old and stays; one a
        // millisecond older is skipped. A record stamped after now gives a negative age and stays.
        if (text.isEmpty() || !at.isValid() || at.msecsTo(now) > kRecentPlaybackFailureMs)
            continue;
        // The list may come in any order; on equal times the earlier entry wins.
        if (!message || at > newest) {
            message = text;
            newest = at;
        }
    }
    co_return message;
}

} // namespace tarvo
