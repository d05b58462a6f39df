/*
 * Plays the part of a Jellyfin or Emby server for tests, answering HTTP requests from a JSON
 * library held in memory. The constructor loads that library, adapts it to the options, builds the
 * id index and then installs the routes, whose handlers share one State through a raw pointer. A
 * request that needs a user first has its token turned into a user id; the handler then picks
 * stored items and merges the user's own data into copies of them. Actions such as marking as
 * played, playback reports or saved settings write back to State, so later answers show them.
 * Changes to the item list have to go through putItems and removeItem, which keep the index and
 * the cached sort orders in step.
 */
#include "fakes/fake_media_server.h"
#include "fake_json_text.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <map>
#include <numeric>
#include <set>

using nlohmann::json;

namespace tarvo::test {

namespace {

// An absent parameter and an empty one both give an empty list, and empty parts are dropped, so
// "Movie,,Series" has two entries. A caller that must tell absent from empty has to look at
// queryValue itself, as the item query does for "Ids".
QStringList listArg(const FakeRequest &r, const QString &key, QChar sep = QLatin1Char(','))
{
    const auto v = r.queryValue(key);
    if (!v || v->isEmpty())
        return {};
    return v->split(sep, Qt::SkipEmptyParts);
}

// Returns nothing both for a missing parameter and for text that is not a number, so the callers'
// value_or covers "Limit=abc" as well. Negative numbers pass through, and callers have to bound
// them.
std::optional<int> intArg(const FakeRequest &r, const QString &key)
{
    const auto v = r.queryValue(key);
    bool ok = false;
    const int n = v ? v->toInt(&ok) : 0;
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The text "true" in any case is the one form that counts; "1" or a parameter without a value is
// false.
bool boolArg(const FakeRequest &r, const QString &key)
{
    const auto v = r.queryValue(key);
    return v && v->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The text is twice as long as the byte count: 16 bytes become 32 hex digits.
QString randomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    // The array starts uninitialised, so every byte has to be written here; bounded(256) excludes
    // 256 and so covers 0 to 255.
    for (int i = 0; i < bytes; ++i)
        data[i] = char(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(data.toHex());
}

// The fastest compression (Qt's PNG "quality" 80 is zlib's level 1): the
// pixels are the same, the files about twice as large on loopback, and a
// 400 x 600 placeholder encoded in 5.4 ms instead of 8.2 ms and decoded in
// 1.4 ms instead of 2.5 ms (the application's decoding too); the placeholders
// were 2 % of the home walk's processor time under the sanitizers.
constexpr int kPlaceholderPngQuality = 80;

// The folder of placeholders encoded by this build's test program, in the
// media folder the test entries share (TARVO_TEST_MEDIA_CACHE), or empty.
// Every entry is a fresh program that asked for the same pictures again: the
// encoding was 1-2 % of an end-to-end entry's processor time under the
// sanitizers (libpng's filter search), reading the file back a few
// microseconds. A folder belongs to one link of the program (its size and
// time), so a changed drawing never meets an older build's files; the
// folders of other links are removed when a new one is made.
QString placeholderFolder()
{
    // The static initialiser runs once per process, even with several threads calling, so a later
    // change of the environment variable has no effect.
    static const QString folder = []() -> QString {
        const QString cache = qEnvironmentVariable("TARVO_TEST_MEDIA_CACHE");
        // applicationFilePath needs an application object. The empty result is kept for the whole
        // process too, so a first call made before the application exists leaves the folder off
        // for good.
        if (cache.isEmpty() || !QCoreApplication::instance())
            return {};
        const QFileInfo program(QCoreApplication::applicationFilePath());
        if (!program.exists())
            return {};
        // A program of 1000 bytes last modified at 5000 ms gets "placeholders-1000-5000".
        const QString name = QStringLiteral("placeholders-%1-%2")
                                 .arg(program.size())
                                 .arg(program.lastModified().toMSecsSinceEpoch());
        QDir root(cache);
        // Old folders are looked for only while this build's folder is missing, so later entries
        // pay for one existence check.
        if (!root.exists(name)) {
            // Another entry may create this build's folder between the check above and this
            // listing, which is why its name is still compared before anything is removed.
            const QStringList older = root.entryList({QStringLiteral("placeholders-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString &other : older)
                if (other != name)
                    QDir(root.filePath(other)).removeRecursively();
            // mkpath also succeeds when the folder already exists, so entries that start together
            // can all pass here.
            if (!root.mkpath(name))
                return {};
        }
        return root.filePath(name);
    }();
    return folder;
}

// Encoding a placeholder takes a few milliseconds; a screen asks for the same
// artwork again and again (each answer's ETag is made from the body), so
// every (kind, seed, width) is kept once per program, and a test entry's is
// read from the build's folder when an earlier entry encoded it. Handlers run
// on the server's thread and on the test's, hence the lock.
QByteArray cachedPng(char kind, const QString &seed, int width, QByteArray (*make)(const QString &, int))
{
    static QMutex lock;
    static QHash<QString, QByteArray> encoded;
    // Kind 'p', width 200 and seed "abc" give "p200/abc". The slash ends the width; without it
    // width 20 with seed "0x" and width 200 with seed "x" would share a key.
    const QString key = QString(QLatin1Char(kind)) + QString::number(width) + QLatin1Char('/') + seed;
    {
        // The lock covers the lookup alone, not the slow encoding or file reading. Two threads may
        // therefore both miss and make the same picture, and the second insert replaces the first
        // with equal content.
        const QMutexLocker locker(&lock);
        if (const auto it = encoded.constFind(key); it != encoded.constEnd())
            return *it;
    }
    // Without a folder the path stays empty, and both the reading and the writing of files below
    // are skipped.
    const QString folder = placeholderFolder();
    QString path;
    if (!folder.isEmpty()) {
        // A new image takes its resolution from the screen (the PNG's pHYs
        // chunk), which differs between the entries' displays.
        const QImage resolution(1, 1, QImage::Format_RGB32);
        // The seed can be any text, so its MD5 stands in for it: a fixed length and nothing but
        // hex digits, which suit every file system.
        path = folder + QLatin1Char('/') + QLatin1Char(kind) + QString::number(width)
            + QStringLiteral("-%1x%2-").arg(resolution.dotsPerMeterX()).arg(resolution.dotsPerMeterY())
            + QString::fromLatin1(QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Md5).toHex())
            + QStringLiteral(".png");
    }
    QByteArray body;
    // The empty path is tested before open, so a run without a folder goes straight to encoding.
    if (QFile stored(path); !path.isEmpty() && stored.open(QIODevice::ReadOnly))
        body = stored.readAll();
    // An empty body covers a missing file, an unreadable one and one without content; all three
    // lead to encoding.
    if (body.isEmpty()) {
        body = make(seed, width);
        // Entries running at once may encode the same picture: each writes
        // its own file and renames it into place, so no reader sees half of one.
        if (!path.isEmpty()) {
            // The process id keeps programs apart and the atomic counter keeps threads of one
            // program apart, so no two writers share a partial file.
            static std::atomic<int> written{0};
            const QString partial
                = path + QStringLiteral(".%1-%2.part").arg(QCoreApplication::applicationPid()).arg(++written);
            QFile out(partial);
            // A failed open, a short write or a failed flush, as on a full disk, drops the partial
            // file. The picture in memory is still returned, so the folder only saves time and is
            // never required.
            if (!out.open(QIODevice::WriteOnly) || out.write(body) != body.size() || !out.flush()) {
                out.remove();
            } else {
                // The file is closed first because Windows does not rename a file that is still
                // open.
                out.close();
                // QFile::rename does not overwrite, so when another entry has stored the picture
                // meanwhile, its file stays and this copy is removed.
                if (!QFile::rename(partial, path))
                    QFile::remove(partial);
            }
        }
    }
    // Taken again for the insert, since the first lock was released before the encoding.
    const QMutexLocker locker(&lock);
    // The whole cache is dropped at 8192 pictures instead of evicting single ones. Arrays handed
    // out earlier stay valid because QByteArray shares its data by reference count, and dropped
    // pictures are read or encoded again when asked for.
    if (encoded.size() >= 8192)
        encoded.clear();
    encoded.insert(key, body);
    return body;
}

// Draws a portrait picture with a vertical gradient whose colours come from the seed's MD5. The
// same seed and width have to give the same pixels, since the image route makes its ETag from the
// encoded body.
QByteArray encodePlaceholderPng(const QString &seed, int width)
{
    const QByteArray hash = QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Md5);
    // Zero or a negative width means 200, and the result is held within 16 to 400. A request for
    // 1000 gives 400 x 600 pixels and one for 5 gives 16 x 24.
    const int w = std::clamp(width > 0 ? width : 200, 16, 400);
    QImage image(w, w * 3 / 2, QImage::Format_RGB32);
    // The casts to uchar matter because char may be signed, and a negative value would not be a
    // valid colour channel.
    const QColor top = QColor::fromRgb(uchar(hash[0]), uchar(hash[1]), uchar(hash[2]));
    // darker(220) divides the brightness by 2.2, so the lower edge is a dark shade of the same
    // hue.
    const QColor bottom = top.darker(220);
    for (int y = 0; y < image.height(); ++y) {
        // t runs from 0 to just below 1: with 300 rows the last one has 299/300, so the bottom
        // colour is approached but not quite reached.
        const double t = double(y) / image.height();
        const QRgb c = qRgb(int(top.red() * (1 - t) + bottom.red() * t), int(top.green() * (1 - t) + bottom.green() * t),
                            int(top.blue() * (1 - t) + bottom.blue() * t));
        // RGB32 stores one QRgb per pixel, so a row can be filled as an array of them. qRgb sets
        // the alpha byte to 255, the value this format expects.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line, line + image.width(), c);
    }
    QByteArray out;
    QBuffer buffer(&out);
    // The buffer has to be open for writing before save. It writes straight into out, which is
    // declared first and so outlives it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", kPlaceholderPngQuality);
    return out;
}

// The kind letter goes into the cache key and the file name; it keeps a picture apart from a logo
// of the same seed and width.
QByteArray placeholderPng(const QString &seed, int width)
{
    return cachedPng('p', seed, width, encodePlaceholderPng);
}

// Declared ahead because placeholderLogoPng stands outside the unnamed namespace and is defined
// before the encoder. Reopening the unnamed namespace further down continues the same one, so the
// definition there matches this declaration.
QByteArray encodePlaceholderLogoPng(const QString &seed, int width);

} // namespace

// A logo as servers keep them: wide, on a transparent ground (3:1).
QByteArray placeholderLogoPng(const QString &seed, int width)
{
    return cachedPng('l', seed, width, encodePlaceholderLogoPng);
}

namespace {

QByteArray encodePlaceholderLogoPng(const QString &seed, int width)
{
    const QByteArray hash = QCryptographicHash::hash(seed.toUtf8(), QCryptographicHash::Md5);
    // The default and the upper limit are 420 and the lower limit is 48. A width of 420 gives 420
    // x 140 pixels with stripes in rows 35 to 104 and columns 21 to 398.
    const int w = std::clamp(width > 0 ? width : 420, 48, 420);
    QImage image(w, w / 3, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels and the loops below touch only the middle band, so the
    // ground has to be cleared first.
    image.fill(Qt::transparent);
    // Setting the top bit lifts each channel to at least 128, for example 0x12 to 0x92, so the
    // stripes are never dark.
    const QColor colour = QColor::fromRgb(uchar(hash[0]) | 0x80, uchar(hash[1]) | 0x80, uchar(hash[2]) | 0x80);
    const int h = image.height();
    for (int y = h / 4; y < h * 3 / 4; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Stripes are h / 2 + 1 pixels wide, 71 for a height of 140, and alternate between the
        // colour and a lighter shade. The count starts at x = 0, so the margin makes the first
        // visible stripe narrower.
        for (int x = w / 20; x < w - w / 20; ++x)
            line[x] = ((x / (h / 2 + 1)) % 2 == 0) ? colour.rgb() : colour.lighter(140).rgb();
    }
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", kPlaceholderPngQuality);
    return out;
}

} // namespace

namespace {

// The total defaults to the number of items passed in. A paged answer has to pass the full count
// itself: page 40 to 49 of 50 matches has ten items, a total of 50 and a start index of 40.
json listAnswer(const json &items, int startIndex = 0, std::optional<int> total = std::nullopt)
{
    return json{{"Items", items}, {"TotalRecordCount", total.value_or(int(items.size()))}, {"StartIndex", startIndex}};
}

} // namespace

// Holds what the route handlers read and change. Both index and sortedOrders store positions in
// the item array, so any insertion, removal or replacement of items has to update or clear them.
struct FakeMediaServer::State {
    QList<QByteArray> clientLogs; // the client-log documents posted, in order
    std::optional<json> sessions;      // what "/Sessions" lists, when set
    // Live sessions: the open sockets and how to reach one.
    std::function<QList<FakeLiveSocket>()> liveSockets;
    // Takes the socket id and the message text; false means the socket could not be reached, and
    // the sender of the command then gets a 404.
    std::function<bool(int, const QString &)> sendToSocket;
    // What each token's requests told of their client ("Client",
    // "DeviceName", "DeviceId", "ApplicationVersion"), the capabilities it
    // posted, and what it last reported playing ("NowPlayingItem", "PlayState").
    std::map<QString, json> clientOfToken;
    // Stored as posted; liveSessions copies just three of its fields into a session.
    std::map<QString, json> capabilitiesOfToken;
    std::map<QString, json> playingOfToken;
    json library;                      // {"ServerId", "ServerName", "Users", "Items"}
    // Appending adds one entry, while removing an item rebuilds the whole map because every later
    // position moves.
    std::map<std::string, std::size_t> index; // item id -> position in Items
    // Several tokens may belong to one user. Logging out erases the token of that request, and
    // revokeTokens erases them all.
    std::map<QString, QString> tokens; // token -> user id
    // Holds records only for pairs that something has written. For any other pair the "UserData"
    // stored with the item applies, which is how a test tells an untouched item from a changed
    // one.
    std::map<std::pair<QString, QString>, json> userData; // (user, item) -> user data
    // Keyed by the user id, a slash and the preferences id.
    std::map<QString, json> displayPreferences;
    // Positions in Items sorted by a "SortBy" list and order, kept until the
    // items change: a library's pages are all answered from one sort.
    std::map<QString, std::vector<std::size_t>> sortedOrders;
    // The reference points into the map and stays valid while other orders are added, but not once
    // the map is cleared by a change of items.
    const std::vector<std::size_t> &sortedOrder(const QStringList &sortBy, bool descending);
    // One sign-in request of a client: the code is what a user approves, the secret is what the
    // client polls and signs in with, and the user id stays empty until approval.
    struct QuickConnect {
        QString code;
        QString secret;
        bool authenticated = false;
        QString userId;
    };
    // Requests stay in the list after approval, because polling and sign-in both look them up by
    // their secret afterwards.
    QList<QuickConnect> quickConnect;

    // Gives write access to the array itself. Whoever adds or removes an element has to bring
    // index up to date and clear sortedOrders.
    json &items() { return library["Items"]; }
    // Returns a pointer into the item array, or null for an unknown id. The pointer must not be
    // kept across putItems or removeItem, which can move the elements.
    const json *item(const QString &id) const
    {
        auto it = index.find(s(id));
        return it == index.end() ? nullptr : &library["Items"][it->second];
    }
    // Searches the users in turn and returns null when none has the id, so callers have to test
    // the result.
    const json *user(const QString &id) const
    {
        for (const auto &u : library["Users"]) {
            if (q(u, "Id") == id)
                return &u;
        }
        return nullptr;
    }
    // The name matches in any case, so signing in as "DEMO" finds "demo"; the first match wins.
    const json *userByName(const QString &name) const
    {
        for (const auto &u : library["Users"]) {
            if (q(u, "Name").compare(name, Qt::CaseInsensitive) == 0)
                return &u;
        }
        return nullptr;
    }

    // Looks in three places in order: the record written for this user, the data stored with the
    // item, and a blank record. Nothing is added from a series' episodes here; userDataFor does
    // that.
    json ownUserData(const QString &userId, const json &item) const
    {
        auto it = userData.find({userId, q(item, "Id")});
        if (it != userData.end())
            return it->second;
        auto stored = item.find("UserData");
        return stored != item.end() ? *stored : json{{"PlaybackPositionTicks", 0}, {"PlayCount", 0}, {"IsFavorite", false}, {"Played", false}};
    }

    // The episodes of a series or a season, in the library's order.
    std::vector<const json *> episodesOf(const json &container) const
    {
        const QString type = q(container, "Type");
        // Anything but a series or a season has no key and gives an empty list. Callers rely on
        // this and pass items of every type without checking first.
        const char *key = type == QLatin1String("Series") ? "SeriesId" : type == QLatin1String("Season") ? "SeasonId" : nullptr;
        std::vector<const json *> out;
        if (!key)
            return out;
        const QString id = q(container, "Id");
        // Walks the whole library, so a call for a series costs as much as the library is long.
        for (const auto &item : library["Items"]) {
            if (q(item, "Type") == QLatin1String("Episode") && q(item, key) == id)
                out.push_back(&item);
        }
        return out;
    }

    // As the servers do, a series' and a season's played state, unplayed
    // count and last play follow their episodes' user data once any of those
    // was written (until then the stored record stands).
    json userDataFor(const QString &userId, const json &item) const
    {
        // Starts from the container's own record, so fields such as the favourite mark survive and
        // only the derived ones are replaced below.
        json data = ownUserData(userId, item);
        const std::vector<const json *> episodes = episodesOf(item);
        const bool written = std::any_of(episodes.begin(), episodes.end(), [&](const json *episode) {
            return userData.count({userId, q(*episode, "Id")}) > 0;
        });
        // This is also the way out for films and other items without episodes. Past this point
        // there is at least one episode, so the percentage never divides by zero.
        if (!written)
            return data;
        int unplayed = 0;
        QString lastPlayed;
        for (const json *episode : episodes) {
            const json own = ownUserData(userId, *episode);
            if (!own.value("Played", false))
                ++unplayed;
            // Dates in one ISO format sort as text in the order of time, and the empty start value
            // is smaller than any of them. An episode never played has no date and changes
            // nothing.
            const QString when = q(own, "LastPlayedDate");
            if (when > lastPlayed)
                lastPlayed = when;
        }
        // With three of four episodes played, the unplayed count is 1, "Played" is false and the
        // percentage is 75.
        data["UnplayedItemCount"] = unplayed;
        data["Played"] = unplayed == 0;
        data["PlayedPercentage"] = double(episodes.size() - unplayed) * 100.0 / double(episodes.size());
        // Without a date on any episode, the container keeps the date it already had.
        if (!lastPlayed.isEmpty())
            data["LastPlayedDate"] = s(lastPlayed);
        return data;
    }

    // Marking a series or a season played or unplayed marks its episodes.
    void markEpisodes(const QString &userId, const json &container, bool played)
    {
        // For a film the list is empty and nothing happens, so setData can call this for every
        // item.
        for (const json *episode : episodesOf(container)) {
            // Changing a copy of the existing record keeps the favourite mark and the play count.
            json data = ownUserData(userId, *episode);
            data["Played"] = played;
            // The resume position goes in both directions, for played and for unplayed, and the
            // percentage is removed with it because it was computed from that position.
            data["PlaybackPositionTicks"] = 0;
            data.erase("PlayedPercentage");
            // Once this is written, userDataFor computes the container's state from its episodes.
            userData[{userId, q(*episode, "Id")}] = data;
        }
    }

    // The item as a user sees it. Like the servers, an item without
    // backdrops of its own names those of its nearest ancestor that has some
    // (a season or an episode, its series').
    json view(const QString &userId, const json &item) const
    {
        // Works on a copy, so one user's data and the borrowed backdrops never get into the stored
        // library.
        json copy = item;
        copy["UserData"] = userDataFor(userId, item);
        const auto own = item.find("BackdropImageTags");
        // A missing tag list, one that is not an array and an empty one all count as no backdrop.
        // An item that names a parent backdrop itself keeps it.
        if ((own == item.end() || !own->is_array() || own->empty()) && !item.contains("ParentBackdropItemId")) {
            if (const json *source = backdropAncestor(item)) {
                copy["ParentBackdropItemId"] = (*source)["Id"];
                copy["ParentBackdropImageTags"] = (*source)["BackdropImageTags"];
            }
        }
        return copy;
    }

    // Climbs the "ParentId" chain and returns the first ancestor with backdrops, then tries the
    // item's "SeriesId". The result is null when neither has any.
    const json *backdropAncestor(const json &item) const
    {
        const auto hasBackdrops = [](const json *j) {
            const auto tags = j->find("BackdropImageTags");
            return tags != j->end() && tags->is_array() && !tags->empty();
        };
        QString parent = q(item, "ParentId");
        // The limit of ten levels ends the climb even if the parents in a test's items form a
        // loop.
        for (int guard = 0; guard < 10 && !parent.isEmpty(); ++guard) {
            const json *p = this->item(parent);
            if (!p)
                break;
            if (hasBackdrops(p))
                return p;
            parent = q(*p, "ParentId");
        }
        // Reached when the parent chain gave nothing, for instance because an ancestor is not
        // stored. The pointer comparison keeps an item from being named as its own source.
        const json *series = this->item(q(item, "SeriesId"));
        return series && series != &item && hasBackdrops(series) ? series : nullptr;
    }

    // What a server keeps of a reported position: the position while
    // playing; on stopping, nothing near the start, and played (the position
    // cleared) near the end, for a short item, or without a run time.
    // What a live session shows as playing, from its token's reports.
    void notePlaying(const QString &token, const json &report, bool stopped)
    {
        // A stop ends what the session shows, and so does a report whose body is not a JSON
        // object.
        if (stopped || !report.is_object()) {
            playingOfToken.erase(token);
            return;
        }
        // A report for an item not in the library leaves the earlier entry as it was.
        const json *stored = item(q(report, "ItemId"));
        if (!stored)
            return;
        // Takes only the fields a session list needs, and a field the item lacks is left out
        // instead of being set to null.
        json now = json::object();
        for (const char *key : {"Id", "Name", "SeriesName", "ProductionYear", "RunTimeTicks", "Type", "MediaType"})
            if (stored->contains(key))
                now[key] = (*stored)[key];
        // Missing fields read as the start of the item, not paused and not muted.
        json state = {{"PositionTicks", report.value("PositionTicks", 0LL)},
                      {"IsPaused", report.value("IsPaused", false)},
                      {"IsMuted", report.value("IsMuted", false)}};
        // The volume has no sensible default, so it appears only when the client reported one.
        if (report.contains("VolumeLevel"))
            state["VolumeLevel"] = report["VolumeLevel"];
        // Replaces the previous entry as a whole. Its two top-level names are merged into the
        // session as they stand by liveSessions.
        playingOfToken[token] = json{{"NowPlayingItem", now}, {"PlayState", state}};
    }

    // Turns a progress or stop report into the user's data for the item, following the rules on
    // kept positions described above notePlaying. Progress only moves the position; a stop can
    // also reset it or count the item as played.
    void notePlayback(const QString &userId, const json &report, bool stopped)
    {
        if (!report.is_object())
            return;
        const QString itemId = q(report, "ItemId");
        const json *item = this->item(itemId);
        const auto reported = report.find("PositionTicks");
        const bool hasPosition = reported != report.end() && reported->is_number_integer();
        // Progress without a position says nothing and is ignored. A stop without one is still
        // handled, because the next step assumes a position for it.
        if (!item || (!stopped && !hasPosition))
            return;
        // Positions and run times are in ticks of 100 nanoseconds, ten million to the second.
        constexpr long long kSecond = 10'000'000LL;
        const long long runtime = item->value("RunTimeTicks", 0LL);
        // A stop without a position counts as having reached the end, so the run time is taken.
        long long position = hasPosition ? reported->get<long long>() : runtime;
        json data = userDataFor(userId, *item);
        if (stopped) {
            const QString type = q(*item, "Type");
            // Books are exempt from the percentage rules: their position is kept wherever the user
            // stops, and they count as played only on reaching the run time.
            const bool book = type == QLatin1String("AudioBook") || type == QLatin1String("Book");
            bool played = false;
            if (runtime <= 0) {
                played = true;
            } else if (position > 0 && !book) {
                // For a film of two hours, stopping at 5 minutes is 4.2 percent and clears the
                // position, at 60 minutes the position is kept, and at 110 minutes, 91.7 percent,
                // the film counts as played.
                const double percent = double(position) * 100.0 / double(runtime);
                // The start is tested before the end, so a short item is not played just for being
                // opened: a clip of four minutes stopped after 6 seconds is at 2.5 percent and is
                // reset, while stopping it after two minutes marks it as played.
                if (percent < 5)
                    position = 0;
                else if (percent > 90 || position >= runtime - kSecond || runtime < 300 * kSecond)
                    played = true;
            } else if (book && position >= runtime) {
                played = true;
            }
            // A played item has nothing to resume, so its position is cleared, and each such stop
            // adds one to the play count.
            if (played) {
                position = 0;
                data["Played"] = true;
                data["PlayCount"] = data.value("PlayCount", 0) + 1;
            }
            // Set on any stop, even one near the start that clears the position, but not by
            // progress reports.
            data["LastPlayedDate"] = s(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        }
        data["PlaybackPositionTicks"] = position;
        // The percentage exists only together with a position above zero and a known run time;
        // otherwise the old value has to go, or it would contradict the position.
        if (position > 0 && runtime > 0)
            data["PlayedPercentage"] = double(position) * 100.0 / double(runtime);
        else
            data.erase("PlayedPercentage");
        // From this write on, the series and the season of an episode follow their episodes'
        // records.
        userData[{userId, itemId}] = data;
    }

    // Copies chosen fields one by one, so the "Password" kept in the stored user does not reach an
    // answer. Both password flags come from the same stored value, and the image tag appears only
    // when the user has one.
    json userDto(const json &u) const
    {
        json dto = {{"Id", u["Id"]},
                    {"Name", u["Name"]},
                    {"ServerId", library["ServerId"]},
                    {"HasPassword", u.value("HasPassword", false)},
                    {"HasConfiguredPassword", u.value("HasPassword", false)},
                    {"Policy", u.value("Policy", json::object())},
                    {"Configuration", u.value("Configuration", json::object())}};
        if (u.contains("PrimaryImageTag"))
            dto["PrimaryImageTag"] = u["PrimaryImageTag"];
        return dto;
    }

    // Climbs the "ParentId" chain for at most ten levels. An item is not its own descendant, and a
    // parent that is not stored ends the search.
    bool isDescendant(const json &item, const QString &ancestorId) const
    {
        QString parent = q(item, "ParentId");
        for (int guard = 0; guard < 10 && !parent.isEmpty(); ++guard) {
            // Compared before the parent is looked up, so the ancestor itself need not be a stored
            // item.
            if (parent == ancestorId)
                return true;
            const json *p = this->item(parent);
            parent = p ? q(*p, "ParentId") : QString();
        }
        return false;
    }
};

// The helper objects are created before the body runs because installRoutes hands raw pointers to
// them to the handlers.
FakeMediaServer::FakeMediaServer(FakeMediaServerOptions options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_http(std::make_unique<FakeHttpServer>())
    , m_state(std::make_unique<State>())
    , m_detail(std::make_unique<FakeDetailData>())
    , m_contentPlugin(std::make_unique<FakeContentPlugin>())
    , m_playerMedia(std::make_unique<FakePlayerMedia>())
    , m_liveTv(std::make_unique<FakeLiveTv>())
{
    // If the resource cannot be opened, the server still starts with no users and no items, and a
    // test can fill it through putItems and addHiddenUser.
    QFile file(QStringLiteral(":/tarvo/fakes/demo_library.json"));
    if (file.open(QIODevice::ReadOnly))
        m_state->library = json::parse(file.readAll().toStdString());
    else
        m_state->library = json{{"ServerId", "0"}, {"ServerName", "Fake"}, {"Users", json::array()}, {"Items", json::array()}};
    // The demo user's sign-in comes from the options.
    for (auto &u : m_state->library["Users"]) {
        // Looks for the exact name "demo" in the loaded library. demoUserId later searches for the
        // name from the options, so the two meet only after this renaming.
        if (u.value("Name", "") == "demo") {
            u["Name"] = s(m_options.userName);
            u["Password"] = s(m_options.password);
            u["HasPassword"] = !m_options.password.isEmpty();
        }
    }
    // A name given in the options is applied after this one and therefore wins for either flavour.
    if (m_options.flavour == FakeFlavour::emby)
        m_state->library["ServerName"] = "TarvoTV Demo (Emby)";
    if (!m_options.serverName.isEmpty())
        m_state->library["ServerName"] = s(m_options.serverName);
    auto &items = m_state->items();
    // Items carry the server id as well, so those that have one are rewritten to agree with the
    // library; the others get none.
    if (!m_options.serverId.isEmpty()) {
        m_state->library["ServerId"] = s(m_options.serverId);
        for (json &item : items)
            if (item.contains("ServerId"))
                item["ServerId"] = s(m_options.serverId);
    }
    // Needs a string "Id" in every item, since get throws otherwise. With duplicate ids the last
    // position would win.
    for (std::size_t i = 0; i < items.size(); ++i)
        m_state->index[items[i]["Id"].get<std::string>()] = i;
    // baseUrl appends the same prefix when embyPrefixOnly is set, so the two have to change
    // together.
    if (m_options.flavour == FakeFlavour::emby)
        m_http->setPathPrefix(QStringLiteral("/emby"), m_options.embyPrefixOnly);
    // Runs last because the routes read the flavour and the media folder once, while they are
    // being installed.
    installRoutes();
}

// Defined here because State is complete only in this source, and destroying the unique_ptr needs
// the complete type.
FakeMediaServer::~FakeMediaServer() = default;

bool FakeMediaServer::start(quint16 port) { return m_http->listen(port); }

// The key is read as an RSA key in PEM form, so the certificate passed in has to belong to such a
// key.
bool FakeMediaServer::startTls(const SelfSignedCertificate &certificate, quint16 port)
{
    return m_http->listenTls(QSslCertificate(certificate.certificatePem, QSsl::Pem),
                             QSslKey(certificate.keyPem, QSsl::Rsa, QSsl::Pem), port);
}

// The prefix is part of the address only when the server is limited to it; otherwise clients get
// the bare origin.
QString FakeMediaServer::baseUrl() const
{
    if (m_options.flavour == FakeFlavour::emby && m_options.embyPrefixOnly)
        return origin() + QStringLiteral("/emby");
    return origin();
}

QString FakeMediaServer::serverId() const { return q(m_state->library, "ServerId"); }
QString FakeMediaServer::serverName() const { return q(m_state->library, "ServerName"); }

// Finds the user by the name in the options and returns an empty text when no such user is in the
// library. Requests without a sign-in act as this user while sign-in is not required.
QString FakeMediaServer::demoUserId() const
{
    const json *u = m_state->userByName(m_options.userName);
    return u ? q(*u, "Id") : QString();
}

// Every earlier sign-in stops working at once, while users and their stored data remain, so a test
// can check how a client handles a lost session.
void FakeMediaServer::revokeTokens() { m_state->tokens.clear(); }

// Merges at the top level: {"IsHidden": true} changes that one entry and leaves the rest of the
// policy alone. The name has to match exactly here, unlike at sign-in.
void FakeMediaServer::mergeUserPolicy(const QString &userName, const nlohmann::json &policy)
{
    for (auto &u : m_state->library["Users"]) {
        if (u.value("Name", std::string()) != userName.toStdString())
            continue;
        for (auto it = policy.begin(); it != policy.end(); ++it)
            u["Policy"][it.key()] = it.value();
    }
}

// Adds a token without touching the user's others, so one user can be signed in from several
// clients.
QString FakeMediaServer::issueToken(const QString &userId)
{
    const QString token = randomHex(16);
    m_state->tokens[token] = userId;
    return token;
}

// Marks the request with this code as approved for a user; an empty user id means the demo user.
// No token is made here: the client gets one when it next signs in with its secret. An unknown
// code returns false.
bool FakeMediaServer::approveQuickConnect(const QString &code, const QString &userId)
{
    for (auto &request : m_state->quickConnect) {
        if (request.code == code) {
            request.authenticated = true;
            request.userId = userId.isEmpty() ? demoUserId() : userId;
            return true;
        }
    }
    return false;
}

QString FakeMediaServer::userForToken(const QString &token) const
{
    auto it = m_state->tokens.find(token);
    return it == m_state->tokens.end() ? QString() : it->second;
}

QString FakeMediaServer::userName(const QString &userId) const
{
    const json *u = m_state->user(userId);
    return u ? q(*u, "Name") : QString();
}

// Gives the same derived data as the routes, including a series' state from its episodes, and a
// null value for an unknown item.
nlohmann::json FakeMediaServer::userData(const QString &userId, const QString &itemId) const
{
    const json *item = m_state->item(itemId);
    return item ? m_state->userDataFor(userId, *item) : json();
}

QList<QByteArray> FakeMediaServer::clientLogDocuments() const
{
    return m_state->clientLogs;
}

// Codes leave this list on approval, although the requests themselves are kept.
QStringList FakeMediaServer::pendingQuickConnectCodes() const
{
    QStringList codes;
    for (const auto &request : m_state->quickConnect)
        if (!request.authenticated)
            codes << request.code;
    return codes;
}

// The tag shows up in later user answers because userDto reads the stored user each time.
void FakeMediaServer::setUserImageTag(const QString &userName, const QString &tag)
{
    for (auto &u : m_state->library["Users"])
        if (q(u, "Name") == userName)
            u["PrimaryImageTag"] = s(tag);
}

const nlohmann::json &FakeMediaServer::library() const { return m_state->library; }

// Makes one trailer item and lists it as the local trailer of all films and series. The same JSON
// serves as the library item and as the entry in the trailer lists.
void FakeMediaServer::giveTitlesLocalTrailer(const QString &trailerId)
{
    using nlohmann::json;
    const json source = {{"Id", trailerId.toStdString()},
                         {"Protocol", "File"},
                         {"Container", "mp4"},
                         {"SupportsDirectPlay", true},
                         {"SupportsDirectStream", true},
                         {"SupportsTranscoding", false},
                         {"MediaStreams", json::array({{{"Index", 0}, {"Type", "Video"}, {"Codec", "h264"}},
                                                       {{"Index", 1}, {"Type", "Audio"}, {"Codec", "aac"}, {"Language", "eng"}}})}};
    const json trailer = {{"Id", trailerId.toStdString()}, {"Name", "Trailer"}, {"Type", "Trailer"},
                          {"MediaType", "Video"}, {"MediaSources", json::array({source})}};
    // The trailer has to be a library item too, since the playback routes look its id up there
    // before they answer.
    putItems(json::array({trailer}));
    // Covers the titles stored at the time of the call; a film added later has no trailer until
    // this runs again.
    for (const QString &type : {QStringLiteral("Movie"), QStringLiteral("Series")})
        for (const QString &id : itemIds(type))
            detail().localTrailers[id] = json::array({trailer});
}

// This list is used by the "/Sessions" route and the remote commands as long as serveLiveSessions
// has not been called.
void FakeMediaServer::setSessions(const nlohmann::json &sessions) { m_state->sessions = sessions; }

// The user is left out of the public list but can sign in by name with an empty password. The new
// id has 32 hex digits without dashes or braces.
QString FakeMediaServer::addHiddenUser(const QString &name)
{
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    m_state->library["Users"].push_back(json{{"Id", s(id)}, {"Name", s(name)}, {"HasPassword", false}, {"Password", ""},
                                             {"Policy", {{"IsAdministrator", false}, {"IsHidden", true}}}});
    return id;
}

// Once set, live sessions take the place of the list from setSessions. Both functions are needed:
// the first finds the sockets and the second delivers commands to them.
void FakeMediaServer::serveLiveSessions(std::function<QList<FakeLiveSocket>()> sockets,
                                        std::function<bool(int, const QString &)> send)
{
    m_state->liveSockets = std::move(sockets);
    m_state->sendToSocket = std::move(send);
}

// Listing and delivery both build the id here, so a listed id such as "live-3" leads back to
// socket 3.
QString FakeMediaServer::liveSessionId(int socketId) { return QStringLiteral("live-%1").arg(socketId); }

// Builds one session per open socket in layers: defaults, the client's header fields, the socket's
// device id, posted capabilities, then what is playing. Later layers overwrite earlier ones. The
// socket function has to be set, which the routes test before they call this.
json FakeMediaServer::liveSessions(const std::optional<QString> &controllableByUserId) const
{
    const State &st = *m_state;
    // Null without a filter and for an unknown user; such an unknown user then gets no rights over
    // others' sessions.
    const json *controller = controllableByUserId ? st.user(*controllableByUserId) : nullptr;
    // An administrator, or a user allowed to control others, sees all sessions; anyone else sees
    // only their own when the filter is given.
    const bool othersToo = controller && controller->contains("Policy")
        && ((*controller)["Policy"].value("IsAdministrator", false)
            || (*controller)["Policy"].value("EnableRemoteControlOfOtherUsers", false));
    json out = json::array();
    for (const FakeLiveSocket &socket : st.liveSockets()) {
        // A socket can outlive its sign-in. After a logout or revokeTokens its token is unknown
        // and the session is no longer listed.
        const auto owner = st.tokens.find(socket.token);
        if (owner == st.tokens.end())
            continue;
        const QString userId = owner->second;
        if (controllableByUserId && !othersToo && userId != *controllableByUserId)
            continue;
        const json *u = st.user(userId);
        // The empty fields are there so that a client finds them even before any header or report
        // has filled them. A socket without a device id is shown as "socket-" and its number.
        json session = {{"Id", s(liveSessionId(socket.id))}, {"UserId", s(userId)},
                        {"UserName", u ? (*u)["Name"] : json("")}, {"Client", ""}, {"DeviceName", ""},
                        {"DeviceId", s(socket.deviceId.isEmpty() ? QStringLiteral("socket-%1").arg(socket.id) : socket.deviceId)},
                        {"SupportsRemoteControl", true}, {"SupportsMediaControl", false},
                        {"SupportedCommands", json::array()}, {"PlayableMediaTypes", json::array()}};
        // update overwrites the empty client fields with what this token's requests carried, the
        // device id among them.
        if (const auto client = st.clientOfToken.find(socket.token); client != st.clientOfToken.end())
            session.update(client->second);
        // Written again because the update above may have replaced it; the socket's own id takes
        // precedence over the header's.
        if (!socket.deviceId.isEmpty())
            session["DeviceId"] = s(socket.deviceId);
        // Only these three fields are taken over, so a posted body cannot replace the session's id
        // or user.
        if (const auto caps = st.capabilitiesOfToken.find(socket.token); caps != st.capabilitiesOfToken.end()) {
            for (const char *key : {"SupportsMediaControl", "SupportedCommands", "PlayableMediaTypes"})
                if (caps->second.contains(key))
                    session[key] = caps->second[key];
        }
        // Adds "NowPlayingItem" and "PlayState"; without a report, or after a stop, the session
        // has neither.
        if (const auto playing = st.playingOfToken.find(socket.token); playing != st.playingOfToken.end())
            session.update(playing->second);
        out.push_back(std::move(session));
    }
    return out;
}

namespace {

// A parameter of a session command from the query (any case) or, where the
// server reads a JSON body too, from the body.
struct CommandParameters {
    const FakeRequest &request;
    // Null for the Jellyfin flavour, in which case text finds values in the query alone.
    json body;
    // These two flags record where values were found, and form reads them, so it has to be called
    // after the parameters.
    bool fromQuery = false;
    bool fromBody = false;

    // The query is asked first and the body second, where names match in any case. Whatever type
    // the body holds comes back as text, so the callers treat both sources alike.
    std::optional<QString> text(const char *key)
    {
        if (auto value = request.queryValue(QString::fromLatin1(key))) {
            fromQuery = true;
            return value;
        }
        if (body.is_object()) {
            for (auto it = body.begin(); it != body.end(); ++it) {
                if (QString::fromStdString(it.key()).compare(QLatin1String(key), Qt::CaseInsensitive) != 0)
                    continue;
                fromBody = true;
                if (it->is_string())
                    return q(*it);
                // An array is joined with commas: ["a","b"] in a body reads the same as "a,b" in
                // the query.
                if (it->is_array()) {
                    QStringList parts;
                    for (const json &part : *it)
                        parts << (part.is_string() ? q(part) : QString::fromStdString(part.dump()));
                    return parts.join(QLatin1Char(','));
                }
                // A number or a boolean is returned as its JSON text, so 5 becomes "5" and integer
                // can parse it.
                return QString::fromStdString(it->dump());
            }
        }
        return std::nullopt;
    }
    // Writes the value only if there is one that parses as a whole number. A missing parameter
    // leaves the field out of the message, which a client can tell from 0.
    void integer(json &data, const char *key, const char *name)
    {
        bool ok = false;
        const qint64 value = text(key).value_or(QString()).toLongLong(&ok);
        if (ok)
            data[name] = value;
    }
    // Body wins over query. With nothing read, the answer is "path" for commands named in the path
    // and "query" for the others.
    QString form(bool pathOnly) const
    {
        return fromBody ? QStringLiteral("body") : fromQuery || !pathOnly ? QStringLiteral("query") : QStringLiteral("path");
    }
};

} // namespace

// Translates a remote control request into the message a server would push, and sends it to the
// session's socket. The kind of message comes from the path, the values from query or body. An
// unknown session or a failed send gives 404, and a delivered command is logged.
FakeResponse FakeMediaServer::deliverToLiveSession(const QString &sessionId, const FakeRequest &r, const QString &userId)
{
    // Zero stands for not found, so live sockets need ids other than 0.
    int socketId = 0;
    for (const FakeLiveSocket &socket : m_state->liveSockets())
        if (liveSessionId(socket.id) == sessionId)
            socketId = socket.id;
    if (socketId == 0)
        return FakeResponse::text("no such session", 404);
    const bool emby = m_options.flavour == FakeFlavour::emby;
    // Only the Emby flavour passes the body on, so there a play command may be sent in either
    // form.
    CommandParameters p{r, emby ? r.json() : json()};
    // "/Sessions/live-3/Playing/Pause" splits into an empty part, "Sessions", "live-3", "Playing"
    // and "Pause", so the kind is two places after "Sessions" and the name three. value returns an
    // empty text past the end, which is how a path without a name is recognised.
    const QStringList segments = r.path.split('/');
    const qsizetype at = segments.indexOf(QStringLiteral("Sessions"));
    const QString kind = segments.value(at + 2);
    const QString named = segments.value(at + 3);
    json frame = {{"MessageId", s(QUuid::createUuid().toString(QUuid::Id128))}};
    json data = {{"ControllingUserId", s(userId)}};
    QString form;
    // "Playing" alone starts new items, while "Playing" with a name controls what already runs.
    if (kind == QLatin1String("Playing") && named.isEmpty()) {
        frame["MessageType"] = "Play";
        json ids = json::array();
        for (const QString &id : p.text("ItemIds").value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts))
            ids.push_back(s(id));
        data["ItemIds"] = ids;
        // A request that names no play command starts playing at once.
        data["PlayCommand"] = s(p.text("PlayCommand").value_or(QStringLiteral("PlayNow")));
        // These four are optional and stay out of the message unless given, so a start position of
        // 0 and none at all remain different.
        p.integer(data, "StartPositionTicks", "StartPositionTicks");
        p.integer(data, "AudioStreamIndex", "AudioStreamIndex");
        p.integer(data, "SubtitleStreamIndex", "SubtitleStreamIndex");
        p.integer(data, "StartIndex", "StartIndex");
        if (auto source = p.text("MediaSourceId"))
            data["MediaSourceId"] = s(*source);
        // Read after all parameters, because the flags behind it are set by those reads.
        form = p.form(false);
    } else if (kind == QLatin1String("Playing")) {
        frame["MessageType"] = "Playstate";
        data["Command"] = s(named);
        p.integer(data, "SeekPositionTicks", "SeekPositionTicks");
        form = p.form(true);
    } else if (kind == QLatin1String("Command")) {
        frame["MessageType"] = "GeneralCommand";
        // Read from the request directly, since the parameter helper has no body in the Jellyfin
        // flavour.
        const json body = r.json();
        // A name in the path wins, and then the body is not used at all. Otherwise both the name
        // and the arguments come from the body.
        data["Name"] = named.isEmpty() ? body.value("Name", json("")) : json(s(named));
        if (named.isEmpty() && body.contains("Arguments"))
            data["Arguments"] = body["Arguments"];
        form = named.isEmpty() ? QStringLiteral("body") : QStringLiteral("path");
    } else {
        // Any other kind is the message route, which reaches the client as the general command
        // "DisplayMessage".
        frame["MessageType"] = "GeneralCommand";
        data["Name"] = "DisplayMessage";
        json arguments = json::object();
        for (const char *key : {"Header", "Text", "TimeoutMs"})
            if (auto value = p.text(key))
                arguments[key] = s(*value);
        // Fills in texts from the body that were not found before; this is how a Jellyfin request
        // with a JSON body gets its header and text through.
        if (const json body = r.json(); body.is_object())
            for (const char *key : {"Header", "Text", "TimeoutMs"})
                if (body.contains(key) && body[key].is_string() && !arguments.contains(key))
                    arguments[key] = body[key];
        data["Arguments"] = arguments;
        form = p.form(false);
    }
    frame["Data"] = data;
    const QString text = QString::fromStdString(frame.dump());
    // The command is logged only after it was sent, so a test that finds it in the log knows the
    // socket accepted it.
    if (!m_state->sendToSocket(socketId, text))
        return FakeResponse::text("session gone", 404);
    m_sessionCommands.append(FakeSessionCommand{sessionId, text, form});
    return FakeResponse::empty(204);
}

// Adds items or replaces those whose id is already stored. A replaced item keeps its place in the
// library order, and new ones go to the end.
void FakeMediaServer::putItems(const nlohmann::json &items)
{
    // Cleared even when items are only replaced, since a new name or rating can change where an
    // item sorts.
    m_state->sortedOrders.clear();
    auto &stored = m_state->items();
    for (const auto &item : items) {
        const std::string id = item.value("Id", std::string());
        // User data given with the item replaces what users' actions stored.
        if (item.contains("UserData")) {
            const QString itemId = QString::fromStdString(id);
            // The key is (user, item), so this drops the item's records for all users. Without it
            // an old record would hide the new data, because ownUserData looks there first.
            std::erase_if(m_state->userData, [&itemId](const auto &entry) { return entry.first.second == itemId; });
        }
        auto it = m_state->index.find(id);
        if (it != m_state->index.end()) {
            // The new item replaces the old one as a whole; fields it does not carry are gone.
            stored[it->second] = item;
            continue;
        }
        // Growing the array can move its elements, so item pointers obtained earlier must not be
        // used after this.
        stored.push_back(item);
        m_state->index[id] = stored.size() - 1;
    }
}

// Returns false for an unknown id and then changes nothing. What users stored for the item is not
// removed, so it applies again if an item with that id comes back without data of its own.
bool FakeMediaServer::removeItem(const QString &id)
{
    auto it = m_state->index.find(s(id));
    if (it == m_state->index.end())
        return false;
    m_state->sortedOrders.clear();
    auto &stored = m_state->items();
    stored.erase(stored.begin() + std::ptrdiff_t(it->second));
    // Removing position 2 of 5 moves the items at 3 and 4 down by one, so every position is
    // computed again.
    m_state->index.clear();
    for (std::size_t i = 0; i < stored.size(); ++i)
        m_state->index[stored[i]["Id"].get<std::string>()] = i;
    return true;
}

// Anything but an array becomes an empty list, so the code that walks the channels always has an
// array.
void FakeMediaServer::setLiveTvChannels(const nlohmann::json &channels)
{
    m_liveTv->channels = channels.is_array() ? channels : json::array();
}

// Returns a copy as stored, without any user's changes merged in; null for an unknown id.
nlohmann::json FakeMediaServer::storedItem(const QString &id) const
{
    const json *item = m_state->item(id);
    return item ? *item : json();
}

// The type has to match exactly, and the ids come in the library's order.
QStringList FakeMediaServer::itemIds(const QString &type) const
{
    QStringList ids;
    for (const auto &item : m_state->library["Items"]) {
        if (q(item, "Type") == type)
            ids << q(item, "Id");
    }
    return ids;
}

namespace {

// The token a request carries: Authorization "Token", X-Emby-Token, or api_key/ApiKey.
QString tokenOf(const FakeRequest &r)
{
    static const QRegularExpression tokenPair(QStringLiteral("Token=\"([^\"]*)\""));
    // The first source that holds a token wins: the authorization headers, then the plain token
    // headers, then the query.
    for (const QByteArray &name : {QByteArray("Authorization"), QByteArray("X-Emby-Authorization")}) {
        const auto m = tokenPair.match(QString::fromUtf8(r.header(name)));
        if (m.hasMatch())
            return m.captured(1);
    }
    for (const QByteArray &name : {QByteArray("X-Emby-Token"), QByteArray("X-MediaBrowser-Token")}) {
        if (!r.header(name).isEmpty())
            return QString::fromUtf8(r.header(name));
    }
    if (auto key = r.queryValue(QStringLiteral("api_key")))
        return *key;
    if (auto key = r.queryValue(QStringLiteral("ApiKey")))
        return *key;
    return {};
}

// The client fields of an authorization header (`MediaBrowser Client="…",
// Device="…", DeviceId="…", Version="…"`), as a session lists them.
json clientOfRequest(const FakeRequest &r)
{
    // Matches any name="value" pair, so the order of the fields and the scheme word before them do
    // not matter.
    static const QRegularExpression pair(QStringLiteral("(\\w+)=\"([^\"]*)\""));
    json out = json::object();
    for (const QByteArray &name : {QByteArray("Authorization"), QByteArray("X-Emby-Authorization")}) {
        auto it = pair.globalMatch(QString::fromUtf8(r.header(name)));
        while (it.hasNext()) {
            const auto m = it.next();
            // Values may be percent-encoded, as "My%20PC" is, and are shown decoded.
            const QString value = QUrl::fromPercentEncoding(m.captured(2).toUtf8());
            const QString key = m.captured(1);
            if (key == QLatin1String("Client"))
                out["Client"] = s(value);
            else if (key == QLatin1String("Device"))
                out["DeviceName"] = s(value);
            else if (key == QLatin1String("DeviceId"))
                out["DeviceId"] = s(value);
            else if (key == QLatin1String("Version"))
                out["ApplicationVersion"] = s(value);
        }
        // Stops at the first header that gave any known field, so the two headers are never mixed.
        if (!out.empty())
            break;
    }
    return out;
}

// Compares two items by one sort key and returns a negative number, zero or a positive one.
// Numeric keys compare as numbers, so episode 2 comes before 10, which as text would be the other
// way round; all other keys compare as lower-case text.
int sortCompare(const json &a, const json &b, const QString &key)
{
    // An item without a sort name is placed by its name instead of going to the front with an
    // empty text.
    auto text = [&](const json &j) {
        QString v = q(j, key.toUtf8().constData());
        if (key == QLatin1String("SortName") && v.isEmpty())
            v = q(j, "Name");
        return v.toLower();
    };
    if (key == QLatin1String("CommunityRating") || key == QLatin1String("ProductionYear")
        || key == QLatin1String("IndexNumber") || key == QLatin1String("ParentIndexNumber")) {
        // A missing number counts as 0, so an item without a rating or year sorts first when
        // ascending.
        const double x = a.value(key.toStdString(), 0.0), y = b.value(key.toStdString(), 0.0);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(text(a), text(b));
}

} // namespace

// Returns the item positions for a list of sort keys, sorting only on the first request. Paging
// through a library calls this with the same keys for each page, and every page after the first
// costs a map lookup.
const std::vector<std::size_t> &FakeMediaServer::State::sortedOrder(const QStringList &sortBy, bool descending)
{
    // Sorting by two keys upwards gives a text like "SortName,ProductionYear:asc", so each
    // combination and direction has an entry of its own.
    const QString key = sortBy.join(QLatin1Char(',')) + (descending ? QStringLiteral(":desc") : QStringLiteral(":asc"));
    auto found = sortedOrders.find(key);
    if (found != sortedOrders.end())
        return found->second;
    const json &stored = library["Items"];
    // Positions are sorted instead of the items, which avoids moving whole JSON objects and leaves
    // the library order alone.
    std::vector<std::size_t> order(stored.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // The first key that differs decides. Ties on all keys stay in library order in both
    // directions, as descending turns the comparison round and not the finished list.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        for (const QString &by : sortBy) {
            const int c = sortCompare(stored[a], stored[b], by);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    });
    // Returns a reference to the vector inside the map, not to the local one, which has been moved
    // from.
    return sortedOrders.emplace(key, std::move(order)).first->second;
}

QString FakeMediaServer::tokenOfRequest(const FakeRequest &request) { return tokenOf(request); }

// Empty for a missing or unknown token. Unlike the route wrapper, this never falls back to the
// demo user.
QString FakeMediaServer::userForRequest(const FakeRequest &request) const
{
    auto it = m_state->tokens.find(tokenOf(request));
    return it == m_state->tokens.end() ? QString() : it->second;
}

// Registers the routes of the chosen flavour and then those of the other groups. The handlers hold
// raw pointers to objects this server owns, so they must not run after it is destroyed. The
// flavour and the media folder are fixed here, while stored data and the sign-in requirement are
// read anew on each request.
void FakeMediaServer::installRoutes()
{
    State *st = m_state.get();
    FakeHttpServer *http = m_http.get();
    const bool emby = m_options.flavour == FakeFlavour::emby;
    const QString mediaDir = m_options.mediaDir;
    const json productInfo = emby ? json{{"ProductName", "Emby Server"}, {"Version", "4.8.11.0"}}
                                  : json{{"ProductName", "Jellyfin Server"}, {"Version", "10.10.7"}};

    // The signed-in user of a request, or empty.
    auto userOf = [st](const FakeRequest &r) -> QString {
        auto it = st->tokens.find(tokenOf(r));
        return it == st->tokens.end() ? QString() : it->second;
    };
    auto unauthorized = []() { return FakeResponse::text("Access token is invalid or expired.", 401); };

    // Registers a route that needs a signed-in user; the handler gets the user id.
    auto authed = [this, http, userOf, unauthorized](const QByteArray &method, const QString &tmpl,
                                                     std::function<FakeResponse(const FakeRequest &, const QString &)> h) {
        // Every signed-in route goes through this handler, so the token is checked in one place
        // and the inner handler can rely on the user id.
        http->route(method, tmpl, [this, userOf, unauthorized, h](const FakeRequest &r) {
            QString user = userOf(r);
            // A missing or unknown token is refused only while sign-in is required; otherwise the
            // request counts as the demo user's.
            if (user.isEmpty()) {
                if (m_requireAuth)
                    return unauthorized();
                user = demoUserId();
            } else if (const json client = clientOfRequest(r); !client.empty()) {
                // Kept up to date on each request with a valid token, which is what lets a live
                // session show the client's name and device.
                m_state->clientOfToken[tokenOf(r)] = client;
            }
            return h(r, user);
        });
    };
    // For routes that work before sign-in or without it; their handlers get no user id.
    auto open = [http](const QByteArray &method, const QString &tmpl, FakeHandler h) { http->route(method, tmpl, std::move(h)); };
    // Jellyfin and Emby spell the same route with different parameter names.
    auto both = [emby](const QString &jellyfinTemplate, const QString &embyTemplate) {
        // Only the names in the braces differ. Handlers read the path values by position, as
        // args.value(0), so one handler serves both spellings.
        return emby ? embyTemplate : jellyfinTemplate;
    };

    // ---- system ----
    auto publicInfo = [st, http, productInfo]() {
        json info = productInfo;
        info["ServerName"] = st->library["ServerName"];
        info["Id"] = st->library["ServerId"];
        // Asked for on each request, because the routes are installed in the constructor, before
        // start has chosen a port.
        info["LocalAddress"] = s(http->origin());
        info["OperatingSystem"] = "Linux";
        info["StartupWizardCompleted"] = true;
        return info;
    };
    open("GET", QStringLiteral("/System/Info/Public"), [publicInfo](const FakeRequest &) { return FakeResponse::json(publicInfo()); });
    // The reachability probe's route.
    open("GET", QStringLiteral("/System/Ping"), [productInfo](const FakeRequest &) {
        // The answer is a JSON text, so the product name goes out in quotation marks.
        return FakeResponse::json(productInfo["ProductName"]);
    });
    // Adds to the public answer what only signed-in clients are told.
    authed("GET", QStringLiteral("/System/Info"), [publicInfo](const FakeRequest &, const QString &) {
        json info = publicInfo();
        info["OperatingSystemDisplayName"] = "Linux";
        info["HasPendingRestart"] = false;
        info["CanSelfRestart"] = true;
        return FakeResponse::json(info);
    });

    // ---- sign-in ----
    auto signIn = [st](const json &user, const QString &token) {
        // The token has to exist before this is called; the callers pass a fresh one from
        // issueToken.
        return json{{"User", st->userDto(user)},
                    {"AccessToken", s(token)},
                    {"ServerId", st->library["ServerId"]},
                    {"SessionInfo", {{"Id", s(randomHex(8))}, {"UserId", user["Id"]}, {"UserName", user["Name"]}}}};
    };
    open("POST", QStringLiteral("/Users/AuthenticateByName"), [this, st, signIn](const FakeRequest &r) {
        const json body = r.json();
        // A body that is not an object reads as an empty name and password instead of failing.
        const QString name = body.is_object() ? q(body, "Username") : QString();
        const QString pw = body.is_object() ? q(body, "Pw") : QString();
        const json *user = st->userByName(name);
        // An unknown name and a wrong password give the same answer. The name matches in any case,
        // the password exactly.
        if (!user || q(*user, "Password") != pw)
            return FakeResponse::text("Invalid username or password entered.", 401);
        return FakeResponse::json(signIn(*user, issueToken(q(*user, "Id"))));
    });
    open("GET", QStringLiteral("/Users/Public"), [st](const FakeRequest &) {
        json users = json::array();
        // A user without a policy, or without the flag in it, counts as visible.
        for (const auto &u : st->library["Users"])
            if (!(u.contains("Policy") && u["Policy"].value("IsHidden", false)))
                users.push_back(st->userDto(u));
        return FakeResponse::json(users);
    });
    authed("POST", QStringLiteral("/Sessions/Logout"), [st](const FakeRequest &r, const QString &) {
        // Ends this one sign-in; other tokens of the same user stay valid.
        st->tokens.erase(tokenOf(r));
        return FakeResponse::empty(204);
    });
    if (!emby) {
        authed("POST", QStringLiteral("/ClientLog/Document"), [st](const FakeRequest &r, const QString &) {
            // Appended before the name is built, so the first document is answered with
            // "client_log_1.log".
            st->clientLogs.append(r.body);
            const std::string name = "client_log_" + std::to_string(st->clientLogs.size()) + ".log";
            return FakeResponse::json({{"FileName", name}});
        });
    }

    // The steps build on each other: a client initiates and gets a code and a secret, then polls
    // with the secret, a signed-in user authorises the code, and the client trades the secret for
    // a token.
    if (!emby) {
        open("GET", QStringLiteral("/QuickConnect/Enabled"), [](const FakeRequest &) { return FakeResponse::json(true); });
        open("POST", QStringLiteral("/QuickConnect/Initiate"), [st](const FakeRequest &) {
            State::QuickConnect request;
            // The upper bound is excluded, so codes run from 100000 to 999998 and have six digits
            // without a leading zero.
            request.code = QString::number(QRandomGenerator::global()->bounded(100000, 999999));
            request.secret = randomHex(32);
            st->quickConnect.append(request);
            return FakeResponse::json({{"Code", s(request.code)}, {"Secret", s(request.secret)}, {"Authenticated", false},
                                       {"DateAdded", s(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))}});
        });
        open("GET", QStringLiteral("/QuickConnect/Connect"), [st](const FakeRequest &r) {
            const QString secret = r.queryValue(QStringLiteral("secret")).value_or(QString());
            // The client asks again and again with its secret; "Authenticated" turns true once the
            // code has been approved.
            for (const auto &request : st->quickConnect) {
                if (request.secret == secret)
                    return FakeResponse::json({{"Code", s(request.code)}, {"Secret", s(request.secret)},
                                               {"Authenticated", request.authenticated}});
            }
            return FakeResponse::text("Unknown secret", 404);
        });
        authed("POST", QStringLiteral("/QuickConnect/Authorize"), [this](const FakeRequest &r, const QString &user) {
            const QString code = r.queryValue(QStringLiteral("code")).value_or(QString());
            // An empty user id is replaced by the signed-in user here, because approveQuickConnect
            // would take it to mean the demo user.
            const QString target = r.queryValue(QStringLiteral("userId")).value_or(user);
            return FakeResponse::json(approveQuickConnect(code, target.isEmpty() ? user : target));
        });
        open("POST", QStringLiteral("/Users/AuthenticateWithQuickConnect"), [this, st, signIn](const FakeRequest &r) {
            const QString secret = r.json().is_object() ? q(r.json(), "Secret") : QString();
            for (const auto &request : st->quickConnect) {
                // The secret alone is not enough; the request must have been approved, and its
                // user must exist. All other cases end in the 401 below.
                if (request.secret == secret && request.authenticated) {
                    const json *user = st->user(request.userId);
                    if (user)
                        return FakeResponse::json(signIn(*user, issueToken(request.userId)));
                }
            }
            return FakeResponse::text("Unknown or unapproved secret", 401);
        });
    }

    // ---- users ----
    auto userAnswer = [st](const QString &id) {
        const json *u = st->user(id);
        return u ? FakeResponse::json(st->userDto(*u)) : FakeResponse::text("User not found", 404);
    };
    if (!emby)
        authed("GET", QStringLiteral("/Users/Me"), [userAnswer](const FakeRequest &, const QString &user) { return userAnswer(user); });
    authed("GET", both(QStringLiteral("/Users/{userId}"), QStringLiteral("/Users/{Id}")),
           [userAnswer](const FakeRequest &r, const QString &) { return userAnswer(r.args.value(0)); });
    auto saveConfiguration = [st](const QString &userId, const json &config) {
        // Replaces the whole configuration. The views route reads the hidden and ordered libraries
        // from it, so a change shows in the next list of views.
        for (auto &u : st->library["Users"]) {
            if (q(u, "Id") == userId) {
                u["Configuration"] = config;
                return FakeResponse::empty(204);
            }
        }
        return FakeResponse::text("User not found", 404);
    };
    if (emby) {
        authed("POST", QStringLiteral("/Users/{Id}/Configuration"), [saveConfiguration](const FakeRequest &r, const QString &) {
            return saveConfiguration(r.args.value(0), r.json());
        });
    } else {
        // Takes the user from the query, or the signed-in one; the Emby route above has it in the
        // path.
        authed("POST", QStringLiteral("/Users/Configuration"), [saveConfiguration](const FakeRequest &r, const QString &user) {
            return saveConfiguration(r.queryValue(QStringLiteral("userId")).value_or(user), r.json());
        });
    }

    // ---- views ----
    auto views = [st](const QString &userId, bool includeHidden) {
        // An unknown user has no settings, so nothing is hidden and the library order stands.
        const json *u = st->user(userId);
        QStringList excluded;
        if (u && u->contains("Configuration") && (*u)["Configuration"].contains("MyMediaExcludes")) {
            for (const auto &id : (*u)["Configuration"]["MyMediaExcludes"])
                excluded << q(id);
        }
        QStringList ordered;
        if (u && u->contains("Configuration") && (*u)["Configuration"].contains("OrderedViews")) {
            for (const auto &id : (*u)["Configuration"]["OrderedViews"])
                ordered << q(id);
        }
        json items = json::array();
        for (const auto &item : st->library["Items"]) {
            // Libraries are the items of type "CollectionFolder"; hidden ones are left out unless
            // the request asks for them.
            if (q(item, "Type") == QLatin1String("CollectionFolder") && (includeHidden || !excluded.contains(q(item, "Id"))))
                items.push_back(st->view(userId, item));
        }
        // As a server does: the user's "OrderedViews" first, in that order, then the rest.
        std::stable_sort(items.begin(), items.end(), [&ordered](const json &a, const json &b) {
            const auto rank = [&ordered](const json &v) {
                // A listed library ranks by its place in the list and all others share the rank
                // after the last. For the order B, A and the libraries A, B, C the ranks are 1, 0
                // and 2, which gives B, A, C; the stable sort keeps unlisted ones in library
                // order.
                const qsizetype at = ordered.indexOf(q(v, "Id"));
                return at < 0 ? ordered.size() : at;
            };
            return rank(a) < rank(b);
        });
        return FakeResponse::json(listAnswer(items));
    };
    if (emby) {
        authed("GET", QStringLiteral("/Users/{UserId}/Views"), [views](const FakeRequest &r, const QString &) {
            // The Emby route has no switch for hidden libraries, so they are left out here.
            return views(r.args.value(0), false);
        });
    } else {
        authed("GET", QStringLiteral("/UserViews"), [views](const FakeRequest &r, const QString &user) {
            return views(user, boolArg(r, QStringLiteral("includeHidden")));
        });
    }

    // ---- item queries ----
    const FakeDetailData *detailData = m_detail.get();
    // Answers the general item query: walks the library in the requested order, applies each
    // filter in turn, collects pointers to the matches and builds full answers for the requested
    // page alone. All filters have to hold at once, so each can only narrow the result.
    auto query = [st, detailData](const FakeRequest &r, const QString &userId) {
        const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
        const bool recursive = boolArg(r, QStringLiteral("Recursive"));
        const QStringList include = listArg(r, QStringLiteral("IncludeItemTypes"));
        const QStringList exclude = listArg(r, QStringLiteral("ExcludeItemTypes"));
        // Kept next to the parsed list because an "Ids" parameter that is present but empty has to
        // match nothing, while an absent one must not filter at all.
        const auto idsValue = r.queryValue(QStringLiteral("Ids"));
        const QStringList ids = listArg(r, QStringLiteral("Ids"));
        const QString search = r.queryValue(QStringLiteral("SearchTerm")).value_or(QString()).trimmed();
        // Genres are separated by a vertical bar, so a genre name may contain a comma.
        const QStringList genres = listArg(r, QStringLiteral("Genres"), QLatin1Char('|'));
        // Genre ids as the genre list names them: a hash of the kind and the name.
        const QStringList genreIds = listArg(r, QStringLiteral("GenreIds"));
        const QStringList filters = listArg(r, QStringLiteral("Filters"));
        const QString startsWith = r.queryValue(QStringLiteral("NameStartsWith")).value_or(QString());
        const QStringList years = listArg(r, QStringLiteral("Years"));
        const QStringList artists = listArg(r, QStringLiteral("ArtistIds"));
        const QStringList persons = listArg(r, QStringLiteral("PersonIds"));
        const bool favorite = boolArg(r, QStringLiteral("IsFavorite"));
        // Worked out once before the loop, because a series' user data costs a walk through the
        // library and most queries do not need it.
        const bool byUserData = favorite || filters.contains(QStringLiteral("IsFavorite")) || filters.contains(QStringLiteral("IsPlayed"))
                                || filters.contains(QStringLiteral("IsUnplayed")) || filters.contains(QStringLiteral("IsResumable"));
        const QStringList sortBy = listArg(r, QStringLiteral("SortBy"));
        // The prefix accepts both "Desc" and "Descending"; everything else sorts ascending.
        const bool descending = r.queryValue(QStringLiteral("SortOrder")).value_or(QString()).startsWith(QLatin1String("Desc"));
        const json &stored = st->library["Items"];
        // Null means library order. The pointer stays good for the whole query, as nothing below
        // changes the items.
        const std::vector<std::size_t> *order = sortBy.isEmpty() ? nullptr : &st->sortedOrder(sortBy, descending);
        // The matching items in answer order; only the page is copied out.
        std::vector<const json *> out;
        for (std::size_t at = 0; at < stored.size(); ++at) {
            const json &item = stored[order ? (*order)[at] : at];
            const QString type = q(item, "Type");
            // The scope is settled first. Ids take precedence over a parent; with a parent the
            // direct children match, or everything below it when recursive. With neither, a plain
            // query lists the libraries and a recursive one everything except them.
            if (idsValue) {
                if (!ids.contains(q(item, "Id")))
                    continue;
            } else if (!parent.isEmpty()) {
                // A collection's films keep their library as parent.
                const auto added = detailData->collectionAdds.find(parent);
                const bool collected = added != detailData->collectionAdds.end() && added->second.contains(q(item, "Id"));
                if (!collected && (recursive ? !st->isDescendant(item, parent) : q(item, "ParentId") != parent))
                    continue;
            } else if (!recursive && type != QLatin1String("CollectionFolder")) {
                continue;
            } else if (recursive && type == QLatin1String("CollectionFolder")) {
                continue;
            }
            // An item has to be of an included type, if any are named, and of none of the excluded
            // ones.
            if (!include.isEmpty() && !include.contains(type, Qt::CaseInsensitive))
                continue;
            if (exclude.contains(type, Qt::CaseInsensitive))
                continue;
            if (!search.isEmpty() && !q(item, "Name").contains(search, Qt::CaseInsensitive))
                continue;
            if (!startsWith.isEmpty() && !q(item, "Name").startsWith(startsWith, Qt::CaseInsensitive))
                continue;
            if (!genreIds.isEmpty()) {
                bool any = false;
                for (const auto &g : item.value("Genres", json::array())) {
                    // Has to be built exactly as the "/Genres" route builds its ids, from "Genre"
                    // and the name, or ids taken from that list would match nothing.
                    const QString id = QString::fromLatin1(
                        QCryptographicHash::hash((QStringLiteral("Genre") + q(g)).toUtf8(), QCryptographicHash::Md5).toHex());
                    any = any || genreIds.contains(id);
                }
                if (!any)
                    continue;
            }
            if (!genres.isEmpty()) {
                bool any = false;
                for (const auto &g : item.value("Genres", json::array()))
                    any = any || genres.contains(q(g), Qt::CaseInsensitive);
                if (!any)
                    continue;
            }
            // An item without a year is compared as "0" and so drops out of any ordinary list of
            // years.
            if (!years.isEmpty() && !years.contains(QString::number(item.value("ProductionYear", 0))))
                continue;
            if (!artists.isEmpty()) {
                bool any = false;
                // An artist matches either as a performer or as the album's artist.
                for (const char *key : {"ArtistItems", "AlbumArtists"}) {
                    for (const auto &a : item.value(key, json::array()))
                        any = any || (a.is_object() && artists.contains(q(a, "Id")));
                }
                if (!any)
                    continue;
            }
            if (!persons.isEmpty()) {
                bool any = false;
                for (const auto &p : item.value("People", json::array()))
                    any = any || (p.is_object() && persons.contains(q(p, "Id")));
                if (!any)
                    continue;
            }
            if (byUserData) {
                // Uses the derived data, so a series counts as played once all its episodes are.
                const json data = st->userDataFor(userId, item);
                if ((favorite || filters.contains(QStringLiteral("IsFavorite"))) && !data.value("IsFavorite", false))
                    continue;
                if (filters.contains(QStringLiteral("IsPlayed")) && !data.value("Played", false))
                    continue;
                if (filters.contains(QStringLiteral("IsUnplayed")) && data.value("Played", false))
                    continue;
                if (filters.contains(QStringLiteral("IsResumable")) && data.value("PlaybackPositionTicks", 0LL) <= 0)
                    continue;
            }
            out.push_back(&item);
        }
        // Counted before paging, so that a client can tell how many pages there are.
        const int total = int(out.size());
        // A start past the end is pulled back to the total: with 30 matches, a start of 50 gives
        // an empty page that reports 30.
        const int start = std::clamp(intArg(r, QStringLiteral("StartIndex")).value_or(0), 0, total);
        // Without a limit everything from the start on is returned, and a negative limit counts as
        // 0. For 30 matches, start 20 and limit 20 give the items 20 to 29.
        const int limit = std::max(0, intArg(r, QStringLiteral("Limit")).value_or(total));
        json page = json::array();
        // Only here are items copied and merged with user data, which keeps the cost bound to the
        // page and not to the library.
        for (int i = start; i < total && i < start + limit; ++i)
            page.push_back(st->view(userId, *out[std::size_t(i)]));
        json answer = listAnswer(page, start, total);
        // Like the servers, no total when none is wanted.
        if (r.queryValue(QStringLiteral("EnableTotalRecordCount")) == QLatin1String("false"))
            answer.erase("TotalRecordCount");
        return answer;
    };
    auto itemsRoute = [query](const FakeRequest &r, const QString &user) {
        // A user named in the query takes the place of the signed-in one, for filters as well as
        // for the data in the answer.
        const QString forUser = r.queryValue(QStringLiteral("UserId")).value_or(user);
        return FakeResponse::json(query(r, forUser));
    };
    authed("GET", QStringLiteral("/Items"), itemsRoute);
    authed("GET", both(QStringLiteral("/Users/{userId}/Items"), QStringLiteral("/Users/{UserId}/Items")),
           [query](const FakeRequest &r, const QString &) { return FakeResponse::json(query(r, r.args.value(0))); });

    auto single = [this, st](const QString &userId, const QString &id) {
        // Noted before the lookup, so reads of unknown ids are recorded too.
        noteItemRead(id);
        const json *item = st->item(id);
        return item ? FakeResponse::json(st->view(userId, *item)) : FakeResponse::text("Item not found", 404);
    };
    if (!emby) {
        authed("GET", QStringLiteral("/Items/{itemId}"),
               [single](const FakeRequest &r, const QString &user) { return single(user, r.args.value(0)); });
    }
    authed("GET", both(QStringLiteral("/Users/{userId}/Items/{itemId}"), QStringLiteral("/Users/{UserId}/Items/{Id}")),
           [single](const FakeRequest &r, const QString &) { return single(r.args.value(0), r.args.value(1)); });

    // Lists the seasons or the episodes of a series in library order. An unknown series gives an
    // empty list and not a 404.
    auto children = [st](const QString &userId, const QString &parentId, const QString &type, const QString &seasonId) {
        json out = json::array();
        for (const auto &item : st->library["Items"]) {
            if (q(item, "Type") != type)
                continue;
            // Seasons are found through their parent, so they have to lie directly below the
            // series; episodes are found through "SeriesId", whatever season they are in.
            if (type == QLatin1String("Season") ? q(item, "ParentId") != parentId : q(item, "SeriesId") != parentId)
                continue;
            if (!seasonId.isEmpty() && q(item, "SeasonId") != seasonId)
                continue;
            out.push_back(st->view(userId, item));
        }
        return FakeResponse::json(listAnswer(out));
    };
    authed("GET", both(QStringLiteral("/Shows/{seriesId}/Seasons"), QStringLiteral("/Shows/{Id}/Seasons")),
           [children](const FakeRequest &r, const QString &user) {
               return children(r.queryValue(QStringLiteral("UserId")).value_or(user), r.args.value(0), QStringLiteral("Season"), {});
           });
    authed("GET", both(QStringLiteral("/Shows/{seriesId}/Episodes"), QStringLiteral("/Shows/{Id}/Episodes")),
           [children](const FakeRequest &r, const QString &user) {
               return children(r.queryValue(QStringLiteral("UserId")).value_or(user), r.args.value(0), QStringLiteral("Episode"),
                               r.queryValue(QStringLiteral("SeasonId")).value_or(QString()));
           });

    // Lists what the user has begun and not finished, in library order.
    auto resume = [st](const FakeRequest &r, const QString &userId) {
        const QStringList include = listArg(r, QStringLiteral("IncludeItemTypes"));
        const QString mediaTypes = r.queryValue(QStringLiteral("MediaTypes")).value_or(QString());
        json out = json::array();
        for (const auto &item : st->library["Items"]) {
            const json data = st->userDataFor(userId, item);
            // A position alone is not enough: an item that is marked as played is left out even if
            // it was started again.
            if (data.value("PlaybackPositionTicks", 0LL) <= 0 || data.value("Played", false))
                continue;
            if (!include.isEmpty() && !include.contains(q(item, "Type")))
                continue;
            if (!mediaTypes.isEmpty() && q(item, "MediaType") != mediaTypes)
                continue;
            out.push_back(st->view(userId, item));
        }
        // The limit cuts the page only; the total below still counts all items that can be
        // resumed.
        const int limit = intArg(r, QStringLiteral("Limit")).value_or(int(out.size()));
        json page = json::array();
        for (int i = 0; i < int(out.size()) && i < limit; ++i)
            page.push_back(out[i]);
        return FakeResponse::json(listAnswer(page, 0, int(out.size())));
    };
    if (emby) {
        authed("GET", QStringLiteral("/Users/{UserId}/Items/Resume"),
               [resume](const FakeRequest &r, const QString &) { return resume(r, r.args.value(0)); });
    } else {
        authed("GET", QStringLiteral("/UserItems/Resume"), [resume](const FakeRequest &r, const QString &user) {
            return resume(r, r.queryValue(QStringLiteral("userId")).value_or(user));
        });
        authed("GET", QStringLiteral("/Users/{userId}/Items/Resume"),
               [resume](const FakeRequest &r, const QString &) { return resume(r, r.args.value(0)); });
    }

    // Offers at most one episode per series: the one after the last played.
    authed("GET", QStringLiteral("/Shows/NextUp"), [st](const FakeRequest &r, const QString &user) {
        const QString userId = r.queryValue(QStringLiteral("UserId")).value_or(user);
        const QString seriesFilter = r.queryValue(QStringLiteral("SeriesId")).value_or(QString());
        json out = json::array();
        for (const auto &series : st->library["Items"]) {
            if (q(series, "Type") != QLatin1String("Series"))
                continue;
            const QString sid = q(series, "Id");
            if (!seriesFilter.isEmpty() && sid != seriesFilter)
                continue;
            std::vector<const json *> episodes;
            for (const auto &item : st->library["Items"]) {
                if (q(item, "Type") == QLatin1String("Episode") && q(item, "SeriesId") == sid)
                    episodes.push_back(&item);
            }
            // Orders by season and then by episode number, so episode 10 of season 1 comes before
            // episode 1 of season 2, whatever their order in the library.
            std::stable_sort(episodes.begin(), episodes.end(), [](const json *a, const json *b) {
                return std::pair(a->value("ParentIndexNumber", 0), a->value("IndexNumber", 0))
                    < std::pair(b->value("ParentIndexNumber", 0), b->value("IndexNumber", 0));
            });
            // Takes the played episode furthest along, not the one played most recently. With
            // episodes 1 and 3 of 5 played this is index 2 and episode 4 comes next; episode 2 is
            // passed over.
            int lastPlayed = -1;
            for (int i = 0; i < int(episodes.size()); ++i) {
                if (st->userDataFor(userId, *episodes[i]).value("Played", false))
                    lastPlayed = i;
            }
            // A series that was never started, or whose last episode is played, contributes
            // nothing.
            if (lastPlayed >= 0 && lastPlayed + 1 < int(episodes.size()))
                out.push_back(st->view(userId, *episodes[lastPlayed + 1]));
        }
        const int limit = intArg(r, QStringLiteral("Limit")).value_or(int(out.size()));
        json page = json::array();
        for (int i = 0; i < int(out.size()) && i < limit; ++i)
            page.push_back(out[i]);
        return FakeResponse::json(listAnswer(page, 0, int(out.size())));
    });

    // Lists the newest films, episodes and albums, from one library when a parent is given.
    auto latest = [st](const FakeRequest &r, const QString &userId) {
        const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
        const QStringList include = listArg(r, QStringLiteral("IncludeItemTypes"));
        std::vector<const json *> found;
        for (const auto &item : st->library["Items"]) {
            const QString type = q(item, "Type");
            // Like the servers, a music library's newest albums too.
            if (type != QLatin1String("Movie") && type != QLatin1String("Episode") && type != QLatin1String("MusicAlbum"))
                continue;
            if (!include.isEmpty() && !include.contains(type))
                continue;
            if (!parent.isEmpty() && !st->isDescendant(item, parent))
                continue;
            found.push_back(&item);
        }
        // Newest first, by comparing the ISO dates as text. Items without a date come last, and
        // equal dates keep the library order.
        std::stable_sort(found.begin(), found.end(), [](const json *a, const json *b) {
            return q(*a, "DateCreated") > q(*b, "DateCreated");
        });
        // Without a limit this list stops at 20 instead of returning everything.
        const int limit = intArg(r, QStringLiteral("Limit")).value_or(20);
        json out = json::array();
        for (int i = 0; i < int(found.size()) && i < limit; ++i)
            out.push_back(st->view(userId, *found[i]));
        // The answer is a bare array, without the total and start index that the other lists
        // carry.
        return FakeResponse::json(out);
    };
    authed("GET", both(QStringLiteral("/Users/{userId}/Items/Latest"), QStringLiteral("/Users/{UserId}/Items/Latest")),
           [latest](const FakeRequest &r, const QString &) { return latest(r, r.args.value(0)); });
    if (!emby)
        authed("GET", QStringLiteral("/Items/Latest"), [latest](const FakeRequest &r, const QString &user) { return latest(r, user); });

    // Finds items of the same type that share at least one genre, in library order and without
    // ranking. It serves the instant mix as well. An unknown item gives an empty list.
    auto similar = [st](const FakeRequest &r, const QString &userId) {
        const json *item = st->item(r.args.value(0));
        json out = json::array();
        if (item) {
            QSet<QString> genres;
            for (const auto &g : item->value("Genres", json::array()))
                genres.insert(q(g));
            for (const auto &other : st->library["Items"]) {
                // Compares addresses: both point into the stored array, so this leaves out the
                // item itself.
                if (&other == item || q(other, "Type") != q(*item, "Type"))
                    continue;
                bool shared = false;
                for (const auto &g : other.value("Genres", json::array()))
                    shared = shared || genres.contains(q(g));
                if (shared)
                    out.push_back(st->view(userId, other));
            }
        }
        const int limit = intArg(r, QStringLiteral("Limit")).value_or(int(out.size()));
        json page = json::array();
        for (int i = 0; i < int(out.size()) && i < limit; ++i)
            page.push_back(out[i]);
        return FakeResponse::json(listAnswer(page));
    };
    authed("GET", both(QStringLiteral("/Items/{itemId}/Similar"), QStringLiteral("/Items/{Id}/Similar")), similar);
    authed("GET", both(QStringLiteral("/Items/{itemId}/InstantMix"), QStringLiteral("/Items/{Id}/InstantMix")), similar);

    // Makes a handler that gathers the distinct names found in one array field of the items. The
    // two texts are kept as pointers, so they have to be string literals or live as long as the
    // routes.
    auto facet = [st](const char *key, const char *type, bool byItemType = false) {
        return [st, key, type, byItemType](const FakeRequest &r, const QString &) {
            QStringList names;
            // With `byItemType`, "IncludeItemTypes" keeps the names of items of those types.
            QStringList itemTypes;
            if (byItemType)
                itemTypes = r.queryValue(QStringLiteral("IncludeItemTypes")).value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const auto &item : st->library["Items"]) {
                if (!itemTypes.isEmpty() && !itemTypes.contains(q(item, "Type"), Qt::CaseInsensitive))
                    continue;
                for (const auto &v : item.value(key, json::array())) {
                    // The field may hold plain texts, as genres do, or objects with a "Name".
                    const QString name = v.is_object() ? q(v, "Name") : q(v);
                    if (!name.isEmpty() && !names.contains(name))
                        names << name;
                }
            }
            names.sort(Qt::CaseInsensitive);
            // Like the servers, a search term keeps the names that contain it.
            const QString term = r.queryValue(QStringLiteral("SearchTerm")).value_or(QString()).trimmed();
            if (!term.isEmpty())
                names.removeIf([&term](const QString &name) { return !name.contains(term, Qt::CaseInsensitive); });
            json out = json::array();
            for (const QString &name : names) {
                // The id is the MD5 of the type and the name, so it is the same on every call. The
                // item query builds genre ids the same way for "GenreIds", and the two have to
                // change together.
                const QByteArray id = QCryptographicHash::hash((QString::fromLatin1(type) + name).toUtf8(), QCryptographicHash::Md5).toHex();
                out.push_back({{"Name", s(name)}, {"Id", id.toStdString()}, {"Type", type}});
            }
            // Paged after sorting and searching, and the total counts the names that matched.
            const int start = std::clamp(intArg(r, QStringLiteral("StartIndex")).value_or(0), 0, int(out.size()));
            const int limit = intArg(r, QStringLiteral("Limit")).value_or(int(out.size()));
            json page = json::array();
            for (int i = start; i < int(out.size()) && i - start < limit; ++i)
                page.push_back(out[std::size_t(i)]);
            return FakeResponse::json(listAnswer(page, start, int(out.size())));
        };
    };
    authed("GET", QStringLiteral("/Genres"), facet("Genres", "Genre"));
    // Studios are the one list here that can be narrowed by the type of the items.
    authed("GET", QStringLiteral("/Studios"), facet("Studios", "Studio", true));
    authed("GET", QStringLiteral("/Persons"), facet("People", "Person"));
    // The stored "MusicArtist" items below "ParentId" (every one without),
    // in the order and page asked for; the demo library has none.
    auto artists = [query](const FakeRequest &r, const QString &user) {
        // The request is const, so the changed query goes into a copy.
        FakeRequest asItems = r;
        // The client's own values are removed first, so that they cannot stand beside the two
        // appended below and be found in their place.
        asItems.query.removeIf([](const std::pair<QString, QString> &p) {
            return p.first.compare(QLatin1String("IncludeItemTypes"), Qt::CaseInsensitive) == 0
                   || p.first.compare(QLatin1String("Recursive"), Qt::CaseInsensitive) == 0;
        });
        asItems.query.append({QStringLiteral("IncludeItemTypes"), QStringLiteral("MusicArtist")});
        asItems.query.append({QStringLiteral("Recursive"), QStringLiteral("true")});
        return FakeResponse::json(query(asItems, r.queryValue(QStringLiteral("UserId")).value_or(user)));
    };
    authed("GET", QStringLiteral("/Artists"), artists);
    authed("GET", QStringLiteral("/Artists/AlbumArtists"), artists);

    // Like the servers, the filter values of the items below "ParentId" (all
    // items without one) of the "IncludeItemTypes" asked for.
    auto filterScope = [st](const FakeRequest &r) {
        // Collects pointers into the library, which are used up within the same request. Both
        // filter routes share this, so they agree on which items count.
        const QString parent = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
        const QStringList include = listArg(r, QStringLiteral("IncludeItemTypes"));
        std::vector<const json *> scope;
        for (const auto &item : st->library["Items"]) {
            if (!parent.isEmpty() && !st->isDescendant(item, parent))
                continue;
            if (!include.isEmpty() && !include.contains(q(item, "Type"), Qt::CaseInsensitive))
                continue;
            scope.push_back(&item);
        }
        return scope;
    };
    authed("GET", QStringLiteral("/Items/Filters"), [filterScope](const FakeRequest &r, const QString &) {
        // Sets remove duplicates and sort at the same time, and they turn into JSON arrays in the
        // answer.
        std::set<std::string> genres, ratings;
        std::set<int> years;
        for (const json *found : filterScope(r)) {
            const json &item = *found;
            for (const auto &g : item.value("Genres", json::array()))
                genres.insert(g.get<std::string>());
            if (item.contains("OfficialRating"))
                ratings.insert(item["OfficialRating"].get<std::string>());
            if (item.contains("ProductionYear"))
                years.insert(item["ProductionYear"].get<int>());
        }
        return FakeResponse::json({{"Genres", genres}, {"OfficialRatings", ratings}, {"Tags", json::array()}, {"Years", years}});
    });
    authed("GET", QStringLiteral("/Items/Filters2"), [filterScope](const FakeRequest &r, const QString &) {
        std::set<std::string> genres;
        for (const json *item : filterScope(r)) {
            for (const auto &g : item->value("Genres", json::array()))
                genres.insert(g.get<std::string>());
        }
        json list = json::array();
        for (const auto &g : genres)
            list.push_back({{"Name", g}, {"Id", QCryptographicHash::hash(QByteArray::fromStdString(g), QCryptographicHash::Md5).toHex().toStdString()}});
        return FakeResponse::json({{"Genres", list}, {"Tags", json::array()}});
    });

    authed("GET", both(QStringLiteral("/Items/{itemId}/Ancestors"), QStringLiteral("/Items/{Id}/Ancestors")),
           [st](const FakeRequest &r, const QString &user) {
               json out = json::array();
               const json *item = st->item(r.args.value(0));
               if (!item)
                   return FakeResponse::text("Item not found", 404);
               QString parent = q(*item, "ParentId");
               // Lists the nearest parent first and the library last, and stops at the first
               // parent id that is not a stored item.
               while (const json *p = st->item(parent)) {
                   out.push_back(st->view(user, *p));
                   parent = q(*p, "ParentId");
               }
               return FakeResponse::json(out);
           });
    // Two kinds of empty answer, because some routes return a bare array and others an object with
    // a total.
    auto emptyList = [](const FakeRequest &, const QString &) { return FakeResponse::json(json::array()); };
    auto emptyAnswer = [](const FakeRequest &, const QString &) { return FakeResponse::json(listAnswer(json::array())); };
    authed("GET", both(QStringLiteral("/Items/{itemId}/SpecialFeatures"), QStringLiteral("/Items/{Id}/SpecialFeatures")), emptyList);
    // The handlers look into this object on each request, so trailers and intros set by a test
    // after the server started are found.
    FakeDetailData *detail = m_detail.get();
    authed("GET", both(QStringLiteral("/Users/{userId}/Items/{itemId}/LocalTrailers"), QStringLiteral("/Users/{UserId}/Items/{Id}/LocalTrailers")),
           [detail](const FakeRequest &r, const QString &) {
               const auto it = detail->localTrailers.find(r.args.value(1));
               return FakeResponse::json(it != detail->localTrailers.end() ? it->second : json::array());
           });
    authed("GET", both(QStringLiteral("/Users/{userId}/Items/{itemId}/Intros"), QStringLiteral("/Users/{UserId}/Items/{Id}/Intros")),
           [detail](const FakeRequest &r, const QString &) {
               const auto it = detail->intros.find(r.args.value(1));
               return FakeResponse::json(listAnswer(it != detail->intros.end() ? it->second : json::array()));
           });
    authed("GET", both(QStringLiteral("/Items/{itemId}/ThemeMedia"), QStringLiteral("/Items/{Id}/ThemeMedia")),
           [](const FakeRequest &, const QString &) {
               return FakeResponse::json({{"ThemeSongsResult", listAnswer(json::array())},
                                          {"ThemeVideosResult", listAnswer(json::array())},
                                          {"SoundtrackSongsResult", listAnswer(json::array())}});
           });
    if (!emby) {
        authed("GET", QStringLiteral("/Audio/{itemId}/Lyrics"), [](const FakeRequest &, const QString &) {
            return FakeResponse::text("No lyrics", 404);
        });
        authed("GET", QStringLiteral("/MediaSegments/{itemId}"), [this, st](const FakeRequest &r, const QString &) {
            // Segments set by a test win over the built-in ones, even when the set list is empty;
            // that is how an episode can be given none.
            if (const auto own = m_playerMedia->segments.constFind(r.args.value(0)); own != m_playerMedia->segments.constEnd())
                return FakeResponse::json(listAnswer(*own));
            json out = json::array();
            const json *item = st->item(r.args.value(0));
            if (item && q(*item, "Type") == QLatin1String("Episode")) {
                // An episode gets an intro from 30 to 90 seconds: 300,000,000 and 900,000,000
                // ticks at ten million per second. Other items have no segments.
                out.push_back({{"Id", s(r.args.value(0)) + "-intro"}, {"ItemId", s(r.args.value(0))}, {"Type", "Intro"},
                               {"StartTicks", 300000000LL}, {"EndTicks", 900000000LL}});
            }
            return FakeResponse::json(listAnswer(out));
        });
    }

    // ---- user data ----
    auto setData = [st, live = m_liveTv.get()](const QString &userId, const QString &itemId, const char *key, const json &value) {
        // Sets one field of a user's data for an item and returns the record as it then stands.
        // The favourite, played and rating routes all end here.
        const json *item = st->item(itemId);
        if (!item) {
            // A live TV channel keeps its own user data.
            for (json &channel : live->channels) {
                if (q(channel, "Id") == itemId) {
                    // This data is stored in the channel itself, so it is shared by all users.
                    channel["UserData"][key] = value;
                    return FakeResponse::json(channel["UserData"]);
                }
            }
            return FakeResponse::text("Item not found", 404);
        }
        // Begins with what the user sees now, so the written record keeps the other fields.
        json data = st->userDataFor(userId, *item);
        data[key] = value;
        // An item set back to unplayed also loses its resume position.
        if (std::string(key) == "Played" && value == false)
            data["PlaybackPositionTicks"] = 0;
        st->userData[{userId, itemId}] = data;
        // The episodes have to be written before the data is computed again, so that the answer
        // for a series carries the new unplayed count. For a film the second step returns the
        // record just stored.
        if (std::string(key) == "Played") {
            st->markEpisodes(userId, *item, value == true);
            return FakeResponse::json(st->userDataFor(userId, *item));
        }
        return FakeResponse::json(data);
    };
    // The Emby routes name the user in the path and the Jellyfin ones act for the signed-in user;
    // apart from that both do the same.
    if (emby) {
        authed("POST", QStringLiteral("/Users/{UserId}/FavoriteItems/{Id}"),
               [setData](const FakeRequest &r, const QString &) { return setData(r.args.value(0), r.args.value(1), "IsFavorite", true); });
        authed("DELETE", QStringLiteral("/Users/{UserId}/FavoriteItems/{Id}"),
               [setData](const FakeRequest &r, const QString &) { return setData(r.args.value(0), r.args.value(1), "IsFavorite", false); });
        authed("POST", QStringLiteral("/Users/{UserId}/PlayedItems/{Id}"),
               [setData](const FakeRequest &r, const QString &) { return setData(r.args.value(0), r.args.value(1), "Played", true); });
        authed("DELETE", QStringLiteral("/Users/{UserId}/PlayedItems/{Id}"),
               [setData](const FakeRequest &r, const QString &) { return setData(r.args.value(0), r.args.value(1), "Played", false); });
    } else {
        authed("POST", QStringLiteral("/UserFavoriteItems/{itemId}"),
               [setData](const FakeRequest &r, const QString &u) { return setData(u, r.args.value(0), "IsFavorite", true); });
        authed("DELETE", QStringLiteral("/UserFavoriteItems/{itemId}"),
               [setData](const FakeRequest &r, const QString &u) { return setData(u, r.args.value(0), "IsFavorite", false); });
        authed("POST", QStringLiteral("/UserPlayedItems/{itemId}"),
               [setData](const FakeRequest &r, const QString &u) { return setData(u, r.args.value(0), "Played", true); });
        authed("DELETE", QStringLiteral("/UserPlayedItems/{itemId}"),
               [setData](const FakeRequest &r, const QString &u) { return setData(u, r.args.value(0), "Played", false); });
        // Anything but "likes=true" is stored as a dislike.
        authed("POST", QStringLiteral("/UserItems/{itemId}/Rating"), [setData](const FakeRequest &r, const QString &u) {
            return setData(u, r.args.value(0), "Likes", boolArg(r, QStringLiteral("likes")));
        });
        // Taking the rating back stores null under "Likes" and keeps the key in the record.
        authed("DELETE", QStringLiteral("/UserItems/{itemId}/Rating"),
               [setData](const FakeRequest &r, const QString &u) { return setData(u, r.args.value(0), "Likes", nullptr); });
        authed("POST", QStringLiteral("/UserItems/{itemId}/UserData"), [setData](const FakeRequest &r, const QString &u) {
            const json body = r.json();
            // A body without a rating, or one that is not an object, stores null.
            return setData(u, r.args.value(0), "Rating", body.is_object() ? body.value("Rating", json()) : json());
        });
    }

    // ---- display preferences ----
    authed("GET", both(QStringLiteral("/DisplayPreferences/{displayPreferencesId}"), QStringLiteral("/DisplayPreferences/{Id}")),
           [st](const FakeRequest &r, const QString &user) {
               // The client's name is not part of the key, so all clients of a user share the
               // preferences saved under one id.
               const QString key = user + QLatin1Char('/') + r.args.value(0);
               auto it = st->displayPreferences.find(key);
               if (it != st->displayPreferences.end())
                   return FakeResponse::json(it->second);
               // An id that was never saved gets defaults, which are not stored; only a POST
               // creates an entry.
               return FakeResponse::json({{"Id", s(r.args.value(0))}, {"SortBy", "SortName"}, {"SortOrder", "Ascending"},
                                          {"CustomPrefs", json::object()},
                                          {"Client", s(r.queryValue(QStringLiteral("client")).value_or(QString()))}});
           });
    authed("POST", both(QStringLiteral("/DisplayPreferences/{displayPreferencesId}"), QStringLiteral("/DisplayPreferences/{DisplayPreferencesId}")),
           [st](const FakeRequest &r, const QString &user) {
               // The posted document replaces the earlier one as a whole and comes back unchanged
               // on the next read.
               st->displayPreferences[user + QLatin1Char('/') + r.args.value(0)] = r.json();
               return FakeResponse::empty(204);
           });

    // ---- images ----
    auto image = [st](const FakeRequest &r) {
        // Pictures exist for every stored item and user; for other ids the answer is 404.
        const QString id = r.args.value(0);
        if (!st->item(id) && !st->user(id))
            return FakeResponse::text("Image not found", 404);
        // Without a width the picture is 200 wide. Text that is not a number becomes 0, and the
        // encoder then takes its own default, 200 for pictures and 420 for logos.
        const int width = r.queryValue(QStringLiteral("maxWidth")).value_or(QStringLiteral("200")).toInt();
        // The image type is part of the seed, so the poster and the backdrop of one item differ in
        // colour.
        const QByteArray body = r.args.value(1).compare(QLatin1String("Logo"), Qt::CaseInsensitive) == 0
            ? placeholderLogoPng(id, width)
            : placeholderPng(id + r.args.value(1), width);
        // Made from the content, so each width has its own tag, and the tag is the same in the
        // next run.
        const QByteArray etag = '"' + QCryptographicHash::hash(body, QCryptographicHash::Md5).toHex() + '"';
        // A client that already has this picture gets a 304 without a body. Both answers receive
        // the caching headers below.
        FakeResponse response = r.header("If-None-Match") == etag ? FakeResponse::empty(304)
                                                                    : FakeResponse::text(body, 200, "image/png");
        response.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "public, max-age=3600"));
        response.headers.append(std::pair<QByteArray, QByteArray>("ETag", etag));
        return response;
    };
    open("GET", both(QStringLiteral("/Items/{itemId}/Images/{imageType}"), QStringLiteral("/Items/{Id}/Images/{Type}")), image);
    // The image index is not read, so all pictures of one type look the same for an item.
    open("GET", both(QStringLiteral("/Items/{itemId}/Images/{imageType}/{imageIndex}"), QStringLiteral("/Items/{Id}/Images/{Type}/{Index}")), image);
    open("GET", both(QStringLiteral("/Users/{userId}/Images/{imageType}"), QStringLiteral("/Users/{Id}/Images/{Type}")), image);

    // ---- playback ----
    authed("POST", both(QStringLiteral("/Items/{itemId}/PlaybackInfo"), QStringLiteral("/Items/{Id}/PlaybackInfo")),
           [st](const FakeRequest &r, const QString &) {
               const json *item = st->item(r.args.value(0));
               if (!item)
                   return FakeResponse::text("Item not found", 404);
               // A copy, so the transcoding addresses added below do not stay in the library.
               json sources = item->value("MediaSources", json::array());
               if (sources.empty())
                   return FakeResponse::json({{"MediaSources", json::array()}, {"ErrorCode", "NoCompatibleStream"}});
               // Asked for neither direct play nor direct stream, the server
               // offers a transcode of every source that allows one.
               const json body = r.json();
               // One of the two left on is enough to count as direct, and both default to on. Only
               // a request that turns both off is offered a transcode.
               const bool direct = !body.is_object() || body.value("EnableDirectPlay", true)
                                   || body.value("EnableDirectStream", true);
               for (json &source : sources) {
                   // Skips sources that do not allow transcoding and keeps an address a test has
                   // already put in.
                   if (direct || !source.is_object() || !source.value("SupportsTranscoding", false)
                       || source.contains("TranscodingUrl"))
                       continue;
                   source["TranscodingUrl"] = "/Videos/" + s(r.args.value(0)) + "/stream?MediaSourceId="
                                              + source.value("Id", std::string()) + "&TranscodeReasons=DirectPlayError";
               }
               return FakeResponse::json({{"MediaSources", sources}, {"PlaySessionId", s(randomHex(16))}});
           });
    FakePlayerMedia *playerMedia = m_playerMedia.get();
    // Play sessions of the transcodes asked for, as the companion plugin lists them.
    auto transcodes = std::make_shared<QList<std::pair<QString, QDateTime>>>();
    // Serves an item's media file whole, by range or as a transcode, and then applies the delays a
    // test has set. The list of transcodes is held by a shared pointer, since this handler and the
    // companion plugin's route both need it after installRoutes has returned.
    auto stream = [st, mediaDir, playerMedia, transcodes](const FakeRequest &r) {
        const QString id = r.args.value(0);
        if (!st->item(id))
            return FakeResponse::text("Item not found", 404);
        // For items a test has marked, a direct play gets 256 KiB of filler labelled as MP4. Other
        // requests go on to the real file, so a client can fall back to a transcode.
        if (playerMedia->undecodableDirectPlay.contains(id)
            && r.queryValue(QStringLiteral("Static")).value_or(QString()).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return FakeResponse::text(QByteArray(256 * 1024, '\x5a'), 200, "video/mp4");
        if (mediaDir.isEmpty())
            return FakeResponse::text("No media file for this item", 404);
        const QDir dir(mediaDir);
        // A transcode has no length of its own: it goes out in chunks.
        const bool transcoding = r.queryValue(QStringLiteral("Static")).value_or(QString()).compare(QLatin1String("false"), Qt::CaseInsensitive) == 0
                                 && r.queryValue(QStringLiteral("videoCodec")).has_value();
        // "<id>.transcode.mp4" stands for what a transcode to MP4 hands out;
        // every other request gets the item's own file.
        const QString standIn = id + QStringLiteral(".transcode.mp4");
        const bool toMp4 = transcoding
                           && r.queryValue(QStringLiteral("container")).value_or(QString()).compare(QLatin1String("mp4"), Qt::CaseInsensitive) == 0;
        // Looks for files named after the item and for a "default" file that serves items without
        // one.
        QStringList files = dir.entryList({id + QStringLiteral(".*"), QStringLiteral("default.*")}, QDir::Files, QDir::Name);
        files.removeIf([](const QString &f) { return f.contains(QLatin1String(".transcode.")); });
        QString chosen;
        // The last match in name order wins: of "a.mkv" and "a.mp4" the second is served.
        for (const QString &f : files) {
            if (f.startsWith(id))
                chosen = f;
        }
        // Nothing starts with the item's id, so what is left can only be a default file.
        if (chosen.isEmpty() && !files.isEmpty())
            chosen = files.first();
        if (toMp4 && QFileInfo(dir.filePath(standIn)).isReadable())
            chosen = standIn;
        const QFileInfo info(dir.filePath(chosen));
        if (chosen.isEmpty() || !info.isReadable())
            return FakeResponse::text("No media file for this item", 404);
        // Any file that is neither ".mkv" nor ".ts" is announced as MP4.
        const QByteArray type = chosen.endsWith(QLatin1String(".mkv")) ? "video/x-matroska"
                                : chosen.endsWith(QLatin1String(".ts")) ? "video/mp2t" : "video/mp4";
        const qint64 size = info.size();
        const QByteArray sizeText = QByteArray::number(size);
        FakeResponse response = FakeResponse::file(info.filePath(), 0, size, 200, type);
        // One range ("bytes=a-b", "bytes=a-" or "bytes=-n"); other forms get the whole file.
        static const QRegularExpression rangeForm(QStringLiteral("^bytes=(\\d*)-(\\d*)$"));
        const QRegularExpressionMatch range = rangeForm.match(QString::fromLatin1(r.header("Range")).trimmed());
        // "bytes=-" has neither end, so it is not treated as a range.
        if (range.hasMatch() && !(range.captured(1).isEmpty() && range.captured(2).isEmpty())) {
            // For a file of 1000 bytes, "bytes=200-299" gives bytes 200 to 299, "bytes=900-" gives
            // 900 to 999, and "bytes=-100" gives the same last hundred.
            qint64 first = 0;
            qint64 last = size - 1;
            if (range.captured(1).isEmpty()) {
                // A suffix longer than the file starts at 0 and so returns the whole file, still
                // as a range.
                first = std::max<qint64>(0, size - range.captured(2).toLongLong());
            } else {
                first = range.captured(1).toLongLong();
                if (!range.captured(2).isEmpty())
                    last = std::min(last, range.captured(2).toLongLong());
            }
            // Refuses a start at or past the end, a reversed range and "bytes=-0". An empty file
            // refuses every range. The header tells the client the real size.
            if (first >= size || first > last) {
                FakeResponse refused = FakeResponse::empty(416);
                refused.headers.append(std::pair<QByteArray, QByteArray>("Content-Range", "bytes */" + sizeText));
                return refused;
            }
            // Both ends are included, so 200 to 299 is 100 bytes, hence the added one.
            response = FakeResponse::file(info.filePath(), first, last - first + 1, 206, type);
            response.headers.append(std::pair<QByteArray, QByteArray>(
                "Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' + sizeText));
        }
        // Added after the range was handled, because that step replaces the whole response and
        // would lose headers set earlier.
        response.headers.append(std::pair<QByteArray, QByteArray>("Accept-Ranges", "bytes"));
        // Built from the size and the modification time, so a large file does not have to be read
        // for its tag.
        response.headers.append(std::pair<QByteArray, QByteArray>(
            "ETag", '"' + QByteArray::number(size, 16) + '-' + QByteArray::number(info.lastModified().toMSecsSinceEpoch(), 16) + '"'));
        // Only a full answer is sent in chunks and noted as a running transcode; a range keeps its
        // known length and is not listed.
        if (transcoding && response.status == 200) {
            response.chunked = true;
            if (const auto session = r.queryValue(QStringLiteral("PlaySessionId")))
                transcodes->append({*session, QDateTime::currentDateTimeUtc()});
        }
        // The burst equals the rate, one second's worth of data.
        if (const auto paced = playerMedia->pacedBytesPerSecond.constFind(id); paced != playerMedia->pacedBytesPerSecond.constEnd()) {
            response.paceBytesPerSecond = *paced;
            response.paceBurstBytes = *paced;
        }
        // The limit is counted from the start of the file, the stall from the start of this
        // answer. If the file falls silent at byte 1000, a request from 400 gets 600 bytes and one
        // from 1500 gets none.
        if (const auto silent = playerMedia->silentFromByte.constFind(id); silent != playerMedia->silentFromByte.constEnd()) {
            const qint64 first = response.fileOffset;
            response.stallAfterBytes = int(std::max<qint64>(0, *silent - first));
        }
        return response;
    };
    // These two need no token, so a player can open the address by itself.
    open("GET", both(QStringLiteral("/Videos/{itemId}/stream"), QStringLiteral("/Videos/{Id}/stream")), stream);
    open("GET", both(QStringLiteral("/Audio/{itemId}/stream"), QStringLiteral("/Audio/{Id}/stream")), stream);
    // A download of the item's own file, for a signed-in user.
    const auto download = [stream](const FakeRequest &r, const QString &) { return stream(r); };
    authed("GET", both(QStringLiteral("/Items/{itemId}/Download"), QStringLiteral("/Items/{Id}/Download")), download);
    authed("GET", both(QStringLiteral("/Items/{itemId}/File"), QStringLiteral("/Items/{Id}/File")), download);
    // The companion plugin's view of this user's transcodes: half done, started ten seconds ago.
    authed("GET", QStringLiteral("/Velkora/Transcodes/Mine"), [transcodes](const FakeRequest &, const QString &) {
        json list = json::array();
        for (const auto &[session, started] : *transcodes)
            list.push_back({{"PlaySessionId", s(session)}, {"CompletionPercentage", 50.0},
                            {"StartTime", s(started.addSecs(-10).toString(Qt::ISODateWithMs))}});
        return FakeResponse::json(list);
    });

    // Makes the handler for one kind of report; the kind is compared as text to tell start,
    // progress and stop apart.
    auto report = [this, st](const char *kind) {
        return [this, st, kind](const FakeRequest &r, const QString &user) {
            // The raw body is logged before anything is judged, so a test also sees reports for
            // unknown items.
            m_reports.append(FakePlaybackReport{QString::fromLatin1(kind), user, r.body});
            st->notePlaying(tokenOf(r), r.json(), qstrcmp(kind, "stopped") == 0);
            // A start changes what the session shows but not the user's data, so opening an item
            // does not overwrite a stored resume position.
            if (qstrcmp(kind, "start") != 0)
                st->notePlayback(user, r.json(), qstrcmp(kind, "stopped") == 0);
            return FakeResponse::empty(204);
        };
    };
    authed("POST", QStringLiteral("/Sessions/Playing"), report("start"));
    authed("POST", QStringLiteral("/Sessions/Playing/Progress"), report("progress"));
    authed("POST", QStringLiteral("/Sessions/Playing/Stopped"), report("stopped"));
    authed("POST", QStringLiteral("/LiveStreams/Close"), [](const FakeRequest &, const QString &) { return FakeResponse::empty(204); });
    authed("DELETE", QStringLiteral("/Videos/ActiveEncodings"), [](const FakeRequest &, const QString &) { return FakeResponse::empty(204); });
    // The bandwidth probe: "Size" bytes (at most 10 MB here).
    authed("GET", QStringLiteral("/Playback/BitrateTest"), [](const FakeRequest &r, const QString &) {
        bool ok = false;
        const qint64 size = r.queryValue(QStringLiteral("Size")).value_or(QString()).toLongLong(&ok);
        // A missing size, text that is not a number, zero and anything above ten million are
        // refused. The limit also keeps the cast to int below within range.
        if (!ok || size < 1 || size > 10'000'000)
            return FakeResponse::text("bad size", 400);
        return FakeResponse::text(QByteArray(int(size), 'x'), 200, "application/octet-stream");
    });

    // ---- sessions ----
    authed("GET", QStringLiteral("/Sessions"), [this, st](const FakeRequest &r, const QString &user) {
        // Live sockets come first, then the list a test has set, and without either a single
        // made-up session of the asking user.
        if (st->liveSockets)
            return FakeResponse::json(liveSessions(r.queryValue(QStringLiteral("controllableByUserId"))));
        if (st->sessions)
            return FakeResponse::json(*st->sessions);
        const json *u = st->user(user);
        json session = {{"Id", "session-1"}, {"UserId", s(user)}, {"UserName", u ? (*u)["Name"] : json("")},
                        {"Client", "TarvoTV for Windows"}, {"DeviceName", "Demo"}, {"DeviceId", "demo-device"},
                        {"SupportsRemoteControl", true}};
        return FakeResponse::json(json::array({session}));
    });
    authed("POST", QStringLiteral("/Sessions/Capabilities/Full"), [st](const FakeRequest &r, const QString &) {
        // A body that is not an object is ignored, and the client gets the same 204.
        if (const json body = r.json(); body.is_object())
            st->capabilitiesOfToken[tokenOf(r)] = body;
        return FakeResponse::empty(204);
    });
    // Remote control of another session: accepted (and logged) when the
    // session is listed; a live session gets the command on its socket.
    const auto command = [this, st](const FakeRequest &r, const QString &user) {
        // The id is the part after "Sessions", as in "/Sessions/session-1/Command".
        const QStringList segments = r.path.split('/');
        const QString id = segments.value(segments.indexOf(QStringLiteral("Sessions")) + 1);
        if (st->liveSockets)
            return deliverToLiveSession(id, r, user);
        // With a list set by a test, the command is accepted if the session is in it and refused
        // otherwise.
        if (st->sessions) {
            for (const json &session : *st->sessions)
                if (session.value("Id", std::string()) == id.toStdString())
                    return FakeResponse::empty(204);
            return FakeResponse::text("no such session", 404);
        }
        // With neither sockets nor a list, every session id is accepted and nothing is delivered.
        return FakeResponse::empty(204);
    };
    // One handler takes all five forms. It and deliverToLiveSession read the id, the kind and the
    // name by their place in the path, so a new route has to keep this layout.
    authed("POST", QStringLiteral("/Sessions/{id}/Playing"), command);
    authed("POST", QStringLiteral("/Sessions/{id}/Playing/{command}"), command);
    authed("POST", QStringLiteral("/Sessions/{id}/Command"), command);
    authed("POST", QStringLiteral("/Sessions/{id}/Command/{command}"), command);
    authed("POST", QStringLiteral("/Sessions/{id}/Message"), command);

    // These groups of routes are registered by methods of their own, after the ones above.
    installLiveTvRoutes();
    installDetailRoutes();
    installContentPluginRoutes();
    installPlayerMediaRoutes();
}

} // namespace tarvo::test
