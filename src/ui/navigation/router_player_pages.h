#pragma once

// The window's pages as press-to-play sees them: the router's stack, its
// frames and the snack bars (playback/services/player_pages.h).

#include "playback/services/player_pages.h"

#include <QPointer>

namespace tarvo {

class AppRouter;
class SnackBarQueue;

class RouterPlayerPages : public PlayerPages {
public:
    // Without snack bars a message is only logged.
    RouterPlayerPages(AppRouter &router, SnackBarQueue *snackBars);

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
    QPointer<SnackBarQueue> m_snackBars;
};

} // namespace tarvo
