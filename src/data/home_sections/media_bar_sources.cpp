#include "data/home_sections/media_bar_sources.h"

#include "data/home_sections/row_source_text.h"
#include "data/repositories/media_bar_repository.h"
#include "l10n/app_localizations.h"

#include "server_core/api/items_api.h"
#include "server_core/api/user_views_api.h"
#include "server_core/media_server_client.h"

#include <nlohmann/json.hpp>

namespace tarvo {

namespace {

using Kind = MediaBarSourceCatalogue::Kind;

const nlohmann::json &itemsIn(const nlohmann::json &answer)
{
    static const nlohmann::json none = nlohmann::json::array();
    if (!answer.is_object())
        return none;
    const auto it = answer.find("Items");
    return it != answer.end() && it->is_array() ? *it : none;
}

QStringList allowedLibraryTypes()
{
    return {QStringLiteral("movies"), QStringLiteral("tvshows")};
}

SourceOptions librariesOf(const nlohmann::json &answer)
{
    SourceOptions out;
    const QStringList allowed = allowedLibraryTypes();
    for (const nlohmann::json &view : itemsIn(answer)) {
        if (!view.is_object() || !supportsMediaBarLibrary(view, allowed))
            continue;
        const QString name = entryText(view, "Name");
        out.entries.append({entryText(view, "Id"), view.contains("Name") ? name : currentAppLocalizations().unknown()});
    }
    return out;
}

SourceOptions collectionsOf(const nlohmann::json &answer)
{
    SourceOptions out;
    const nlohmann::json &items = itemsIn(answer);
    for (const nlohmann::json &item : items) {
        if (item.is_object())
            out.entries.append({entryText(item, "Id"), item.contains("Name") ? entryText(item, "Name")
                                                                          : currentAppLocalizations().unknown()});
    }
    out.truncated = int(items.size()) >= media_bar_sources::kCollectionLimit;
    return out;
}

SourceOptions genresOf(const nlohmann::json &answer)
{
    SourceOptions out;
    QSet<QString> seen;
    for (const nlohmann::json &item : itemsIn(answer)) {
        if (!item.is_object())
            continue;
        const QString name = entryText(item, "Name").trimmed();
        if (name.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        out.entries.append({name, name});
    }
    return out;
}

ItemsQuery collectionsQuery()
{
    ItemsQuery q;
    q.includeItemTypes = QStringList(QStringLiteral("BoxSet"));
    q.sortBy = QStringLiteral("SortName");
    q.sortOrder = QStringLiteral("Ascending");
    q.recursive = true;
    q.limit = media_bar_sources::kCollectionLimit;
    return q;
}

GenresQuery genresQuery()
{
    GenresQuery q;
    q.sortBy = QStringLiteral("SortName");
    q.sortOrder = QStringLiteral("Ascending");
    return q;
}

class ServerCatalogue final : public MediaBarSourceCatalogue {
public:
    explicit ServerCatalogue(std::shared_ptr<MediaServerClient> client) : m_client(std::move(client)) {}

    QCoro::Task<SourceOptions> options(Kind kind) override
    {
        const std::shared_ptr<MediaServerClient> client = m_client;
        switch (kind) {
        case Kind::libraries: co_return librariesOf(co_await client->userViewsApi().getUserViews());
        case Kind::collections: co_return collectionsOf(co_await client->itemsApi().getItems(collectionsQuery()));
        case Kind::genres: co_return genresOf(co_await client->itemsApi().getGenres(genresQuery()));
        }
        co_return SourceOptions{};
    }

private:
    std::shared_ptr<MediaServerClient> m_client;
};

} // namespace

media_bar_sources::Reconciled media_bar_sources::reconcileSources(const QSet<QString> &offered,
                                                                  const QStringList &saved, bool truncated)
{
    Reconciled out;
    for (const QString &key : saved) {
        if (offered.contains(key))
            out.kept.append(key);
        else if (truncated)
            out.preserved.append(key);
        else
            out.dropped.append(key);
    }
    return out;
}

QStringList media_bar_sources::splitList(const QString &text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString media_bar_sources::joinList(const QStringList &keys)
{
    return keys.join(QLatin1Char(','));
}

std::shared_ptr<MediaBarSourceCatalogue> media_bar_sources::serverCatalogue(std::shared_ptr<MediaServerClient> client)
{
    return std::make_shared<ServerCatalogue>(std::move(client));
}

} // namespace tarvo
