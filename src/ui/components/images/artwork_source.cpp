/*
 * Turns a widget's size and settings into an "art" address. The setters go through assign(), which
 * queues a single update(); that works out the bound and the request, then publishes the address
 * at once or, for a foreground image that is not cached, after the pipeline has decoded it. An
 * update that leads to another address drops the decode under way, so a late result cannot replace
 * a newer address.
 */
#include "ui/components/images/artwork_source.h"

#include "data/artwork/artwork_pipeline.h"
#include "data/artwork/image_file_service.h"
#include "ui/components/images/artwork_service.h"

#include <server_core/errors.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcArtworkSource, "tarvotv.artwork.source")

namespace tarvo {

namespace {
bool usable(qreal size)
{
    // Zero, negative, NaN and infinite sizes all count as not known yet.
    return std::isfinite(size) && size > 0;
}
} // namespace

ArtworkSource::ArtworkSource(QObject *parent)
    : QObject(parent)
{
}

ArtworkSource::~ArtworkSource()
{
    if (m_pendingCancel)
        m_pendingCancel->cancel();
}

template <typename T>
void ArtworkSource::assign(T &member, T value)
{
    if (member == value)
        return;
    member = value;
    emit inputsChanged();
    // Inputs bound to one change (a card's address, width and shape as it
    // starts to grow) move one at a time: the address is made once they all
    // have, not once for each.
    if (!m_complete || m_updateQueued)
        return;
    m_updateQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before update(), so that an input changed by a urlChanged handler queues
            // another update instead of being lost.
            m_updateQueued = false;
            update();
        },
        Qt::QueuedConnection);
}

void ArtworkSource::setSource(const QString &value) { assign(m_source, value); }
void ArtworkSource::setDisplayWidth(qreal value) { assign(m_displayWidth, value); }
void ArtworkSource::setDisplayHeight(qreal value) { assign(m_displayHeight, value); }
void ArtworkSource::setDevicePixelRatio(qreal value) { assign(m_devicePixelRatio, value); }
void ArtworkSource::setBoundMode(BoundMode value) { assign(m_boundMode, value); }
void ArtworkSource::setDecodeWidth(int value) { assign(m_decodeWidth, value); }
void ArtworkSource::setSourceAspectRatio(qreal value) { assign(m_sourceAspectRatio, value); }
void ArtworkSource::setScale(qreal value) { assign(m_scale, value); }
void ArtworkSource::setMinWidth(int value) { assign(m_minWidth, value); }
void ArtworkSource::setMaxWidth(int value) { assign(m_maxWidth, value); }
void ArtworkSource::setPriority(Priority value) { assign(m_priority, value); }
void ArtworkSource::setAuthorization(bool value) { assign(m_authorization, value); }
void ArtworkSource::setForeground(bool value) { assign(m_foreground, value); }
void ArtworkSource::setBlurSigma(int value) { assign(m_blurSigma, value); }
void ArtworkSource::setCornerRadius(qreal value) { assign(m_cornerRadius, value); }
void ArtworkSource::setActive(bool value) { assign(m_active, value); }

bool ArtworkSource::local() const
{
    return isLocalImagePath(m_source);
}

ArtworkSource::Bound ArtworkSource::bound() const
{
    // A fixed decode width wins over the mode and the layout, and is ready even while the widget
    // has no size.
    if (m_decodeWidth > 0)
        return {m_decodeWidth, std::nullopt, true};
    if (m_boundMode == None)
        return {std::nullopt, std::nullopt, true};
    // A minimum above the maximum gives way to it: 64 and 40 become 40 and 40.
    const int minimum = std::min(m_minWidth, m_maxWidth);
    if (usable(m_displayWidth)) {
        DecodeWidthOptions options;
        if (usable(m_displayHeight))
            options.layoutHeight = m_displayHeight;
        if (m_sourceAspectRatio > 0)
            options.sourceAspectRatio = m_sourceAspectRatio;
        options.scale = m_scale;
        options.minWidth = minimum;
        options.maxWidth = m_maxWidth;
        return {artworkDecodeWidth(m_displayWidth, m_devicePixelRatio, options), std::nullopt, true};
    }
    // With only the height known, the bound is a height, held within the same two limits that
    // otherwise apply to the width.
    if (usable(m_displayHeight))
        return {std::nullopt, artworkDecodeHeight(m_displayHeight, m_devicePixelRatio, m_scale, minimum, m_maxWidth),
                true};
    return {std::nullopt, std::nullopt, false};
}

