/*
 * Derives the player's on-screen buttons from the play queue, the playback manager, the window,
 * the volume, the session facts and the viewer's preferences, and turns presses and TV remote keys
 * into signals. A change in a watched source runs rebuild(), which asks build() for each button in
 * the viewer's order and stores the result twice: in m_rows for the focus code and in m_secondary
 * for the view. Values the row does not depend on, such as the orientation, go through publish()
 * alone. Presses and choices change no playback state here; they leave as signals for a listener
 * to act on.
 */
#include "ui/screens/playback/osd_controls.h"

#include "l10n/app_localizations.h"
#include "playback/services/playing_records.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/button_layout.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "ui/screens/playback/qml_key_input.h"
#include "ui/screens/playback/player_panels.h"
#include "ui/screens/playback/player_session_facts.h"
#include "ui/components/player/player_speed_choices.h"
#include "ui/screens/playback/player_volume.h"
#include "ui/screens/playback/player_window_state.h"
#include "ui/screens/playback/video_player_state.h"

#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvo {

namespace {

using D = PreferenceDeclarations;

// press() casts an id's index in this list to OsdTransport, so the order here has to stay the
// order of that enum: "next", at index 4, becomes OsdTransport(4).
const QStringList &transportIds()
{
    static const QStringList ids{QStringLiteral("previous"), QStringLiteral("seekBack"), QStringLiteral("playPause"),
                                 QStringLiteral("seekForward"), QStringLiteral("next")};
    return ids;
}

// The transport's focus stops in left-to-right reading order. tvFocusMove() takes neighbours from
// this order and reverses it for a mirrored layout, so it has to match the order in which the view
// draws the buttons.
constexpr std::array kTransportStops{PlayerFocus::TransportFirst, PlayerFocus::SeekBack, PlayerFocus::PrimaryPlay,
                                      PlayerFocus::SeekForward, PlayerFocus::TransportLast};

bool isAggregatedItem(const QueueEntry &entry) { return entry.kind() == QueueEntry::Kind::item; }


} // namespace

// A null session is replaced by a default PlayerSessionFacts, so the rest of the class
// dereferences m_session without a check. The manager, volume and window are used through
// references and have to outlive this object.
OsdControls::OsdControls(OsdControlsParts parts, QObject *parent)
    : QObject(parent), m_manager(parts.manager), m_preferences(std::move(parts.preferences)), m_volume(parts.volume),
      m_window(parts.window),
      m_session(parts.session ? std::move(parts.session) : std::make_shared<const PlayerSessionFacts>()),
      m_layout(parts.layout),
      m_secondary(new RecordListModel<OsdControl>(
          {RecordListModel<OsdControl>::field("buttonId", &OsdControl::id),
           RecordListModel<OsdControl>::field("icon", &OsdControl::icon),
           RecordListModel<OsdControl>::field("text", &OsdControl::text),
           RecordListModel<OsdControl>::field("tooltip", &OsdControl::tooltip),
           RecordListModel<OsdControl>::field("accent", &OsdControl::accent),
           RecordListModel<OsdControl>::field("danger", &OsdControl::danger)},
          this))
{
    // The row reads the item, the screen's state and the viewer's lists.
    connect(&m_manager.queue(), &QueueService::queueChanged, this, &OsdControls::rebuild);
    // An update of the item's record can change the favorite mark, the chapters or the subtitle
    // streams while the queue itself stays the same.
    connect(&m_manager.queue(), &QueueService::recordUpdated, this, &OsdControls::rebuild);
    connect(&m_manager, &PlaybackManager::resolutionChanged, this, &OsdControls::rebuild);
    connect(&m_manager.state(), &PlayerState::speedChanged, this, &OsdControls::rebuild);
    connect(&m_volume, &PlayerVolume::volumeChanged, this, &OsdControls::rebuild);
    connect(&m_window, &PlayerWindowState::fullscreenChanged, this, &OsdControls::rebuild);
    connect(&m_window, &PlayerWindowState::alwaysOnTopChanged, this, &OsdControls::rebuild);
    m_session->watch(this, [this] { rebuild(); }); // the group button comes and goes with the group
    // The hidden and order lists of all three layouts are watched, because rebuild() picks its
    // pair by the layout at that moment. The UI scale and the skip lengths do not shape the row:
    // buttonScale() and the seek icons read them, and the publish() at the end of rebuild() covers
    // those.
    m_preferences->watch(this, [this] { rebuild(); }, D::hiddenOsdButtonsTv, D::hiddenOsdButtonsMobile,
                         D::hiddenOsdButtonsDesktop, D::osdButtonOrderTv, D::osdButtonOrderMobile,
                         D::osdButtonOrderDesktop, D::desktopUiScale, D::skipBackLength, D::skipForwardLength,
                         D::maxBitrate);
    rebuild();
    m_notifier.start();
}

