#pragma once

// The add to collection and add to playlist dialogs: the collections (box
// sets) or playlists of the items' server, a row that creates a new one, and
// what adding and creating do. Both talk to the server of the items through
// its client; the collection dialog writes through a mutation repository of
// its own over that client. The dialog closes with true once something was
// added or created, and stays open with a message when a request failed.
//
// ItemActionDialogs is the application's one opener of these dialogs: every
// caller (a card's menu, a detail page, a track sheet) asks it with the item
// ids and their server, and the root chrome draws the dialog it asks for.

#include "data/repositories/item_lists.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class AggregatedItem;
class ChangeArtworkDialogModel;
class Clock;
class HomeReloader;
class IdentifyDialogModel;
class ItemMutationRepository;
class WriteAccessLedger;
struct IdentifyRequest;
class MediaServerClient;
class UserDataSync;

// What a dialog closed with: true or false as its flows asked, none for
// anything else (cancel, back, a tap outside).
std::optional<bool> dialogResultOf(const QVariant &result);

class AddToListDialogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ItemActionDialogs")
    Q_PROPERTY(Kind kind READ kind CONSTANT FINAL)
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(QString createRowLabel READ createRowLabel CONSTANT FINAL)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT FINAL)
    Q_PROPERTY(QString createTitle READ createTitle CONSTANT FINAL)
    Q_PROPERTY(QString nameHint READ nameHint CONSTANT FINAL)
    Q_PROPERTY(QString createLabel READ createLabel CONSTANT FINAL)
    Q_PROPERTY(QString entryIcon READ entryIcon CONSTANT FINAL)
    // Loading ends once with the list (empty after a failure).
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(tarvo::RecordListModelBase *entries READ entries CONSTANT FINAL)
    // An add or create request runs: further rows and creates wait for it.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)

public:
    enum Kind { Collection, Playlist };
    Q_ENUM(Kind)

    // mutations: the collection dialog's repository over `client` (none for
    // playlists). clock: the pauses between the searches for a created
    // collection. Throws std::invalid_argument without a client, or without
    // a repository for collections.
    AddToListDialogModel(Kind kind, std::shared_ptr<MediaServerClient> client,
                         std::shared_ptr<ItemMutationRepository> mutations, QStringList itemIds,
                         std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~AddToListDialogModel() override;

    Kind kind() const { return m_kind; }
    QString title() const { return m_texts.title; }
    QString createRowLabel() const { return m_texts.createRow; }
    QString emptyText() const { return m_texts.empty; }
    QString createTitle() const { return m_texts.createTitle; }
    QString nameHint() const { return m_texts.nameHint; }
    QString createLabel() const { return m_texts.createButton; }
    QString entryIcon() const { return m_texts.entryIcon; }
    bool loading() const { return m_loading; }
    RecordListModel<ItemListEntry> *entries() const { return m_entries; }
    bool busy() const { return m_busy; }
    const QStringList &itemIds() const { return m_itemIds; }

    // Starts loading the list (once).
    void load();
    // Adds the items to the entry of a row.
    Q_INVOKABLE void add(int row);
    // Creates a new one named `name` (trimmed; a blank name does nothing)
    // holding the items.
    Q_INVOKABLE void create(const QString &name);
    // The dialog closed: with true/false as the flows asked, or with no
    // result (cancel, back, a tap outside). Later answers change nothing.
    Q_INVOKABLE void dismissed(const QVariant &result);

signals:
    void loadingChanged();
    void busyChanged();
    // Close the dialog with this result.
    void closeRequested(bool result);
    // A transient message for the snack bar.
    void message(const QString &text);
    // The dialog is gone; its result (none: dismissed or cancelled).
    void closed(std::optional<bool> result);

private:
    // What the dialog of a kind reads: its title, the create row, the empty
    // list, the create dialog's title, hint and button, an entry's icon.
    struct Texts {
        QString title, createRow, empty, createTitle, nameHint, createButton, entryIcon;
    };
    static Texts textsFor(Kind kind);
    QCoro::Task<void> loadList();
    QCoro::Task<void> addTo(QString id);
    QCoro::Task<void> createCollection(QString name);
    QCoro::Task<void> createPlaylist(QString name);
    void setBusy(bool busy);
    // A request answered: busy ends; false when the dialog closed meanwhile
    // (its answer is dropped). Only while the model lives.
    bool requestEnded();
    void finish(bool result);

    Kind m_kind;
    std::shared_ptr<MediaServerClient> m_client;
    std::shared_ptr<ItemMutationRepository> m_mutations;
    QStringList m_itemIds;
    std::shared_ptr<Clock> m_clock;
    Texts m_texts;
    RecordListModel<ItemListEntry> *m_entries;
    bool m_loading = true;
    bool m_loadStarted = false;
    bool m_busy = false;
    bool m_open = true;
    FlowGeneration m_lifetime;
};