void ArtworkSource::drawArrived(QQuickItem *item)
{
    if (!m_foreground || !item)
        return;
    QQuickWindow *window = item->window();
    if (!window || !window->isVisible())
        return;
    // Posted rather than sent, so the window handles it when control returns to the event loop.
    // The event queue owns the event from here on.
    QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest));
}

void ArtworkSource::componentComplete()
{
    m_complete = true;
    ArtworkService::of(this); // the engine's "art" provider is in place before any image asks it
    update();
}

void ArtworkSource::update()
{
    if (!m_complete)
        return;
    const Bound next = bound();
    // Rounded corners need the box: nothing is loaded that is about to be cut anew.
    const bool boxKnown = m_cornerRadius <= 0 || (usable(m_displayWidth) && usable(m_displayHeight));
    // Stays empty when a condition below fails; publishing the empty address then takes the
    // earlier image away.
    QString url;
    ArtworkRequest request;
    if (next.ready && boxKnown && m_active && !m_source.isEmpty()) {
        request.source = m_source;
        request.width = next.width;
        request.height = next.height;
        request.priority = ImageFetchPriority(int(m_priority));
        request.withAuthorization = m_authorization && !local();
        request.foreground = m_foreground;
        request.blurSigma = std::max(0, m_blurSigma);
        request.rounding = artworkRounding(m_cornerRadius, m_displayWidth, m_displayHeight);
        url = artworkImageUrl(request);
    }
    // The wanted image is already being decoded. Going on would cancel that work only to start it
    // again.
    if (!m_pendingUrl.isEmpty() && url == m_pendingUrl)
        return;
    dropPendingDecode();
    // If A is shown and the source goes to B and back to A while B decodes, the update ends here:
    // B's decode has been dropped and A's address still stands.
    if (url == m_url) {
        m_bound = next;
        return;
    }
    if (m_foreground && !url.isEmpty()) {
        ArtworkService *service = ArtworkService::of(this);
        if (service && !service->pipeline().cached(request)) {
            // Set before the call because the coroutine runs at once up to its first suspension.
            // If the load ended without suspending, a later assignment would leave a pending
            // address that nothing clears.
            m_pendingUrl = url;
            decodeThenPublish(service->pipeline(), std::move(request), url, next);
            return;
        }
    }
    publish(url, next);
}

void ArtworkSource::publish(const QString &url, const Bound &bound)
{
    // Lets go of the image held for the earlier address. The bound and the address are both stored
    // before the signal, since boundWidth and boundHeight are announced by it too.
    m_decoded = QImage();
    m_bound = bound;
    m_url = url;
    emit urlChanged();
}

void ArtworkSource::dropPendingDecode()
{
    m_pendingUrl.clear();
    // The ticket is made stale before the load is cancelled, so a coroutine that resumes because
    // of the cancel finds that it has been replaced and publishes nothing.
    m_decodes.cancel();
    if (auto cancel = std::exchange(m_pendingCancel, nullptr))
        cancel->cancel();
}

QCoro::Task<> ArtworkSource::decodeThenPublish(ArtworkPipeline &pipeline, ArtworkRequest request, QString url,
                                               Bound bound)
{
    const FlowTicket ticket = m_decodes.start(this);
    auto cancel = std::make_shared<ArtworkCancel>();
    m_pendingCancel = cancel;
    QImage decoded;
    try {
        // A failed load leaves the image null but does not stop the flow: the address is still
        // published below.
        decoded = co_await pipeline.load(std::move(request), cancel);
    } catch (const std::exception &) {
        // The image item asks again and shows its error view.
        qCDebug(lcArtworkSource) << "decoding ahead ended without an image:" << failureReason();
    }
    // Must come before the members are touched: after a newer decode has started, m_pendingCancel
    // and m_pendingUrl belong to that one.
    if (!ticket)
        co_return;
    m_pendingCancel.reset();
    m_pendingUrl.clear();
    publish(url, bound);
    // Held until the address moves on: the memory cache lets go of idle
    // images, and the image item has yet to take its copy.
    m_decoded = decoded;
}

} // namespace tarvo
