#pragma once

// The synthetic libraries offline mode shows the downloads in: one per kind
// of media, in a fixed order, each item type in exactly one of them.

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace tarvo {

class OfflineViews {
public:
    static inline const QString kMovies = QStringLiteral("offline-view-movies");
    static inline const QString kTvShows = QStringLiteral("offline-view-tvshows");
    static inline const QString kMusic = QStringLiteral("offline-view-music");
    static inline const QString kBooks = QStringLiteral("offline-view-books");
    static inline const QString kVideos = QStringLiteral("offline-view-videos");

    // The five ids in their order.
    static const QStringList &all();
    // The library of an item type (compared exactly).
    static QString viewForType(const QString &type);
    static bool isOfflineView(const QString &id) { return id.startsWith(QLatin1String("offline-view-")); }
    // In the current locale; any id but the first four is the videos one.
    static QString nameFor(const QString &viewId);
    static QString collectionTypeFor(const QString &viewId);
    // The types that stand for the library when a query names none.
    static QStringList topLevelTypes(const QString &viewId);
    // The library's folder item.
    static nlohmann::json viewStub(const QString &viewId, const QString &serverId);
};

} // namespace tarvo
