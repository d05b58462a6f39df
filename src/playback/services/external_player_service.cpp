/*
 * Answers for a platform without a hand-off, and decides which items one would apply to. The
 * lookup goes through the virtual `listPlayers`, so an override's players are found without
 * overriding the lookup too; the eligibility test needs only the item's JSON.
 */
#include "playback/services/external_player_service.h"

#include <QSet>

namespace tarvo {

ExternalPlayerLaunchResult ExternalPlayerService::unsupported()
{
    ExternalPlayerLaunchResult result;
    result.failed = true;
    result.errorCode = QStringLiteral("UNSUPPORTED");
    result.message = QStringLiteral("External player is only available on Android.");
    return result;
}

std::optional<ExternalPlayerApp> ExternalPlayerService::findByComponent(const QString &componentName) const
{
    // Only the wanted name is trimmed; a listed name has to match it exactly, including case.
    const QString wanted = componentName.trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const ExternalPlayerApp &app : listPlayers()) {
        if (app.componentName == wanted)
            return app;
    }
    return std::nullopt;
}

bool isExternalPlayerEligibleItem(const QueueEntry &entry) { return isExternalPlayerEligibleItem(entry.raw()); }

bool isExternalPlayerEligibleItem(const nlohmann::json &item)
{
    static const QSet<QString> kinds{QStringLiteral("Movie"),     QStringLiteral("Episode"), QStringLiteral("Video"),
                                     QStringLiteral("Series"),    QStringLiteral("Season"),  QStringLiteral("Recording"),
                                     QStringLiteral("TvChannel"), QStringLiteral("Program")};
    if (!item.is_object())
        return false;
    const auto type = item.find("Type");
    // The string check comes before `get`, which throws on another JSON type. Kinds are
    // case-sensitive: "movie" is not eligible.
    if (type == item.end() || !type->is_string() || !kinds.contains(QString::fromStdString(type->get<std::string>())))
        return false;
    const auto media = item.find("MediaType");
    const QString mediaType = media != item.end() && media->is_string()
                                  ? QString::fromStdString(media->get<std::string>()).trimmed().toLower()
                                  : QString();
    // A missing or non-string media type leaves the text empty and passes, so the kind alone
    // decides. A "Video" with media type " Audio " becomes "audio" and is refused.
    return mediaType != QLatin1String("audio");
}

} // namespace tarvo