OsdControls::~OsdControls() = default;

void OsdControls::setZoomMode(pref::ZoomMode mode)
{
    if (mode == m_zoomMode)
        return;
    m_zoomMode = mode;
    rebuild();
}

// No button of the secondary row depends on the playing state, so the row is not rebuilt;
// playPauseTooltip() reads the flag.
void OsdControls::setDisplayPlaying(bool playing)
{
    m_displayPlaying = playing;
    publish();
}

// The panels are not owned. build() asks them whether the item has cast and crew, so the pointer
// has to stay valid until it is replaced; with null that button is left out.
void OsdControls::setPanels(const PlayerPanels *panels)
{
    m_panels = panels;
    rebuild();
}

bool OsdControls::castActive() const { return !m_session->castKind().isEmpty(); }

void OsdControls::setLandscape(bool landscape)
{
    if (landscape == m_landscape)
        return;
    m_landscape = landscape;
    publish();
}

// The phone layout ignores the UI scale preference; the other layouts follow it, the TV one
// included.
double OsdControls::buttonScale() const
{
    if (layout() == PlayerLayout::phone)
        return 1.0;
    return pref::scaleFactor(m_preferences->get(D::desktopUiScale));
}

// ---- transport --------------------------------------------------------------------

QString OsdControls::seekIcon(qint64 lengthMs, bool forward)
{
    // Whole names, so that the icon font's check finds each one.
    switch (lengthMs / 1000) {
    // The division drops the part below a second: 10500 ms gives 10 and the "10" icon, while 15000
    // ms gives 15, has no icon of its own and gets the plain arrows.
    case 5:
        return forward ? QStringLiteral("forward_5") : QStringLiteral("replay_5");
    case 10:
        return forward ? QStringLiteral("forward_10") : QStringLiteral("replay_10");
    case 30:
        return forward ? QStringLiteral("forward_30") : QStringLiteral("replay_30");
    default:
        return forward ? QStringLiteral("fast_forward") : QStringLiteral("fast_rewind");
    }
}

QString OsdControls::seekBackIcon() const { return seekIcon(m_preferences->get(D::skipBackLength), false); }
QString OsdControls::seekForwardIcon() const { return seekIcon(m_preferences->get(D::skipForwardLength), true); }

// The text "Info" with the shortcut "I" becomes "Info (I)". On TV the shortcut is dropped, as it
// is when empty.
QString OsdControls::tooltipMessage(const QString &text, const QString &shortcut, PlayerLayout layout)
{
    if (shortcut.isEmpty() || layout == PlayerLayout::tv)
        return text;
    return text + QStringLiteral(" (") + shortcut + QLatin1Char(')');
}

bool OsdControls::tooltips() const { return layout() == PlayerLayout::desktop; }
QString OsdControls::previousTooltip() const { return currentAppLocalizations().playerTooltipPrevious(); }
QString OsdControls::nextTooltip() const { return currentAppLocalizations().next(); }

QString OsdControls::seekBackTooltip() const
{
    return tooltipMessage(currentAppLocalizations().playerTooltipSeekBack(), QStringLiteral("Left"), layout());
}

QString OsdControls::seekForwardTooltip() const
{
    return tooltipMessage(currentAppLocalizations().playerTooltipSeekForward(), QStringLiteral("Right"), layout());
}

