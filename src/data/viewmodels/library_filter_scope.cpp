/*
 * Keeps the libraries a grid can be narrowed to and the one picked. `loadChoices` asks for the
 * user's views, sifts them and swaps in the new list as a whole before `changed` goes out. The
 * choice lives apart from that list: `startOn` seeds it, `choose` replaces it, and neither looks
 * it up among the libraries or emits a signal.
 */
#include "data/viewmodels/library_filter_scope.h"

#include "server_core/api/user_views_api.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"

#include <async_support/flow_guard.h>

#include <QLoggingCategory>

#include <nlohmann/json.hpp>

namespace tarvo {

Q_DECLARE_LOGGING_CATEGORY(lcLibraryBrowse)

namespace {

using nlohmann::json;

LibraryFilterScope::Choice libraryChoiceOf(const json &view)
{
    LibraryFilterScope::Choice choice;
    if (!view.is_object())
        return choice;
    if (const auto id = view.find("Id"); id != view.end() && id->is_string())
        choice.id = QString::fromStdString(id->get<std::string>());
    else if (id != view.end() && id->is_number_integer())
        choice.id = QString::number(id->get<qint64>());
    if (const auto name = view.find("Name"); name != view.end() && name->is_string())
        choice.name = QString::fromStdString(name->get<std::string>());
    return choice;
}

// A view of movies or series, or one without a collection type.
bool offered(const json &view)
{
    // The `contains` test has to come first, as `[]` on a const json must not be asked for a
    // missing key.
    if (!view.is_object() || !view.contains("CollectionType") || !view["CollectionType"].is_string())
        return true;
    // Lower case makes "TvShows" match as well, while "music" is left out.
    const QString type = QString::fromStdString(view["CollectionType"].get<std::string>()).toLower();
    return type == QLatin1String("movies") || type == QLatin1String("tvshows");
}

} // namespace

void LibraryFilterScope::startOn(const QString &routeLibraryId)
{
    // Without the flag a later load would overwrite what `choose` set. An empty route id uses up
    // the first call too and leaves no choice.
    if (m_started)
        return;
    m_started = true;
    m_chosen = routeLibraryId.isEmpty() ? std::nullopt : std::optional<QString>(routeLibraryId);
}

bool LibraryFilterScope::choose(const std::optional<QString> &libraryId)
{
    if (libraryId == m_chosen)
        return false;
    m_chosen = libraryId;
    return true;
}

QCoro::Task<void> LibraryFilterScope::loadChoices(std::shared_ptr<MediaServerClient> client)
{
    // Taken before the wait, since this object may be gone after it; `alive` is then tested ahead
    // of `m_disposed`, which is a member.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    json reply;
    try {
        reply = co_await client->userViewsApi().getUserViews();
    } catch (const std::exception &) {
        // A failed request leaves the earlier list in place and emits nothing.
        qCDebug(lcLibraryBrowse).noquote() << "libraries unavailable:" << failureReason();
        co_return;
    }
    if (!alive || m_disposed)
        co_return;
    // A reply without an "Items" array gives an empty list, which is still announced.
    QList<Choice> libraries;
    if (reply.is_object() && reply.contains("Items") && reply["Items"].is_array()) {
        for (const json &view : reply["Items"]) {
            if (offered(view))
                libraries.append(libraryChoiceOf(view));
        }
    }
    m_libraries = libraries;
    emit changed();
}

} // namespace tarvo
