/*
 * Turns the row's focus, the pointer's hover and the set values into what the rail cards show, and
 * tells the views of changes by signals. The poster and landscape cards each own an emphasis
 * object, fed with focus and hover, whose one timer delays the stronger zoom. The setters here
 * return early on an unchanged value and store a new one before they signal, so a handler reads
 * the new state. The details part holds real keyboard focus, and sends keys first to the rail's
 * actions and then to the press handling it inherits.
 */
#include "ui/screens/detail/nouveau/nouveau_cards.h"

#include "util/focus/dpad_keys.h"

#include <async_support/clock.h>

#include <QKeyEvent>
#include <QtQml/qqmlinfo.h>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

// Finiteness is tested first because std::clamp passes NaN through and would turn plus infinity
// into a full bar. So 1.3 gives 1, -0.2 gives 0, and NaN or either infinity gives 0.
double clampedFraction(double value)
{
    if (!std::isfinite(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

// The comma appears only between two texts that are both there, so a screen reader meets no stray
// separator. Two empty texts give an empty name.
QString joinedName(const QString &title, const QString &subtitle)
{
    if (subtitle.isEmpty())
        return title;
    if (title.isEmpty())
        return subtitle;
    return title + QStringLiteral(", ") + subtitle;
}

} // namespace


// ---- the resting-focus emphasis ----

NouveauCardEmphasis::NouveauCardEmphasis(std::function<void()> changed)
    : m_changed(std::move(changed))
{
}

// Defined here because the header only forward-declares Timer, and destroying the unique_ptr needs
// the complete type.
NouveauCardEmphasis::~NouveauCardEmphasis() = default;

// An unfocused start does nothing, so it neither hides the emphasis nor signals.
void NouveauCardEmphasis::start(bool focused)
{
    m_focused = focused;
    if (focused)
        schedule(true);
}

// A change of hover decides first and ends the call, as the pointer overrules the wait. Otherwise
// only a change of "focused or hovered" matters: focus lost under the pointer leaves the emphasis
// as it is, since hover alone still holds it.
void NouveauCardEmphasis::update(bool focused, bool hovered)
{
    const bool wasActive = m_focused || m_hovered;
    const bool hoverChanged = hovered != m_hovered;
    m_focused = focused;
    m_hovered = hovered;
    if (hoverChanged) {
        m_timer.reset();
        // When the pointer leaves a card that is still focused, schedule(true) finds the emphasis
        // shown and keeps it, with no second wait. Without focus it is hidden at once.
        if (hovered)
            setShown(true);
        else
            schedule(focused);
        return;
    }
    if (wasActive != (focused || hovered))
        schedule(focused || hovered);
}

// Leaves m_shown as it is and signals nothing, which lets the cards call it from their
// destructors.
void NouveauCardEmphasis::stop()
{
    m_timer.reset();
}

// Any earlier wait is dropped first, so at most one timer is pending and a card left before its
// 120 ms are over never zooms.
void NouveauCardEmphasis::schedule(bool active)
{
    m_timer.reset();
    if (!active) {
        setShown(false);
        return;
    }
    if (m_hovered) {
        setShown(true);
        return;
    }
    if (m_shown)
        return;
    // The system clock is taken only at the first wait, so a clock handed in by setClock() before
    // then is the one used.
    if (!m_clock)
        m_clock = Clock::system();
    m_timer = m_clock->singleShot(kDwell, [this] {
        m_timer.reset();
        // Re-checked at expiry: the focus may have gone meanwhile.
        if (m_focused && !m_hovered)
            setShown(true);
    });
}

// The one place where m_shown changes. It is stored before the callback, because the cards'
// callback emits emphasisChanged and its handlers read shown() again.
void NouveauCardEmphasis::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (m_changed)
        m_changed();
}

// ---- the poster's and media rail card's common part ----

NouveauCardItem::NouveauCardItem(QQuickItem *parent)
    : DrawnItem(parent)
{
    setAutoRedraw(false); // the view draws the artwork and the texts
    // The rail's row holds the keyboard focus; the card is no Tab stop.
    takeInput({.focusOnTab = false, .buttons = Qt::LeftButton | Qt::RightButton});
}

NouveauCardItem::~NouveauCardItem() = default;

// The comparison uses the trimmed text, so setting " Pilot " over "Pilot" counts as no change and
// emits nothing.
void NouveauCardItem::setTitle(const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed == m_title)
        return;
    m_title = trimmed;
    updateAccessibility();
    emit textsChanged();
}

