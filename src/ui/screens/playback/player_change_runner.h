#pragma once

#include "ui/components/player/player_services.h"

#include <async_support/flow_guard.h>
#include <QObject>

#include <functional>

namespace tarvo {

// One change of the player's tracks, subtitles or speed at a time: a change
// asked for while another runs is not started. A change that starts holds
// Back off for a moment (a second; the speed picker's three), which the
// screen carries out when told.
class PlayerChangeRunner : public QObject, public PlayerMutations {
    Q_OBJECT

public:
    static constexpr qint64 kMutationBackMs = 1000;
    static constexpr qint64 kSpeedPickerBackMs = 3000;

    explicit PlayerChangeRunner(QObject *parent = nullptr) : QObject(parent) {}

    // False (and nothing run) while another change runs.
    bool run(std::function<QCoro::Task<void>()> action, qint64 suppressBackMs = kMutationBackMs);
    bool runSingleMutation(std::function<QCoro::Task<void>()> change) override { return run(std::move(change)); }
    bool running() const { return m_running; }

signals:
    // A change starts: Back is held off for `suppressBackMs`.
    void started(qint64 suppressBackMs);

private:
    QCoro::Task<void> runChange(std::function<QCoro::Task<void>()> action);

    bool m_running = false;
    // Alive as long as the runner: a change that ends later checks it.
    FlowGeneration m_lifetime;
};

} // namespace tarvo
