#pragma once

// The window's pages as press-to-play sees them: the router's stack, its
// frames and the window's messages (playback/services/player_pages.h).

#include "playback/services/player_pages.h"

#include <QPointer>

#include <functional>

namespace tarvo {

class AppRouter;

class RouterPlayerPages : public PlayerPages {
public:
    // A message of a start is shown through `showMessage` (the snack bars);
    // without one it is only logged.
    RouterPlayerPages(AppRouter &router, std::function<void(const QString &)> showMessage);

    bool isShown(const QObject *page) const override;
    QObject *open(StartPage page, const QString &itemId, const QString &serverId) override;
    void whenClosed(QObject *page, std::function<void()> then) override;
    QCoro::Task<void> closed(QPointer<QObject> page) override;
    QObject *top() const override;
    bool isVideoPlayer(const QObject *page) const override;
    bool showsVideoPlayer() const override;
    void closeTop() override;
    QCoro::Task<void> frameEnd() override;
    void replaceWithItem(const ItemPageTarget &target) override;
    void openItemLater(const ItemPageTarget &target) override;
    void tell(const QString &text) override;

private:
    QPointer<AppRouter> m_router;
    std::function<void(const QString &)> m_showMessage;
};

} // namespace tarvo
