#pragma once

#include "server_core/models/trickplay_thumbnail_set.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tarvo {

// Emby's separate trickplay thumbnail sets (Jellyfin carries trickplay data in the item).
class TrickplayApi {
public:
    virtual ~TrickplayApi() = default;
    // Nothing when the server has no set for the item (404) or the answer is unusable.
    virtual QCoro::Task<std::optional<TrickplayThumbnailSet>> getThumbnailSet(QString itemId,
                                                                              std::optional<QString> mediaSourceId,
                                                                              int width = 320) = 0;
    // Carries the access token: never log it.
    virtual QString getFrameImageUrl(const QString &itemId, const QString &imageTag,
                                     const std::optional<QString> &mediaSourceId, qint64 positionTicks,
                                     int maxWidth) const = 0;
};

} // namespace tarvo
