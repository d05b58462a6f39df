#pragma once

// The state behind a music library's page: its name, up to seven rows
// (recently added, last played, favourite albums, audio playlists, album
// artists, artists, albums) chosen by the profile's row switches and sorted
// by its sort choice, each row's paging, and the item that had focus last.
// Every load is numbered: only the newest started load may replace the rows,
// so quick changes in the row dialog never leave rows of older choices.

#include "data/models/aggregated_item.h"
#include "data/models/shared_models.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace tarvo {

class ImageApi;
class MediaServerClient;
class RowDataSource;
class UserPreferences;

namespace music_browse {
// The card's secondary line: artists of a track or album, a playlist's
// item count, an artist's album count.
QString subtitleOf(const AggregatedItem &item);
// The header's line under the focused item's name: the subtitle with the
// year in brackets for albums and tracks, else the subtitle or the year.
std::optional<QString> headerSubtitleOf(const AggregatedItem &item);
// The square artwork at most 300 high: a track's album, the item's own, its parent's.
std::optional<QString> imageUrlOf(const ImageApi &images, const AggregatedItem &item);
} // namespace music_browse

struct MusicBrowseCollaborators {
    std::shared_ptr<MediaServerClient> client;
    std::shared_ptr<RowDataSource> rows;
    std::shared_ptr<UserPreferences> preferences;
};

class MusicBrowseViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 15;

    MusicBrowseViewModel(MusicBrowseCollaborators collaborators, QString libraryId, QObject *parent = nullptr);
    ~MusicBrowseViewModel() override;

    // (Re)loads the name and every row; the rows change only when every
    // enabled row loaded and no newer load started meanwhile.
    QCoro::Task<void> load();
    // Empties the rows, then loads.
    QCoro::Task<void> refresh();
    // The next page of the row at that position; nothing when it has no
    // more, is loading more already or the index is out of range.
    QCoro::Task<void> loadMoreForRow(int rowIndex);
    void setFocusedItem(const AggregatedItem &item);

    const QString &libraryId() const { return m_libraryId; }
    const QString &libraryName() const { return m_libraryName; }
    const QList<HomeRow> &rows() const { return m_rows; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<AggregatedItem> &focusedItem() const { return m_focusedItem; }
    // The first last-played item, else the first item of any row.
    std::optional<AggregatedItem> featuredItem() const;
    QString serverId() const;
    const ImageApi &imageApi() const;
    bool isLoadingMore(const QString &rowId) const { return m_rowsLoadingMore.contains(rowId); }

signals:
    void changed();

private:
    MusicBrowseCollaborators m_c;
    QString m_libraryId;
    QString m_libraryName;
    QList<HomeRow> m_rows;
    bool m_isLoading = true;
    std::optional<AggregatedItem> m_focusedItem;
    QHash<QString, int> m_rowOffsets;
    QSet<QString> m_rowsLoadingMore;
    // Counts the replacements of the row list, so a page answered for an
    // older list is dropped.
    quint64 m_rowsRevision = 0;
    FlowGeneration m_loads;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