void NouveauCardItem::setSubtitle(const QString &subtitle)
{
    const QString trimmed = subtitle.trimmed();
    if (trimmed == m_subtitle)
        return;
    m_subtitle = trimmed;
    updateAccessibility();
    emit textsChanged();
}

void NouveauCardItem::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    updateAccessibility();
    // Runs before the signals, so the poster's emphasis already follows the new focus when
    // handlers of focusedChanged and activeChanged read it.
    activityChanged();
    emit focusedChanged();
    emit activeChanged();
}

void NouveauCardItem::setWatched(bool watched)
{
    if (watched == m_watched)
        return;
    m_watched = watched;
    emit watchedChanged();
}

void NouveauCardItem::setProgress(double progress)
{
    // NaN never equals itself. Without the second test, setting NaN again and again would signal
    // each time.
    if (progress == m_progress || (std::isnan(progress) && std::isnan(m_progress)))
        return;
    m_progress = progress;
    emit progressChanged();
}

double NouveauCardItem::shownProgress() const { return clampedFraction(m_progress); }

DrawnItem::PressRules NouveauCardItem::pressRules() const
{
    // The right button and the third rule both follow takesLongPress(), so the two stay in step
    // for a subclass that overrides it.
    return {takesLongPress() ? Qt::MouseButtons(Qt::LeftButton | Qt::RightButton) : Qt::MouseButtons(Qt::LeftButton),
            true, takesLongPress(), true};
}

void NouveauCardItem::pointerLongPress()
{
    if (takesLongPress())
        emit longPressed();
}

void NouveauCardItem::hoverChanged()
{
    // The callback runs this same method again, so a later change reported by m_hover refreshes
    // the emphasis and the signal just as a hover event does.
    m_hover.update(this, hovered(), [this] { hoverChanged(); });
    activityChanged();
    emit activeChanged();
}

void NouveauCardItem::updateAccessibility()
{
    Accessibility a;
    a.role = QAccessible::Button;
    a.name = joinedName(m_title, m_subtitle);
    a.focused = m_focused;
    a.focusable = true;
    setAccessibility(a);
}

// ---- poster card ----

NouveauPosterCardItem::NouveauPosterCardItem(QQuickItem *parent)
    : NouveauCardItem(parent), m_emphasis([this] { emit emphasisChanged(); })
{
}

NouveauPosterCardItem::~NouveauPosterCardItem() { m_emphasis.stop(); }

void NouveauPosterCardItem::setFavorite(bool favorite)
{
    if (favorite == m_favorite)
        return;
    m_favorite = favorite;
    emit favoriteChanged();
}

void NouveauPosterCardItem::setLongPressEnabled(bool enabled)
{
    if (enabled == m_longPress)
        return;
    m_longPress = enabled;
    // These must stay the same buttons that pressRules() gives, which reads the new m_longPress
    // through takesLongPress().
    setAcceptedMouseButtons(enabled ? Qt::LeftButton | Qt::RightButton : Qt::LeftButton);
    emit longPressEnabledChanged();
}

// Focus takes the scale from 1 to 1.016, then to 1.034 once the wait is over. Hover goes straight
// to 1.034, as it shows the emphasis at once.
double NouveauPosterCardItem::imageScale() const
{
    if (!active())
        return 1;
    return emphasised() ? 1.034 : 1.016;
}

void NouveauPosterCardItem::componentComplete()
{
    NouveauCardItem::componentComplete();
    // A focus set while the card was being created has already begun a wait. This starts it anew,
    // so the 120 ms count from completion.
    m_emphasis.start(focused());
    updateAccessibility();
}

void NouveauPosterCardItem::activityChanged()
{
    m_emphasis.update(focused(), pointerHover());
    // Sent even when the emphasis itself stays as it was: a newly focused card moves from 1 to
    // 1.016 before its wait ends. If update() also changed the emphasis, the signal comes twice.
    emit emphasisChanged(); // the scale follows the activity too
}

// ---- media rail card ----

NouveauMediaRailCardItem::NouveauMediaRailCardItem(QQuickItem *parent)
    : NouveauCardItem(parent)
{
}

NouveauMediaRailCardItem::~NouveauMediaRailCardItem() = default;

