/*
 * Decides when the information overlay shows and where the focus goes, and turns keys into calls
 * on the player. Input comes in through handleKey(), pointerMoved() and controlFocused(); showing
 * or restarting goes through scheduleHide(), whose timer ends the overlay. Flag changes made here
 * are followed by a publish on the player, which passes it back to this object's notifier. Focus
 * is not set here: focusRequested asks the view, and the view answers through controlFocused().
 */
#include "ui/screens/livetv/live_tv_player_osd.h"

#include "ui/screens/livetv/live_tv_player_state.h"
#include "ui/components/player/player_services.h"

#include <async_support/clock.h>

#include <algorithm>

namespace tarvo {

namespace {

bool isKey(int key, std::initializer_list<int> keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

bool isSelectKey(int key) { return isKey(key, {Qt::Key_Select, Qt::Key_Enter, Qt::Key_Return, Qt::Key_Space}); }

} // namespace

LiveTvPlayerOsd::LiveTvPlayerOsd(LiveTvPlayerState &player)
    : QObject(&player)
    , m_player(player)
{
}

LiveTvPlayerOsd::~LiveTvPlayerOsd() = default;

void LiveTvPlayerOsd::stopHideTimer() { m_hideTimer.reset(); }

void LiveTvPlayerOsd::scheduleHide()
{
    // A phone waits 8000 ms, other layouts 5000 ms. Storing the new timer replaces the one before,
    // so each call starts the full wait again.
    const std::chrono::milliseconds after(m_player.phone() ? kPhoneHideMs : kHideMs);
    m_hideTimer = m_player.collaborators().clock->singleShot(after, [this] {
        // While something is in front the timer only arms itself again, so the overlay gets a
        // whole new wait instead of vanishing behind it.
        if (overlayInteractionActive()) {
            scheduleHide();
            return;
        }
        m_infoVisible = false;
        m_player.publish();
        // The carousel keeps the keys it holds.
        if (m_player.tv() && !playerCovered())
            requestFocus(Control::Root);
    });
}

bool LiveTvPlayerOsd::overlayInteractionActive() const
{
    // There may be no page; then only the guide and the dialog count.
    const PlayerPage *page = m_player.page();
    return m_player.overlays()->guideOpen() || m_dialogOpen || (page && !page->isCurrentRoute());
}

bool LiveTvPlayerOsd::playerCovered() const
{
    // The carousel takes the keys but, unlike the guide, does not hold off the hide timer, so it
    // is tested here and not in overlayInteractionActive().
    return overlayInteractionActive() || m_player.overlays()->carouselOpen();
}

void LiveTvPlayerOsd::setDialogOpen(bool open)
{
    m_dialogOpen = open;
    if (open)
        m_focusMoves.cancel();
}

void LiveTvPlayerOsd::requestFocus(Control control)
{
    // An immediate move cancels one still waiting for a frame, which would otherwise pull the
    // focus away afterwards.
    m_focusMoves.cancel();
    emit focusRequested(control);
}

void LiveTvPlayerOsd::focusAfterFrame(Control control)
{
    const FlowTicket move = m_focusMoves.start(this);
    const auto place = [this, move, control] {
        // The ticket is tested first, before any member is read. The other conditions are tested
        // when the frame arrives, because a retry or a hide may have come in between.
        if (!move || playerCovered())
            return;
        if (control == Control::Retry && !m_player.playbackFailed())
            return;
        if (control == Control::PlayPause && !m_infoVisible)
            return;
        emit focusRequested(control);
    };
    // Without a page the move runs at once, so callers must set m_infoVisible or the failed flag
    // before they call.
    if (m_player.page())
        m_player.page()->afterFrame(place);
    else
        place();
}

void LiveTvPlayerOsd::showInfo()
{
    // Set before the focus move, since a move to PlayPause is dropped while the overlay is hidden.
    m_infoVisible = true;
    m_player.publish();
    if (m_player.tv())
        focusAfterFrame(Control::PlayPause);
    scheduleHide();
}

void LiveTvPlayerOsd::hideInfo()
{
    stopHideTimer();
    if (m_infoVisible) {
        m_infoVisible = false;
        m_player.publish();
        if (m_player.tv())
            requestFocus(Control::Root);
    }
}

void LiveTvPlayerOsd::toggleInfo()
{
    if (m_infoVisible)
        hideInfo();
    else
        showInfo();
}

void LiveTvPlayerOsd::pointerMoved()
{
    if (m_player.tv() || m_player.phone())
        return;
    if (m_infoVisible)
        scheduleHide();
    else
        showInfo();
}

QList<LiveTvPlayerOsd::Control> LiveTvPlayerOsd::channelFocusOrder() const
{
    QList<Control> out;
    // While the player is busy the channel controls leave the order, so osdFocusOrder() then
    // starts at PlayPause.
    if (m_player.busy())
        return out;
    if (m_player.canStepUp())
        out << Control::Previous;
    if (m_player.canStepDown())
        out << Control::Next;
    if (m_player.previousChannelIndex())
        out << Control::Last;
    return out;
}

QList<LiveTvPlayerOsd::Control> LiveTvPlayerOsd::osdFocusOrder() const
{
    QList<Control> out = channelFocusOrder();
    out << Control::PlayPause << Control::Channels;
    if (m_player.panels()->audioChoices())
        out << Control::Audio;
    if (m_player.panels()->subtitleChoices())
        out << Control::Subtitle;
    out << Control::Bitrate << Control::Info;
    return out;
}

void LiveTvPlayerOsd::controlFocused(int control)
{
    m_focused = Control(control);
    // Root and Retry are not part of the overlay's order, so focus on them neither shows the
    // overlay nor changes the remembered index.
    if (!m_player.tv() || m_focused == Control::Root || m_focused == Control::Retry)
        return;
    const int at = int(osdFocusOrder().indexOf(m_focused));
    if (at < 0)
        return;
    m_controlFocusIndex = at;
    if (!m_infoVisible) {
        m_infoVisible = true;
        m_player.publish();
    }
    scheduleHide();
}

void LiveTvPlayerOsd::moveControlFocus(int delta)
{
    const QList<Control> order = osdFocusOrder();
    if (order.isEmpty())
        return;
    // If the focused control has left the order, the last index stands in. With Next at 1 and the
    // channel controls gone, Right gives 2, which is Bitrate in PlayPause, Channels, Bitrate,
    // Info. The clamp stops at both ends without wrapping.
    if (const int at = int(order.indexOf(m_focused)); at >= 0)
        m_controlFocusIndex = at;
    m_controlFocusIndex = std::clamp(m_controlFocusIndex + delta, 0, int(order.size()) - 1);
    requestFocus(order.at(m_controlFocusIndex));
}

bool LiveTvPlayerOsd::handleKey(int key, bool repeat, bool mirrored)
{
    // A held select key is consumed before anything else, so it cannot toggle playback over and
    // over.
    if (repeat && isSelectKey(key))
        return true;
    if (m_player.overlays()->guideOpen() || m_player.overlays()->carouselOpen())
        return false;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // A held page key counts as handled but steps just once.
        if (!repeat)
            m_player.stepChannel(key == Qt::Key_PageUp ? -1 : 1);
        return true;
    case Qt::Key_Escape:
        if (!m_infoVisible)
            return false;
        hideInfo();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m_infoVisible) {
            if (!m_player.tv())
                return false;
            const QList<Control> channelsOrder = channelFocusOrder();
            // Up goes to the first channel control that can be used, Down back to PlayPause. With
            // no channel control the focus stays and only the timer restarts.
            if (!channelsOrder.isEmpty())
                requestFocus(key == Qt::Key_Up ? channelsOrder.first() : Control::PlayPause);
            scheduleHide();
            return true;
        }
        if (m_player.tv() && key == Qt::Key_Up) {
            m_player.overlays()->showChannelCarousel();
            return true;
        }
        showInfo();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Left gives -1 in a normal layout; with mirrored set the comparison turns false and Left
        // gives 1.
        if (m_infoVisible && m_player.tv())
            moveControlFocus((key == Qt::Key_Left) != mirrored ? -1 : 1);
        else
            showInfo();
        return true;
    default:
        break;
    }
    if (isSelectKey(key)) {
        if (!m_infoVisible)
            showInfo();
        else if (m_player.tv() && m_focused == Control::Channels)
            m_player.overlays()->showChannelPicker();
        else
            m_player.togglePlayback();
        return true;
    }
    return false;
}

} // namespace tarvo
