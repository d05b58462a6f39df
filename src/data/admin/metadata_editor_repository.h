#pragma once

// The metadata editor's requests: the item with its "MetadataEditor" lists,
// the whole-item save, the content type, the refresh, and the images (the
// remote offers by page, a remote pick, a deletion, a local file's upload).

#include "data/admin/metadata_editor.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace tarvo {

class MediaServerClient;

struct MetadataEditorData {
    MetadataItem item;
    MetadataEditorInfo info;
};

// A picked file that cannot be sent: its kind is not an image the server
// takes, or it has no bytes.
struct MetadataImageFileError {
    enum Kind { unsupportedFormat, unreadable };
    Kind kind;
};

class MetadataEditorRepository {
public:
    struct Collaborators {
        std::function<std::shared_ptr<MediaServerClient>()> activeClient;
    };

    explicit MetadataEditorRepository(Collaborators collaborators);

    // The item (the client's default fields) and its editor lists, together.
    QCoro::Task<MetadataEditorData> load(QString itemId);
    // Only the item again, for the images' tags after an image action.
    QCoro::Task<MetadataItem> reloadItem(QString itemId);
    // Sends the whole update; answers the item as now stored.
    QCoro::Task<MetadataItem> save(QString itemId, MetadataItem item, MetadataForm form,
                                   QList<MetadataExternalIdInfo> infos);
    QCoro::Task<void> updateContentType(QString itemId, QString contentType);
    QCoro::Task<void> refresh(QString itemId, MetadataRefreshRequest request);
    QCoro::Task<RemoteImagePage> remoteImages(QString itemId, ImageType type, int page, QString provider);
    QCoro::Task<void> downloadRemoteImage(QString itemId, ImageType type, QString url);
    QCoro::Task<void> deleteImage(QString itemId, ImageType type);
    // Reads the file on a worker; MetadataImageFileError when it cannot be sent.
    QCoro::Task<void> uploadImage(QString itemId, ImageType type, QString filePath);
    // The preview address of one of the five cards; empty for other kinds.
    QString imageUrl(const QString &itemId, ImageType type, const std::optional<QString> &tag) const;
    // What the identify dialog searches and applies with.
    std::shared_ptr<MediaServerClient> client() const;

private:
    Collaborators m_c;
};

} // namespace tarvo
