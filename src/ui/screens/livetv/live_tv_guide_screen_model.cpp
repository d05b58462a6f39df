/*
 * Connects the programme guide page to its view model: calls from QML and timers go down to the
 * view model, and its change signals come back to refresh the grid, the focus, the now/next list,
 * the hero and the side panels. The order is fixed: the services make the timers, begin() makes
 * and connects the view model, and the first setAvailableWidth() after that starts the load. A
 * general change runs rebuildRows(), while an arriving batch of programmes recomputes list entries
 * only for the channels it names. Rows in view put channel ids into m_pendingIds, which debounced
 * fetches empty one at a time. Choosing a channel or leaving branches on the form: full page,
 * beside the mini player, or over the player.
 */
#include "ui/screens/livetv/live_tv_guide_screen_model.h"

#include "playback/backend/mpv_player_backend.h"

#include "ui/navigation/app_router.h"

#include "data/livetv/live_tv_guide_view_model.h"
#include "data/text/error_description.h"
#include "data/text/time_labels.h"
#include "l10n/app_localizations.h"
#include "l10n/message_format.h"
#include "l10n/l10n_qml.h"
#include "preference/user_preferences.h"
#include "server_core/api/image_api.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/destinations.h"
#include "ui/screens/livetv/live_tv_services.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

Q_LOGGING_CATEGORY(lcGuideScreen, "tarvotv.livetv")