// Follows the flag given to setDisplayPlaying(), not the manager's state, so the tooltip agrees
// with what the screen displays.
QString OsdControls::playPauseTooltip() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    return tooltipMessage(m_displayPlaying ? l10n.pause() : l10n.play(), l10n.keyNameSpace(), layout());
}

QString OsdControls::speedLabel(double speed)
{
    // Twelve significant digits keep binary rounding noise out of the label. A whole number comes
    // without a point and gets one below: 1 becomes "1.0x", 1.25 stays "1.25x". Text in exponent
    // form is left alone, since ".0" after an exponent would be no number.
    QString text = QString::number(speed, 'g', 12);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text + QLatin1Char('x');
}

QString OsdControls::speedText() const { return speedLabel(m_manager.state().speed()); }

const QList<double> &OsdControls::speedChoices() { return PlayerSpeedChoices::video().speeds(); }

std::optional<int> OsdControls::speedChoiceFor(double speed) { return PlayerSpeedChoices::video().indexOf(speed); }

QStringList OsdControls::speedOptionLabels() const
{
    QStringList labels;
    for (double speed : speedChoices())
        labels.append(speedLabel(speed));
    return labels;
}

// A speed that is not among the choices gives -1, so no entry is preselected.
int OsdControls::speedPreselected() const { return speedChoiceFor(m_manager.state().speed()).value_or(-1); }

// The index counts in the same list that speedOptionLabels() walks, so labels and speeds stay in
// step. An index without a speed emits nothing.
void OsdControls::chooseSpeed(int index)
{
    if (const std::optional<double> speed = PlayerSpeedChoices::video().at(index))
        emit speedChosen(*speed);
}

// ---- volume -----------------------------------------------------------------------

double OsdControls::osdVolume() const { return m_volume.volume() / 100; }

QString OsdControls::volumeIcon() const
{
    // On the 0 to 1 scale, 0 shows "volume_off", 0.3 "volume_down", and 0.5 itself already
    // "volume_up".
    const double volume = osdVolume();
    if (volume <= 0)
        return QStringLiteral("volume_off");
    return volume < 0.5 ? QStringLiteral("volume_down") : QStringLiteral("volume_up");
}

QString OsdControls::muteTooltip() const
{
    const AppLocalizations l10n = currentAppLocalizations();
    return osdVolume() > 0 ? l10n.mute() : l10n.unmute();
}

// The value is announced and not stored: osdVolume() keeps its old result until m_volume itself
// changes, which then rebuilds the row.
void OsdControls::setOsdVolume(double value) { emit volumeChosen(value); }

void OsdControls::toggleMute()
{
    emit muteToggled();
    emit interacted();
}

// ---- the row ----------------------------------------------------------------------

bool OsdControls::isFavorite(const QueueEntry &entry) { return playing::isFavorite(entry); }

// Needs the user's permission and an item with at least one media source. The excluded types are
// those without video; the media type test at the end also catches audio items whose type is not
// listed.
bool OsdControls::canDownloadRemoteSubtitles(const QueueEntry &entry, bool userCanManageSubtitles)
{
    if (!userCanManageSubtitles || playing::recordOf(entry).mediaSources().empty())
        return false;
    const QString type = entry.type();
    if (type == QLatin1String("Photo") || type == QLatin1String("Book"))
        return false;
    return type != QLatin1String("Audio") && type != QLatin1String("MusicAlbum") && type != QLatin1String("AudioBook")
        && entry.mediaType() != QLatin1String("Audio");
}

