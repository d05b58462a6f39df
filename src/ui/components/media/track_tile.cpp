/*
 * Builds the texts and the thumbnail of one track row and turns its keys into signals. The two
 * free functions only read the track, while the logic object holds the row's flags and place. A
 * key passes up to three stages, the Up action, the reordering and the press tracker of the select
 * key, and the first stage that takes it ends its path. The object moves no rows itself: a move
 * signal carries the row's index and the receiver does the work.
 */
#include "ui/components/media/track_tile.h"

#include "data/catalogue/detail_page_rules.h"

#include <async_support/clock.h>
#include "data/models/aggregated_item.h"
#include "data/text/time_labels.h"
#include "ui/components/drawn/key_press.h"
#include "util/focus/dpad_keys.h"

#include <server_core/api/image_api.h>

namespace tarvo {

namespace {

constexpr int kThumbnailSize = 120;
const QString kFactSeparator = QStringLiteral(" • ");

// A track without a runtime gets no length at all. For "Audio" the runtime is cut to whole
// seconds, and a negative one counts as zero: 187.9 s becomes 187, 187 / 60 is 3 and 187 % 60 is
// 7, padded to "3:07". Minutes are not folded into hours, so 3700 s reads "61:40".
std::optional<QString> trackDuration(const AggregatedItem &track)
{
    const std::optional<Micros> runtime = track.runtime();
    if (!runtime)
        return std::nullopt;
    if (track.rawType() == "Audio") {
        const qint64 seconds = std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(*runtime).count());
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    }
    return formatRuntimeShort(*runtime, ZeroMinutes::Show);
}

} // namespace

TrackTileText trackTileText(const AggregatedItem &track, const TrackTileOptions &options)
{
    TrackTileText text;
    const std::optional<std::int64_t> index = track.indexNumber();
    text.number = QString::number(!options.isPlaylist && index ? *index : options.position);

    const bool episode = track.rawType() == "Episode";
    const std::optional<QString> series = track.seriesName();
    text.title = episode && series ? *series : track.name();

    QStringList parts;
    // The "S1:E2" prefix needs both numbers; with either one missing the name stands alone.
    if (episode) {
        const std::optional<std::int64_t> season = track.parentIndexNumber();
        if (season && index)
            parts.append(QStringLiteral("S%1:E%2 - %3").arg(*season).arg(*index).arg(track.name()));
        else
            parts.append(track.name());
    } else if (!options.isAudiobook) {
        QString artists = track.artists().join(QStringLiteral(", "));
        if (artists.isEmpty())
            artists = track.albumArtist().value_or(QString());
        const QString album = track.album().value_or(QString());
        // An album without artists stands alone, so no separator trails it.
        if (options.showAlbum && !album.isEmpty())
            parts.append(artists.isEmpty() ? album : album + kFactSeparator + artists);
        else if (!artists.isEmpty())
            parts.append(artists);
    }
    if (const std::optional<QString> duration = trackDuration(track))
        parts.append(*duration);
    // An episode with an empty name would otherwise put a bare separator before the length.
    parts.removeAll(QString());
    text.subtitle = parts.join(kFactSeparator);
    return text;
}

TrackThumbnail trackTileThumbnail(const AggregatedItem &track, const ImageApi &images)
{
    const QString owner = track.primaryImageItemId().value_or(track.id());
    if (const std::optional<QString> thumb = track.thumbImageTag())
        return {images.getThumbImageUrl(owner, kThumbnailSize, thumb), false};
    if (const QStringList backdrops = track.backdropImageTags(); !backdrops.isEmpty())
        return {images.getBackdropImageUrl(owner, kThumbnailSize, 0, backdrops.first()), false};
    if (const std::optional<QString> primary = track.primaryImageTag())
        return {images.getPrimaryImageUrl(owner, std::nullopt, kThumbnailSize, primary), false};
    if (const std::optional<QString> logo = track.logoImageTag())
        return {images.getLogoImageUrl(owner, kThumbnailSize, logo), true};
    return {};
}

TrackTileLogic::TrackTileLogic(QObject *parent) : TrackTileLogic(Clock::system()->createTimer(TimerAccuracy::precise), parent) {}

TrackTileLogic::TrackTileLogic(std::unique_ptr<Timer> timer, QObject *parent)
    : QObject(parent)
    , m_press(std::make_unique<KeyPressTracker>(std::move(timer)))
{
}

TrackTileLogic::~TrackTileLogic() = default;

bool TrackTileLogic::handleKey(int key, int phase)
{
    // The view hands the phase over as a plain int, so values outside the enumeration, such as -1,
    // are turned away before the cast and the key counts as unused.
    if (phase < 0 || phase > int(KeyPhase::Up))
        return false;
    const KeyPhase keyPhase = KeyPhase(phase);
    const bool downOrRepeat = keyPhase != KeyPhase::Up;
    if (downOrRepeat && m_hasUp && DpadKeys::isUpKey(key)) {
        emit up();
        return true;
    }
    if (downOrRepeat && m_reorderable) {
        const bool towardUp = m_mirrored ? DpadKeys::isRightKey(key) : DpadKeys::isLeftKey(key);
        const bool towardDown = m_mirrored ? DpadKeys::isLeftKey(key) : DpadKeys::isRightKey(key);
        if (towardUp) {
            // At either end of the list the signal is withheld but the key still counts as used,
            // so focus does not slip sideways out of the row. With 5 rows, index 4 is not below 4
            // and no moveDown is sent.
            if (m_hasMoveUp && m_index > 0) {
                emit moveUp(m_index);
                emit keepVisible();
            }
            return true;
        }
        if (towardDown) {
            if (m_hasMoveDown && m_index < m_count - 1) {
                emit moveDown(m_index);
                emit keepVisible();
            }
            return true;
        }
    }
    DpadKeyInput input;
    input.key = key;
    input.phase = keyPhase;
    // Select activates on its release; held 500 ms, or the context-menu key,
    // asks for the actions.
    return m_press->handle({true, true, true}, input, [this] { emit activated(); }, [this] { emit actionsRequested(); })
           == KeyResult::Handled;
}

int TrackTileLogic::dropIndex(double offset, double pitch) const
{
    return dragDropIndex(m_index, m_count, offset, pitch);
}

void TrackTileLogic::pointerLongPress()
{
    if (!m_reorderable)
        emit actionsRequested();
}

} // namespace tarvo
