#pragma once

// The server's requests of the artwork editor: the item read again, a
// category's images offered by the metadata providers, the writes (download,
// delete, clear, upload), whether the item's library saves artwork beside
// the media, and the companion plugin's write-access report. Each raises
// what its request raises.

#include "data/artwork/artwork_editing.h"
#include "data/models/aggregated_item.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

namespace artwork_requests {

using artwork_editing::RemoteArtwork;
using artwork_editing::WriteAccessFailure;

// The item as its server holds it now.
QCoro::Task<AggregatedItem> reloadItem(std::shared_ptr<MediaServerClient> client, QString id, QString serverId);
// The images the providers offer for the category ("Primary", "Backdrop", ...),
// of every language.
QCoro::Task<QList<RemoteArtwork>> remoteArtwork(std::shared_ptr<MediaServerClient> client, QString itemId,
                                                QString category);
QCoro::Task<void> downloadRemoteImage(std::shared_ptr<MediaServerClient> client, QString itemId, QString category,
                                      QString url);
// One image of the category; index only for a backdrop.
QCoro::Task<void> deleteImage(std::shared_ptr<MediaServerClient> client, QString itemId, QString category,
                              std::optional<qint64> index);
// Every image of the categories the item holds, backdrops from the last down
// so that the lower positions stay valid.
QCoro::Task<void> clearImages(std::shared_ptr<MediaServerClient> client, AggregatedItem item, QStringList categories);
QCoro::Task<void> uploadImage(std::shared_ptr<MediaServerClient> client, QString itemId, QByteArray bytes,
                              QByteArray contentType, QString category);
// Whether the library holding the path saves artwork beside the media.
QCoro::Task<bool> librarySavesArtworkBeside(std::shared_ptr<MediaServerClient> client, QString itemPath);

// The companion plugin's report of the libraries it could not write to.
class WriteAccessReport {
public:
    explicit WriteAccessReport(std::shared_ptr<const Json> report);
    // The library whose failed folder holds the item's path; throws when the
    // report is not a list of entries.
    std::optional<WriteAccessFailure> failureFor(const QString &itemPath) const;

private:
    std::shared_ptr<const Json> m_report;
};
// Asked with a client of its own, closed when the request ends (15 s time
// limits); certificatePin: the server's confirmed self-signed certificate.
QCoro::Task<WriteAccessReport> fetchWriteAccessReport(std::shared_ptr<MediaServerClient> client, QString token,
                                                      QByteArray certificatePin);

} // namespace artwork_requests

} // namespace tarvo