void NouveauMediaRailCardItem::setPlaceholderLabel(const QString &label)
{
    if (label == m_placeholder)
        return;
    m_placeholder = label;
    emit placeholderLabelChanged();
}

// ---- landscape media card ----

NouveauLandscapeMediaCardItem::NouveauLandscapeMediaCardItem(QQuickItem *parent)
    : DrawnItem(parent), m_emphasis([this] { emit emphasisChanged(); })
{
    setAutoRedraw(false);
    setFlag(ItemIsFocusScope);
    takeInput({.focusOnTab = false, .buttons = Qt::LeftButton | Qt::RightButton});
}

NouveauLandscapeMediaCardItem::~NouveauLandscapeMediaCardItem() { m_emphasis.stop(); }

// Callers check for a real change first, as this always signals. The change must run before the
// rest, which reads the new fields. A change that leaves artworkFocused() and the hover alone does
// not disturb a running wait.
void NouveauLandscapeMediaCardItem::changeState(const std::function<void()> &change)
{
    change();
    updateAccessibility();
    m_emphasis.update(artworkFocused(), pointerHover());
    emit stateChanged();
}

void NouveauLandscapeMediaCardItem::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    updateAccessibility();
    emit textsChanged();
}

void NouveauLandscapeMediaCardItem::setOverview(const QString &overview)
{
    if (overview == m_overview)
        return;
    m_overview = overview;
    updateAccessibility();
    emit textsChanged();
}

void NouveauLandscapeMediaCardItem::setItemType(const QString &type)
{
    if (type == m_type)
        return;
    m_type = type;
    emit textsChanged();
}

void NouveauLandscapeMediaCardItem::setEpisodeNumber(int number)
{
    if (number == m_episode)
        return;
    m_episode = number;
    emit textsChanged();
}

void NouveauLandscapeMediaCardItem::setFocused(bool focused)
{
    if (focused != m_focused)
        changeState([&] { m_focused = focused; });
}

// With the row's focus still on the card, true here makes artworkFocused() false, which hides the
// emphasis or cancels its wait unless the pointer is over the card. Coming back to the artwork
// waits the full 120 ms again.
void NouveauLandscapeMediaCardItem::setDetailsFocused(bool focused)
{
    if (focused != m_detailsFocused)
        changeState([&] { m_detailsFocused = focused; });
}

void NouveauLandscapeMediaCardItem::setNextUp(bool nextUp)
{
    if (nextUp != m_nextUp)
        changeState([&] { m_nextUp = nextUp; });
}

void NouveauLandscapeMediaCardItem::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    changeState([&] { m_compact = compact; });
    // showsPlayBadge depends on m_compact but notifies through emphasisChanged, so stateChanged
    // alone would leave the badge stale.
    emit emphasisChanged();
}

void NouveauLandscapeMediaCardItem::setPlayed(bool played)
{
    if (played != m_played)
        changeState([&] { m_played = played; });
}

void NouveauLandscapeMediaCardItem::setFavorite(bool favorite)
{
    if (favorite != m_favorite)
        changeState([&] { m_favorite = favorite; });
}

void NouveauLandscapeMediaCardItem::setPlayedPercentage(double percentage)
{
    if (percentage == m_percentage || (std::isnan(percentage) && std::isnan(m_percentage)))
        return;
    changeState([&] { m_percentage = percentage; });
}

NouveauLandscapeDetailsPart *NouveauLandscapeMediaCardItem::details() const { return m_details; }

// The card does not own the part: the QPointer turns null if the part is destroyed. Null is
// accepted and clears the link.
void NouveauLandscapeMediaCardItem::setDetails(NouveauLandscapeDetailsPart *details)
{
    if (details == m_details)
        return;
    if (m_details)
        disconnect(m_details, nullptr, this, nullptr);
    m_details = details;
    emit detailsChanged();
}

bool NouveauLandscapeMediaCardItem::showsProgress() const
{
    // An absent percentage is NaN and fails the finite test, so no bar shows. Unlike the poster's
    // bar, one at 100 still shows while the item is not marked played.
    return !m_played && std::isfinite(m_percentage) && m_percentage > 0;
}

// Percent to fraction: 45 gives 0.45, 130 gives 1, and NaN gives 0.
double NouveauLandscapeMediaCardItem::shownProgress() const { return clampedFraction(m_percentage / 100); }

