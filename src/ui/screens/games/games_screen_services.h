#pragma once

// What the games screens take from the composition root: the signed-in
// server's games client, the preferences, the clock, the native-or-web
// decision, the retro artwork gate and the page's message line.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class Clock;
class GamesApi;
class UserPreferences;

namespace games {
class GameBackendDecision;
class RetroArtworkActivityGate;
} // namespace games

class GamesScreenServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit GamesScreenServices(QObject *parent);
    static GamesScreenServices *create(QQmlEngine *engine, QJSEngine *);

    // The signed-in server's games client; none without one.
    std::function<std::shared_ptr<GamesApi>()> gamesApi;
    std::shared_ptr<UserPreferences> preferences;
    std::shared_ptr<Clock> clock;
    // Optional: without it no core counts as installed.
    std::shared_ptr<games::GameBackendDecision> backend;
    // Optional: without it artwork always loads.
    std::shared_ptr<games::RetroArtworkActivityGate> gate;
    std::function<void(const QString &)> showMessage;
};

// The box art of a game: the plugin's thumbnail address without its token
// (the artwork pipeline sends the session's authorization to its own server).
QString gameBoxArtUrl(GamesApi &api, const QString &libraryId, const QString &gameId, const QString &role = QStringLiteral("boxart"));
// "#rrggbb" of gameFallbackColor.
QString gameFallbackColorName(const QString &key);

} // namespace tarvo
