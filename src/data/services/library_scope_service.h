#pragma once

#include "data/models/shared_models.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class MediaServerClient;
class UserViewsRepository;

// Which of the server's libraries the signed-in user may see (the access
// policy's folders) and has not hidden from My Media. Every answer falls back
// to no restriction or to its input; the permitted set is asked for once per
// instance (one sign-in session).
class LibraryScopeService : public std::enable_shared_from_this<LibraryScopeService> {
public:
    static std::shared_ptr<LibraryScopeService> create(std::shared_ptr<MediaServerClient> client,
                                                       std::shared_ptr<UserViewsRepository> userViews);
    ~LibraryScopeService();

    // None: every library is permitted.
    QCoro::Task<std::optional<QSet<QString>>> permittedLibraryIds();
    QCoro::Task<QStringList> retainPermitted(QStringList libraryIds);
    // None: the caller need not scope its request.
    QCoro::Task<std::optional<QStringList>> visibleLibraryIds(QStringList itemTypes);

private:
    LibraryScopeService(std::shared_ptr<MediaServerClient> client, std::shared_ptr<UserViewsRepository> userViews);

    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<UserViewsRepository> m_userViews;
    std::optional<QSet<QString>> m_permitted;
    bool m_permittedLoaded = false;
};

} // namespace tarvo
