/*
 * Holds one programme while the dialog is open, turns it into texts and a list of action rows, and
 * runs the chosen action. m_program doubles as the open flag: openOn() sets it, close() empties
 * it, and the text getters return empty values without it. Watch and Close finish inside
 * runAction(); the other actions go on in a coroutine that waits for the view model, then closes
 * the dialog, or leaves it open after an error, and sends a snack with the result.
 */
#include "ui/screens/livetv/guide_program_dialog_state.h"

#include "data/livetv/live_tv_guide_view_model.h"
#include "l10n/app_localizations.h"
#include "server_core/errors.h"
#include "ui/screens/livetv/live_tv_guide_screen_model.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcGuideScreen)

namespace tarvo {

GuideProgramDialogState::GuideProgramDialogState(LiveTvGuideScreenModel &screen)
    : m_screen(screen)
    , m_actions(new RecordListModel<GuideDialogActionRow>(
          {RecordListModel<GuideDialogActionRow>::field("kind", &GuideDialogActionRow::kind),
           RecordListModel<GuideDialogActionRow>::field("label", &GuideDialogActionRow::label),
           RecordListModel<GuideDialogActionRow>::field("enabled", &GuideDialogActionRow::enabled)},
          this))
{
}

// Closing the lifetime turns off the tickets of flows still waiting, so an action that resumes
// later leaves before it touches this object.
GuideProgramDialogState::~GuideProgramDialogState() { m_lifetime.close(); }

void GuideProgramDialogState::openOn(const GuideProgram &program, const std::optional<GuideChannel> &channel)
{
    m_program = program;
    // The flags are kept as they were at opening. Labels and result messages both read them, so
    // the two agree on whether a press records or cancels.
    m_hadTimer = program.hasTimer;
    m_hadSeries = program.hasSeriesTimer;
    m_hasChannel = channel.has_value();
    m_favorite = channel && channel->isFavorite;
    m_busy = false;
    fillActions();
    emit changed();
}

void GuideProgramDialogState::fillActions()
{
    const AppLocalizations &t = currentAppLocalizations();
    QList<GuideDialogActionRow> rows;
    rows.append({int(Action::Record), m_hadTimer ? t.cancelRecordingAction() : t.record(), true});
    if (m_program && m_program->isSeries)
        rows.append({int(Action::SeriesRecord), m_hadSeries ? t.cancelSeriesRecording() : t.recordSeries(), true});
    // Without a channel the row stays in the list but disabled, and runAction() refuses it as
    // well.
    rows.append({int(Action::Favorite), m_favorite ? t.unfavoriteChannel() : t.favoriteChannel(), m_hasChannel});
    rows.append({int(Action::Watch), t.watch(), true});
    rows.append({int(Action::Close), t.close(), true});
    const QDateTime now = m_screen.now();
    // The end is exclusive: a programme from 20:00 to 21:00 is no longer on air at 21:00. On air,
    // the focus index becomes that of the Watch row: 2, or 3 when the series row is present.
    const bool onAir = m_program && m_program->startDate <= now && now < m_program->endDate;
    m_firstFocus = 0;
    for (int i = 0; onAir && i < rows.size(); ++i) {
        if (rows[i].kind == int(Action::Watch))
            m_firstFocus = i;
    }
    m_actions->setRows(rows);
}

QString GuideProgramDialogState::title() const { return m_program ? m_program->name : QString(); }

QString GuideProgramDialogState::time() const
{
    return m_program ? m_screen.clockRange(m_program->startDate, m_program->endDate) : QString();
}

QString GuideProgramDialogState::episode() const
{
    return m_program ? m_program->episodeTitle.value_or(QString()) : QString();
}

QString GuideProgramDialogState::overview() const
{
    return m_program ? m_program->overview.value_or(QString()) : QString();
}

QStringList GuideProgramDialogState::chips() const
{
    QStringList chips;
    if (!m_program)
        return chips;
    const AppLocalizations &t = currentAppLocalizations();
    const GuideProgram &p = *m_program;
    if (p.isMovie)
        chips << t.movie();
    if (p.isSeries)
        chips << t.series();
    if (p.isSports)
        chips << t.sports();
    if (p.isNews)
        chips << t.news();
    if (p.isKids)
        chips << t.kids();
    if (p.isPremiere)
        chips << t.premiere();
    return chips;
}

void GuideProgramDialogState::close()
{
    if (!m_program)
        return;
    m_program.reset();
    m_busy = false;
    emit changed();
}

void GuideProgramDialogState::runAction(int kind)
{
    if (!m_program || m_busy)
        return; // a second press while one runs does nothing
    const Action action = Action(kind);
    switch (action) {
    case Action::Close: close(); return;
    case Action::Watch: {
        // The id is copied first because close() empties m_program.
        const QString channel = m_program->channelId;
        close();
        m_screen.watchChannel(channel);
        return;
    }
    case Action::Favorite:
        if (!m_hasChannel)
            return;
        break;
    case Action::Record:
    case Action::SeriesRecord: break;
    }
    // Set before the flow starts, as the flow runs at once up to its first wait and may already
    // clear it.
    m_busy = true;
    emit changed();
    runDetached(actionFlow(action), lcGuideScreen, "programme dialog action");
}

QCoro::Task<void> GuideProgramDialogState::actionFlow(Action action)
{
    const FlowTicket alive = m_lifetime.join(this);
    const AppLocalizations &t = currentAppLocalizations();
    // A copy, because close() has no busy check and can empty m_program while the flow waits.
    const GuideProgram program = *m_program;
    QString success, failure;
    switch (action) {
    case Action::Record:
        success = m_hadTimer ? t.recordingCancelled() : t.programSetToRecord();
        failure = m_hadTimer ? t.failedToCancelRecording() : t.unableToCreateRecording();
        break;
    case Action::SeriesRecord:
        success = m_hadSeries ? t.seriesRecordingCancelled() : t.seriesSetToRecord();
        failure = m_hadSeries ? t.failedToCancelSeriesRecording() : t.unableToCreateSeriesRecording();
        break;
    default:
        success = m_favorite ? t.removedFromFavoriteChannels() : t.addedToFavoriteChannels();
        failure = t.failedToUpdateFavoriteChannel();
        break;
    }
    LiveTvGuideViewModel *vm = m_screen.viewModel();
    bool ok = true;
    try {
        if (action == Action::Record)
            co_await vm->toggleProgramRecording(program);
        else if (action == Action::SeriesRecord)
            co_await vm->toggleSeriesRecording(program);
        else
            co_await vm->toggleChannelFavorite(program.channelId);
    } catch (...) {
        // The error only sets a flag here. The log line touches no member, so it can come before
        // the check that this object still exists.
        ok = false;
        qCInfo(lcGuideScreen) << "programme action failed:" << failureReason(std::current_exception());
    }
    if (!alive)
        co_return;
    if (ok) {
        close();
        emit m_screen.snack(success);
    } else {
        // On success close() clears m_busy. After a failure the dialog stays open on its
        // programme, so the flag is cleared here, or further presses would be ignored.
        m_busy = false;
        emit changed();
        emit m_screen.snack(failure);
    }
}

} // namespace tarvo
