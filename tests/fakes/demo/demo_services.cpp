/*
 * Fills a set of in-process fake services with demo content and keeps them reacting as live ones
 * would. The constructor attaches a socket endpoint to the media server's HTTP side, installs live
 * TV, the plugin's answers, the request service and the dashboard's content, then starts two
 * timers. Fixed replies of the request service lie in a table keyed by method and path, while a
 * callback answers what changes: searches and the request list. A timer drains the media server's
 * request log and sends the socket frames and stream events that follow from it. The order of the
 * request setup matters: title answers first, then artwork over all of them, then the lists
 * derived from titles that have pictures.
 */
#include "demo_services.h"

#include "demo_artwork.h"
#include "demo_library.h"
#include "fakes/fake_admin_server.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_seerr_service.h"
#include "session_fakes/session_fakes.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <iterator>
#include <map>

#include <nlohmann/json.hpp>

namespace tarvo::test {

namespace {

using json = nlohmann::json;

// The films' studio at the movie database.
constexpr int kDemoStudioCompanyId = 7001;

// Wraps data in the envelope shared by the socket messages that carry an id. Every call makes a
// new MessageId, 32 hex digits without dashes, so text built once and sent to several sockets has
// the same id on each.
std::string message(const char *type, const json &data)
{
    return json{{"MessageType", type}, {"MessageId", QUuid::createUuid().toString(QUuid::Id128).toStdString()}, {"Data", data}}
        .dump();
}

// One row of the request service's catalogue. The type is "movie" or "tv" and decides which branch
// builds the details. An empty status means the service holds no record of the title, so a series'
// details then have no mediaInfo at all. The pointers refer to string literals, so copies of a row
// need no ownership.
struct Title {
    qint64 id;
    const char *type;
    const char *title;
    const char *overview;
    std::optional<int> status; // the request service's media status
};

// The table is built on the first call and lives to the end of the process, so references to its
// rows stay valid. Several ids are used by number elsewhere: 5003 has the seeded request and
// issue, 5004 and 5005 form the collection, 5005 and up go to the recommendations, and 6002 is the
// series being downloaded. Renumbering a row means changing those places too.
const std::vector<Title> &titles()
{
    static const std::vector<Title> all = {
        {5001, "movie", "The Quiet Harbour", "A lighthouse keeper finds a ship no one else can see.", std::nullopt},
        {5002, "movie", "Paper Moons", "Two sisters run a cinema in a town without electricity.", std::nullopt},
        {5003, "movie", "North of Noon", "A road trip that never quite reaches midday.", 2},
        {5004, "movie", "Glass Orchard", "An orchard of glass trees, and the family who tends it.", 5},
        {5005, "movie", "The Last Tram", "Night shift on the city's final tram line.", std::nullopt},
        {5006, "movie", "Lanterns", "A festival of lights, seen by a child for the first time.", std::nullopt},
        {6001, "tv", "Harbour Watch", "The coast guard of a small island, season by season.", std::nullopt},
        {6002, "tv", "The Signal Box", "Railway mysteries from a signal box in the hills.", 3},
    };
    return all;
}

// Every title of a request-service answer gets a poster and a backdrop of
// the demo's own (drawn, served on loopback), and its name is noted for them.
void giveArtwork(json &node, std::map<qint64, std::string> &names)
{
    // An array has no id of its own, so the work is passed on to its elements.
    if (node.is_array()) {
        for (json &each : node)
            giveArtwork(each, names);
        return;
    }
    // Strings, numbers and nulls end the recursion here; the lookups by key below need an object.
    if (!node.is_object())
        return;
    const auto id = node.find("id");
    const std::string name = node.value("title", node.value("name", std::string()));
    // The posterPath key is what marks a node as a title, even when its value is null. A genre
    // such as id 18, "Drama", has an id and a name but no such key, so it gets no picture and no
    // entry among the names. Films are named by "title" and series by "name"; the first wins where
    // both exist.
    if (id != node.end() && id->is_number_integer() && !name.empty() && node.contains("posterPath")) {
        const std::string number = std::to_string(id->get<qint64>());
        // Only a null is replaced, so a path set beforehand stays and a second pass changes
        // nothing. Title 5001 becomes /p5001.jpg here and /b5001.jpg for its backdrop; the image
        // route reads the kind and the id back out of exactly this form.
        if (node["posterPath"].is_null())
            node["posterPath"] = "/p" + number + ".jpg";
        if (node.contains("backdropPath") && node["backdropPath"].is_null())
            node["backdropPath"] = "/b" + number + ".jpg";
        // emplace keeps the first name met for an id, and later nodes with the same id do not
        // change it.
        names.emplace(id->get<qint64>(), name);
    }
    // Titles lie inside other answers, as collection parts, credits and page results, so the walk
    // goes on below a title as well. The value is a reference into the node, so changes made
    // deeper down land in the answer itself. The paths just written are strings and are passed
    // over.
    for (auto &[key, value] : node.items())
        if (value.is_structured())
            giveArtwork(value, names);
}

// The genre sliders draw their tiles from the titles' own backdrops.
json genreSlider(const std::vector<std::pair<int, std::string>> &genres, const json &titles)
{
    // Titles whose backdrop is still null or absent are left out, so this has to run on lists that
    // giveArtwork has already gone through; otherwise the genres would have no tiles.
    std::vector<std::string> backdrops;
    for (const json &title : titles)
        if (title.contains("backdropPath") && title["backdropPath"].is_string())
            backdrops.push_back(title["backdropPath"].get<std::string>());
    json slider = json::array();
    for (std::size_t i = 0; i < genres.size(); ++i) {
        json tiles = json::array();
        // Each genre starts one backdrop further on and wraps round, so neighbours differ: with
        // six backdrops the genre at index 5 takes numbers 5, 0, 1 and 2. The limit of four or
        // fewer keeps one genre from repeating a picture. With no backdrops the loop does not run,
        // so the modulo never divides by zero.
        for (std::size_t k = 0; k < std::min<std::size_t>(4, backdrops.size()); ++k)
            tiles.push_back(backdrops[(i + k) % backdrops.size()]);
        slider.push_back({{"id", genres[i].first}, {"name", genres[i].second}, {"backdrops", tiles}});
    }
    return slider;
}

// What the discover page asks besides its title rows: the service's public
// settings, the genre sliders, the user's watchlist and the titles the
// library received last.
void installDiscoverExtras(FakeSeerrService &service, const std::vector<std::pair<qint64, json>> &libraryFilms)
{
    service.answers[QStringLiteral("GET settings/public")] = {
        {"initialized", true},       {"applicationTitle", "Seerr"}, {"locale", "en"},
        {"movie4kEnabled", true},    {"series4kEnabled", true},     {"localLogin", true},
        {"mediaServerLogin", true},  {"partialRequestsEnabled", true}, {"enableSpecialEpisodes", false}};
    // The lists are read back from the answers because those copies already have their picture
    // paths. The caller therefore has to store both discover answers and fill in the artwork
    // before calling this.
    const json films = service.answers[QStringLiteral("GET discover/movies")]["results"];
    const json series = service.answers[QStringLiteral("GET discover/tv")]["results"];
    service.answers[QStringLiteral("GET discover/genreslider/movie")] = genreSlider(
        {{28, "Action"}, {12, "Adventure"}, {16, "Animation"}, {35, "Comedy"}, {18, "Drama"}, {878, "Science Fiction"},
         {9648, "Mystery"}},
        films);
    // Without any series the films' backdrops stand in, so the series genres still get tiles.
    service.answers[QStringLiteral("GET discover/genreslider/tv")] = genreSlider(
        {{18, "Drama"}, {35, "Comedy"}, {9648, "Mystery"}, {10765, "Sci-Fi & Fantasy"}, {99, "Documentary"}},
        series.empty() ? films : series);
    // At most the first two films are taken; with fewer films the list is simply shorter, and
    // empty without any.
    json watchlist = json::array();
    for (std::size_t i = 0; i < std::min<std::size_t>(2, films.size()); ++i)
        watchlist.push_back(films[i]);
    service.answers[QStringLiteral("GET discover/watchlist")] = FakeSeerrService::discoverPage(watchlist);
    // Only the id of each library film is used here. These records are numbered from 200000 up,
    // apart from the media records elsewhere, which add 100000 to the title's id. Status 5 is also
    // what the same films' details and the "available" filter use.
    json added = json::array();
    for (const auto &[tmdb, film] : libraryFilms)
        added.push_back({{"id", tmdb + 200000}, {"mediaType", "movie"}, {"tmdbId", tmdb}, {"status", 5},
                         {"mediaAddedAt", "2026-01-03T10:00:00.000Z"}});
    service.answers[QStringLiteral("GET media")] = {
        {"pageInfo", {{"pages", 1}, {"pageSize", 20}, {"page", 1}, {"results", added.size()}}}, {"results", added}};
}

// The series being fetched by the service's download client: two episodes,
// one of them whole, 5 GiB in all with 1.5 GiB still to come (70 %).
constexpr qint64 kDownloadingSeries = 6002;

// Both the series' details and the seeded request 76 take their download figures from here, so the
// two places show the same progress.
json downloadingSeries()
{
    // The shift is done in 64 bits because the sizes built from it pass the 32-bit range: 3 GiB is
    // 3221225472 bytes. For the half, 3 * gib / 2 multiplies first and gives exactly 1610612736.
    constexpr qint64 gib = qint64(1) << 30;
    return {{"id", kDownloadingSeries + 100000}, {"tmdbId", kDownloadingSeries}, {"mediaType", "tv"}, {"status", 3},
            {"downloadStatus", json::array({{{"size", 3 * gib}, {"sizeLeft", 3 * gib / 2}}, {{"size", 2 * gib}, {"sizeLeft", 0}}})}};
}

// Builds the details answer of a series. The poster and backdrop are present but null, which is
// what lets giveArtwork recognise the node and fill them in later. Season ids come from the
// series' id, so 6001 has seasons 60011 and 60012 and two series cannot share one.
json tvDetails(const Title &t)
{
    json details = {{"id", t.id},
                    {"mediaType", "tv"},
                    {"name", t.title},
                    {"overview", t.overview},
                    {"firstAirDate", "2021-09-01"},
                    {"numberOfSeasons", 2},
                    {"posterPath", nullptr},
                    {"backdropPath", nullptr},
                    {"genres", json::array({{{"id", 18}, {"name", "Drama"}}})},
                    {"seasons", json::array({{{"id", t.id * 10 + 1}, {"seasonNumber", 1}, {"name", "Season 1"}, {"episodeCount", 8}},
                                             {{"id", t.id * 10 + 2}, {"seasonNumber", 2}, {"name", "Season 2"}, {"episodeCount", 8}}})},
                    {"credits", {{"cast", json::array()}, {"crew", json::array()}}},
                    {"relatedVideos", json::array()}};
    // A series without a status gets no mediaInfo; the handler for new requests allows for that
    // and makes one when the series is first requested.
    if (t.status)
        details["mediaInfo"] = {{"id", t.id + 100000}, {"tmdbId", t.id}, {"status", *t.status}, {"requests", json::array()}};
    // This adds to the record made just above, which exists because the downloading series has a
    // status in titles(). If that status were removed, the assignment would create a mediaInfo
    // with nothing but the download in it.
    if (t.id == kDownloadingSeries)
        details["mediaInfo"]["downloadStatus"] = downloadingSeries()["downloadStatus"];
    return details;
}

} // namespace

DemoServices::DemoServices(FakeMediaServer &server, FakeAdminServer &admin, QString mediaDir, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_admin(admin)
    , m_mediaDir(std::move(mediaDir))
    , m_socket(std::make_unique<FakeSocketEndpoint>(server.http()))
    , m_syncPlay(admin, [this](const QString &token, const QString &frame) { m_socket->sendToToken(token, frame); })
{
    // The sessions are the open sockets; commands to one reach its socket.
    m_socket->serveSessionsOf(server);
    // The signal brings no connection, so the newest one is taken to be the last in the list. The
    // check for an empty list matters because constLast() needs at least one element.
    connect(m_socket.get(), &FakeSocketEndpoint::clientConnected, this, [this] {
        const QList<FakeSocketEndpoint::Connection> open = m_socket->connections();
        if (!open.isEmpty())
            m_socket->sendTo(open.constLast().id, QString::fromStdString(json{{"MessageType", "ForceKeepAlive"}, {"Data", 60}}.dump()));
    });
    // Parsing runs with exceptions turned off: malformed text gives a discarded value, which is
    // not an object and is ignored. A KeepAlive is answered on the socket it came from and on no
    // other.
    connect(m_socket.get(), &FakeSocketEndpoint::textReceivedFrom, this, [this](int id, const QString &text) {
        const json frame = json::parse(text.toStdString(), nullptr, false);
        if (frame.is_object() && frame.value("MessageType", "") == "KeepAlive")
            m_socket->sendTo(id, QString::fromStdString(json{{"MessageType", "KeepAlive"}}.dump()));
    });
    installLiveTv();
    installPlugin();
    installRequests();
    installAdministration();
    // The timer fires from the event loop, so the first tick cannot come before the constructor
    // has finished and all the content is in place.
    m_pump.setInterval(100);
    connect(&m_pump, &QTimer::timeout, this, &DemoServices::pump);
    m_pump.start();
    // The plugin's settings stream says something every half minute, as the
    // plugin does, so that its listeners do not take it for dead.
    m_streamKeepAlive.setInterval(30000);
    // In an event stream a line that starts with a colon is a comment: it puts bytes on the
    // connection but raises no event at the listener, so no settings are fetched again because of
    // it.
    connect(&m_streamKeepAlive, &QTimer::timeout, this,
            [this] { m_server.contentPlugin().settingsStream->send(": keep-alive\n\n"); });
    m_streamKeepAlive.start();
}

// Defaulted here, where the fakes held through unique_ptr are complete types, as their deletion
// requires.
DemoServices::~DemoServices() = default;

// Tells every open socket about new items but adds nothing to the library itself, so the items
// should be stored before this is called. The lists that do not apply are sent as empty arrays,
// not left out.
void DemoServices::announceItemsAdded(const QStringList &ids)
{
    json added = json::array();
    for (const QString &id : ids)
        added.push_back(id.toStdString());
    m_socket->broadcast(QString::fromStdString(message(
        "LibraryChanged", {{"ItemsAdded", added}, {"ItemsUpdated", json::array()}, {"ItemsRemoved", json::array()},
                           {"FoldersAddedTo", json::array()}, {"FoldersRemovedFrom", json::array()}})));
}

void DemoServices::installLiveTv()
{
    // A dozen channels over two days of guide; each channel plays one of the
    // demo clips (linked under the channel's id).
    m_server.installLiveTvLibrary(12, 48);
    // A reference, so the changes below to channels, recordings and timers are made in the
    // server's own lists. Stored items are different: they are copied out, changed and written
    // back with putItems, without which the change would be lost.
    FakeLiveTv &live = m_server.liveTv();
    // The library's tile and each channel's logo, drawn as the others are.
    json library = m_server.storedItem(QStringLiteral("livetv-library"));
    library["ImageTags"] = {{"Primary", demoArtTag(QStringLiteral("livetv-library"), QStringLiteral("Primary")).toStdString()}};
    m_server.putItems(json::array({library}));
    for (json &channel : live.channels)
        channel["ImageTags"] = {{"Primary", demoArtTag(QString::fromStdString(channel.value("Id", "")), QStringLiteral("Primary")).toStdString()}};
    // Two recordings and one timer are enough for the demo. The size is checked first because
    // begin() + 2 is a valid position only when the list has at least two entries.
    if (live.recordings.size() > 2)
        live.recordings.erase(live.recordings.begin() + 2, live.recordings.end());
    if (live.timers.size() > 1)
        live.timers.erase(live.timers.begin() + 1, live.timers.end());
    m_server.makeLiveChannelsPlayable();
    // The channels play the demo's clips, whose two tones are two audio
    // tracks: listed as the files hold them, the player offers its audio choice.
    json channelItems = json::array();
    // This has to follow makeLiveChannelsPlayable, since it works on the media sources of the
    // stored channel items. A channel without any is left as it is.
    for (const json &channel : live.channels) {
        json item = m_server.storedItem(QString::fromStdString(channel.value("Id", "")));
        if (!item.contains("MediaSources"))
            continue;
        for (json &source : item["MediaSources"]) {
            for (json &stream : source["MediaStreams"]) {
                if (stream.value("Type", "") == "Audio")
                    stream["DisplayTitle"] = "English";
            }
            // The second track is appended after the loop over the streams, not inside it: growing
            // the array there could invalidate the loop's iterators, and the new French track
            // would be relabelled "English" if the loop reached it.
            source["MediaStreams"].push_back({{"Type", "Audio"}, {"Index", 2}, {"Codec", "aac"}, {"Channels", 2},
                                              {"ChannelLayout", "stereo"}, {"Language", "fra"},
                                              {"DisplayTitle", "Français"}});
        }
        channelItems.push_back(item);
    }
    m_server.putItems(channelItems);
    // Links are made only in the demo's own data folder (empty when the
    // server plays a folder of the user's).
    const QDir dir(m_mediaDir);
    // The folder has to exist before links can be made in it. With an empty path nothing is
    // created, either here or in the two link loops below.
    if (!m_mediaDir.isEmpty())
        QDir().mkpath(m_mediaDir);
    // Bare file names make relative links, which resolve inside the folder that holds them. A link
    // can therefore be made before its clip exists and starts to work once the clip is there.
    const QStringList clips = {QStringLiteral("demo-film.mkv"), QStringLiteral("demo-episode.mkv")};
    int n = 0;
    for (const json &channel : live.channels) {
        const QString link = dir.filePath(QString::fromStdString(channel.value("Id", "")) + QStringLiteral(".mkv"));
        // isSymLink() also holds for a link whose target is missing, where a check for existence
        // would follow the link and say no. Links from an earlier start are thus kept, even while
        // the clips are still absent. The clips alternate: channel 0 gets the film, channel 1 the
        // episode, channel 2 the film again.
        if (!m_mediaDir.isEmpty() && !QFileInfo(link).isSymLink())
            QFile::link(clips[n % clips.size()], link);
        // Counts every channel, linked just now or long ago, so a channel's clip depends on its
        // place in the list and not on which links were missing.
        ++n;
    }
    // The recordings play the film's clip, as items of their own.
    json recordings = json::array();
    for (const json &recording : live.recordings) {
        const std::string id = recording.value("Id", "");
        json item = recording;
        item["MediaType"] = "Video";
        // json::array is spelled out because a plain braced list of pairs that start with a string
        // would be read as an object. The source has the recording's own id, the same id that
        // names the link below.
        item["MediaSources"] = json::array({{{"Id", id}, {"Protocol", "File"}, {"Container", "mkv"},
                                             {"SupportsDirectPlay", true}, {"SupportsDirectStream", true},
                                             {"SupportsTranscoding", false},
                                             {"MediaStreams", json::array({{{"Index", 0}, {"Type", "Video"}, {"Codec", "h264"}},
                                                                           {{"Index", 1}, {"Type", "Audio"}, {"Codec", "aac"},
                                                                            {"Language", "eng"}}})}}});
        recordings.push_back(item);
        const QString link = dir.filePath(QString::fromStdString(id) + QStringLiteral(".mkv"));
        if (!m_mediaDir.isEmpty() && !QFileInfo(link).isSymLink())
            QFile::link(clips[0], link);
    }
    m_server.putItems(recordings);
}

void DemoServices::installPlugin()
{
    FakeContentPlugin &plugin = m_server.contentPlugin();
    plugin.ping = {{"installed", true}, {"settingsSyncEnabled", true}, {"messagesSupported", true}, {"seerrEnabled", true}};
    plugin.seerrConfig = {{"enabled", true}, {"userEnabled", true}};
    plugin.messages = json::array({{{"id", "welcome"},
                                    {"title", "Welcome to the demo server"},
                                    {"body", "Everything here is made on this machine: the films, the music, the books and the guide."},
                                    {"delivery", "inbox"}}});
    // Each profile starts as an empty object, meaning no settings of its own. When a client posts
    // a profile, the pump replaces the entry of that name.
    for (const char *profile : {"global", "desktop", "tv", "mobile"})
        plugin.resolvedProfiles.insert(QString::fromLatin1(profile), json::object());
    // Each library film's ratings at the outside sites and its studio with
    // a logo, by its id at the movie database: what the item pages, the
    // media bar and the cards show once additional ratings are switched on.
    for (const json &film : m_server.library()["Items"]) {
        if (film.value("Type", "") != "Movie" || !film.contains("ProviderIds"))
            continue;
        const QString tmdb = QString::fromStdString(film["ProviderIds"].value("Tmdb", ""));
        if (tmdb.isEmpty())
            continue;
        // The last digit of the film's id spreads the ratings while keeping them the same on every
        // start. For an id ending in 3 they are 7.3, 71, 77, 77 and 70. Even with 9 they stay on
        // their scales: 9.1 out of ten at most, and 94 for the highest of the others.
        const int n = tmdb.toInt() % 10;
        const QString key = QStringLiteral("movie:") + tmdb;
        plugin.externalRatings.insert(key, {{"success", true},
                                            {"ratings", json::array({{{"source", "imdb"}, {"value", 6.4 + 0.3 * n}},
                                                                     {{"source", "tmdb"}, {"value", 62 + 3 * n}},
                                                                     {{"source", "tomatoes"}, {"value", 71 + 2 * n}},
                                                                     {{"source", "popcorn"}, {"value", 80 - n}},
                                                                     {{"source", "metacritic"}, {"value", 58 + 4 * n}}})}});
        json companies = json::array();
        // Every studio is given the same company id, so the single logo listed below serves them
        // all. A film without studios gets no company entry.
        for (const json &studio : film.value("Studios", json::array()))
            companies.push_back({{"id", kDemoStudioCompanyId}, {"name", studio.value("Name", "")}, {"hasLogo", true}});
        if (!companies.empty())
            plugin.productionCompanies.insert(key, {{"success", true}, {"companies", companies}});
    }
    plugin.studioLogos = {QString::number(kDemoStudioCompanyId)};
    // The plugin's themes: two of the application's own, under names of the server's.
    plugin.themes = json::array();
    const struct {
        const char *file;
        const char *id;
        const char *name;
        const char *description;
    } themes[] = {{"tarvoflix", "demo_midnight", "Midnight Cinema", "The demo server's dark screening-room colours."},
                  {"tarvoprime", "demo_harbour", "Harbour Blue", "The demo server's calm harbour blues."}};
    for (const auto &theme : themes) {
        // The theme is read from the resources built into the program. One that cannot be opened
        // or does not parse to an object is skipped, so the list may be shorter than this table.
        QFile file(QStringLiteral(":/tarvo/demo/themes/%1.json").arg(QString::fromLatin1(theme.file)));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        json spec = json::parse(file.readAll().toStdString(), nullptr, false);
        if (!spec.is_object())
            continue;
        // Only the id, the name and the description are replaced; the rest of the theme is kept as
        // the application defines it. The new id keeps it distinct from the application's own
        // copy.
        spec["id"] = theme.id;
        spec["displayName"] = theme.name;
        spec["description"] = theme.description;
        plugin.themes.push_back(std::move(spec));
    }
}

// Two of the service's films make a collection with a third that nobody has
// (the collection's page offers to request it); the download servers, one
// for films and one for series, each with its profiles and folders, are what
// an advanced request chooses from.
void DemoServices::installCollectionAndServers(FakeSeerrService &service)
{
    // Call this after the films' details are stored and before the artwork pass. The details are
    // extended in place through operator[], which would otherwise create an answer holding only
    // the collection, and the null pictures used here are filled in by that later pass.
    constexpr qint64 collection = 9100;
    const json ref = {{"id", collection}, {"name", "The Harbour Lights Collection"}, {"posterPath", nullptr}, {"backdropPath", nullptr}};
    json parts = json::array();
    for (const Title &t : titles())
        if (t.id == 5004 || t.id == 5005) {
            service.answers[QStringLiteral("GET movie/%1").arg(t.id)]["collection"] = ref;
            parts.push_back(FakeSeerrService::discoverEntry(t.id, "movie", t.title, t.overview, t.status));
        }
    // This film is given no status, which is what leaves it open to be requested. It is not in
    // titles(), so its details, recommendations and similar titles are written out by hand here; a
    // request for it looks up those details by their key.
    parts.push_back(FakeSeerrService::discoverEntry(5007, "movie", "Harbour Lights Returns",
                                                    "The lighthouse keeper's daughter takes the night watch."));
    service.answers[QStringLiteral("GET movie/5007")] =
        FakeSeerrService::movieDetails(5007, "Harbour Lights Returns", "The lighthouse keeper's daughter takes the night watch.");
    service.answers[QStringLiteral("GET movie/5007")]["collection"] = ref;
    service.answers[QStringLiteral("GET movie/5007/recommendations")] = FakeSeerrService::discoverPage(json::array());
    service.answers[QStringLiteral("GET movie/5007/similar")] = FakeSeerrService::discoverPage(json::array());
    service.answers[QStringLiteral("GET collection/%1").arg(collection)] = {
        {"id", collection}, {"name", ref["name"]}, {"overview", "Three nights on the northern coast."},
        {"posterPath", nullptr}, {"backdropPath", nullptr}, {"parts", parts}};

    // The id 0 has to agree with the "/0" at the end of the two detail answers below. Likewise the
    // active profile 1 and the active folder have to be among the profiles and root folders listed
    // there, since they are the preselected choice.
    const auto server = [](const char *name, const char *folder) {
        return json{{"id", 0}, {"name", name}, {"is4k", false}, {"isDefault", true}, {"activeProfileId", 1},
                    {"activeDirectory", folder}, {"activeTags", json::array()}};
    };
    const auto folders = [](const char *first, const char *second) {
        return json::array({{{"id", 1}, {"path", first}, {"freeSpace", 812'000'000'000}, {"totalSpace", 2'000'000'000'000}},
                            {{"id", 2}, {"path", second}, {"freeSpace", 95'000'000'000}, {"totalSpace", 500'000'000'000}}});
    };
    const json films = server("Films", "/media/films");
    const json series = server("Series", "/media/series");
    service.answers[QStringLiteral("GET service/radarr")] = json::array({films});
    service.answers[QStringLiteral("GET service/sonarr")] = json::array({series});
    service.answers[QStringLiteral("GET service/radarr/0")] = {
        {"server", films},
        {"profiles", json::array({{{"id", 1}, {"name", "HD 1080p"}}, {{"id", 2}, {"name", "Ultra HD"}}})},
        {"rootFolders", folders("/media/films", "/media/films-archive")},
        {"tags", json::array({{{"id", 1}, {"label", "family"}}})}};
    service.answers[QStringLiteral("GET service/sonarr/0")] = {
        {"server", series},
        {"profiles", json::array({{{"id", 1}, {"name", "HD 720p"}}, {{"id", 2}, {"name", "HD 1080p"}}})},
        {"rootFolders", folders("/media/series", "/media/series-archive")},
        {"languageProfiles", json::array({{{"id", 1}, {"name", "English"}}})},
        {"tags", json::array()}};
}

// The library's Deep Field as the service knows it: its first season
// partly available, its second still processing, so the series' season cards
// show the two status dots.
void DemoServices::installHeldSeries(FakeSeerrService &service)
{
    constexpr qint64 tmdb = 6101;
    json changed = json::array();
    // Each item is taken as a copy and the changed ones are stored after the loop, so the library
    // is not altered while it is being walked. The series is found by type and name; if it were
    // renamed in the library, no item would carry the id that ties it to the answers below.
    for (json item : m_server.library()["Items"]) {
        if (item.value("Type", "") != "Series" || item.value("Name", "") != "Deep Field")
            continue;
        item["ProviderIds"]["Tmdb"] = std::to_string(tmdb);
        changed.push_back(item);
    }
    m_server.putItems(changed);
    const QString path = QStringLiteral("GET tv/%1").arg(tmdb);
    service.answers[path] = {
        {"id", tmdb},
        {"mediaType", "tv"},
        {"name", "Deep Field"},
        {"overview", "A radio telescope listens past the edge of the map."},
        {"firstAirDate", "2020-03-01"},
        {"numberOfSeasons", 2},
        {"genres", json::array({{{"id", 18}, {"name", "Drama"}}})},
        {"seasons", json::array({{{"id", tmdb * 10 + 1}, {"seasonNumber", 1}, {"name", "Season 1"}, {"episodeCount", 2}},
                                 {{"id", tmdb * 10 + 2}, {"seasonNumber", 2}, {"name", "Season 2"}, {"episodeCount", 2}}})},
        {"credits", {{"cast", json::array()}, {"crew", json::array()}}},
        {"relatedVideos", json::array()},
        {"mediaInfo", {{"id", tmdb + 100000}, {"tmdbId", tmdb}, {"status", 4}, {"requests", json::array()},
                       {"seasons", json::array({{{"seasonNumber", 1}, {"status", 4}}, {{"seasonNumber", 2}, {"status", 3}}})}}}};
    service.answers[path + QStringLiteral("/recommendations")] = FakeSeerrService::discoverPage(json::array());
    service.answers[path + QStringLiteral("/similar")] = FakeSeerrService::discoverPage(json::array());
}

void DemoServices::installRequests()
{
    FakeMediaServer *host = &m_server;
    // The predicate holds when the media server can match the request to one of its users, so a
    // sign-in there counts for the request service too. It captures a plain pointer to the media
    // server, which has to outlive the service.
    m_requests = std::make_unique<FakeSeerrService>(m_server.http(), [host](const FakeRequest &r) {
        return !host->userForRequest(r).isEmpty();
    });
    FakeSeerrService &service = *m_requests;
    service.authenticated = true;
    service.envelope = true;
    std::vector<json> movies;
    json tv = json::array();
    for (const Title &t : titles()) {
        // The type is made a std::string because comparing two char pointers would compare
        // addresses, not text.
        if (std::string(t.type) == "movie") {
            movies.push_back(FakeSeerrService::movieDetails(t.id, t.title, t.overview, t.status));
        } else {
            tv.push_back(FakeSeerrService::discoverEntry(t.id, "tv", t.title, t.overview, t.status));
            const QString path = QStringLiteral("GET tv/%1").arg(t.id);
            service.answers[path] = tvDetails(t);
            service.answers[path + QStringLiteral("/recommendations")] = FakeSeerrService::discoverPage(json::array());
            service.answers[path + QStringLiteral("/similar")] = FakeSeerrService::discoverPage(json::array());
        }
    }
    service.serveMovies(movies);
    // Read back after serveMovies has filled the answer, and before it is overwritten further down
    // with films and series together.
    json films = service.answers[QStringLiteral("GET discover/trending")]["results"];
    // The library's own films are there already (available), by their ids
    // at the movie database. Each one's similar titles are the service's
    // films and the library's next film (which the page lists once); its
    // recommendations the service's series and two of its films.
    std::vector<std::pair<qint64, json>> libraryFilms;
    for (const json &film : m_server.library()["Items"]) {
        if (film.value("Type", "") != "Movie" || !film.contains("ProviderIds"))
            continue;
        // A missing or non-numeric id converts to 0, and such a film is left out, since its
        // answers could not be keyed.
        const qint64 tmdb = QString::fromStdString(film["ProviderIds"].value("Tmdb", "")).toLongLong();
        if (tmdb > 0)
            libraryFilms.emplace_back(tmdb, film);
    }
    for (std::size_t i = 0; i < libraryFilms.size(); ++i) {
        const auto &[tmdb, film] = libraryFilms[i];
        json similar = json::array();
        json recommended = json::array();
        // The catalogue is split in two without overlap: 5001 to 5004 become similar titles, while
        // 5005, 5006 and both series become recommendations.
        for (const Title &t : titles()) {
            const json entry = FakeSeerrService::discoverEntry(t.id, t.type, t.title, t.overview, t.status);
            if (std::string(t.type) == "tv" || t.id >= 5005)
                recommended.push_back(entry);
            else
                similar.push_back(entry);
        }
        // The index wraps, so the last film is followed by the first. In a library with a single
        // film the next one is the film itself, and the comparison keeps it from being listed as
        // similar to itself.
        const auto &[nextTmdb, next] = libraryFilms[(i + 1) % libraryFilms.size()];
        if (nextTmdb != tmdb)
            similar.push_back(FakeSeerrService::discoverEntry(nextTmdb, "movie", next.value("Name", ""), "", 5));
        const QString path = QStringLiteral("GET movie/%1").arg(tmdb);
        service.answers[path] = FakeSeerrService::movieDetails(tmdb, film.value("Name", ""), film.value("Overview", ""), 5);
        service.answers[path + QStringLiteral("/recommendations")] = FakeSeerrService::discoverPage(recommended);
        service.answers[path + QStringLiteral("/similar")] = FakeSeerrService::discoverPage(similar);
    }
    installHeldSeries(service);
    json all = films;
    for (const json &entry : tv)
        all.push_back(entry);
    // The films' lead at the request service: appearances and crew credits
    // among its titles (a person page's request-service tabs).
    {
        json cast = json::array();
        json crew = json::array();
        const char *characters[] = {"The Keeper", "Older Sister", "Driver", "Gardener", "Conductor", "Narrator"};
        const char *jobs[] = {"Writer", "Producer", "Director"};
        int index = 0;
        for (const Title &t : titles()) {
            // The poster path is set at once, so the artwork pass leaves it alone but still notes
            // the title's name. The image route accepts this "demo-" form and draws the same
            // poster as for the "p" form.
            json credit = {{"id", t.id}, {"mediaType", t.type}, {std::string(t.type) == "tv" ? "name" : "title", t.title},
                           {"posterPath", "/demo-" + std::to_string(t.id) + ".jpg"}, {"overview", t.overview}};
            json appearance = credit;
            // Eight titles share six characters, so the seventh and eighth start again with "The
            // Keeper" and "Older Sister".
            appearance["character"] = characters[index % 6];
            cast.push_back(appearance);
            // Every second title also gives a crew credit: indices 0, 2, 4 and 6 yield Writer,
            // Producer, Director and Writer again. The cast entry was copied before this, so it
            // has no job.
            if (index % 2 == 0) {
                credit["job"] = jobs[(index / 2) % 3];
                credit["department"] = "Crew";
                crew.push_back(credit);
            }
            ++index;
        }
        service.answers[QStringLiteral("GET person/%1/combined_credits").arg(kDemoLeadTmdbId)] = {
            {"id", kDemoLeadTmdbId}, {"cast", cast}, {"crew", crew}};
    }
    installCollectionAndServers(service);
    service.answers[QStringLiteral("GET discover/trending")] = FakeSeerrService::discoverPage(all);
    service.answers[QStringLiteral("GET discover/movies")] = FakeSeerrService::discoverPage(films);
    service.answers[QStringLiteral("GET discover/movies/upcoming")] = FakeSeerrService::discoverPage(films);
    service.answers[QStringLiteral("GET discover/tv")] = FakeSeerrService::discoverPage(tv);
    service.answers[QStringLiteral("GET discover/tv/upcoming")] = FakeSeerrService::discoverPage(tv);
    // The demo administrator may approve (2: administrator).
    service.answers[QStringLiteral("GET auth/me")] = FakeSeerrService::user(7, 2);
    // A weekly allowance of films and seasons, partly used: the request
    // dialogs and the collection's sheet show what is left.
    service.answers[QStringLiteral("GET user/7/quota")] = {
        {"movie", {{"days", 7}, {"limit", 10}, {"used", 3}, {"remaining", 7}, {"restricted", false}}},
        {"tv", {{"days", 7}, {"limit", 20}, {"used", 2}, {"remaining", 18}, {"restricted", false}}}};
    // The media id follows the scheme used throughout, the title's id plus 100000. The issue and
    // the waiting request 77 share this record, so both speak of the same film.
    const json media = {{"id", 105003}, {"tmdbId", 5003}, {"mediaType", "movie"}, {"status", 2}};
    const json issue = {{"id", 40}, {"issueType", 1}, {"status", 1}, {"media", media},
                        {"createdBy", FakeSeerrService::user(9, 32)}, {"createdAt", "2026-01-05T10:00:00.000Z"},
                        {"comments", json::array({{{"id", 1}, {"message", "The sound drops out after ten minutes."}}})}};
    service.answers[QStringLiteral("GET issue")] = {{"pageInfo", {{"pages", 1}, {"pageSize", 10}, {"page", 1}, {"results", 1}}},
                                                    {"results", json::array({issue})}};
    service.answers[QStringLiteral("GET issue/40")] = issue;
    service.answers[QStringLiteral("GET issue/count")] = {{"total", 1}, {"open", 1}, {"closed", 0}};

    // Requests: one waiting for approval from the start; each new one waits
    // too, and the administrator's approval or refusal changes its status.
    // The titles' artwork, as the movie database's image host would serve it.
    auto names = std::make_shared<std::map<qint64, std::string>>();
    // By now every answer that holds null pictures has to be in the table, because this pass runs
    // once. The names are held in a shared pointer since the image route below goes on using them
    // after this method has returned.
    for (auto &[key, answer] : service.answers)
        giveArtwork(answer, *names);
    // The combined list is a copy of its own, apart from the answers, and the search replies from
    // it; without this pass its results would have no pictures.
    giveArtwork(all, *names);
    installDiscoverExtras(service, libraryFilms);
    m_server.http().route("GET", QStringLiteral("/moviedb/t/p/{size}/{file}"), [names](const FakeRequest &r) {
        // The size in the path is ignored and the second argument is the file name. Only "p", "b"
        // or "demo-" followed by digits and ".jpg" is accepted; every other name, and an id that
        // was never noted, gets a 404.
        static const QRegularExpression form(QStringLiteral("^(p|b|demo-)(\\d+)\\.jpg$"));
        const QRegularExpressionMatch m = form.match(r.args.value(1));
        const auto found = m.hasMatch() ? names->find(m.captured(2).toLongLong()) : names->end();
        if (found == names->end())
            return FakeResponse::text("No such image", 404);
        // The "p" and "demo-" forms both mean a poster, "b" a backdrop. The picture is drawn anew
        // for each request and written to memory, so no file is involved.
        const bool poster = m.captured(1) != u"b";
        const QImage image = drawDemoArt(poster ? DemoArtKind::poster : DemoArtKind::backdrop,
                                         QString::fromStdString(found->second), QString(), m.captured(2),
                                         poster ? QSize(300, 450) : QSize(780, 439));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 85);
        return FakeResponse::text(bytes, 200, "image/jpeg");
    });
    auto requests = std::make_shared<json>(json::array(
        {{{"id", 77}, {"status", 1}, {"type", "movie"}, {"is4k", false}, {"media", media},
          {"requestedBy", FakeSeerrService::user(9, 32)}, {"createdAt", "2026-01-04T10:00:00.000Z"}},
         {{"id", 76}, {"status", 2}, {"type", "tv"}, {"is4k", false}, {"media", downloadingSeries()},
          {"requestedBy", FakeSeerrService::user(7, 2)}, {"createdAt", "2026-01-03T18:00:00.000Z"}}}));
    // Counts on from the highest seeded id, so the first new request is 78. The counter and the
    // list are shared pointers because the callback outlives this method and changes both between
    // calls.
    auto nextId = std::make_shared<qint64>(78);
    FakeSeerrService *self = &service;
    // Handles the requests whose answers change and returns an empty optional for any other key.
    // The title list is captured by value: a search shows the titles as they were at setup, and
    // later requests do not alter it.
    service.route = [self, requests, nextId, all](const QString &key, const FakeRequest &r) -> std::optional<std::pair<int, json>> {
        // A search finds the titles whose name holds every word of the query.
        if (key == u"GET search") {
            // Repeated spaces yield no empty words. "harbour" finds both The Quiet Harbour and
            // Harbour Watch, and "watch harbour" only the latter, as order does not matter. An
            // empty query has no words, and all_of over nothing is true, so it returns every
            // title.
            const QStringList words = r.queryValue(QStringLiteral("query")).value_or(QString()).toLower().split(u' ', Qt::SkipEmptyParts);
            json found = json::array();
            for (const json &entry : all) {
                const QString name = QString::fromStdString(entry.value("title", entry.value("name", std::string()))).toLower();
                if (std::all_of(words.cbegin(), words.cend(), [&](const QString &word) { return name.contains(word); }))
                    found.push_back(entry);
            }
            return std::pair<int, json>{200, FakeSeerrService::discoverPage(found)};
        }
        if (key == u"GET request") {
            // As the service sorts: the newest first, or the last changed first.
            const bool modified = r.queryValue(QStringLiteral("sort")) == QStringLiteral("modified");
            // Its filters by the request's status and its title's.
            const QString filter = r.queryValue(QStringLiteral("filter")).value_or(QString());
            // The request's own status decides "pending" (1), "approved" (2) and "failed" (4), the
            // title's decides "available" (4 or 5), and "processing" needs an approved request
            // whose title has status 3. At the start that last one keeps only request 76. An
            // unknown or missing filter keeps everything.
            const auto kept = [&filter](const json &each) {
                const int status = each.value("status", 0);
                const int media = each.contains("media") ? each["media"].value("status", 0) : 0;
                if (filter == u"pending")
                    return status == 1;
                if (filter == u"approved")
                    return status == 2;
                if (filter == u"processing")
                    return status == 2 && media == 3;
                if (filter == u"available")
                    return media == 4 || media == 5;
                if (filter == u"failed")
                    return status == 4;
                return true;
            };
            std::vector<json> sorted;
            std::copy_if(requests->begin(), requests->end(), std::back_inserter(sorted), kept);
            // The dates compare correctly as text because all are UTC in the same fixed form, year
            // first and with milliseconds. A request that was never approved or refused has no
            // change date, so its creation date stands in.
            const auto when = [modified](const json &each) {
                const std::string created = each.value("createdAt", std::string());
                return modified ? each.value("updatedAt", created) : created;
            };
            // The sort works on a copy, so the stored list keeps its order of arrival, and
            // requests with equal dates stay in that order.
            std::stable_sort(sorted.begin(), sorted.end(), [&](const json &a, const json &b) { return when(a) > when(b); });
            return std::pair<int, json>{200, json{{"pageInfo", {{"pages", 1}, {"pageSize", 10}, {"page", 1}, {"results", sorted.size()}}},
                                                 {"results", sorted}}};
        }
        if (key == u"GET request/count") {
            int pending = 0;
            for (const json &each : *requests)
                pending += each.value("status", 0) == 1 ? 1 : 0;
            return std::pair<int, json>{200, json{{"total", requests->size()}, {"pending", pending}}};
        }
        // One pattern covers reading, deleting and deciding on a single request. For "POST
        // request/77/approve" the captures are POST, 77 and approve; without an action the third
        // is empty, and the request is returned unchanged.
        static const QRegularExpression one(QStringLiteral("^(GET|POST|DELETE) request/(\\d+)(?:/(approve|decline))?$"));
        const auto m = one.match(key);
        if (m.hasMatch()) {
            const qint64 id = m.captured(2).toLongLong();
            for (auto it = requests->begin(); it != requests->end(); ++it) {
                if ((*it).value("id", qint64(0)) != id)
                    continue;
                if (m.captured(1) == u"DELETE") {
                    // Erasing invalidates the iterator and ends the walk, so the method returns
                    // straight away.
                    requests->erase(it);
                    return std::pair<int, json>{200, json::object()};
                }
                if (m.captured(3) == u"approve")
                    (*it)["status"] = 2;
                else if (m.captured(3) == u"decline")
                    (*it)["status"] = 3;
                // Only a decision sets the change date. It moves the request to the front of the
                // list sorted by last change, while the order by creation stays as it was.
                if (!m.captured(3).isEmpty())
                    (*it)["updatedAt"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
                return std::pair<int, json>{200, *it};
            }
            return std::pair<int, json>{404, json{{"message", "Request not found"}}};
        }
        if (key == u"POST request") {
            const json body = r.json();
            const qint64 tmdb = body.is_object() ? body.value("mediaId", qint64(0)) : 0;
            const std::string type = body.is_object() ? body.value("mediaType", std::string("movie")) : "movie";
            json created = {{"id", (*nextId)++}, {"status", 1}, {"type", type}, {"is4k", body.value("is4k", false)},
                            {"media", {{"id", tmdb + 100000}, {"tmdbId", tmdb}, {"mediaType", type}, {"status", 2}}},
                            {"requestedBy", FakeSeerrService::user(7, 2)},
                            {"createdAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()}};
            requests->push_back(created);
            // The title now tells its request (pending).
            const auto details = self->answers.find(QStringLiteral("GET %1/%2").arg(QString::fromStdString(type)).arg(tmdb));
            // The details are looked up with find, so a title without an answer does not gain an
            // incomplete one; the request itself is recorded all the same.
            if (details != self->answers.end()) {
                // A title that the service did not know has no mediaInfo yet: operator[] then
                // yields a null, which is replaced by a fresh record with an empty request list
                // before anything is added to it.
                json &info = details->second["mediaInfo"];
                if (!info.is_object())
                    info = {{"id", tmdb + 100000}, {"tmdbId", tmdb}, {"requests", json::array()}};
                info["status"] = 2;
                info["requests"].push_back(created);
            }
            // A collection holding the title tells it too.
            for (auto &[answerKey, answer] : self->answers) {
                if (!answerKey.startsWith(QLatin1String("GET collection/")) || !answer.contains("parts"))
                    continue;
                // The part's record is replaced as a whole. After a request for 5007 the
                // collection page thus shows that film as pending instead of offering it again.
                for (json &part : answer["parts"])
                    if (part.value("id", qint64(0)) == tmdb)
                        part["mediaInfo"] = {{"id", tmdb + 100000}, {"tmdbId", tmdb}, {"status", 2}};
            }
            return std::pair<int, json>{201, created};
        }
        return std::nullopt;
    };
}

// Sends one user's state for one item to all of that user's sockets, including the one on the
// device that made the change. Other users' sockets get nothing. If the server has no such record
// as an object, no frame is sent.
void DemoServices::sendUserData(const QString &userId, const QString &itemId)
{
    json data = m_server.userData(userId, itemId);
    if (!data.is_object())
        return;
    data["ItemId"] = itemId.toStdString();
    data["Key"] = itemId.toStdString();
    const QString text = QString::fromStdString(
        message("UserDataChanged", {{"UserId", userId.toStdString()}, {"UserDataList", json::array({data})}}));
    for (const FakeSocketEndpoint::Connection &c : m_socket->connections())
        if (m_server.userForToken(c.token) == userId)
            m_socket->sendTo(c.id, text);
}

// Runs on every tick of the 100 ms timer and turns logged requests into what a real server would
// push afterwards. The log is copied and cleared before the work starts, so each request is
// handled once. Anything else that reads this log finds it emptied at every tick.
void DemoServices::pump()
{
    const QList<FakeRequest> arrived = m_server.http().requests();
    m_server.http().clearRequests();
    static const QRegularExpression userItem(
        QStringLiteral("^/(?:UserFavoriteItems|UserPlayedItems|UserItems)/([^/]+)(?:/Rating|/UserData)?$|"
                       "^/Users/[^/]+/(?:FavoriteItems|PlayedItems)/([^/]+)$"));
    for (const FakeRequest &r : arrived) {
        const QString user = m_server.userForRequest(r);
        // What the server refused changed nothing: no frame or event follows it.
        if (r.answeredStatus >= 300)
            continue;
        if (r.method == "POST" && r.path.startsWith(QLatin1String("/SyncPlay/"))) {
            const QString token = FakeMediaServer::tokenOfRequest(r);
            const json body = r.json();
            // The path is cut after its first ten characters, the length of "/SyncPlay/", so
            // "/SyncPlay/Join" is handed on as "Join". A body that is missing or not an object
            // becomes an empty object.
            m_syncPlay.handle(token, m_admin.userNameOf(r), r.path.mid(10), body.is_object() ? body : json::object());
        } else if (r.method == "POST" && r.path == u"/QuickConnect/Initiate") {
            // Approval comes after a delay, so the client has time to show its code. All codes
            // pending at that moment are approved for the demo user, not only the one that started
            // the timer. With this object as context, the timer does nothing once the object is
            // gone.
            QTimer::singleShot(kQuickConnectApprovalMs, this, [this] {
                for (const QString &code : m_server.pendingQuickConnectCodes())
                    m_server.approveQuickConnect(code, m_server.demoUserId());
            });
        } else if ((r.method == "POST" || r.method == "DELETE") && !user.isEmpty()) {
            // The pattern has one capture per path form: "/UserPlayedItems/abc" fills the first,
            // "/Users/u1/PlayedItems/abc" the second. Whichever is filled holds the item's id.
            if (const auto m = userItem.match(r.path); m.hasMatch())
                sendUserData(user, m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
            else if (r.path == u"/Sessions/Playing/Stopped" && r.json().is_object())
                sendUserData(user, QString::fromStdString(r.json().value("ItemId", "")));
            else if (r.path.startsWith(QLatin1String("/Velkora/Settings/Profile/")) && r.method == "POST") {
                // One instance's settings reach the others: stored, then announced.
                const json body = r.json();
                // The last part of the path names the profile. It is stored before the event goes
                // out, so an instance that fetches its settings on hearing the event gets the new
                // ones.
                if (body.is_object() && body.contains("profile"))
                    m_server.contentPlugin().resolvedProfiles.insert(r.path.section(u'/', -1), body["profile"]);
                // One "data:" line closed by a blank line makes a complete event. It says only
                // that settings have changed, not which, so listeners have to fetch them.
                m_server.contentPlugin().settingsStream->send("data: {\"type\":\"settingsUpdated\"}\n\n");
            }
        }
    }
}

// The dashboard's content: a log of the server's last days (sign-ins,
// playback, a failed login, task results) and a library scan under way.
void DemoServices::installAdministration()
{
    // One pattern for a log entry. Where byUser is false, the entry made from it has no UserId, as
    // for tasks the server runs by itself.
    struct Event {
        const char *name;
        const char *shortOverview;
        const char *type;
        const char *severity;
        bool byUser;
    };
    static const Event events[] = {
        {"demo is playing Big Buck Bunny", "Jellyfin Web on Firefox", "VideoPlayback", "Information", true},
        {"demo has signed in", "From 127.0.0.1", "SessionStarted", "Information", true},
        {"Scan Media Library completed", "Took 2 minutes", "ScheduledTaskCompleted", "Information", false},
        {"Failed login attempt for guest", "Wrong password from 127.0.0.1", "AuthenticationFailed", "Error", true},
        {"demo has finished playing Sintel", "Jellyfin Android on Pixel", "VideoPlaybackStopped", "Information", true},
        {"Refresh Guide failed", "The guide provider did not answer", "ScheduledTaskFailed", "Warning", false},
        {"Plugin updated", "Playback Reporting 15.0.0.0", "PluginUpdateInstalled", "Information", false},
        {"guest has signed out", "Jellyfin Web on Chrome", "SessionEnded", "Information", true},
    };
    const QDateTime now = QDateTime::currentDateTimeUtc();
    json log = json::array();
    // The eight patterns are repeated six times to give 48 entries, numbered from 1 with the
    // newest first.
    for (int i = 0; i < 48; ++i) {
        const Event &e = events[i % std::size(events)];
        // Minutes apart at first, then hours, then days.
        const qint64 back = i < 6 ? 90LL * i : i < 20 ? 3600LL * (i - 4) : 3600LL * 6 * (i - 10);
        // The age grows with the index, so the log is in order: entries 0 to 5 reach back 7.5
        // minutes, 6 to 19 run from 2 to 15 hours in steps of one hour, and 20 to 47 from 60 to
        // 222 hours in steps of six. Dates are reckoned from the moment of the start, so the log
        // looks recent whenever the demo runs.
        json entry = {{"Id", i + 1}, {"Name", e.name}, {"ShortOverview", e.shortOverview}, {"Type", e.type},
                      {"Date", now.addSecs(-back).toString(Qt::ISODateWithMs).toStdString()}, {"Severity", e.severity}};
        if (e.byUser)
            entry["UserId"] = m_server.demoUserId().toStdString();
        log.push_back(entry);
    }
    m_admin.activityLog() = log;
    // The first task is shown as running, at a fixed 42.5 percent. The check comes first because
    // an empty or missing list has no first element to change.
    if (!m_admin.tasks().empty() && m_admin.tasks().is_array()) {
        json &scan = m_admin.tasks()[0];
        scan["State"] = "Running";
        scan["CurrentProgressPercentage"] = 42.5;
    }
}

} // namespace tarvo::test
