/*
 * Turns a list of channels and their programmes into card values, and key presses into steps of a
 * strip that loops. Data comes in from the view model: a load or its changed signal leads to
 * refreshEntries, which builds one entry per channel and hands the list to the row model. Keys
 * come in through handleKey, which starts a hold; its steps go through moveBy, which shifts the
 * virtual index and puts off the header and the next load. The centred id carries the position
 * across a change of the channel list, after which seed must run, as the base index depends on the
 * count.
 */
#include "ui/screens/livetv/channel_carousel.h"

#include "data/livetv/live_tv_guide_view_model.h"
#include "ui/screens/livetv/channel_carousel_prewarm.h"
#include "l10n/app_localizations.h"
#include "server_core/api/image_api.h"
#include "server_core/media_server_client.h"
#include "util/focus/dpad_keys.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>

#include <QHash>
#include <QLocale>
#include <QLoggingCategory>
#include <QTextLayout>

#include <cmath>

Q_LOGGING_CATEGORY(lcCarousel, "tarvotv.livetv.carousel")

namespace tarvo {

namespace carousel {

// The threshold scales with the count, so it is a distance in laps, not in cards. The base lies in
// lap 500 of 1,000, so recentring at 200 laps leaves some 300 to spare at either end.
bool needsRecentre(qint64 virtualIndex, qint64 count, qint64 base)
{
    return count > 0 && std::llabs(virtualIndex - base) >= 200 * count;
}

// Only whole laps are taken off, so the card shown does not change. With 10 channels and base
// 5000, index 7003 is 200.3 laps away; that rounds to 200, and 7003 - 2000 gives 5003, which is
// entry 3 as before.
qint64 recentre(qint64 virtualIndex, qint64 count, qint64 base)
{
    if (count <= 0)
        return virtualIndex;
    return virtualIndex - count * qint64(std::round(double(virtualIndex - base) / double(count)));
}

// The remainder keeps the sign of the index in C++, hence the second step: for index -1 of 5
// channels it is -1, then 4. An empty list gives 0, so callers must check the count before using
// the result as a position.
int entryIndex(qint64 virtualIndex, int count)
{
    if (count <= 0)
        return 0;
    return int(((virtualIndex % count) + count) % count);
}

// Tries each count and keeps the one whose card comes nearest to 320. At width 1920, five cards
// are 374 wide, six are 310 and seven are 264, so six win with a pitch of 320. The pitch includes
// a gap of 10.
CardLayout layoutFor(double width)
{
    if (!std::isfinite(width) || width <= 0)
        return {1, 330, 320};
    // Rounded down to half a pixel, so that the cards together never exceed the width.
    const auto pitchFor = [width](int n) { return std::floor(2 * width / n) / 2; };
    int best = 0;
    double bestDistance = 0;
    int last = 0;
    for (int n = 1; n <= 15; ++n) {
        const double card = pitchFor(n) - 10;
        // Cards only get narrower as the count grows, so no later count can pass either.
        if (card < 166)
            break;
        last = n;
        if (card >= 207 && card <= 386) {
            // On equal distance the smaller count stays, as only a strictly nearer one replaces
            // it.
            const double distance = std::abs(card - 320);
            if (best == 0 || distance < bestDistance) {
                best = n;
                bestDistance = distance;
            }
        }
    }
    // With no card in the preferred range, the largest count whose cards are at least 166 wide is
    // taken: width 400 gives 390 for one card and 190 for two, so two. If even one card is
    // narrower than that, one is still shown.
    const int count = best > 0 ? best : std::max(1, last);
    const double pitch = pitchFor(count);
    return {count, pitch, pitch - 10};
}

// Ids come out from left to right, not from the centre outwards. An id that is not in the list
// counts as the first channel.
QStringList neighborhood(const QList<GuideChannel> &channels, const QString &centredId, int visibleCount)
{
    QStringList out;
    const int n = int(channels.size());
    if (n == 0)
        return out;
    int c = 0;
    for (int i = 0; i < n; ++i)
        if (channels.at(i).id == centredId) {
            c = i;
            break;
        }
    // Five visible cards give 4 on each side, so up to 9 ids. In a shorter list the walk wraps
    // onto channels already taken, which the contains check drops.
    const int r = (visibleCount + 1) / 2 + 1;
    for (int k = -r; k <= r; ++k) {
        const QString &id = channels.at(((c + k) % n + n) % n).id;
        if (!out.contains(id))
            out << id;
    }
    return out;
}

// The result lies strictly after the given time: 10:15 gives 10:30, not 10:15 again, so a timer
// armed on the mark does not fire over and over.
QDateTime nextQuarterHour(const QDateTime &t)
{
    const QDateTime local = t.toLocalTime();
    const int minute = local.time().minute() / 15 * 15 + 15;
    // The minutes are added to the full hour because they can reach 60, which is no valid time of
    // day: 10:52 gives 45 + 15, which carries over to 11:00, and 23:50 carries into the next day.
    return QDateTime(local.date(), QTime(local.time().hour(), 0)).addSecs(qint64(minute) * 60);
}

// Without a width function or a finite width, all non-blank pieces are returned.
QStringList fittingMeta(const QStringList &candidates, const std::function<double(const QString &)> &width,
                        double contentWidth)
{
    QStringList pieces;
    for (const QString &c : candidates)
        if (const QString t = c.trimmed(); !t.isEmpty())
            pieces << t;
    if (pieces.isEmpty() || !std::isfinite(contentWidth) || !width)
        return pieces;
    QStringList out;
    double sum = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        // Each piece after the first is measured together with its separator, so the sum is that
        // of the joined line. With widths of 100, 40 and 60 and room for 150, the sums are 100,
        // 140 and 200, and two pieces stay.
        sum += width(i == 0 ? pieces.at(i) : QStringLiteral(" · ") + pieces.at(i));
        if (sum > contentWidth)
            break;
        out << pieces.at(i);
    }
    return out;
}

namespace {

QHash<QString, double> &metricCache()
{
    static QHash<QString, double> cache;
    return cache;
}

// Widths and heights share one cache, so the key must tell them apart: the callers put "w" before
// a text and use a bare "h" for the height. The font is part of the key, as the same text measures
// differently in another one.
double measured(const QString &key, const QString &text, const QFont &font, bool height)
{
    QHash<QString, double> &cache = metricCache();
    const QString full = key + QLatin1Char('\x1f') + font.key();
    if (const auto it = cache.constFind(full); it != cache.constEnd())
        return *it;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Wide enough that ordinary card text is not wrapped; only the first line is measured.
    line.setLineWidth(1e6);
    layout.endLayout();
    const double value = height ? std::ceil(line.height()) : line.naturalTextWidth();
    // A full cache is emptied as a whole instead of dropping single entries. This costs no more
    // than measuring the texts in use again.
    if (cache.size() > CardTextMetrics::kCapacity - 1)
        cache.clear();
    cache.insert(full, value);
    return value;
}

} // namespace

double CardTextMetrics::textWidth(const QString &text, const QFont &font)
{
    return measured(QStringLiteral("w") + text, text, font, false);
}

double CardTextMetrics::lineHeight(const QFont &font) { return measured(QStringLiteral("h"), QStringLiteral("Ag"), font, true); }

int CardTextMetrics::size() { return int(metricCache().size()); }

void CardTextMetrics::clear() { metricCache().clear(); }

} // namespace carousel

