/*
 * Turns the manager's stalled and lost flags into what the player shows; no copy of them is kept,
 * so a read after changed asks the manager afresh.
 */
#include "ui/screens/playback/stream_loss_state.h"

#include "l10n/app_localizations.h"
#include "playback_core/playback_manager.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcStreamLoss, "tarvotv.player.streamloss")

StreamLossState::StreamLossState(PlaybackManager &manager, QObject *parent) : QObject(parent), m_manager(manager)
{
    connect(&m_manager, &PlaybackManager::streamStalledChanged, this, &StreamLossState::changed);
    connect(&m_manager, &PlaybackManager::streamLostChanged, this, &StreamLossState::changed);
}

bool StreamLossState::waiting() const { return m_manager.streamStalled(); }

bool StreamLossState::lost() const { return m_manager.streamLost(); }

QString StreamLossState::text() const
{
    // Tested first, so with both flags set the viewer reads of the lost connection.
    if (waiting())
        return currentAppLocalizations().playbackConnectionLost();
    if (lost())
        return currentAppLocalizations().playbackStreamLost();
    return {};
}

void StreamLossState::retry()
{
    // A press that comes after the stream has recovered does nothing.
    if (!shown())
        return;
    runDetached(m_manager.retryLostStream(), lcStreamLoss, "opening a lost stream again");
}

} // namespace tarvo
