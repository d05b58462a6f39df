/*
 * Runs the dialogs that act on media items: adding them to a playlist or collection, changing
 * artwork and identifying an item. ItemActionDialogs finds the server's client, builds a model,
 * makes it the current one of its kind and announces it by signal for a view to show. The list
 * dialog's model loads its entries and runs its requests as detached coroutines. A request that
 * succeeds asks the view to close, and the result reaches the caller when the view reports back
 * through dismissed().
 */
#include "ui/components/dialogs/add_to_list_dialog.h"

#include "data/models/aggregated_item.h"
#include "data/repositories/item_mutation_repository.h"
#include "ui/components/dialogs/change_artwork_dialog.h"
#include "ui/components/dialogs/identify_dialog.h"
#include "util/device/platform_detection.h"
#include "l10n/app_localizations.h"
#include "server_core/media_server_client.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>

#include <chrono>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcListDialogs, "tarvotv.ui.listdialogs")

namespace tarvo {

namespace {

using namespace std::chrono_literals;

// Searches for a created collection: up to three, 150 ms apart.
constexpr int kCollectionSearches = 3;
constexpr auto kCollectionSearchPause = 150ms;

QList<RecordListModel<ItemListEntry>::Role> entryRoles()
{
    using M = RecordListModel<ItemListEntry>;
    return {M::field("entryId", &ItemListEntry::id), M::field("name", &ItemListEntry::name)};
}

// The search for a collection the server just created without telling its id.
QCoro::Task<std::optional<QString>> searchCreatedCollection(std::shared_ptr<MediaServerClient> client, QString name,
                                                            std::shared_ptr<Clock> clock)
{
    // The pause falls between searches, not after the last, so three misses cost 300 ms of waiting
    // besides the searches. A search that throws ends the loop and the exception goes to the
    // caller.
    for (int attempt = 1; attempt <= kCollectionSearches; ++attempt) {
        std::optional<QString> id = co_await item_lists::findCreatedCollection(client, name);
        if (id)
            co_return id;
        if (attempt < kCollectionSearches)
            co_await clock->after(kCollectionSearchPause);
    }
    co_return std::nullopt;
}

} // namespace

// A null clock is replaced by the system's; passing one lets the caller control the pauses of the
// collection search.
AddToListDialogModel::AddToListDialogModel(Kind kind, std::shared_ptr<MediaServerClient> client,
                                           std::shared_ptr<ItemMutationRepository> mutations, QStringList itemIds,
                                           std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_client(std::move(client))
    , m_mutations(std::move(mutations))
    , m_itemIds(std::move(itemIds))
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_texts(textsFor(kind))
    , m_entries(new RecordListModel<ItemListEntry>(entryRoles(), this))
{
    if (!m_client)
        throw std::invalid_argument("a list dialog needs the items' server client");
    // Playlists are written through the client directly, so a null repository is accepted for
    // them.
    if (kind == Collection && !m_mutations)
        throw std::invalid_argument("the collection dialog needs its mutation repository");
}

// Detached coroutines can outlast the model. Closing the lifetime turns their tickets false, which
// they test after a wait before touching a member.
AddToListDialogModel::~AddToListDialogModel() { m_lifetime.close(); }

// The initialisers are positional, so their order must match the fields of Texts. Collections have
// few strings of their own: their title and create label are joined from general words.
AddToListDialogModel::Texts AddToListDialogModel::textsFor(Kind kind)
{
    const AppLocalizations l10n = currentAppLocalizations();
    if (kind == Playlist)
        return {l10n.trackActionAddToPlaylist(), l10n.playlistCreateNew(), l10n.playlistNoneFound(), l10n.playlistNew(),
                l10n.playlistName(), l10n.playlistCreate(), QStringLiteral("queue_music")};
    const QString create = l10n.createLabel() + u' ' + l10n.collections();
    return {l10n.add() + u' ' + l10n.collections(), create, l10n.noneFound(), create, l10n.collections(),
            l10n.createLabel(), QStringLiteral("collections_bookmark")};
}

void AddToListDialogModel::load()
{
    // The flag is not reset after a failure, so a second call does nothing and the list is loaded
    // at most once per model.
    if (m_loadStarted)
        return;
    m_loadStarted = true;
    runDetached(loadList(), lcListDialogs, "loading a list dialog's entries");
}

QCoro::Task<void> AddToListDialogModel::loadList()
{
    const FlowTicket alive = m_lifetime.join(this);
    // A copy held by the coroutine keeps the client alive across the wait even if the model, and
    // its own pointer, are gone by then.
    const std::shared_ptr<MediaServerClient> client = m_client;
    QList<ItemListEntry> entries;
    try {
        // One co_await per statement: g++ 12 destroys the result of a
        // conditional between two awaits twice.
        if (m_kind == Collection)
            entries = co_await item_lists::collections(client);
        else
            entries = co_await item_lists::playlists(client);
    } catch (const std::exception &error) {
        // Shown as a server without any: the create row still works.
        qCInfo(lcListDialogs) << "the list of a list dialog did not load:" << error.what();
    }
    if (!alive)
        co_return;
    // After a failed load the entries are still empty, and loading ends all the same, so the view
    // does not wait forever.
    m_entries->setRows(entries);
    m_loading = false;
    emit loadingChanged();
}

void AddToListDialogModel::add(int row)
{
    // One request at a time: a press during a running one, after closing, or on a row outside the
    // list is dropped without a message.
    if (m_busy || !m_open || row < 0 || row >= m_entries->rows().size())
        return;
    runDetached(addTo(m_entries->rows().at(row).id), lcListDialogs, "adding items to a list");
}

// The id is taken by value because a coroutine that suspends would be left with a dangling
// reference once the caller's string is gone.
QCoro::Task<void> AddToListDialogModel::addTo(QString id)
{
    // Set before the first wait, so that add() and create() refuse a second request while this one
    // is under way.
    setBusy(true);
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_client;
    const std::shared_ptr<ItemMutationRepository> mutations = m_mutations;
    const QStringList itemIds = m_itemIds;
    const Kind kind = m_kind;
    std::exception_ptr failure;
    try {
        if (kind == Collection)
            co_await mutations->addToCollection(id, itemIds);
        else
            co_await item_lists::addToPlaylist(client, id, itemIds);
    } catch (const std::exception &error) {
        qCWarning(lcListDialogs) << "adding to a list failed:" << error.what();
        // The exception is kept, not just noted, because the message for a collection is chosen
        // from it after the busy state has ended.
        failure = std::current_exception();
    }
    // The order matters: requestEnded() touches members, so the ticket is tested first. With the
    // model alive, busy is cleared even if the dialog was closed meanwhile, and then nothing more
    // is reported.
    if (!alive || !requestEnded())
        co_return;
    if (!failure) {
        finish(true);
        co_return;
    }
    const AppLocalizations l10n = currentAppLocalizations();
    // The dialog stays open after a failure and is no longer busy, so the user can pick again.
    emit message(kind == Collection ? item_lists::collectionErrorMessage(failure, l10n) : l10n.playlistAddFailed());
}

// Blanks around the name are dropped, so a name of spaces alone counts as empty and sends nothing.
void AddToListDialogModel::create(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || m_busy || !m_open)
        return;
    if (m_kind == Collection)
        runDetached(createCollection(trimmed), lcListDialogs, "creating a collection");
    else
        runDetached(createPlaylist(trimmed), lcListDialogs, "creating a playlist");
}

QCoro::Task<void> AddToListDialogModel::createCollection(QString name)
{
    setBusy(true);
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_client;
    const std::shared_ptr<ItemMutationRepository> mutations = m_mutations;
    const std::shared_ptr<Clock> clock = m_clock;
    const QStringList itemIds = m_itemIds;
    std::exception_ptr failure;
    bool found = false;
    try {
        // An empty result is no failure: the server created the collection but gave no id, and it
        // is then searched for by name.
        std::optional<QString> id = co_await mutations->createCollection(name);
        // Leaves without requestEnded(), since the model whose busy flag it would clear is gone.
        if (!alive)
            co_return;
        if (!id) {
            id = co_await searchCreatedCollection(client, name, clock);
            if (!alive)
                co_return;
        }
        found = id.has_value();
        // Without items the dialog just creates the collection, and a missing id then matters to
        // no one.
        if (id && !itemIds.isEmpty()) {
            co_await mutations->addToCollection(*id, itemIds);
            if (!alive)
                co_return;
        }
    } catch (const std::exception &error) {
        qCWarning(lcListDialogs) << "creating a collection failed:" << error.what();
        failure = std::current_exception();
    }
    if (!alive || !requestEnded())
        co_return;
    const AppLocalizations l10n = currentAppLocalizations();
    if (failure) {
        emit message(item_lists::collectionErrorMessage(failure, l10n));
        co_return;
    }
    // The collection exists: callers reload. Without its id the items were
    // not added, which the user is told.
    if (!found && !itemIds.isEmpty())
        emit message(l10n.collectionCreatedItemsNotAdded());
    finish(true);
}

QCoro::Task<void> AddToListDialogModel::createPlaylist(QString name)
{
    setBusy(true);
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<MediaServerClient> client = m_client;
    const QStringList itemIds = m_itemIds;
    // Three outcomes: unset means the call threw, which shows a message and keeps the dialog open;
    // true or false is the call's own answer and closes the dialog with that result.
    std::optional<bool> created;
    try {
        created = co_await item_lists::createPlaylist(client, itemIds, name);
    } catch (const std::exception &error) {
        qCWarning(lcListDialogs) << "creating a playlist failed:" << error.what();
    }
    if (!alive || !requestEnded())
        co_return;
    if (!created) {
        emit message(currentAppLocalizations().playlistCreateFailed());
        co_return;
    }
    finish(*created);
}

// Ends the busy state and tells whether the dialog is still open, so a caller has one test for
// going on.
bool AddToListDialogModel::requestEnded()
{
    setBusy(false);
    return m_open;
}

void AddToListDialogModel::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

// Only asks the view to close. The model counts as open until dismissed() is called, which is also
// where the result is announced.
void AddToListDialogModel::finish(bool result)
{
    emit closeRequested(result);
}

void AddToListDialogModel::dismissed(const QVariant &result)
{
    // The first call wins. A view that reports its closing twice, or after the model was dismissed
    // for a newer dialog, does not run the caller's callback again.
    if (!m_open)
        return;
    m_open = false;
    emit closed(dialogResultOf(result));
}

// Keeps "closed without an answer" apart from "answered false": a bool passes through, while an
// invalid value or one of another type, such as the string "true", gives nullopt.
std::optional<bool> dialogResultOf(const QVariant &result)
{
    if (result.isValid() && !result.isNull() && result.typeId() == QMetaType::Bool)
        return result.toBool();
    return std::nullopt;
}

// ---- ItemActionDialogs ----

namespace {

// A dialog's model becomes the open one of its kind (closing an older one):
// its messages go to the owner's, and `done` hears its result.
template <class Model>
void adoptDialog(ItemActionDialogs *owner, Model *model, QPointer<Model> &current, ItemActionDialogs::Done done)
{
    QObject::connect(model, &Model::message, owner, &ItemActionDialogs::message);
    // The handler runs inside the model's own signal, so the model is deleted later from the event
    // loop, not on the spot. Its callback is called after that is scheduled and may be empty.
    QObject::connect(model, &Model::closed, owner, [model, done = std::move(done)](std::optional<bool> result) {
        model->deleteLater();
        if (done)
            done(result);
    });
    // The older dialog is dismissed with an invalid value, so its callback hears nullopt before
    // the new model takes its place. The pointer is null if that model has already been deleted.
    if (current)
        current->dismissed(QVariant());
    current = model;
}

} // namespace

ItemActionDialogs::ItemActionDialogs(Collaborators collaborators, QObject *parent)
    : QObject(parent), m_collaborators(std::move(collaborators))
{
    // The artwork and home collaborators are not checked here; a missing clock is filled in below.
    if (!m_collaborators.clientFor || !m_collaborators.userData)
        throw std::invalid_argument("the item dialogs need the server clients and the user-data sync");
    if (!m_collaborators.clock)
        m_collaborators.clock = Clock::system();
}

ItemActionDialogs *ItemActionDialogs::create(QQmlEngine *engine, QJSEngine *)
{
    // An engine without the application's object (previews, tests of the
    // chrome alone) opens no dialog.
    return qmlSingletonFor<ItemActionDialogs>(engine, [] { return new ItemActionDialogs(Inert{}); });
}

// Leaves the collaborators empty. The methods that open a dialog test clientFor before calling it,
// so on this object they log a warning and return false.
ItemActionDialogs::ItemActionDialogs(Inert) : QObject(nullptr) {}

bool ItemActionDialogs::addToCollection(const QStringList &itemIds, const QString &serverId, Done done)
{
    return open(AddToListDialogModel::Collection, itemIds, serverId, std::move(done));
}

bool ItemActionDialogs::addToPlaylist(const QStringList &itemIds, const QString &serverId, Done done)
{
    return open(AddToListDialogModel::Playlist, itemIds, serverId, std::move(done));
}

// False means that no client was found and no dialog was opened; done is then not called, so the
// caller must act on the return value.
bool ItemActionDialogs::open(AddToListDialogModel::Kind kind, const QStringList &itemIds, const QString &serverId,
                             Done done)
{
    const std::shared_ptr<MediaServerClient> client =
        m_collaborators.clientFor ? m_collaborators.clientFor(serverId) : nullptr;
    if (!client) {
        qCWarning(lcListDialogs) << "no signed-in client for a list dialog of server" << serverId;
        return false;
    }
    std::shared_ptr<ItemMutationRepository> mutations;
    if (kind == AddToListDialogModel::Collection)
        mutations = std::make_shared<ItemMutationRepository>(client, *m_collaborators.userData);
    auto *model = new AddToListDialogModel(kind, client, std::move(mutations), itemIds, m_collaborators.clock, this);
    // Adopted before it loads and is announced, so the older list dialog is closed and the result
    // is listened for by the time a view can show the new one. Playlist and collection dialogs
    // share this one slot, so opening either closes the other.
    adoptDialog(this, model, m_current, std::move(done));
    model->load();
    emit listDialogRequested(model);
    return true;
}

bool ItemActionDialogs::changeArtwork(const AggregatedItem &item, Done done)
{
    const std::shared_ptr<MediaServerClient> client =
        m_collaborators.clientFor ? m_collaborators.clientFor(item.serverId()) : nullptr;
    if (!client) {
        qCWarning(lcListDialogs) << "no signed-in client for the artwork of server" << item.serverId();
        return false;
    }
    ChangeArtworkDialogModel::Collaborators c;
    c.client = client;
    c.writeAccess = m_collaborators.writeAccess;
    c.home = m_collaborators.home;
    c.movieDatabaseHost = m_collaborators.movieDatabaseHost;
    c.interfaceLanguage = LocaleTag::parse(currentAppLocalizations().localeName()).language.toLower();
    // Without a pin lookup the model gets an empty array.
    c.certificatePin = m_collaborators.certificatePin ? m_collaborators.certificatePin(item.serverId()) : QByteArray();
    c.tvLayout = PlatformDetection::isTV();
    auto *model = new ChangeArtworkDialogModel(std::move(c), item, this);
    // Artwork has its own slot, so opening this dialog leaves a list or identify dialog alone.
    adoptDialog(this, model, m_artwork, std::move(done));
    model->start();
    emit artworkDialogRequested(model);
    return true;
}

bool ItemActionDialogs::identify(const IdentifyRequest &request, const QString &serverId, Done done)
{
    const std::shared_ptr<MediaServerClient> client =
        m_collaborators.clientFor ? m_collaborators.clientFor(serverId) : nullptr;
    if (!client) {
        qCWarning(lcListDialogs) << "no signed-in client to identify an item of server" << serverId;
        return false;
    }
    auto *model = new IdentifyDialogModel(client, m_collaborators.home, request, this);
    // Same order as for the other dialogs: adopt, start, then announce, so a message sent while
    // starting already reaches the owner.
    adoptDialog(this, model, m_identify, std::move(done));
    model->start();
    emit identifyDialogRequested(model);
    return true;
}

} // namespace tarvo
