/*
 * Turns the server's recordings, timers and series timers into cards and keeps them for three
 * screens. A load sets the loading state, signals, awaits the server, builds its lists in locals
 * and swaps them in when they are complete. Each flow takes a ticket from m_lifetime before its
 * first await and tests it before touching members again, because the destructor closes that
 * lifetime while requests may still be running. dispose() does less: it only silences changed().
 */
#include "data/livetv/recordings_view_models.h"

#include "data/livetv/guide_records.h"
#include "l10n/app_localizations.h"

#include "server_core/api/image_api.h"
#include "server_core/api/live_tv_api.h"
#include "server_core/errors.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <async_support/clock.h>

#include <QCoroCore>
#include <QLocale>
#include <QLoggingCategory>
#include <QMap>

#include <nlohmann/json.hpp>

Q_LOGGING_CATEGORY(lcRecordings, "tarvotv.livetv")

namespace tarvo {

namespace {

// An item without a readable id gets an empty one and stays in its list.
QString recordIdOf(const Json &o) { return jsonread::idText(jsonread::find(o, "Id")).value_or(QString()); }

// Entries that are not objects are skipped, and an answer without an Items array gives an empty
// list, so the screen shows as empty and not as failed.
std::vector<Json> recordItemsOf(const Json &answer)
{
    std::vector<Json> out;
    if (const Json *items = jsonread::find(answer, "Items"); items && items->is_array())
        for (const Json &item : *items)
            if (item.is_object())
                out.push_back(item);
    return out;
}

// A part that is absent or empty brings no bullet with it: "News" and "Pilot" are joined by one,
// "News" alone stays "News", and two empty parts give an empty string.
QString joinRecordParts(const std::optional<QString> &a, const std::optional<QString> &b)
{
    QStringList parts;
    if (a && !a->isEmpty())
        parts.append(*a);
    if (b && !b->isEmpty())
        parts.append(*b);
    return parts.join(QStringLiteral(" \u2022 "));
}

} // namespace

RecordingItem RecordingItem::fromJson(const Json &o)
{
    RecordingItem r;
    r.id = recordIdOf(o);
    // Starts as the item's own id; TimerItem::toCard() replaces it when the card stands for a
    // timer.
    r.timerId = r.id;
    r.name = jsonread::str(o, "Name");
    r.channelName = optionalJsonText(o, "ChannelName");
    r.episodeTitle = optionalJsonText(o, "EpisodeTitle");
    if (const Json *tags = jsonread::find(o, "ImageTags"); tags && tags->is_object()) {
        // Only the presence of the key counts here, while the primary tag is kept as text because
        // imageUrl() passes it on.
        r.hasThumbTag = tags->contains("Thumb");
        if (const Json *primary = jsonread::find(*tags, "Primary"); primary)
            r.primaryTag = jsonread::textForm(*primary);
    }
    // A null parent id is treated like a missing one, so imageUrl() does not build an address from
    // it.
    if (const Json *parent = jsonread::find(o, "ParentThumbItemId"); !jsonread::isNullish(parent))
        r.parentThumbItemId = jsonread::textForm(*parent);
    r.rawData = std::make_shared<const Json>(o);
    return r;
}

QString RecordingItem::subtitle() const { return joinRecordParts(channelName, episodeTitle); }

// Tries the item's own thumb, then its primary picture, then the parent's thumb, so a card with
// both of its own shows the thumb. The card of a bare timer has none of the three and gets an
// empty string.
QString RecordingItem::imageUrl(const ImageApi &images) const
{
    if (hasThumbTag)
        return images.getThumbImageUrl(id, 400, std::nullopt);
    if (primaryTag)
        return images.getPrimaryImageUrl(id, std::nullopt, 300, primaryTag);
    if (parentThumbItemId)
        return images.getThumbImageUrl(*parentThumbItemId, 400, std::nullopt);
    return {};
}

TimerItem TimerItem::fromJson(const Json &o)
{
    TimerItem t;
    t.id = recordIdOf(o);
    t.name = jsonread::str(o, "Name");
    t.channelName = optionalJsonText(o, "ChannelName");
    // Stays unset when the date is missing or unreadable; both the next-24-hours row and the
    // schedule leave such a timer out.
    t.startDate = jsonread::localDate(jsonread::find(o, "StartDate"));
    if (const Json *info = jsonread::find(o, "ProgramInfo"); info && info->is_object())
        t.programInfo = std::make_shared<const Json>(*info);
    t.rawData = std::make_shared<const Json>(o);
    return t;
}

// With a programme, id and timerId differ: timer "t1" for programme "p9" gives a card with id "p9"
// and timerId "t1". Code that cancels or removes cards must therefore compare timerId.
RecordingItem TimerItem::toCard() const
{
    RecordingItem card;
    if (programInfo) {
        card = RecordingItem::fromJson(*programInfo);
    } else {
        card.id = id;
        card.name = name;
        card.channelName = channelName;
        card.rawData = rawData;
        card.timerOnly = true;
    }
    // Cancelling addresses the timer, whatever the card shows.
    card.timerId = id;
    return card;
}

SeriesTimerItem SeriesTimerItem::fromJson(const Json &o)
{
    SeriesTimerItem s;
    s.id = recordIdOf(o);
    s.name = jsonread::str(o, "Name");
    s.channelName = optionalJsonText(o, "ChannelName");
    // Three states: true, false, or unset when the server sent no boolean. subtitle() treats unset
    // like false and shows the channel's name.
    if (const Json *any = jsonread::find(o, "RecordAnyChannel"); any && any->is_boolean())
        s.recordAnyChannel = any->get<bool>();
    s.dayPattern = optionalJsonText(o, "DayPattern");
    s.rawData = std::make_shared<const Json>(o);
    return s;
}

QString SeriesTimerItem::subtitle() const
{
    const std::optional<QString> first = recordAnyChannel.value_or(false) ? std::optional<QString>(QStringLiteral("All Channels"))
                                                                           : channelName;
    return joinRecordParts(first, dayPattern);
}

QString friendlyScheduleDate(const QDateTime &start, const QDateTime &now)
{
    // Both moments are cut to local calendar days first, so the label follows midnight and not the
    // hours between: at 23:30, a start at 00:15 is 45 minutes away but one day on, hence
    // "Tomorrow".
    const QDate today = now.toLocalTime().date();
    const QDate day = start.toLocalTime().date();
    const qint64 days = today.daysTo(day);
    if (days == 0)
        return currentAppLocalizations().adminActivityToday();
    if (days == 1)
        return currentAppLocalizations().scheduleTomorrow();
    if (days == -1)
        return currentAppLocalizations().adminActivityYesterday();
    return QLocale().toString(start.toLocalTime(), QStringLiteral("ddd, MMM d"));
}

// ---- recordings ----

RecordingsViewModel::RecordingsViewModel(std::shared_ptr<MediaServerClient> client, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_client(std::move(client)), m_clock(clock ? std::move(clock) : Clock::system())
{
    // Tests the member, since the move above has already emptied the parameter.
    if (!m_client)
        throw StateError("The recordings need a server client");
}

// A flow still waiting for the server finds its ticket closed when it resumes and returns without
// touching this object.
RecordingsViewModel::~RecordingsViewModel() { m_lifetime.close(); }
// A load under way still fills the lists afterwards; only the signal stops.
void RecordingsViewModel::dispose() { m_disposed = true; }

void RecordingsViewModel::notify()
{
    if (!m_disposed)
        emit changed();
}

// Static and holding the client by value, so a request that outlives the view model has what it
// needs in its own frame. A failure is logged and becomes an empty list, which keeps one broken
// category from failing the whole screen.
QCoro::Task<QList<RecordingItem>> RecordingsViewModel::fetchRecordings(std::shared_ptr<MediaServerClient> client, Category category)
{
    RecordingsQuery query;
    query.fields = QStringLiteral("ImageTags,Overview");
    query.enableImages = true;
    switch (category) {
    case Category::recent: break;
    case Category::series: query.isSeries = true; break;
    case Category::movies: query.isMovie = true; break;
    case Category::sports: query.isSports = true; break;
    case Category::kids: query.isKids = true; break;
    }
    const int limit = category == Category::recent ? 40 : 60;
    QList<RecordingItem> items;
    try {
        const Json answer = co_await client->liveTvApi().getRecordings(limit, query);
        for (const Json &item : recordItemsOf(answer))
            items.append(RecordingItem::fromJson(item));
    } catch (...) {
        qCInfo(lcRecordings) << "a recordings category failed:" << failureReason(std::current_exception());
        // Drops what was read before the failure, so a category is either complete or empty.
        items.clear();
    }
    co_return items;
}

// Runs as a part of load(), which signals when everything is in, so there is no notify() here. A
// failure is only logged and leaves m_upcoming as it was.
QCoro::Task<void> RecordingsViewModel::loadScheduledTimers()
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_client;
    try {
        const Json answer = co_await client->liveTvApi().getTimers();
        if (!alive)
            co_return;
        // Only an upper bound, and a strict one: at 20:00 a timer for 19:59 tomorrow gets in and
        // one for 20:00 does not. A timer whose start has passed stays in the row.
        const QDateTime limit = m_clock->now().addSecs(86400);
        QList<RecordingItem> upcoming;
        for (const Json &object : recordItemsOf(answer)) {
            const TimerItem timer = TimerItem::fromJson(object);
            if (timer.startDate && *timer.startDate < limit)
                upcoming.append(timer.toCard());
        }
        m_upcoming = upcoming;
    } catch (...) {
        qCInfo(lcRecordings) << "the timers failed:" << failureReason(std::current_exception());
    }
}

QCoro::Task<void> RecordingsViewModel::load()
{
    const FlowTicket alive = m_lifetime.join(this);
    m_state = RecordingsLoadState::loading;
    notify();
    try {
        const std::shared_ptr<MediaServerClient> client = m_client;
        // All six requests are in flight together.
        QCoro::Task<QList<RecordingItem>> recent = fetchRecordings(client, Category::recent);
        QCoro::Task<QList<RecordingItem>> series = fetchRecordings(client, Category::series);
        QCoro::Task<QList<RecordingItem>> movies = fetchRecordings(client, Category::movies);
        QCoro::Task<QList<RecordingItem>> sports = fetchRecordings(client, Category::sports);
        QCoro::Task<QList<RecordingItem>> kids = fetchRecordings(client, Category::kids);
        QCoro::Task<void> timers = loadScheduledTimers();
        // The tasks are already running, so awaiting them in turn takes about as long as the
        // slowest one. The five category lists are stored only after the last await and so change
        // together.
        QList<RecordingItem> r = co_await std::move(recent);
        QList<RecordingItem> s = co_await std::move(series);
        QList<RecordingItem> m = co_await std::move(movies);
        QList<RecordingItem> sp = co_await std::move(sports);
        QList<RecordingItem> k = co_await std::move(kids);
        co_await std::move(timers);
        if (!alive)
            co_return;
        m_recent = r;
        m_series = s;
        m_movies = m;
        m_sports = sp;
        m_kids = k;
        // Reached even when a category or the timers failed, since their own handlers have already
        // dealt with the exception.
        m_state = RecordingsLoadState::ready;
    } catch (...) {
        if (!alive)
            co_return;
        qCWarning(lcRecordings) << "recordings load failed:" << failureReason(std::current_exception());
        m_state = RecordingsLoadState::error;
    }
    notify();
}

// Matches on timerId because a card made from a programme carries the programme's id. Listeners
// are told only when a card really went away.
void RecordingsViewModel::removeTimer(const QString &timerId)
{
    const qsizetype before = m_upcoming.size();
    m_upcoming.removeIf([&timerId](const RecordingItem &card) { return card.timerId == timerId; });
    if (m_upcoming.size() != before)
        notify();
}

// ---- schedule ----

ScheduleViewModel::ScheduleViewModel(std::shared_ptr<MediaServerClient> client, std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_client(std::move(client)), m_clock(clock ? std::move(clock) : Clock::system())
{
    if (!m_client)
        throw StateError("The schedule needs a server client");
}

ScheduleViewModel::~ScheduleViewModel() { m_lifetime.close(); }
void ScheduleViewModel::dispose() { m_disposed = true; }

void ScheduleViewModel::notify()
{
    if (!m_disposed)
        emit changed();
}

int ScheduleViewModel::cardCount() const
{
    int n = 0;
    for (const ScheduleGroup &g : m_groups)
        n += int(g.items.size());
    return n;
}

QCoro::Task<void> ScheduleViewModel::load()
{
    const FlowTicket alive = m_lifetime.join(this);
    m_state = RecordingsLoadState::loading;
    notify();
    const std::shared_ptr<MediaServerClient> client = m_client;
    try {
        const Json answer = co_await client->liveTvApi().getTimers();
        if (!alive)
            co_return;
        // The keys sort as text in date order, 09-30 before 10-01 within a year, and values()
        // returns the groups in key order, so the days come out chronologically. Within a day the
        // timers keep the server's order.
        QMap<QString, ScheduleGroup> byDay;
        // One reading of the clock for the whole pass, so the labels agree on which day is today
        // even when midnight falls in between.
        const QDateTime now = m_clock->now();
        for (const Json &object : recordItemsOf(answer)) {
            const TimerItem timer = TimerItem::fromJson(object);
            if (!timer.startDate)
                continue;
            const QDateTime local = timer.startDate->toLocalTime();
            const QString key = local.date().toString(QStringLiteral("yyyy-MM-dd"));
            ScheduleGroup &group = byDay[key];
            // byDay[key] creates the group on first use; an empty list means that its label is
            // still to be set.
            if (group.items.isEmpty())
                group.label = friendlyScheduleDate(local, now);
            group.items.append(timer.toCard());
        }
        m_groups = byDay.values();
        m_state = RecordingsLoadState::ready;
    } catch (...) {
        if (!alive)
            co_return;
        qCWarning(lcRecordings) << "schedule load failed:" << failureReason(std::current_exception());
        m_state = RecordingsLoadState::error;
    }
    notify();
}

// An exception from the server goes to the caller and leaves the cards alone, because the list
// changes only after the server has answered. The card comes by value so that it lasts through the
// wait, even if m_groups is replaced meanwhile.
QCoro::Task<void> ScheduleViewModel::cancelTimer(RecordingItem card)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_client;
    const QString timerId = card.timerId.isEmpty() ? card.id : card.timerId;
    co_await client->liveTvApi().cancelTimer(timerId);
    if (!alive)
        co_return;
    QList<ScheduleGroup> groups;
    for (const ScheduleGroup &g : std::as_const(m_groups)) {
        ScheduleGroup kept{g.label, {}};
        for (const RecordingItem &item : g.items)
            if (item.timerId != timerId)
                kept.items.append(item);
        // A day that has lost its last card goes too, so no label stands over an empty row.
        if (!kept.items.isEmpty())
            groups.append(kept);
    }
    m_groups = groups;
    // Otherwise the focus would stay on a card that is in no group any more.
    if (m_focused && m_focused->timerId == timerId)
        m_focused.reset();
    notify();
}

void ScheduleViewModel::setFocusedItem(std::optional<RecordingItem> item)
{
    m_focused = std::move(item);
    notify();
}

// ---- series timers ----

SeriesRecordingsViewModel::SeriesRecordingsViewModel(std::shared_ptr<MediaServerClient> client, QObject *parent)
    : QObject(parent), m_client(std::move(client))
{
    if (!m_client)
        throw StateError("The series recordings need a server client");
}

SeriesRecordingsViewModel::~SeriesRecordingsViewModel() { m_lifetime.close(); }
void SeriesRecordingsViewModel::dispose() { m_disposed = true; }

void SeriesRecordingsViewModel::notify()
{
    if (!m_disposed)
        emit changed();
}

QCoro::Task<void> SeriesRecordingsViewModel::load()
{
    const FlowTicket alive = m_lifetime.join(this);
    m_state = RecordingsLoadState::loading;
    notify();
    const std::shared_ptr<MediaServerClient> client = m_client;
    try {
        const Json answer = co_await client->liveTvApi().getSeriesTimers();
        if (!alive)
            co_return;
        // Filled apart from m_items, so a record that throws halfway leaves the earlier list
        // whole.
        QList<SeriesTimerItem> items;
        for (const Json &object : recordItemsOf(answer))
            items.append(SeriesTimerItem::fromJson(object));
        m_items = items;
        m_state = RecordingsLoadState::ready;
    } catch (...) {
        if (!alive)
            co_return;
        qCWarning(lcRecordings) << "series timers load failed:" << failureReason(std::current_exception());
        m_state = RecordingsLoadState::error;
    }
    notify();
}

// Takes the id by value: a reference to an entry's id in m_items would dangle once the list
// changes. As with a single timer, a failed request throws to the caller and nothing is removed.
QCoro::Task<void> SeriesRecordingsViewModel::cancelSeriesTimer(QString id)
{
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_client;
    co_await client->liveTvApi().cancelSeriesTimer(id);
    if (!alive)
        co_return;
    m_items.removeIf([&id](const SeriesTimerItem &s) { return s.id == id; });
    if (m_focused && m_focused->id == id)
        m_focused.reset();
    notify();
}

void SeriesRecordingsViewModel::setFocusedTimer(std::optional<SeriesTimerItem> item)
{
    m_focused = std::move(item);
    notify();
}

} // namespace tarvo
