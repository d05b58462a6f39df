/*
 * Answers title lookups from a map and fills it in the background. A miss starts one detached
 * request and returns nothing at once; when the title comes in it is stored and arrived tells
 * listeners to ask again.
 */
#include "playback/syncplay/syncplay_item_titles.h"

#include <async_support/detached_task.h>
#include <server_core/api/items_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSyncPlay)

namespace tarvo {

SyncPlayItemTitles::SyncPlayItemTitles(std::function<std::shared_ptr<MediaServerClient>()> client, QObject *parent)
    : QObject(parent), m_client(std::move(client))
{
}

SyncPlayItemTitles::~SyncPlayItemTitles() { m_lifetime.close(); }

std::optional<QString> SyncPlayItemTitles::titleFor(const QString &itemId)
{
    if (itemId.isEmpty())
        return std::nullopt;
    const auto cached = m_titles.constFind(itemId);
    if (cached != m_titles.cend())
        return *cached;
    // The id is noted before the fetch starts, so rows that ask again meanwhile send no second
    // request. A failed request takes it out again.
    if (!m_requests.contains(itemId)) {
        m_requests.insert(itemId);
        runDetached(fetch(itemId), lcSyncPlay, "item title");
    }
    return std::nullopt;
}

QCoro::Task<void> SyncPlayItemTitles::fetch(QString itemId)
{
    const std::shared_ptr<MediaServerClient> client = m_client();
    if (!client)
        co_return;
    // The destructor closes m_lifetime, so a fetch that resumes later sees a dead ticket and
    // leaves the members alone.
    const FlowTicket alive = m_lifetime.join(this);
    try {
        const nlohmann::json raw = co_await client->itemsApi().getItem(itemId);
        if (!alive)
            co_return;
        const auto name = raw.find("Name");
        if (raw.is_object() && name != raw.end() && name->is_string() && !name->get<std::string>().empty()) {
            m_titles.insert(itemId, QString::fromStdString(name->get<std::string>()));
            emit arrived();
        }
    } catch (const std::exception &failure) {
        if (!alive)
            co_return;
        qCDebug(lcSyncPlay) << "title lookup failed:" << failureReason();
        m_requests.remove(itemId);
    }
}

} // namespace tarvo
