// The page's user-data actions (shown at once, rolled back when the server
// refuses) and the deletion that reports its failure as a value.

#include "data/viewmodels/item_user_data_actions.h"

#include "data/viewmodels/item_detail_view_model.h"

#include "data/repositories/item_mutation_repository.h"
#include "data/text/error_description.h"
#include "data/viewmodels/item_detail_internal.h"
#include "server_core/api/items_api.h"
#include "server_core/errors.h"
#include "server_core/http_client_exception.h"
#include "server_core/media_server_client.h"

#include <cmath>
#include <stdexcept>

#include "l10n/app_localizations.h"

namespace tarvo {

// The checks run from most to least specific. A 403 that also carries text still gives the
// permission message, while a 500 with text "disk full" shows that text. Only a failure with no
// usable text reaches the generic sentence for a playlist or an item.
QString deleteFailureMessage(const AppLocalizations &l10n, const DeleteItemFailure &failure, bool isPlaylist)
{
    if (failure.statusCode == 401 || failure.statusCode == 403)
        return l10n.requestErrorPermission();
    if (failure.message && !failure.message->isEmpty())
        return l10n.failedToDeleteItemWithError(*failure.message);
    return isPlaylist ? l10n.failedToDeletePlaylist() : l10n.failedToDeleteItem();
}

// Merges key by key, so fields of UserData that the patch doesn't name keep their values:
// {"Likes": true} over {"Likes": false, "Played": true} leaves Played alone. A missing or
// non-object UserData is started as an empty object.
void ItemUserDataActions::applyOptimisticUpdate(const Json &patch)
{
    if (!m_page.item())
        return;
    Json raw = m_page.item()->rawData();
    const Json *current = jsonread::find(raw, "UserData");
    Json userData = jsonread::isObject(current) ? *current : Json::object();
    for (auto it = patch.begin(); it != patch.end(); ++it)
        userData[it.key()] = it.value();
    raw["UserData"] = std::move(userData);
    m_links.showItem(m_page.item()->withRawData(std::move(raw)));
    m_links.changed();
}

std::optional<nlohmann::json> ItemUserDataActions::copyUserData() const
{
    if (!m_page.item())
        return std::nullopt;
    const Json *current = m_page.item()->raw("UserData");
    return jsonread::isObject(current) ? std::optional<Json>(*current) : std::nullopt;
}

void ItemUserDataActions::restoreUserData(const std::optional<Json> &saved)
{
    if (!m_page.item())
        return;
    Json raw = m_page.item()->rawData();
    // An empty value means there was no UserData object when the copy was taken, so the key that
    // the optimistic patch created is removed again instead of being left behind empty.
    if (saved)
        raw["UserData"] = *saved;
    else
        raw.erase("UserData");
    m_links.showItem(m_page.item()->withRawData(std::move(raw)));
    m_links.changed();
}

QCoro::Task<void> ItemUserDataActions::toggleFlag(const char *key, bool favorite)
{
    if (!m_page.item() || !m_links.collaborators.mutations)
        co_return;
    const FlowTicket ticket = m_links.lifetimeTicket();
    // The repository and the id are held in locals because the page may be gone, or show something
    // else, by the time the request returns.
    const std::shared_ptr<ItemMutationRepository> mutations = m_links.collaborators.mutations;
    const QString id = m_page.itemId();
    const bool newValue = favorite ? !m_page.item()->isFavorite() : !m_page.item()->isPlayed();
    // A failure rolls back only when no newer change of the same flag followed.
    quint64 &counter = favorite ? m_favoriteChanges : m_playedChanges;
    // Two quick toggles get the numbers 1 and 2. If the first request then fails, it finds 2 in
    // the counter and leaves the newer value on screen, with no failure signal.
    const quint64 change = ++counter;
    applyOptimisticUpdate(Json{{key, newValue}});
    try {
        if (favorite)
            co_await mutations->setFavorite(id, newValue);
        else
            co_await mutations->setPlayed(id, newValue);
    } catch (const std::exception &) {
        const std::exception_ptr failure = std::current_exception();
        qCDebug(lcItemDetail) << "[ItemDetailViewModel]" << key << "change failed:" << item_detail::failureText(failure);
        if (!ticket)
            co_return;
        if ((favorite ? m_favoriteChanges : m_playedChanges) == change) {
            // Only this flag is turned back. Putting back a saved copy of the whole UserData would
            // also undo a rating or the other flag changed while the request ran.
            applyOptimisticUpdate(Json{{key, !newValue}});
            emit m_page.userDataChangeFailed(describeError(failure, currentAppLocalizations()));
        }
        co_return;
    }
    if (ticket)
        co_await m_links.reloadItem(ticket);
}

QCoro::Task<void> ItemUserDataActions::toggleFavorite() { co_await toggleFlag("IsFavorite", true); }

QCoro::Task<void> ItemUserDataActions::togglePlayed() { co_await toggleFlag("Played", false); }

// Shared path of the three rating calls. One change runs at a time: a call made while another is
// in flight returns without patching or sending anything. Unlike the flags, a failure is thrown on
// to the awaiting caller.
QCoro::Task<void> ItemUserDataActions::mutateRating(Json patch, std::function<QCoro::Task<void>()> action)
{
    if (m_ratingInFlight)
        co_return;
    const FlowTicket ticket = m_links.lifetimeTicket();
    const std::optional<Json> saved = copyUserData();
    m_ratingInFlight = true;
    try {
        applyOptimisticUpdate(patch);
        co_await action();
        if (ticket)
            co_await m_links.reloadItem(ticket);
    } catch (...) {
        // With the ticket expired no member may be touched, so the rollback and the flag are
        // skipped, but the caller still gets the exception.
        if (!ticket)
            throw;
        restoreUserData(saved);
        m_ratingInFlight = false;
        m_links.changed();
        throw;
    }
    if (!ticket)
        co_return;
    m_ratingInFlight = false;
    m_links.changed();
}

QCoro::Task<void> ItemUserDataActions::setNumericRating(double rating)
{
    // The finite check is needed for NaN, which compares false against both bounds and would
    // otherwise pass. The throw comes before any patch, so the shown rating stays as it was.
    if (!std::isfinite(rating) || rating < 0 || rating > 10)
        throw ArgumentError("rating: must be between 0 and 10");
    const std::shared_ptr<ItemMutationRepository> mutations = m_links.collaborators.mutations;
    const QString id = m_page.itemId();
    Json patch = Json::object();
    patch["Rating"] = rating;
    // Likes follows the number at once, without waiting for the read-back: 6.5 gives true, 6.4
    // gives false.
    patch["Likes"] = rating >= 6.5;
    std::function<QCoro::Task<void>()> action = [mutations, id, rating] { return mutations->setNumericRating(id, rating); };
    co_await mutateRating(std::move(patch), std::move(action));
}

QCoro::Task<void> ItemUserDataActions::setThumbRating(bool likes)
{
    const std::shared_ptr<ItemMutationRepository> mutations = m_links.collaborators.mutations;
    const QString id = m_page.itemId();
    Json patch = Json::object();
    patch["Likes"] = likes;
    std::function<QCoro::Task<void>()> action = [mutations, id, likes] { return mutations->setRating(id, likes); };
    co_await mutateRating(std::move(patch), std::move(action));
}

QCoro::Task<void> ItemUserDataActions::clearRating()
{
    const std::shared_ptr<ItemMutationRepository> mutations = m_links.collaborators.mutations;
    const QString id = m_page.itemId();
    Json patch = Json::object();
    // Explicit nulls are needed because the patch is merged: a key left out would keep the old
    // rating on screen.
    patch["Rating"] = nullptr;
    patch["Likes"] = nullptr;
    std::function<QCoro::Task<void>()> action = [mutations, id] { return mutations->clearRating(id); };
    co_await mutateRating(std::move(patch), std::move(action));
}

QCoro::Task<std::optional<DeleteItemFailure>> ItemUserDataActions::deleteItem()
{
    const std::shared_ptr<MediaServerClient> client = m_links.collaborators.client;
    const QString id = m_page.itemId();
    try {
        co_await client->itemsApi().deleteItem(id);
        co_return std::nullopt;
    } catch (const HttpClientException &failure) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] Delete failed:"
                              << (failure.responseBody() ? QString::fromUtf8(*failure.responseBody()) : QString());
        DeleteItemFailure out;
        out.statusCode = failure.statusCode();
        // An empty text is left unset, so deleteFailureMessage falls through to its generic
        // sentence.
        if (!failure.message().isEmpty())
            out.message = failure.message();
        co_return out;
    } catch (...) {
        qCDebug(lcItemDetail) << "[ItemDetailViewModel] Delete failed:" << item_detail::failureText(std::current_exception());
        co_return DeleteItemFailure{};
    }
}

} // namespace tarvo
