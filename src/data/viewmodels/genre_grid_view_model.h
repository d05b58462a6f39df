#pragma once

// The state behind the genre grids: the movie and series genres of the whole
// server (read 200 at a time), or the genres of one library (one request).
// After each load an artwork step gives the genres without a picture of
// their own one borrowed from a few of their items, checks counts that the
// server left at 0, and removes the genres that turn out empty; it asks four
// genres at a time. A newer load makes every step of an older one stale.

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

struct GenreCardData {
    QString id;
    QString name;
    qint64 itemCount = 0;
    QString imageUrl;
    QString backdropUrl;
    bool needsFallback = false;
    bool operator==(const GenreCardData &) const = default;
};

struct GenreGridCollaborators {
    std::shared_ptr<MediaServerClient> client;
    // The library of the library page; none for the all-genres page.
    std::optional<QString> libraryId;
    // The "group items into collections" setting, read at each load.
    std::function<bool()> groupItems;
    // The width asked of the server for card pictures.
    int requestWidth = 400;
};

class GenreGridViewModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 200;
    static constexpr int kArtworkBatch = 4;

    explicit GenreGridViewModel(GenreGridCollaborators collaborators, QObject *parent = nullptr);
    ~GenreGridViewModel() override;

    // Loads the genres and then runs the artwork step; completes when both ended.
    QCoro::Task<void> load();
    void dispose();

    const QList<GenreCardData> &cards() const { return m_cards; }
    const std::shared_ptr<MediaServerClient> &client() const { return m_client; }
    bool isLoading() const { return m_loading; }
    bool hasFailed() const { return m_failed; }
    bool isLibraryPage() const { return m_libraryId.has_value(); }
    const QString &libraryName() const { return m_libraryName; }
    // "Movie", "Series" or "MusicAlbum" by the library's kind; empty otherwise.
    QString includeType() const;
    bool isMusicLibrary() const { return m_collectionType == QLatin1String("music"); }

signals:
    // The cards, the flags and the library's facts: a load's or an artwork
    // step's outcome moves them together.
    void changed();

private:
    QCoro::Task<bool> loadAll(FlowTicket ticket);
    QCoro::Task<bool> loadLibrary(FlowTicket ticket);
    QCoro::Task<void> artwork(FlowTicket ticket);
    QCoro::Task<void> processCard(QString genreId, FlowTicket ticket);
    void notify();

    std::shared_ptr<MediaServerClient> m_client;
    std::optional<QString> m_libraryId;
    std::function<bool()> m_groupItems;
    int m_requestWidth;
    QList<GenreCardData> m_cards;
    bool m_loading = true;
    bool m_failed = false;
    bool m_grouping = false;
    QString m_libraryName;
    QString m_collectionType;
    QSet<QString> m_usedArtwork;
    bool m_disposed = false;
    FlowGeneration m_loads;
};

} // namespace tarvo
