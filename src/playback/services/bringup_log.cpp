/*
 * Turns the manager's state signals into log lines, one per phase change, by remembering the last
 * phase seen. Calling it twice for one manager would log everything twice.
 */
#include "playback/services/bringup_log.h"

#include "playback_core/playback_manager.h"

#include <QLoggingCategory>
#include <QStringList>

#include <memory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcBringup, "tarvotv.playback")

void logBringupPhases(PlaybackManager &manager)
{
    // Shared with the handler, which outlives this call and has to update the value.
    auto last = std::make_shared<PlaybackBringupPhase>(PlaybackBringupPhase::idle);
    QObject::connect(&manager, &PlaybackManager::bringupStateChanged, &manager,
                     [last](const PlaybackBringupState &s) {
                         // A signal that changes only details, such as the backend name, within
                         // the same phase is not logged.
                         if (s.phase == *last)
                             return;
                         *last = s.phase;
                         // Idle is remembered but not logged, so a new run that begins with the
                         // same phase as the last one ended in is logged again.
                         if (s.phase == PlaybackBringupPhase::idle)
                             return;
                         // Empty parts are skipped; with none left the brackets are dropped too.
                         QStringList details;
                         if (!s.backendName.isEmpty())
                             details << s.backendName;
                         if (!s.itemId.isEmpty())
                             details << QStringLiteral("item ") + s.itemId;
                         if (!s.playMethod.isEmpty())
                             details << s.playMethod;
                         if (!s.message.isEmpty())
                             details << QStringLiteral("error ") + s.message;
                         QString line = QStringLiteral("Bringup: ") + bringupPhaseName(s.phase);
                         if (!details.isEmpty())
                             line += QStringLiteral(" (") + details.join(QStringLiteral(", ")) + QLatin1Char(')');
                         if (s.phase == PlaybackBringupPhase::failed)
                             qCWarning(lcBringup).noquote() << line;
                         else
                             qCDebug(lcBringup).noquote() << line;
                     });
}

} // namespace tarvo
