/*
 * Answers the administration API of a media server in tests. The constructor seeds JSON state,
 * partly from the given media server's users, and install() then hangs handlers on that server's
 * HTTP router, so a later GET shows what an earlier POST or DELETE changed. Handlers added through
 * route() pass its sign-in and administrator check before they run, while the splash screen GET
 * and the clock go straight to the router and skip it. Lookups walk the stored lists in order, and
 * changes live in memory only. The handlers hold a pointer to this object, so it has to outlive
 * the last request.
 */
#include "fakes/fake_admin_server.h"
#include "fake_json_text.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QUuid>

#include <map>
#include <set>

namespace tarvo::test {

namespace {

using nlohmann::json;

// Id128 gives 32 hex digits without braces or hyphens. Lookups compare ids as text, so an id has
// to be sent back in this same form to be found.
QString newId() { return QUuid::createUuid().toString(QUuid::Id128); }

// Times as the server writes them: seven fraction digits and "Z".
std::string serverTime(const QDateTime &t)
{
    // Qt's zzz yields three fraction digits, so four literal zeros bring them to seven:
    // 12:00:00.250 becomes 12:00:00.2500000Z. The move to UTC has to come first, because the
    // appended Z claims UTC whatever zone the argument was in.
    return s(t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("0000Z"));
}

// The answer of writes that succeed with nothing to return; the caller has to read the list again
// to see the result.
FakeResponse noContent() { return FakeResponse::empty(204); }
FakeResponse notFound(const char *what) { return FakeResponse::text(what, 404); }
FakeResponse badRequest(const char *what) { return FakeResponse::text(what, 400); }

// Linear search that returns the first entry whose text under key equals value, ignoring case. The
// pointer leads into the list itself, so callers change stored state through it. It goes stale
// once the list gains or loses an entry, so finish with it before a push_back or erase.
json *findBy(json &list, const char *key, const QString &value)
{
    for (auto &entry : list) {
        if (q(entry, key).compare(value, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

// Removes the first match only, with the same case-blind comparison as findBy. The result lets a
// handler choose between 204 and 404.
bool eraseBy(json &list, const char *key, const QString &value)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (q(*it, key).compare(value, Qt::CaseInsensitive) == 0) {
            // erase invalidates the loop's iterator, so the function has to return here rather
            // than go on looping.
            list.erase(it);
            return true;
        }
    }
    return false;
}

// True only for the word "true" in any case. A missing argument, "1" or "yes" all count as false.
bool flagArg(const FakeRequest &r, const char *key)
{
    const auto v = r.queryValue(QString::fromLatin1(key));
    return v && v->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The plugin catalogue of two repositories: one package not installed, the
// newer releases of an installed plugin, the disabled plugin's own release.
json catalogue()
{
    const char *stable = "https://repo.jellyfin.org/files/plugin/manifest.json";
    // Releases differ only in version, changelog and timestamp. The package source, the required
    // server version and the repository are the same for each, so a test cannot tell releases
    // apart by those fields.
    auto release = [stable](const char *version, const char *changelog, const char *timestamp) {
        return json{{"version", version},       {"changelog", changelog}, {"targetAbi", "10.9.0.0"},
                    {"sourceUrl", "https://repo.jellyfin.org/os.zip"}, {"checksum", "abc"}, {"timestamp", timestamp},
                    {"repositoryName", "Jellyfin Stable"}, {"repositoryUrl", stable}};
    };
    return json::array({
        {{"name", "Open Subtitles"}, {"description", "Subtitles"}, {"overview", "Download subtitles"}, {"owner", "jellyfin"},
         {"category", "Subtitles"}, {"guid", "4b9ed42f5185481489c6d69f0d2c0b3d"},
         {"imageUrl", "https://repo.jellyfin.org/opensubtitles.png"},
         {"versions", json::array({release("20.0.0.0", "Fixes", "2024-05-01T00:00:00Z")})}},
        {{"name", "Playback Reporting"}, {"description", "Collects and shows what was played, by user and by device."},
         {"overview", "Playback activity and reports"}, {"owner", "jellyfin"}, {"category", "General"},
         {"guid", "5c534381-91a3-43cb-907a-35aa02eb9d2c"},
         {"versions", json::array({release("15.0.0.0", "Reports by library; faster charts", "2024-09-12T08:00:00Z"),
                                   release("14.0.0.0", "", "2024-02-03T08:00:00Z")})}},
        {{"name", "Trakt"}, {"description", "Syncs watched state and ratings with Trakt."}, {"overview", "Trakt scrobbling"},
         {"owner", "jellyfin"}, {"category", "Metadata"}, {"guid", "4fe3201e-d6ae-4f2e-8917-e12bda571281"},
         {"versions", json::array({release("25.0.0.0", "Sync fixes", "2024-06-01T08:00:00Z")})}},
        {{"name", "Fanart"}, {"description", "Artwork from fanart.tv"}, {"overview", "Logos, banners and disc art"},
         {"owner", "jellyfin"}, {"category", "Metadata"}, {"guid", "170a157f-ac6c-437a-abdd-ca9c25cebd39"},
         {"versions", json::array({release("12.0.0.0", "First release for 10.10", "2024-10-01T08:00:00Z")})}},
    });
}

// A plugin's image: its initial on an accent square, as PNG.
QByteArray pluginImage(const QString &name)
{
    // Drawing text with QPainter needs a running QGuiApplication, so a test that asks for a plugin
    // image has to create one.
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x2d, 0x6a, 0xd6));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    // font() hands back a copy, so the size and weight take effect only through the setFont call
    // below.
    QFont font = painter.font();
    font.setPixelSize(72);
    font.setBold(true);
    painter.setFont(font);
    // left(1) of an empty name is empty, which leaves a plain square instead of failing.
    painter.drawText(image.rect(), Qt::AlignCenter, name.left(1).toUpper());
    // Painting is ended before the image is encoded, so the painter no longer holds the image when
    // save reads it.
    painter.end();
    QByteArray png;
    // The buffer writes into png through the pointer, so the encoded picture ends up in the
    // returned array without a temporary file.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A policy as a 10.10 server stores it, with the given keys applied.
json fullPolicy(const json &given)
{
    // The two provider ids have non-empty defaults on purpose of the policy route below, which
    // refuses a policy without them: a policy that was read from here and posted back unchanged is
    // accepted.
    json policy = {
        {"IsAdministrator", false}, {"IsHidden", false}, {"EnableCollectionManagement", false},
        {"EnableSubtitleManagement", false}, {"EnableSubtitleDownloading", false}, {"EnableLyricManagement", false},
        {"IsDisabled", false},
        {"MaxParentalRating", nullptr}, {"BlockedTags", json::array()}, {"AllowedTags", json::array()},
        {"EnableUserPreferenceAccess", true}, {"AccessSchedules", json::array()}, {"BlockUnratedItems", json::array()},
        {"EnableRemoteControlOfOtherUsers", false}, {"EnableSharedDeviceControl", true}, {"EnableRemoteAccess", true},
        {"EnableLiveTvManagement", true}, {"EnableLiveTvAccess", true}, {"EnableMediaPlayback", true},
        {"EnableAudioPlaybackTranscoding", true}, {"EnableVideoPlaybackTranscoding", true},
        {"EnablePlaybackRemuxing", true}, {"ForceRemoteSourceTranscoding", false}, {"EnableContentDeletion", false},
        {"EnableContentDeletionFromFolders", json::array()}, {"EnableContentDownloading", true},
        {"EnableSyncTranscoding", true}, {"EnableMediaConversion", true}, {"EnabledDevices", json::array()},
        {"EnableAllDevices", true}, {"EnabledChannels", json::array()}, {"EnableAllChannels", true},
        {"EnabledFolders", json::array()}, {"EnableAllFolders", true}, {"InvalidLoginAttemptCount", 0},
        {"LoginAttemptsBeforeLockout", -1}, {"MaxActiveSessions", 0}, {"EnablePublicSharing", true},
        {"BlockedMediaFolders", json::array()}, {"BlockedChannels", json::array()}, {"RemoteClientBitrateLimit", 0},
        {"AuthenticationProviderId", "Jellyfin.Server.Implementations.Users.DefaultAuthenticationProvider"},
        {"PasswordResetProviderId", "Jellyfin.Server.Implementations.Users.DefaultPasswordResetProvider"},
        {"SyncPlayAccess", "CreateAndJoinGroups"},
    };
    // Given keys replace whole values at the top level; nested lists and objects are not merged.
    // {"IsAdministrator": true} changes that one flag and keeps the other defaults, and a key the
    // defaults lack is added.
    for (auto it = given.begin(); it != given.end(); ++it)
        policy[it.key()] = *it;
    return policy;
}

// Seed of the "livetv" section. The live TV routes edit TunerHosts and ListingProviders in place
// inside that section, so reading the section through the configuration route shows tuners and
// providers added or removed there.
json liveTvConfiguration()
{
    return json{
        {"EnableMovieProviders", true},
        {"RecordingPath", "/recordings"},
        {"SeriesRecordingPath", "/recordings/series"},
        {"PrePaddingSeconds", 90},
        {"PostPaddingSeconds", 300},
        {"GuideDays", 4},
        {"SaveRecordingNFO", false},
        {"TunerHosts",
         json::array({{{"Id", "tuner-1"},
                       {"Url", "http://127.0.0.1:5004"},
                       {"Type", "hdhomerun"},
                       {"DeviceId", "1080AB5C"},
                       {"FriendlyName", "Living room tuner"},
                       {"ImportFavoritesOnly", false},
                       {"AllowHWTranscoding", false},
                       {"EnableStreamLooping", false},
                       {"TunerCount", 2},
                       {"UserAgent", ""},
                       {"IgnoreDts", true}}})},
        {"ListingProviders",
         json::array({{{"Id", "provider-1"},
                       {"Type", "schedulesdirect"},
                       {"Username", "guide-user"},
                       {"Password", "5bc321d213e91c51bdc9f308e3206873acf1293f"},
                       {"ListingsId", "USA-OTA-12345"},
                       {"ZipCode", "12345"},
                       {"Country", "USA"},
                       {"EnableAllTuners", true},
                       {"EnabledTuners", json::array()},
                       {"ChannelMappings", json::array({{{"Name", "2.1"}, {"Value", "10001"}}})}}})},
    };
}

// Options as a 10.10 server keeps them, with keys no editor shows.
json libraryOptions(const std::string &path, const char *type, const char *imageFetcher)
{
    // The path is stored under PathInfos, and callers repeat it under the library's Locations;
    // both have to name the same folders. ImageFetchers starts with TheMovieDb while
    // ImageFetcherOrder starts with the given fetcher, so a client that mixes up the enabled list
    // and the order list shows a different result.
    return json{{"Enabled", true},
                {"EnablePhotos", true},
                {"EnableRealtimeMonitor", true},
                {"EnableLUFSScan", true},
                {"EnableChapterImageExtraction", false},
                {"ExtractChapterImagesDuringLibraryScan", false},
                {"EnableTrickplayImageExtraction", false},
                {"ExtractTrickplayImagesDuringLibraryScan", false},
                {"PathInfos", json::array({{{"Path", path}}})},
                {"SaveLocalMetadata", false},
                {"EnableAutomaticSeriesGrouping", true},
                {"EnableEmbeddedTitles", false},
                {"EnableEmbeddedExtrasTitles", false},
                {"EnableEmbeddedEpisodeInfos", false},
                {"AutomaticRefreshIntervalDays", 0},
                {"PreferredMetadataLanguage", "en"},
                {"MetadataCountryCode", "US"},
                {"SeasonZeroDisplayName", "Specials"},
                {"MetadataSavers", json::array()},
                {"DisabledLocalMetadataReaders", json::array()},
                {"LocalMetadataReaderOrder", json::array({"Nfo"})},
                {"DisabledSubtitleFetchers", json::array()},
                {"SubtitleFetcherOrder", json::array()},
                {"SkipSubtitlesIfEmbeddedSubtitlesPresent", false},
                {"SkipSubtitlesIfAudioTrackMatches", false},
                {"SubtitleDownloadLanguages", json::array({"eng"})},
                {"RequirePerfectSubtitleMatch", true},
                {"SaveSubtitlesWithMedia", true},
                {"AutomaticallyAddToCollection", false},
                {"AllowEmbeddedSubtitles", "AllowAll"},
                {"TypeOptions", json::array({{{"Type", type},
                                               {"MetadataFetchers", json::array({"TheMovieDb"})},
                                               {"MetadataFetcherOrder", json::array({"TheMovieDb", "The Open Movie Database"})},
                                               {"ImageFetchers", json::array({"TheMovieDb", imageFetcher})},
                                               {"ImageFetcherOrder", json::array({imageFetcher, "TheMovieDb"})},
                                               {"ImageOptions", json::array({{{"Type", "Backdrop"}, {"Limit", 3}, {"MinWidth", 1280}}})}}})}};
}

// The libraries a fresh fake starts with, until listServerLibraries() replaces them. Name is the
// key for renaming, removing and path changes, while ItemId is the key for saving options.
json virtualFolders()
{
    return json::array({
        {{"Name", "Movies"}, {"Locations", json::array({"/media/movies"})}, {"CollectionType", "movies"},
         {"LibraryOptions", libraryOptions("/media/movies", "Movie", "Screen Grabber")}, {"ItemId", "7058485de9c4974d49dd77d6c86786a5"},
         {"RefreshStatus", "Idle"}},
        {{"Name", "Shows"}, {"Locations", json::array({"/media/shows"})}, {"CollectionType", "tvshows"},
         {"LibraryOptions", libraryOptions("/media/shows", "Series", "TheTVDB")}, {"ItemId", "d847b4563f75bf8885b31fcf619f5f04"},
         {"RefreshStatus", "Idle"}},
    });
}

// What a server offers a library kind, as "/Libraries/AvailableOptions" answers.
json availableLibraryOptions(const QString &kind)
{
    // Turns name and flag pairs into the objects the answer needs, for example {"Nfo", false} into
    // {"Name": "Nfo", "DefaultEnabled": false}. It starts from an array so that an empty list
    // would be sent as [] and not null.
    auto offer = [](std::initializer_list<std::pair<const char *, bool>> entries) {
        json out = json::array();
        for (const auto &[name, on] : entries)
            out.push_back({{"Name", name}, {"DefaultEnabled", on}});
        return out;
    };
    // The two fetcher lists are taken by value and moved in, so each call site can build them in
    // place with offer(). Supported image types are the same for each item type.
    auto type = [](const char *name, json metadata, json images) {
        return json{{"Type", name}, {"MetadataFetchers", std::move(metadata)}, {"ImageFetchers", std::move(images)},
                    {"SupportedImageTypes", json::array({"Primary", "Backdrop", "Logo"})}, {"DefaultImageOptions", json::array()}};
    };
    // Starts as an array, so a kind without a branch below, such as "books", gets [] here instead
    // of null.
    json types = json::array();
    // An empty kind means the client named none and gets the types of both films and shows. The
    // comparison is case-sensitive: "Movies" matches neither branch.
    if (kind == QLatin1String("movies") || kind.isEmpty()) {
        types.push_back(type("Movie", offer({{"TheMovieDb", true}, {"The Open Movie Database", true}}),
                             offer({{"TheMovieDb", true}, {"The Open Movie Database", true}, {"Embedded Image Extractor", true},
                                    {"Screen Grabber", true}})));
    }
    // A show library offers three item types, since series, seasons and episodes each have
    // fetchers of their own. TheTVDB is offered but off by default, which gives a client an entry
    // it must leave unticked.
    if (kind == QLatin1String("tvshows") || kind.isEmpty()) {
        types.push_back(type("Series", offer({{"TheMovieDb", true}, {"The Open Movie Database", true}, {"TheTVDB", false}}),
                             offer({{"TheMovieDb", true}, {"TheTVDB", false}})));
        types.push_back(type("Season", offer({{"TheMovieDb", true}}), offer({{"TheMovieDb", true}})));
        types.push_back(type("Episode", offer({{"TheMovieDb", true}, {"The Open Movie Database", true}}),
                             offer({{"TheMovieDb", true}, {"Embedded Image Extractor", true}, {"Screen Grabber", true}})));
    }
    // Only "music" is offered a lyric fetcher; an empty kind gets the film and show types above
    // but no lyrics.
    json lyrics = kind == QLatin1String("music") ? offer({{"LrcLib", true}}) : json::array();
    return json{{"MetadataSavers", offer({{"Nfo", false}})},
                {"MetadataReaders", offer({{"Nfo", true}})},
                {"SubtitleFetchers", offer({{"Open Subtitles", false}, {"Podnapisi", true}})},
                {"LyricFetchers", lyrics},
                {"TypeOptions", types}};
}

// "Locations" as the folder list "PathInfos" holds (the server keeps them in step).
void locationsFromPathInfos(json &library)
{
    // Builds the list anew, so folders dropped from PathInfos vanish from Locations too and the
    // order follows PathInfos. Entries that are no objects or have no Path are passed over.
    // LibraryOptions has to be an object here, because value() throws on other kinds; a missing
    // PathInfos gives an empty list.
    json locations = json::array();
    for (const auto &info : library["LibraryOptions"].value("PathInfos", json::array()))
        if (info.is_object() && info.contains("Path"))
            locations.push_back(info["Path"]);
    library["Locations"] = locations;
}

} // namespace

// Keeps a reference to the media server, which therefore has to outlive this object. Its users are
// copied here, so users added to its library afterwards do not appear in m_users and have to exist
// before construction.
FakeAdminServer::FakeAdminServer(FakeMediaServer &server, FakeAdminOptions options)
    : m_server(server)
    , m_options(options)
{
    // One instant serves all seeded dates, so the gaps between them are exact however long the
    // constructor takes.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Each user is completed with a full policy, so route() can read Policy from any seeded user,
    // and a policy client sees the keys a short test user leaves out.
    for (const auto &u : server.library()["Users"]) {
        json user = u;
        json policy = fullPolicy(u.value("Policy", json::object()));
        // Only "demo" departs from the defaults in these keys. The policy route stores the posted
        // body whole, so a client that forgets one of them when saving leaves it absent
        // afterwards, and a test can see the loss.
        if (u.value("Name", "") == "demo") {
            // What a policy screen never shows but must not lose.
            policy["AccessSchedules"] = json::array({{{"DayOfWeek", "Everyday"}, {"StartHour", 0.0}, {"EndHour", 23.5}}});
            policy["BlockUnratedItems"] = json::array({"Game"});
            policy["AllowedTags"] = json::array({"family"});
            policy["SyncPlayAccess"] = "JoinGroups";
            policy["LoginAttemptsBeforeLockout"] = 5;
        }
        user["Policy"] = policy;
        m_users.push_back(user);
    }
    // This object is served and replaced as a whole. Keys such as TrickplayOptions with its nested
    // values show whether a client sends back the parts it did not edit.
    m_serverConfiguration = {
        {"LogFileRetentionDays", 3},
        {"IsStartupWizardCompleted", true},
        {"ServerName", server.serverName().toStdString()},
        {"UICulture", "en-US"},
        {"MetadataCountryCode", "US"},
        {"PreferredMetadataLanguage", "en"},
        {"EnableMetrics", false},
        {"QuickConnectAvailable", true},
        {"LibraryScanFanoutConcurrency", 0},
        {"CastReceiverApplications", json::array({{{"Id", "F007D354"}, {"Name", "Stable"}}})},
        {"TrickplayOptions", {{"EnableHwAcceleration", false}, {"Interval", 10000}, {"WidthResolutions", json::array({320})}}},
    };
    // Section names are written in lower case because the routes and namedConfiguration() lower
    // the requested name before the lookup; a seed with capitals would never be found.
    m_named["livetv"] = liveTvConfiguration();
    m_named["encoding"] = {{"EncodingThreadCount", -1}, {"HardwareAccelerationType", "none"}, {"EnableTonemapping", false},
                           {"AllowHevcEncoding", false}, {"EnableDecodingColorDepth10Hevc", true}};
    m_named["network"] = {{"BaseUrl", ""}, {"EnableHttps", false}, {"InternalHttpPort", 8096}};
    m_named["branding"] = {{"LoginDisclaimer", "<b>Authorised users only</b>"}, {"CustomCss", ""}, {"SplashscreenEnabled", false}};
    m_named["metadata"] = {{"UseFileCreationTimeForDateAdded", true}};
    m_named["xbmcmetadata"] = {{"UserId", nullptr}, {"ReleaseDateFormat", "yyyy-MM-dd"}, {"SaveImagePathsInNfo", false},
                               {"EnablePathSubstitution", false}, {"EnableExtraThumbsDuplication", false}};
    m_libraries = virtualFolders();
    // One old and one recent key, dated relative to the start of the test. Removal goes by
    // AccessToken, not by Id.
    m_apiKeys = json::array({{{"Id", 1}, {"AccessToken", "0123456789abcdef0123456789abcdef"}, {"AppName", "Existing"},
                              {"IsActive", true}, {"DateCreated", serverTime(now.addDays(-30))}, {"DateRevoked", nullptr}},
                             {{"Id", 2}, {"AccessToken", "f0af55531c08186eabfd33131dbafde4"}, {"AppName", "Home Assistant"},
                              {"IsActive", true}, {"DateCreated", serverTime(now.addDays(-3))}, {"DateRevoked", nullptr}}});
    // The entries cover the states a plugin list has to show: active, superseded by the status
    // text as spelled here, outdated and disabled. TMDb is the one that has an image and cannot be
    // uninstalled, so the image route answers 404 for the others.
    m_plugins = json::array({
        {{"Name", "Quorvane"}, {"Version", "1.2.3.4"}, {"ConfigurationFileName", "Quorvane.xml"},
         {"Description", "Companion plugin"}, {"Id", "0d1e5f3a8c2b4e7fa9b6c5d4e3f2a1b0"}, {"CanUninstall", true},
         {"HasImage", false}, {"Status", "Active"}},
        {{"Name", "TMDb"}, {"Version", "10.10.7.0"}, {"Description", "Movie database"}, {"Id", "b8715ed16c4745289ad3f72deb539cd4"},
         {"CanUninstall", false}, {"HasImage", true}, {"Status", "Superceded"}},
        // An old release (the catalogue has a newer one) and a disabled plugin.
        {{"Name", "Playback Reporting"}, {"Version", "14.0.0.0"}, {"Description", "Collects and shows what was played"},
         {"Id", "5c534381-91a3-43cb-907a-35aa02eb9d2c"}, {"CanUninstall", true}, {"HasImage", false}, {"Status", "Active"}},
        {{"Name", "Trakt"}, {"Version", "25.0.0.0"}, {"Description", "Syncs watched state with Trakt"},
         {"Id", "4fe3201e-d6ae-4f2e-8917-e12bda571281"}, {"CanUninstall", true}, {"HasImage", false}, {"Status", "Disabled"}},
    });
    // One enabled and one disabled repository. The catalogue's releases all name the first one, by
    // both its name and its URL, so those strings have to change together.
    m_repositories = json::array({{{"Name", "Jellyfin Stable"}, {"Url", "https://repo.jellyfin.org/files/plugin/manifest.json"}, {"Enabled", true}},
                                  {{"Name", "Community Plugins"}, {"Url", "https://plugins.example.org/manifest.json"}, {"Enabled", false}}});
    m_packages = catalogue();
    // Pages belong to plugins through PluginId. Quorvane has two, one of them in the main menu,
    // Playback Reporting has one outside it, and the other plugins have none, so a client has to
    // cope with each of these cases.
    m_configurationPages = json::array({
        {{"Name", "Quorvane"}, {"EnableInMainMenu", false}, {"PluginId", "0d1e5f3a8c2b4e7fa9b6c5d4e3f2a1b0"}},
        {{"Name", "QuorvaneSettings"}, {"EnableInMainMenu", true}, {"PluginId", "0d1e5f3a8c2b4e7fa9b6c5d4e3f2a1b0"}},
        {{"Name", "playbackreporting"}, {"EnableInMainMenu", false}, {"PluginId", "5c534381-91a3-43cb-907a-35aa02eb9d2c"}},
    });
    // The two devices differ in what they leave out. The first has a null CustomName; the second
    // has a custom name but no LastUserId, no IconUrl, and the smallest .NET date as its last
    // activity, which a client should not show as a real day.
    m_devices = json::array({
        {{"Id", "dev-1"}, {"Name", "Test PC"}, {"CustomName", nullptr}, {"AppName", "TarvoTV for Windows"}, {"AppVersion", "0.1.0"},
         {"LastUserName", "demo"}, {"LastUserId", server.demoUserId().toStdString()}, {"DateLastActivity", serverTime(now)},
         {"IconUrl", nullptr}},
        {{"Id", "dev-2"}, {"Name", "Living room"}, {"CustomName", "TV"}, {"AppName", "Jellyfin Web"}, {"AppVersion", "10.10.7"},
         {"LastUserName", "guest"}, {"DateLastActivity", "0001-01-01T00:00:00.0000000Z"}},
    });
    // Path is the key by which the restore and manifest routes find a backup. The size is 700 MiB:
    // 700 * 1048576 = 734003200.
    m_backups = json::array({{{"ServerVersion", "10.11.0"}, {"BackupEngineVersion", "0.2.0"},
                              {"DateCreated", serverTime(now.addDays(-1))}, {"Path", "/config/data/backups/jellyfin-backup-1.zip"},
                              {"Size", 734003200},
                              {"Options", {{"Metadata", false}, {"Trickplay", false}, {"Subtitles", false}, {"Database", true}}}}});
    // Three tasks with different histories. The scan ended three hours ago after 5400 seconds, so
    // a client should show 90 minutes; the guide refresh has no result, description or trigger;
    // the clean-up was cancelled after 45 seconds. Trigger times are .NET ticks of 100 ns, ten
    // million to the second: 432000000000 is 43200 seconds or 12 hours, 45000000000 is 4500
    // seconds after midnight or 01:15, and 72000000000 is two hours.
    m_tasks = json::array({
        {{"Name", "Scan Media Library"}, {"State", "Idle"}, {"Id", "6330ee8fb4a957f33981f89aa78b030f"}, {"Key", "RefreshLibrary"},
         {"Category", "Library"}, {"IsHidden", false},
         {"Description", "Scans your media library for new files and refreshes metadata."},
         {"LastExecutionResult", {{"StartTimeUtc", serverTime(now.addSecs(-3 * 3600 - 5400))},
                                  {"EndTimeUtc", serverTime(now.addSecs(-3 * 3600))}, {"Status", "Completed"},
                                  {"Name", "Scan Media Library"}, {"Key", "RefreshLibrary"}}},
         {"Triggers", json::array({{{"Type", "IntervalTrigger"}, {"IntervalTicks", 432000000000LL}}})}},
        {{"Name", "Refresh Guide"}, {"State", "Idle"}, {"Id", "bea9b218c97bbf98c5dc1303bdb9a0ca"}, {"Key", "RefreshGuide"},
         {"Category", "Live TV"}, {"IsHidden", false}, {"Triggers", json::array()}},
        {{"Name", "Clean Transcode Directory"}, {"State", "Idle"}, {"Id", "3a025083e3ca4d8a8d0fd7d1e2ab5d57"},
         {"Key", "DeleteTranscodeFiles"}, {"Category", "Maintenance"}, {"IsHidden", false},
         {"Description", "Deletes transcode files more than one day old."},
         {"LastExecutionResult", {{"StartTimeUtc", serverTime(now.addDays(-1))},
                                  {"EndTimeUtc", serverTime(now.addDays(-1).addSecs(45))}, {"Status", "Cancelled"}}},
         {"Triggers", json::array({{{"Type", "DailyTrigger"}, {"TimeOfDayTicks", 45000000000LL}, {"MaxRuntimeTicks", 72000000000LL}},
                                   {{"Type", "StartupTrigger"}}})}},
    });
    // Runs after the state is seeded and m_options is set, since install() reads the options at
    // once to choose the backup paths.
    install();
}

// Gives tests direct access to a section for reading or changing. Asking for an unknown name
// creates it with a null value, after which the GET route finds it and answers null instead of
// 404.
json &FakeAdminServer::namedConfiguration(const QString &key) { return m_named[s(key.toLower())]; }

// Null when no user has the id. The pointer leads into m_users and must not be kept across a
// request that adds or removes a user.
json *FakeAdminServer::user(const QString &id) { return findBy(m_users, "Id", id); }

// Names the caller for the SyncPlay routes, whose groups list people by name and not by id.
QString FakeAdminServer::userNameOf(const FakeRequest &request)
{
    const QString signedIn = m_server.userForRequest(request);
    // The demo user stands in only when the server lets requests in without a sign-in. With
    // sign-in required, an unknown caller keeps an empty id.
    const QString id = signedIn.isEmpty() && !m_server.requiresAuth() ? m_server.demoUserId() : signedIn;
    // m_users is asked first because renames through the user routes are stored there; the media
    // server's own name is the fallback for an id that is not in that list.
    if (const json *u = user(id))
        return q(*u, "Name");
    return m_server.userName(id);
}

// Replaces the default libraries with ones built from the media server's collection folders, so
// their ItemIds are ids that server knows. It is a snapshot: call it after the media server's
// library is filled, and expect earlier changes to m_libraries to be lost.
void FakeAdminServer::listServerLibraries()
{
    // Gives the item type under which a library's TypeOptions are filed. A kind that is not in the
    // table, including an empty one, falls back to "Video" below.
    static const std::map<std::string, const char *> itemTypes = {
        {"movies", "Movie"}, {"tvshows", "Series"},    {"music", "MusicAlbum"}, {"books", "Book"},
        {"photos", "Photo"}, {"boxsets", "BoxSet"},    {"homevideos", "Video"}, {"musicvideos", "MusicVideo"}};
    json libraries = json::array();
    for (const auto &item : m_server.library()["Items"]) {
        // The item list holds films, episodes and the rest beside the folders; only collection
        // folders are libraries.
        if (q(item, "Type") != QLatin1String("CollectionFolder"))
            continue;
        const std::string kind = item.value("CollectionType", std::string());
        // Live TV and the playlists are no folders of media on a server.
        if (kind == "livetv" || kind == "playlists")
            continue;
        const std::string name = item.value("Name", std::string());
        // Makes up a folder from the name, since the item carries none that is used here: "Home
        // Videos" becomes /media/home-videos.
        const std::string path = "/media/" + QString::fromStdString(name).toLower().replace(u' ', u'-').toStdString();
        const auto type = itemTypes.find(kind);
        json library = {{"Name", name}, {"Locations", json::array({path})},
                        {"LibraryOptions", libraryOptions(path, type == itemTypes.end() ? "Video" : type->second, "Screen Grabber")},
                        {"ItemId", item.value("Id", std::string())}, {"RefreshStatus", "Idle"}};
        // For a mixed library the key is left out altogether instead of being sent as a value, so
        // clients have to handle its absence.
        if (!kind.empty() && kind != "mixed")
            library["CollectionType"] = kind;
        libraries.push_back(library);
    }
    // Assigned only after the loop is done, replacing the old list in one step.
    m_libraries = libraries;
}

// Picks the fields by name, so the stored Password never reaches an answer. Name and Id are read
// from a const object and therefore have to exist; the other fields have fallbacks. ServerId is
// added here because the stored users need not carry it.
json FakeAdminServer::userDto(const json &u) const
{
    return json{{"Name", u["Name"]},
                {"ServerId", s(m_server.serverId())},
                {"Id", u["Id"]},
                {"HasPassword", u.value("HasPassword", false)},
                {"HasConfiguredPassword", u.value("HasPassword", false)},
                {"Policy", u.value("Policy", json::object())},
                {"Configuration", u.value("Configuration", json::object())}};
}

// Puts the sign-in and permission check in front of a handler. The checks come before the handler,
// so a refused caller gets 401 or 403 even when the body or the id in the path is bad as well.
void FakeAdminServer::route(const QByteArray &method, const QString &pathTemplate, FakeHandler handler, bool adminOnly)
{
    // Keeps a list of what is served. Routes that go straight to the HTTP router have to append
    // their own entry.
    m_routes.append({method, pathTemplate});
    // The handler is copied into the closure, because the argument is gone by the time a request
    // arrives; this is captured as a pointer.
    m_server.http().route(method, pathTemplate, [this, handler, adminOnly](const FakeRequest &r) {
        QString userId = m_server.userForRequest(r);
        if (userId.isEmpty()) {
            // 401 means nobody is signed in and the server asks for it. When it does not ask, the
            // request counts as the demo user's, so the administrator check below still applies
            // and depends on that user's policy.
            if (m_server.requiresAuth())
                return FakeResponse::text("Access token is invalid or expired.", 401);
            userId = m_server.demoUserId();
        }
        // Looked up for each request, so a policy change takes effect on the next one. A user who
        // was deleted but still has a session gets 403 on administrator routes.
        const json *u = user(userId);
        if (adminOnly && (!u || !(*u)["Policy"].value("IsAdministrator", false)))
            return FakeResponse::text("Forbidden", 403);
        return handler(r);
    });
}

// Runs once, from the constructor. Handlers that capture this read the members when a request
// arrives, so a test can change state between requests. Values captured by copy, such as the
// folder list and the backup paths, are fixed here.
void FakeAdminServer::install()
{
    // ---- configuration ----
    route("GET", QStringLiteral("/System/Configuration"), [this](const FakeRequest &) { return FakeResponse::json(m_serverConfiguration); });
    // The body replaces the configuration instead of being merged into it: a client that posts
    // only {"ServerName": "x"} loses the other keys. Only an object is accepted, which keeps an
    // empty or broken body from wiping the state.
    route("POST", QStringLiteral("/System/Configuration"), [this](const FakeRequest &r) {
        if (!r.json().is_object())
            return badRequest("Configuration expected");
        m_serverConfiguration = r.json();
        return noContent();
    });
    route("GET", QStringLiteral("/System/Configuration/{key}"), [this](const FakeRequest &r) {
        const std::string key = s(r.params.value(QStringLiteral("key")).toLower());
        // The check has to come before the indexing, because indexing with an unknown name would
        // create an empty section and turn a 404 into a lasting null.
        if (!m_named.contains(key))
            return notFound("Configuration not found");
        return FakeResponse::json(m_named[key]);
    });
    // Stores the section whole, and creates it when the name is new, so a later GET finds it.
    route("POST", QStringLiteral("/System/Configuration/{key}"), [this](const FakeRequest &r) {
        m_named[s(r.params.value(QStringLiteral("key")).toLower())] = r.json();
        return noContent();
    });

    // ---- activity, storage, logs ----
    route("GET", QStringLiteral("/System/ActivityLog/Entries"), [this](const FakeRequest &r) {
        // A list set by the test is used as it stands, even when it is empty; only when none is
        // set are five entries made up.
        json entries = m_activity.is_array() ? m_activity : json::array();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; !m_activity.is_array() && i < 5; ++i) {
            // Entries run from newest to oldest, one minute apart, with Ids falling from 100 to
            // 96. Only the first is a warning, so a filter by severity has something to separate.
            json e = {{"Id", 100 - i},
                      {"Name", s(QStringLiteral("demo is playing item %1").arg(i))},
                      {"Type", "VideoPlayback"},
                      {"Date", serverTime(now.addSecs(-60 * i))},
                      {"UserId", s(m_server.demoUserId())},
                      {"Severity", i == 0 ? "Warning" : "Information"}};
            // Entries 0, 2 and 4 carry the short text while 1 and 3 lack the key, so a client
            // meets both forms.
            if (i % 2 == 0)
                e["ShortOverview"] = "From 127.0.0.1";
            entries.push_back(e);
        }
        // Without the argument nothing is filtered; with it, any value other than "true" asks for
        // entries without a user. The made-up entries all name the demo user, so hasUserId=false
        // leaves none of them.
        if (const std::optional<QString> hasUser = r.queryValue(QStringLiteral("hasUserId"))) {
            const bool wanted = hasUser->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            json kept = json::array();
            for (const json &e : entries)
                if ((e.contains("UserId") && !q(e, "UserId").isEmpty()) == wanted)
                    kept.push_back(e);
            entries = kept;
        }
        // Paging comes after the filter. Text that is no number becomes 0, so an unreadable limit
        // gives an empty page.
        const int start = r.queryValue(QStringLiteral("startIndex")).value_or(QStringLiteral("0")).toInt();
        const int limit = r.queryValue(QStringLiteral("limit")).value_or(QStringLiteral("100")).toInt();
        json page = json::array();
        for (int i = start; i < int(entries.size()) && i < start + limit; ++i)
            page.push_back(entries[i]);
        // The total counts the filtered entries and not the page, as a client needs it to know
        // whether more follow: startIndex=3 and limit=10 on five entries return two items with a
        // total of 5.
        return FakeResponse::json(json{{"Items", page}, {"TotalRecordCount", entries.size()}, {"StartIndex", start}});
    });
    route("GET", QStringLiteral("/System/Info/Storage"), [this](const FakeRequest &) {
        // The blank flag is read at request time, so a test can switch the paths off after
        // construction while the sizes stay. All folders report the same device and free space, as
        // if on one disk; /config with 750 free and 250 used comes to a quarter of 1000.
        auto folder = [this](const char *path, qint64 free, qint64 used) {
            return json{{"Path", m_storagePathsBlank ? "" : path}, {"FreeSpace", free}, {"UsedSpace", used}, {"StorageType", "ext4"}, {"DeviceId", "sda1"}};
        };
        return FakeResponse::json(json{{"ProgramDataFolder", folder("/config", 750, 250)},
                                       {"ImageCacheFolder", folder("/config/metadata", 750, 40)},
                                       {"CacheFolder", folder("/cache", 750, 10)},
                                       {"LogFolder", folder("/config/log", 750, 1)},
                                       {"InternalMetadataFolder", folder("/config/metadata", 750, 40)},
                                       {"TranscodingTempFolder", folder("/cache/transcodes", 750, 0)},
                                       {"WebFolder", folder("/usr/share/jellyfin/web", 750, 30)}});
    });
    // The same name is written out again in the list route below, where it decides the dates;
    // change both together.
    const QString logName = QStringLiteral("log_20240501.log");
    m_logs[logName] = QByteArray("[12:00:00] [INF] Startup complete\n");
    // The second log has full dates, CRLF line ends, and information, warning, error and debug
    // lines, while the first has a bare time and LF. A log viewer has to read both shapes.
    m_logs[QStringLiteral("log_20240430.log")] =
        QByteArray("[2024-04-30 23:58:01.112 +00:00] [INF] [12] Main: Jellyfin version: 10.10.7\r\n"
                   "[2024-04-30 23:58:02.340 +00:00] [WRN] [12] Main: The configured cache path is on a slow disk\r\n"
                   "[2024-04-30 23:58:05.901 +00:00] [ERR] [31] TaskManager: Refresh Guide failed: the guide provider did not answer\r\n"
                   "[2024-04-30 23:59:10.004 +00:00] [DBG] [40] Playback: Transcoding job started for demo\r\n"
                   "[2024-04-30 23:59:59.876 +00:00] [INF] [12] Main: Startup complete\r\n");
    route("GET", QStringLiteral("/System/Logs"), [this](const FakeRequest &) {
        json out = json::array();
        for (auto it = m_logs.cbegin(); it != m_logs.cend(); ++it) {
            // Dates are not stored with the logs. The one known name gets the May dates, and any
            // other log, including one a test adds, gets the April dates.
            const bool current = it.key() == QLatin1String("log_20240501.log");
            out.push_back({{"DateCreated", current ? "2024-05-01T00:00:00.0000000Z" : "2024-04-30T00:00:00.0000000Z"},
                           {"DateModified", current ? "2024-05-01T12:00:00.0000000Z" : "2024-04-30T23:59:59.0000000Z"},
                           {"Size", it.value().size()},
                           {"Name", s(it.key())}});
        }
        return FakeResponse::json(out);
    });
    route("GET", QStringLiteral("/System/Logs/Log"), [this](const FakeRequest &r) {
        // The name has to match exactly, including case. A request without one looks up an empty
        // name and normally ends in 404.
        const auto it = m_logs.constFind(r.queryValue(QStringLiteral("name")).value_or(QString()));
        if (it == m_logs.cend())
            return notFound("Log not found");
        return FakeResponse::text(it.value());
    });

    // ---- lists and counts ----
    route("GET", QStringLiteral("/Localization/Countries"), [](const FakeRequest &) {
        // This and the next few lists are fixed answers that depend on no state, kept to an entry
        // or two each.
        return FakeResponse::json(json::array({{{"Name", "US"}, {"DisplayName", "United States"}, {"TwoLetterISORegionName", "US"}},
                                               {{"Name", "FI"}, {"DisplayName", "Finland"}, {"TwoLetterISORegionName", "FI"}}}));
    });
    route("GET", QStringLiteral("/Localization/Cultures"), [](const FakeRequest &) {
        return FakeResponse::json(json::array({{{"Name", "English"}, {"DisplayName", "English"}, {"TwoLetterISOLanguageName", "en"}}}));
    });
    // Value is the number behind the rating's name, the kind of value a policy's MaxParentalRating
    // would hold.
    route("GET", QStringLiteral("/Localization/ParentalRatings"), [](const FakeRequest &) {
        return FakeResponse::json(json::array({{{"Name", "PG"}, {"Value", 10}}, {{"Name", "PG-13"}, {"Value", 13}}}));
    });
    route("GET", QStringLiteral("/Localization/Options"), [](const FakeRequest &) {
        return FakeResponse::json(json::array({{{"Name", "English"}, {"Value", "en-US"}}}));
    });
    // The Id here, and the one for password resets in the next route, equal the provider ids
    // fullPolicy() writes, so a client can find a user's current provider in the list. They have
    // to stay in step.
    route("GET", QStringLiteral("/Auth/Providers"), [](const FakeRequest &) {
        return FakeResponse::json(json::array({{{"Name", "Default"}, {"Id", "Jellyfin.Server.Implementations.Users.DefaultAuthenticationProvider"}}}));
    });
    route("GET", QStringLiteral("/Auth/PasswordResetProviders"), [](const FakeRequest &) {
        return FakeResponse::json(json::array({{{"Name", "Default"}, {"Id", "Jellyfin.Server.Implementations.Users.DefaultPasswordResetProvider"}}}));
    });
    route("GET", QStringLiteral("/Items/Counts"), [this](const FakeRequest &) {
        // Each count is of the items of its kind, as the server keeps them.
        static const std::pair<const char *, const char *> kinds[] = {
            {"MovieCount", "Movie"},        {"SeriesCount", "Series"},     {"EpisodeCount", "Episode"},
            {"ArtistCount", "MusicArtist"}, {"ProgramCount", "Program"},   {"TrailerCount", "Trailer"},
            {"SongCount", "Audio"},         {"AlbumCount", "MusicAlbum"},  {"MusicVideoCount", "MusicVideo"},
            {"BoxSetCount", "BoxSet"},      {"BookCount", "Book"}};
        json counts = json::object();
        // ItemCount is the sum of the kinds in the table, not the length of the item list. With 2
        // films, 1 series, 1 season and 3 episodes it is 6, as seasons and folders have no count
        // of their own.
        int total = 0;
        for (const auto &[key, type] : kinds) {
            int n = 0;
            for (const auto &item : m_server.library()["Items"])
                n += q(item, "Type") == QLatin1String(type);
            counts[key] = n;
            total += n;
        }
        counts["ItemCount"] = total;
        return FakeResponse::json(counts);
    });
    // Only raises a flag for the test to read. The state stays as it is, so plugins marked
    // "Restart" keep that status.
    route("POST", QStringLiteral("/System/Restart"), [this](const FakeRequest &) { m_restart = true; return noContent(); });
    route("POST", QStringLiteral("/System/Shutdown"), [](const FakeRequest &) { return noContent(); });
    route("POST", QStringLiteral("/Branding/Splashscreen"), [this](const FakeRequest &r) {
        // The picture arrives as Base64 text, not as raw bytes. Aborting on errors matters,
        // because Qt's default skips characters outside the alphabet and would accept a raw image
        // as a garbled one. An empty body decodes without error, hence the second check.
        const auto decoded = QByteArray::fromBase64Encoding(r.body, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty())
            return badRequest("Expected a Base64 picture");
        m_splash = decoded.decoded;
        // The upload's type is kept so that the GET can serve the picture under the same one.
        m_splashType = r.header("Content-Type");
        return noContent();
    });
    // Served to anyone, as the server does: the sign-in page shows it.
    m_routes.append({"GET", QStringLiteral("/Branding/Splashscreen")});
    // Registered on the router itself, because route() would answer 401 to a visitor who has not
    // signed in when the server requires it.
    m_server.http().route("GET", QStringLiteral("/Branding/Splashscreen"), [this](const FakeRequest &) {
        if (m_splash.isEmpty())
            return notFound("No splash screen");
        // An upload that named no type is served as PNG.
        return FakeResponse::text(m_splash, 200, m_splashType.isEmpty() ? QByteArray("image/png") : m_splashType);
    });
    // The type may stay behind: the GET looks at the picture first, and the next upload overwrites
    // the type.
    route("DELETE", QStringLiteral("/Branding/Splashscreen"), [this](const FakeRequest &) {
        m_splash.clear();
        return noContent();
    });

    // ---- file system ----
    const QStringList directories = {QStringLiteral("/media"), QStringLiteral("/media/movies"), QStringLiteral("/media/shows"),
                                     QStringLiteral("/media/music")};
    route("GET", QStringLiteral("/Environment/Drives"), [](const FakeRequest &) {
        return FakeResponse::json(json::array({{{"Name", "/"}, {"Path", "/"}, {"Type", "Directory"}}}));
    });
    // The folder list is captured by copy, since the local variable ends with install(). A path
    // that matches nothing gives an empty list and not an error.
    route("GET", QStringLiteral("/Environment/DirectoryContents"), [directories](const FakeRequest &r) {
        QString path = r.queryValue(QStringLiteral("path")).value_or(QString());
        // "/media/" is treated as "/media", but the root keeps its slash, as it would otherwise
        // become empty and match no parent.
        if (path.endsWith(QLatin1Char('/')) && path.size() > 1)
            path.chop(1);
        json out = json::array();
        for (const QString &d : directories) {
            // For /media/movies the parent is /media. For /media the part before the last slash is
            // empty, which the next line reads as the root.
            const QString parent = d.left(d.lastIndexOf(QLatin1Char('/')));
            if ((parent.isEmpty() ? QStringLiteral("/") : parent) == path)
                out.push_back({{"Name", s(d.mid(d.lastIndexOf(QLatin1Char('/')) + 1))}, {"Path", s(d)}, {"Type", "Directory"}});
        }
        // The file entry is added under whatever path was asked for, so a client that wants
        // folders only has to leave the flag out or filter by Type.
        if (flagArg(r, "includeFiles"))
            out.push_back({{"Name", "readme.txt"}, {"Path", s(path + QStringLiteral("/readme.txt"))}, {"Type", "File"}});
        return FakeResponse::json(out);
    });
    route("GET", QStringLiteral("/Environment/ParentPath"), [](const FakeRequest &r) {
        const QString path = r.queryValue(QStringLiteral("path")).value_or(QString());
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        // Covers a path without a slash (-1) and one whose only slash leads it (0); both answer
        // JSON null. /media/movies has its last slash at 6 and answers /media.
        if (slash <= 0)
            return FakeResponse::json(nullptr);
        return FakeResponse::json(s(path.left(slash)));
    });
    // An exact match against the folder list, without the trimming that the folder listing does,
    // so a trailing slash makes the path unknown.
    route("POST", QStringLiteral("/Environment/ValidatePath"), [directories](const FakeRequest &r) {
        const QString path = q(r.json(), "Path");
        return directories.contains(path) ? noContent() : notFound("Path not found");
    });

    // ---- API keys ----
    route("GET", QStringLiteral("/Auth/Keys"), [this](const FakeRequest &) {
        return FakeResponse::json(json{{"Items", m_apiKeys}, {"TotalRecordCount", m_apiKeys.size()}, {"StartIndex", 0}});
    });
    // The new token is not in the answer, which is an empty 204. A client has to list the keys
    // again to show it.
    route("POST", QStringLiteral("/Auth/Keys"), [this](const FakeRequest &r) {
        const auto app = r.queryValue(QStringLiteral("app"));
        if (!app || app->isEmpty())
            return badRequest("App name required");
        m_apiKeys.push_back({{"Id", int(m_apiKeys.size()) + 1}, {"AccessToken", s(newId())}, {"AppName", s(*app)},
                             {"IsActive", true}, {"DateCreated", serverTime(QDateTime::currentDateTimeUtc())}});
        return noContent();
    });
    // Answers 204 whether or not a key matched, unlike the other removals here, which answer 404.
    route("DELETE", QStringLiteral("/Auth/Keys/{key}"), [this](const FakeRequest &r) {
        eraseBy(m_apiKeys, "AccessToken", r.params.value(QStringLiteral("key")));
        return noContent();
    });

    // ---- users ----
    route("GET", QStringLiteral("/Users"), [this](const FakeRequest &) {
        json out = json::array();
        for (const auto &u : m_users)
            out.push_back(userDto(u));
        return FakeResponse::json(out);
    });
    // Open to any signed-in user, as the final false switches off the administrator check. The
    // same holds for the "Me" route that follows.
    route(
        "GET", QStringLiteral("/Users/{userId}"),
        [this](const FakeRequest &r) {
            const json *u = user(r.params.value(QStringLiteral("userId")));
            return u ? FakeResponse::json(userDto(*u)) : notFound("User not found");
        },
        false);
    route(
        "GET", QStringLiteral("/Users/Me"),
        [this](const FakeRequest &r) {
            // An empty result can get this far only when the server works without sign-in, because
            // route() has already answered 401 otherwise; the demo user then stands in.
            const json *u = user(m_server.userForRequest(r).isEmpty() ? m_server.demoUserId() : m_server.userForRequest(r));
            return u ? FakeResponse::json(userDto(*u)) : notFound("User not found");
        },
        false);
    // Names are unique without regard to case: "Demo" is refused while "demo" exists. A new user
    // gets the default policy and so is no administrator, and without a password HasPassword is
    // false.
    route("POST", QStringLiteral("/Users/New"), [this](const FakeRequest &r) {
        const QString name = q(r.json(), "Name");
        if (name.isEmpty() || findBy(m_users, "Name", name))
            return badRequest("A user with that name exists");
        const QString password = q(r.json(), "Password");
        json u = {{"Id", s(newId())}, {"Name", s(name)}, {"Password", s(password)}, {"HasPassword", !password.isEmpty()},
                  {"Policy", fullPolicy(json::object())}, {"Configuration", json::object()}};
        // The list takes a copy, so the answer below can still be built from the local value.
        // Adding may move the stored users, which ends the life of any pointer from user().
        m_users.push_back(u);
        return FakeResponse::json(userDto(u));
    });
    // Shared by the current and the older route, which differ only in where they carry the id. All
    // checks come before the first write, so a refused request changes nothing.
    auto updateUser = [this](const QString &id, const json &body) {
        json *u = user(id);
        if (!u)
            return notFound("User not found");
        if (!body.is_object() || q(body, "Name").isEmpty())
            return badRequest("Name required");
        const QString name = q(body, "Name");
        // Users are compared by address to leave out the one being edited, so saving without a
        // rename, or changing only the case of one's own name, is not a clash. The loop variable
        // has to stay a reference for that.
        for (const auto &other : m_users)
            if (&other != u && q(other, "Name").compare(name, Qt::CaseInsensitive) == 0)
                return FakeResponse::text(QStringLiteral("A user with the name '%1' already exists.").arg(name).toUtf8(), 400);
        (*u)["Name"] = body["Name"];
        // A body without Configuration keeps the stored one. A Policy in the body is ignored here;
        // it changes only through the policy route.
        if (body.contains("Configuration") && body["Configuration"].is_object())
            (*u)["Configuration"] = body["Configuration"];
        return noContent();
    };
    route("POST", QStringLiteral("/Users"), [updateUser](const FakeRequest &r) {
        return updateUser(r.queryValue(QStringLiteral("userId")).value_or(QString()), r.json());
    });
    // The route before 10.9.
    route("POST", QStringLiteral("/Users/{userId}"), [updateUser](const FakeRequest &r) {
        return updateUser(r.params.value(QStringLiteral("userId")), r.json());
    });
    route("POST", QStringLiteral("/Users/{userId}/Policy"), [this](const FakeRequest &r) {
        json *u = user(r.params.value(QStringLiteral("userId")));
        if (!u)
            return notFound("User not found");
        const json policy = r.json();
        // A partial policy is refused here, which makes clients send back the whole one they read.
        // Numbers may be missing altogether, but the loop below refuses an explicit null. The
        // stored policy is written only after both checks.
        if (!policy.is_object() || q(policy, "AuthenticationProviderId").isEmpty() || q(policy, "PasswordResetProviderId").isEmpty())
            return badRequest("The AuthenticationProviderId and PasswordResetProviderId fields are required.");
        // The server's typed policy has no null for these numbers.
        for (const char *key : {"RemoteClientBitrateLimit", "MaxActiveSessions", "LoginAttemptsBeforeLockout",
                                "InvalidLoginAttemptCount"})
            if (policy.contains(key) && policy[key].is_null())
                return badRequest("The JSON value could not be converted to System.Int32.");
        // Stored whole: what the client leaves out is gone.
        (*u)["Policy"] = policy;
        return noContent();
    });
    // Serves both password routes. HasPassword is kept in step with Password, because it is the
    // part that userDto() reports.
    auto setPassword = [this](const QString &id, const json &body) {
        json *u = user(id);
        if (!u)
            return notFound("User not found");
        // A reset wins over a new password in the same body. Without it, {"NewPw": "x"} sets a
        // password, and an empty or missing NewPw clears it and leaves HasPassword false.
        if (body.value("ResetPassword", false)) {
            (*u)["Password"] = "";
            (*u)["HasPassword"] = false;
        } else {
            (*u)["Password"] = body.value("NewPw", "");
            (*u)["HasPassword"] = !body.value("NewPw", std::string()).empty();
        }
        return noContent();
    };
    route("POST", QStringLiteral("/Users/Password"), [setPassword](const FakeRequest &r) {
        return setPassword(r.queryValue(QStringLiteral("userId")).value_or(QString()), r.json());
    });
    // The route before 10.9.
    route("POST", QStringLiteral("/Users/{userId}/Password"), [setPassword](const FakeRequest &r) {
        return setPassword(r.params.value(QStringLiteral("userId")), r.json());
    });
    route("DELETE", QStringLiteral("/Users/{userId}"), [this](const FakeRequest &r) {
        return eraseBy(m_users, "Id", r.params.value(QStringLiteral("userId"))) ? noContent() : notFound("User not found");
    });

    // ---- libraries ----
    route("GET", QStringLiteral("/Library/VirtualFolders"), [this](const FakeRequest &) { return FakeResponse::json(m_libraries); });
    // Name and kind come from the query, while the options come from the body. Library names are
    // compared without regard to case, so the name stays a usable key for the routes that follow.
    route("POST", QStringLiteral("/Library/VirtualFolders"), [this](const FakeRequest &r) {
        const QString name = r.queryValue(QStringLiteral("name")).value_or(QString());
        if (name.isEmpty() || findBy(m_libraries, "Name", name))
            return badRequest("Library exists");
        // A body is optional: without an object the library starts with empty options and no
        // folders.
        json options = r.json().is_object() ? r.json().value("LibraryOptions", json::object()) : json::object();
        json locations = json::array();
        // Locations are derived from PathInfos, so the two lists start out naming the same folders
        // in the same order.
        for (const auto &p : options.value("PathInfos", json::array()))
            locations.push_back(p.value("Path", ""));
        json library = {{"Name", s(name)}, {"Locations", locations}, {"LibraryOptions", options},
                        {"ItemId", s(newId())}, {"RefreshStatus", "Idle"}};
        // The kind is stored only when the client sent one, which leaves the key absent for a
        // mixed library.
        if (auto type = r.queryValue(QStringLiteral("collectionType")))
            library["CollectionType"] = s(*type);
        m_libraries.push_back(library);
        return noContent();
    });
    route("DELETE", QStringLiteral("/Library/VirtualFolders"), [this](const FakeRequest &r) {
        return eraseBy(m_libraries, "Name", r.queryValue(QStringLiteral("name")).value_or(QString())) ? noContent()
                                                                                                        : notFound("No such library");
    });
    // Only the name changes. The ItemId stays, so saving options, which goes by ItemId, still
    // finds the library, while the name-based routes need the new name from now on.
    route("POST", QStringLiteral("/Library/VirtualFolders/Name"), [this](const FakeRequest &r) {
        json *library = findBy(m_libraries, "Name", r.queryValue(QStringLiteral("name")).value_or(QString()));
        if (!library)
            return notFound("No such library");
        (*library)["Name"] = s(r.queryValue(QStringLiteral("newName")).value_or(QString()));
        return noContent();
    });
    // A folder is written twice, to Locations and to PathInfos. With only one of them updated, the
    // folder list and the options of the same library would disagree.
    route("POST", QStringLiteral("/Library/VirtualFolders/Paths"), [this](const FakeRequest &r) {
        json *library = findBy(m_libraries, "Name", q(r.json(), "Name"));
        if (!library)
            return notFound("No such library");
        (*library)["Locations"].push_back(s(q(r.json(), "Path")));
        json &options = (*library)["LibraryOptions"];
        // A library created without a body, or saved with other options, may lack an options
        // object or a PathInfos list, so both are set up before the append.
        if (!options.is_object())
            options = json::object();
        if (!options.contains("PathInfos") || !options["PathInfos"].is_array())
            options["PathInfos"] = json::array();
        options["PathInfos"].push_back({{"Path", s(q(r.json(), "Path"))}});
        return noContent();
    });
    // Name and path come from the query here, whereas adding a path reads them from the body.
    route("DELETE", QStringLiteral("/Library/VirtualFolders/Paths"), [this](const FakeRequest &r) {
        json *library = findBy(m_libraries, "Name", r.queryValue(QStringLiteral("name")).value_or(QString()));
        if (!library)
            return notFound("No such library");
        auto &locations = (*library)["Locations"];
        const std::string path = s(r.queryValue(QStringLiteral("path")).value_or(QString()));
        // The path has to match exactly. Both loops stop right after their erase, since the
        // iterator is no longer valid then.
        for (auto it = locations.begin(); it != locations.end(); ++it) {
            if (*it == path) {
                locations.erase(it);
                // Indexing creates a null PathInfos when there is none, which is why the next line
                // checks for a list. Leaving the entry in place would bring the folder back when
                // the client saves the options it reads.
                json &infos = (*library)["LibraryOptions"]["PathInfos"];
                if (infos.is_array())
                    for (auto info = infos.begin(); info != infos.end(); ++info)
                        if (info->is_object() && info->value("Path", "") == path) {
                            infos.erase(info);
                            break;
                        }
                return noContent();
            }
        }
        return notFound("No such path");
    });
    // The options are replaced whole, so keys the client leaves out are gone, including those no
    // editor shows.
    route("POST", QStringLiteral("/Library/VirtualFolders/LibraryOptions"), [this](const FakeRequest &r) {
        json *library = findBy(m_libraries, "ItemId", q(r.json(), "Id"));
        if (!library)
            return notFound("No such library");
        (*library)["LibraryOptions"] = r.json().value("LibraryOptions", json::object());
        // Without PathInfos in the body the locations stay as they are. An empty list is
        // different: it clears them.
        if ((*library)["LibraryOptions"].contains("PathInfos"))
            locationsFromPathInfos(*library);
        return noContent();
    });
    route("GET", QStringLiteral("/Libraries/AvailableOptions"), [](const FakeRequest &r) {
        return FakeResponse::json(availableLibraryOptions(r.queryValue(QStringLiteral("libraryContentType")).value_or(QString())));
    });
    // The scan is accepted and nothing more; neither the libraries' RefreshStatus nor the scan
    // task's state moves.
    route("POST", QStringLiteral("/Library/Refresh"), [](const FakeRequest &) { return noContent(); });

    // ---- item metadata ----
    auto knownItem = [this](const QString &id) {
        // Reads the media server's library on each call, so items added after construction count
        // as known. Unlike findBy, the comparison minds case.
        for (const auto &item : m_server.library()["Items"]) {
            if (q(item, "Id") == id)
                return true;
        }
        return false;
    };
    route("POST", QStringLiteral("/Items/{itemId}/Refresh"), [knownItem](const FakeRequest &r) {
        return knownItem(r.params.value(QStringLiteral("itemId"))) ? noContent() : notFound("Item not found");
    });
    // The same choices for any item; the id in the path is not checked. The entries differ from
    // the general localization lists above, so a test can tell which source a client used.
    route("GET", QStringLiteral("/Items/{itemId}/MetadataEditor"), [](const FakeRequest &) {
        return FakeResponse::json(json{
            {"ParentalRatingOptions", json::array({{{"Name", "G"}, {"Value", 0}}, {{"Name", "PG-13"}, {"Value", 13}},
                                                   {{"Name", "R"}, {"Value", 17}}})},
            {"Countries", json::array({{{"DisplayName", "Estonia"}, {"Name", "EE"}, {"TwoLetterISORegionName", "EE"}},
                                       {{"DisplayName", "United States"}, {"Name", "US"}, {"TwoLetterISORegionName", "US"}}})},
            {"Cultures", json::array({{{"DisplayName", "English"}, {"Name", "English"}, {"TwoLetterISOLanguageName", "en"},
                                       {"ThreeLetterISOLanguageName", "eng"}},
                                      {{"DisplayName", "Estonian"}, {"Name", "Estonian"}, {"TwoLetterISOLanguageName", "et"},
                                       {"ThreeLetterISOLanguageName", "est"}}})},
            {"ExternalIdInfos", json::array({{{"Name", "TheMovieDb"}, {"Key", "Tmdb"}, {"Type", "Movie"},
                                              {"UrlFormatString", "https://www.themoviedb.org/movie/{0}"}},
                                             {{"Name", "IMDb"}, {"Key", "Imdb"}, {"Type", "Movie"},
                                              {"UrlFormatString", "https://www.imdb.com/title/{0}"}}})},
            {"ContentType", "movies"},
            {"ContentTypeOptions", json::array()}});
    });
    route("GET", QStringLiteral("/Items/{itemId}/RemoteImages"), [this](const FakeRequest &r) {
        const std::string type = s(r.queryValue(QStringLiteral("type")).value_or(QStringLiteral("Primary")));
        // Pictures a test has set for this image type replace the built-in answer. The type
        // defaults to "Primary" when the query names none, and is matched with its case.
        if (m_remoteImages.contains(type)) {
            json providers = json::array();
            // One provider name is added for each picture that has one, so two pictures from the
            // same provider list it twice and a client has to merge them.
            for (const json &image : m_remoteImages[type])
                if (image.contains("ProviderName"))
                    providers.push_back(image["ProviderName"]);
            return FakeResponse::json(json{{"Images", m_remoteImages[type]}, {"TotalRecordCount", m_remoteImages[type].size()},
                                           {"Providers", providers}});
        }
        // The built-in picture takes on the type that was asked for, so a request for backdrops
        // gets one backdrop.
        return FakeResponse::json(json{{"Images", json::array({{{"ProviderName", "TheMovieDb"}, {"Url", "http://127.0.0.1/poster.jpg"},
                                                                 {"Type", type}, {"Language", "en"}}})},
                                       {"TotalRecordCount", 1},
                                       {"Providers", json::array({"TheMovieDb", ""})}});
    });
    route("POST", QStringLiteral("/Items/{itemId}/ContentType"), [](const FakeRequest &) { return noContent(); });
    route("POST", QStringLiteral("/Items/{itemId}"), [this, knownItem](const FakeRequest &r) {
        const QString id = r.params.value(QStringLiteral("itemId"));
        if (!knownItem(id))
            return notFound("Item not found");
        const json edit = r.json();
        if (!edit.is_object())
            return badRequest("Item expected");
        // Keeps the body exactly as sent, before the protected fields are left out, so a test can
        // check what the editor posted and not just the result.
        m_editedItems[s(id)] = edit;
        // Applied as a server applies them: what the editor sends replaces the
        // stored fields; identity, media and user data stay the server's.
        static const std::set<std::string> kept = {"Id", "ServerId", "Type", "IsFolder", "ParentId", "Path", "MediaSources",
                                                   "MediaStreams", "ImageTags", "BackdropImageTags", "UserData",
                                                   "RunTimeTicks", "LocationType", "MediaType", "ChildCount"};
        // Works on a copy of the stored item and hands it back through putItems, which takes a
        // list, hence the array of one.
        json stored = m_server.storedItem(id);
        // Keys missing from the edit keep their stored value, and a key sent as null is stored as
        // null. {"Name": "A", "Path": "/x"} changes the name and leaves the path alone.
        for (auto it = edit.begin(); it != edit.end(); ++it)
            if (!kept.contains(it.key()))
                stored[it.key()] = it.value();
        m_server.putItems(json::array({stored}));
        return noContent();
    });
    for (const char *type : {"Book", "BoxSet", "Movie", "MusicAlbum", "MusicArtist", "MusicVideo", "Person", "Series", "Trailer"}) {
        // One route for each item type, as the type is part of the path. Capturing the bare
        // pointer is enough, because string literals live as long as the program.
        route("POST", QStringLiteral("/Items/RemoteSearch/") + QLatin1String(type), [this, type](const FakeRequest &r) {
            // An answer set by the test applies to all types and is read at request time. Null
            // means unset, so an empty list can be used to play a search without results.
            if (!m_searchAnswer.is_null())
                return FakeResponse::json(m_searchAnswer);
            // The built-in result repeats the name searched for, so the client sees a match
            // whatever was typed.
            const QString name = q(r.json().value("SearchInfo", json::object()), "Name");
            return FakeResponse::json(json::array({{{"Name", s(name)}, {"ProductionYear", 2001}, {"SearchProviderName", "TheMovieDb"},
                                                    {"ProviderIds", {{"Tmdb", "101"}}}, {"Type", type}}}));
        });
    }
    route("POST", QStringLiteral("/Items/RemoteSearch/Apply/{itemId}"), [](const FakeRequest &) { return noContent(); });
    // Only the presence of the URL is checked; nothing is fetched, and the item's images stay as
    // they were.
    route("POST", QStringLiteral("/Items/{itemId}/RemoteImages/Download"), [](const FakeRequest &r) {
        return r.queryValue(QStringLiteral("imageUrl")) ? noContent() : badRequest("Image URL required");
    });
    route("DELETE", QStringLiteral("/Items/{itemId}/Images/{imageType}"), [](const FakeRequest &) { return noContent(); });
    route("POST", QStringLiteral("/Items/{itemId}/Images/{imageType}"), [](const FakeRequest &r) {
        // The same strict decoding as for the splash screen, so a client that posts raw image
        // bytes is refused. The picture is checked but not stored.
        const auto decoded = QByteArray::fromBase64Encoding(r.body, QByteArray::AbortOnBase64DecodingErrors);
        return decoded && !decoded.decoded.isEmpty() ? noContent() : badRequest("Expected a Base64 picture");
    });

    // Sends whatever m_writeAccess holds when the request arrives, so a test can change the
    // outcome between two calls.
    route("GET", QStringLiteral("/Velkora/Libraries/CheckWriteAccess"), [this](const FakeRequest &) {
        return FakeResponse::json(m_writeAccess);
    });

    // ---- tasks ----
    route("GET", QStringLiteral("/ScheduledTasks"), [this](const FakeRequest &) { return FakeResponse::json(m_tasks); });
    route("GET", QStringLiteral("/ScheduledTasks/{taskId}"), [this](const FakeRequest &r) {
        const json *task = findBy(m_tasks, "Id", r.params.value(QStringLiteral("taskId")));
        return task ? FakeResponse::json(*task) : notFound("Task not found");
    });
    // Starting and stopping a task only sets its state. A started task stays "Running" until the
    // DELETE route sets it to "Idle"; it does not finish by itself and its last result does not
    // change.
    auto setTaskState = [this](const QString &id, const char *state) {
        json *task = findBy(m_tasks, "Id", id);
        if (!task)
            return notFound("Task not found");
        (*task)["State"] = state;
        return noContent();
    };
    route("POST", QStringLiteral("/ScheduledTasks/Running/{taskId}"),
          [setTaskState](const FakeRequest &r) { return setTaskState(r.params.value(QStringLiteral("taskId")), "Running"); });
    route("DELETE", QStringLiteral("/ScheduledTasks/Running/{taskId}"),
          [setTaskState](const FakeRequest &r) { return setTaskState(r.params.value(QStringLiteral("taskId")), "Idle"); });
    // The list replaces all triggers of the task, so an empty list removes them, and adding one
    // means sending the old ones along.
    route("POST", QStringLiteral("/ScheduledTasks/{taskId}/Triggers"), [this](const FakeRequest &r) {
        json *task = findBy(m_tasks, "Id", r.params.value(QStringLiteral("taskId")));
        if (!task)
            return notFound("Task not found");
        if (!r.json().is_array())
            return badRequest("Trigger list expected");
        (*task)["Triggers"] = r.json();
        return noContent();
    });

    // ---- plugins ----
    route("GET", QStringLiteral("/Repositories"), [this](const FakeRequest &) { return FakeResponse::json(m_repositories); });
    // The whole list is replaced, which is also how a client adds or removes a repository. The
    // packages on offer do not follow from it.
    route("POST", QStringLiteral("/Repositories"), [this](const FakeRequest &r) {
        if (!r.json().is_array())
            return badRequest("Repository list expected");
        m_repositories = r.json();
        return noContent();
    });
    route("GET", QStringLiteral("/Packages"), [this](const FakeRequest &) { return FakeResponse::json(m_packages); });
    // Installing a catalogue release: a new plugin waits for the restart;
    // an installed one is updated after it.
    route("POST", QStringLiteral("/Packages/Installed/{name}"), [this](const FakeRequest &r) {
        json *package = findBy(m_packages, "name", r.params.value(QStringLiteral("name")));
        const QString version = r.queryValue(QStringLiteral("version")).value_or(QString());
        // The package is tested first, so the version search never goes through a null pointer. A
        // request without a version finds no release and is answered 404.
        if (!package || !findBy((*package)["versions"], "version", version))
            return notFound("Package not found");
        const QString guid = q(*package, "guid");
        if (json *installed = findBy(m_plugins, "Id", guid)) {
            (*installed)["Status"] = "Restart";
            return noContent();
        }
        // A new plugin, by contrast, shows the requested version at once, next to the "Restart"
        // status.
        m_plugins.push_back({{"Name", (*package)["name"]}, {"Version", s(version)}, {"Description", (*package)["description"]},
                             {"Id", s(guid)}, {"CanUninstall", true}, {"HasImage", false}, {"Status", "Restart"}});
        return noContent();
    });
    route("GET", QStringLiteral("/Plugins/{pluginId}/{version}/Image"), [this](const FakeRequest &r) {
        const json *p = findBy(m_plugins, "Id", r.params.value(QStringLiteral("pluginId")));
        // The version in the path has to be the installed one, so a client that asks with a
        // catalogue version gets 404 even when the plugin has an image.
        if (!p || !p->value("HasImage", false) || q(*p, "Version") != r.params.value(QStringLiteral("version")))
            return notFound("Image not found");
        return FakeResponse::text(pluginImage(q(*p, "Name")), 200, "image/png");
    }, false);
    route("GET", QStringLiteral("/web/ConfigurationPages"), [this](const FakeRequest &) {
        return FakeResponse::json(m_configurationPages);
    });
    route("GET", QStringLiteral("/Plugins"), [this](const FakeRequest &) { return FakeResponse::json(m_plugins); });
    // Both id and version have to match, so a request made with an outdated version is answered
    // 404. The id ignores case; the version does not.
    auto plugin = [this](const FakeRequest &r) -> json * {
        json *p = findBy(m_plugins, "Id", r.params.value(QStringLiteral("pluginId")));
        return p && q(*p, "Version") == r.params.value(QStringLiteral("version")) ? p : nullptr;
    };
    route("POST", QStringLiteral("/Plugins/{pluginId}/{version}/Enable"), [plugin](const FakeRequest &r) {
        json *p = plugin(r);
        if (!p)
            return notFound("Plugin not found");
        (*p)["Status"] = "Restart";
        return noContent();
    });
    route("POST", QStringLiteral("/Plugins/{pluginId}/{version}/Disable"), [plugin](const FakeRequest &r) {
        json *p = plugin(r);
        if (!p)
            return notFound("Plugin not found");
        (*p)["Status"] = "Disabled";
        return noContent();
    });
    route("DELETE", QStringLiteral("/Plugins/{pluginId}/{version}"), [this, plugin](const FakeRequest &r) {
        if (!plugin(r))
            return notFound("Plugin not found");
        // The lookup above has checked the version. Removing by id alone hits the same entry,
        // because both searches stop at the first match.
        eraseBy(m_plugins, "Id", r.params.value(QStringLiteral("pluginId")));
        return noContent();
    });

    // ---- devices ----
    route("GET", QStringLiteral("/Devices"), [this](const FakeRequest &) {
        return FakeResponse::json(json{{"Items", m_devices}, {"TotalRecordCount", m_devices.size()}, {"StartIndex", 0}});
    });
    route("DELETE", QStringLiteral("/Devices"), [this](const FakeRequest &r) {
        return eraseBy(m_devices, "Id", r.queryValue(QStringLiteral("id")).value_or(QString())) ? noContent() : notFound("Device not found");
    });
    // A body without CustomName stores null, which is how a client takes a custom name away again.
    route("POST", QStringLiteral("/Devices/Options"), [this](const FakeRequest &r) {
        json *device = findBy(m_devices, "Id", r.queryValue(QStringLiteral("id")).value_or(QString()));
        if (!device)
            return notFound("Device not found");
        (*device)["CustomName"] = r.json().value("CustomName", json());
        return noContent();
    });

    // ---- backups ----
    const QString backupBase = m_options.legacyBackupRoutes ? QStringLiteral("/System/Backups") : QStringLiteral("/Backup");
    // The base path is chosen once, when the routes are set up: /System/Backups with the legacy
    // option, /Backup without it. Just one of the two sets exists in a given fake, so a client
    // that tries the wrong one finds no such route.
    route("GET", backupBase, [this](const FakeRequest &) { return FakeResponse::json(m_backups); });
    // The legacy set creates a backup by posting to the base path itself; the other one uses
    // /Create under it.
    route("POST", m_options.legacyBackupRoutes ? backupBase : backupBase + QStringLiteral("/Create"), [this](const FakeRequest &r) {
        // The file is numbered by the length of the list: with the one seeded backup, the next is
        // jellyfin-backup-2.zip. The size is 50 MiB, 50 * 1048576 = 52428800, and the options
        // repeat what the client asked for.
        json manifest = {{"ServerVersion", "10.11.0"}, {"BackupEngineVersion", "0.2.0"},
                         {"DateCreated", serverTime(QDateTime::currentDateTimeUtc())},
                         {"Path", s(QStringLiteral("/config/data/backups/jellyfin-backup-%1.zip").arg(m_backups.size() + 1))},
                         {"Size", 52428800},
                         {"Options", r.json().is_object() ? r.json() : json::object()}};
        m_backups.push_back(manifest);
        return FakeResponse::json(manifest);
    });
    // ArchiveFileName has to hold the full path as listed, not just the file name. Nothing is
    // restored; the answer only says whether the backup is known.
    route("POST", backupBase + QStringLiteral("/Restore"), [this](const FakeRequest &r) {
        return findBy(m_backups, "Path", q(r.json(), "ArchiveFileName")) ? noContent() : notFound("Backup not found");
    });
    route("GET", backupBase + QStringLiteral("/Manifest"), [this](const FakeRequest &r) {
        const json *backup = findBy(m_backups, "Path", r.queryValue(QStringLiteral("path")).value_or(QString()));
        return backup ? FakeResponse::json(*backup) : notFound("Backup not found");
    });

    // ---- live TV set-up ----
    auto saveInto = [this](const char *listKey, const json &body) {
        // A reference into the "livetv" section, so what is saved here also shows up when that
        // section is read. If the section was replaced by one without this list, it starts as null
        // and push_back makes an array of it.
        json &list = m_named["livetv"][listKey];
        json entry = body;
        // An entry without an id is new and gets one. One with an id replaces the entry that has
        // it, or is added under that id when none does.
        if (q(entry, "Id").isEmpty())
            entry["Id"] = s(newId());
        // Stored whole, as the server does.
        if (json *existing = findBy(list, "Id", q(entry, "Id")))
            *existing = entry;
        else
            list.push_back(entry);
        // The saved entry goes back to the client, which learns the new id this way.
        return entry;
    };
    route("GET", QStringLiteral("/LiveTv/TunerHosts/Types"), [](const FakeRequest &) {
        return FakeResponse::json(json::array({{{"Name", "HDHomeRun"}, {"Id", "hdhomerun"}}, {{"Name", "M3U Tuner"}, {"Id", "m3u"}}}));
    });
    // The discovered tuner has the address of the seeded one but another DeviceId, and discovery
    // adds nothing to TunerHosts; the client has to post the tuner to save it.
    route("GET", QStringLiteral("/LiveTv/Tuners/Discover"), [](const FakeRequest &) {
        return FakeResponse::json(json::array({{{"Url", "http://127.0.0.1:5004"}, {"Type", "hdhomerun"}, {"DeviceId", "ABCD1234"},
                                                {"FriendlyName", "Found tuner"}}}));
    });
    route("POST", QStringLiteral("/LiveTv/TunerHosts"), [saveInto](const FakeRequest &r) {
        if (!r.json().is_object() || q(r.json(), "Type").isEmpty())
            return badRequest("Tuner type required");
        return FakeResponse::json(saveInto("TunerHosts", r.json()));
    });
    // The list is looked up for each request instead of being held by reference, since posting the
    // configuration section can replace it.
    route("DELETE", QStringLiteral("/LiveTv/TunerHosts"), [this](const FakeRequest &r) {
        return eraseBy(m_named["livetv"]["TunerHosts"], "Id", r.queryValue(QStringLiteral("id")).value_or(QString())) ? noContent()
                                                                                                                      : notFound("Tuner not found");
    });
    route("POST", QStringLiteral("/LiveTv/Tuners/{tunerId}/Reset"), [](const FakeRequest &) { return noContent(); });
    route("POST", QStringLiteral("/LiveTv/ListingProviders"), [saveInto](const FakeRequest &r) {
        if (!r.json().is_object() || q(r.json(), "Type").isEmpty())
            return badRequest("Provider type required");
        return FakeResponse::json(saveInto("ListingProviders", r.json()));
    });
    route("DELETE", QStringLiteral("/LiveTv/ListingProviders"), [this](const FakeRequest &r) {
        return eraseBy(m_named["livetv"]["ListingProviders"], "Id", r.queryValue(QStringLiteral("id")).value_or(QString()))
            ? noContent()
            : notFound("Provider not found");
    });
    route("GET", QStringLiteral("/LiveTv/ListingProviders/SchedulesDirect/Countries"), [](const FakeRequest &) {
        // Deliberately uneven in shape: the European list has a plain number among its objects,
        // and "Note" holds a text where the regions hold lists. A client has to check the type of
        // each value before reading names from it.
        return FakeResponse::json(json{{"North America", json::array({{{"fullName", "United States"}, {"shortName", "USA"}}})},
                                       {"Europe", json::array({{{"fullName", "Finland"}, {"shortName", "FIN"}}, 3})},
                                       {"Note", "x"}});
    });
    route("GET", QStringLiteral("/LiveTv/ListingProviders/Lineups"), [](const FakeRequest &r) {
        // Only the presence of both arguments is checked; any country and location get the same
        // lineup. Its Id equals the ListingsId of the seeded provider, so a client can mark the
        // current choice.
        if (!r.queryValue(QStringLiteral("country")) || !r.queryValue(QStringLiteral("location")))
            return badRequest("Country and location required");
        return FakeResponse::json(json::array({{{"Name", "Antenna"}, {"Id", "USA-OTA-12345"}}}));
    });
    route("POST", QStringLiteral("/LiveTv/ChannelMappings"), [this](const FakeRequest &r) {
        json *provider = findBy(m_named["livetv"]["ListingProviders"], "Id", q(r.json(), "ProviderId"));
        if (!provider)
            return notFound("Provider not found");
        (*provider)["ChannelMappings"].push_back({{"Name", r.json().value("TunerChannelId", "")}, {"Value", r.json().value("ProviderChannelId", "")}});
        return FakeResponse::json(json{{"Id", r.json().value("TunerChannelId", "")}});
    });

    // ---- SyncPlay and the clock ----
    route(
        "GET", QStringLiteral("/SyncPlay/List"), [this](const FakeRequest &) { return FakeResponse::json(m_groups); }, false);
    route(
        "GET", QStringLiteral("/SyncPlay/{id}"),
        [this](const FakeRequest &r) {
            const json *group = findBy(m_groups, "GroupId", r.params.value(QStringLiteral("id")));
            return group ? FakeResponse::json(*group) : notFound("Group not found");
        },
        false);
    // All actions share one handler that is told apart by the path captured with it. New, Join and
    // Leave change the groups; the others are only written to the log and answered with 204.
    for (const char *action : {"New", "Join", "Leave", "SetNewQueue", "SetIgnoreWait", "Ready", "Buffering", "Ping", "Pause",
                               "Unpause", "Stop", "Seek", "NextItem", "PreviousItem", "SetPlaylistItem", "MovePlaylistItem",
                               "RemoveFromPlaylist", "SetShuffleMode", "SetRepeatMode", "Queue"}) {
        const QString path = QStringLiteral("/SyncPlay/") + QLatin1String(action);
        route(
            "POST", path,
            [this, path](const FakeRequest &r) {
                // Logged before anything is checked, so a join that is refused below is in the log
                // too, in the order the requests came.
                m_syncPlayLog.append({path, r.json()});
                const QString name = userNameOf(r);
                if (path.endsWith(QLatin1String("/New"))) {
                    // The caller becomes the first participant. The new GroupId is not in the
                    // answer, so a client finds it through the group list.
                    m_groups.push_back({{"GroupId", s(newId())}, {"GroupName", r.json().value("GroupName", "")}, {"State", "Idle"},
                                        {"Participants", json::array({s(name)})},
                                        {"LastUpdatedAt", serverTime(QDateTime::currentDateTimeUtc())}});
                } else if (path.endsWith(QLatin1String("/Join"))) {
                    json *group = findBy(m_groups, "GroupId", q(r.json(), "GroupId"));
                    if (!group)
                        return badRequest("Group does not exist");
                    (*group)["Participants"].push_back(s(name));
                } else if (path.endsWith(QLatin1String("/Leave"))) {
                    // The request names no group, so the caller is taken out of each group that
                    // lists the name. A group stays in the list when its last participant has
                    // left.
                    for (auto &group : m_groups) {
                        auto &people = group["Participants"];
                        for (auto it = people.begin(); it != people.end(); ++it) {
                            if (*it == s(name)) {
                                people.erase(it);
                                // Stops after the first entry in this group, as the erase has made
                                // the iterator invalid; the outer loop goes on with the next
                                // group.
                                break;
                            }
                        }
                    }
                }
                return noContent();
            },
            false);
    }
    // The clock answers without a sign-in.
    m_routes.append({"GET", QStringLiteral("/GetUtcTime")});
    m_server.http().route("GET", QStringLiteral("/GetUtcTime"), [this](const FakeRequest &r) {
        // The request reaches the server toServerMs after it was sent, and
        // the answer comes back fromServerMs after that.
        static const QRegularExpression device(QStringLiteral("DeviceId=\"([^\"]*)\""));
        // The device id is cut from the Authorization header, where it stands as DeviceId="...".
        // Without one the lookup uses an empty key.
        const QRegularExpressionMatch match = device.match(QString::fromUtf8(r.header("Authorization")));
        const auto own = m_deviceClockDelays.constFind(match.hasMatch() ? match.captured(1) : QString());
        // A device with delays of its own uses those, and others use the common pair, so two
        // clients in one test can have different network paths to the same clock.
        const auto [to, from] = own != m_deviceClockDelays.constEnd() ? *own : std::pair(m_toServerMs, m_fromServerMs);
        // The handler runs at once, so the outbound delay is added by hand. With a skew of 5000 ms
        // and delays of 40 and 60, a request sent at T is stamped T + 5040 and answered at about T
        // + 100. Halving the round trip gives an offset of 4990, wrong by (40 - 60) / 2 = -10 ms;
        // equal delays would give exactly 5000.
        const QDateTime received = QDateTime::fromMSecsSinceEpoch(serverNowMs() + to, Qt::UTC);
        const std::string at = serverTime(received);
        // Both stamps are equal, as if the server took no time to answer, so the whole round trip
        // counts as network delay.
        FakeResponse answer = FakeResponse::json(json{{"RequestReceptionTime", at}, {"ResponseTransmissionTime", at}});
        // The answer is held back for both legs together, since the client measures only the full
        // round trip.
        answer.delayMs = to + from;
        return answer;
    });
}

// The skew applies to the clock route. Dates written for new API keys, backups and groups take the
// machine's own clock and do not shift with it.
qint64 FakeAdminServer::serverNowMs() const { return QDateTime::currentMSecsSinceEpoch() + m_clockSkewMs; }

} // namespace tarvo::test
