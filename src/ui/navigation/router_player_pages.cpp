/*
 * Turns the pages a start can open into route locations, pushes, replaces or pops them on the
 * router, and lets callers ask about or wait for the pages on show. Pages travel as plain QObject
 * pointers and are cast back to RoutePage where the closed signal or the path is needed. The
 * router is held weakly, so its owner may destroy it first.
 */
#include "ui/navigation/router_player_pages.h"

#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_x.h"
#include "ui/navigation/route_page.h"

#include <QLoggingCategory>

#include <qcorosignal.h>

Q_LOGGING_CATEGORY(lcPlayerPages, "tarvotv.playback")

namespace tarvo {

namespace {

const QString kVideoPlayer = QStringLiteral("/player/video");

QString locationOf(StartPage page, const QString &itemId, const QString &serverId)
{
    switch (page) {
    case StartPage::video:
        return kVideoPlayer;
    case StartPage::audio:
        return QStringLiteral("/player/audio");
    case StartPage::external:
        return QStringLiteral("/player/external");
    case StartPage::photo:
        return Destinations::photo(itemId, serverId);
    case StartPage::liveTvChannel:
        return Destinations::liveTvChannel(itemId);
    case StartPage::book:
        return Destinations::book(itemId, serverId);
    }
    // Reached only by a value outside the enumerators above; it falls back to the video player.
    return kVideoPlayer;
}

QString itemLocation(const ItemPageTarget &target)
{
    Destinations::ItemOptions options;
    options.serverId = target.serverId;
    options.seasonContext = target.seasonContext;
    return Destinations::item(target.itemId, options);
}

} // namespace

RouterPlayerPages::RouterPlayerPages(AppRouter &router, std::function<void(const QString &)> showMessage)
    : m_router(&router), m_showMessage(std::move(showMessage))
{
}

bool RouterPlayerPages::isShown(const QObject *page) const { return m_router && NavigationX::isMounted(page); }

QObject *RouterPlayerPages::open(StartPage page, const QString &itemId, const QString &serverId)
{
    if (!m_router)
        return nullptr;
    return m_router->push(locationOf(page, itemId, serverId));
}

void RouterPlayerPages::whenClosed(QObject *page, std::function<void()> then)
{
    // For an object that is not a RoutePage, or for null, `then` is dropped and never runs.
    auto *routePage = qobject_cast<RoutePage *>(page);
    if (!routePage)
        return;
    // The page is also the connection's context, so the callback goes with the page, and it runs
    // at most once.
    QObject::connect(routePage, &RoutePage::closed, routePage, [then = std::move(then)] { then(); },
                     Qt::SingleShotConnection);
}

QCoro::Task<void> RouterPlayerPages::closed(QPointer<QObject> page)
{
    const QPointer<RoutePage> routePage = qobject_cast<RoutePage *>(page.data());
    // A page that has already closed must return here, since awaiting a signal that has already
    // been emitted could wait forever.
    if (!routePage || routePage->isClosed())
        co_return;
    co_await qCoro(routePage.data(), &RoutePage::closed);
}

QObject *RouterPlayerPages::top() const { return m_router ? m_router->currentPage() : nullptr; }

bool RouterPlayerPages::isVideoPlayer(const QObject *page) const
{
    const auto *routePage = qobject_cast<const RoutePage *>(page);
    // Uses the same constant locationOf() gives for video, so opening and recognising the player
    // cannot drift apart.
    return routePage && routePage->path() == kVideoPlayer;
}

bool RouterPlayerPages::showsVideoPlayer() const { return m_router && m_router->hasPageAt(kVideoPlayer); }

void RouterPlayerPages::closeTop()
{
    if (!m_router || !m_router->currentPage())
        return;
    // The guard is replaced by an empty one before the pop, so the page's own guard has no part in
    // this closing.
    m_router->currentPage()->setPopGuard({});
    m_router->pop();
}

QCoro::Task<void> RouterPlayerPages::frameEnd()
{
    const QPointer<AppRouter> router = m_router;
    // Without a router the task finishes at once.
    if (router)
        co_await router->frames().frameEnd();
}

void RouterPlayerPages::replaceWithItem(const ItemPageTarget &target)
{
    if (m_router)
        m_router->replace(itemLocation(target));
}

void RouterPlayerPages::openItemLater(const ItemPageTarget &target)
{
    const QPointer<AppRouter> router = m_router;
    // Worked out now, because `target` is a reference that may be gone when the queued call runs.
    // The lambda holds its own weak pointer and checks it again, as the router can be destroyed in
    // between.
    const QString location = itemLocation(target);
    QMetaObject::invokeMethod(router, [router, location] {
        if (router)
            router->push(location);
    }, Qt::QueuedConnection);
}

void RouterPlayerPages::tell(const QString &text)
{
    if (m_showMessage)
        m_showMessage(text);
    else
        qCInfo(lcPlayerPages) << "a message of a start:" << text;
}

} // namespace tarvo
