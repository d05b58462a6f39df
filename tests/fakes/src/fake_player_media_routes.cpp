// The video player's routes of the fake media server: trickplay sheets drawn
// from the item's own description (Jellyfin), thumbnail sets (Emby), and the
// remote subtitle search and download, whose new stream is listed only after
// a few reads of the item, as a server refreshing the item would.

#include "fakes/fake_media_server.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace tarvo::test {

namespace {

// A sheet of tiles, each filled with its own colour and numbered.
QByteArray trickplaySheet(int index, int tileWidth, int tileHeight, int columns, int rows)
{
    // The image starts with undefined pixels; the loops below cover the whole of it, so it needs
    // no fill first. Tiles of 320x180 in 10 columns and 10 rows make a sheet of 3200x1800.
    QImage sheet(tileWidth * columns, tileHeight * rows, QImage::Format_RGB32);
    QPainter painter(&sheet);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Frame numbers run on from sheet to sheet: sheet 2 of 10x10 tiles, row 3, column 4 is
            // frame 200 + 30 + 4 = 234. Its hue is 234 * 37 % 360 = 18. As 37 and 360 share no
            // factor, a hue comes back only after 360 frames, so neighbouring tiles are easy to
            // tell apart.
            const int frame = index * columns * rows + r * columns + c;
            painter.fillRect(c * tileWidth, r * tileHeight, tileWidth, tileHeight,
                             QColor::fromHsv((frame * 37) % 360, 160, 200));
            painter.setPen(Qt::white);
            painter.drawText(QRect(c * tileWidth, r * tileHeight, tileWidth, tileHeight), Qt::AlignCenter,
                             QString::number(frame));
        }
    }
    // Painting has to be finished before the image is encoded below.
    painter.end();
    QByteArray out;
    // The buffer writes into out through the pointer, so out is declared first and outlives it.
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    sheet.save(&buffer, "JPEG", 80);
    return out;
}

// The item's trickplay entry for a width: {"Width", "Height", "TileWidth", "TileHeight", ...}.
nlohmann::json trickplayEntry(const nlohmann::json &item, const QString &width)
{
    // find() on a null item gives end() too, so an unknown item ends in the same null answer as
    // one without trickplay.
    const auto trickplay = item.find("Trickplay");
    if (trickplay == item.end() || !trickplay->is_object())
        return nullptr;
    // The widths sit one level down, under a key for each source. The first source that has the
    // width wins.
    for (const auto &[source, resolutions] : trickplay->items()) {
        if (resolutions.is_object() && resolutions.contains(width.toStdString()))
            return resolutions[width.toStdString()];
    }
    return nullptr;
}

} // namespace

// Counts down the reads left before a downloaded subtitle appears. With a count of 2 the first
// call only lowers it to 1, and the second stores the stream.
void FakeMediaServer::noteItemRead(const QString &itemId)
{
    FakePlayerMedia &media = *m_playerMedia;
    const auto pending = media.pendingStreams.find(itemId);
    if (pending == media.pendingStreams.end())
        return;
    if (--*pending > 0)
        return;
    // The entry goes before the stream is added, so one download adds its stream once and later
    // reads find nothing pending.
    media.pendingStreams.erase(pending);
    nlohmann::json item = storedItem(itemId);
    const nlohmann::json stream = media.remoteSubtitles.value(itemId).newStream;
    if (item.is_null() || stream.empty())
        return;
    // The item and each of its sources list the streams separately, so both get the new one. A
    // missing list is created by push_back on the null value.
    item["MediaStreams"].push_back(stream);
    if (item.contains("MediaSources") && item["MediaSources"].is_array()) {
        for (auto &source : item["MediaSources"])
            source["MediaStreams"].push_back(stream);
    }
    // The changes so far are in a local copy; this puts them in the store.
    putItems(nlohmann::json::array({item}));
}

