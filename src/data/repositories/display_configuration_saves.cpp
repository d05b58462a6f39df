/*
 * Loads what the display settings need and saves changes to them one after another. enqueue adds
 * an edit to a queue, and a single drain coroutine works through it: it reads the configuration
 * afresh, applies the edit, writes the result and reports to the callback. Because each edit works
 * on a fresh read, a save builds on the ones before it instead of overwriting them with an old
 * copy.
 */
#include "data/repositories/display_configuration_saves.h"

#include "data/repositories/user_views_repository.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

#include <deque>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcDisplaySaves, "tarvotv.data.displayconfiguration")
}

QCoro::Task<std::optional<DisplayConfigurationState>> loadDisplayConfiguration(std::shared_ptr<UserViewsRepository> views)
{
    if (!views)
        co_return std::nullopt;
    // Both started before either is awaited; each awaited so that neither is left running.
    QCoro::Task<std::vector<AggregatedLibrary>> viewsTask = views->getAllViewsIncludingHidden();
    QCoro::Task<UserConfiguration> configurationTask = views->getUserConfiguration();
    DisplayConfigurationState state;
    // A failure is only noted, so that the second task is still awaited after the first has
    // failed.
    bool ok = true;
    try {
        state.libraries = co_await viewsTask;
    } catch (const std::exception &error) {
        qCDebug(lcDisplaySaves) << "the libraries were not read:" << error.what();
        ok = false;
    }
    try {
        state.configuration = co_await configurationTask;
    } catch (const std::exception &error) {
        qCDebug(lcDisplaySaves) << "the display configuration was not read:" << error.what();
        ok = false;
    }
    // All or nothing: libraries without their configuration, or the reverse, are not handed out.
    if (!ok)
        co_return std::nullopt;
    co_return state;
}

// Held by shared pointer, so a running drain can finish the queue after its owner is destroyed.
struct DisplayConfigurationSaves::State {
    struct Job {
        Edit edit;
        Done done;
        FlowTicket ticket;
    };
    std::shared_ptr<UserViewsRepository> views;
    std::deque<Job> jobs;
    bool running = false;
};

DisplayConfigurationSaves::DisplayConfigurationSaves(std::shared_ptr<UserViewsRepository> views)
    : m_state(std::make_shared<State>())
{
    m_state->views = std::move(views);
}

// Queued saves keep the state alive through the running drain.
DisplayConfigurationSaves::~DisplayConfigurationSaves() = default;

void DisplayConfigurationSaves::enqueue(Edit edit, Done done)
{
    m_state->jobs.push_back({std::move(edit), std::move(done), m_newest.start()});
    if (m_state->running)
        return;
    // Set before drain is called, because a QCoro task starts running at once. While it is true,
    // further calls only append, which keeps a second drain from starting.
    m_state->running = true;
    runDetached(drain(m_state), lcDisplaySaves, "saving the display configuration");
}

int DisplayConfigurationSaves::pending() const
{
    return int(m_state->jobs.size()) + (m_state->running && m_state->jobs.empty() ? 1 : 0);
}

QCoro::Task<void> DisplayConfigurationSaves::drain(std::shared_ptr<State> state)
{
    while (!state->jobs.empty()) {
        // Moved out before the first wait, since enqueue may add to the deque while the save runs.
        State::Job job = std::move(state->jobs.front());
        state->jobs.pop_front();
        DisplayConfigurationSaveOutcome outcome;
        try {
            if (!state->views)
                throw std::runtime_error("No server is signed in.");
            const UserConfiguration fresh = co_await state->views->getUserConfiguration();
            UserConfiguration next = job.edit(fresh);
            co_await state->views->updateUserConfiguration(next);
            // Reached only when the write succeeded, so saved stays unset after a failure.
            outcome.saved = std::move(next);
        } catch (...) {
            // Catches errors of the edit as well as of the server, and the loop goes on with the
            // next job.
            outcome.error = std::current_exception();
        }
        outcome.newest = job.ticket.valid();
        // running is still true here, so a callback that enqueues only appends, and the loop picks
        // the job up.
        if (job.done)
            job.done(outcome);
    }
    state->running = false;
}

DisplayConfigurationSaves::Edit DisplayConfigurationSaves::replaceOrderedViews(QStringList ids)
{
    return [ids = std::move(ids)](const UserConfiguration &fresh) { return fresh.copyWith(ids, std::nullopt, std::nullopt); };
}

DisplayConfigurationSaves::Edit DisplayConfigurationSaves::replaceExcludes(QStringList myMedia, QStringList latest)
{
    return [myMedia = std::move(myMedia), latest = std::move(latest)](const UserConfiguration &fresh) {
        // copyWith takes the latest list before the my-media list, the reverse of this function's
        // parameters. Both have the same type, so the compiler would not notice a swap.
        return fresh.copyWith(std::nullopt, latest, myMedia);
    };
}

} // namespace tarvo
