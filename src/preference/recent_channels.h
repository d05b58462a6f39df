#pragma once

#include <typed_preference_store/preference.h>

#include <QSet>
#include <QStringList>

#include <optional>

namespace tarvo {

// The live TV player's recently watched channels, per server and user: a JSON
// array of channel ids, most recent first, at most 20.
QString tarvoViewScope(const QString &server, const QString &owner);
Preference<QString> tarvoRecentChannelsPreference(const QString &server, const QString &owner);
// Anything unreadable is an empty list; empty and repeated ids are dropped.
QStringList decodeRecentChannels(const QString &stored);
// The new text to store with the channel in front.
QString rememberRecentChannel(const QString &stored, const QString &channelId);
// The most recent other channel that is still available.
std::optional<QString> previousRecentChannel(const QStringList &recent, const QString &currentId,
                                             const QSet<QString> &availableIds);

} // namespace tarvo
