/*
 * Answers the two anime marker GET routes of a FakeMediaServer from maps that a test fills through
 * the setters. The constructor registers both handlers, and they capture this, so the object must
 * outlive the last request to those routes. They read the maps on each request, so data set after
 * construction shows up in the next answer. The request counters hold no tally of their own but
 * walk the server's request log.
 */
#include "fakes/fake_anime_markers.h"

namespace tarvo::test {

using nlohmann::json;

const QString FakeAnimeMarkers::kSeriesPath = QStringLiteral("/Velkora/AnimeMarkers/Series");
const QString FakeAnimeMarkers::kItemsPath = QStringLiteral("/Velkora/AnimeMarkers/Items");

FakeAnimeMarkers::FakeAnimeMarkers(FakeMediaServer &server)
    : m_server(server)
{
    m_server.http().route("GET", kSeriesPath, [this](const FakeRequest &request) {
        if (m_server.userForRequest(request).isEmpty())
            return FakeResponse::json({{"error", "unauthorized"}}, 401);
        const QString seriesId = request.queryValue(QStringLiteral("seriesId")).value_or(QString());
        json answer = {{"enabled", true}, {"placement", m_placement.toStdString()}};
        // Pending wins over stored data: the answer leaves here without the episodes and seasons
        // keys, even if the series was filled earlier.
        if (m_pending.contains(seriesId)) {
            answer["pending"] = true;
            return FakeResponse::json(answer);
        }
        // An unknown series is not an error. It falls back to an empty object, so both keys go out
        // as {} with the default status.
        const json series = m_series.value(seriesId, json::object());
        answer["episodes"] = series.value("episodes", json::object());
        answer["seasons"] = series.value("seasons", json::object());
        return FakeResponse::json(answer);
    });
    m_server.http().route("GET", kItemsPath, [this](const FakeRequest &request) {
        if (m_server.userForRequest(request).isEmpty())
            return FakeResponse::json({{"error", "unauthorized"}}, 401);
        json items = json::object();
        const QString ids = request.queryValue(QStringLiteral("ids")).value_or(QString());
        // Ids without stored audio are left out of the answer, and empty parts are dropped, so
        // "a,,b" asks for a and b. The lookup takes ids as sent: "ab1" finds what was stored for
        // "AB-1", but "AB-1" itself does not.
        for (const QString &id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            if (m_items.contains(id))
                items[id.toStdString()] = {{"audio", m_items.value(id).toStdString()}};
        }
        return FakeResponse::json({{"placement", m_placement.toStdString()}, {"items", items}});
    });
}

void FakeAnimeMarkers::setSeries(const QString &seriesId, json episodes, json seasons)
{
    // Data ends the pending state, while setPending leaves stored data in place. The later of the
    // two calls therefore decides what the route answers.
    m_pending.remove(seriesId);
    m_series.insert(seriesId, json{{"episodes", std::move(episodes)}, {"seasons", std::move(seasons)}});
}

void FakeAnimeMarkers::setPending(const QString &seriesId)
{
    m_pending.insert(seriesId);
}

void FakeAnimeMarkers::setItemAudio(const QString &itemId, const QString &audio)
{
    // The repository asks with ids lower-cased and without dashes.
    QString normalised = itemId;
    normalised.remove(QLatin1Char('-'));
    m_items.insert(normalised.toLower(), audio);
}

void FakeAnimeMarkers::setGallerySamples()
{
    // Series ids are stored as written, dashes included, whereas setItemAudio below keeps its id
    // as "galleryanimefilm".
    setSeries(QStringLiteral("gallery-anime"),
              {{"gallery-ep-1", {{"kind", "MangaCanon"}, {"audio", "Subbed"}}},
               {"gallery-ep-2", {{"kind", "Filler"}, {"recap", true}}},
               {"gallery-ep-3", {{"kind", "AnimeCanon"}, {"audio", "SubbedAndDubbed"}}}},
              {{"gallery-season-1", {{"audio", "Dubbed"}}}});
    setPending(QStringLiteral("gallery-anime-pending"));
    setItemAudio(QStringLiteral("gallery-anime-film"), QStringLiteral("SubbedAndDubbed"));
}

int FakeAnimeMarkers::seriesRequests() const
{
    int n = 0;
    for (const FakeRequest &r : m_server.http().requests())
        n += r.path == kSeriesPath ? 1 : 0;
    return n;
}

int FakeAnimeMarkers::itemRequests() const
{
    int n = 0;
    for (const FakeRequest &r : m_server.http().requests())
        n += r.path == kItemsPath ? 1 : 0;
    return n;
}

} // namespace tarvo::test
