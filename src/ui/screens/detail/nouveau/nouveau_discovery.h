#pragma once

// The nouveau page's discovery rails: the server's similar titles and the
// request service's similar titles and recommendations, told apart by
// identity keys, each title in one rail only and never the item itself.
// The section itself: which rails it lays out, when placeholders show (only
// after 450 ms of waiting), how each rail's content fades in, and the cards.

#include "data/models/aggregated_item.h"
#include "data/viewmodels/detail_discovery.h"
#include "preference/preference_enum_types.h"
#include "ui/screens/detail/classic_detail_page.h"
#include "util/models/record_list_model.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class ImageApi;
class Timer;

// An item's identity keys, in order: "tmdb:<kind>:<id>" with a movie-database
// id; "title:<kind>:<name folded for case and spaces>|year:<year or empty>"
// with a name; else "server:<server id>|id:<id>". The kind is "tv" for a
// series, "movie" for a film, "unknown" without a type, else the type in
// lower case.
QStringList nouveauIdentityKeys(const AggregatedItem &item);

// The server's similar titles without the item itself and each title once
// (the first wins).
QList<AggregatedItem> nouveauDedupedRelated(const std::optional<AggregatedItem> &current,
                                            const QList<AggregatedItem> &similar);

// The server's titles that always stay in the related rail, whatever the
// request service returns.
inline constexpr int kNouveauProtectedRelated = 7;

struct NouveauDiscoveryInputs {
    std::optional<AggregatedItem> current;
    QList<AggregatedItem> baseRelated;       // already de-duplicated (nouveauDedupedRelated)
    bool hasSeerrState = false;              // the request service answered for the item
    QList<AggregatedItem> seerrSimilar;      // as items of the server "seerr"
    QList<AggregatedItem> seerrRecommendations;
    bool showsSeerrSimilar = true;
    bool showsSeerrRecommendations = true;
};
struct NouveauDiscoveryLists {
    QList<AggregatedItem> related;
    QList<AggregatedItem> recommendations;
};
// The first seven server titles stay in the related rail and push their
// duplicates out of the recommendations; any other duplicate stays in the
// recommendations and leaves the related rail; within a rail the first
// occurrence wins.
NouveauDiscoveryLists nouveauDiscoveryLists(const NouveauDiscoveryInputs &in);

// Which of the page's discovery parts the user shows.
struct NouveauDiscoveryShown {
    bool baseRelated = true;           // the server's similar titles
    bool seerrSimilar = true;
    bool seerrRecommendations = true;
};

// A film or a series only.
bool nouveauDiscoverySupports(const std::optional<QString> &type);
// Whether the page lays the section out: while the server's similar titles
// load (when shown), or the request service's titles are awaited, or any of
// the shown lists has titles.
bool nouveauDiscoveryIncluded(const std::optional<AggregatedItem> &item, const DetailDiscoverySources &sources,
                              const NouveauDiscoveryShown &shown);

struct NouveauDiscoveryLayout {
    double availableWidth = 0;
    double posterWidth = 0;
    double gap = 0;
    double posterHeight = 0;
    double railHeight = 0; // a compact rail keeps room for a two-line caption
    int skeletonCount = 0;
    bool compact = false;
    bool operator==(const NouveauDiscoveryLayout &) const = default;
};
// Compact (a phone, not a TV): posters of 126 to 172 px with 12 px gaps and
// a peek of the next; else 6.15 posters and six 40 px gaps fill the width.
NouveauDiscoveryLayout nouveauDiscoveryLayout(double width, bool compact);

// One of the section's two rails.
class NouveauDiscoveryRailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the discovery section")
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QObject *cards READ cardsObject CONSTANT FINAL)
    Q_PROPERTY(int count READ count NOTIFY changed FINAL)
    Q_PROPERTY(QString memoryKey READ memoryKey CONSTANT FINAL)
    // Laid out: it has titles, or still waits for them.
    Q_PROPERTY(bool built READ built NOTIFY changed FINAL)
    // Placeholder posters stand in its empty content area.
    Q_PROPERTY(bool skeleton READ skeleton NOTIFY changed FINAL)
    // Where the content area's opacity goes, and whether it fades there
    // from 0 (over fadeMs) or is set at once (opacityMoved tells each move).
    Q_PROPERTY(double opacity READ opacity NOTIFY changed FINAL)
    Q_PROPERTY(bool fades READ fades NOTIFY changed FINAL)
    Q_PROPERTY(int fadeMs READ fadeMs CONSTANT FINAL)