using namespace carousel;

namespace {

// Filters without a label of their own give an empty string, which entryFor leaves out of the
// categories.
QString categoryLabel(GuideFilter f, const AppLocalizations &t)
{
    switch (f) {
    case GuideFilter::movies: return t.movies();
    case GuideFilter::series: return t.series();
    case GuideFilter::sports: return t.sports();
    case GuideFilter::news: return t.news();
    case GuideFilter::kids: return t.kids();
    case GuideFilter::premiere: return t.premiere();
    default: return {};
    }
}

} // namespace

// The initialisers rely on the order of the members. The view model is moved into its owner before
// m_vm reads it from there, and m_requested copies the list before m_channels takes it over. When
// a prewarm is given, its view model is used and one passed alongside is ignored.
ChannelCarouselState::ChannelCarouselState(Collaborators collaborators, QList<GuideChannel> channels,
                                           QString currentChannelId, QObject *parent)
    : QObject(parent), m_ownedVm(collaborators.prewarm ? nullptr : std::move(collaborators.viewModel)),
      m_prewarm(collaborators.prewarm),
      m_vm(collaborators.prewarm ? collaborators.prewarm->viewModel() : m_ownedVm.get()),
      m_clock(collaborators.clock ? collaborators.clock : Clock::system()),
      m_inactivityTimeout(collaborators.inactivityTimeout), m_metaWidth(std::move(collaborators.metaWidth)),
      m_requested(channels), m_channels(std::move(channels)),
      m_model(new RecordListModel<ChannelCarouselEntry>(
          {RecordListModel<ChannelCarouselEntry>::field("channelId", &ChannelCarouselEntry::channelId),
           RecordListModel<ChannelCarouselEntry>::field("number", &ChannelCarouselEntry::number),
           RecordListModel<ChannelCarouselEntry>::field("name", &ChannelCarouselEntry::name),
           RecordListModel<ChannelCarouselEntry>::field("logoUrl", &ChannelCarouselEntry::logoUrl),
           RecordListModel<ChannelCarouselEntry>::field("isFavorite", &ChannelCarouselEntry::isFavorite),
           RecordListModel<ChannelCarouselEntry>::field("programTitle", &ChannelCarouselEntry::programTitle),
           RecordListModel<ChannelCarouselEntry>::field("meta", &ChannelCarouselEntry::meta),
           RecordListModel<ChannelCarouselEntry>::field("genreColor", &ChannelCarouselEntry::genreColor),
           RecordListModel<ChannelCarouselEntry>::field("hasProgram", &ChannelCarouselEntry::hasProgram),
           RecordListModel<ChannelCarouselEntry>::field("progress", &ChannelCarouselEntry::progress),
           RecordListModel<ChannelCarouselEntry>::field("hasRecording", &ChannelCarouselEntry::hasRecording),
           RecordListModel<ChannelCarouselEntry>::field("isLoading", &ChannelCarouselEntry::isLoading)},
          this))
{
    // Puts the player's list in the view model's order before the position is looked up, as
    // sorting moves the channels.
    if (m_vm)
        sortChannels(m_channels, m_vm->sortBy());
    m_centredId = currentChannelId;
    if (!m_channels.isEmpty()
        && std::none_of(m_channels.begin(), m_channels.end(), [&](const GuideChannel &c) { return c.id == m_centredId; }))
        m_centredId = m_channels.first().id;
    int index = 0;
    for (int i = 0; i < m_channels.size(); ++i)
        if (m_channels.at(i).id == m_centredId)
            index = i;
    seed(index);
    // A warm prewarm's data shows in the first frame.
    const bool warm = m_prewarm && m_prewarm->isWarm();
    if (warm)
        m_loaded = adoptChannels();
    if (m_vm)
        connect(m_vm, &LiveTvGuideViewModel::changed, this, [this] {
            // The header reads its facts from the entries, so these are rebuilt first.
            refreshEntries();
            if (m_loaded)
                scheduleHeader();
        });
    if (warm)
        runDetached(m_prewarm->ensureReady(), lcCarousel, "prewarm readiness");
    resetInactivity();
    // With a borrowed view model neither refresh is started here; the cards then follow its
    // changed signal.
    if (m_ownedVm) {
        m_vm->scheduleBoundaryRefresh();
        scheduleQuarterRefresh();
    }
    // Three cases: a warm start with channels goes straight on, a warm start that leaves no
    // channel closes the carousel, and a cold start loads first and does these steps at the end of
    // firstLoad.
    if (m_loaded) {
        scheduleHeader();
        scheduleVisibleLoad();
    } else if (warm) {
        dismiss();
    } else {
        runDetached(firstLoad(), lcCarousel, "carousel load");
    }
}

