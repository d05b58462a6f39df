#include "ui/screens/playback/photo_viewer_state.h"

#include "l10n/app_localizations.h"
#include "data/catalogue/photo_folder.h"
#include "server_core/api/image_api.h"
#include "server_core/media_server_client.h"

#include <async_support/clock.h>

#include <QLoggingCategory>
#include <qnamespace.h>

namespace tarvo {

Q_LOGGING_CATEGORY(lcPhotoViewer, "tarvotv.playback.photo")


PhotoViewerState::PhotoViewerState(std::shared_ptr<MediaServerClient> client, std::shared_ptr<Clock> clock,
                                   QObject *parent)
    : QObject(parent), m_client(std::move(client)), m_clock(clock ? std::move(clock) : Clock::system())
{
    m_notifier.start();
}

PhotoViewerState::~PhotoViewerState() = default;

void PhotoViewerState::start() { scheduleHideControls(); }

QCoro::Task<void> PhotoViewerState::load(QString itemId)
{
    const FlowTicket ticket = m_loads.start(this);
    const std::shared_ptr<MediaServerClient> client = m_client;
    if (!client || itemId.isEmpty())
        co_return;
    PhotoFolder folder;
    try {
        folder = co_await loadPhotoFolder(*client, itemId, kFolderLimit);
    } catch (const std::exception &error) {
        qCWarning(lcPhotoViewer) << "the photo or its folder could not be loaded:" << error.what();
        co_return;
    }
    if (!ticket)
        co_return;
    setItems(std::move(folder.photos), folder.index);
}

void PhotoViewerState::setItems(QList<AggregatedItem> items, int index)
{
    m_items = std::move(items);
    m_index = m_items.isEmpty() ? 0 : std::clamp(index, 0, int(m_items.size()) - 1);
    emit transformReset();
    m_notifier.publish();
}

QString PhotoViewerState::currentId() const
{
    return m_items.isEmpty() ? QString() : m_items.at(m_index).id();
}

QString PhotoViewerState::name() const
{
    return m_items.isEmpty() ? QString() : m_items.at(m_index).name();
}

QString PhotoViewerState::imageUrl() const
{
    if (m_items.isEmpty() || !m_client)
        return {};
    const AggregatedItem &photo = m_items.at(m_index);
    return m_client->imageApi().getPrimaryImageUrl(photo.id(), kImageWidth, std::nullopt, photo.primaryImageTag());
}

QString PhotoViewerState::countText() const
{
    if (m_items.size() <= 1)
        return {};
    return currentAppLocalizations().photoCountOf(m_index + 1, int(m_items.size()));
}

void PhotoViewerState::next()
{
    if (m_items.isEmpty())
        return;
    goTo(m_index + 1 < m_items.size() ? m_index + 1 : 0);
}

void PhotoViewerState::previous()
{
    if (m_items.isEmpty())
        return;
    goTo(m_index > 0 ? m_index - 1 : int(m_items.size()) - 1);
}

void PhotoViewerState::goTo(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_index = index;
    emit transformReset();
    m_notifier.publish();
}

void PhotoViewerState::toggleSlideshow()
{
    if (m_slideshow) {
        m_slideshow.reset();
    } else {
        m_slideshow = m_clock->repeating(kSlideshowInterval, [this] { next(); });
    }
    m_notifier.publish();
}

void PhotoViewerState::toggleControls()
{
    if (m_controlsVisible) {
        m_hideControls.reset();
        m_controlsVisible = false;
        m_notifier.publish();
        return;
    }
    m_controlsVisible = true;
    m_notifier.publish();
    scheduleHideControls();
}

bool PhotoViewerState::handleKey(int key, bool autoRepeat, bool mirrored)
{
    if (m_items.isEmpty())
        return false;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (canBrowse()) {
            if ((key == Qt::Key_Right) != mirrored)
                next();
            else
                previous();
        }
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Back:
    case Qt::Key_Backspace: return false;
    default:
        if (m_controlsVisible || autoRepeat)
            return false;
        toggleControls();
        return true;
    }
}

void PhotoViewerState::scheduleHideControls()
{
    m_hideControls = m_clock->singleShot(kHideControlsAfter, [this] {
        m_controlsVisible = false;
        m_notifier.publish();
    });
}

} // namespace tarvo
