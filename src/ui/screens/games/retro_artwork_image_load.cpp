/*
 * Turns the encoded bytes of one picture into an image ready to draw, and drops it when permission
 * to show it ends. create registers a gate listener and a delayed start; start takes a load permit
 * and launches the coroutine load, which awaits the transfer, trades that permit for a decode
 * permit and has workers decode, blur and cut. m_attempt ties this together: start and
 * cancelAndEvict raise it, and a coroutine that resumes under an older number gives up its result.
 */
#include "ui/screens/games/retro_artwork_image_load.h"

#include "data/artwork/artwork_pipeline.h"
#include "data/games/games_log.h"

#include <async_support/detached_task.h>
#include <server_core/errors.h>

#include <QBuffer>
#include <QCoroFuture>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <list>
#include <stdexcept>

namespace tarvo::games {

namespace {

QImage decodeArtwork(const QByteArray &bytes, int width)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Only ever scales down. 1920x1080 at width 320 becomes 320x180 (1080 * 320 / 1920), and a
    // 4000x3 strip, whose height would come out as 0, gets 1. A format that reports no size is
    // read unscaled.
    if (size.isValid() && width > 0 && size.width() > width)
        reader.setScaledSize(QSize(width, std::max(1, int(qint64(size.height()) * width / size.width()))));
    QImage image = reader.read();
    if (image.isNull()) {
        qCDebug(lcGames) << "retro artwork bytes could not be decoded:" << reader.errorString();
        return {};
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage blurredArtwork(const QImage &image, int sigma) { return blurArtworkImage(image, sigma); }

} // namespace

QImage coverRounded(const QImage &source, QSize pixels, qreal radius)
{
    if (source.isNull() || pixels.isEmpty())
        return {};
    // The larger ratio makes the picture cover the box and spill over in one direction only. A
    // 320x180 source for a 100x100 box gives max(0.31, 0.56), so 180x180 source pixels are shown,
    // starting at x = 70.
    const qreal scale = std::max(qreal(pixels.width()) / source.width(), qreal(pixels.height()) / source.height());
    const QSizeF shown(pixels.width() / scale, pixels.height() / scale);
    const QRectF from((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2, shown.width(),
                      shown.height());
    QImage drawn;
    // The size checks matter because copy fills what lies outside the source with transparent
    // pixels; a smaller source has to be scaled.
    if (std::abs(scale - 1) < 0.02 && source.width() >= pixels.width() && source.height() >= pixels.height()) {
        // Decoded at about the box's size already: the middle, as it is (no second resampling).
        drawn = source.copy(QRect(QPoint(int(std::lround(from.x())), int(std::lround(from.y()))), pixels))
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        drawn = source.copy(from.toAlignedRect())
                    .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (radius > 0) {
        // Only the corners outside the rounded box are cleared, their edges antialiased.
        const QRectF box{QPointF(), QSizeF(pixels)};
        QPainterPath corners;
        // The rounded box lies inside the plain one, so under the odd-even rule the area they
        // share drops out and the corners remain.
        corners.setFillRule(Qt::OddEvenFill);
        corners.addRect(box);
        corners.addRoundedRect(box, radius, radius);
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillPath(corners, Qt::black);
    }
    return drawn;
}

// The hash covers the bytes alone, so the same picture at another width or box is told apart by
// the full key. A hit moves to the front, which makes the back the least recently used entry for
// keep to drop.
std::optional<QImage> RetroArtworkDecodedImages::find(const Key &key)
{
    const std::size_t hash = qHash(key.bytes);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->hash == hash && it->key == key) {
            m_entries.splice(m_entries.begin(), m_entries, it);
            return m_entries.front().image;
        }
    }
    return std::nullopt;
}

void RetroArtworkDecodedImages::keep(Key key, QImage image)
{
    const qsizetype bytes = image.sizeInBytes();
    // An image over the whole budget would push out the other entries and then itself.
    if (bytes > kBytes)
        return;
    const std::size_t hash = qHash(key.bytes);
    m_entries.push_front({hash, std::move(key), std::move(image)});
    m_bytes += bytes;
    // Whichever limit is passed first evicts from the back. A 320x180 image at 4 bytes a pixel
    // takes 230400 bytes, so 8 MiB hold 36 of them and the byte limit comes before the 48 entries.
    while (m_entries.size() > kEntries || m_bytes > kBytes) {
        m_bytes -= m_entries.back().image.sizeInBytes();
        m_entries.pop_back();
    }
}

void RetroArtworkDecodedImages::clear()
{
    m_entries.clear();
    // Has to be reset with the list: with a stale total, keep would go on evicting past the last
    // entry.
    m_bytes = 0;
}

RetroArtworkDecoder workerRetroArtworkDecoder()
{
    return [](QByteArray bytes, int width) -> QCoro::Task<QImage> {
        QFuture<QImage> decoding = QtConcurrent::run(decodeArtwork, bytes, width);
        QImage decoded = co_await decoding;
        if (decoded.isNull())
            throw std::runtime_error("Artwork could not be decoded");
        co_return decoded;
    };
}

RetroArtworkImageLoad::RetroArtworkImageLoad(Inputs inputs, std::shared_ptr<Clock> clock, RetroArtworkDecoder decoder)
    : m_inputs(std::move(inputs))
    , m_clock(std::move(clock))
    , m_decoder(std::move(decoder))
    , m_startTimer(m_clock->createTimer())
{
}

// The listeners use weak_from_this, which is empty until a shared_ptr owns the object, so they are
// set up here and not in the constructor. Clock, gate and transport must not be null.
std::shared_ptr<RetroArtworkImageLoad> RetroArtworkImageLoad::create(Inputs inputs, std::shared_ptr<Clock> clock,
                                                                     RetroArtworkDecoder decoder)
{
    std::shared_ptr<RetroArtworkImageLoad> load(
        new RetroArtworkImageLoad(std::move(inputs), std::move(clock), std::move(decoder)));
    load->listenToGate();
    load->m_inputs.transport->adoptSource(load->m_inputs.source);
    load->scheduleStart();
    return load;
}

RetroArtworkImageLoad::~RetroArtworkImageLoad()
{
    if (m_gateListener >= 0)
        m_inputs.gate->removeListener(m_gateListener);
}

// The weak pointer lets the load die while the gate still knows the listener. Opening starts at
// once, without the 100 ms delay; closing also empties the decoded images the page shares.
void RetroArtworkImageLoad::listenToGate()
{
    std::weak_ptr<RetroArtworkImageLoad> weak = weak_from_this();
    m_gateListener = m_inputs.gate->addListener([weak] {
        auto self = weak.lock();
        if (!self || self->m_removed)
            return;
        if (self->m_inputs.gate->isOpen()) {
            self->start();
        } else {
            if (self->m_inputs.decoded)
                self->m_inputs.decoded->clear();
            self->cancelAndEvict(QStringLiteral("Artwork activity was blocked"));
        }
    });
}

void RetroArtworkImageLoad::scheduleStart()
{
    std::weak_ptr<RetroArtworkImageLoad> weak = weak_from_this();
    m_startTimer->start(kStartDelay, false, [weak] {
        if (auto self = weak.lock(); self && !self->m_removed)
            self->start();
    });
}

// Calls changed even when the state stays the same. Callers set the image and the error first,
// since a handler may read them during the call.
void RetroArtworkImageLoad::setState(State state)
{
    m_state = state;
    if (changed)
        changed();
}

void RetroArtworkImageLoad::holdPermit(std::shared_ptr<RetroArtworkActivityPermit> &slot, int &listener,
                                       std::shared_ptr<RetroArtworkActivityPermit> permit)
{
    slot = std::move(permit);
    std::weak_ptr<RetroArtworkImageLoad> weak = weak_from_this();
    listener = slot->signal()->addListener([weak] {
        if (auto self = weak.lock())
            self->cancelAndEvict(QStringLiteral("Artwork activity was cancelled"));
    });
}

void RetroArtworkImageLoad::releasePermit(std::shared_ptr<RetroArtworkActivityPermit> &permit, int &listener,
                                          const std::optional<QString> &reason)
{
    // Slot and listener are emptied before cancel runs, so cancelling here does not come back
    // through the listener into cancelAndEvict.
    auto held = std::exchange(permit, nullptr);
    if (!held)
        return;
    held->signal()->removeListener(std::exchange(listener, -1));
    if (reason)
        held->cancel(*reason);
    held->dispose();
}

// Called by both the timer and the gate. It does nothing while the gate is closed, a transfer
// holds its permit or an image is there; a failed load passes these checks and is tried again.
void RetroArtworkImageLoad::start()
{
    if (!m_inputs.gate->isOpen() || m_loadPermit || !m_image.isNull())
        return;
    m_error = nullptr;
    const int attempt = ++m_attempt;
    auto permit = m_inputs.gate->tryAcquire();
    if (!permit)
        return;
    holdPermit(m_loadPermit, m_loadListener, std::move(permit));
    setState(State::loading);
    runDetached(load(attempt), lcGames, "loading retro artwork");
}

bool RetroArtworkImageLoad::isCurrent(int attempt, const std::shared_ptr<RetroArtworkActivityPermit> &permit) const
{
    return !m_removed && attempt == m_attempt && permit && m_loadPermit == permit && !permit->signal()->isCancelled();
}

// Gate, inputs and permits can change during each await, so the attempt and its permit are checked
// again before a result is shown. The shared pointer to itself keeps the object alive until the
// coroutine ends.
QCoro::Task<void> RetroArtworkImageLoad::load(int attempt)
{
    auto self = shared_from_this();
    auto transport = m_inputs.transport;
    const auto permit = m_loadPermit;
    const RetroArtworkLoadResult result = co_await transport->load(m_inputs.source);
    if (!isCurrent(attempt, permit))
        co_return;
    if (!result.bytes) {
        releasePermit(m_loadPermit, m_loadListener, std::nullopt);
        // No bytes but no failure either: the load goes back to waiting and plans no retry of its
        // own, leaving that to a later start.
        if (result.outcome != RetroArtworkLoadOutcome::failed) {
            setState(State::waiting);
            co_return;
        }
        releasePermit(m_decodePermit, m_decodeListener, std::nullopt);
        m_error = result.error ? result.error : std::make_exception_ptr(StateError("Artwork transfer failed"));
        setState(State::failed);
        co_return;
    }
    // Taken before the load permit is given back, so the work holds a permit all the way from
    // transfer to decode. If the gate refuses, these bytes are let go and the load waits.
    auto decodePermit = m_inputs.gate->tryAcquire();
    if (!decodePermit) {
        releasePermit(m_loadPermit, m_loadListener, std::nullopt);
        setState(State::waiting);
        co_return;
    }
    holdPermit(m_decodePermit, m_decodeListener, decodePermit);
    releasePermit(m_loadPermit, m_loadListener, std::nullopt);
    setState(State::decoding);
    QImage image;
    QSize shape;
    qreal shapeRadius = 0;
    std::exception_ptr failure;
    try {
        auto decoder = m_decoder;
        // A box a pixel or two wider than the decode width (its width rounded
        // up) takes the image as decoded, without resampling it again.
        int width = m_inputs.decodeWidth;
        if (const int box = m_inputs.shape.width(); box > width && box - width <= 2)
            width = box;
        const std::shared_ptr<RetroArtworkDecodedImages> decoded = m_inputs.decoded;
        RetroArtworkDecodedImages::Key key{*result.bytes, width, m_inputs.blurSigma, m_inputs.shape,
                                           m_inputs.shapeRadius, m_inputs.shapeRatio};
        std::optional<QImage> kept = decoded ? decoded->find(key) : std::nullopt;
        if (kept) {
            image = std::move(*kept);
            shape = key.shape;
            shapeRadius = key.radius;
        } else {
            image = co_await decoder(*result.bytes, width);
            if (image.isNull())
                throw std::runtime_error("Artwork could not be decoded");
            bool whole = true;
            if (const int sigma = m_inputs.blurSigma; sigma > 0 && attempt == m_attempt) {
                QFuture<QImage> blurring = QtConcurrent::run(blurredArtwork, image, sigma);
                image = co_await blurring;
            } else if (sigma > 0) {
                whole = false;
            }
            // Read only now, because setInputs can change the box during the decode without
            // raising the attempt, and the newest box should be cut. The key still names the old
            // box, so the comparison below then leaves the image out of the kept ones.
            shape = m_inputs.shape;
            shapeRadius = m_inputs.shapeRadius;
            const qreal ratio = m_inputs.shapeRatio;
            if (!shape.isEmpty() && attempt == m_attempt) {
                QFuture<QImage> cutting = QtConcurrent::run(coverRounded, image, shape, shapeRadius);
                image = co_await cutting;
                image.setDevicePixelRatio(ratio);
            } else {
                whole = whole && shape.isEmpty();
                shape = QSize();
            }
            // Kept only when made as the key says (a newer attempt may have skipped a step).
            if (decoded && whole && key.shape == shape && key.radius == shapeRadius && key.ratio == ratio)
                decoded->keep(std::move(key), image);
        }
    } catch (...) {
        // Held back until the check below, so an abandoned attempt reports no error.
        failure = std::current_exception();
    }
    // Abandoned when the gate closed, the permit was cancelled or a newer attempt began.
    if (m_removed || attempt != m_attempt || m_decodePermit != decodePermit || decodePermit->signal()->isCancelled())
        co_return;
    releasePermit(m_decodePermit, m_decodeListener, std::nullopt);
    if (failure) {
        m_error = failure;
        setState(State::failed);
        co_return;
    }
    m_image = std::move(image);
    m_shaped = !shape.isEmpty();
    m_shapedRadius = shapeRadius;
    setState(State::shown);
    if (loaded)
        loaded();
}

// Raising the attempt first makes a suspended load stale when it resumes; a worker already running
// is not interrupted, its result is just dropped. On an idle load nothing is announced, for
// example when the gate closes before the first start.
void RetroArtworkImageLoad::cancelAndEvict(const QString &reason)
{
    ++m_attempt;
    releasePermit(m_loadPermit, m_loadListener, reason);
    releasePermit(m_decodePermit, m_decodeListener, reason);
    const bool had = !m_image.isNull() || m_error || m_state != State::waiting;
    m_image = QImage();
    m_error = nullptr;
    if (had)
        setState(State::waiting);
}

void RetroArtworkImageLoad::setInputs(Inputs inputs)
{
    if (inputs.gate != m_inputs.gate) {
        if (m_gateListener >= 0)
            m_inputs.gate->removeListener(m_gateListener);
        m_inputs.gate = inputs.gate;
        listenToGate();
    }
    if (inputs.source == m_inputs.source && inputs.transport == m_inputs.transport &&
        inputs.decodeWidth == m_inputs.decodeWidth && inputs.blurSigma == m_inputs.blurSigma) {
        m_inputs.shape = inputs.shape;
        m_inputs.shapeRadius = inputs.shapeRadius;
        m_inputs.shapeRatio = inputs.shapeRatio;
        return;
    }
    cancelAndEvict(QStringLiteral("Artwork element was replaced"));
    // The gate was already exchanged above, so this assignment leaves m_gateListener valid.
    m_inputs = std::move(inputs);
    m_inputs.transport->adoptSource(m_inputs.source);
    scheduleStart();
}

// Final, as m_removed is not reset; a second call does nothing. The callbacks are cleared before
// cancelAndEvict so the eviction is silent, and the listener id becomes -1 so the destructor does
// not remove it again.
void RetroArtworkImageLoad::remove()
{
    if (m_removed)
        return;
    m_removed = true;
    changed = nullptr;
    loaded = nullptr;
    m_startTimer->stop();
    if (m_gateListener >= 0)
        m_inputs.gate->removeListener(std::exchange(m_gateListener, -1));
    cancelAndEvict(QStringLiteral("Artwork element was disposed"));
}

} // namespace tarvo::games