// The lifetime is closed first, so that a load still waiting finds its ticket dead. Only an owned
// view model is disposed of; a borrowed one stays usable for its owner.
ChannelCarouselState::~ChannelCarouselState()
{
    m_lifetime.close();
    if (m_ownedVm) {
        m_ownedVm->cancelBoundaryRefresh();
        m_ownedVm->dispose();
    }
}

// Places the index in the middle lap. With 40 channels and index 7 the base is 20000 and the
// virtual index 20007. The base is a multiple of the count, so base + i always shows entry i; a
// list of another length needs a new seed.
void ChannelCarouselState::seed(int index)
{
    const int n = count();
    m_baseIndex = qint64(n) * (kLaps / 2);
    m_virtualIndex = n == 0 ? 0 : m_baseIndex + std::clamp(index, 0, n - 1);
    emit centredChanged();
}

QCoro::Task<void> ChannelCarouselState::firstLoad()
{
    if (!m_vm)
        co_return;
    // Taken before the first wait, since the carousel can close while the load runs.
    const FlowTicket alive = m_lifetime.join(this);
    if (m_prewarm) {
        const QPointer<ChannelCarouselPrewarm> prewarm = m_prewarm;
        if (prewarm)
            co_await prewarm->ensureReady();
    } else {
        LiveTvGuideViewModel::LoadOptions options;
        options.initialChannelIds = neighborhood(m_channels, m_centredId, m_layout.visibleCount);
        options.windowStart = floorToHalfHour(m_clock->now());
        co_await m_vm->load(options);
    }
    // No member may be touched between the wait and this check, as the object may be gone by then.
    if (!alive)
        co_return;
    // Set before adoptChannels, because the entriesChanged signal sent there also announces this
    // property.
    m_loaded = true;
    if (!adoptChannels()) {
        dismiss();
        co_return;
    }
    if (m_ownedVm)
        m_vm->scheduleBoundaryRefresh();
    scheduleHeader();
    scheduleVisibleLoad();
}

