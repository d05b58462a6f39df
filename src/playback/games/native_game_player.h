#pragma once

// The client of the native game host's control channel, as the native player
// and the core settings screen use it: each call with its failure rule
// (results that only inform degrade to empty values, input calls are fire
// and forget, the rest pass failures on).

#include "playback/games/game_host_records.h"

#include <async_support/flow_guard.h>

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class QSharedMemory;

namespace tarvo::games {

class GameHostChannel;

struct GameLoadRequest {
    QString core;      // libretro core id
    QString corePath;  // empty: not known
    QString romPath;
    QString systemDir;
    QString saveDir;
    QString gameId;
    QMap<QString, QString> options;
    bool hardwareRenderingEnabled = false;
};

class NativeGamePlayer : public QObject {
    Q_OBJECT
public:
    explicit NativeGamePlayer(std::shared_ptr<GameHostChannel> channel, QObject *parent = nullptr);
    ~NativeGamePlayer() override;

    // Throws GameHostError ("load_failed" for a missing or unreadable reply).
    QCoro::Task<GameLoadInfo> load(GameLoadRequest request);
    QCoro::Task<void> start();
    QCoro::Task<void> stop();
    QCoro::Task<void> pause();
    QCoro::Task<void> resume();
    QCoro::Task<void> restart();
    QCoro::Task<std::optional<QByteArray>> saveState();
    QCoro::Task<bool> loadState(QByteArray data);
    QCoro::Task<void> setInput(int port, int mask);
    QCoro::Task<void> pulseButton(int index, int durationMs = 150);
    QCoro::Task<void> setFastForward(int factor);
    QCoro::Task<QList<GameCoreOption>> probeOptions(QString corePath, QString systemDir);
    QCoro::Task<QList<GameCoreOption>> getOptions();
    QCoro::Task<QMap<QString, QString>> getCurrentOptions();
    QCoro::Task<void> setOption(QString id, QString value);
    QCoro::Task<QList<CoreControllerType>> getControllerTypes();
    QCoro::Task<void> setControllerType(int port, int deviceType);
    QCoro::Task<int> controllerCount();
    QCoro::Task<CoreInputDescriptors> getInputDescriptors();

    // The newest frame of the loaded game and its number (0 before the first).
    quint64 frameCounter() const;
    QImage currentFrame() const;

Q_SIGNALS:
    void event(const QVariantMap &event);

private:
    QCoro::Task<void> fireAndForget(QString method, QVariantMap args);

    std::shared_ptr<GameHostChannel> m_channel;
    std::unique_ptr<QSharedMemory> m_frames;
    FlowGeneration m_lifetime;
};

} // namespace tarvo::games