// The one opener of the list dialogs. One per application, provided to the
// QML engine; the root chrome draws what it asks for.
class ItemActionDialogs : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("ui/components/dialogs/change_artwork_dialog.h")
    Q_MOC_INCLUDE("ui/components/dialogs/identify_dialog.h")
    QML_ELEMENT
    QML_SINGLETON
    QML_UNCREATABLE("provided by the application")

public:
    using Done = std::function<void(std::optional<bool> result)>;
    struct Collaborators {
        // The signed-in client of the items' server, else the active one;
        // none when nobody is signed in.
        std::function<std::shared_ptr<MediaServerClient>(const QString &serverId)> clientFor;
        // Where the collection dialog's repository publishes.
        std::shared_ptr<UserDataSync> userData;
        std::shared_ptr<Clock> clock;
        // The artwork and identify dialogs: the once-per-user write-access
        // check, home's reload, the movie database's image host, the
        // confirmed certificate of a server (each optional).
        std::shared_ptr<WriteAccessLedger> writeAccess;
        QPointer<HomeReloader> home;
        QString movieDatabaseHost;
        std::function<QByteArray(const QString &serverId)> certificatePin;
    };

    // Throws std::invalid_argument when a collaborator is missing.
    ItemActionDialogs(Collaborators collaborators, QObject *parent = nullptr);
    // No default: an engine without the application's object has no dialogs.
    static ItemActionDialogs *create(QQmlEngine *engine, QJSEngine *);

    // Open the dialog for items of one server; `done` hears its result. False
    // (and `done` not called) when no client can reach the server.
    bool addToCollection(const QStringList &itemIds, const QString &serverId, Done done = {});
    bool addToPlaylist(const QStringList &itemIds, const QString &serverId, Done done = {});

    // The change artwork and identify dialogs of an item, over its own
    // server's client. False (and `done` not called) without one.
    bool changeArtwork(const AggregatedItem &item, Done done = {});
    bool identify(const IdentifyRequest &request, const QString &serverId, Done done = {});

    // The dialog that is open, if any.
    AddToListDialogModel *current() const { return m_current.data(); }

signals:
    // Draw the dialog of this model (the chrome sets it and opens it).
    void listDialogRequested(tarvo::AddToListDialogModel *model);
    void artworkDialogRequested(tarvo::ChangeArtworkDialogModel *model);
    void identifyDialogRequested(tarvo::IdentifyDialogModel *model);
    // Every message of a dialog, for the snack bar.
    void message(const QString &text);

private:
    struct Inert {};
    explicit ItemActionDialogs(Inert);
    bool open(AddToListDialogModel::Kind kind, const QStringList &itemIds, const QString &serverId, Done done);

    Collaborators m_collaborators;
    QPointer<AddToListDialogModel> m_current;
    QPointer<ChangeArtworkDialogModel> m_artwork;
    QPointer<IdentifyDialogModel> m_identify;
};

} // namespace tarvo
