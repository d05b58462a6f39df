#pragma once

// Helpers shared by the home view model's source files.

#include "data/async/completion_notifier.h"
#include "data/viewmodels/home_view_model.h"
#include "preference/user_preferences.h"
#include <signal_wait/await_signal_once.h>
#include "async_support/flow_guard.h"

#include <server_core/json_readers.h>

#include <QCoroTask>
#include <QPointer>

#include <chrono>
#include <memory>

namespace tarvo {

namespace home_detail {

// Opens once, from whichever side comes first.
struct Gate {
    bool done = false;
    CompletionNotifier notifier;
    void open();
};

// Waits for the task at most `limit` by the clock; the task runs on either way.
QCoro::Task<void> awaitAtMost(QCoro::Task<void> task, std::shared_ptr<Clock> clock, std::chrono::milliseconds limit);

QList<AggregatedItem> toQList(const AggregatedItemList &items);
AggregatedItemList fromQList(const QList<AggregatedItem> &items);
HiddenRowCandidate candidateOf(const AggregatedItem &item);
AggregatedItemList filterContinueWatching(UserPreferences &preferences, const AggregatedItemList &items);
AggregatedItemList filterNextUp(UserPreferences &preferences, const AggregatedItemList &items);
HomeRowPtr share(HomeRow row);

// An IMDb or movie-database chart section: its own preference, and any of its family.
bool chartSectionEnabled(const UserPreferences &preferences, pref::HomeSectionType type);

} // namespace home_detail

struct HomeViewModel::SectionQueue {
    QList<HomeSectionConfig> sections;
    int next = 0;
    int running = 0;
    home_detail::Gate done;
};

} // namespace tarvo
