#pragma once

// The channel choosers over the picture: the programme guide (the player may
// start in it, and then Back in it goes home) and, on TV, the channel
// carousel with its background loader, which warms from the first successful
// tune. A carousel choice that fails to tune goes back to the channel played
// before.

#include "data/livetv/guide_records.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class ChannelCarouselPrewarm;
class ChannelCarouselState;
class LiveTvPlayerState;

class LiveTvChannelOverlays : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of LiveTvPlayerState")

    Q_PROPERTY(bool guideOpen READ guideOpen NOTIFY changed)
    Q_PROPERTY(bool carouselOpen READ carouselOpen NOTIFY changed)
    Q_PROPERTY(tarvo::ChannelCarouselState *carousel READ carousel NOTIFY changed)

public:
    LiveTvChannelOverlays(LiveTvPlayerState &player, bool startInGuide);
    ~LiveTvChannelOverlays() override;

    bool guideOpen() const { return m_guideOpen; }
    bool carouselOpen() const { return m_carouselOpen; }
    ChannelCarouselState *carousel() const;
    // The carousel's background loader (TV, from the first successful tune).
    ChannelCarouselPrewarm *prewarm() const { return m_prewarm.get(); }
    int carouselFailureCount() const { return m_carouselFailures; }

    // The guide over the picture.
    Q_INVOKABLE void showChannelPicker();
    Q_INVOKABLE void closeGuideOverlay();
    // A channel chosen in the guide, with the guide's channel list when it passes one.
    QCoro::Task<void> guideChannelSelected(QString channelId, std::optional<QList<GuideChannel>> guideChannels);
    Q_INVOKABLE void chooseGuideChannel(const QString &channelId);
    // The guide over the picture chose a channel and passed its channel list.
    Q_INVOKABLE void chooseGuideChannelFrom(const QString &channelId, const QVariant &guideChannels);

    // The carousel (TV).
    Q_INVOKABLE void showChannelCarousel();
    Q_INVOKABLE void dismissChannelCarousel(bool showControls = false);
    QCoro::Task<void> carouselChannelSelected(QString channelId);
    Q_INVOKABLE void chooseCarouselChannel(const QString &channelId);

    // A back press: true when a chooser took it (the carousel closed, the
    // guide closed or, when the player started in it, left for home).
    bool back();
    // A channel start reached the ready state.
    void channelTuned();
    // The player goes: the carousel and its loader go first, and no flow
    // of the choosers writes again.
    void dispose();

    void startNotifier() { m_notifier.start(); }
    void publish() { m_notifier.publish(); }

signals:
    void changed();

private:
    LiveTvPlayerState &m_player;
    bool m_startInGuide = false;
    bool m_guideOpen = false;
    bool m_carouselOpen = false;
    int m_carouselFailures = 0;
    QPointer<ChannelCarouselState> m_carousel;
    std::unique_ptr<ChannelCarouselPrewarm> m_prewarm;
    PropertyNotifier m_notifier{this};
    FlowGeneration m_lifetime;
};

} // namespace tarvo
