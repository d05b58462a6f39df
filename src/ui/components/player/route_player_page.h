#pragma once

#include <QPointer>

#include <memory>

class QObject;

namespace tarvo {

class AppRouter;
class GlobalKeyFilter;
class PlayerPage;
class RoutePage;

// The page a player screen is shown on, in the application's router: the
// route's position, popping it, the back key's release and the next frame.
std::shared_ptr<PlayerPage> routePlayerPage(QPointer<AppRouter> router, QPointer<RoutePage> route,
                                            QPointer<GlobalKeyFilter> keys, QObject *frameContext);

} // namespace tarvo
