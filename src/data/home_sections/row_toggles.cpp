#include "data/home_sections/row_toggles.h"

#include "server_core/api/items_api.h"
#include "server_core/media_server_client.h"

#include <nlohmann/json.hpp>

#include <QHash>

#include <algorithm>
#include <stdexcept>

namespace tarvo {

std::array<bool, row_toggles::kSinceYouWatchedRows> row_toggles::sinceYouWatchedFlags(bool familyOn, int rowCount)
{
    std::array<bool, kSinceYouWatchedRows> flags{};
    for (int k = 1; k <= kSinceYouWatchedRows; ++k)
        flags[std::size_t(k - 1)] = familyOn && rowCount >= k;
    return flags;
}

std::optional<QList<HomeSectionConfig>>
row_toggles::withSectionsEnabled(QList<HomeSectionConfig> sections,
                                 const std::function<std::optional<bool>(pref::HomeSectionType)> &wanted)
{
    bool changed = false;
    for (HomeSectionConfig &section : sections) {
        const std::optional<bool> want = wanted(section.type);
        if (!want || section.enabled == *want)
            continue;
        section = section.copyWith(*want);
        changed = true;
    }
    if (!changed)
        return std::nullopt;
    return sections;
}

std::optional<QList<HomeSectionConfig>> row_toggles::withStudiosEnabled(QList<HomeSectionConfig> sections,
                                                                        bool enabled)
{
    const bool present = std::any_of(sections.cbegin(), sections.cend(), [](const HomeSectionConfig &s) {
        return s.type == pref::HomeSectionType::studios;
    });
    if (!present) {
        sections.append(HomeSectionConfig::builtin(pref::HomeSectionType::studios, enabled, int(sections.size())));
        return sections;
    }
    return withSectionsEnabled(std::move(sections), [enabled](pref::HomeSectionType type) -> std::optional<bool> {
        if (type == pref::HomeSectionType::studios)
            return enabled;
        return std::nullopt;
    });
}

namespace {

const nlohmann::json &studioItems(const nlohmann::json &answer)
{
    static const nlohmann::json empty = nlohmann::json::array();
    if (!answer.is_object() || !answer.contains("Items"))
        return empty;
    const nlohmann::json &items = answer["Items"];
    if (!items.is_array())
        throw std::runtime_error("the studios answer's \"Items\" is not a list");
    return items;
}

std::optional<QString> studioText(const nlohmann::json &item, const char *key)
{
    const auto found = item.find(key);
    if (found == item.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw std::runtime_error(std::string("a studio's \"") + key + "\" is not text");
    return QString::fromStdString(found->get<std::string>());
}

template <class Visit>
void walkStudios(const nlohmann::json &answer, Visit visit)
{
    for (const nlohmann::json &item : studioItems(answer)) {
        if (!item.is_object())
            throw std::runtime_error("a studio is not an object");
        const std::optional<QString> id = studioText(item, "Id");
        const std::optional<QString> name = studioText(item, "Name");
        if (id && name)
            visit(*id, *name);
    }
}

} // namespace

QList<StudioRecord> studios::merge(const nlohmann::json &films, const nlohmann::json &series)
{
    QList<StudioRecord> out;
    QHash<QString, qsizetype> at;
    walkStudios(films, [&](const QString &id, const QString &name) {
        const auto found = at.constFind(id);
        if (found != at.cend()) {
            out[*found] = {id, name, true, false};
            return;
        }
        at.insert(id, out.size());
        out.append({id, name, true, false});
    });
    walkStudios(series, [&](const QString &id, const QString &name) {
        const auto found = at.constFind(id);
        if (found != at.cend()) {
            out[*found].hasTv = true;
            return;
        }
        at.insert(id, out.size());
        out.append({id, name, false, true});
    });
    std::stable_sort(out.begin(), out.end(), [](const StudioRecord &a, const StudioRecord &b) {
        return a.name.toLower() < b.name.toLower();
    });
    return out;
}

StudioSelection::StudioSelection(const QString &initial)
{
    for (const QString &part : initial.split(QLatin1Char(','))) {
        const QString id = part.trimmed();
        if (!id.isEmpty() && !m_selected.contains(id))
            m_selected.append(id);
    }
}

QList<StudioRecord> StudioSelection::filtered() const
{
    QList<StudioRecord> out;
    for (const StudioRecord &studio : m_studios) {
        const bool selected = isSelected(studio.id);
        if (selected ? !showSelected : !showUnselected)
            continue;
        if ((studio.hasTv && showTv) || (studio.hasMovie && showMovies))
            out.append(studio);
    }
    return out;
}

bool StudioSelection::allSelected() const
{
    return !m_studios.isEmpty() && std::all_of(m_studios.cbegin(), m_studios.cend(), [this](const StudioRecord &s) {
        return isSelected(s.id);
    });
}

void StudioSelection::toggleAll()
{
    const bool target = !allSelected();
    for (const StudioRecord &studio : m_studios)
        setSelected(studio.id, target);
}

void StudioSelection::setSelected(const QString &id, bool selected)
{
    if (selected && !m_selected.contains(id))
        m_selected.append(id);
    else if (!selected)
        m_selected.removeAll(id);
}

namespace {

StudiosQuery studiosQuery(const std::optional<QString> &userId, const QString &type)
{
    StudiosQuery q;
    q.userId = userId;
    q.sortBy = QStringLiteral("SortName");
    q.sortOrder = QStringLiteral("Ascending");
    q.fields = QStringLiteral("ChildCount,ItemCounts,PrimaryImageTag");
    q.includeItemTypes = QStringList(type);
    return q;
}

class ServerStudios final : public StudioCatalogue {
public:
    explicit ServerStudios(std::shared_ptr<MediaServerClient> client) : m_client(std::move(client)) {}

    QCoro::Task<QList<StudioRecord>> studios() override
    {
        const std::shared_ptr<MediaServerClient> client = m_client;
        const std::optional<QString> user = client->userId();
        // Both start now; the series answer is awaited after the films.
        QCoro::Task<nlohmann::json> films = client->itemsApi().getStudios(studiosQuery(user, QStringLiteral("Movie")));
        QCoro::Task<nlohmann::json> series = client->itemsApi().getStudios(studiosQuery(user, QStringLiteral("Series")));
        std::exception_ptr failure;
        nlohmann::json filmAnswer;
        try {
            filmAnswer = co_await films;
        } catch (...) {
            failure = std::current_exception();
        }
        const nlohmann::json seriesAnswer = co_await series;
        if (failure)
            std::rethrow_exception(failure);
        co_return studios::merge(filmAnswer, seriesAnswer);
    }

private:
    std::shared_ptr<MediaServerClient> m_client;
};

} // namespace

std::shared_ptr<StudioCatalogue> studios::serverCatalogue(std::shared_ptr<MediaServerClient> client)
{
    return std::make_shared<ServerStudios>(std::move(client));
}

} // namespace tarvo
