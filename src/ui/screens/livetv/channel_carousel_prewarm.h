#pragma once

// Keeps the programmes of the TV player's channels loaded in a guide view
// model of its own, so the channel carousel opens with its cards and header
// filled: one second after the last of a run of tunes it loads them, then
// refreshes every hour and at programme boundaries. Its loads run one at a
// time; a warm-up or an hourly refresh asked for meanwhile waits as a single
// pending flag (a warm-up first), a neighbourhood load asked for meanwhile is
// dropped. The carousel borrows the view model and never disposes it.

#include "data/livetv/guide_records.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class LiveTvGuideViewModel;
class Timer;
struct LiveTvWorkSlot;

class ChannelCarouselPrewarm : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kWarmDelay{1000};
    static constexpr std::chrono::milliseconds kRefreshInterval{3'600'000};

    ChannelCarouselPrewarm(std::unique_ptr<LiveTvGuideViewModel> viewModel, std::shared_ptr<Clock> clock,
                           QObject *parent = nullptr);
    ~ChannelCarouselPrewarm() override;

    LiveTvGuideViewModel *viewModel() const { return m_vm.get(); }
    bool isWarm() const;
    const QList<GuideChannel> &channels() const { return m_channels; }
    bool disposed() const { return m_disposed; }
    bool workInFlight() const { return bool(m_exclusive); }
    std::optional<QDateTime> hourlyDueAt() const { return m_hourlyDueAt; }

    // A successful tune with the player's whole channel list.
    void tuned(const QList<GuideChannel> &channels);
    // The carousel opens: the data as fresh as the prewarm can make it.
    QCoro::Task<void> ensureReady();
    // The carousel's neighbourhood; dropped while other work runs.
    QCoro::Task<void> ensureVisibleChannels(QStringList ids);
    void dispose();

private:
    void requestWarm();
    QCoro::Task<void> warm();
    void armHourly();
    QCoro::Task<void> refreshHourly();
    // The work in flight, or this work started; the caller waits for the
    // result. `done` (when given) runs once the work has ended, failed or
    // not, before the work counts as no longer in flight.
    std::shared_ptr<LiveTvWorkSlot> runExclusive(std::function<QCoro::Task<void>()> work,
                                                 std::function<void()> done = {});
    QCoro::Task<void> waitForExclusiveWork();
    void drainPending();
    static QCoro::Task<void> runWork(ChannelCarouselPrewarm *owner, FlowTicket alive, std::function<QCoro::Task<void>()> work,
                                     std::function<void()> done, std::shared_ptr<LiveTvWorkSlot> slot);

    std::unique_ptr<LiveTvGuideViewModel> m_vm;
    std::shared_ptr<Clock> m_clock;
    QList<GuideChannel> m_channels;
    std::unique_ptr<Timer> m_warmTimer;
    std::unique_ptr<Timer> m_hourlyTimer;
    std::optional<QDateTime> m_hourlyDueAt;
    std::shared_ptr<LiveTvWorkSlot> m_exclusive;
    bool m_warmPending = false;
    bool m_hourlyPending = false;
    bool m_disposed = false;
};

} // namespace tarvo
