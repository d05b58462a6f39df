/*
 * Keeps one load in step with the item's artwork, game, role and size, and turns the load's
 * progress into a status and a picture to draw. Setters, artwork revisions and size changes lead
 * to refresh(), which creates, updates or drops the load and then runs loadChanged(). The load
 * calls loadChanged() again as it moves on. drawImages() later takes whatever image the load
 * holds, using its worker-made cut when that still fits and a locally cached cut otherwise.
 */
#include "ui/screens/games/retro_artwork_image.h"

#include "ui/screens/games/retro_artwork_image_load.h"


#include <algorithm>
#include <cmath>

namespace tarvo {

RetroArtworkImage::RetroArtworkImage(QQuickItem *parent) : DrawnItem(parent)
{
    setFlag(ItemHasContents, true);
    setImagesInAtlas(false);
}

// The load's callbacks capture a bare `this`, so the load must be removed before the item goes.
RetroArtworkImage::~RetroArtworkImage() { dropLoad(); }

// A ratio below 1 counts as 1. A box 300 wide at ratio 2 gives 600; 20 wide at ratio 1 is raised
// to 64, and 800 wide at ratio 2 is cut from 1600 to 1024.
int RetroArtworkImage::boundedDecodeWidth(qreal width, qreal devicePixelRatio)
{
    return std::clamp(int(std::lround(width * std::max<qreal>(devicePixelRatio, 1))), 64, 1024);
}

void RetroArtworkImage::setArtwork(GameArtwork *artwork)
{
    if (m_artwork == artwork)
        return;
    // The old artwork's revisions must stop before the pointer changes, or they would keep
    // refreshing this item.
    disconnect(m_revisionConnection);
    m_artwork = artwork;
    if (m_artwork)
        m_revisionConnection = connect(m_artwork, &GameArtwork::revisionChanged, this, &RetroArtworkImage::refresh);
    emit artworkChanged();
    refresh();
}

void RetroArtworkImage::setGameId(const QString &id)
{
    if (m_gameId == id)
        return;
    m_gameId = id;
    emit gameIdChanged();
    refresh();
}

void RetroArtworkImage::setRole(const QString &role)
{
    if (m_role == role)
        return;
    m_role = role;
    emit roleChanged();
    refresh();
}

void RetroArtworkImage::setDecodeWidth(int width)
{
    if (m_decodeWidth == width)
        return;
    m_decodeWidth = width;
    emit decodeWidthChanged();
    refresh();
}

void RetroArtworkImage::setRadius(qreal radius)
{
    if (!std::isfinite(radius) || radius < 0)
        radius = 0;
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    // The cached cut is compared by source key and size, not by radius, so clearing the key is
    // what forces new corners. The decoded source stays usable, hence a redraw and no refresh().
    m_drawnFrom = 0;
    emit radiusChanged();
    requestRedraw();
}

void RetroArtworkImage::setBlurSigma(int sigma)
{
    // Clamped before the comparison, so -3 on a sharp item is no change and emits nothing.
    sigma = std::max(0, sigma);
    if (m_blurSigma == sigma)
        return;
    m_blurSigma = sigma;
    emit blurSigmaChanged();
    refresh();
}

void RetroArtworkImage::setFallbackAddress(const QString &address)
{
    if (m_fallbackAddress == address)
        return;
    m_fallbackAddress = address;
    emit fallbackAddressChanged();
    refresh();
}

QImage RetroArtworkImage::image() const { return m_load ? m_load->image() : QImage(); }

int RetroArtworkImage::effectiveDecodeWidth() const
{
    return m_decodeWidth > 0 ? m_decodeWidth : boundedDecodeWidth(width(), devicePixelRatio());
}

void RetroArtworkImage::componentComplete()
{
    // Must come first: refresh() returns early until the base class has marked the item complete.
    DrawnItem::componentComplete();
    refresh();
}

void RetroArtworkImage::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    DrawnItem::geometryChange(newGeometry, oldGeometry);
    // A source starts once the item has a width; the width is the decode width unless one is given,
    // and the size is the box the next image is cut to.
    if (newGeometry.size() != oldGeometry.size())
        refresh();
}