// Returns the button as it should look now, or nothing when the viewer hid it or it does not apply
// to the item, layout or session. It reads state without changing it, so rebuild() can call it for
// each button at any time.
std::optional<OsdControl> OsdControls::build(OsdButton button, const std::optional<QueueEntry> &item,
                                             const QSet<QString> &hidden) const
{
    if (hidden.contains(osd::id(button)))
        return std::nullopt;
    const AppLocalizations l10n = currentAppLocalizations();
    const PlayerLayout layout = this->layout();
    const bool tv = layout == PlayerLayout::tv;
    const bool desktop = layout == PlayerLayout::desktop;
    const auto control = [&](QString icon, QString tooltip) {
        return OsdControl{osd::id(button), std::move(icon), {}, std::move(tooltip), false, false};
    };
    const bool preroll = item && item->isPreroll();
    // True only when there is an item, so the cases below may dereference item after testing this
    // flag. The order of the tests in their conditions matters for that reason.
    const bool aggregated = item && isAggregatedItem(*item);
    switch (button) {
    case OsdButton::speed: {
        OsdControl speed = control({}, l10n.playerTooltipPlaybackSpeed());
        // The speed button carries its current value as text in place of an icon.
        speed.text = speedText();
        return speed;
    }
    case OsdButton::syncPlay:
        if (!m_session->syncPlayInGroup())
            return std::nullopt;
        return control(QStringLiteral("groups"), l10n.syncPlayGroupTooltip());
    case OsdButton::favorite: {
        // An item without an id is left out, like a preroll or an empty queue. This test also has
        // to come before *item is read below.
        if (!item || preroll || item->id().isEmpty())
            return std::nullopt;
        const bool favorite = isFavorite(*item);
        OsdControl c = control(favorite ? QStringLiteral("favorite") : QStringLiteral("favorite_border"),
                               favorite ? l10n.contextMenuRemoveFromFavorites() : l10n.contextMenuAddToFavorites());
        c.danger = favorite;
        return c;
    }
    case OsdButton::chapters:
        if (!aggregated || playing::recordOf(*item).chapters().empty())
            return std::nullopt;
        return control(QStringLiteral("bookmark_border"), l10n.chapters());
    case OsdButton::subtitles: {
        const std::optional<StreamResolutionResult> &resolution = m_manager.currentResolution();
        MediaStreamList streams;
        if (resolution)
            streams = resolution->mediaStreams;
        // The resolved streams take precedence, as they describe what is being played. Before a
        // resolution exists, or when it lists no streams, the item's own record answers instead.
        if (streams.empty() && item)
            streams = playing::recordOf(*item).mediaStreams();
        const bool hasSubtitles =
            std::any_of(streams.cbegin(), streams.cend(), [](const MediaStream &s) { return s.isSubtitle(); });
        const bool canDownload = aggregated && canDownloadRemoteSubtitles(*item, m_session->canManageSubtitles());
        if (!hasSubtitles && !canDownload)
            return std::nullopt;
        // The button stays for an item without subtitles if some can be downloaded; the icon then
        // shows "download".
        return control(hasSubtitles ? QStringLiteral("subtitles") : QStringLiteral("download"), l10n.subtitlesLabel());
    }
    case OsdButton::audio: return control(QStringLiteral("audiotrack"), l10n.audioLabel());
    case OsdButton::castAndCrew:
        if (!aggregated || !m_panels || !m_panels->hasCastCrew(*item))
            return std::nullopt;
        return control(QStringLiteral("people_outline"), l10n.castAndCrew());
    case OsdButton::cast:
        if (tv)
            return std::nullopt;
        return control(QStringLiteral("cast"), l10n.cast());
    case OsdButton::castControls: {
        const QString kind = m_session->castKind();
        // Hiding the cast button hides its controls too, although they have an id of their own.
        // Without an active cast the kind is empty and there is nothing to control.
        if (tv || kind.isEmpty() || hidden.contains(osd::id(OsdButton::cast)))
            return std::nullopt;
        // A kind other than the two named here gets the general "router" icon.
        const QString icon = kind == QLatin1String("googleCast") ? QStringLiteral("cast_connected")
            : kind == QLatin1String("airPlay")                   ? QStringLiteral("airplay")
                                                                 : QStringLiteral("router");
        return control(icon, l10n.playerTooltipCastControls());
    }
    case OsdButton::volume: {
        const bool castActive = this->castActive();
        // During a cast the volume button gives way, and the cast controls button appears unless
        // hidden.
        if (!desktop || castActive)
            return std::nullopt;
        return control(volumeIcon(), l10n.volume());
    }
    case OsdButton::quality: {
        OsdControl c = control(QStringLiteral("video_settings"), l10n.playerTooltipPlaybackQuality());
        // The accent marks that a bitrate is set in the manager; without one the button looks
        // plain.
        c.accent = m_manager.bitrateMbps().has_value();
        return c;
    }
    case OsdButton::zoom: {
        const pref::ZoomMode mode = m_zoomMode;
        const QString icon = mode == pref::ZoomMode::autoCrop ? QStringLiteral("crop")
            : mode == pref::ZoomMode::stretch                 ? QStringLiteral("open_in_full")
                                                              : QStringLiteral("fit_screen");
        return control(icon, l10n.playerZoomMode());
    }
    case OsdButton::orientation: return std::nullopt;
    case OsdButton::info:
        return control(QStringLiteral("info_outline"), tooltipMessage(l10n.playbackInformation(), QStringLiteral("I"), layout));
    case OsdButton::fullscreen:
        if (!desktop)
            return std::nullopt;
        if (m_window.isFullscreen())
            return control(QStringLiteral("fullscreen_exit"),
                           tooltipMessage(l10n.playerTooltipExitFullscreen(), l10n.keyNameEsc(), layout));
        return control(QStringLiteral("fullscreen"),
                       tooltipMessage(l10n.playerTooltipEnterFullscreen(), QStringLiteral("F11"), layout));
    case OsdButton::floatOnTop: {
        // The pin is withdrawn in fullscreen, so the fullscreenChanged connection is what brings
        // it back afterwards.
        if (!desktop || m_window.isFullscreen())
            return std::nullopt;
        OsdControl c = control(QStringLiteral("push_pin"), m_window.isAlwaysOnTop() ? l10n.playerTooltipExitFloatOnTop()
                                                                                    : l10n.playerTooltipFloatOnTop());
        c.accent = m_window.isAlwaysOnTop();
        return c;
    }
    }
    // Each case above returns, so this is reached only by a value that has no case.
    return std::nullopt;
}

