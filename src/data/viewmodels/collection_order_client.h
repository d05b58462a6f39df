#pragma once

// The companion plugin's stored play order of a collection on the user's
// server ("/Velkora/Collections/<id>/Order"): read and written as a list of
// item ids. Never fails toward the caller.

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class PluginHttp;

class CollectionOrderClient {
public:
    explicit CollectionOrderClient(std::shared_ptr<MediaServerClient> client, QByteArray pinnedCertificateSha256 = {});
    ~CollectionOrderClient();

    // The stored order; none when there is none, the answer is not a list of
    // ids, or anything fails.
    QCoro::Task<std::optional<QStringList>> fetch(QString collectionId);
    // True when the plugin took the order (status 200 or 204).
    QCoro::Task<bool> save(QString collectionId, QStringList ids);

private:
    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<PluginHttp> m_http;
};

} // namespace tarvo