void RetroArtworkImage::refresh()
{
    // Made by QML: once complete; made by C++ (a card's part): at once.
    if (!isComponentComplete())
        return;
    // Both old values are taken before anything changes, so that one referenceChanged can cover
    // `managed` and `address` together at the end.
    const bool wasManaged = managed();
    const QString oldAddress = m_address;
    std::optional<games::RetroArtworkSource> source;
    if (m_artwork && width() > 0)
        source = m_artwork->sourceFor(m_gameId, m_role);
    m_address = m_artwork ? m_artwork->addressFor(m_gameId, m_role, m_fallbackAddress) : m_fallbackAddress;
    if (source && m_artwork->transport() && m_artwork->gate()) {
        games::RetroArtworkImageLoad::Inputs inputs{*source, m_artwork->transport(), m_artwork->gate(),
                                                    effectiveDecodeWidth(), m_blurSigma, shownPixels(),
                                                    m_radius * devicePixelRatio(), devicePixelRatio(),
                                                    m_artwork->decodedImages()};
        if (m_load) {
            m_load->setInputs(std::move(inputs));
        } else {
            m_load = games::RetroArtworkImageLoad::create(std::move(inputs), m_artwork->clock());
            m_load->changed = [this] { loadChanged(); };
            m_load->loaded = [this] {
                // The artwork is a guarded pointer and may have been destroyed while the load
                // lives on.
                if (m_artwork)
                    m_artwork->reportLoaded(m_gameId, m_role);
                emit loaded();
            };
        }
    } else {
        dropLoad();
    }
    if (wasManaged != managed() || oldAddress != m_address)
        emit referenceChanged();
    // Brings the status in line even when no callback came, for example Empty after the load was
    // dropped.
    loadChanged();
}

void RetroArtworkImage::dropLoad()
{
    if (!m_load)
        return;
    // Nothing is called back once removed; the pixels go with the load.
    std::exchange(m_load, nullptr)->remove();
}

void RetroArtworkImage::loadChanged()
{
    using State = games::RetroArtworkImageLoad::State;
    Status status = Empty;
    if (m_load) {
        switch (m_load->state()) {
        case State::waiting:
            status = Empty;
            break;
        case State::loading:
        case State::decoding:
            status = Loading;
            break;
        case State::shown:
            status = Ready;
            break;
        case State::failed:
            status = Failed;
            break;
        }
    }
    // Reported only on the step into Failed, so repeated calls for the same failure stay silent.
    // It has to run before setStatus() overwrites the old status.
    if (status == Failed && m_status != Failed && m_artwork)
        m_artwork->reportFailure(m_gameId, artworkFailureStatus(m_load->error()), m_role);
    const bool failedNow = status == Failed && m_status != Failed;
    setStatus(status);
    if (status != Ready) {
        m_drawn = QImage();
        m_drawnFrom = 0;
    }
    requestRedraw();
    // Emitted last, so handlers already read Failed from `status`.
    if (failedNow)
        emit failed();
}

void RetroArtworkImage::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

// Rounded up so that a fractional edge is still covered: 100.5 wide at ratio 1.5 is 150.75, giving
// 151 pixels.
QSize RetroArtworkImage::shownPixels() const
{
    const qreal dpr = devicePixelRatio();
    return QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
}

void RetroArtworkImage::drawImages(QList<DrawnImage> &images)
{
    const QImage source = image();
    const qreal dpr = devicePixelRatio();
    const QSize pixels = shownPixels();
    if (source.isNull() || pixels.isEmpty())
        return;
    // Cut to the box on the worker as it loaded, unless the box has changed since.
    if (m_load && m_load->isShaped(pixels, m_radius * dpr)) {
        QImage shaped = source;
        // `shaped` shares its pixels with the load's image, and setting a different ratio detaches
        // it with a full copy, so this is skipped when the ratio already matches.
        if (!qFuzzyCompare(shaped.devicePixelRatio(), dpr))
            shaped.setDevicePixelRatio(dpr);
        images.append({shaped, QRectF(0, 0, width(), height())});
        return;
    }
    // Cuts again only for a new source image or box size; other redraws reuse `m_drawn`.
    if (m_drawnFrom != source.cacheKey() || m_drawn.size() != pixels) {
        QImage drawn = games::coverRounded(source, pixels, m_radius * dpr);
        drawn.setDevicePixelRatio(dpr);
        m_drawn = drawn;
        m_drawnFrom = source.cacheKey();
    }
    images.append({m_drawn, QRectF(0, 0, width(), height())});
}

} // namespace tarvo
