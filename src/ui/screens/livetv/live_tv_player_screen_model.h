#pragma once

// The page of "/live-tv/player": with a channel list from the route it makes
// the channel player at once; with only a channel id (the loader's form) it
// first reads the whole lineup in the user's channel order through the
// guide's lineup cache, finds the channel (or, when the lineup fails or lacks
// it, reads the channel alone) and then makes the player on the same page.
// A channel that cannot be read shows "Unable to open channel" and closes
// the page.

#include "ui/navigation/route_screen_model.h"
#include "ui/screens/livetv/live_tv_player_state.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class LiveTvServices;
class PlayerPage;

class LiveTvPlayerScreenModel : public RouteScreenModel<LiveTvServices> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::LiveTvPlayerState *player READ player NOTIFY playerChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY playerChanged)
    // The engine's picture for the video items; null while the engine has none.
    Q_PROPERTY(QObject *videoOutput READ videoOutput NOTIFY playerChanged)

public:
    static inline const QString kUnableToOpen = QStringLiteral("Unable to open channel");

    explicit LiveTvPlayerScreenModel(QObject *parent = nullptr);
    LiveTvPlayerScreenModel(LiveTvServices *services, QObject *parent = nullptr);
    ~LiveTvPlayerScreenModel() override;

    LiveTvPlayerState *player() const { return m_player.get(); }
    bool loading() const { return !m_player; }
    QObject *videoOutput() const;

signals:
    void playerChanged();
    void snack(const QString &text, int durationMs);

private:
    bool hasServices() const override;
    void begin(const QVariantMap &args) override;
    void makePlayer(QList<GuideChannel> channels, int startIndex, bool startInGuide);
    QCoro::Task<void> loadChannel(QString channelId);
    void closePage();

    std::shared_ptr<PlayerPage> m_page;
    std::unique_ptr<LiveTvPlayerState> m_player;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