// The result has the view model's order and filter, cut down to the ids the player asked for.
// Starting from m_requested and not from m_channels keeps an earlier cut from narrowing the next
// one.
bool ChannelCarouselState::adoptChannels()
{
    QSet<QString> wanted;
    for (const GuideChannel &c : m_requested)
        wanted.insert(c.id);
    QList<GuideChannel> kept;
    for (const GuideChannel &c : m_vm->filteredChannels())
        if (wanted.contains(c.id))
            kept << c;
    m_channels = kept;
    // Announced here because refreshEntries stays silent when the card values come out equal. If
    // no entries were built yet and no channel is left, both lists are empty although the count
    // has changed.
    ++m_revision;
    emit entriesChanged();
    int index = -1;
    for (int i = 0; i < m_channels.size(); ++i)
        if (m_channels.at(i).id == m_centredId)
            index = i;
    // The centred channel did not survive the cut, so the first one takes its place.
    if (index < 0 && !m_channels.isEmpty()) {
        m_centredId = m_channels.first().id;
        index = 0;
    }
    seed(std::max(0, index));
    refreshEntries();
    return !m_channels.isEmpty();
}

// The start counts as inside and the end as outside: at 20:00 sharp, the programme that ends then
// is passed over for the one that begins. If programmes overlap, the first in the list wins.
std::optional<GuideProgram> ChannelCarouselState::programAt(const QString &channelId, const QDateTime &t) const
{
    if (!m_vm)
        return std::nullopt;
    for (const GuideProgram &p : m_vm->unfilteredProgramsForChannel(channelId))
        if (p.startDate <= t && p.endDate > t)
            return p;
    return std::nullopt;
}

ChannelCarouselEntry ChannelCarouselState::entryFor(const GuideChannel &channel, const QDateTime &t) const
{
    ChannelCarouselEntry e;
    e.channelId = channel.id;
    e.number = channel.channelNumber.value_or(QString());
    e.name = channel.name;
    e.isFavorite = channel.isFavorite;
    if (m_vm && m_vm->client() && channel.primaryImageTag)
        e.logoUrl = m_vm->client()->imageApi().getPrimaryImageUrl(channel.id, std::nullopt, 80, channel.primaryImageTag);
    const std::optional<GuideProgram> p = programAt(channel.id, t);
    if (p) {
        const AppLocalizations l10n = currentAppLocalizations();
        const QLocale locale;
        // The locale's short time of day, to the minute.
        QString format = locale.timeFormat(QLocale::ShortFormat);
        format.remove(QStringLiteral(":ss"));
        e.hasProgram = true;
        e.programTitle = p->name;
        e.timeRange = locale.toString(p->startDate.toLocalTime().time(), format) + QStringLiteral(" - ")
                      + locale.toString(p->endDate.toLocalTime().time(), format);
        e.officialRating = p->officialRating().value_or(QString());
        for (GuideFilter f : p->categoryTags())
            if (const QString label = categoryLabel(f, l10n); !label.isEmpty())
                e.categories << label;
        const EpgGenre genre = epgGenreFor(*p, QColor());
        e.genreLabel = genre.label;
        e.genreColor = genre.color;
        // Keeps the bar within its track if the progress comes out below 0 or above 1.
        e.progress = std::clamp(p->progressAt(t), 0.0, 1.0);
        e.hasRecording = p->hasTimer || p->hasSeriesTimer;
        // The joined facts depend on the card width, which is why a change of layout has to
        // rebuild the entries.
        const double contentWidth = m_layout.cardWidth - 27;
        e.meta = fittingMeta(QStringList{e.timeRange, e.officialRating} + e.categories, m_metaWidth, contentWidth)
                     .join(QStringLiteral(" · "));
    } else {
        // A channel whose programmes are loaded but which has none on now is not loading; without
        // a view model nothing is.
        e.isLoading = m_vm && m_vm->loadStateFor(channel.id) != GuideChannelLoadState::loaded;
    }
    return e;
}

