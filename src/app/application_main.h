#pragma once

#include <QStringList>

#include <functional>

namespace tarvo {

class TarvoApplication;

// What the executable adds around the application: parts loaded on demand
// that only it links (the web view's). Each may be empty.
struct ExecutableParts {
    // Once the application object exists.
    std::function<void()> applicationMade;
    // Folders of QML modules loaded on demand, added to the QML import path.
    std::function<QStringList()> moduleFolders;
    // Before the root window shows (its OpenGL context is made then).
    std::function<void()> beforeWindowShows;
};

// The whole process of the application from the command line to exit: options,
// the single-instance handover, the application, termination signals and the
// orderly shutdown. `started` (may be empty) sees the application once it
// runs; tests drive the real wiring through it.
int runApplication(int argc, char *argv[], const std::function<void(TarvoApplication &)> &started = {},
                   const ExecutableParts &parts = {});

} // namespace tarvo
