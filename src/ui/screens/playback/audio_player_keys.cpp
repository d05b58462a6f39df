/*
 * Moves a focus through the wide player's areas by remote control keys and runs the focused
 * control. Keys pass through handleKey(), which treats the panel (queue or lyrics) apart from the
 * other areas. Focus, tab and cursors live here, while playback actions go to the player state or
 * the manager. The owner's callback is run to announce a change, and key moves inside the panel
 * announce it before they request scrolling. start(), lyricsLoaded() and queueChanged() must be
 * called from outside to keep the cursors in range.
 */
#include "ui/screens/playback/audio_player_keys.h"

#include "playback_core/playback_manager.h"
#include "playback_core/queue_service.h"
#include "ui/screens/playback/audio_player_state.h"
#include "ui/screens/playback/qml_key_input.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <algorithm>

namespace tarvo {

Q_DECLARE_LOGGING_CATEGORY(lcAudioPlayer)

AudioPlayerKeys::AudioPlayerKeys(AudioPlayerState &player, PlaybackManager &manager, std::function<void()> changed)
    : QObject(&player)
    , m_player(player)
    , m_manager(manager)
    , m_changed(std::move(changed))
{
}

// The focus is an index into the whole queue, but the list's rows count from the queue start:
// focus 5 with a start of 3 is row 2.
int AudioPlayerKeys::queueFocusRow() const { return m_queueFocus - m_player.queueStart(); }

// Tab 1 can stay selected when a track without lyrics follows; the panel then counts as the queue,
// and keys act on that.
bool AudioPlayerKeys::lyricsTabShown() const { return m_tabIndex == 1 && m_player.lyrics()->available(); }

int AudioPlayerKeys::tabCount() const { return m_player.lyrics()->available() ? 2 : 1; }

void AudioPlayerKeys::publish() { m_changed(); }

void AudioPlayerKeys::start() { m_queueFocus = m_player.queueStart(); }

void AudioPlayerKeys::setArea(FocusArea area)
{
    m_area = area;
    publish();
}

// True means the step back was used up here; false leaves it to the caller.
bool AudioPlayerKeys::leavePanel()
{
    if (!m_player.wide() || m_area != FocusArea::PanelBody)
        return false;
    setArea(FocusArea::ViewTabs);
    return true;
}

void AudioPlayerKeys::selectTab(int tab)
{
    m_tabIndex = std::clamp(tab, 0, 1);
    m_area = FocusArea::ViewTabs;
    publish();
}

bool AudioPlayerKeys::handleKeyEvent(QObject *keyEvent)
{
    const std::optional<DpadKeyInput> input = dpadInputFromQmlKeyEvent(keyEvent, false);
    return input && handleKey(*input);
}

bool AudioPlayerKeys::handleKey(const DpadKeyInput &input)
{
    if (!m_player.wide() || !input.isDownOrRepeat())
        return false;
    const bool repeat = input.phase == KeyPhase::Repeat;
    const int key = input.key;
    // In the panel, the first press returns to the tabs and the repeats of a held key are
    // swallowed, so one long press cannot also leave the screen. Elsewhere the first press is
    // passed on as unhandled, and only repeats are consumed.
    if (DpadKeys::isBackKey(key)) {
        if (m_area == FocusArea::PanelBody) {
            if (!repeat)
                setArea(FocusArea::ViewTabs);
            return true;
        }
        return repeat;
    }
    if (m_area == FocusArea::PanelBody) {
        if (lyricsTabShown()) {
            if (DpadKeys::isUpKey(key))
                setLyricCursor(m_lyricCursor - 1);
            else if (DpadKeys::isDownKey(key))
                setLyricCursor(m_lyricCursor + 1);
            else if (DpadKeys::isSelectKey(key))
                m_player.lyrics()->seekTo(m_lyricCursor);
        } else {
            PlaybackManager &manager = m_manager;
            const int size = manager.queue().size();
            if (DpadKeys::isUpKey(key))
                setQueueFocus(m_queueFocus - 1);
            else if (DpadKeys::isDownKey(key))
                setQueueFocus(m_queueFocus + 1);
            else if (DpadKeys::isSelectKey(key) && size > 0)
                runDetached(manager.playFromQueue(std::clamp(m_queueFocus, 0, size - 1)), lcAudioPlayer,
                            "playing from the queue");
        }
        if (DpadKeys::isLeftKey(key))
            setArea(FocusArea::ViewTabs);
        // The panel consumes every other key as well, even those without effect, so none of them
        // reaches the screen behind it.
        return true;
    }
    if (DpadKeys::isLeftKey(key))
        moveHorizontal(-1);
    else if (DpadKeys::isRightKey(key))
        moveHorizontal(1);
    else if (DpadKeys::isUpKey(key))
        moveVertical(-1);
    else if (DpadKeys::isDownKey(key))
        moveVertical(1);
    else if (DpadKeys::isSelectKey(key))
        activateArea();
    else if (DpadKeys::isContextMenuKey(key))
        enterPanel();
    else
        return false;
    return true;
}

// From top to bottom the order is favorite, tabs, progress, transport, without wrapping at either
// end. The panel is not part of this chain; it is entered by select on the tabs or by the context
// menu key.
void AudioPlayerKeys::moveVertical(int step)
{
    FocusArea area = m_area;
    if (step < 0) {
        if (area == FocusArea::Transport)
            area = FocusArea::Progress;
        else if (area == FocusArea::Progress)
            area = FocusArea::ViewTabs;
        else if (area == FocusArea::ViewTabs)
            area = FocusArea::Favorite;
    } else {
        if (area == FocusArea::Favorite)
            area = FocusArea::ViewTabs;
        else if (area == FocusArea::ViewTabs)
            area = FocusArea::Progress;
        else if (area == FocusArea::Progress)
            area = FocusArea::Transport;
    }
    setArea(area);
}

void AudioPlayerKeys::moveHorizontal(int step)
{
    switch (m_area) {
    // Indexes 0 to 4 match the cases of runTransport(), so a button added there needs this limit
    // raised too.
    case FocusArea::Transport: m_transportIndex = std::clamp(m_transportIndex + step, 0, 4); break;
    // On the progress bar, left and right seek at once by one step instead of moving the focus.
    case FocusArea::Progress: m_player.seekRelative(step * kProgressStepMs); break;
    case FocusArea::PanelBody:
        if (step < 0)
            m_area = FocusArea::ViewTabs;
        break;
    // The limit follows the lyrics: without them tabCount() is 1, and a left over index of 1 falls
    // back to 0.
    case FocusArea::ViewTabs: m_tabIndex = std::clamp(m_tabIndex + step, 0, tabCount() - 1); break;
    case FocusArea::Favorite: break;
    }
    publish();
}

void AudioPlayerKeys::activateArea()
{
    switch (m_area) {
    case FocusArea::Favorite: m_player.toggleFavorite(); break;
    case FocusArea::ViewTabs: enterPanel(); break;
    case FocusArea::Transport: runTransport(m_transportIndex); break;
    case FocusArea::Progress:
    case FocusArea::PanelBody: break;
    }
}

void AudioPlayerKeys::runTransport(int index)
{
    switch (index) {
    case 0: m_player.toggleShuffle(); break;
    case 1: m_player.previous(); break;
    case 2: m_player.togglePlay(); break;
    case 3: m_player.next(); break;
    case 4: m_player.toggleRepeat(); break;
    default: break;
    }
}

// Each entry starts afresh at what is playing: the active lyric line, or the start of the queue
// list. An earlier cursor position is not kept.
void AudioPlayerKeys::enterPanel()
{
    m_area = FocusArea::PanelBody;
    if (lyricsTabShown()) {
        m_lyricCursor = m_player.lyrics()->currentLine();
        publish();
        emit lyricCursorScrollRequested(m_lyricCursor);
    } else {
        m_queueFocus = m_player.queueStart();
        publish();
        emit queueScrollRequested(queueFocusRow(), true);
    }
}

void AudioPlayerKeys::setLyricCursor(int line)
{
    const int count = m_player.lyrics()->lineCount();
    // Without lines the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (count == 0)
        return;
    const int next = std::clamp(line, 0, count - 1);
    if (next == m_lyricCursor)
        return;
    m_lyricCursor = next;
    publish();
    emit lyricCursorScrollRequested(next);
}

void AudioPlayerKeys::lyricsLoaded()
{
    // New lyrics may be shorter: cursor 40 with 12 lines becomes 11. The inner maximum keeps the
    // bound at 0 when there are none.
    m_lyricCursor = std::clamp(m_lyricCursor, 0, std::max(0, m_player.lyrics()->lineCount() - 1));
}

void AudioPlayerKeys::setQueueFocus(int index)
{
    const int size = m_manager.queue().size();
    if (size == 0) {
        m_queueFocus = 0;
        publish();
        return;
    }
    // Entries before the queue start cannot be focused, so moving up stops at the first listed
    // row.
    const int next = std::clamp(index, m_player.queueStart(), size - 1);
    if (next == m_queueFocus)
        return;
    m_queueFocus = next;
    publish();
    emit queueScrollRequested(queueFocusRow(), true);
}

void AudioPlayerKeys::queueChanged()
{
    // With the lyrics showing, the queue focus can wait, as enterPanel() sets it anew.
    if (!m_player.wide() || lyricsTabShown())
        return;
    const int size = m_manager.queue().size();
    if (size == 0) {
        m_queueFocus = 0;
        return;
    }
    // The focus keeps its index unless that falls outside the list: if the start moves from 3 to
    // 4, a focus of 3 becomes 4. The scroll request then carries false, where moves by key carry
    // true.
    const int next = std::clamp(m_queueFocus, m_player.queueStart(), size - 1);
    if (next == m_queueFocus)
        return;
    m_queueFocus = next;
    emit queueScrollRequested(queueFocusRow(), false);
}

} // namespace tarvo
