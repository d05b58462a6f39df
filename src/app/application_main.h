#pragma once

#include <QStringList>

#include <functional>

namespace tarvo {

class TarvoApplication;

// The whole process of the application from the command line to exit: options,
// the single-instance handover, the application, termination signals and the
// orderly shutdown. `started` (may be empty) sees the application once it
// runs; tests drive the real wiring through it. `moduleFolders` (may be
// empty), asked once the application object exists, names folders of QML
// modules loaded on demand (the web view's), added to the QML import path.
int runApplication(int argc, char *argv[], const std::function<void(TarvoApplication &)> &started = {},
                   const std::function<QStringList()> &moduleFolders = {});

} // namespace tarvo
