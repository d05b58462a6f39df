#pragma once

#include "server_core/models/admin.h"
#include "server_core/models/image_type.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace tarvo {

// Item metadata administration. Routes that moved between server versions are
// tried in order (404, 405 and 501 move on to the next).
class AdminItemsApi {
public:
    virtual ~AdminItemsApi() = default;

    virtual QCoro::Task<void> refreshItem(QString itemId, std::optional<bool> recursive = std::nullopt,
                                          std::optional<bool> replaceAllMetadata = std::nullopt,
                                          std::optional<bool> replaceAllImages = std::nullopt,
                                          MetadataRefreshMode metadataRefreshMode = MetadataRefreshMode::defaultRefresh,
                                          MetadataRefreshMode imageRefreshMode = MetadataRefreshMode::defaultRefresh) = 0;
    // An empty object for an answer that is not an object.
    virtual QCoro::Task<nlohmann::json> getMetadataEditor(QString itemId) = 0;
    // {"Images": [...], "Providers": [...], "TotalRecordCount": n}.
    virtual QCoro::Task<nlohmann::json> getRemoteImages(QString itemId, ImageType imageType,
                                                        std::optional<qint64> startIndex = std::nullopt,
                                                        std::optional<qint64> limit = std::nullopt,
                                                        std::optional<QString> providerName = std::nullopt,
                                                        std::optional<bool> includeAllLanguages = std::nullopt) = 0;
    virtual QCoro::Task<void> updateContentType(QString itemId, QString contentType) = 0;

    // The item object as the metadata editor edited it, sent unchanged.
    virtual QCoro::Task<void> updateItem(QString itemId, nlohmann::json item) = 0;
    virtual QCoro::Task<QList<nlohmann::json>> searchRemote(QString itemType, nlohmann::json searchQuery) = 0;
    virtual QCoro::Task<void> applyRemoteSearchResult(QString itemId, nlohmann::json searchResult,
                                                      bool replaceAllImages) = 0;
    virtual QCoro::Task<void> downloadRemoteImage(QString itemId, ImageType imageType, QString imageUrl) = 0;
    virtual QCoro::Task<void> deleteItemImage(QString itemId, ImageType imageType,
                                              std::optional<qint64> imageIndex = std::nullopt) = 0;
    // The picture is sent as Base64 text under the given content type.
    virtual QCoro::Task<void> uploadItemImage(QString itemId, QByteArray imageBytes, QByteArray contentType,
                                              ImageType imageType) = 0;
};

} // namespace tarvo