void OsdControls::rebuild()
{
    const PlayerLayout layout = this->layout();
    const QStringList hiddenIds = ButtonLayout::splitIds(m_preferences->get(osd::hiddenList(layout)));
    const QSet<QString> hidden(hiddenIds.cbegin(), hiddenIds.cend());
    QStringList ids;
    // The position in ids equals the enum value, which lets the loop below cast an index from
    // orderIndices() straight back to OsdButton. The enum therefore has to run from 0 to
    // kButtonCount - 1 without gaps.
    for (int i = 0; i < osd::kButtonCount; ++i)
        ids.append(osd::id(OsdButton(i)));
    const std::optional<QueueEntry> item = m_manager.queue().current();
    QList<OsdControl> rows;
    for (int index : ButtonLayout::orderIndices(ButtonLayout::splitIds(m_preferences->get(osd::orderList(layout))), ids))
        if (std::optional<OsdControl> control = build(OsdButton(index), item, hidden))
            rows.append(*control);
    // The focus code numbers buttons by their position in m_rows and the view by their position in
    // the model, so both get the same list. Positions count visible buttons: if the second of
    // three is left out, the third has index 1.
    m_rows = rows;
    m_secondary->setRows(rows);
    publish();
}

void OsdControls::press(const QString &id)
{
    // Transport ids are tried first, as they are not looked up in osd::fromId(). An id known to
    // neither list is dropped without emitting interacted().
    if (const qsizetype t = transportIds().indexOf(id); t >= 0) {
        emit transportPressed(OsdTransport(int(t)));
        emit interacted();
        return;
    }
    const std::optional<OsdButton> button = osd::fromId(id);
    if (!button)
        return;
    switch (*button) {
    case OsdButton::speed:
        // Here interacted() goes out before the request, while the other buttons emit it after
        // their action.
        emit interacted();
        emit speedPickerRequested();
        return;
    case OsdButton::volume: break; // its menu opens in the view
    default: emit actionRequested(id); break;
    }
    emit interacted();
}

// ---- TV focus -------------------------------------------------------------------------

QList<PlayerFocusStop> OsdControls::tvFocusOrder() const
{
    // Lists the seek bar, the five transport stops, then one stop per visible secondary button:
    // three buttons make nine stops. The seek bar has to stay at index 0, because tvFocusMove()
    // tests for an index above 0 on the up key.
    QList<PlayerFocusStop> order{{PlayerFocus::SeekBar}};
    for (PlayerFocus stop : kTransportStops)
        order.append({stop});
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        order.append({PlayerFocus::SecondaryButton, int(i)});
    return order;
}