public:
    static constexpr std::chrono::milliseconds kFade{220};

    NouveauDiscoveryRailModel(QString title, QString memoryKey, QObject *parent = nullptr);
    ~NouveauDiscoveryRailModel() override;

    QString title() const { return m_title; }
    QObject *cardsObject() const;
    const RecordListModel<DetailCard> &cards() const { return *m_cards; }
    int count() const { return int(m_cards->rows().size()); }
    QString memoryKey() const { return m_memoryKey; }
    bool built() const { return m_built; }
    bool skeleton() const { return m_skeleton && count() == 0; }
    bool revealed() const { return m_revealed; }
    double opacity() const { return m_opacity; }
    bool fades() const { return m_fades; }
    int fadeMs() const { return int(kFade.count()); }
    const QList<AggregatedItem> &items() const { return m_items; }

    // No titles, nothing shown (another item's page, or none).
    void clear();
    // The titles stay; neither they nor the skeleton show (the item's page anew).
    void hide();
    // The titles and their cards; `built` as the property.
    void fill(const QList<AggregatedItem> &items, QList<DetailCard> cards, bool built);
    struct SyncState {
        // Its titles are still expected.
        bool waiting = false;
        // The wait before a skeleton shows is over.
        bool graceElapsed = false;
        // The page's first pass (titles then fade in even over a skeleton).
        bool initial = false;
    };
    // Reveals titles that arrived, shows the skeleton while they are awaited
    // past the grace, and hides a skeleton nothing will replace.
    void sync(const SyncState &state);

signals:
    void changed();
    // The content area's opacity moves: faded from 0 to `to`, or set.
    void opacityMoved(double to, bool fade);

private:
    void moveOpacity(double to, bool fade);

    QString m_title;
    QString m_memoryKey;
    std::unique_ptr<RecordListModel<DetailCard>> m_cards;
    QList<AggregatedItem> m_items;
    bool m_built = false;
    bool m_skeleton = false;
    bool m_revealed = false;
    double m_opacity = 0;
    bool m_fades = false;
};

// The section: the server's similar titles (the first list of the item
// kept in its order while the item stays) with the request service's, and
// the service's recommendations; placeholders only once a rail has waited
// 450 ms, its content then shown at full opacity without a second fade.
class NouveauDiscoveryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the nouveau page")
    Q_PROPERTY(tarvo::NouveauDiscoveryRailModel *related READ related CONSTANT FINAL)
    Q_PROPERTY(tarvo::NouveauDiscoveryRailModel *recommendations READ recommendations CONSTANT FINAL)
    Q_PROPERTY(bool shown READ shown NOTIFY changed FINAL)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed FINAL)
    Q_PROPERTY(double posterWidth READ posterWidth NOTIFY changed FINAL)
    Q_PROPERTY(double posterHeight READ posterHeight NOTIFY changed FINAL)
    Q_PROPERTY(double gap READ gap NOTIFY changed FINAL)
    Q_PROPERTY(double railHeight READ railHeight NOTIFY changed FINAL)
    Q_PROPERTY(int skeletonCount READ skeletonCount NOTIFY changed FINAL)
    Q_PROPERTY(bool compact READ compact NOTIFY changed FINAL)
    // A phone held upright: each poster's name under it.
    Q_PROPERTY(bool captions READ captions NOTIFY changed FINAL)

public:
    static constexpr std::chrono::milliseconds kSkeletonGrace{450};

    // The rails' focus-memory keys start with `memoryPrefix`.
    explicit NouveauDiscoveryModel(const QString &memoryPrefix, QObject *parent = nullptr);
    ~NouveauDiscoveryModel() override;

    struct Inputs {
        std::optional<AggregatedItem> item;
        DetailDiscoverySources sources;
        NouveauDiscoveryShown shown;
        const ImageApi *images = nullptr;
        QString movieDatabaseRoot;
        pref::WatchedIndicatorBehavior watched = pref::WatchedIndicatorBehavior::always;
        bool compactMobile = false;
        bool phonePortrait = false;
    };
    // The page's state after any change; another item starts afresh.
    void update(const Inputs &in);
    void clear();
    // The grace period's clock (none: the system's).
    void setClock(std::shared_ptr<Clock> clock);

    NouveauDiscoveryRailModel *related() const { return m_related; }
    NouveauDiscoveryRailModel *recommendations() const { return m_recommendations; }
    bool shown() const { return m_related->built() || m_recommendations->built(); }
    double availableWidth() const { return m_width; }
    void setAvailableWidth(double width);
    double posterWidth() const { return m_layout.posterWidth; }
    double posterHeight() const { return m_layout.posterHeight; }
    double gap() const { return m_layout.gap; }
    double railHeight() const { return m_layout.railHeight; }
    int skeletonCount() const { return m_layout.skeletonCount; }
    bool compact() const { return m_layout.compact; }
    bool captions() const { return m_captions; }
    bool graceElapsed() const { return m_graceElapsed; }

signals:
    void changed();

private:
    void reset();
    void rebuild();
    void sync(bool initial);
    void graceOver();
    void publish();

    NouveauDiscoveryRailModel *m_related;
    NouveauDiscoveryRailModel *m_recommendations;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<Timer> m_grace;
    Inputs m_in;
    QString m_itemId;
    bool m_hasItem = false;
    std::optional<QList<AggregatedItem>> m_capturedBase;
    bool m_relatedWaiting = false;
    bool m_recommendationsWaiting = false;
    bool m_graceElapsed = false;
    bool m_captions = false;
    double m_width = 0;
    NouveauDiscoveryLayout m_layout;
};

} // namespace tarvo
