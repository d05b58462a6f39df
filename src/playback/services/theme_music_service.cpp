#include "playback/services/theme_music_service.h"

#include "playback/services/secondary_player.h"
#include "playback_core/playback_arbiter.h"
#include <async_support/clock.h>
#include "playback_core/playback_manager.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"

#include <server_core/api/items_api.h>
#include <server_core/api_support.h>
#include <server_core/json_readers.h>
#include <server_core/authorization.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>
#include <QRandomGenerator>

#include <algorithm>

namespace tarvo {

Q_LOGGING_CATEGORY(lcThemeMusic, "tarvotv.playback.theme")

namespace {

class SecondaryThemeSongPlayer final : public ThemeSongPlayer {
public:
    SecondaryThemeSongPlayer() : m_player(options()) {}
    void play(const QString &url, const QMap<QString, QString> &headers, int volume, bool loop) override
    {
        m_player.setVolume(volume);
        m_player.setLooping(loop);
        m_player.open(url, headers);
    }
    void setVolume(int volume) override { m_player.setVolume(volume); }
    void stop() override { m_player.stop(); }

private:
    static MpvBackendOptions options()
    {
        MpvBackendOptions o;
        o.videoOutput = "null";
        return o;
    }
    SecondaryPlayer m_player;
};

} // namespace

std::unique_ptr<ThemeSongPlayer> makeSecondaryThemeSongPlayer() { return std::make_unique<SecondaryThemeSongPlayer>(); }

class ThemeMusicService::Owner final : public AudioOwnable {
public:
    explicit Owner(ThemeMusicService *service) : m_service(service) {}
    AudioProducer audioProducerId() const override { return AudioProducer::themeMusic; }
    QCoro::Task<void> onAudioRevoked(RevokeReason) override
    {
        if (m_service)
            m_service->fadeOutAndStop();
        co_return;
    }
    ThemeMusicService *m_service;
};

ThemeMusicService::ThemeMusicService(Collaborators collaborators, QObject *parent)
    : QObject(parent), m_c(std::move(collaborators)), m_owner(std::make_shared<Owner>(this))
{
    if (m_c.arbiter)
        m_c.arbiter->registerOwner(m_owner);
}

ThemeMusicService::~ThemeMusicService() { dispose(); }

void ThemeMusicService::dispose()
{
    halt();
    if (m_owner) {
        m_owner->m_service = nullptr;
        if (m_c.arbiter)
            m_c.arbiter->unregisterOwner(m_owner);
    }
}

void ThemeMusicService::registerDetailScreen(const QObject *screen) { m_screens.insert(screen); }

void ThemeMusicService::unregisterDetailScreen(const QObject *screen)
{
    if (m_screens.remove(screen) && m_screens.isEmpty())
        fadeOutAndStop();
}

bool ThemeMusicService::mayPlay() const
{
    if (!m_c.preferences || !m_c.preferences->get(UserPreferences::themeMusicEnabled))
        return false;
    if (m_c.manager && m_c.manager->state().isPlaying())
        return false;
    if (m_externalAudio)
        return false;
    return !m_c.clock || m_c.clock->elapsedMs() >= m_quietUntil;
}

QCoro::Task<void> ThemeMusicService::playForItem(nlohmann::json item)
{
    static const QSet<QString> kinds{QStringLiteral("Series"), QStringLiteral("Movie"), QStringLiteral("Season"),
                                     QStringLiteral("Episode"), QStringLiteral("BoxSet")};
    const QString type = QString::fromStdString(item.value("Type", std::string()));
    QString id = QString::fromStdString(item.value("Id", std::string()));
    if (!kinds.contains(type) || id.isEmpty())
        co_return;
    const QString seriesId = QString::fromStdString(item.value("SeriesId", std::string()));
    if ((type == QLatin1String("Season") || type == QLatin1String("Episode")) && !seriesId.isEmpty())
        id = seriesId;
    if (!mayPlay())
        co_return;
    if (m_playing && m_itemId == id)
        co_return;
    const FlowTicket life = m_lifetime.join();
    const FlowTicket lookup = m_songs.start(this);
    const std::shared_ptr<MediaServerClient> client = m_c.client;
    const std::shared_ptr<PlaybackArbiter> arbiter = m_c.arbiter;
    if (!client)
        co_return;
    nlohmann::json media;
    try {
        media = co_await client->itemsApi().getThemeMedia(id);
    } catch (const std::exception &error) {
        qCDebug(lcThemeMusic) << "no theme songs:" << error.what();
        co_return;
    }
    if (!life || !lookup || !mayPlay())
        co_return;
    const nlohmann::json *songs = nullptr;
    if (media.is_object() && media.contains("ThemeSongsResult") && media["ThemeSongsResult"].is_object())
        songs = &media["ThemeSongsResult"]["Items"];
    if (!songs || !songs->is_array() || songs->empty())
        co_return;
    const nlohmann::json &song = (*songs)[QRandomGenerator::global()->bounded(int(songs->size()))];
    const nlohmann::json *songIdValue = song.is_object() ? jsonread::find(song, "Id") : nullptr;
    const QString songId = songIdValue && songIdValue->is_string()
        ? QString::fromStdString(songIdValue->get<std::string>())
        : QString();
    // The id goes into the stream's path as one encoded segment.
    if (songId.isEmpty() || songId == QLatin1String(".") || songId == QLatin1String(".."))
        co_return;
    if (arbiter) {
        co_await arbiter->acquire(AudioProducer::themeMusic);
        if (!life || !lookup)
            co_return;
    }
    halt();
    if (!m_player && m_c.makePlayer)
        m_player = m_c.makePlayer();
    if (!m_player)
        co_return;
    QMap<QString, QString> headers;
    headers.insert(QStringLiteral("Authorization"), authorizationHeaderOf(*client));
    const QString url = client->baseUrl() + QStringLiteral("/Audio/") + api::segment(songId)
        + QStringLiteral("/stream?static=true");
    m_startVolume = m_volume = std::clamp(int(m_c.preferences->get(UserPreferences::themeMusicVolume)), 0, 100);
    m_player->play(url, headers, m_volume, m_c.preferences->get(UserPreferences::themeMusicLoop));
    m_playing = true;
    m_itemId = id;
}

void ThemeMusicService::fadeOutAndStop()
{
    m_songs.cancel(); // a song still being looked up stays silent
    if (!m_playing) {
        emit stopped();
        return;
    }
    if (m_fadeTimer || !m_c.clock) {
        if (!m_c.clock)
            stop();
        return;
    }
    m_fadeStep = 0;
    m_fadeTimer = m_c.clock->singleShot(std::chrono::milliseconds(kFadeStepMs), [this] { fadeStep(); });
}

void ThemeMusicService::fadeStep()
{
    ++m_fadeStep;
    m_volume = m_startVolume * (kFadeSteps - m_fadeStep) / kFadeSteps;
    if (m_player)
        m_player->setVolume(m_volume);
    if (m_fadeStep >= kFadeSteps) {
        m_fadeTimer.reset();
        stop();
        return;
    }
    m_fadeTimer = m_c.clock->singleShot(std::chrono::milliseconds(kFadeStepMs), [this] { fadeStep(); });
}

void ThemeMusicService::halt()
{
    m_fadeTimer.reset();
    if (m_player && m_playing)
        m_player->stop();
    m_playing = false;
    m_itemId.clear();
}

void ThemeMusicService::stop()
{
    m_songs.cancel();
    const bool was = m_playing;
    halt();
    if (was)
        emit stopped();
}

void ThemeMusicService::forceStop()
{
    stop();
    if (m_c.clock)
        m_quietUntil = m_c.clock->elapsedMs() + kForceStopQuietMs;
}

void ThemeMusicService::setExternalAudioActive(bool active)
{
    m_externalAudio = active;
    if (active)
        fadeOutAndStop();
}

void ThemeMusicSession::began(Make make)
{
    if (const std::shared_ptr<ThemeMusicService> service = std::exchange(m_service, nullptr))
        service->dispose();
    m_make = std::move(make);
}

std::shared_ptr<ThemeMusicService> ThemeMusicSession::current()
{
    if (!m_service && m_make) {
        m_service = m_make();
        if (m_service && m_externalAudio)
            m_service->setExternalAudioActive(true);
    }
    return m_service;
}

void ThemeMusicSession::ended()
{
    m_make = nullptr;
    if (const std::shared_ptr<ThemeMusicService> service = std::exchange(m_service, nullptr))
        service->dispose();
    m_externalAudio = false;
}

void ThemeMusicSession::setExternalAudioActive(bool active)
{
    m_externalAudio = active;
    if (m_service)
        m_service->setExternalAudioActive(active);
}

} // namespace tarvo
