/*
 * Opens and closes the programme guide and the channel carousel over the player, and turns a
 * choice in either into a switchChannel() call. The channel list, the playing index and the
 * controls belong to the player; this class keeps the open flags, the carousel and its loader.
 * Choices from QML start detached coroutines. The loader is made on a tune and lent to the
 * carousel, so the carousel has to be destroyed before it.
 */
#include "ui/screens/livetv/live_tv_channel_overlays.h"

#include "data/livetv/live_tv_guide_view_model.h"
#include "ui/screens/livetv/channel_carousel.h"
#include "ui/screens/livetv/channel_carousel_prewarm.h"
#include "ui/screens/livetv/live_tv_player_state.h"

#include <async_support/detached_task.h>

#include <QFont>

#include <algorithm>

namespace tarvo {

using Control = LiveTvPlayerOsd::Control;

// When the player starts in the guide it counts as open from the beginning, without
// showChannelPicker() having run.
LiveTvChannelOverlays::LiveTvChannelOverlays(LiveTvPlayerState &player, bool startInGuide)
    : QObject(&player)
    , m_player(player)
    , m_startInGuide(startInGuide)
    , m_guideOpen(startInGuide)
{
}

LiveTvChannelOverlays::~LiveTvChannelOverlays() { dispose(); }

void LiveTvChannelOverlays::dispose()
{
    // Closed first, so a carousel choice still waiting for its switch finds its ticket dead and
    // touches none of what is destroyed below. The carousel is deleted at once because a deferred
    // delete would come after the loader is gone.
    m_lifetime.close();
    delete m_carousel.data(); // it borrows the prewarm's view model
    m_prewarm.reset();
}

bool LiveTvChannelOverlays::back()
{
    // The carousel takes the press before the guide, so one press closes one chooser.
    if (m_carouselOpen) {
        dismissChannelCarousel(false);
        return true;
    }
    if (!m_guideOpen)
        return false;
    // A guide the player started in is not closed here: m_guideOpen stays true and the player
    // leaves instead.
    if (m_startInGuide)
        m_player.returnHome();
    else
        closeGuideOverlay();
    return true;
}

void LiveTvChannelOverlays::channelTuned()
{
    // The carousel opens with the channels' programmes already loaded.
    const LiveTvPlayerCollaborators &c = m_player.collaborators();
    // Made once and kept for later tunes. If makeGuide() returns nothing, the next tune tries
    // again.
    if (m_player.tv() && !m_prewarm && c.makeGuide)
        if (std::unique_ptr<LiveTvGuideViewModel> guide = c.makeGuide())
            m_prewarm = std::make_unique<ChannelCarouselPrewarm>(std::move(guide), c.clock);
    if (m_prewarm)
        m_prewarm->tuned(m_player.channels());
}

// ---- the guide ----

void LiveTvChannelOverlays::showChannelPicker()
{
    if (m_guideOpen)
        return;
    m_player.osd()->stopHideTimer();
    m_player.suppressBackNavigation();
    m_guideOpen = true;
    m_player.publish();
}

void LiveTvChannelOverlays::closeGuideOverlay()
{
    if (!m_guideOpen)
        return;
    m_guideOpen = false;
    m_player.publish();
    m_player.suppressBackNavigation();
    // With the controls showing, the hide timer that showChannelPicker() stopped has to be
    // scheduled again, or they would stay up.
    if (m_player.osd()->infoVisible()) {
        m_player.osd()->scheduleHide();
        if (m_player.tv())
            m_player.osd()->focusAfterFrame(Control::PlayPause);
    } else {
        m_player.osd()->requestFocus(Control::Root);
    }
}

QCoro::Task<void> LiveTvChannelOverlays::guideChannelSelected(QString channelId,
                                                              std::optional<QList<GuideChannel>> guideChannels)
{
    if (m_player.exiting() || m_player.switching())
        co_return;
    const GuideChannel *current = m_player.currentChannel();
    if (guideChannels && current) {
        const GuideChannel keep = *current;
        QList<GuideChannel> list = *guideChannels;
        auto found = std::find_if(list.begin(), list.end(), [&](const GuideChannel &c) { return c.id == keep.id; });
        int index = 0;
        // The playing channel must be in the adopted list, with its index there. If C plays, the
        // list A, B, C gives index 2, while A, B becomes C, A, B with index 0.
        if (found == list.end())
            list.prepend(keep);
        else
            index = int(found - list.begin());
        m_player.adoptChannels(std::move(list), index);
        m_player.publish();
    }
    // Fetched again because the list may just have been replaced. Choosing the playing channel
    // ends here, with the new list adopted but no switch.
    current = m_player.currentChannel();
    if (current && channelId == current->id)
        co_return;
    const QList<GuideChannel> &channels = m_player.channels();
    for (int i = 0; i < channels.size(); ++i) {
        if (channels.at(i).id == channelId) {
            // Nothing reads the channels reference after this wait, during which the list could
            // change. An id that is not in the list ends the loop without a switch.
            co_await m_player.switchChannel(i);
            co_return;
        }
    }
}

void LiveTvChannelOverlays::chooseGuideChannel(const QString &channelId)
{
    // The coroutine takes its arguments by value, so it keeps its own id after the caller's
    // reference is gone.
    runDetached(guideChannelSelected(channelId, std::nullopt), lcLivePlayer, "guide choice");
}

void LiveTvChannelOverlays::chooseGuideChannelFrom(const QString &channelId, const QVariant &guideChannels)
{
    const std::optional<QList<GuideChannel>> list = guideChannelsOf(guideChannels); // named: a coroutine's argument
    runDetached(guideChannelSelected(channelId, list), lcLivePlayer, "guide choice");
}

// ---- the carousel ----

ChannelCarouselState *LiveTvChannelOverlays::carousel() const { return m_carousel.data(); }

void LiveTvChannelOverlays::showChannelCarousel()
{
    const LiveTvPlayerCollaborators &c = m_player.collaborators();
    if (!m_player.tv() || m_carouselOpen || m_guideOpen || !c.makeGuide)
        return;
    ChannelCarouselState::Collaborators cc;
    // A loader that exists is only borrowed and stays with this class; otherwise a new view model
    // is handed to the carousel.
    if (m_prewarm) {
        cc.prewarm = m_prewarm.get();
    } else {
        cc.viewModel = c.makeGuide();
        if (!cc.viewModel)
            return;
    }
    m_player.osd()->stopHideTimer();
    cc.clock = c.clock;
    // The facts line's style on the card.
    QFont meta;
    meta.setPixelSize(13);
    // The font is captured by copy because the carousel keeps this function after the method has
    // returned.
    cc.metaWidth = [meta](const QString &text) { return carousel::CardTextMetrics::textWidth(text, meta); };
    const GuideChannel *current = m_player.currentChannel();
    m_carousel = new ChannelCarouselState(std::move(cc), m_player.channels(), current ? current->id : QString(), this);
    connect(m_carousel, &ChannelCarouselState::selected, this, &LiveTvChannelOverlays::chooseCarouselChannel);
    connect(m_carousel, &ChannelCarouselState::exitDown, this, [this] { dismissChannelCarousel(true); });
    m_carouselOpen = true;
    m_player.osd()->setInfoVisible(false);
    m_player.publish();
}

void LiveTvChannelOverlays::dismissChannelCarousel(bool showControls)
{
    if (!m_carouselOpen)
        return;
    m_carouselOpen = false;
    // Deleted later because this may run inside the carousel's own exitDown signal, where deleting
    // the sender at once would pull it away beneath its caller. The pointer is cleared now, so
    // carousel() is already null when the player publishes.
    if (m_carousel)
        m_carousel->deleteLater();
    m_carousel = nullptr;
    m_player.osd()->setInfoVisible(showControls);
    m_player.publish();
    m_player.suppressBackNavigation();
    m_player.osd()->requestFocus(Control::Root);
    if (showControls)
        m_player.osd()->showInfo();
}

QCoro::Task<void> LiveTvChannelOverlays::carouselChannelSelected(QString channelId)
{
    const QList<GuideChannel> &channels = m_player.channels();
    int target = -1;
    for (int i = 0; i < channels.size(); ++i)
        if (channels.at(i).id == channelId) {
            target = i;
            break;
        }
    // An unknown id or a switch already under way leaves the carousel open and unchanged.
    if (target < 0 || m_player.switching())
        co_return;
    if (target == m_player.currentIndex()) {
        dismissChannelCarousel(false);
        co_return;
    }
    // Taken before the wait and tested right after it, before any member is read, since dispose()
    // may have run in between.
    const FlowTicket alive = m_lifetime.join(this);
    const int remembered = m_player.currentIndex();
    co_await m_player.switchChannel(target);
    if (!alive)
        co_return;
    // On failure the carousel stays open and the earlier channel returns. With 4 playing and 7
    // chosen, a failed tune raises the failure count, centres the carousel on 4 and switches back
    // to 4. The carousel may have been dismissed and the list shortened during the wait, hence
    // both checks.
    if (m_player.playbackFailed()) {
        ++m_carouselFailures;
        m_player.publish();
        if (m_carousel && remembered < m_player.channels().size())
            m_carousel->recentreOn(m_player.channels().at(remembered).id);
        co_await m_player.switchChannel(remembered);
        co_return;
    }
    dismissChannelCarousel(false);
}

void LiveTvChannelOverlays::chooseCarouselChannel(const QString &channelId)
{
    runDetached(carouselChannelSelected(channelId), lcLivePlayer, "carousel choice");
}

} // namespace tarvo
