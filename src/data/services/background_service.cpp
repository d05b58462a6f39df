/*
 * Turns a media item or a plain address into a list of backdrop addresses and publishes them one
 * at a time. Both setters announce the blur context and then hand their list to load(), which
 * drops empties and repeats and starts at the first address. With two or more addresses, publish()
 * arms the timer that advances to the next, so the rotation goes on until a new load, a clear or
 * dispose() stops it. An empty result clears the background instead.
 */
#include "data/services/background_service.h"

#include <async_support/clock.h>

#include "server_core/api/image_api.h"
#include "server_core/json_readers.h"
#include "server_core/media_server_client.h"

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {

bool isAudioFamily(std::string_view type)
{
    return type == "Audio" || type == "AudioBook" || type == "MusicAlbum" || type == "MusicArtist" || type == "AlbumArtist";
}

} // namespace

BackgroundService::BackgroundService(Collaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
{
    if (!m_c.timers)
        m_c.timers = Clock::system();
    m_rotation = m_c.timers->createTimer(TimerAccuracy::precise);
}

BackgroundService::~BackgroundService() = default;

QStringList BackgroundService::backdropAddresses(const AggregatedItem &item) const
{
    QStringList out;
    const std::shared_ptr<MediaServerClient> client = m_c.clientFor ? m_c.clientFor(item.serverId()) : nullptr;
    // Without an online callback the service counts as online.
    const bool online = !m_c.online || m_c.online();
    const Json &raw = item.rawData();
    const auto addBackdrops = [&](const QString &itemId, const QStringList &tags) {
        for (qsizetype i = 0; i < tags.size() && client; ++i) {
            out << client->imageApi().getBackdropImageUrl(itemId, kMaxWidth, int(i), tags[i]);
            // Offline, the list ends after one address, so publish() starts no rotation.
            if (!online)
                break;
        }
    };

    addBackdrops(item.id(), jsonread::listOfStrings(jsonread::find(raw, "BackdropImageTags")));
    // Each later source is tried only while the list is still empty. Without a client, only
    // BackdropPath can yield an address.
    if (out.isEmpty()) {
        const QString parent = jsonread::idText(jsonread::find(raw, "ParentBackdropItemId")).value_or(QString());
        if (!parent.isEmpty())
            addBackdrops(parent, jsonread::listOfStrings(jsonread::find(raw, "ParentBackdropImageTags")));
    }
    if (out.isEmpty()) {
        const QString filterType = jsonread::str(raw, "FilterType");
        const QString path = jsonread::str(raw, "BackdropPath");
        if (filterType != QLatin1String("network") && filterType != QLatin1String("studio") && !path.isEmpty()) {
            if (path.startsWith(QLatin1String("http")))
                out << path;
            else if (path.startsWith(QLatin1Char('/')))
                out << m_c.movieDatabaseImageRoot + QStringLiteral("/t/p/w1280") + path;
        }
    }
    if (out.isEmpty() && client && isAudioFamily(item.rawType())) {
        const std::optional<QString> own = item.primaryImageTag();
        const QString albumId = jsonread::idText(jsonread::find(raw, "AlbumId")).value_or(QString());
        const QString albumTag = jsonread::str(raw, "AlbumPrimaryImageTag");
        if (own && !own->isEmpty())
            out << client->imageApi().getPrimaryImageUrl(item.id(), kMaxWidth, std::nullopt, own);
        else if (!albumId.isEmpty() && !albumTag.isEmpty())
            out << client->imageApi().getPrimaryImageUrl(albumId, kMaxWidth, std::nullopt, albumTag);
    }
    return out;
}

void BackgroundService::setBackground(const std::optional<AggregatedItem> &item, BlurContext context)
{
    if (m_disposed)
        return;
    if (!item) {
        clearBackgrounds();
        return;
    }
    emit blurContextPublished(context);
    load(backdropAddresses(*item));
}

void BackgroundService::setBackgroundUrl(const QString &address, BlurContext context)
{
    if (m_disposed)
        return;
    emit blurContextPublished(context);
    load(QStringList{address});
}

void BackgroundService::load(const QStringList &addresses)
{
    QStringList distinct;
    for (const QString &address : addresses) {
        if (!address.isEmpty() && !distinct.contains(address))
            distinct << address;
    }
    if (distinct.isEmpty()) {
        clearBackgrounds();
        return;
    }
    // Needed here because publish() returns before its own stop when there is one address, and the
    // old list's timer would keep running.
    stopRotation();
    m_addresses = distinct;
    m_position = 0;
    publish();
}

void BackgroundService::publish()
{
    // Wraps around: with three addresses, position 3 becomes 0. The list must not be empty here,
    // which load() ensures.
    if (m_position >= m_addresses.size())
        m_position = 0;
    m_current = m_addresses.at(m_position);
    emit backgroundPublished(m_current);
    if (m_addresses.size() < 2)
        return;
    stopRotation();
    m_rotation->start(kRotationInterval, false, [this] {
        ++m_position;
        publish();
    });
}

void BackgroundService::stopRotation()
{
    if (m_rotation)
        m_rotation->stop();
}

void BackgroundService::clearBackgrounds()
{
    if (m_disposed)
        return;
    // The old list is taken out before the signal, so a slot that loads new addresses cannot
    // change which ones are evicted below.
    const QStringList old = std::exchange(m_addresses, {});
    stopRotation();
    m_current.clear();
    emit backgroundPublished(QString());
    if (!m_c.evict)
        return;
    for (const QString &address : old)
        m_c.evict(address);
}

void BackgroundService::dispose()
{
    // Publishes and evicts nothing. Afterwards the setters and clearBackgrounds() return at once.
    stopRotation();
    m_disposed = true;
}

} // namespace tarvo
