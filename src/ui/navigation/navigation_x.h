#pragma once

#include <QString>

class QObject;

namespace tarvo {

class AppRouter;

// Navigation shortcuts for a screen. `context` is the calling page (its
// RoutePage, its item, or any object that lives as long as it); nothing
// happens once it is gone or no longer shown.
namespace NavigationX {

bool isMounted(const QObject *context);
// Pushes a top-level destination.
void navigateTopLevel(const QObject *context, const QString &location, AppRouter &router);
// Pops when the router can; otherwise, or when the pop fails, goes to "/home".
void popOrHome(const QObject *context, AppRouter &router);

} // namespace NavigationX
} // namespace tarvo
