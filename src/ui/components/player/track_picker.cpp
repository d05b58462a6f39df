/*
 * Runs one picker dialog at a time by signals: open() records the kind and asks the view for a
 * dialog, and choose() brings the answer back. An answer is accepted only while its kind is the
 * one recorded.
 */
#include "ui/components/player/track_picker.h"

#include "l10n/app_localizations.h"
#include "playback_core/playback_manager.h"
#include "ui/components/player/player_pickers.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTrackPicker, "tarvotv.player.pickers")

namespace tarvo {

namespace {
const QString kBitrate = QStringLiteral("bitrate");
}

TrackPicker::TrackPicker(PlaybackManager &manager, QObject *parent) : QObject(parent), m_manager(manager) {}

void TrackPicker::open(const QString &kind, const QString &title, const QList<TrackOption> &rows,
                       std::optional<int> selected)
{
    // Recorded before the signal, so that a view answering at once is already recognised.
    m_open = kind;
    emit pickerRequested(kind, title, trackOptionsToVariant(rows), selected ? QVariant(*selected) : QVariant());
}

void TrackPicker::openBitrate()
{
    const AppLocalizations l10n = currentAppLocalizations();
    open(kBitrate, l10n.bitrate(), pickers::bitrateRows(l10n), pickers::bitratePreselected(m_manager.bitrateMbps()));
}

void TrackPicker::choose(const QString &kind, const QVariant &row)
{
    // Drops a second answer, and the answer of a picker replaced since by one of another kind.
    if (kind.isEmpty() || kind != m_open)
        return;
    // Cleared first: the answer may open the next picker (the remote results).
    m_open.clear();
    const int index = row.isValid() && !row.isNull() ? row.toInt() : -1;
    emit chosen(kind, index);
    // The row is used directly as an index into bitrateChoices(), so bitrateRows() must list its
    // rows in the same order. A dismissal (-1) stops here.
    if (kind != kBitrate || index < 0 || index >= pickers::bitrateChoices().size())
        return;
    // The manager serialises stream switches itself.
    runDetached(m_manager.changeBitrate(pickers::bitrateChoices().at(index)), lcTrackPicker, "a bitrate change");
}

} // namespace tarvo
