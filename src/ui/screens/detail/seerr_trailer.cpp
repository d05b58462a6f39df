/*
 * Tries the candidates in order, suspending at each step; the list and the callbacks are taken by
 * value so that they outlive the caller's own.
 */
#include "ui/screens/detail/seerr_trailer.h"

#include "ui/navigation/destinations.h"

namespace tarvo {

QCoro::Task<void> playSeerrTrailer(QStringList candidates, SeerrTrailerSteps steps)
{
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QString candidate = candidates.at(i);
        if (steps.opensExternally && steps.openExternally && steps.opensExternally(candidate)) {
            const bool opened = co_await steps.openExternally(candidate);
            if (opened || !steps.screenAlive())
                co_return;
        }
        if (!steps.screenAlive())
            co_return;
        const bool more = i + 1 < candidates.size();
        const QVariant result = co_await steps.push(Destinations::trailer(candidate), QVariant(more));
        // The type is tested because an invalid QVariant also converts to false, yet must end the
        // loop.
        if (!(result.typeId() == QMetaType::Bool && !result.toBool()) || !steps.screenAlive())
            co_return;
    }
}

} // namespace tarvo