// The progress and the current programme are taken from the clock only when this runs; no timer
// here moves them minute by minute.
void ChannelCarouselState::refreshEntries()
{
    const QDateTime t = m_clock->now();
    QList<ChannelCarouselEntry> next;
    next.reserve(m_channels.size());
    for (const GuideChannel &c : m_channels)
        next << entryFor(c, t);
    if (next == m_entries)
        return;
    m_entries = next;
    m_model->setRows(m_entries); // only the rows that changed are announced
    ++m_revision;
    emit entriesChanged();
}

void ChannelCarouselState::setAvailableWidth(double width)
{
    const CardLayout layout = layoutFor(width);
    if (layout == m_layout)
        return;
    // The count decides how far the neighbourhood reaches. A change of card width alone needs no
    // new programmes.
    const bool countChanged = layout.visibleCount != m_layout.visibleCount;
    m_layout = layout;
    emit layoutChanged();
    refreshEntries();
    if (countChanged)
        scheduleVisibleLoad();
}

// ---- header ----

void ChannelCarouselState::scheduleHeader()
{
    // Assigning the timer replaces a pending one, so the delay counts from the last call. During a
    // hold the callback only arms itself again, so no header appears until the strip is let go.
    m_headerTimer = m_clock->singleShot(std::chrono::milliseconds(kHeaderDelayMs), [this] {
        if (m_holdDirection != 0) {
            scheduleHeader();
            return;
        }
        updateHeader();
    });
}

void ChannelCarouselState::updateHeader()
{
    QString title, meta, overview;
    const int at = centredIndex();
    // Also covers the empty list, where the centred index is 0.
    if (at < m_channels.size()) {
        const GuideChannel &channel = m_channels.at(at);
        const std::optional<GuideProgram> p = programAt(channel.id, m_clock->now());
        if (!p) {
            title = channel.name;
        } else {
            title = p->name;
            const QString episode = p->episodeTitle.value_or(QString());
            // An episode named like its programme is not repeated. A full title reads "Name -
            // Episode (S2:E5)".
            if (!episode.isEmpty() && episode != p->name)
                title += QStringLiteral(" - ") + episode;
            if (const std::optional<GuideProgram::EpisodeNumbers> numbers = p->episodeNumbers())
                title += QStringLiteral(" (S%1:E%2)").arg(numbers->season).arg(numbers->episode);
            // Gives an empty entry when the rows do not reach this position yet; its blank facts
            // are removed below. Unlike the card, the header takes all the facts, whether or not
            // they fit the card.
            const ChannelCarouselEntry &e = m_entries.value(at);
            QStringList pieces{e.timeRange};
            if (!e.officialRating.trimmed().isEmpty())
                pieces << e.officialRating.trimmed();
            pieces << e.categories;
            pieces.removeAll(QString());
            meta = pieces.join(QStringLiteral(" · "));
            overview = p->overview.value_or(QString());
        }
    }
    if (title == m_headerTitle && meta == m_headerMeta && overview == m_headerOverview)
        return;
    m_headerTitle = title;
    m_headerMeta = meta;
    m_headerOverview = overview;
    emit headerChanged();
}

