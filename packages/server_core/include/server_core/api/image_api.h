#pragma once

#include <QString>

#include <optional>

namespace tarvo {

// Absolute image URLs; no request is made. Emby URLs carry the access token in
// "api_key": strip it (stripSecretsFromUrl) before such a URL keys a cache or
// reaches a log.
class ImageApi {
public:
    virtual ~ImageApi() = default;
    virtual QString getPrimaryImageUrl(const QString &itemId, std::optional<int> maxWidth = std::nullopt,
                                       std::optional<int> maxHeight = std::nullopt,
                                       const std::optional<QString> &tag = std::nullopt) const = 0;
    virtual QString getBackdropImageUrl(const QString &itemId, int maxWidth, int index = 0,
                                        const std::optional<QString> &tag = std::nullopt) const = 0;
    virtual QString getThumbImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const = 0;
    virtual QString getLogoImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const = 0;
    virtual QString getBannerImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const = 0;
    virtual QString getChapterImageUrl(const QString &itemId, int chapterIndex, int maxWidth,
                                       const std::optional<QString> &tag) const = 0;
    virtual QString getUserImageUrl(const QString &userId) const = 0;
    virtual QString getTrickplayTileImageUrl(const QString &itemId, int tileIndex,
                                             const std::optional<QString> &mediaSourceId, int tileWidth) const = 0;
};

} // namespace tarvo