// A row with a single button has no first one in this sense and gives false.
bool OsdControls::isFirstOfRow(PlayerFocusStop stop) const
{
    return stop.target == PlayerFocus::SecondaryButton && stop.button == 0 && m_rows.size() > 1;
}

// The result has three meanings: a stop to focus, an empty stop for a key that is consumed without
// a move, and nullopt for a key left to the caller.
std::optional<PlayerFocusStop> OsdControls::tvFocusMove(PlayerFocusStop from, int key,
                                                        Qt::LayoutDirection direction) const
{
    // From a button, up goes straight to the seek bar. The seek bar itself has index 0 and a stop
    // not in the list, such as a button that has since disappeared, has -1; both leave the key
    // unhandled.
    if (DpadKeys::isUpKey(key))
        return tvFocusOrder().indexOf(from) > 0 ? std::optional(PlayerFocusStop{PlayerFocus::SeekBar}) : std::nullopt;
    const bool left = DpadKeys::isLeftKey(key);
    if (!left && !DpadKeys::isRightKey(key))
        return std::nullopt;
    // The buttons as the screen shows them from left to right: the transport
    // then the secondary row, all of it mirrored in a right-to-left layout
    // ("previous" at the right edge, the row's last button at the left).
    const bool mirrored = direction == Qt::RightToLeft;
    QList<PlayerFocusStop> screen;
    for (PlayerFocus stop : kTransportStops)
        screen.append({stop});
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        screen.append({PlayerFocus::SecondaryButton, int(i)});
    // With two secondary buttons the mirrored order is button 1, button 0, TransportLast,
    // SeekForward, PrimaryPlay, SeekBack, TransportFirst, so index + 1 still means one step to the
    // right on screen.
    if (mirrored)
        std::reverse(screen.begin(), screen.end());
    const qsizetype at = screen.indexOf(from);
    if (at < 0) // the seek bar has keys of its own
        return std::nullopt;
    // Sideways moves follow the screen. Past the transport's outer end the
    // focus goes up to the seek bar; past the secondary row's outer end the
    // key is consumed; past the transport's inner end (no row) it is the
    // screen's.
    const qsizetype to = at + (left ? -1 : 1);
    if (to >= 0 && to < screen.size())
        return screen.at(to);
    // The transport's outer end is on the left normally and on the right when mirrored. Left
    // unmirrored gives true, right mirrored gives true, and the two other combinations mean the
    // secondary row's side.
    const bool pastTransportEnd = left != mirrored;
    if (pastTransportEnd)
        return from.target == PlayerFocus::SecondaryButton ? std::nullopt
                                                           : std::optional(PlayerFocusStop{PlayerFocus::SeekBar});
    if (from.target == PlayerFocus::SecondaryButton)
        return PlayerFocusStop{};
    // Reached from TransportLast when the secondary row is empty.
    return std::nullopt;
}

// Returns true when the key was used up, even if the focus stays where it is; false lets the key
// go on to other handlers.
bool OsdControls::handleTvButtonKey(PlayerFocus from, int button, QObject *keyEvent)
{
    const std::optional<DpadKeyInput> input = dpadInputFromQmlKeyEvent(keyEvent, false);
    if (!input || layout() != PlayerLayout::tv)
        return false;
    // The button index counts only for the secondary row. For other targets it becomes -1, and the
    // stop has to compare equal to one built from the target alone, or tvFocusMove() would not
    // find it.
    const PlayerFocusStop stop{from, from == PlayerFocus::SecondaryButton ? button : -1};
    const std::optional<PlayerFocusStop> target = tvFocusMove(stop, input->key, QGuiApplication::layoutDirection());
    if (!target)
        return false;
    // A stop with the target None is the consumed key at the outer end of the secondary row: no
    // focus request, but still true.
    if (target->target != PlayerFocus::None)
        emit focusRequested(target->target, target->button);
    return true;
}

} // namespace tarvo
