#pragma once

#include "data/models/trickplay_info.h"
#include "playback_core/queue_entry.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>
#include <QCoroTask>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class PlaybackManager;
class PlayerImages;
class PlayerItemServices;
class PlayerScreenFacts;
class UserPreferences;

namespace trickplay {

// The address of a sheet (tiled thumbnails) or a frame (one image per
// thumbnail, servers with thumbnail sets); none for a frame index outside the
// list or a server without thumbnail sets.
std::optional<QString> imageUrl(MediaServerClient &client, std::int64_t index, const TrickplayInfo &info,
                                const QString &itemId, const std::optional<QString> &mediaSourceId,
                                const std::optional<TrickplayTileResolution> &resolution = std::nullopt);

// The mixing hash behind the settings preview's simulated frames: 64-bit
// wrapping products, arithmetic shifts, the low 24 bits.
std::int64_t previewHash(std::int64_t seed);
// Where the simulated frame n puts the logo, each coordinate in -1..1.
QPointF previewLogoAlignment(std::int64_t n);

} // namespace trickplay

// One thumbnail of the seek preview: its offset from the current one, its
// sheet (empty: the slot keeps its place but shows nothing) and the tile in it.
struct TrickplayPreviewTile {
    int offset = 0;
    QString source;
    double tileX = 0, tileY = 0, tileWidth = 0, tileHeight = 0;
    bool operator==(const TrickplayPreviewTile &) const = default;
};

// The seek thumbnails of the playing item: loads their description for the
// media source that plays (the item's own, or the server's thumbnail set),
// builds the sheet addresses and fetches sheets ahead of need, each once per
// load unless it failed.
class TrickplayLoader : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by VideoPlayerState")
    Q_PROPERTY(bool available READ available NOTIFY infoChanged)
    // The grid of one sheet (1 × 1 for one image per frame); the three follow one description.
    Q_PROPERTY(int columns READ columns NOTIFY infoChanged)
    Q_PROPERTY(int rows READ rows NOTIFY infoChanged)
    Q_PROPERTY(double aspect READ aspect NOTIFY infoChanged)
    // The viewer's preview: one frame over the whole picture while scrubbing.
    Q_PROPERTY(bool fullPicture READ fullPicture NOTIFY infoChanged)
    // The placed seek preview (placePreview): the tiles of the strip (one
    // outside strip mode), where the strip starts within the bar's width,
    // the tile size and how far it rises. They change together.
    Q_PROPERTY(RecordListModelBase *previewTiles READ previewTiles CONSTANT)
    Q_PROPERTY(double previewLeft READ previewLeft NOTIFY previewPlaced)
    Q_PROPERTY(double previewTileWidth READ previewTileWidth NOTIFY previewPlaced)
    Q_PROPERTY(double previewTileHeight READ previewTileHeight NOTIFY previewPlaced)
    Q_PROPERTY(double previewTravel READ previewTravel NOTIFY previewPlaced)

public:
    static constexpr int kThumbnailSetWidth = 320;

    // items: the entries' servers (none: no previews); images: the image
    // cache the sheets are fetched into (none: nothing is fetched and the
    // sheets show by their addresses); screen: whether the controls show (a
    // finished load then prefetches around the position); it outlives the loader.
    TrickplayLoader(PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences,
                    std::shared_ptr<PlayerItemServices> items, std::shared_ptr<PlayerImages> images,
                    const PlayerScreenFacts &screen, QObject *parent = nullptr);
    ~TrickplayLoader() override;

    // A description is loaded and the viewer has not turned previews off.
    bool available() const;
    int columns() const { return m_info && !m_info->usesIndividualFrames() ? int(m_info->tileWidth) : 1; }
    int rows() const { return m_info && !m_info->usesIndividualFrames() ? int(m_info->tileHeight) : 1; }
    // Frame height over width.
    double aspect() const { return m_info && m_info->width > 0 ? double(m_info->height) / double(m_info->width) : 9.0 / 16.0; }
    bool fullPicture() const;
    RecordListModelBase *previewTiles() const { return m_previewTiles; }
    double previewLeft() const { return m_plan.left; }
    double previewTileWidth() const { return m_plan.tileWidth; }
    double previewTileHeight() const { return m_plan.tileHeight; }
    double previewTravel() const { return m_plan.verticalTravel; }
    const std::optional<TrickplayInfo> &info() const { return m_info; }
    std::optional<QString> mediaSourceId() const { return m_mediaSourceId; }
    const QSet<std::int64_t> &requested() const { return m_requested; }
    // A load waits for the server.
    bool loading() const { return m_loading > 0; }

    // The description for the entry, for the media source that plays now.
    QCoro::Task<void> load(QueueEntry entry);
    // Loads again when another media source plays than the one loaded for.
    void refreshIfNeeded();
    // Per position update: forward around the position while the controls
    // show, then the next sheet.
    void ambientPrefetch(qint64 positionMs);
    void directionalPrefetch(qint64 positionMs, bool forward);
    void precache(const std::vector<std::int64_t> &indexes);

    // The image source and the tile within it for a position (empty without
    // previews).
    Q_INVOKABLE QString sheetSource(qint64 positionMs) const;
    Q_INVOKABLE QRectF tileRect(qint64 positionMs) const;
    // Lays the seek preview out for a position over a bar of that width with
    // that much free height above it, by the viewer's size, position, follow
    // and strip choices.
    Q_INVOKABLE void placePreview(qint64 positionMs, double barWidth, double freeHeight);

signals:
    // A new description (none while loading or without previews): info().
    void infoChanged();
    void previewPlaced();

private:
    QCoro::Task<void> fetchOne(std::int64_t index, QString url, FlowTicket loading);
    bool previewsOff() const;
    std::optional<QString> currentMediaSourceId() const;
    void setInfo(std::optional<TrickplayInfo> info);

    PlaybackManager &m_manager;
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<PlayerItemServices> m_items;
    std::shared_ptr<PlayerImages> m_images;
    const PlayerScreenFacts &m_screen;
    std::optional<TrickplayInfo> m_info;
    std::optional<QString> m_mediaSourceId;
    QString m_itemId;
    std::shared_ptr<MediaServerClient> m_client;
    FlowGeneration m_loads; // a sheet's answer counts for the load that asked for it
    int m_loading = 0;
    QSet<std::int64_t> m_requested;
    TrickplayPreviewPlan m_plan;
    RecordListModel<TrickplayPreviewTile> *m_previewTiles;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