// Called on each step to another channel, so that the old channel's text does not stand over the
// new card.
void ChannelCarouselState::clearHeader()
{
    if (m_headerTitle.isEmpty() && m_headerMeta.isEmpty() && m_headerOverview.isEmpty())
        return;
    m_headerTitle.clear();
    m_headerMeta.clear();
    m_headerOverview.clear();
    emit headerChanged();
}

// ---- loads ----

void ChannelCarouselState::scheduleVisibleLoad()
{
    m_loadTimer.reset();
    // An empty centred channel is loaded at once, but at least 500 ms apart; otherwise the load
    // waits until the steps pause. With a hold stepping at 0, 350, 460 and 570 ms over empty
    // channels, loads start at 0 and 570, and the steps between only push the delayed one back.
    const bool empty = m_vm && m_vm->unfilteredProgramsForChannel(m_centredId).isEmpty();
    const qint64 now = m_clock->elapsedMs();
    if (m_loaded && empty && (!m_lastImmediateLoadAt || now - *m_lastImmediateLoadAt >= kImmediateLoadGapMs)) {
        m_lastImmediateLoadAt = now;
        runDetached(loadVisible(), lcCarousel, "neighbourhood");
        return;
    }
    m_loadTimer = m_clock->singleShot(std::chrono::milliseconds(kLoadDelayMs),
                                      [this] { runDetached(loadVisible(), lcCarousel, "neighbourhood"); });
}

QCoro::Task<void> ChannelCarouselState::loadVisible()
{
    if (!m_loaded || !m_vm)
        co_return;
    // One load runs at a time. Requests made meanwhile collapse into a single flag, and the
    // follow-up works out its ids anew from the channel centred by then.
    if (m_loadInFlight) {
        m_loadPending = true;
        co_return;
    }
    const FlowTicket alive = m_lifetime.join(this);
    m_loadInFlight = true;
    const QStringList ids = neighborhood(m_channels, m_centredId, m_layout.visibleCount);
    try {
        if (m_prewarm) {
            const QPointer<ChannelCarouselPrewarm> prewarm = m_prewarm;
            if (prewarm)
                co_await prewarm->ensureVisibleChannels(ids);
        } else {
            co_await m_vm->ensureProgramsForChannels(ids);
        }
    } catch (...) {
        // The failure must not leave the coroutine: the in-flight flag would stay set, and each
        // later request would only be marked as pending.
        qCDebug(lcCarousel) << "neighbourhood load failed";
    }
    if (!alive)
        co_return;
    if (m_ownedVm)
        m_vm->scheduleBoundaryRefresh();
    m_loadInFlight = false;
    if (m_loadPending) {
        m_loadPending = false;
        scheduleVisibleLoad();
    }
}

// ---- timers ----

void ChannelCarouselState::resetInactivity()
{
    // Runs for each key event, releases and unhandled keys included. Once the carousel is closing,
    // no new timer is started.
    m_inactivityTimer.reset();
    if (m_dismissing)
        return;
    m_inactivityTimer = m_clock->singleShot(m_inactivityTimeout, [this] { dismiss(); });
}

// The flag is never lowered again, so closing is announced once. Down raises the same flag, so
// Back or a timeout after it sends no second request.
void ChannelCarouselState::dismiss()
{
    if (m_dismissing)
        return;
    m_dismissing = true;
    m_inactivityTimer.reset();
    endHold();
    emit dismissingChanged();
    emit dismissRequested();
}

void ChannelCarouselState::scheduleQuarterRefresh()
{
    const QDateTime now = m_clock->now();
    // A new single shot is worked out from the wall clock each time, so delays do not add up. At
    // 10:07:30 the wait is 450,000 ms.
    const qint64 wait = std::max<qint64>(0, now.msecsTo(nextQuarterHour(now)));
    m_quarterTimer = m_clock->singleShot(std::chrono::milliseconds(wait), [this] {
        if (m_vm)
            runDetached(m_vm->refreshCarouselPrograms(neighborhood(m_channels, m_centredId, m_layout.visibleCount)),
                        lcCarousel, "quarter-hour refresh");
        // Does not wait for the refresh just started, so the cards move on at the mark with the
        // programmes already held.
        refreshEntries();
        scheduleQuarterRefresh();
    });
}

// ---- keys and steps ----

