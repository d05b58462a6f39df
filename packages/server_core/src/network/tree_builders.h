#pragma once

#include <functional>

namespace tarvo::detail {

// The long-lived threads that build the parts of large answers side by side
// (json_release.cpp). Each also frees the trees it built, when the program's
// allocator can tell whose they are.

// How many there are: one per core this process may run on, at most eight.
unsigned treeBuilderCount();

// Runs work once on every builder thread and returns when each has returned;
// the first exception one of them raised is raised here. work must not wait
// for another call of this.
void runOnTreeBuilders(const std::function<void()> &work);

// Runs beside on one builder thread while this thread runs here; returns when
// both have returned, raising the first exception either raised. Neither may wait
// for a call of these.
void runBesideOnTreeBuilder(const std::function<void()> &beside, const std::function<void()> &here);

} // namespace tarvo::detail
