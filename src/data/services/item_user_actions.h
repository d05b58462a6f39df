#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace tarvo {

class AggregatedItem;
class ItemMutationRepository;
class MediaServerClient;
class UserDataSync;
class UserPreferences;

// The user's quick actions on one item of any signed-in server, as a media
// card's menu and the item page offer them: favourite, played, a metadata
// refresh, hiding from continue watching and next up, and the records the
// menu's play and "go to series" need. A change goes to the item's own server
// (an item of server B is never changed through server A) and is published
// through the user-data cache once the server took it. Failures reach the
// caller: with no signed-in client for the item's server, StateError before
// anything is sent.
class ItemUserActions {
public:
    struct Collaborators {
        // The client of the server an item names (its id or address; empty:
        // the active one), null when none is signed in there.
        std::function<std::shared_ptr<MediaServerClient>(const QString &serverKey)> clientOf;
        std::shared_ptr<UserDataSync> userData;
        std::shared_ptr<UserPreferences> preferences;
    };

    explicit ItemUserActions(Collaborators collaborators);

    // The changes of the items of client's server.
    std::shared_ptr<ItemMutationRepository> mutationsFor(std::shared_ptr<MediaServerClient> client) const;

    QCoro::Task<void> setFavorite(QString serverKey, QString itemId, bool favorite);
    QCoro::Task<void> setPlayed(QString serverKey, QString itemId, bool played);
    QCoro::Task<void> refreshMetadata(QString serverKey, QString itemId);
    // id: the item, or its series when it has one.
    QCoro::Task<void> hideFromContinueWatching(QString id);
    QCoro::Task<void> hideFromNextUp(QString seriesId);
    // The item's whole record, read from its server.
    QCoro::Task<AggregatedItem> fullItem(QString serverKey, QString itemId);
    // The series of an episode: knownSeriesId when the caller has it, else
    // the one the item's record names (empty when it names none).
    QCoro::Task<QString> seriesOf(QString serverKey, QString itemId, QString knownSeriesId);

private:
    std::shared_ptr<MediaServerClient> clientOf(const QString &serverKey) const;

    Collaborators m_c;
};

} // namespace tarvo
