#pragma once

// The item page's collaborators as tests set them: what they were asked is
// recorded, and what they answer is a plain value the test sets.

#include "ui/screens/detail/item_detail_screen_model.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <utility>

namespace tarvo::test {

struct FakeDetailMessages : DetailMessages {
    // Every message shown, also those shown for a time.
    QStringList told;
    // With spinners (off by default, like a window that has none), a
    // progress message goes to `progress` and is hidden by its id;
    // without, it is told like any other and never hidden.
    bool spinners = false;
    QStringList progress;
    QList<int> hidden;

    void showMessage(const QString &text) override { told << text; }
    int showProgress(const QString &text) override
    {
        if (!spinners) {
            told << text;
            return -1;
        }
        progress << text;
        return int(progress.size());
    }
    void hideMessage(int id) override { hidden << id; }
    void showMessageFor(const QString &text, int) override { told << text; }
};

struct FakeDetailNavigation : DetailNavigation {
    QStringList wentTo;
    QStringList pushed;
    int homeRefreshes = 0;

    void relocate(RoutePage *, const QString &) override {}
    void goTo(const QString &location) override { wentTo << location; }
    QCoro::Task<QVariant> pushForResult(QString location, QVariant) override
    {
        pushed << location;
        co_return QVariant();
    }
    void refreshHome() override { ++homeRefreshes; }
};

struct FakeDetailPlayback : DetailPlayback, DetailPlayLaunch {
    QList<std::pair<AggregatedItem, DetailPlayRequest>> played;
    // The running playback's streams, by item id.
    QHash<QString, MediaStreamList> streams;
    QStringList outdated;
    QStringList queuedNext;
    QStringList queued;

    QCoro::Task<void> play(QObject *, AggregatedItem item, DetailPlayRequest request) override
    {
        played.append({item, request});
        co_return;
    }
    QCoro::Task<void> playQueue(QObject *, PlayRequest) override { co_return; }
    std::optional<MediaStreamList> playingStreams(const QString &itemId) override
    {
        const auto found = streams.constFind(itemId);
        return found == streams.constEnd() ? std::nullopt : std::optional<MediaStreamList>(*found);
    }
    void markStreamsOutdated(const QString &itemId) override { outdated << itemId; }
    void playNext(const AggregatedItem &item) override { queuedNext << item.id(); }
    void addToQueue(const AggregatedItem &item) override { queued << item.id(); }
};

struct FakeDetailSession : DetailSession {
    std::optional<DetailUserRights> rights;
    // The client of every server.
    std::shared_ptr<MediaServerClient> client;
    QList<std::pair<QString, bool>> favorites;

    std::shared_ptr<ThemeMusicService> themeMusic() override { return nullptr; }
    std::shared_ptr<MediaServerClient> clientFor(const QString &) override { return client; }
    std::optional<DetailUserRights> currentUser() override { return rights; }
    QString seerrLabel() override { return {}; }
    QCoro::Task<void> setFavorite(QString itemId, bool favorite) override
    {
        favorites.append({itemId, favorite});
        co_return;
    }
};

} // namespace tarvo::test
