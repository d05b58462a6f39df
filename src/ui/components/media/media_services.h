#pragma once

// What the media widgets need of the rest of the application, handed in by
// the composition root: external ratings, logo addresses and library
// summaries for the information area, the anime markers of the badges, and
// the runner of the item context menu's actions. An engine given none gets
// inert services (no ratings, no logos, no summaries, no markers, actions
// that do nothing), as previews and tests without the application need.

#include <QCoroTask>
#include <QMap>
#include <QVariantMap>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class AggregatedItem;
class AnimeMarkerRepository;
class UserPreferences;
struct ContextMenuItem;
enum class ContextActionKind;

struct MediaServiceHooks {
    // External ratings of an item (episode ratings when allowed); empty when none.
    std::function<QCoro::Task<QMap<QString, double>>(AggregatedItem item, bool episodeRatings)> externalRatings;
    // The address of an item's logo on the item's server; empty without a client.
    std::function<QString(const AggregatedItem &item, const QString &logoItemId, const QString &tag, int maxWidth)>
        logoUrl;
    // The library's summary in the locale's language; empty when it has none.
    std::function<QCoro::Task<QString>(AggregatedItem library, QString localeName)> librarySummary;
    // The signed-in session's anime marker repository; none without a session.
    std::function<std::shared_ptr<AnimeMarkerRepository>()> animeMarkers;
    // Runs a chosen context-menu action for an item.
    std::function<void(ContextActionKind kind, const ContextMenuItem &item)> runContextAction;
    // The signed-in user's rights and the server's kind as the context menu
    // reads them (ContextMenuRights' keys) for an item of a server (its id
    // or address, as items name it); empty without a user.
    std::function<QVariantMap(const QString &itemServerId)> contextMenuRights;
};

class MediaServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("provided by the application")

public:
    // No default constructor: QML would make the singleton itself and never call create().
    explicit MediaServices(MediaServiceHooks hooks, QObject *parent = nullptr);
    static MediaServices *create(QQmlEngine *engine, QJSEngine *);

    QCoro::Task<QMap<QString, double>> externalRatings(AggregatedItem item, bool episodeRatings) const;
    QString logoUrl(const AggregatedItem &item, const QString &logoItemId, const QString &tag, int maxWidth) const;
    QCoro::Task<QString> librarySummary(AggregatedItem library, QString localeName) const;
    void runContextAction(ContextActionKind kind, const ContextMenuItem &item) const;
    QVariantMap contextMenuRights(const QString &itemServerId) const;
    std::shared_ptr<AnimeMarkerRepository> animeMarkers() const;
    // The settings the cards follow: the watched-indicator setting of the
    // signed-in profile, as its value index (always, hideUnwatched,
    // episodesOnly, never); "always" without preferences.
    void followPreferences(std::shared_ptr<UserPreferences> preferences);
    int watchedIndicatorBehavior() const;

signals:
    // The watched-indicator setting changed: cards read it again.
    void watchedIndicatorBehaviorChanged();

private:
    MediaServiceHooks m_hooks;
    std::shared_ptr<UserPreferences> m_preferences;
};

} // namespace tarvo
