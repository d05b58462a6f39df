/*
 * Finds the preview thumbnails of the playing entry, fetches their images ahead and lays out the
 * tiles for the seek bar. load() resets everything for an entry and takes the info from its record
 * or, failing that, from a thumbnail set on its server. The prefetch calls turn a position into
 * image indexes for precache(), which skips those already requested. placePreview() fills the tile
 * model from the same info, item and source id, so these must change together.
 */
#include "ui/screens/playback/trickplay_loader.h"

#include "data/repositories/trickplay_sources.h"
#include "playback/services/playing_records.h"
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"
#include "server_core/api/image_api.h"
#include "server_core/media_server_client.h"
#include "ui/components/player/player_services.h"

#include <QLoggingCategory>

#include <limits>

#include <algorithm>
#include <cmath>

namespace tarvo {

Q_LOGGING_CATEGORY(lcTrickplay, "tarvotv.player.trickplay")

namespace trickplay {

// Gives the address of one preview image, or no value when there is none to fetch. A sheet needs
// only its index; a single frame must lie inside info.frames, on a server with thumbnail sets, and
// the ticks and tag of a given resolution go before the frame's own.
std::optional<QString> imageUrl(MediaServerClient &client, std::int64_t index, const TrickplayInfo &info,
                                const QString &itemId, const std::optional<QString> &mediaSourceId,
                                const std::optional<TrickplayTileResolution> &resolution)
{
    // The tile call takes an int, so a larger index is refused here and not cut short by the cast.
    if (!info.isValid() || index < 0 || index > std::numeric_limits<int>::max())
        return std::nullopt;
    if (!info.usesIndividualFrames())
        return client.imageApi().getTrickplayTileImageUrl(itemId, int(index), mediaSourceId, int(info.width));
    if (index < 0 || std::size_t(index) >= info.frames.size())
        return std::nullopt;
    if (!trickplay_sources::listsThumbnailSets(client))
        return std::nullopt;
    const TrickplayFrameInfo &frame = info.frames[std::size_t(index)];
    const std::int64_t ticks = resolution && resolution->positionTicks ? *resolution->positionTicks : frame.positionTicks;
    const QString tag = resolution && resolution->imageTag ? *resolution->imageTag : frame.imageTag;
    return trickplay_sources::frameImageUrl(client, itemId, tag, mediaSourceId, ticks, int(info.width));
}

// Mixes a seed into 24 bits, 0 to 16777215. The same seed gives the same value each time, and seed
// 0 gives 0.
std::int64_t previewHash(std::int64_t seed)
{
    // Products wrap in unsigned arithmetic (a signed overflow is undefined);
    // the shifts stay arithmetic on the signed value.
    auto mix = [](std::int64_t h) {
        return std::int64_t(std::uint64_t((h >> 16) ^ h) * std::uint64_t(0x45D9F3B));
    };
    std::int64_t h = seed;
    h = mix(h);
    h = mix(h);
    h = (h >> 16) ^ h;
    return h & 0xFFFFFF;
}

QPointF previewLogoAlignment(std::int64_t n)
{
    // Division rounding down, which plain C++ division does not do below zero: 0 to 2 give group
    // 0, -1 to -3 give -1, and -4 gives -2. The three members of a group share one hashed
    // position.
    const std::int64_t g = n >= 0 ? n / 3 : -((-n + 2) / 3);
    // Scales the hash to the range -1 to 1; the sine then sets the members of a group apart by at
    // most 0.08. Seeds 2g+1 and 2g+2 keep the axes and the groups from sharing a hash.
    const double x = double(previewHash(2 * g + 1)) / 16777215.0 * 2 - 1 + 0.08 * std::sin(2.7 * double(n));
    const double y = double(previewHash(2 * g + 2)) / 16777215.0 * 2 - 1 + 0.08 * std::sin(3.3 * double(n) + 1.5);
    // The sine can carry a value near the edge to as much as 1.08.
    return {std::clamp(x, -1.0, 1.0), std::clamp(y, -1.0, 1.0)};
}

} // namespace trickplay

TrickplayLoader::TrickplayLoader(PlaybackManager &manager, std::shared_ptr<UserPreferences> preferences,
                                 std::shared_ptr<PlayerItemServices> items, std::shared_ptr<PlayerImages> images,
                                 const PlayerScreenFacts &screen, QObject *parent)
    : QObject(parent), m_manager(manager), m_preferences(std::move(preferences)), m_items(std::move(items)),
      m_images(std::move(images)), m_screen(screen),
      m_previewTiles(new RecordListModel<TrickplayPreviewTile>(
          {RecordListModel<TrickplayPreviewTile>::field("offset", &TrickplayPreviewTile::offset),
           RecordListModel<TrickplayPreviewTile>::field("source", &TrickplayPreviewTile::source),
           RecordListModel<TrickplayPreviewTile>::field("tileX", &TrickplayPreviewTile::tileX),
           RecordListModel<TrickplayPreviewTile>::field("tileY", &TrickplayPreviewTile::tileY),
           RecordListModel<TrickplayPreviewTile>::field("tileWidth", &TrickplayPreviewTile::tileWidth),
           RecordListModel<TrickplayPreviewTile>::field("tileHeight", &TrickplayPreviewTile::tileHeight)},
          this))
{
    // The mode decides available() and fullPicture() while m_info stays the same, so a change of
    // it has to be announced as well.
    m_preferences->watch(this, [this] { emit infoChanged(); }, PreferenceDeclarations::trickPlayMode);
}

bool TrickplayLoader::available() const { return m_info.has_value() && !previewsOff(); }

bool TrickplayLoader::fullPicture() const
{
    return m_preferences->get(PreferenceDeclarations::trickPlayMode) == pref::TrickplayMode::full;
}

TrickplayLoader::~TrickplayLoader() = default;

std::optional<QString> TrickplayLoader::currentMediaSourceId() const
{
    const std::optional<StreamResolutionResult> &resolution = m_manager.currentResolution();
    if (!resolution || resolution->mediaSourceId.isEmpty())
        return std::nullopt;
    return resolution->mediaSourceId;
}

bool TrickplayLoader::previewsOff() const
{
    return m_preferences->get(PreferenceDeclarations::trickPlayMode) == pref::TrickplayMode::disabled;
}

void TrickplayLoader::setInfo(std::optional<TrickplayInfo> info)
{
    m_info = std::move(info);
    emit infoChanged();
}

QCoro::Task<void> TrickplayLoader::load(QueueEntry entry)
{
    // This ticket goes stale when a newer load starts, the next one when the loader goes; both are
    // tested after the await.
    const FlowTicket loading = m_loads.start(this);
    const FlowTicket life = m_lifetime.join();
    const QString itemId = entry.id();
    const std::optional<QString> mediaSourceId = currentMediaSourceId();
    // Keyed by index alone: marks left from the previous item would keep the new item's images of
    // the same index from being fetched.
    m_requested.clear();
    m_mediaSourceId = mediaSourceId;
    m_itemId = itemId;
    m_client = m_items ? m_items->clientFor(entry) : nullptr;
    // Takes the previous item's thumbnails away at once, not only when the server has answered.
    setInfo(std::nullopt);

    std::optional<TrickplayInfo> info;
    if (entry.kind() != QueueEntry::Kind::offlineId)
        info = TrickplayInfo::fromItem(playing::recordOf(entry), mediaSourceId);
    const std::shared_ptr<MediaServerClient> client = m_client;
    if (!info && !itemId.isEmpty() && client && trickplay_sources::listsThumbnailSets(*client)) {
        ++m_loading;
        std::optional<TrickplayInfo> fromSet;
        try {
            fromSet = co_await trickplay_sources::thumbnailSetInfo(client, itemId, mediaSourceId, kThumbnailSetWidth);
        } catch (const std::exception &error) {
            qCDebug(lcTrickplay) << "no thumbnail set:" << error.what();
        }
        // Tested apart from the other ticket: a load overtaken by a newer one must still take back
        // its count in m_loading, but a destroyed loader must not be touched at all.
        if (!life)
            co_return;
        --m_loading;
        if (fromSet)
            info = std::move(fromSet);
    }
    if (!life || !loading)
        co_return;
    // Playback may have moved to another item or source without a new load, and this info would
    // then belong to the wrong one.
    const std::optional<QueueEntry> current = m_manager.currentItem();
    if (!current || current->id() != itemId || currentMediaSourceId() != mediaSourceId)
        co_return;
    m_mediaSourceId = mediaSourceId;
    setInfo(info && info->isValid() ? info : std::nullopt);
    // With the controls already open the viewer may seek at any moment, so the first images are
    // asked for now.
    if (m_info && m_screen.controlsVisible())
        directionalPrefetch(m_manager.state().positionMs(), true);
}

void TrickplayLoader::refreshIfNeeded()
{
    const std::optional<QueueEntry> current = m_manager.currentItem();
    if (!current || current->kind() == QueueEntry::Kind::offlineId)
        return;
    const std::optional<QString> source = currentMediaSourceId();
    // A source id that is not known yet is no reason to load again; one that differs from the
    // loaded one is, since the thumbnails depend on it.
    if (source && source != m_mediaSourceId)
        load(*current);
}

void TrickplayLoader::ambientPrefetch(qint64 positionMs)
{
    if (m_screen.controlsVisible())
        directionalPrefetch(positionMs, true);
    const qint64 duration = m_manager.state().durationMs();
    // Single frames are left to the directional plan above, which this method runs only while the
    // controls are visible.
    if (previewsOff() || !m_info || m_info->usesIndividualFrames() || duration <= 0)
        return;
    precache(TrickplayPrefetchPlanner::planImageIndexes(*m_info, std::chrono::milliseconds(positionMs),
                                                        std::chrono::milliseconds(duration)));
}

void TrickplayLoader::directionalPrefetch(qint64 positionMs, bool forward)
{
    const qint64 duration = m_manager.state().durationMs();
    if (previewsOff() || !m_info || !m_info->isValid() || duration <= 0)
        return;
    precache(TrickplayPrefetchPlanner::planSeekImageIndexes(
        *m_info, std::chrono::milliseconds(positionMs), std::chrono::milliseconds(duration),
        forward ? SeekDirection::forward : SeekDirection::back,
        m_preferences->get(PreferenceDeclarations::skipForwardLength),
        m_preferences->get(PreferenceDeclarations::skipBackLength)));
}

void TrickplayLoader::precache(const std::vector<std::int64_t> &indexes)
{
    if (indexes.empty() || !m_info || m_itemId.isEmpty() || !m_client || !m_images)
        return;
    for (const std::int64_t index : indexes) {
        if (m_requested.contains(index))
            continue;
        // Marked before the fetch, so calls that come while it is under way skip the index. A
        // missing address here, or a failure in fetchOne(), takes the mark off for a later try.
        m_requested.insert(index);
        const std::optional<QString> url = trickplay::imageUrl(*m_client, index, *m_info, m_itemId, m_mediaSourceId);
        if (!url) {
            m_requested.remove(index);
            continue;
        }
        // Joins the current load without starting one, so the ticket goes stale with the next
        // load().
        fetchOne(index, *url, m_loads.join(this));
    }
}

QCoro::Task<void> TrickplayLoader::fetchOne(std::int64_t index, QString url, FlowTicket loading)
{
    const FlowTicket life = m_lifetime.join();
    // Held by the coroutine, so the images object lasts through the await even when the loader
    // does not.
    const std::shared_ptr<PlayerImages> images = m_images;
    bool arrived = false;
    try {
        arrived = co_await images->fetch(url);
    } catch (const std::exception &error) {
        qCDebug(lcTrickplay) << "sheet" << index << "failed:" << error.what();
    }
    // After a newer load() the same index stands for another item's image, whose mark must stay.
    if (!arrived && life && loading)
        m_requested.remove(index);
}

QString TrickplayLoader::sheetSource(qint64 positionMs) const
{
    if (!m_info || !m_client || previewsOff())
        return {};
    // A position before the start counts as 0, here and in tileRect(), so picture and rectangle
    // come from the same tile.
    const TrickplayTileResolution tile = m_info->resolveTile(std::chrono::milliseconds(std::max<qint64>(positionMs, 0)));
    const std::optional<QString> url =
        trickplay::imageUrl(*m_client, tile.imageIndex, *m_info, m_itemId, m_mediaSourceId, tile);
    if (!url)
        return {};
    return m_images ? m_images->source(*url) : *url;
}

QRectF TrickplayLoader::tileRect(qint64 positionMs) const
{
    if (!m_info)
        return {};
    const TrickplayTileResolution tile = m_info->resolveTile(std::chrono::milliseconds(std::max<qint64>(positionMs, 0)));
    // The source rectangle holds edges while QRectF wants a size: left 320 and right 640 give x
    // 320 and width 320.
    return QRectF(tile.sourceRect.left, tile.sourceRect.top, tile.sourceRect.right - tile.sourceRect.left,
                  tile.sourceRect.bottom - tile.sourceRect.top);
}

// Makes one row for each offset from -slotsBefore to slotsAfter, so a plan with 2 and 2 gives five
// rows. Without thumbnails or a known duration the rows are emptied and the plan reset.
void TrickplayLoader::placePreview(qint64 positionMs, double barWidth, double freeHeight)
{
    QList<TrickplayPreviewTile> tiles;
    const qint64 duration = m_manager.state().durationMs();
    if (available() && duration > 0) {
        // At or past the end, the thumbnail of the last millisecond.
        positionMs = std::clamp<qint64>(positionMs, 0, duration - 1);
        TrickplayPreviewInputs in;
        in.followsPosition = m_preferences->get(PreferenceDeclarations::trickPlayFollowScrubPosition);
        in.stripMode = m_preferences->get(PreferenceDeclarations::trickPlayMode) == pref::TrickplayMode::strip;
        in.scalePercent = int(m_preferences->get(PreferenceDeclarations::trickPlayPreviewScalePercent));
        in.position = std::chrono::milliseconds(positionMs);
        // Keeps a skip length of 0 from giving a strip whose slots do not advance.
        in.stripStepMs = std::max<qint64>(m_preferences->get(PreferenceDeclarations::skipForwardLength), 1);
        in.duration = std::chrono::milliseconds(duration);
        in.frameAspect = aspect();
        in.durationMs = double(duration);
        in.positionMs = double(positionMs);
        in.availableHeight = freeHeight;
        in.stripOverscan = 16;
        in.availableWidth = barWidth;
        in.verticalPercent = int(m_preferences->get(PreferenceDeclarations::trickPlayVerticalPositionPercent));
        m_plan = TrickplayPreviewLayout::plan(in);
        for (int offset = -m_plan.slotsBefore; offset <= m_plan.slotsAfter; ++offset) {
            TrickplayPreviewTile tile;
            tile.offset = offset;
            const auto slot = m_plan.slotsByOffset.find(offset);
            // A slot without a position still gets its row, with an offset but no picture, so the
            // others keep their places.
            if (slot != m_plan.slotsByOffset.end() && slot->second.position) {
                // Slot positions count in microseconds: 12500000 becomes 12500 ms. One past the
                // end is held to the last millisecond, as above.
                const qint64 at = std::min<qint64>(slot->second.position->count() / 1000, duration - 1);
                tile.source = sheetSource(at);
                const QRectF rect = tileRect(at);
                tile.tileX = rect.x();
                tile.tileY = rect.y();
                tile.tileWidth = rect.width();
                tile.tileHeight = rect.height();
            }
            tiles << tile;
        }
    } else {
        m_plan = {};
    }
    // Set before the signal, so a listener finds rows and plan that belong together.
    m_previewTiles->setRows(tiles);
    emit previewPlaced();
}

} // namespace tarvo
