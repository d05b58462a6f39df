#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

// How far back a provider failure still explains a failed start.
inline constexpr qint64 kRecentPlaybackFailureMs = 30'000;

// The user message of the viewer's most recent provider playback failure of
// the item within the last 30 s, as the server companion keeps them; none
// without an access token, when there is none, and on any failure.
//
// The companion answers a list of failures (bare, or as "Failures" of an
// object), each {"ItemId", "UserMessage", "OccurredAt" (ISO 8601)}.
QCoro::Task<std::optional<QString>> tarvoPlaybackFailure(std::shared_ptr<MediaServerClient> client, QString itemId,
                                                         QDateTime now = QDateTime::currentDateTimeUtc());

} // namespace tarvo