void FakeMediaServer::installPlayerMediaRoutes()
{
    FakeHttpServer *http = m_http.get();
    FakePlayerMedia *media = m_playerMedia.get();
    const bool emby = m_options.flavour == FakeFlavour::emby;
    // The check runs at each request and not when the route is installed, so a later change of
    // m_requireAuth applies to these routes too.
    auto signedIn = [this](FakeHandler handler) {
        return [this, handler = std::move(handler)](const FakeRequest &r) {
            if (m_requireAuth && userForRequest(r).isEmpty())
                return FakeResponse::text("Access token is invalid or expired.", 401);
            return handler(r);
        };
    };

    if (!emby) {
        http->route("GET", QStringLiteral("/Videos/{itemId}/Trickplay/{width}/{index}.jpg"),
                    signedIn([this, media](const FakeRequest &r) {
                        const QString id = r.params.value(QStringLiteral("itemId"));
                        const nlohmann::json entry = trickplayEntry(storedItem(id), r.params.value(QStringLiteral("width")));
                        if (entry.is_null())
                            return FakeResponse::text("No trickplay", 404);
                        // Tested after the entry, so an item without trickplay still gets 404. The
                        // answer claims to be a JPEG with status 200, and the client notices only
                        // when it decodes the body.
                        if (media->corruptSheets.contains(id))
                            return FakeResponse::text("not a picture", 200, "image/jpeg");
                        const QByteArray body = trickplaySheet(
                            r.params.value(QStringLiteral("index")).toInt(), entry.value("Width", 320),
                            entry.value("Height", 180), entry.value("TileWidth", 10), entry.value("TileHeight", 10));
                        FakeResponse response = FakeResponse::text(body, 200, "image/jpeg");
                        response.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "public, max-age=3600"));
                        return response;
                    }));
    } else {
        http->route("GET", QStringLiteral("/Items/{Id}/ThumbnailSet"), signedIn([media](const FakeRequest &r) {
                        const auto set = media->thumbnailSets.constFind(r.params.value(QStringLiteral("Id")));
                        if (set == media->thumbnailSets.constEnd())
                            return FakeResponse::text("No thumbnail set", 404);
                        return FakeResponse::json(*set);
                    }));
    }

    // The placeholder names differ by flavour, and the handlers read the parameters by name, so
    // idKey and subtitleKey must match the routes.
    const QString searchRoute = emby ? QStringLiteral("/Items/{Id}/RemoteSearch/Subtitles/{Language}")
                                     : QStringLiteral("/Items/{itemId}/RemoteSearch/Subtitles/{language}");
    const QString downloadRoute = emby ? QStringLiteral("/Items/{Id}/RemoteSearch/Subtitles/{SubtitleId}")
                                       : QStringLiteral("/Items/{itemId}/RemoteSearch/Subtitles/{subtitleId}");
    const QString idKey = emby ? QStringLiteral("Id") : QStringLiteral("itemId");
    http->route("GET", searchRoute, signedIn([media, idKey](const FakeRequest &r) {
                    const FakeRemoteSubtitles answers = media->remoteSubtitles.value(r.params.value(idKey));
                    if (answers.searchStatus != 200)
                        return FakeResponse::text("Remote search refused", answers.searchStatus);
                    return FakeResponse::json(answers.results);
                }));
    const QString subtitleKey = emby ? QStringLiteral("SubtitleId") : QStringLiteral("subtitleId");
    http->route("POST", downloadRoute, signedIn([media, idKey, subtitleKey](const FakeRequest &r) {
                    const QString id = r.params.value(idKey);
                    // Noted before the item is looked up, so a download with nothing prepared is
                    // listed as well, as "itemId/subtitleId", and also gets 204.
                    media->downloads << id + QLatin1Char('/') + r.params.value(subtitleKey);
                    const auto answers = media->remoteSubtitles.constFind(id);
                    // A count of 0 or less becomes 1: the stream then comes with the next read. A
                    // second download before that restarts the count and still adds one stream.
                    if (answers != media->remoteSubtitles.constEnd() && !answers->newStream.empty())
                        media->pendingStreams[id] = std::max(1, answers->readsBeforeStream);
                    return FakeResponse::empty(204);
                }));
}

} // namespace tarvo::test
