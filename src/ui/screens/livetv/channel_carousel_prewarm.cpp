/*
 * Loads programmes through an owned view model, so that tunes, the hourly timer and an opening
 * carousel share one stream of work. Each load goes through runExclusive, which holds a slot in
 * m_exclusive while runWork awaits it; when the work ends, runWork runs its follow-up, frees the
 * slot and starts what is pending. A coroutine here may resume after this object is gone, so a
 * FlowTicket is tested before members are touched. Once disposed, no new work starts.
 */
#include "ui/screens/livetv/channel_carousel_prewarm.h"

#include "data/livetv/live_tv_guide_view_model.h"
#include "ui/screens/livetv/live_tv_work_slot.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <async_support/flow_guard.h>
#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QSet>

Q_LOGGING_CATEGORY(lcPrewarm, "tarvotv.livetv.prewarm")

namespace tarvo {


// A null clock falls back to the system one, so the timers use m_clock unchecked. The view model
// may be null, and the load methods then return without work.
ChannelCarouselPrewarm::ChannelCarouselPrewarm(std::unique_ptr<LiveTvGuideViewModel> viewModel,
                                               std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent), m_vm(std::move(viewModel)), m_clock(clock ? std::move(clock) : Clock::system())
{
}

ChannelCarouselPrewarm::~ChannelCarouselPrewarm() { dispose(); }

bool ChannelCarouselPrewarm::isWarm() const { return m_vm && m_vm->state() == GuideState::ready; }

void ChannelCarouselPrewarm::tuned(const QList<GuideChannel> &channels)
{
    if (m_disposed || channels.isEmpty())
        return;
    m_channels = channels;
    // Holding one timer makes a new tune replace the wait of the previous one: tunes at 0 ms and
    // 600 ms give a single warm-up at 1600 ms.
    m_warmTimer = m_clock->singleShot(kWarmDelay, [this] {
        m_warmTimer.reset();
        requestWarm();
    });
}

void ChannelCarouselPrewarm::requestWarm()
{
    if (m_disposed)
        return;
    // The flag holds one request however many arrive; warm() reads m_channels when it runs, so the
    // latest list wins.
    if (m_exclusive)
        m_warmPending = true;
    else
        runDetached(warm(), lcPrewarm, "warm-up");
}

QCoro::Task<void> ChannelCarouselPrewarm::warm()
{
    if (m_disposed || m_channels.isEmpty() || !m_vm)
        co_return;
    // Repeated channels are asked for once, in list order: a, b, a gives a, b.
    QStringList ids;
    QSet<QString> seen;
    for (const GuideChannel &c : m_channels)
        if (!seen.contains(c.id)) {
            seen.insert(c.id);
            ids << c.id;
        }
    LiveTvGuideViewModel *vm = m_vm.get();
    const std::shared_ptr<Clock> clock = m_clock;
    // Whether the model is warm is fixed here, before the work starts. A warm model only gets the
    // programmes of these channels ensured; otherwise a whole load runs with a new window start.
    std::function<QCoro::Task<void>()> work = [vm, clock, ids, warm = isWarm()]() -> QCoro::Task<void> {
        if (warm)
            return vm->ensureProgramsForChannels(ids);
        LiveTvGuideViewModel::LoadOptions options;
        options.initialChannelIds = ids;
        options.windowStart = floorToHalfHour(clock->now());
        return vm->load(options);
    };
    // The refreshes are armed as the work ends: a carousel opened right
    // then finds the data warm and not yet due.
    const std::shared_ptr<LiveTvWorkSlot> slot = runExclusive(std::move(work), [this] {
        m_vm->scheduleBoundaryRefresh();
        // An hourly refresh already due keeps its time, so frequent tuning cannot push it back for
        // ever.
        if (!m_hourlyDueAt)
            armHourly();
    });
    co_await waitForSlot(slot);
}

void ChannelCarouselPrewarm::armHourly()
{
    if (m_disposed)
        return;
    m_hourlyTimer.reset();
    // The due time is kept beside the timer so that ensureReady can tell a late refresh: armed at
    // 10:05, it is due at 11:05.
    m_hourlyDueAt = m_clock->now().addMSecs(kRefreshInterval.count());
    m_hourlyTimer = m_clock->singleShot(kRefreshInterval, [this] {
        m_hourlyTimer.reset();
        m_hourlyDueAt.reset();
        runDetached(refreshHourly(), lcPrewarm, "hourly refresh");
    });
}

QCoro::Task<void> ChannelCarouselPrewarm::refreshHourly()
{
    if (m_disposed || !m_vm)
        co_return;
    // The flag makes drainPending run the refresh later. The caller still waits for it, as
    // waitForExclusiveWork goes on until no work is left.
    if (m_exclusive) {
        m_hourlyPending = true;
        co_await waitForExclusiveWork();
        co_return;
    }
    QStringList ids;
    for (const GuideChannel &c : m_channels)
        if (!ids.contains(c.id))
            ids << c.id;
    LiveTvGuideViewModel *vm = m_vm.get();
    std::function<QCoro::Task<void>()> work = [vm, ids]() { return vm->refreshCarouselPrograms(ids); };
    // Arming in the follow-up counts the next hour from the end of this refresh, and a failed one
    // is followed by another too.
    const std::shared_ptr<LiveTvWorkSlot> slot = runExclusive(std::move(work), [this] { armHourly(); });
    co_await waitForSlot(slot);
}

QCoro::Task<void> ChannelCarouselPrewarm::ensureReady()
{
    if (m_disposed)
        co_return;
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    if (isWarm()) {
        // No due time means that the timer has fired or was never armed; a past one means that the
        // timer is late. Either way the data is refreshed before the carousel gets it.
        if (!m_hourlyDueAt || *m_hourlyDueAt <= m_clock->now()) {
            co_await refreshHourly();
            if (!alive)
                co_return;
            co_await waitForExclusiveWork();
        }
        if (alive && !m_disposed)
            m_vm->scheduleBoundaryRefresh();
        co_return;
    }
    // Opening the carousel replaces the remaining delay, so the same warm-up does not run a second
    // time.
    m_warmTimer.reset();
    requestWarm();
    if (const std::shared_ptr<LiveTvWorkSlot> running = m_exclusive)
        co_await waitForSlot(running);
}

QCoro::Task<void> ChannelCarouselPrewarm::ensureVisibleChannels(QStringList ids)
{
    // The busy test has to come before runExclusive, which would drop this work and return the
    // slot of the other, leaving the caller to wait for a load it did not ask for.
    if (m_disposed || m_exclusive || !m_vm)
        co_return;
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    LiveTvGuideViewModel *vm = m_vm.get();
    std::function<QCoro::Task<void>()> work = [vm, ids]() { return vm->ensureProgramsForChannels(ids); };
    const std::shared_ptr<LiveTvWorkSlot> slot = runExclusive(std::move(work));
    co_await waitForSlot(slot);
    if (alive && !m_disposed)
        m_vm->scheduleBoundaryRefresh();
}

// When work is in flight, both `work` and `done` are dropped and the running slot is returned.
std::shared_ptr<LiveTvWorkSlot> ChannelCarouselPrewarm::runExclusive(std::function<QCoro::Task<void>()> work,
                                                                     std::function<void()> done)
{
    if (m_exclusive)
        return m_exclusive;
    auto slot = std::make_shared<LiveTvWorkSlot>();
    // Set before the work starts, because a task can end without ever suspending, and runWork then
    // clears the slot before runDetached returns.
    m_exclusive = slot;
    runDetached(runWork(this, FlowGeneration::ownerOnly(this), std::move(work), std::move(done), slot), lcPrewarm,
                "prewarm work");
    return slot;
}

// Static, with all it needs as parameters: they live in the coroutine's frame, so the work and its
// captured ids last until the load ends even if the owner goes first.
QCoro::Task<void> ChannelCarouselPrewarm::runWork(ChannelCarouselPrewarm *owner, FlowTicket alive,
                                                  std::function<QCoro::Task<void>()> work, std::function<void()> done,
                                                  std::shared_ptr<LiveTvWorkSlot> slot)
{
    try {
        co_await work();
    } catch (...) {
        // The failure stops here, so the follow-up still runs and the slot is still freed.
        qCDebug(lcPrewarm) << "a prewarm load failed:" << failureReason();
    }
    if (done && alive && !owner->m_disposed)
        done();
    // Pending work takes m_exclusive before this slot finishes. A waiter woken by finish()
    // therefore sees the next work and keeps waiting.
    if (alive && owner->m_exclusive == slot) {
        owner->m_exclusive.reset();
        owner->drainPending();
    }
    slot->finish();
}

QCoro::Task<void> ChannelCarouselPrewarm::waitForExclusiveWork()
{
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    // The ticket is tested first, so no member is read once the owner is gone.
    while (alive && !m_disposed && m_exclusive) {
        const std::shared_ptr<LiveTvWorkSlot> running = m_exclusive;
        co_await waitForSlot(running);
    }
}

void ChannelCarouselPrewarm::drainPending()
{
    if (m_disposed || m_exclusive)
        return;
    // One piece of work is started per call; a pending hourly refresh stays flagged until the
    // warm-up has ended and drains again.
    if (m_warmPending) {
        m_warmPending = false;
        runDetached(warm(), lcPrewarm, "pending warm-up");
    } else if (m_hourlyPending) {
        m_hourlyPending = false;
        runDetached(refreshHourly(), lcPrewarm, "pending hourly refresh");
    }
}

void ChannelCarouselPrewarm::dispose()
{
    if (m_disposed)
        return;
    // Work in flight is not cancelled here: its runWork sees the flag, skips the follow-up and
    // still finishes the slot for its waiters.
    m_disposed = true;
    m_warmTimer.reset();
    m_hourlyTimer.reset();
    m_hourlyDueAt.reset();
    if (m_vm) {
        m_vm->cancelBoundaryRefresh();
        m_vm->dispose();
    }
}

} // namespace tarvo
