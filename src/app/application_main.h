#pragma once

#include <functional>

namespace tarvo {

class TarvoApplication;

// The whole process of the application from the command line to exit: options,
// the single-instance handover, the application, termination signals and the
// orderly shutdown. `started` (may be empty) sees the application once it
// runs; tests drive the real wiring through it.
int runApplication(int argc, char *argv[], const std::function<void(TarvoApplication &)> &started = {});

} // namespace tarvo
