/*
 * Runs a screen's navigation request only while its context still counts as mounted; otherwise the
 * request is silently dropped.
 */
#include "ui/navigation/navigation_x.h"

#include "ui/navigation/app_router.h"

#include <QQuickItem>

namespace tarvo::NavigationX {

bool isMounted(const QObject *context)
{
    if (!context)
        return false;
    if (const auto *page = qobject_cast<const RoutePage *>(context))
        return !page->isClosed();
    // An item taken out of its window counts as unmounted even though the object still exists.
    if (const auto *item = qobject_cast<const QQuickItem *>(context))
        return item->window() != nullptr;
    return true;
}

void navigateTopLevel(const QObject *context, const QString &location, AppRouter &router)
{
    if (isMounted(context))
        router.push(location);
}

void popOrHome(const QObject *context, AppRouter &router)
{
    if (isMounted(context))
        router.popOrHome();
}

} // namespace tarvo::NavigationX