namespace tarvo {

namespace {
using D = PreferenceDeclarations;

} // namespace

// The parts are built before any services or view model exist, so their lambdas read m_services
// and m_vm at each call and test for null. Members initialise in the header's order, so m_grid
// must stay declared ahead of m_focus, which is given its pointer.
LiveTvGuideScreenModel::LiveTvGuideScreenModel(QObject *parent)
    : RouteScreenModel(parent)
    , m_grid(new GuideGridModel(this))
    , m_focus(new GuideFocusController(m_grid, [this] { return now(); }, this))
    , m_datePicker(new GuideDatePicker(
          [this] { return now().toLocalTime().date(); },
          [this](QDate day) {
              // The window keeps its hour on the new day.
              if (m_vm)
                  runDetached(m_vm->setDate(day), lcGuideScreen, "guide day");
          },
          this))
    , m_nowNextRows(new RecordListModel<GuideNowNextRow>(
          {RecordListModel<GuideNowNextRow>::field("channelId", &GuideNowNextRow::channelId),
           RecordListModel<GuideNowNextRow>::field("name", &GuideNowNextRow::name),
           RecordListModel<GuideNowNextRow>::field("number", &GuideNowNextRow::number),
           RecordListModel<GuideNowNextRow>::field("logoUrl", &GuideNowNextRow::logoUrl),
           RecordListModel<GuideNowNextRow>::field("nowTitle", &GuideNowNextRow::nowTitle),
           RecordListModel<GuideNowNextRow>::field("progress", &GuideNowNextRow::progress),
           RecordListModel<GuideNowNextRow>::field("remainingLabel", &GuideNowNextRow::remainingLabel),
           RecordListModel<GuideNowNextRow>::field("nextLabel", &GuideNowNextRow::nextLabel),
           RecordListModel<GuideNowNextRow>::field("isLive", &GuideNowNextRow::isLive)},
          this))
    , m_dialog(std::make_unique<GuideProgramDialogState>(*this))
    , m_panels(new GuideSidePanels(this))
    , m_filters(new GuideChannelFilters([this] { return m_vm.get(); },
                                        [this] { return m_services ? m_services->preferences : nullptr; }, this))
{
    // The filters' properties come from the same view model, so each `changed` here is passed on
    // to them.
    connect(this, &LiveTvGuideScreenModel::changed, m_filters, &GuideChannelFilters::changed);
    connect(m_filters, &GuideChannelFilters::chosen, m_focus, &GuideFocusController::backToFirstRow);
    // A focus move refreshes the hero and, through updateHero(), the side panels as well.
    connect(m_focus, &GuideFocusController::focusChanged, this, &LiveTvGuideScreenModel::updateHero);
}

LiveTvGuideScreenModel::LiveTvGuideScreenModel(LiveTvServices *services, QObject *parent) : LiveTvGuideScreenModel(parent)
{
    // The services must be stored first, since makeParts() returns without making the timers when
    // there are none.
    m_services = services;
    servicesGiven();
    makeParts();
}

LiveTvGuideScreenModel::~LiveTvGuideScreenModel()
{
    // Closed first, so that a fetchVisible() resuming later finds its ticket ended and leaves the
    // members alone.
    m_lifetime.close();
    m_dialog.reset(); // its running action ends before the view model goes
    // The view model itself is freed with the members. The timers are declared after it and
    // therefore go before it, which matters because their callbacks use m_vm unchecked.
    if (m_vm)
        m_vm->dispose();
}

void LiveTvGuideScreenModel::servicesTaken(QQmlEngine *engine)
{
    makeParts();
    // The count, date and ruler lines, the list's labels and the hero follow a change of language at once.
    if (L10n *l10n = qmlSingleton<L10n>(engine))
        connect(l10n, &L10n::catalogueChanged, this, &LiveTvGuideScreenModel::retell);
}

void LiveTvGuideScreenModel::retell()
{
    // Stored before the signal, so that the next rebuildRows() compares against the new language's
    // texts and does not announce the same change a second time.
    m_shown = shownState();
    emit changed();
    rebuildNowNext();
    updateHero();
}

QDateTime LiveTvGuideScreenModel::now() const
{
    // Falls back to the system time while there are no services or they carry no clock.
    return m_services && m_services->clock ? m_services->clock->now() : QDateTime::currentDateTime();
}

void LiveTvGuideScreenModel::makeParts()
{
    if (!m_services)
        return;
    // The timers come from the same clock that now() reads, so a clock supplied by the services
    // drives both the time shown and the delays.
    const std::shared_ptr<Clock> clock = m_services->clock ? m_services->clock : Clock::system();
    m_fetchDebounce = clock->createTimer(TimerAccuracy::precise);
    m_searchDebounce = clock->createTimer(TimerAccuracy::precise);
    m_minuteTick = clock->createTimer();
}

QObject *LiveTvGuideScreenModel::engineVideoOutput() const
{
    if (!m_miniPlayerMode || m_overlayMode || !m_services || !m_services->mpvBackend)
        return nullptr;
    return m_services->mpvBackend->videoOutput();
}

void LiveTvGuideScreenModel::begin(const QVariantMap &args)
{
    // The route's mini-player form; the overlay form is set before the start.
    if (!m_overlayMode) {
        m_miniPlayerMode = args.value(QStringLiteral("miniPlayerMode")).toBool();
        const QVariant current = args.value(QStringLiteral("currentChannel"));
        // A missing key gives an invalid QVariant, whose type does not match, so the guide then
        // starts without a playing channel.
        if (current.metaType() == QMetaType::fromType<GuideChannel>())
            m_currentChannel = current.value<GuideChannel>();
        emit modeChanged();
    }
    // The services are used unchecked from here on, so they must be set before the page begins.
    if (m_services->preferences)
        m_listView = m_services->preferences->get(D::epgMobileView) == pref::EpgMobileView::list;
    if (m_services->makeGuide)
        m_vm = m_services->makeGuide();
    // Leaving here also keeps the minute tick from starting, whose callback needs m_vm. body()
    // then reports Failed once the page counts as started.
    if (!m_vm) {
        emit changed(); // nothing will load: the page says so
        return;
    }
    // The grid keeps raw pointers to this view model, so the sources would have to be set again if
    // m_vm were ever replaced.
    m_grid->setSources([vm = m_vm.get()](const QString &id) { return vm->programsForChannel(id); },
                       [vm = m_vm.get()](const QString &id) { return vm->loadStateFor(id); });
    m_grid->setImageUrlFor([client = m_vm->client()](const GuideChannel &c) {
        return c.primaryImageTag ? client->imageApi().getPrimaryImageUrl(c.id, std::nullopt, 84, c.primaryImageTag) : QString();
    });
    connect(m_vm.get(), &LiveTvGuideViewModel::changed, this, &LiveTvGuideScreenModel::rebuildRows);
    connect(m_vm.get(), &LiveTvGuideViewModel::programsChanged, this, [this](const QStringList &ids) {
        // The order matters: the grid gets the window and time, then the new programmes, then the
        // focus is clamped because a row's number of cells may have changed. The hero comes last,
        // as it reads the focused cell.
        m_grid->setWindow(m_vm->windowStart(), m_vm->windowEnd(), now());
        m_grid->updatePrograms(ids);
        m_focus->clamp();
        rebuildNowNext(&ids);
        updateHero();
    });
    // Airing marks and progress follow the clock.
    m_minuteTick->start(std::chrono::seconds(60), true, [this] {
        // The window has not moved here. It is passed again to hand the grid the new current time
        // before the layout is redone.
        m_grid->setWindow(m_vm->windowStart(), m_vm->windowEnd(), now());
        m_grid->relayout();
        rebuildNowNext();
        updateHero(); // the mini player's title and the times left
    });
}

void LiveTvGuideScreenModel::setAvailableWidth(double width)
{
    // A width given before begin() is dropped without marking the load as started, so the view has
    // to give it again afterwards.
    if (!m_vm)
        return;
    const int hours = guide_geometry::hoursForWidth(width - 24);
    if (!m_loadStarted) {
        m_loadStarted = true;
        startLoad(hours);
        return;
    }
    // A width that arrives while the guide is loading or failed is not recorded either. If 3 hours
    // are applied and 4 would fit, m_appliedHours stays 3, and the next call once the guide is
    // ready still sees the difference.
    if (hours != m_appliedHours && m_vm->state() == GuideState::ready) {
        m_appliedHours = hours;
        runDetached(m_vm->setWindowHours(hours), lcGuideScreen, "guide window width");
    }
}

void LiveTvGuideScreenModel::startLoad(int hours)
{
    LiveTvGuideViewModel::LoadOptions options;
    options.windowHours = hours;
    options.windowStart = floorToHalfHour(now());
    // Recorded at the start of the load, so that a repeated width with the same hours asks for
    // nothing more.
    m_appliedHours = hours;
    runDetached(m_vm->load(options), lcGuideScreen, "guide load");
}

// Runs on each general change of the view model, which can come often, so it works out how much
// really moved. A new category always resets the grid and counts as rebuilt; otherwise refresh()
// tells whether the rows differ. The now/next list is rebuilt only in those cases, and `changed`
// is also sent when just a shown value differs.
void LiveTvGuideScreenModel::rebuildRows()
{
    m_grid->setWindow(m_vm->windowStart(), m_vm->windowEnd(), now());
    m_focus->setWindowStart(m_vm->windowStart());
    // A batch of programmes finishing tells the view model's observers too:
    // the rows and the list stay unless the channels, window or category moved on.
    const bool rebuilt = m_vm->filter() != m_rowsFilter ? (m_grid->reset(m_vm->filteredChannels()), true)
                                                        : m_grid->refresh(m_vm->filteredChannels());
    // Updated only after the comparison above, so the next notification for the same category
    // takes the cheaper refresh().
    m_rowsFilter = m_vm->filter();
    m_focus->clamp();
    if (rebuilt)
        rebuildNowNext();
    // Placed before updateHero(), so that the hero describes the row the mini-player guide has
    // just focused.
    initializeMiniPlayerMode();
    updateHero();
    const QVariantList shown = shownState();
    if (rebuilt || shown != m_shown) {
        m_shown = shown;
        emit changed();
    }
    // Programmes dropped by a reload (a new window or day) are fetched again for the rows in view.
    if (m_shownLast >= 0)
        rowsShown(m_shownFirst, m_shownLast);
}

// A snapshot that rebuildRows() compares with the last one. A property that relies on `changed`
// for a view model update must have its value here, or its change goes unannounced when the rows
// stay the same.
QVariantList LiveTvGuideScreenModel::shownState() const
{
    return {int(body()),     bodyText(),       listView(),       gridWidth(),    rulerLabels(),    windowText(),
            m_filters->selectedCategory(), m_filters->countText(),   m_filters->filtersActive(),
            m_filters->sortOrder(),        m_filters->countryChoices(), m_filters->packageChoices(),
            m_filters->tagChoices(),       m_filters->countryIndex(),   m_filters->packageIndex(),
            m_filters->tagIndex(),         previewAvailable()};
}

LiveTvGuideScreenModel::Body LiveTvGuideScreenModel::body() const
{
    // Before the page starts nothing has failed yet; a started page without a
    // guide has nothing that will ever load.
    if (!m_vm)
        return started() ? Body::Failed : Body::Loading;
    switch (m_vm->state()) {
    case GuideState::loading: return Body::Loading;
    case GuideState::error: return Body::Failed;
    case GuideState::ready: break;
    }
    // Empty covers both a guide without channels and a search or filter that matches none.
    return m_vm->filteredChannels().isEmpty() ? Body::Empty : Body::Grid;
}

QString LiveTvGuideScreenModel::bodyText() const
{
    const AppLocalizations &t = currentAppLocalizations();
    switch (body()) {
    case Body::Failed: return t.failedToLoadGuide(describeError(m_vm ? m_vm->error() : nullptr, t));
    case Body::Empty: return t.noChannelsFound();
    default: return {};
    }
}

double LiveTvGuideScreenModel::gridWidth() const
{
    // Without a guide a fixed width of 1080 is given. Otherwise the width follows the window's
    // length: three hours are 180 minutes, times the pixels per minute.
    if (!m_vm)
        return 3 * 360;
    return double(wholeMinutesBetween(m_vm->windowStart(), m_vm->windowEnd())) * guide_geometry::kPixelsPerMinute;
}

QString LiveTvGuideScreenModel::clock(const QDateTime &t) const
{
    const bool h24 = m_services && m_services->preferences && m_services->preferences->get(D::use24HourClock);
    return formatClockTime(t, h24);
}

QStringList LiveTvGuideScreenModel::rulerLabels() const
{
    QStringList out;
    if (!m_vm)
        return out;
    // One label per half hour, without the end of the window: 14:00 to 17:00 gives six labels,
    // from 14:00 to 16:30.
    for (QDateTime t = m_vm->windowStart(); t < m_vm->windowEnd(); t = t.addSecs(1800))
        out << clock(t);
    return out;
}

QString LiveTvGuideScreenModel::formatDate(const QDateTime &day)
{
    // The date is taken after the change to local time, since the UTC date can be another day:
    // 23:30 UTC is already tomorrow one hour further east.
    return shortDayLabel(day.toLocalTime().date(), QLocale(currentAppLocalizations().localeName()));
}

QString LiveTvGuideScreenModel::windowText() const
{
    if (!m_vm)
        return {};
    return formatDate(m_vm->selectedDate()) + QStringLiteral("  ") + clockRange(m_vm->windowStart(), m_vm->windowEnd());
}

QString LiveTvGuideScreenModel::clockRange(const QDateTime &from, const QDateTime &to) const
{
    // U+2068 opens an isolate that takes its direction from the text inside it, and U+2069 closes
    // it.
    const auto isolated = [](const QString &text) { return QChar(0x2068) + text + QChar(0x2069); };
    return isolated(clock(from)) + QStringLiteral(" \u2013 ") + isolated(clock(to));
}

QString LiveTvGuideScreenModel::remainingLabel(const QDateTime &end, const QDateTime &now)
{
    const qint64 m = wholeMinutesBetween(now, end);
    const AppLocalizations &t = currentAppLocalizations();
    // A programme that has ended gives a negative count and so no label. 59 minutes stay minutes,
    // 60 become one full hour without a rest, and 135 become 2 hours and 15 minutes.
    if (m < 1)
        return {};
    if (m < 60)
        return t.guideMinutesLeft(int(m));
    const int h = int(m / 60);
    const int r = int(m % 60);
    return r == 0 ? t.guideHoursLeft(h) : t.guideHoursMinutesLeft(h, r);
}

void LiveTvGuideScreenModel::shiftWindow(int direction)
{
    // Moves by a whole window: a direction of -1 with a 3-hour window asks for a shift of -3
    // hours.
    if (m_vm)
        runDetached(m_vm->shiftWindow(direction * m_vm->windowHours()), lcGuideScreen, "window move");
}

bool LiveTvGuideScreenModel::openDatePicker()
{
    if (!m_vm)
        return false;
    return m_datePicker->openOn(m_vm->selectedDate().toLocalTime().date());
}

void LiveTvGuideScreenModel::goToNow()
{
    if (m_vm)
        runDetached(m_vm->goToNow(), lcGuideScreen, "guide now");
}

void LiveTvGuideScreenModel::search(const QString &text)
{
    if (!m_vm)
        return;
    // Each key restarts the wait, so only the text present after 240 ms without typing is applied.
    // The focus then returns to the first row, because the rows under it have changed.
    m_searchDebounce->stop();
    m_searchDebounce->start(std::chrono::milliseconds(240), false, [this, text] {
        m_vm->setChannelQuery(text);
        m_focus->backToFirstRow();
    });
}

bool LiveTvGuideScreenModel::jumpToChannel(const QString &number)
{
    if (!m_vm)
        return false;
    const std::optional<GuideChannel> channel = m_vm->channelForNumber(number);
    if (!channel) {
        emit snack(currentAppLocalizations().guideChannelNumberNotFound());
        return false;
    }
    // A search still waiting would set its query after the jump and could hide the channel again.
    // The query, category and channel filters are cleared for the same reason, so that the target
    // can be listed.
    m_searchDebounce->stop();
    m_vm->setChannelQuery(QString());
    m_vm->setFilter(GuideFilter::all);
    m_vm->clearChannelFilters();
    // Asked for directly, without waiting for the view to report the new row through rowsShown().
    const QStringList ids{channel->id};
    runDetached(m_vm->ensureProgramsForChannels(ids), lcGuideScreen, "programmes of a jump");
    // Looked up only now, because the row is a position in the filtered list and clearing the
    // filters moves it. A channel that still has no row gives false without a snack.
    const int row = m_vm->indexOfFiltered(channel->id);
    if (row >= 0)
        m_focus->focusChannel(row);
    return row >= 0;
}

void LiveTvGuideScreenModel::rowsShown(int first, int last)
{
    if (!m_vm)
        return;
    // Kept so that rebuildRows() can ask for the same rows again when a reload has dropped their
    // programmes.
    m_shownFirst = first;
    m_shownLast = last;
    const QList<GuideChannel> &list = m_vm->filteredChannels();
    // Looks ahead by a batch less one row. With a batch of 12 and rows 4 to 9 in view, rows 4 to
    // 20 are checked, and only channels without programmes are queued.
    for (int i = std::max(0, first); i < list.size() && i <= last + LiveTvGuideViewModel::kBatchSize - 1; ++i)
        if (!m_vm->hasProgramsFor(list.at(i).id))
            m_pendingIds.insert(list.at(i).id);
    // A running timer is not restarted, so steady scrolling cannot put the fetch off forever. Ids
    // that arrive during a fetch wait in m_pendingIds, and fetchVisible() starts the timer for
    // them when it ends.
    if (!m_pendingIds.isEmpty() && !m_fetchInFlight && !m_fetchDebounce->isActive())
        m_fetchDebounce->start(std::chrono::milliseconds(80), false, [this] { fetchPending(); });
}

void LiveTvGuideScreenModel::fetchPending()
{
    if (m_fetchInFlight || m_pendingIds.isEmpty())
        return;
    // Queued channels that the filters have since removed are not copied here, and the clear below
    // drops them.
    QStringList ids;
    // In list order, so batches follow the rows.
    for (const GuideChannel &c : m_vm->filteredChannels())
        if (m_pendingIds.contains(c.id))
            ids << c.id;
    m_pendingIds.clear();
    // Set before the call, because the coroutine runs at once up to its first wait. Were it to
    // finish there, setting the flag afterwards would leave it on and block each later fetch.
    m_fetchInFlight = true;
    runDetached(fetchVisible(ids), lcGuideScreen, "visible programmes");
}

// Takes the ids by value, since the caller's list is gone while the coroutine still waits.
QCoro::Task<void> LiveTvGuideScreenModel::fetchVisible(QStringList ids)
{
    const FlowTicket alive = m_lifetime.join(this);
    try {
        co_await m_vm->ensureProgramsForChannels(ids);
    } catch (...) {
        // A failure is only logged, so the flag below is still reset and later fetches go on. The
        // failed ids are not queued here; they return when their rows are reported again.
        qCInfo(lcGuideScreen) << "visible programmes failed:" << failureReason(std::current_exception());
    }
    // The screen model may have been destroyed during the wait, so no member is touched after it
    // until this check has passed.
    if (!alive)
        co_return;
    m_fetchInFlight = false;
    if (!m_pendingIds.isEmpty())
        m_fetchDebounce->start(std::chrono::milliseconds(80), false, [this] { fetchPending(); });
}

// Describes the focused programme, else the focused channel by name, else shows the timeline title
// while the focus is in the header. It is called after anything that may change the focused cell,
// the time or the playing channel, and signals only when a text differs.
void LiveTvGuideScreenModel::updateHero()
{
    QString title, meta, overview;
    const GuideChannel *channel = m_grid->channelAt(m_focus->row());
    const auto &cells = m_grid->placed(m_focus->row());
    // The cell index is checked against the row as it is now, which may hold fewer cells than when
    // the focus was set.
    const bool onProgram = m_focus->area() == GuideFocusController::Area::Programs && m_focus->cell() >= 0
                           && m_focus->cell() < cells.size();
    if (onProgram) {
        const GuideProgram &p = cells.at(m_focus->cell()).program;
        title = p.name;
        QStringList pieces;
        const QDateTime t = now();
        if (t > p.startDate && t < p.endDate)
            pieces << currentAppLocalizations().guideLive();
        pieces << clock(p.startDate) + QStringLiteral(" - ") + clock(p.endDate);
        const QString genre = epgGenreFor(p, QColor()).label;
        if (!genre.isEmpty())
            pieces << genre;
        meta = pieces.join(QStringLiteral("  \u00b7  "));
        overview = p.overview.value_or(QString());
    } else if (channel && m_focus->area() != GuideFocusController::Area::Header) {
        title = channel->name;
    } else {
        title = currentAppLocalizations().guideTimeline();
    }
    // Runs before the early return, because the panels also depend on the playing channel, which
    // can change while the hero's texts stay equal.
    updatePanels();
    if (title == m_heroTitle && meta == m_heroMeta && overview == m_heroOverview)
        return;
    m_heroTitle = title;
    m_heroMeta = meta;
    m_heroOverview = overview;
    emit heroChanged();
}

// ---- the phone guide's list ----

GuideNowNextRow LiveTvGuideScreenModel::nowNextRowFor(const GuideChannel &c, const QDateTime &at) const
{
    GuideNowNextRow row;
    row.channelId = c.id;
    row.name = c.name;
    row.number = c.channelNumber.value_or(QString());
    row.logoUrl = channelImage(c, 112);
    // The category filter applies to the list's programmes.
    const LiveTvGuideViewModel::NowNext pair = m_vm->nowNextForChannel(c.id);
    row.nowTitle = guideDisplayTitle(pair.now ? std::optional<QString>(pair.now->name) : std::nullopt, c.name);
    // Without a current programme the row keeps its defaults: no progress, no remaining time and
    // not live.
    if (pair.now) {
        // Clamped because the given time can lie outside the programme, and the list needs a share
        // between 0 and 1.
        row.progress = std::clamp(pair.now->progressAt(at), 0.0, 1.0);
        row.remainingLabel = remainingLabel(pair.now->endDate, at);
        row.isLive = at > pair.now->startDate && at < pair.now->endDate;
    }
    if (pair.next)
        row.nextLabel = currentAppLocalizations().guideNextProgram(leftToRightIsolate(clock(pair.next->startDate)), pair.next->name);
    return row;
}

void LiveTvGuideScreenModel::rebuildNowNext(const QStringList *changedIds)
{
    QList<GuideNowNextRow> rows;
    if (m_vm) {
        const QDateTime at = now();
        const QList<GuideChannel> &channels = m_vm->filteredChannels();
        // A batch of programmes changes only its channels' entries.
        const QList<GuideNowNextRow> &current = m_nowNextRows->rows();
        // Entries can be reused only while the list has as many rows as there are channels. The id
        // check per row below covers a changed order. A batch naming 12 of 200 channels thus
        // recomputes 12 entries; the others keep their progress until the minute tick rebuilds
        // them all.
        const bool patch = changedIds && current.size() == channels.size();
        const QSet<QString> changed = patch ? QSet<QString>(changedIds->cbegin(), changedIds->cend()) : QSet<QString>();
        rows.reserve(channels.size());
        for (qsizetype i = 0; i < channels.size(); ++i) {
            const GuideChannel &c = channels.at(i);
            if (patch && current.at(i).channelId == c.id && !changed.contains(c.id))
                rows << current.at(i);
            else
                rows << nowNextRowFor(c, at);
        }
    }
    m_nowNextRows->setRows(rows); // only changed entries are announced
}

void LiveTvGuideScreenModel::toggleMobileView()
{
    // The view switches at once, and the choice is saved in the background without being waited
    // for.
    m_listView = !m_listView;
    if (m_services && m_services->preferences)
        runDetached(m_services->preferences->set(D::epgMobileView, m_listView ? pref::EpgMobileView::list : pref::EpgMobileView::grid),
                    lcGuideScreen, "guide view");
    emit changed();
}

void LiveTvGuideScreenModel::watchEntry(int index)
{
    const QList<GuideNowNextRow> &rows = m_nowNextRows->rows();
    if (index >= 0 && index < rows.size())
        watchChannel(rows.at(index).channelId);
}

// ---- the mini-player guide ----

double LiveTvGuideScreenModel::previewWidth(double windowWidth) { return std::clamp(windowWidth - 80, 120.0, 300.0); }

QString LiveTvGuideScreenModel::miniPlayerSecondLine(const QString &title, const QString &number, const QString &name)
{
    // A title made only of spaces counts as none.
    if (const QString t = title.trimmed(); !t.isEmpty())
        return t;
    if (!number.isEmpty())
        return number + QStringLiteral("  ") + name;
    return name;
}

void LiveTvGuideScreenModel::setOverlayMode(bool overlay)
{
    // Fixed once the page has started, because begin() uses it to decide whether the route's
    // arguments apply.
    if (overlay == m_overlayMode || started())
        return;
    m_overlayMode = overlay;
    emit modeChanged();
}

QVariant LiveTvGuideScreenModel::currentChannelValue() const
{
    return m_currentChannel ? QVariant::fromValue(*m_currentChannel) : QVariant();
}

void LiveTvGuideScreenModel::setCurrentChannel(const QVariant &channel)
{
    std::optional<GuideChannel> next;
    if (channel.metaType() == QMetaType::fromType<GuideChannel>())
        next = channel.value<GuideChannel>();
    // Channels are compared by id alone, so the same channel with other details is not taken over.
    // The second test tells no channel from one with an empty id. A value of another type clears
    // the channel.
    if ((next ? next->id : QString()) == (m_currentChannel ? m_currentChannel->id : QString()) && bool(next) == bool(m_currentChannel))
        return;
    m_currentChannel = std::move(next);
    emit modeChanged();
    if (m_vm)
        updateHero();
}

// The start counts and the end does not, so at 21:00 sharp the programme beginning at 21:00 is
// chosen. In a gap the first programme of the list is returned, so callers must not take the
// result as proof that it is airing.
std::optional<GuideProgram> LiveTvGuideScreenModel::currentProgramFor(const QString &channelId) const
{
    if (!m_vm)
        return std::nullopt;
    const QList<GuideProgram> programs = m_vm->programsForChannel(channelId);
    if (programs.isEmpty())
        return std::nullopt;
    const QDateTime t = now();
    for (const GuideProgram &p : programs)
        if (p.startDate <= t && t < p.endDate)
            return p;
    return programs.first();
}

QString LiveTvGuideScreenModel::channelImage(const GuideChannel &channel, int maxHeight) const
{
    if (!m_vm || !m_vm->client() || !channel.primaryImageTag)
        return {};
    return m_vm->client()->imageApi().getPrimaryImageUrl(channel.id, std::nullopt, maxHeight, channel.primaryImageTag);
}

void LiveTvGuideScreenModel::initializeMiniPlayerMode()
{
    // Called on each rebuild but takes effect once, on the first ready guide that has rows. After
    // that the user's focus is left alone.
    if (!miniPlayerMode() || m_miniPlayerReady || !m_vm || m_vm->state() != GuideState::ready
        || m_vm->filteredChannels().isEmpty())
        return;
    // Starts on the playing channel's row, or on the first row when none plays or the filters
    // leave it out.
    int index = m_currentChannel ? m_vm->indexOfFiltered(m_currentChannel->id) : 0;
    if (index < 0)
        index = 0;
    m_miniPlayerReady = true;
    m_focus->focusChannel(index);
    emit gridFocusRequested();
}

void LiveTvGuideScreenModel::focusRowFromMiniPlayer()
{
    if (!m_vm || m_vm->filteredChannels().isEmpty())
        return;
    int index = std::max(0, m_focus->row());
    // The highlighted channel is found again by id, so that its position in the current filtered
    // list is used. If it is no longer there, the old row number is kept.
    if (const GuideChannel *highlighted = m_grid->channelAt(m_focus->row()))
        if (const int at = m_vm->indexOfFiltered(highlighted->id); at >= 0)
            index = at;
    // The check for an empty list above keeps the upper bound at 0 or more, which std::clamp
    // requires.
    m_focus->focusChannel(std::clamp(index, 0, int(m_vm->filteredChannels().size()) - 1));
    emit gridFocusRequested();
}

void LiveTvGuideScreenModel::activateMiniPlayer()
{
    if (m_overlayMode) {
        emit closeRequested();
        return;
    }
    if (m_services && m_services->router)
        m_services->router->pop();
}

// Gathers all the texts in one value and hands them over together at the end. The mini player's
// lines follow the playing channel alone; the other two groups follow the focus and fall back to
// the playing channel.
void LiveTvGuideScreenModel::updatePanels()
{
    GuideSidePanels::Texts next;
    const AppLocalizations &t = currentAppLocalizations();
    const auto labelOf = [](const GuideChannel &c, const QString &between) {
        const QString number = c.channelNumber.value_or(QString());
        return number.isEmpty() ? c.name : number + between + c.name;
    };
    const auto range = [this](const GuideProgram &p) { return clock(p.startDate) + QStringLiteral(" - ") + clock(p.endDate); };

    // The mini player: always the playing channel.
    const QString currentName = m_currentChannel ? m_currentChannel->name : t.channels();
    next.miniName = currentName;
    const std::optional<GuideProgram> playing = m_currentChannel ? currentProgramFor(m_currentChannel->id) : std::nullopt;
    next.miniSecondLine = miniPlayerSecondLine(guideDisplayTitle(playing ? std::optional<QString>(playing->name) : std::nullopt, currentName),
                                               m_currentChannel ? m_currentChannel->channelNumber.value_or(QString()) : QString(),
                                               currentName);
    next.miniImageUrl = m_currentChannel ? channelImage(*m_currentChannel, 80) : QString();

    // The information header: the focused programme, else the focused channel's programme on now.
    const bool inGrid = m_focus->area() != GuideFocusController::Area::Header;
    // Null while the focus is in the header, which is what sends both the information header and
    // the now/next lines to the playing channel.
    const GuideChannel *row = inGrid ? m_grid->channelAt(m_focus->row()) : nullptr;
    std::optional<GuideProgram> program;
    const auto &cells = m_grid->placed(m_focus->row());
    if (m_focus->area() == GuideFocusController::Area::Programs && m_focus->cell() >= 0 && m_focus->cell() < cells.size())
        program = cells.at(m_focus->cell()).program;
    else if (row)
        program = currentProgramFor(row->id);
    std::optional<GuideChannel> channel;
    // The channel comes from the programme's own id first, then from the focused row, and last
    // from the playing channel.
    if (program && m_vm)
        channel = m_vm->channelForId(program->channelId);
    if (!channel && row)
        channel = *row;
    if (!channel)
        channel = m_currentChannel;
    if (channel) {
        next.infoTitle = guideDisplayTitle(program ? std::optional<QString>(program->name) : std::nullopt, channel->name);
        QStringList meta;
        if (program)
            meta << range(*program);
        meta << labelOf(*channel, QStringLiteral("  "));
        next.infoMeta = meta.join(QStringLiteral("   "));
        next.infoEpisode = program ? program->episodeTitle.value_or(QString()) : QString();
    } else {
        next.infoTitle = t.guideTimeline();
    }

    // The now/next lines: the focused channel, else the playing one.
    std::optional<GuideChannel> lines = row ? std::optional<GuideChannel>(*row) : m_currentChannel;
    if (lines && m_vm) {
        next.nowNextChannel = labelOf(*lines, QStringLiteral(" / "));
        next.nowNextLoading = !m_vm->hasProgramsFor(lines->id);
        const LiveTvGuideViewModel::NowNext pair = m_vm->nowNextForChannel(lines->id, true);
        if (pair.now) {
            // A name that does not count as a title leaves the title empty, while the time is
            // still shown.
            if (hasGuideTitle(pair.now->name))
                next.nowTitle = pair.now->name;
            next.nowTime = range(*pair.now);
        }
        if (pair.next) {
            if (hasGuideTitle(pair.next->name))
                next.nextTitle = pair.next->name;
            next.nextTime = range(*pair.next);
        }
    }
    m_panels->setTexts(next);
}

bool LiveTvGuideScreenModel::previewAvailable() const
{
    return m_vm && !m_vm->filteredChannels().isEmpty();
}

double LiveTvGuideScreenModel::searchFieldWidth(double barWidth, bool stopShown)
{
    // A bar of 720 or more gets a fixed field of 260. Below that, a bar of 400 leaves 352 with the
    // stop control and 284 without it, and a very narrow bar gives 0, never a negative width.
    if (!controlsCompact(barWidth))
        return 260;
    return std::max(0.0, barWidth - (stopShown ? 48 : 116));
}

void LiveTvGuideScreenModel::returnHome()
{
    if (m_overlayMode) {
        emit returnToTarvoTvRequested();
        return;
    }
    if (!m_services || !m_services->router)
        return;
    if (!m_miniPlayerMode)
        m_services->router->go(QStringLiteral("/home"));
    else
        m_services->router->pop();
}

void LiveTvGuideScreenModel::preview()
{
    if (!m_vm)
        return;
    const QList<GuideChannel> &filtered = m_vm->filteredChannels();
    if (filtered.isEmpty())
        return;
    // The channel focused last (the focus keeps its row while in the header).
    QString channelId = filtered.constFirst().id;
    // The focused channel is used only if the filtered list still holds it; otherwise the first
    // listed channel is opened.
    if (const GuideChannel *focused = m_grid->channelAt(m_focus->row()); focused && m_vm->indexOfFiltered(focused->id) >= 0)
        channelId = focused->id;
    watchChannel(channelId, true);
}

void LiveTvGuideScreenModel::stopPreview()
{
    if (m_overlayMode)
        emit exitPlaybackRequested();
}

void LiveTvGuideScreenModel::watchChannel(const QString &channelId, bool preview)
{
    if (!m_vm)
        return;
    // The whole channel list is passed on, not the filtered one, so the start index below is a
    // position in this list and not a row of the grid.
    const QList<GuideChannel> &channels = m_vm->channels();
    if (m_overlayMode) {
        // The player tunes it; the guide stays open over the new picture.
        emit channelChosen(channelId, QVariant::fromValue(channels));
        return;
    }
    if (m_miniPlayerMode) {
        // The chosen id is the result handed back to the page that opened this guide.
        if (m_services && m_services->router)
            m_services->router->pop(channelId);
        return;
    }
    // An id that is not in the list opens nothing.
    for (int i = 0; i < channels.size(); ++i) {
        if (channels.at(i).id == channelId) {
            const QVariantMap extra{{QStringLiteral("channels"), QVariant::fromValue(channels)},
                                    {QStringLiteral("startIndex"), i},
                                    {QStringLiteral("startInGuide"), preview}};
            // The list stays a C++ value on its way to the player's page.
            if (m_services && m_services->router) {
                // Only a page that was really pushed is listened to; its result brings the grid's
                // focus to the channel watched last.
                if (RoutePage *player = m_services->router->push(QStringLiteral("/live-tv/player"), extra))
                    connect(player, &RoutePage::closed, this, &LiveTvGuideScreenModel::playerClosed);
            }
            // Sent whether or not a router pushed the page.
            emit openPlayer(extra);
            return;
        }
    }
}

void LiveTvGuideScreenModel::activate()
{
    const GuideChannel *channel = m_grid->channelAt(m_focus->row());
    if (!channel)
        return;
    if (m_focus->area() == GuideFocusController::Area::Channels) {
        watchChannel(channel->id);
        return;
    }
    const auto &cells = m_grid->placed(m_focus->row());
    if (m_focus->area() != GuideFocusController::Area::Programs || m_focus->cell() < 0 || m_focus->cell() >= cells.size())
        return;
    const GuideProgram &p = cells.at(m_focus->cell()).program;
    if (miniPlayerMode()) { // beside the picture a programme watches its channel
        // A programme without a channel id falls back to the channel of its row.
        watchChannel(p.channelId.isEmpty() ? channel->id : p.channelId);
        return;
    }
    m_dialog->openOn(p, m_vm->channelForId(p.channelId));
}

// The player closes with the channel it showed last, which zapping may have
// moved on from the one it opened with: the grid's focus follows it to that
// channel's row, and stays where it was for a channel the rows leave out.
void LiveTvGuideScreenModel::playerClosed(const QVariant &result)
{
    // A player that closes without a text result changes nothing, and a focus in the header is not
    // pulled down into the grid.
    if (!m_vm || result.metaType() != QMetaType::fromType<QString>() || m_focus->area() == GuideFocusController::Area::Header)
        return;
    const QString watched = result.toString();
    // Already on the right row, so the focused cell is kept instead of moving to the channel.
    if (const GuideChannel *focused = m_grid->channelAt(m_focus->row()); focused && focused->id == watched)
        return;
    const QList<GuideChannel> &rows = m_vm->filteredChannels();
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).id == watched) {
            m_focus->focusChannel(row);
            return;
        }
    }
}

} // namespace tarvo
