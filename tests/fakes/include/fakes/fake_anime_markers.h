#pragma once

#include "fakes/fake_media_server.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <nlohmann/json.hpp>

namespace tarvo::test {

// The companion plugin's anime markers on a FakeMediaServer: whole series
// ("/Velkora/AnimeMarkers/Series") and batches of items
// ("/Velkora/AnimeMarkers/Items"), for signed-in requests only. Series that
// were never set answer as not anime (no episodes); pending series answer
// that their markers are still being prepared.
class FakeAnimeMarkers {
public:
    explicit FakeAnimeMarkers(FakeMediaServer &server);

    // episodes: episode id -> {"kind", "recap", "audio"}; seasons: season id -> {"audio"}.
    void setSeries(const QString &seriesId, nlohmann::json episodes,
                   nlohmann::json seasons = nlohmann::json::object());
    void setPending(const QString &seriesId);
    // audio: "Subbed", "Dubbed" or "SubbedAndDubbed".
    void setItemAudio(const QString &itemId, const QString &audio);
    // "below", "beside" or "thumbnail", sent with every answer.
    void setPlacement(const QString &placement) { m_placement = placement; }

    // The markers the widget gallery shows: the series "gallery-anime" with
    // three marked episodes and a season, "gallery-anime-pending" being
    // prepared, and the film "gallery-anime-film" subbed and dubbed.
    void setGallerySamples();

    int seriesRequests() const;
    int itemRequests() const;

    static const QString kSeriesPath;
    static const QString kItemsPath;

private:
    FakeMediaServer &m_server;
    QString m_placement = QStringLiteral("below");
    QHash<QString, nlohmann::json> m_series;
    QSet<QString> m_pending;
    QHash<QString, QString> m_items;
};

} // namespace tarvo::test
