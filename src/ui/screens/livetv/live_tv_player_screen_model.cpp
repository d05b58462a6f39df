/*
 * Turns the route's arguments into a running channel player and ties that player to the route.
 * begin() either calls makePlayer() directly or starts loadChannel(), which ends in makePlayer()
 * or in closePage(). The page object is created first because both ends use it. The lifetime
 * ticket stops loadChannel() from touching members once the model is gone.
 */
#include "ui/screens/livetv/live_tv_player_screen_model.h"

#include "data/livetv/live_tv_guide_view_model.h"
#include "data/livetv/live_tv_requests.h"
#include "playback/backend/mpv_player_backend.h"
#include "playback/video/mpv_video_output.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/livetv/live_tv_services.h"
#include "ui/components/player/player_services.h"
#include "ui/components/player/route_player_page.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

// The player state logs under the same category string through its own function, so one filter
// rule covers both.
Q_LOGGING_CATEGORY(lcLivePlayerPage, "tarvotv.livetv.player")

namespace tarvo {

LiveTvPlayerScreenModel::LiveTvPlayerScreenModel(QObject *parent) : RouteScreenModel(parent) {}

LiveTvPlayerScreenModel::LiveTvPlayerScreenModel(LiveTvServices *services, QObject *parent)
    : RouteScreenModel(parent)
{
    giveServices(services);
}

LiveTvPlayerScreenModel::~LiveTvPlayerScreenModel()
{
    // Closing the lifetime makes a suspended loadChannel() stop at its next ticket test. The guard
    // is cleared so that the route keeps no callback from this page.
    m_lifetime.close();
    if (route())
        route()->setPopGuard({});
}

bool LiveTvPlayerScreenModel::hasServices() const { return m_services && m_services->makePlayer; }

QObject *LiveTvPlayerScreenModel::videoOutput() const
{
    // Stays null until a player exists, even when the engine is there already; playerChanged makes
    // the view read it again.
    if (!m_player || !m_services || !m_services->mpvBackend)
        return nullptr;
    return m_services->mpvBackend->videoOutput();
}

void LiveTvPlayerScreenModel::begin(const QVariantMap &args)
{
    m_page = routePlayerPage(m_services->router, route(), m_services->keys, this);
    if (const std::optional<QList<GuideChannel>> channels = guideChannelsOf(args.value(QStringLiteral("channels")))) {
        makePlayer(*channels, args.value(QStringLiteral("startIndex")).toInt(),
                   args.value(QStringLiteral("startInGuide")).toBool());
        return;
    }
    runDetached(loadChannel(args.value(QStringLiteral("channelId")).toString()), lcLivePlayerPage, "channel lookup");
}

void LiveTvPlayerScreenModel::makePlayer(QList<GuideChannel> channels, int startIndex, bool startInGuide)
{
    m_player = m_services->makePlayer(std::move(channels), startIndex, startInGuide, m_page);
    // The factory may return null; the page then closes and playerChanged is not sent.
    if (!m_player) {
        closePage();
        return;
    }
    LiveTvPlayerState *player = m_player.get();
    const QPointer<AppRouter> router = m_services->router;
    connect(player, &LiveTvPlayerState::homeRequested, this, [router] {
        if (router)
            router->go(QStringLiteral("/home"));
    });
    connect(player, &LiveTvPlayerState::snack, this, [this](const QString &text) { emit snack(text, 4000); });
    // Back from the route stack runs the player's Back; only a leaving player lets the page go.
    if (route()) {
        // The guard may be called after the player has gone, so it holds a QPointer. A missing or
        // exiting player returns true and the route pops; otherwise the player's Back runs and the
        // pop is refused. This is why the player must mark itself as exiting before it pops the
        // page.
        const QPointer<LiveTvPlayerState> guarded(player);
        route()->setPopGuard([guarded] {
            if (!guarded || guarded->exiting())
                return true;
            guarded->back();
            return false;
        });
    }
    emit playerChanged();
}

QCoro::Task<void> LiveTvPlayerScreenModel::loadChannel(QString channelId)
{
    const FlowTicket alive = m_lifetime.join(this);
    std::unique_ptr<LiveTvGuideViewModel> guide = m_services->makeGuide ? m_services->makeGuide() : nullptr;
    if (!guide) {
        closePage();
        co_return;
    }
    // Taken before the first await, as the single channel lookup below needs it too.
    const std::shared_ptr<MediaServerClient> client = guide->client();
    QList<GuideChannel> channels;
    try {
        channels = co_await guide->loadWholeLineup();
    } catch (...) {
        qCDebug(lcLivePlayerPage) << "lineup for the channel failed:" << failureReason(std::current_exception());
        // A failed lineup is treated like one that lacks the channel: the empty list leaves index
        // at -1 and the lookup below runs.
        channels.clear();
    }
    if (!alive)
        co_return;
    int index = -1;
    for (int i = 0; i < channels.size(); ++i)
        if (channels.at(i).id == channelId) {
            // The first match wins if an id occurs twice.
            index = i;
            break;
        }
    if (index < 0) {
        std::optional<GuideChannel> single;
        try {
            single = co_await fetchGuideChannel(client, channelId);
        } catch (...) {
            qCDebug(lcLivePlayerPage) << "channel item failed:" << failureReason(std::current_exception());
        }
        if (!alive)
            co_return;
        if (!single || single->id.isEmpty()) {
            emit snack(kUnableToOpen, 4000);
            closePage();
            co_return;
        }
        // The player then gets a list of one, with index 0, so there is no channel to step to.
        channels = {*single};
        index = 0;
    }
    // The guide was needed just for the lineup and is released before the player is made.
    guide.reset();
    makePlayer(std::move(channels), index, false);
}

void LiveTvPlayerScreenModel::closePage()
{
    if (m_page)
        m_page->popRoute();
}

} // namespace tarvo
