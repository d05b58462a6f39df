/*
 * Keeps the speed sheet's own working value apart from the player's real speed. openSheet() copies
 * the player's speed in; a tile, the slider or the keys then change the copy, publish it at once
 * and start speedFlow() to apply and store it. Key handling has two modes, and m_adjusting decides
 * whether left and right change the value or are merely swallowed.
 */
#include "ui/screens/playback/audiobook_speed_state.h"

#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "ui/screens/playback/audiobook/audiobook_timeline.h"
#include "ui/screens/playback/audiobook_player_state.h"
#include "ui/screens/playback/qml_key_input.h"

#include <async_support/detached_task.h>

#include <cmath>

namespace tarvo {

using namespace audiobook;

const PlayerSpeedChoices &AudiobookSpeedState::speedTiles()
{
    static const PlayerSpeedChoices tiles({0.5, 0.65, 0.8, 1.0, 1.25, 1.5, 1.75, 2.0}, 0.01);
    return tiles;
}

AudiobookSpeedState::AudiobookSpeedState(AudiobookPlayerState &player)
    : QObject(&player)
    , m_player(player)
{
}

double AudiobookSpeedState::speed() const { return m_player.collaborators().manager->state().speed(); }

// Empty when speedActive() says no, so the badge has text only for a speed that counts as active.
QString AudiobookSpeedState::speedValue() const { return speedActive(speed()) ? speedText(speed()) : QString(); }

void AudiobookSpeedState::openSheet()
{
    // Starts from the speed being played, so a value left from an earlier opening is not shown.
    m_sheetSpeed = speed();
    m_adjusting = false;
    m_sheetOpen = true;
    m_player.publish();
}

void AudiobookSpeedState::closeSheet()
{
    m_sheetOpen = false;
    m_adjusting = false;
    m_sliderFocused = false;
    m_player.publish();
}

// Two decimals are kept even when they are zero: 1.5 reads 1.50x.
QString AudiobookSpeedState::sheetSpeedText() const { return QString::number(m_sheetSpeed, 'f', 2) + QLatin1Char('x'); }

// -1 when the fine-tuned value matches no tile.
int AudiobookSpeedState::speedTile() const { return speedTiles().indexOf(m_sheetSpeed).value_or(-1); }

QString AudiobookSpeedState::fineTuneLabel() const
{
    QString suffix;
    if (m_sliderFocused)
        suffix = m_adjusting ? QStringLiteral(" (Adjusting)") : QStringLiteral(" (Press OK to Adjust)");
    return QStringLiteral("Fine Tune") + suffix;
}

void AudiobookSpeedState::chooseTile(int index)
{
    // An index outside the tiles gives no value, and the call changes nothing.
    const std::optional<double> tile = speedTiles().at(index);
    if (!tile)
        return;
    m_sheetSpeed = *tile;
    m_player.publish();
    runDetached(speedFlow(m_sheetSpeed), lcAudiobook, "changing the speed");
}

void AudiobookSpeedState::setFineTune(double value)
{
    // The snapped value, not the raw slider value, is shown, played and stored.
    m_sheetSpeed = snapSpeed(value);
    m_player.publish();
    runDetached(speedFlow(m_sheetSpeed), lcAudiobook, "changing the speed");
}

QCoro::Task<void> AudiobookSpeedState::speedFlow(double value)
{
    // Both services are held in locals before the first await, and no member is touched after it,
    // so the task can finish without this object.
    const std::shared_ptr<PlaybackManager> manager = m_player.collaborators().manager;
    const std::shared_ptr<UserPreferences> preferences = m_player.collaborators().preferences;
    // The player comes first: if it throws, the stored default stays as it was.
    co_await manager->setPlaybackSpeed(value);
    co_await preferences->set(PreferenceDeclarations::audiobookDefaultSpeed, value);
}

void AudiobookSpeedState::setSliderFocused(bool focused)
{
    m_sliderFocused = focused;
    // Losing focus ends adjusting, so the slider is not still in that mode when focus returns.
    if (!focused)
        m_adjusting = false;
    m_player.publish();
}

bool AudiobookSpeedState::sliderKeyEvent(QObject *keyEvent)
{
    const std::optional<DpadKeyInput> input = dpadInputFromQmlKeyEvent(keyEvent, false);
    return input && sliderKey(*input);
}

bool AudiobookSpeedState::sliderKey(const DpadKeyInput &input)
{
    // The result tells whether the key was used up. A release is never used here.
    if (!input.isDownOrRepeat())
        return false;
    const int key = input.key;
    if (DpadKeys::isSelectKey(key)) {
        m_adjusting = !m_adjusting;
        m_player.publish();
        return true;
    }
    const bool left = DpadKeys::isLeftKey(key);
    const bool right = DpadKeys::isRightKey(key);
    // Outside adjusting, left and right are taken without effect; up, down and back are left to
    // the caller.
    if (!m_adjusting)
        return left || right;
    if (left || right) {
        m_sheetSpeed = fineTuneStep(m_sheetSpeed, right ? 1 : -1);
        m_player.publish();
        runDetached(speedFlow(m_sheetSpeed), lcAudiobook, "changing the speed");
        return true;
    }
    // These keys only end adjusting and are used up, so the same back press does not go on to the
    // caller.
    if (DpadKeys::isUpKey(key) || DpadKeys::isDownKey(key) || DpadKeys::isBackKey(key)) {
        m_adjusting = false;
        m_player.publish();
        return true;
    }
    return false;
}

} // namespace tarvo
