#pragma once

// The state behind the folder browser: the top level lists the user's
// libraries; any other level lists the direct children of one folder,
// folders first and then by name, in pages of 100. The breadcrumb trail is
// built by walking up the folder's ancestors until the library, with a
// visited set so that a looping chain ends the walk. Paging keeps the
// server's numbering even when the parental filter drops items, and guesses
// from full pages when the server gives no total.

#include "data/catalogue/parental_filter.h"
#include "data/models/aggregated_item.h"
#include "data/models/shared_models.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class ImageApi;
class MediaServerClient;

enum class FolderBrowseState { loading, ready, error };

struct BreadcrumbEntry {
    QString id;   // the folder's id, "root" for the top level
    QString name; // as the server names it; may be empty
    bool operator==(const BreadcrumbEntry &) const = default;
};

struct FolderBrowseCollaborators {
    std::shared_ptr<MediaServerClient> client;
    // Stamped on every item; the client's base address when empty.
    QString serverId;
    // The user's libraries for the top level.
    std::function<QCoro::Task<std::vector<AggregatedLibrary>>()> libraries;
    ParentalFilterSource parentalFilter; // none: nothing blocked
};

// What a folder card shows, worked out from the item here.
struct FolderCardText {
    QString title;
    QString subtitle;
    QString imageUrl;
    QString itemType; // "Folder" for anything that opens as a folder
    bool navigable = false;
};

class FolderBrowseViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 100;
    static const BreadcrumbEntry &topLevel();

    explicit FolderBrowseViewModel(FolderBrowseCollaborators collaborators, QObject *parent = nullptr);
    ~FolderBrowseViewModel() override;

    // "root" or empty: the libraries; anything else that folder's children.
    QCoro::Task<void> loadFolder(QString folderId);
    QCoro::Task<void> loadMore();
    void dispose();

    FolderBrowseState state() const { return m_state; }
    const AggregatedItemList &items() const { return m_items; }
    qint64 totalCount() const { return m_total; }
    qint64 loadedCount() const { return m_loaded; }
    bool hasMore() const { return m_totalKnown ? m_loaded < m_total : m_moreWithoutTotal; }
    bool isLoadingMore() const { return m_loadingMore; }
    std::exception_ptr error() const { return m_error; }
    const QList<BreadcrumbEntry> &breadcrumbs() const { return m_trail; }
    QString currentFolderId() const { return m_trail.isEmpty() ? QString() : m_trail.constLast().id; }
    const std::optional<QString> &collectionType() const { return m_collectionType; }
    const std::shared_ptr<MediaServerClient> &client() const { return m_client; }

    // Series, seasons, box sets, albums and artists open here as folders;
    // the library grid has a test of its own.
    static bool isNavigableFolder(const AggregatedItem &item);
    // The card title: a folder the server took for a series or a box set
    // without metadata is named by its path.
    static QString displayName(const AggregatedItem &item);
    static FolderCardText cardOf(const AggregatedItem &item, const ImageApi *images, int maxWidth);

signals:
    // The state, the items, the trail and the paging counters: one load's or
    // page's outcome moves them together.
    void changed();

private:
    QCoro::Task<void> loadTopLevel(FlowTicket ticket);
    QCoro::Task<void> loadChildren(QString folderId, FlowTicket ticket);
    QCoro::Task<bool> fetchPage(QString folderId, int startIndex, FlowTicket ticket);
    void reset();
    void notify();

    std::shared_ptr<MediaServerClient> m_client;
    QString m_serverId;
    std::function<QCoro::Task<std::vector<AggregatedLibrary>>()> m_libraries;
    ParentalFilterSource m_parentalFilter;
    FolderBrowseState m_state = FolderBrowseState::loading;
    AggregatedItemList m_items;
    qint64 m_total = 0;
    qint64 m_loaded = 0;
    bool m_totalKnown = true;
    bool m_moreWithoutTotal = false;
    bool m_loadingMore = false;
    std::exception_ptr m_error;
    QList<BreadcrumbEntry> m_trail;
    std::optional<QString> m_collectionType;
    bool m_disposed = false;
    FlowGeneration m_loads;
};

} // namespace tarvo
