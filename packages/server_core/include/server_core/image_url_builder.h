#pragma once

#include "server_core/api/image_api.h"

#include <QList>
#include <QString>

#include <utility>

namespace tarvo {

// The image URLs of both server kinds: the same paths and query entries, put
// together by the kind's url() (its base URL, how it encodes the query and
// whether the token rides along). An id that cannot be a path segment (empty,
// "." or "..") gives no URL: an empty text.
class ImageUrlBuilder : public ImageApi {
public:
    using Entries = QList<std::pair<QString, QString>>;

    QString getPrimaryImageUrl(const QString &itemId, std::optional<int> maxWidth, std::optional<int> maxHeight,
                               const std::optional<QString> &tag) const final;
    QString getBackdropImageUrl(const QString &itemId, int maxWidth, int index, const std::optional<QString> &tag) const final;
    QString getThumbImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const final;
    QString getLogoImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const final;
    QString getBannerImageUrl(const QString &itemId, int maxWidth, const std::optional<QString> &tag) const final;
    QString getChapterImageUrl(const QString &itemId, int chapterIndex, int maxWidth,
                               const std::optional<QString> &tag) const final;
    QString getUserImageUrl(const QString &userId) const final;
    QString getTrickplayTileImageUrl(const QString &itemId, int tileIndex, const std::optional<QString> &mediaSourceId,
                                     int tileWidth) const final;

    // "/<collection>/<id><rest>", or nothing when the id cannot be a path segment.
    static std::optional<QString> idPath(const char *collection, const QString &id, const QString &rest);

protected:
    // The absolute URL of a path on the server with these query entries (in order).
    virtual QString url(const QString &path, Entries entries) const = 0;

private:
    QString urlOf(const char *collection, const QString &id, const QString &rest, Entries entries) const;
};

} // namespace tarvo
