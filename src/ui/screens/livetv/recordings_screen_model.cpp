/*
 * Backs the recordings, schedule and series recordings screens with one model that shows rows of
 * cards. begin() makes the view models the screen needs and starts their loads, and each change
 * they report runs rebuild(), which turns the current tab's data into rows. QML addresses a card
 * by row and position, and cardAt() resolves that pair for focus, activation and cancelling. A
 * cancel takes two steps: cardActivated() asks through a signal, and confirmCancel() starts the
 * request.
 */
#include "ui/screens/livetv/recordings_screen_model.h"

#include "l10n/app_localizations.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/livetv/live_tv_services.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcRecordingsScreen, "tarvotv.livetv")

namespace tarvo {

RecordingsScreenModel::RecordingsScreenModel(QObject *parent)
    : RouteScreenModel(parent)
    , m_rows(new RecordListModel<RecordingRowRow>({RecordListModel<RecordingRowRow>::field("key", &RecordingRowRow::key),
                                                   RecordListModel<RecordingRowRow>::field("title", &RecordingRowRow::title),
                                                   RecordListModel<RecordingRowRow>::field("cards", &RecordingRowRow::cards)},
                                                  this))
{
}

RecordingsScreenModel::RecordingsScreenModel(LiveTvServices *services, Screen screen, QObject *parent)
    : RecordingsScreenModel(parent)
{
    m_services = services;
    m_screen = screen;
    servicesGiven();
}

RecordingsScreenModel::~RecordingsScreenModel()
{
    // Closed before the view models are disposed, so a cancelFlow() still waiting finds its ticket
    // dead and leaves without touching this object.
    m_lifetime.close();
    if (m_recordings)
        m_recordings->dispose();
    if (m_schedule)
        m_schedule->dispose();
    if (m_series)
        m_series->dispose();
}

void RecordingsScreenModel::setScreen(Screen screen)
{
    // The screen is fixed once started, because begin() has by then chosen which view models to
    // make from it; a later change would leave the tab without its data.
    if (started() || screen == m_screen)
        return;
    m_screen = screen;
    m_tab = screen == Screen::Schedule ? Tab::Scheduled : screen == Screen::SeriesRecordings ? Tab::Series : Tab::Recordings;
    emit changed();
}

void RecordingsScreenModel::begin(const QVariantMap &)
{
    m_tab = m_screen == Screen::Schedule ? Tab::Scheduled : m_screen == Screen::SeriesRecordings ? Tab::Series : Tab::Recordings;
    // The recordings screen makes all three view models, one for each tab, while the schedule and
    // series screens each make just their own. A factory that is unset or returns none leaves the
    // pointer null, and body() then reports that tab as failed.
    if (m_screen == Screen::Recordings && m_services->makeRecordings)
        m_recordings = m_services->makeRecordings();
    if (m_screen != Screen::SeriesRecordings && m_services->makeSchedule)
        m_schedule = m_services->makeSchedule();
    if (m_screen != Screen::Schedule && m_services->makeSeriesRecordings)
        m_series = m_services->makeSeriesRecordings();
    // The three loads start together; each tab shows its own state.
    if (m_recordings) {
        // Connected before the load starts, so a change reported while load() runs up to its first
        // suspension already reaches rebuild().
        connect(m_recordings.get(), &RecordingsViewModel::changed, this, &RecordingsScreenModel::rebuild);
        runDetached(m_recordings->load(), lcRecordingsScreen, "recordings load");
    }
    if (m_schedule) {
        connect(m_schedule.get(), &ScheduleViewModel::changed, this, &RecordingsScreenModel::rebuild);
        runDetached(m_schedule->load(), lcRecordingsScreen, "schedule load");
    }
    if (m_series) {
        connect(m_series.get(), &SeriesRecordingsViewModel::changed, this, &RecordingsScreenModel::rebuild);
        runDetached(m_series->load(), lcRecordingsScreen, "series timers load");
    }
    rebuild();
}

void RecordingsScreenModel::selectTab(int tab)
{
    // Tabs belong to the recordings screen alone; the other two keep the tab set by begin(). The
    // range is checked before the cast, so m_tab holds a declared value.
    if (m_screen != Screen::Recordings || tab < 0 || tab > int(Tab::Series) || Tab(tab) == m_tab)
        return;
    m_tab = Tab(tab);
    rebuild();
}

QStringList RecordingsScreenModel::tabLabels() const
{
    const AppLocalizations &t = currentAppLocalizations();
    // The upcoming row is left out of the count although it is shown on the same tab: with 4
    // recent, 2 series and 1 movie the label says 7, whatever upcoming holds.
    const int recordings = m_recordings ? int(m_recordings->recent().size() + m_recordings->series().size()
                                              + m_recordings->movies().size() + m_recordings->sports().size()
                                              + m_recordings->kids().size())
                                        : 0;
    const int scheduled = m_schedule ? m_schedule->cardCount() : 0;
    const int series = m_series ? int(m_series->items().size()) : 0;
    return {QStringLiteral("%1 (%2)").arg(t.recordings()).arg(recordings), QStringLiteral("%1 (%2)").arg(t.schedule()).arg(scheduled),
            QStringLiteral("%1 (%2)").arg(t.seriesRecordings()).arg(series)};
}

// Returns the one card model kept for a row key, making it on first use. Reusing it lets rebuild()
// hand the same object to the row again with new contents, so a view bound to it is not given
// another model at each change. The models are children of this object and live as long as it
// does.
RecordingCardModel *RecordingsScreenModel::cardsFor(const QString &key)
{
    if (RecordingCardModel *m = m_cardModels.value(key))
        return m;
    using C = RecordingCardModel;
    auto *m = new C({C::field("id", &RecordingCardRow::id), C::field("timerId", &RecordingCardRow::timerId),
                     C::field("title", &RecordingCardRow::title), C::field("subtitle", &RecordingCardRow::subtitle),
                     C::field("imageUrl", &RecordingCardRow::imageUrl), C::field("opensItem", &RecordingCardRow::opensItem)},
                    this);
    m_cardModels.insert(key, m);
    return m;
}

namespace {
// A tab without a view model counts as failed; nothing would ever end a loading state there.
RecordingsLoadState stateOf(const QObject *vm, RecordingsLoadState s) { return vm ? s : RecordingsLoadState::error; }
} // namespace

RecordingsScreenModel::Body RecordingsScreenModel::body() const
{
    RecordingsLoadState state = RecordingsLoadState::error;
    switch (m_tab) {
    case Tab::Recordings: state = stateOf(m_recordings.get(), m_recordings ? m_recordings->state() : state); break;
    case Tab::Scheduled: state = stateOf(m_schedule.get(), m_schedule ? m_schedule->state() : state); break;
    case Tab::Series: state = stateOf(m_series.get(), m_series ? m_series->state() : state); break;
    }
    if (state == RecordingsLoadState::loading)
        return Body::Loading;
    if (state == RecordingsLoadState::error)
        return Body::Failed;
    // The row count means something just in the ready state, since rebuild() also leaves the rows
    // empty while loading and after a failure.
    return m_rows->count() > 0 ? Body::Rows : Body::Empty;
}

QString RecordingsScreenModel::bodyText() const
{
    const AppLocalizations &t = currentAppLocalizations();
    const Body b = body();
    if (b != Body::Failed && b != Body::Empty)
        return {};
    const bool failed = b == Body::Failed;
    switch (m_tab) {
    case Tab::Recordings: return failed ? t.failedToLoadRecordings() : t.noRecordingsFound();
    case Tab::Scheduled: return failed ? t.failedToLoadSchedule() : t.noScheduledRecordings();
    case Tab::Series: return failed ? t.failedToLoadSeriesRecordings() : t.noSeriesRecordings();
    }
    return {};
}

// Runs at the start, on a tab switch and on a change in any of the view models, including those of
// hidden tabs, whose counts appear in tabLabels(). The rows are built anew from the current tab
// each time.
void RecordingsScreenModel::rebuild()
{
    const AppLocalizations &t = currentAppLocalizations();
    QList<RecordingRowRow> rows;
    const auto addCards = [&](const QString &key, const QString &title, const QList<RecordingItem> &items, bool opens) {
        // An empty group gets no row, title included. When every group is empty the row count is
        // 0, and body() turns that into Body::Empty.
        if (items.isEmpty())
            return;
        const std::shared_ptr<MediaServerClient> client = m_recordings ? m_recordings->client()
                                                          : m_schedule   ? m_schedule->client()
                                                                         : nullptr;
        QList<RecordingCardRow> cards;
        // A card opens its item when the row allows it and the entry is more than a timer: a
        // timerOnly item in the upcoming row gets opensItem false, and cardActivated() then
        // ignores it. The schedule passes false for the whole row, as its cards lead to a cancel
        // question.
        for (const RecordingItem &item : items)
            cards.append({item.id, item.timerId, item.name, item.subtitle(), client ? item.imageUrl(client->imageApi()) : QString(),
                          opens && !item.timerOnly});
        RecordingCardModel *model = cardsFor(key);
        model->setRows(cards);
        rows.append({key, title, model});
    };
    switch (m_tab) {
    case Tab::Recordings:
        if (m_recordings && m_recordings->state() == RecordingsLoadState::ready) {
            addCards(QStringLiteral("upcoming"), t.scheduledInNext24Hours(), m_recordings->upcoming(), true);
            addCards(QStringLiteral("recent"), t.recentRecordings(), m_recordings->recent(), true);
            addCards(QStringLiteral("series"), t.tvSeries(), m_recordings->series(), true);
            addCards(QStringLiteral("movies"), t.movies(), m_recordings->movies(), true);
            addCards(QStringLiteral("sports"), t.sports(), m_recordings->sports(), true);
            addCards(QStringLiteral("kids"), t.kids(), m_recordings->kids(), true);
        }
        break;
    case Tab::Scheduled:
        if (m_schedule && m_schedule->state() == RecordingsLoadState::ready) {
            const QList<ScheduleGroup> &groups = m_schedule->groups();
            // The prefix keeps a day label from sharing a card model with a fixed key such as
            // "recent".
            for (int i = 0; i < groups.size(); ++i)
                addCards(QStringLiteral("day:") + groups.at(i).label, groups.at(i).label, groups.at(i).items, false);
        }
        break;
    case Tab::Series:
        if (m_series && m_series->state() == RecordingsLoadState::ready && !m_series->items().isEmpty()) {
            QList<RecordingCardRow> cards;
            // The series timer's id fills both id fields, because confirmCancel() reads timerId
            // whichever tab the card is on.
            for (const SeriesTimerItem &s : m_series->items())
                cards.append({s.id, s.id, s.name, s.subtitle(), QString(), false});
            RecordingCardModel *model = cardsFor(QStringLiteral("seriesTimers"));
            model->setRows(cards);
            rows.append({QStringLiteral("seriesTimers"), m_screen == Screen::SeriesRecordings ? t.seriesRecordings() : QString(), model});
        }
        break;
    }
    m_rows->setRows(rows);
    if (m_schedule && m_screen == Screen::Schedule) {
        const std::optional<RecordingItem> &f = m_schedule->focusedItem();
        m_hudTitle = f ? f->name : QString();
        m_hudSubtitle = f ? f->subtitle() : QString();
        emit hudChanged();
    } else if (m_series && m_screen == Screen::SeriesRecordings) {
        const std::optional<SeriesTimerItem> &f = m_series->focusedTimer();
        m_hudTitle = f ? f->name : QString();
        m_hudSubtitle = f ? f->subtitle() : QString();
        emit hudChanged();
    }
    // Emitted last, as body() counts m_rows and must see the new rows when QML reads it again.
    emit changed();
}

// Gives null for a position outside the present rows, which callers treat as nothing to do. The
// pointer leads into the card model, so it must not be kept past a rebuild(), which replaces the
// cards.
const RecordingCardRow *RecordingsScreenModel::cardAt(int row, int card) const
{
    if (row < 0 || row >= m_rows->count())
        return nullptr;
    const auto *cards = static_cast<const RecordingCardModel *>(m_rows->at(row).cards);
    return cards && card >= 0 && card < cards->count() ? &cards->at(card) : nullptr;
}

void RecordingsScreenModel::cardFocused(int row, int card)
{
    const RecordingCardRow *c = cardAt(row, card);
    if (!c)
        return;
    if (m_tab == Tab::Scheduled && m_schedule) {
        for (const ScheduleGroup &g : m_schedule->groups())
            for (const RecordingItem &item : g.items)
                if (item.timerId == c->timerId) {
                    // Neither the card nor the loop is used after this call, so a rebuild()
                    // triggered from inside it would not pull the data away from under them.
                    m_schedule->setFocusedItem(item);
                    return;
                }
    } else if (m_tab == Tab::Series && m_series) {
        for (const SeriesTimerItem &s : m_series->items())
            if (s.id == c->id) {
                m_series->setFocusedTimer(s);
                return;
            }
    }
}

void RecordingsScreenModel::cardActivated(int row, int card)
{
    const RecordingCardRow *c = cardAt(row, card);
    if (!c)
        return;
    const AppLocalizations &t = currentAppLocalizations();
    switch (m_tab) {
    case Tab::Recordings:
        if (c->opensItem)
            emit navigate(Destinations::item(c->id));
        return;
    case Tab::Scheduled: emit cancelAsked(row, card, false, t.cancelRecording(), t.cancelScheduledRecordingOf(c->title), c->subtitle); return;
    case Tab::Series:
        emit cancelAsked(row, card, true, t.cancelSeriesRecordingQuestion(), t.stopRecordingName(c->title), c->subtitle);
        return;
    }
}

void RecordingsScreenModel::confirmCancel(int row, int card)
{
    const RecordingCardRow *c = cardAt(row, card);
    if (!c)
        return;
    // The id and the kind are copied out now, since the rows and the tab can both change during
    // the request. If the viewer moves from the series tab to the recordings tab meanwhile, a
    // failure still shows the series message.
    const QString id = c->timerId;
    const bool series = m_tab == Tab::Series;
    runDetached(cancelFlow(id, series), lcRecordingsScreen, "timer cancel");
}

QCoro::Task<void> RecordingsScreenModel::cancelFlow(QString id, bool series)
{
    const FlowTicket alive = m_lifetime.join(this);
    bool ok = true;
    try {
        if (series) {
            co_await m_series->cancelSeriesTimer(id);
        } else {
            RecordingItem card;
            card.timerId = id;
            co_await m_schedule->cancelTimer(card);
        }
    } catch (...) {
        ok = false;
        qCInfo(lcRecordingsScreen) << "cancel failed:" << failureReason(std::current_exception());
    }
    // This object may be gone after the wait. Up to here the code after the await touches just
    // locals and the log; the signal and m_recordings below need the ticket.
    if (!alive)
        co_return;
    if (!ok) {
        const AppLocalizations &t = currentAppLocalizations();
        emit snack(series ? t.failedToCancelSeriesRecording() : t.failedToCancelRecording());
        co_return;
    }
    // The cancelled timer leaves the next-24-hours row at once too.
    if (!series && m_recordings)
        m_recordings->removeTimer(id);
}

} // namespace tarvo