bool NouveauLandscapeMediaCardItem::requestDetailsFocus()
{
    if (!m_details || !m_details->window() || !m_details->isVisible() || !m_details->isEnabled())
        return false;
    m_details->forceActiveFocus(Qt::OtherFocusReason);
    // The result is read back from the part, so the rail hears true only if the focus really
    // arrived.
    return m_details->hasActiveFocus();
}

void NouveauLandscapeMediaCardItem::componentComplete()
{
    DrawnItem::componentComplete();
    m_emphasis.start(artworkFocused());
    updateAccessibility();
}

DrawnItem::PressRules NouveauLandscapeMediaCardItem::pressRules() const
{
    return {Qt::LeftButton | Qt::RightButton, true, true, true};
}

void NouveauLandscapeMediaCardItem::hoverChanged()
{
    m_hover.update(this, hovered(), [this] { hoverChanged(); });
    // Updated before stateChanged goes out, so handlers see the emphasis that belongs to the new
    // hover.
    m_emphasis.update(artworkFocused(), pointerHover());
    emit stateChanged();
}

void NouveauLandscapeMediaCardItem::updateAccessibility()
{
    Accessibility a;
    a.role = QAccessible::Button;
    a.name = m_title;
    // Not m_focused: while the details part has the focus, the artwork must not be announced as
    // focused too.
    a.focused = artworkFocused();
    a.focusable = true;
    setAccessibility(a);
}

// ---- the landscape card's details part ----

NouveauLandscapeDetailsPart::NouveauLandscapeDetailsPart(QQuickItem *parent)
    : NouveauVerticalActionsItem(parent)
{
    setAutoRedraw(false);
    setFlag(ItemIsFocusScope);
    // Reached by the rail's requests only, never by Tab.
    takeInput({.focusOnTab = false, .buttons = Qt::LeftButton | Qt::RightButton});
}

NouveauLandscapeDetailsPart::~NouveauLandscapeDetailsPart() = default;

void NouveauLandscapeDetailsPart::hoverChanged()
{
    m_hover.update(this, hovered(), [this] { hoverChanged(); });
    emit activeChanged();
}

void NouveauLandscapeDetailsPart::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    updateAccessibility();
    emit textsChanged();
}

void NouveauLandscapeDetailsPart::setOverview(const QString &overview)
{
    if (overview == m_overview)
        return;
    m_overview = overview;
    updateAccessibility();
    emit textsChanged();
}

// Key presses and repeats try the vertical action, then left and right. What is left, including
// releases and an Up or Down the rail did not take, goes to pressByKey(), whose answer decides
// whether the event is accepted.
void NouveauLandscapeDetailsPart::keyPressEvent(QKeyEvent *event)
{
    const std::optional<DpadKeyInput> input = DpadKeyInput::from(event);
    if (input && input->isDownOrRepeat()) {
        // Up and Down first: taken only when the rail moved the focus.
        if (callVerticalAction(input->key).value_or(false)) {
            event->accept();
            return;
        }
        const bool left = DpadKeys::isLeftKey(input->key);
        if (left || DpadKeys::isRightKey(input->key)) {
            // Right to left the previous card lies to the right.
            const bool previous = left != layoutMirrored();
            // Left in a left-to-right layout gives true != false, the previous card; mirrored it
            // gives true != true, the next. If the action does not take the key, the event stays
            // unaccepted and can pass on to the parent item.
            event->setAccepted(callAction(previous ? m_previous : m_next));
            return;
        }
    }
    event->setAccepted(pressByKey(event));
}

void NouveauLandscapeDetailsPart::itemChange(ItemChange change, const ItemChangeData &value)
{
    NouveauVerticalActionsItem::itemChange(change, value);
    // m_hadFocus holds the last state reported, so a notice that repeats it sends no second signal
    // to the rail. It is stored before the signals go out.
    if (change == ItemActiveFocusHasChanged && value.boolValue != m_hadFocus) {
        m_hadFocus = value.boolValue;
        updateAccessibility();
        emit activeChanged();
        emit detailsFocusChanged(m_hadFocus);
    }
}

DrawnItem::PressRules NouveauLandscapeDetailsPart::pressRules() const
{
    return {Qt::LeftButton | Qt::RightButton, true, true, true};
}

void NouveauLandscapeDetailsPart::updateAccessibility()
{
    Accessibility a;
    a.role = QAccessible::Button;
    a.name = m_title;
    a.description = m_overview.trimmed();
    setAccessibility(a);
}

} // namespace tarvo