bool ChannelCarouselState::handleKey(int key, bool repeat, bool released)
{
    resetInactivity();
    if (DpadKeys::isBackKey(key)) {
        // Only the first press closes; repeats and the release are swallowed, so they do not reach
        // whatever lies behind the strip.
        if (!released && !repeat)
            dismiss();
        return true;
    }
    if (DpadKeys::isSelectKey(key)) {
        if (released || repeat)
            return false;
        // Stops the stepping before the id is read, so that a direction key still held does not
        // carry the strip past the choice.
        endHold();
        if (count() > 0)
            emit selected(m_channels.at(centredIndex()).id);
        return true;
    }
    if (key == Qt::Key_Down) {
        if (!released && !m_dismissing) {
            m_dismissing = true;
            m_inactivityTimer.reset();
            endHold();
            emit dismissingChanged();
            emit exitDown();
        }
        return true;
    }
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    // On X11 a held key arrives as release and press pairs marked as repeats: only a real release ends the hold.
    if (released && !repeat) {
        endHold();
        return true;
    }
    // Armed again by each press, repeat and repeat-marked release. If 900 ms pass without one, the
    // hold ends, so a lost release does not leave the strip running.
    m_watchdog = m_clock->singleShot(std::chrono::milliseconds(kHoldWatchdogMs), [this] { endHold(); });
    if (released)
        return true;
    const int direction = key == Qt::Key_Right ? 1 : -1;
    // A repeat in the direction already held adds no step, as the hold's own timers do the
    // stepping. A repeat with no hold running, as after the watchdog, starts a new one.
    if (!repeat || direction != m_holdDirection)
        beginHold(direction);
    return true;
}

// Steps at once, then after 350 ms, then every 110 ms: at 0, 350, 460, 570 and so on. A change of
// direction starts this over.
void ChannelCarouselState::beginHold(int direction)
{
    m_holdDelay.reset();
    m_holdRepeat.reset();
    m_holdDirection = direction;
    moveBy(direction);
    m_holdDelay = m_clock->singleShot(std::chrono::milliseconds(kHoldDelayMs), [this] {
        moveBy(m_holdDirection);
        m_holdRepeat = m_clock->repeating(std::chrono::milliseconds(kHoldRepeatMs), [this] { moveBy(m_holdDirection); });
    });
}

void ChannelCarouselState::endHold()
{
    m_holdDelay.reset();
    m_holdRepeat.reset();
    m_watchdog.reset();
    // The header delay starts anew from the release. Without a hold this is skipped, so other
    // callers may call endHold at will.
    if (m_holdDirection != 0) {
        m_holdDirection = 0;
        scheduleHeader();
    }
}

// A strip of fewer than two channels does not move.
void ChannelCarouselState::moveBy(int delta)
{
    const int n = count();
    if (n < 2 || delta == 0)
        return;
    const int before = centredIndex();
    qint64 target = m_virtualIndex + delta;
    // The target is checked rather than the current index, so the index stored stays less than 200
    // laps from the base. With 30 channels and base 15000, a step to 21000 lands on 15000, the
    // same entry.
    if (needsRecentre(target, n, m_baseIndex)) {
        const qint64 r = recentre(target, n, m_baseIndex);
        m_virtualIndex = r - delta; // the same cards, near the middle lap
        target = r;
    }
    m_virtualIndex = target;
    emit centredChanged();
    // A step by a whole number of laps ends on the same channel, and its header and programmes
    // stay as they are.
    if (centredIndex() != before) {
        // Must come before scheduleVisibleLoad, which looks up the programmes of this id.
        m_centredId = m_channels.at(centredIndex()).id;
        clearHeader();
        scheduleHeader();
        scheduleVisibleLoad();
    }
}

// An id not in the list, or the one already centred, changes nothing. Otherwise the index goes
// straight to the middle lap instead of stepping there.
void ChannelCarouselState::recentreOn(const QString &channelId)
{
    for (int i = 0; i < m_channels.size(); ++i) {
        if (m_channels.at(i).id == channelId) {
            if (i == centredIndex())
                return;
            // A key still held would otherwise move the strip off the channel again.
            endHold();
            m_centredId = channelId;
            m_virtualIndex = m_baseIndex + i;
            emit centredChanged();
            scheduleHeader();
            scheduleVisibleLoad();
            return;
        }
    }
}

} // namespace tarvo
