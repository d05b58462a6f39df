#pragma once

// The user's display configuration ("OrderedViews", "MyMediaExcludes",
// "LatestItemsExcludes") written one save at a time: each save starts after
// the previous one ended, whether that one succeeded or not, reads the
// configuration again so that fields changed elsewhere survive, applies its
// own edit and sends the result. The newest queued save is the only one whose
// failure is reported as newest; saves already queued still run when the
// owner of the chain is gone.

#include "data/models/shared_models.h"
#include "server_core/models/server_user.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class UserViewsRepository;

// Every library of the user, hidden ones included, in the server's order,
// and the user's display configuration.
struct DisplayConfigurationState {
    std::vector<AggregatedLibrary> libraries;
    UserConfiguration configuration;
};

// Both asked at once; none when either read failed (or no repository).
QCoro::Task<std::optional<DisplayConfigurationState>> loadDisplayConfiguration(std::shared_ptr<UserViewsRepository> views);

struct DisplayConfigurationSaveOutcome {
    // The configuration the server accepted; none after a failure.
    std::optional<UserConfiguration> saved;
    std::exception_ptr error;
    // No save was queued after this one (and the chain's owner lives).
    bool newest = false;
};

class DisplayConfigurationSaves {
public:
    // The configuration read just before the save, made into the one to send.
    using Edit = std::function<UserConfiguration(const UserConfiguration &fresh)>;
    using Done = std::function<void(const DisplayConfigurationSaveOutcome &)>;

    explicit DisplayConfigurationSaves(std::shared_ptr<UserViewsRepository> views);
    ~DisplayConfigurationSaves();
    DisplayConfigurationSaves(const DisplayConfigurationSaves &) = delete;
    DisplayConfigurationSaves &operator=(const DisplayConfigurationSaves &) = delete;

    // Queues a save; `done` is called once it ended (also after the chain
    // is destroyed: it must check its own receiver).
    void enqueue(Edit edit, Done done);
    // Saves queued or running.
    int pending() const;

    // Edits that replace one list of the fresh configuration.
    static Edit replaceOrderedViews(QStringList ids);
    // Both exclusion lists ("MyMediaExcludes", "LatestItemsExcludes").
    static Edit replaceExcludes(QStringList myMedia, QStringList latest);

private:
    struct State;
    static QCoro::Task<void> drain(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
    FlowGeneration m_newest;
};

} // namespace tarvo
