// Every screen of the route table as a viewer sees it, in one form and one
// language: the application as main composes it against the demo server's
// content, a user signed in by keys (the administrator where administration
// is visited). On
// each screen the arrows walk through its controls and its dialogs open by
// Return and close by Escape; at every stop the window must show exactly one
// focus frame, on the item that holds the keys, no text cut without an
// ellipsis and no one-word label of a button or tab shortened at all, no
// Arabic text drawn letter by letter, no popup, menu, bar or text past the
// window's edge or a clipping parent's at an unchanged window size, no texts of the live TV player drawn over
// each other, no English text of a message the language translates and no QML
// warning; in right-to-left each screen's items, texts and rows stand at the
// mirror of their left-to-right places, and the focused cards of home's rows
// too. A key the event loop does not answer ends the run
// with the screen that froze (a watchdog thread).
//
// TARVO_SWEEP_FORM picks the form (tv 1920x1080, desktop 1280x720, phone
// 430x932, desktopwide: the desktop at 1920x1080), TARVO_SWEEP_LOCALE the
// language (en by default), TARVO_SWEEP_LOOK the look (the first by default,
// or "glass"). TARVO_SWEEP_WALK=arrival checks each screen as it arrives and
// after its first key only (and each wizard step as it shows), without the
// arrows' walk and the dialogs: the forms, languages and looks that add to
// those swept in full, at a fraction of their time. Each finding
// prints with its screen; one a line of screen_sweep_open_findings.txt names
// is reported and tolerated until it is mended, any other fails the screen.
// A stop with a finding is saved as a picture in TARVO_SWEEP_OUTPUT, and
// with TARVO_SWEEP_SHOTS=arrival every screen as it arrives.

#include "app/tarvo_application.h"
#include "playback_core/playback_manager.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/destinations.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_table.h"
#include "util/services/service_registry.h"

#include "application_start.h"
#include "demo/demo_identity.h"
#include "demo/demo_library.h"
#include "demo/demo_services.h"
#include "english_texts.h"
#include "fakes/await_task.h"
#include "fakes/fake_achievements_plugin.h"
#include "fakes/fake_admin_server.h"
#include "fakes/fake_games_plugin.h"
#include "fakes/fake_media_server.h"
#include "focus_frames.h"
#include "frame_counter.h"
#include "quick_items.h"
#include "screen_sweep_checks.h"
#include "test_clips.h"
#include "test_registry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMutex>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// The demo server as its program composes it (films and series, music,
// books, the audiobook, photos, people, collections, live TV, the request
// service, administration, the games and achievements plugins), its films
// and episodes all playing one short clip. It keeps every string its answers
// held.
class SweepDemoServer {
public:
    SweepDemoServer() = default;
    ~SweepDemoServer()
    {
        m_library.reset();
        m_services.reset();
        m_achievements.reset();
        m_games.reset();
        m_admin.reset();
        m_server.reset();
    }
    SweepDemoServer(const SweepDemoServer &) = delete;
    SweepDemoServer &operator=(const SweepDemoServer &) = delete;

    template <typename F>
    void run(F &&f)
    {
        f();
    }

    bool start(const QString &dataDir)
    {
        bool ok = false;
        run([&] {
            FakeMediaServerOptions options;
            options.serverId = demoServerId(FakeFlavour::jellyfin, dataDir);
            // As the demo program serves it: the data folder's files (the
            // books, songs and photos the library makes there), one clip for
            // the other items.
            options.mediaDir = dataDir;
            if (!QDir().mkpath(options.mediaDir)
                || !makeVideoClip(options.mediaDir + QStringLiteral("/default.mp4"), 320, 180, 30))
                return;
            m_serverId = options.serverId;
            m_server = std::make_unique<FakeMediaServer>(options);
            m_admin = std::make_unique<FakeAdminServer>(*m_server);
            m_games = std::make_unique<FakeGamesPlugin>(*m_server);
            m_games->addLibraryFolder();
            m_games->seedDemoLibrary();
            m_achievements = std::make_unique<FakeAchievementsPlugin>(*m_server);
            m_achievements->seedDemo();
            m_achievements->seedSpendingAndStats();
            m_services = std::make_unique<DemoServices>(*m_server, *m_admin, QString());
            m_server->http().setAnswerObserver([this](const FakeRequest &, const FakeResponse &response) {
                keepStrings(response.body);
            });
            ok = m_server->start(0);
            m_library = std::make_unique<DemoLibrary>(*m_server, dataDir);
            m_library->prepare([](bool ready, const QString &message) {
                if (!ready)
                    qInfo() << "demo media not ready:" << message;
            });
            m_admin->listServerLibraries();
            m_origin = m_server->origin();
            m_items = m_server->library();
            if (!m_server->liveTv().channels.empty())
                m_channel = QString::fromStdString(m_server->liveTv().channels.front().value("Id", ""));
            for (const json &user : m_admin->users()) {
                if (m_userName.isEmpty())
                    m_userName = QString::fromStdString(user.value("Name", ""));
                if (m_userId.isEmpty())
                    m_userId = QString::fromStdString(user.value("Id", ""));
            }
            if (!m_admin->tasks().empty())
                m_taskId = QString::fromStdString(m_admin->tasks().front().value("Id", ""));
        });
        return ok;
    }

    QString origin() const { return m_origin; }
    QString serverId() const { return m_serverId; }
    const json &items() const { return m_items; }
    // A live TV channel's id, the administration's first user and task.
    QString channel() const { return m_channel; }
    QString userName() const { return m_userName; }
    QString userId() const { return m_userId; }
    QString taskId() const { return m_taskId; }
    QSet<QString> strings()
    {
        QMutexLocker lock(&m_stringsLock);
        return m_strings;
    }

private:
    void keepStrings(const QByteArray &body)
    {
        if (body.isEmpty() || (body.front() != '{' && body.front() != '['))
            return;
        const json answer = json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
        if (answer.is_discarded())
            return;
        QSet<QString> found;
        collectJsonStrings(answer, found);
        QMutexLocker lock(&m_stringsLock);
        m_strings.unite(found);
    }

    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeAdminServer> m_admin;
    std::unique_ptr<FakeGamesPlugin> m_games;
    std::unique_ptr<FakeAchievementsPlugin> m_achievements;
    std::unique_ptr<DemoServices> m_services;
    std::unique_ptr<DemoLibrary> m_library;
    QString m_origin;
    QString m_serverId;
    QString m_channel;
    QString m_userName;
    QString m_userId;
    QString m_taskId;
    json m_items;
    QMutex m_stringsLock;
    QSet<QString> m_strings;
};

// Ends the run when the interface thread stops answering: a timer of that
// thread beats; a thread of its own prints the screen it froze on and aborts
// once no beat came within the limit (a freeze ignores every key and the
// test's own time limit alike).
class FreezeWatchdog {
public:
    void start(int limitMs)
    {
        m_limitMs = limitMs;
        beat();
        QObject::connect(&m_beat, &QTimer::timeout, &m_beat, [this] { beat(); });
        m_beat.start(100);
        m_thread = std::thread([this] { watch(); });
    }
    void stop()
    {
        {
            std::lock_guard lock(m_lock);
            m_stopped = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        m_beat.stop();
    }
    ~FreezeWatchdog() { stop(); }
    void setWhere(const QString &where)
    {
        std::lock_guard lock(m_lock);
        m_where = where.toUtf8();
    }

private:
    static qint64 now()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void beat() { m_lastBeat = now(); }
    void watch()
    {
        std::unique_lock lock(m_lock);
        while (!m_stopped) {
            m_wake.wait_for(lock, std::chrono::milliseconds(250));
            const qint64 silent = now() - m_lastBeat;
            if (!m_stopped && silent > m_limitMs) {
                std::fprintf(stderr, "SWEEP FREEZE: the interface thread has not answered for %lld ms on %s\n",
                             static_cast<long long>(silent), m_where.constData());
                std::fflush(stderr);
                std::abort();
            }
        }
    }

    QTimer m_beat;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopped = false;
    QByteArray m_where;
    std::atomic<qint64> m_lastBeat{0};
    int m_limitMs = 30000;
};

// The QML warnings printed since the last look, from any thread.
QMutex g_warningsLock;
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

void keepQmlWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        static const QRegularExpression fault(
            QStringLiteral("Binding loop|TypeError|ReferenceError|undefined|non-existent property|Unable to assign"));
        const QByteArray category(context.category ? context.category : "");
        const bool fromQml = message.contains(QLatin1String(".qml")) || category.startsWith("qml") || category == "js";
        if (fromQml && fault.match(message).hasMatch()) {
            QMutexLocker lock(&g_warningsLock);
            g_warnings << message;
        }
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

QStringList takeQmlWarnings()
{
    QMutexLocker lock(&g_warningsLock);
    return std::exchange(g_warnings, {});
}

// A line of the list of findings still open: the form, the language and
// the screen ("*" for any), the kind, and a pattern ("*" for any text) that
// the finding's description contains.
struct OpenFinding {
    QString form;
    QString locale;
    QString screen;
    QString kind;
    QRegularExpression pattern;
    QString line;
};

QList<OpenFinding> readOpenFindings(const QString &path, QString &error)
{
    QList<OpenFinding> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read ") + path;
        return out;
    }
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(QStringLiteral(" | "));
        if (fields.size() < 6) {
            error = QStringLiteral("%1:%2: not \"form | locale | screen | kind | pattern | description\"").arg(path).arg(number);
            return {};
        }
        const QRegularExpression pattern(
            QRegularExpression::wildcardToRegularExpression(fields.at(4).trimmed(), QRegularExpression::UnanchoredWildcardConversion));
        out.append({fields.at(0).trimmed(), fields.at(1).trimmed(), fields.at(2).trimmed(), fields.at(3).trimmed(), pattern,
                    line});
    }
    return out;
}

struct Visit {
    QString screen;
    QString location;
    // Controls that open a dialog, a sheet or a menu by Return.
    QStringList openers;
    // Only in these forms; empty: every form.
    QStringList forms;
    // Only in these languages; empty: every one.
    QStringList locales;
    // A screen reached from `location` by Return on this control (a player
    // from its item's page); `entered` is the start of its path, and `then`
    // a location pushed once Return played without opening it.
    QString enter = {};
    QString entered = {};
    QString then = {};
    // A control that moves on to the screen's next step by Return (a
    // wizard's Next), pressed up to `steps` times.
    QString stepper = {};
    int steps = 0;
    // A page without a path of its own, pushed by its screen's name over
    // `location` (the SyncPlay page).
    QString page = {};
};

// The window of each form ("desktopwide": the desktop at 1920x1080).
QSize formWindowSize(const QString &form)
{
    if (form == QLatin1String("tv") || form == QLatin1String("desktopwide"))
        return {1920, 1080};
    return form == QLatin1String("phone") ? QSize(430, 932) : QSize(1280, 720);
}

const char *keyName(int key)
{
    switch (key) {
    case Qt::Key_Up: return "Up";
    case Qt::Key_Down: return "Down";
    case Qt::Key_Left: return "Left";
    case Qt::Key_Right: return "Right";
    case Qt::Key_Return: return "Return";
    case Qt::Key_Escape: return "Escape";
    default: return "a key";
    }
}

} // namespace

class ScreenSweepEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<SweepDemoServer> m_demo;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_form;
    QString m_locale;
    QSize m_size;
    // Each screen only as it arrives and after its first key (TARVO_SWEEP_WALK=arrival).
    bool m_arrivalOnly = false;
    EnglishTextReader m_english;
    QList<OpenFinding> m_open;
    QString m_outputDir;
    FreezeWatchdog m_watchdog;

    struct Finding {
        QString screen;
        QString kind;
        QString detail;
        bool open = false;
    };
    QList<Finding> m_findings;
    QSet<QString> m_openLinesSeen;
    // This screen's: its name, the findings seen on it and the new ones.
    QString m_screen;
    QSet<QString> m_seenHere;
    QStringList m_newHere;
    int m_shotsHere = 0;
    bool m_shotArrivals = false;
    QStringList m_slowKeys;
    // The signed-in server as the application keeps it.
    QString m_serverId;
    // Whether the setup wizard, due on the first sign-in, steps aside (it
    // does but while the sweep visits it).
    bool m_wizardAside = true;
    // Each screen's places in right to left, at its arrival.
    QHash<QString, QHash<QString, MirrorPlace>> m_rightToLeftPlaces;

    AppRouter &router() { return m_app->navigation().router(); }
    bool tv() const { return m_form == QLatin1String("tv"); }

    QString idOfType(const char *type) const
    {
        for (const json &item : m_demo->items().value("Items", json::array())) {
            if (item.value("Type", "") == type)
                return QString::fromStdString(item.value("Id", ""));
        }
        return {};
    }
    QString libraryOf(const char *collectionType) const
    {
        for (const json &item : m_demo->items().value("Items", json::array())) {
            if (item.value("Type", "") == "CollectionFolder" && item.value("CollectionType", "") == collectionType)
                return QString::fromStdString(item.value("Id", ""));
        }
        return {};
    }

    // The screens, in the route table's order; a route a row does not
    // visit is named in notVisited().
    QList<Visit> visits() const
    {
        const QString films = libraryOf("movies");
        const QString shows = libraryOf("tvshows");
        const QString film = idOfType("Movie");
        const QString games = libraryOf("mixed");
        const QString book = DemoLibrary::idOf(QStringLiteral("book-epub"));
        const QString genreId = QString::fromLatin1(
            QCryptographicHash::hash(QByteArrayLiteral("GenreDrama"), QCryptographicHash::Md5).toHex());
        const QStringList desktopEnglish{QStringLiteral("en")};
        QList<Visit> out{
            {QStringLiteral("home"), QStringLiteral("/home"),
             {QStringLiteral("toolbarAvatar"), QStringLiteral("toolbar_libraries"), QStringLiteral("toolbar_settings"),
              QStringLiteral("toolbar_downloads")}, {}, {}},
            {QStringLiteral("search"), QStringLiteral("/search"), {}, {}, {}},
            {QStringLiteral("library-films"), QStringLiteral("/library/") + films, {QStringLiteral("librarySortButton")}, {}, {}},
            {QStringLiteral("library-series"), QStringLiteral("/library/") + shows, {}, {}, {}},
            {QStringLiteral("library-genres"), QStringLiteral("/library/%1/genres").arg(films), {}, {}, {}},
            {QStringLiteral("library-letters"), QStringLiteral("/library/%1/letters").arg(films), {}, {}, {}},
            {QStringLiteral("library-suggestions"), QStringLiteral("/library/%1/suggestions").arg(films), {}, {}, {}},
            {QStringLiteral("genres"), QStringLiteral("/genres"), {}, {}, {}},
            {QStringLiteral("favorites"), QStringLiteral("/favorites"), {QStringLiteral("favoritesSort")}, {}, {}},
            {QStringLiteral("folders"), QStringLiteral("/folders"), {}, {}, {}},
            {QStringLiteral("folder"), QStringLiteral("/folder/") + films, {}, {}, {}},
            {QStringLiteral("collection"), QStringLiteral("/collection/") + DemoLibrary::idOf(QStringLiteral("collection-1")),
             {QStringLiteral("collectionSort")}, {}, {}},
            {QStringLiteral("music"), QStringLiteral("/music/") + libraryOf("music"), {}, {}, {}},
            {QStringLiteral("books"), QStringLiteral("/books/%1?collectionType=books").arg(libraryOf("books")), {}, {}, {}},
            {QStringLiteral("genre"), QStringLiteral("/genre/Drama?genreId=%1&parentId=%2").arg(genreId, films), {}, {}, {}},
            {QStringLiteral("studio"), QStringLiteral("/studio/Demo%20Pictures"), {}, {}, {}},
            {QStringLiteral("item-film"), QStringLiteral("/item/") + film, {QStringLiteral("detailMoreButton")}, {}, {}},
            {QStringLiteral("item-series"), QStringLiteral("/item/") + idOfType("Series"), {}, {}, {}},
            {QStringLiteral("item-season"), QStringLiteral("/item/") + idOfType("Season"), {}, {}, {}},
            {QStringLiteral("item-episode"), QStringLiteral("/item/") + idOfType("Episode"), {}, {}, {}},
            {QStringLiteral("item-album"), QStringLiteral("/item/") + idOfType("MusicAlbum"), {}, {}, {}},
            {QStringLiteral("item-book"), QStringLiteral("/item/") + book, {}, {}, {}},
            {QStringLiteral("item-audiobook"), QStringLiteral("/item/") + idOfType("AudioBook"), {}, {}, {}},
            {QStringLiteral("item-person"), QStringLiteral("/item/") + QString::fromLatin1(kDemoLeadId), {}, {}, {}},
            {QStringLiteral("item-playlist"), QStringLiteral("/item/") + idOfType("Playlist"), {}, {}, {}},
            {QStringLiteral("item-list"), QStringLiteral("/item/%1/list").arg(idOfType("Playlist")), {}, {}, {}},
            {QStringLiteral("book-author"), QStringLiteral("/item/%1/author?name=%2").arg(book, QStringLiteral("Ada%20Lane")), {}, {}, {}},
            {QStringLiteral("games"), QStringLiteral("/games/") + libraryOf("mixed"), {}, {}, {}},
            {QStringLiteral("live-tv"), QStringLiteral("/live-tv"), {}, {}, {}},
            {QStringLiteral("guide"), QStringLiteral("/live-tv/guide"), {QStringLiteral("guideFilters"), QStringLiteral("guideSort")},
             {}, {}},
            {QStringLiteral("schedule"), QStringLiteral("/live-tv/schedule"), {}, {}, {}},
            {QStringLiteral("recordings"), QStringLiteral("/live-tv/recordings"), {}, {}, {}},
            {QStringLiteral("series-recordings"), QStringLiteral("/live-tv/series-recordings"), {}, {}, {}},
            {QStringLiteral("admin"), QStringLiteral("/admin"), {}, {QStringLiteral("desktop")}, desktopEnglish},
            {QStringLiteral("admin-users"), QStringLiteral("/admin/users"), {}, {QStringLiteral("desktop")}, desktopEnglish},
            {QStringLiteral("admin-libraries"), QStringLiteral("/admin/libraries"), {}, {QStringLiteral("desktop")}, desktopEnglish},
            {QStringLiteral("admin-settings"), QStringLiteral("/admin/settings"), {}, {QStringLiteral("desktop")}, desktopEnglish},
            {QStringLiteral("admin-tasks"), QStringLiteral("/admin/tasks"), {}, {QStringLiteral("desktop")}, desktopEnglish},
            {QStringLiteral("admin-plugins"), QStringLiteral("/admin/plugins"), {}, {QStringLiteral("desktop")}, desktopEnglish},
            {QStringLiteral("admin-devices"), QStringLiteral("/admin/devices"), {}, {QStringLiteral("desktop")}, desktopEnglish},
            {QStringLiteral("admin-logs"), QStringLiteral("/admin/logs"), {}, {QStringLiteral("desktop")}, desktopEnglish},
            {QStringLiteral("settings"), QStringLiteral("/settings"), {}, {}, {}},
            {.screen = QStringLiteral("syncplay"), .location = QStringLiteral("/home"), .page = QStringLiteral("SyncPlayScreen")},
            // The item pages again in the nouveau style (its own buttons and rows).
            {QStringLiteral("item-film-nouveau"), QStringLiteral("/item/") + film, {}, {}, {}},
            {QStringLiteral("item-series-nouveau"), QStringLiteral("/item/") + idOfType("Series"), {}, {}, {}},
            // The games' systems and a game's page.
            {QStringLiteral("game-system"), Destinations::gameSystemOf(games, QStringLiteral("nes"), QStringLiteral("NES")), {}, {}, {}},
            {QStringLiteral("game"), Destinations::gameDetailOf(games, QStringLiteral("nes-1")), {}, {}, {}},
            // The players, each started from its item's page by Return.
            {.screen = QStringLiteral("player-video"), .location = QStringLiteral("/item/") + film,
             .openers = {QStringLiteral("osd_audio"), QStringLiteral("osd_speed")}, .enter = QStringLiteral("detailPlayButton"), .entered = QStringLiteral("/player/video")},
            {.screen = QStringLiteral("player-music"), .location = QStringLiteral("/item/") + idOfType("MusicAlbum"),
             .openers = {QStringLiteral("overflowButton")}, .enter = QStringLiteral("detailPlayButton"), .entered = QStringLiteral("/player/audio"),
             .then = QStringLiteral("/player/audio")},
            {.screen = QStringLiteral("player-audiobook"), .location = QStringLiteral("/item/") + idOfType("AudioBook"),
             .openers = {QStringLiteral("audiobookSpeed"), QStringLiteral("audiobookSleep")}, .enter = QStringLiteral("detailPlayButton"), .entered = QStringLiteral("/player/audio")},
            {.screen = QStringLiteral("reader-book"), .location = QStringLiteral("/item/") + book,
             .enter = QStringLiteral("detailPlayButton"), .entered = QStringLiteral("/player/book/")},
            {.screen = QStringLiteral("reader-comic"), .location = QStringLiteral("/item/") + DemoLibrary::idOf(QStringLiteral("book-cbz")),
             .enter = QStringLiteral("detailPlayButton"), .entered = QStringLiteral("/player/book/")},
            {QStringLiteral("player-photo"), QStringLiteral("/player/photo/") + DemoLibrary::idOf(QStringLiteral("photo-1")), {}, {}, {}},
            {QStringLiteral("player-live-tv"), QStringLiteral("/live-tv/player?channelId=") + m_demo->channel(), {}, {}, {}},
            {QStringLiteral("player-trailer"),
             QStringLiteral("/player/trailer?url=")
                 + QString::fromLatin1(QUrl::toPercentEncoding(m_demo->origin() + QStringLiteral("/Videos/%1/stream?Static=true").arg(film))),
             {}, {}, {}},
            {QStringLiteral("next-up"), QStringLiteral("/player/next-up/") + idOfType("Episode"), {}, {}, {}},
            {QStringLiteral("still-watching"), QStringLiteral("/player/still-watching/") + idOfType("Episode"), {}, {}, {}},
            // The setup wizard's steps, Next by Return up to its last.
            {.screen = QStringLiteral("setup"), .location = QStringLiteral("/setup"), .stepper = QStringLiteral("setupPrimaryButton"),
             .steps = 5},
            // The sign-in's screens: servers, the server's users, the password
            // and Quick Connect.
            {QStringLiteral("server-select"), QStringLiteral("/server-select"), {}, {}, {}},
            {QStringLiteral("emby-connect"), QStringLiteral("/emby-connect"), {}, {}, {}},
            {QStringLiteral("server-users"), QStringLiteral("/server?serverId=") + m_serverId, {}, {}, {}},
            {.screen = QStringLiteral("login"),
             .location = QStringLiteral("/login?serverId=%1&username=%2").arg(m_serverId, m_demo->userName()),
             .stepper = QStringLiteral("quickConnectToggle"), .steps = 1},
        };
        // The administration's pages past the main ones.
        const QString admin = QStringLiteral("admin-");
        for (const QString &page : {QStringLiteral("analytics"), QStringLiteral("users/add"), QStringLiteral("users/") + m_demo->userId(),
                                    QStringLiteral("libraries/add"), QStringLiteral("libraries/") + films,
                                    QStringLiteral("settings/playback"), QStringLiteral("settings/resume"),
                                    QStringLiteral("settings/streaming"), QStringLiteral("settings/trickplay"),
                                    QStringLiteral("settings/networking"), QStringLiteral("settings/branding"),
                                    QStringLiteral("settings/display"), QStringLiteral("settings/metadata"),
                                    QStringLiteral("settings/nfo"), QStringLiteral("tasks/") + m_demo->taskId(),
                                    QStringLiteral("plugins/0d1e5f3a8c2b4e7fa9b6c5d4e3f2a1b0"), QStringLiteral("repositories"),
                                    QStringLiteral("activity"), QStringLiteral("keys"), QStringLiteral("backups"),
                                    QStringLiteral("logs/log_20240430.log"), QStringLiteral("live-tv"),
                                    QStringLiteral("metadata/") + film}) {
            QString name = page.section(u'/', 0, 0);
            if (page.contains(u'/'))
                name += page.endsWith(QLatin1String("add")) ? QStringLiteral("-add")
                        : page.startsWith(QLatin1String("settings")) ? u'-' + page.section(u'/', 1)
                                                                     : QStringLiteral("-page");
            out.append({admin + name, QStringLiteral("/admin/") + page, {}, {QStringLiteral("desktop")}, desktopEnglish});
        }
        QList<Visit> here;
        for (const Visit &visit : out) {
            if ((visit.forms.isEmpty() || visit.forms.contains(m_form))
                && (visit.locales.isEmpty() || visit.locales.contains(m_locale)))
                here << visit;
        }
        return here;
    }

    // The route table's patterns the sweep does not visit yet, with why.
    static QHash<QString, QString> notVisited()
    {
        const QString start = QStringLiteral("the start's redirect, shown only until it knows where to go");
        const QString debug = QStringLiteral("a debugging page");
        // The request service's pictures are the film database's, on its
        // own host: the sweep stays on the loopback.
        const QString outside = QStringLiteral("its pictures come from a host outside the loopback");
        return {
            {QStringLiteral("/"), start},
            {QStringLiteral("/_widgets"), debug},
            {QStringLiteral("/_diag"), debug},
            {QStringLiteral("/game-player/:libraryId/:gameId"), QStringLiteral("runs a downloaded emulator core")},
            {QStringLiteral("/player/external"), QStringLiteral("hands the stream to another program")},
            {QStringLiteral("/seerr/discover"), outside},
            {QStringLiteral("/seerr/requests"), outside},
            {QStringLiteral("/seerr/browse"), outside},
            {QStringLiteral("/seerr/media/:itemId"), outside},
            {QStringLiteral("/seerr/collection/:collectionId"), outside},
            {QStringLiteral("/seerr/person/:personId"), outside},
        };
    }

    // Which pattern a location's path matches.
    static QString patternOf(const QString &location)
    {
        const std::optional<RouteMatch> match = RouteTable::standard().match(location);
        return match && !match->levels.empty() ? match->levels.back().route->pattern : QString();
    }

    bool onOpenList(const QString &kind, const QString &detail)
    {
        for (const OpenFinding &line : std::as_const(m_open)) {
            if ((line.form == QLatin1String("*") || line.form == m_form) && (line.locale == QLatin1String("*") || line.locale == m_locale)
                && (line.screen == QLatin1String("*") || line.screen == m_screen) && line.kind == kind && line.pattern.match(detail).hasMatch()) {
                m_openLinesSeen.insert(line.line);
                return true;
            }
        }
        return false;
    }

    // Records a finding once per screen; true when it is new here.
    bool report(const QString &kind, const QString &found, const QString &stop)
    {
        // The numbers of types QML made for a component differ from run to run.
        static const QRegularExpression madeType(QStringLiteral("_QML(TYPE)?_\\d+(_QML_\\d+)?"));
        const QString detail = QString(found).replace(madeType, QString());
        if (m_seenHere.contains(kind + u'\n' + detail))
            return false;
        m_seenHere.insert(kind + u'\n' + detail);
        const bool open = onOpenList(kind, detail);
        m_findings.append({m_screen, kind, detail, open});
        const QString line = QStringLiteral("SWEEP %1/%2 %3 %4 (%5): %6%7")
                                 .arg(m_form, m_locale, m_screen, kind, stop, detail,
                                      open ? QStringLiteral(" [open]") : QStringLiteral(" [NEW]"));
        qInfo().noquote() << line;
        if (!open)
            m_newHere << line;
        return true;
    }

    void shot(const QString &stop)
    {
        if (m_outputDir.isEmpty() || m_shotsHere >= 4)
            return;
        ++m_shotsHere;
        QDir().mkpath(m_outputDir);
        QString name = QStringLiteral("%1-%2-%3-%4.png").arg(m_form, m_locale, m_screen, stop);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]+")), QStringLiteral("_"));
        const QString path = QDir(m_outputDir).filePath(name);
        m_window->grabWindow().save(path);
        qInfo().noquote() << "SWEEP shot:" << path;
    }

    // Until the focused item holds still and the window stopped drawing, or
    // drew for two seconds more (a playing picture draws all the time).
    void settle()
    {
        const auto focusCentre = [this] {
            QQuickItem *item = m_window->activeFocusItem();
            return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() : QPoint(-1, -1);
        };
        (void)waitUntilHeldStill(m_window, focusCentre, [this] { return !inMovingPageStack(m_window->activeFocusItem()); },
                                 8000);
        settleFrames(m_window, SettleQuiet::byPace, 2000);
    }

    // What the viewer sees at this stop; `focus`: a focus frame is due (TV
    // places one on arrival, the other forms once a key moved the focus).
    void check(const QString &stop, bool focus)
    {
        bool found = false;
        if (focus) {
            // A focus that moves on by itself (a page placing its first focus,
            // a list scrolling its row into view) is given time to end.
            QString fault = focusFrameFault(m_window);
            if (!fault.isEmpty()) {
                (void)QTest::qWaitFor([&] { return (fault = focusFrameFault(m_window)).isEmpty(); }, 1500);
            }
            if (!fault.isEmpty())
                found = report(QStringLiteral("focus"), fault, stop) || found;
        }
        QStringList cut;
        QStringList outside;
        QStringList torn;
        collectViewFaults(m_window->contentItem(), m_window, cut, outside, torn);
        collectPopupsOutside(m_window, outside);
        if (m_window->size() != m_size)
            outside << QStringLiteral("the window is %1x%2, not %3x%4")
                           .arg(m_window->width())
                           .arg(m_window->height())
                           .arg(m_size.width())
                           .arg(m_size.height());
        for (const QString &fault : std::as_const(cut))
            found = report(QStringLiteral("cut"), fault, stop) || found;
        for (const QString &fault : std::as_const(outside))
            found = report(QStringLiteral("outside"), fault, stop) || found;
        for (const QString &fault : std::as_const(torn))
            found = report(QStringLiteral("letters"), fault, stop) || found;
        // Texts drawn over each other, read on the live TV player, whose
        // overlay's times and programme lines a mirrored layout moves.
        if (m_screen == QLatin1String("player-live-tv")) {
            for (const QString &fault : overlappingTexts(m_window->contentItem()))
                found = report(QStringLiteral("overlap"), fault, stop) || found;
        }
        if (m_locale != QLatin1String("en")) {
            QStringList texts;
            collectShownTexts(m_window->contentItem(), texts);
            for (const QString &text : m_english.englishAmong(texts, m_demo->strings()))
                found = report(QStringLiteral("english"), text, stop) || found;
        }
        for (const QString &warning : takeQmlWarnings())
            found = report(QStringLiteral("warning"), warning, stop) || found;
        // TARVO_SWEEP_SHOTS=arrival saves each screen as it arrives, to look at.
        if (found || (stop == QLatin1String("arrival") && m_shotArrivals))
            shot(stop);
    }

    // Presses a key and waits for the event loop to answer it and the
    // screen to settle.
    void press(int key)
    {
        m_watchdog.setWhere(QStringLiteral("%1 after %2").arg(m_screen, QLatin1String(keyName(key))));
        QElapsedTimer answer;
        answer.start();
        QTest::keyClick(m_window, Qt::Key(key));
        bool answered = false;
        QMetaObject::invokeMethod(this, [&answered] { answered = true; }, Qt::QueuedConnection);
        (void)QTest::qWaitFor([&answered] { return answered; }, 30000);
        if (answer.elapsed() > 1000)
            m_slowKeys << QStringLiteral("%1: %2 answered after %3 ms").arg(m_screen, QLatin1String(keyName(key))).arg(answer.elapsed());
        settle();
    }

    bool onPage(const QString &path) const { return m_app->navigation().router().path() == path; }

    // Opens the route and waits until it shows; false when another page did.
    bool open(const QString &location)
    {
        const QString path = location.section(u'?', 0, 0);
        m_wizardAside = path != QLatin1String("/setup");
        m_watchdog.setWhere(m_screen + QStringLiteral(" opening"));
        router().go(location);
        if (!QTest::qWaitFor([&] { return router().path() == path && router().currentPage() && router().currentPage()->item(); },
                             20000)) {
            qWarning().noquote() << m_screen << ": the route" << location << "shows" << router().location();
            return false;
        }
        settle();
        return true;
    }

    // The arrows through the screen's controls; false once a key left the page.
    bool walkArrows(const QString &path)
    {
        QList<int> keys{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right,
                        Qt::Key_Down, Qt::Key_Left, Qt::Key_Up};
        if (m_arrivalOnly)
            keys.resize(1);
        int step = 0;
        for (const int key : keys) {
            press(key);
            ++step;
            if (!onPage(path)) {
                qInfo().noquote() << "SWEEP" << m_screen << ":" << keyName(key) << "went to" << router().location();
                return false;
            }
            check(QStringLiteral("%1-%2").arg(step).arg(QLatin1String(keyName(key))), true);
        }
        return true;
    }

    // Return on the control opens its dialog, Escape closes it: the focus
    // goes into it and comes back to the control.
    void openAndClose(const QString &location, const QString &name)
    {
        const QString path = location.section(u'?', 0, 0);
        if (!onPage(path) && !open(location))
            return;
        QQuickItem *control = findVisibleNamedItem(m_window->contentItem(), name);
        if (!control) {
            qInfo().noquote() << "SWEEP" << m_screen << ": no" << name << "shown";
            return;
        }
        const QPointer<QQuickItem> opener = control;
        control->forceActiveFocus(Qt::OtherFocusReason);
        settle();
        if (!opener || !opener->hasActiveFocus()) {
            qInfo().noquote() << "SWEEP" << m_screen << ":" << name << "does not take the focus";
            return;
        }
        press(Qt::Key_Return);
        (void)QTest::qWaitFor([&] { return !opener || !opener->hasActiveFocus() || !onPage(path); }, 5000);
        settle();
        if (opener && opener->hasActiveFocus() && onPage(path)) {
            qInfo().noquote() << "SWEEP" << m_screen << ": Return on" << name << "opened nothing that takes the keys";
            return;
        }
        check(name + QStringLiteral("-open"), true);
        const QString inside = describeItem(m_window->activeFocusItem());
        press(Qt::Key_Escape);
        if (!onPage(path)) {
            // The control opened a page: back is where it came from.
            (void)QTest::qWaitFor([&] { return onPage(path); }, 5000);
            settle();
        }
        (void)QTest::qWaitFor([&] { return opener && opener->hasActiveFocus(); }, 3000);
        check(name + QStringLiteral("-closed"), true);
        const QString closed = name + QStringLiteral("-closed");
        if (opener && !opener->hasActiveFocus()
            && report(QStringLiteral("focus"),
                      QStringLiteral("Escape from %1 (focus on %2) left the focus on %3, not on %4")
                          .arg(name, inside, describeItem(m_window->activeFocusItem()), describeItem(opener)),
                      closed))
            shot(closed);
    }

    // Home's focused card at each stop of a walk along its rows, forward
    // in reading order.
    struct Place {
        QString focused;
        QRectF box;
    };
    QList<Place> homeRowWalk()
    {
        QList<Place> places;
        if (!open(QStringLiteral("/home")))
            return places;
        const bool rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;
        const int forward = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
        const int backward = rightToLeft ? Qt::Key_Right : Qt::Key_Left;
        const auto here = [this] {
            QQuickItem *item = m_window->activeFocusItem();
            return Place{focusedItemName(m_window),
                         item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF()};
        };
        if (!tv())
            press(Qt::Key_Down);
        places << here();
        for (const int key : QList<int>{Qt::Key_Down, forward, forward, Qt::Key_Down, forward, backward}) {
            press(key);
            places << here();
        }
        return places;
    }

    void checkMirror(const QList<Place> &leftToRight, const QList<Place> &rightToLeft)
    {
        static const char *steps[] = {"arrival", "Down", "forward", "forward", "Down", "forward", "backward"};
        for (int i = 0; i < std::min(leftToRight.size(), rightToLeft.size()); ++i) {
            const Place &ltr = leftToRight.at(i);
            const Place &rtl = rightToLeft.at(i);
            if (ltr.focused != rtl.focused || ltr.box.isEmpty())
                continue;
            const QString mismatch = unmirroredPlaces({{ltr.focused, ltr.box}}, {{rtl.focused, rtl.box}}, m_size.width(), 8)
                                         .join(QStringLiteral(", "));
            if (!mismatch.isEmpty())
                report(QStringLiteral("mirror"),
                       QStringLiteral("after %1 the focused %2").arg(QLatin1String(steps[std::min<qsizetype>(i, 6)]), mismatch),
                       QStringLiteral("mirror"));
        }
    }

    // The first run's setup wizard steps aside as the user's Skip would,
    // while m_wizardAside holds.
    void stepWizardAside()
    {
        const std::shared_ptr<SetupWizardGate> gate = m_app->registry().maybeGet<SetupWizardGate>();
        if (!gate)
            return;
        gate->deferThisLaunch();
        const std::shared_ptr<MediaServerClientFactory> clients = m_app->registry().maybeGet<MediaServerClientFactory>();
        const auto leave = [this, gate, clients] {
            if (!m_wizardAside || router().path() != QLatin1String("/setup"))
                return;
            if (const std::shared_ptr<MediaServerClient> client = clients ? clients->activeClientOrNull() : nullptr)
                awaitTask(gate->markComplete(client));
            gate->deferThisLaunch();
            router().go(QStringLiteral("/home"));
        };
        connect(&router(), &AppRouter::changed, this, leave, Qt::QueuedConnection);
    }

    static bool rightToLeft() { return QGuiApplication::layoutDirection() == Qt::RightToLeft; }

    static bool plays(const Visit &visit)
    {
        return !visit.enter.isEmpty() || visit.location.startsWith(QLatin1String("/player/"))
               || visit.location.startsWith(QLatin1String("/live-tv/player"));
    }
    void stopPlayback(const Visit &visit)
    {
        if (!plays(visit))
            return;
        if (const auto manager = m_app->registry().get<PlaybackManager>())
            awaitTask(manager->stop());
        settle();
    }

    // Return on the visit's control opens the screen it visits (a player
    // from its item's page); false when another page shows.
    // The visit's page pushed over its location, once it shows; true
    // without one.
    bool pushPage(const Visit &visit)
    {
        if (visit.page.isEmpty())
            return true;
        RoutePage *page = router().pushPage(visit.page);
        if (!QTest::qWaitFor([&] { return router().currentPage() == page && page->item(); }, 20000)) {
            qWarning().noquote() << m_screen << ": the page" << visit.page << "does not show";
            return false;
        }
        settle();
        return true;
    }

    bool enter(const Visit &visit)
    {
        QQuickItem *control = nullptr;
        if (!QTest::qWaitFor([&] { return (control = findVisibleNamedItem(m_window->contentItem(), visit.enter)) != nullptr; },
                             20000)) {
            qWarning().noquote() << m_screen << ": no" << visit.enter << "on" << router().location();
            return false;
        }
        control->forceActiveFocus(Qt::OtherFocusReason);
        settle();
        m_watchdog.setWhere(m_screen + QStringLiteral(" entering"));
        press(Qt::Key_Return);
        const auto entered = [&] {
            return router().path().startsWith(visit.entered) && router().currentPage() && router().currentPage()->item();
        };
        if (!QTest::qWaitFor(entered, visit.then.isEmpty() ? 30000 : 5000) && !visit.then.isEmpty())
            router().push(visit.then);
        if (!QTest::qWaitFor(entered, 30000)) {
            qWarning().noquote() << m_screen << ": Return on" << visit.enter << "shows" << router().location();
            return false;
        }
        settle();
        return true;
    }

    // Whether the setup wizard shows its last step (its Done would keep the
    // choices for the screens after).
    bool onLastWizardStep() const
    {
        QQuickItem *wizard = findVisibleNamedItem(m_window->contentItem(), QStringLiteral("setupWizardScreen"));
        const QObject *model = wizard ? wizard->property("viewModel").value<QObject *>() : nullptr;
        return model && model->property("lastStep").toBool();
    }

    // Return on the visit's stepper up to its count of steps, each step
    // checked; it ends once the control is gone, the page left or the
    // wizard's last step reached.
    void walkSteps(const QString &location, const Visit &visit)
    {
        const QString path = location.section(u'?', 0, 0);
        for (int step = 1; step <= visit.steps; ++step) {
            if (!onPage(path) || onLastWizardStep())
                return;
            QQuickItem *control = findVisibleNamedItem(m_window->contentItem(), visit.stepper);
            if (!control) {
                qInfo().noquote() << "SWEEP" << m_screen << ": no" << visit.stepper << "at step" << step;
                return;
            }
            control->forceActiveFocus(Qt::OtherFocusReason);
            settle();
            press(Qt::Key_Return);
            check(QStringLiteral("step-%1").arg(step), true);
            if (rightToLeft())
                m_rightToLeftPlaces.insert(QStringLiteral("%1-step-%2").arg(m_screen).arg(step), mirrorPlaces(m_window));
            if (!m_arrivalOnly && !walkArrows(path))
                return;
        }
    }

    bool inEnglish() const
    {
        return currentAppLocalizations().localeName() == QLatin1String("en")
               && QGuiApplication::layoutDirection() == Qt::LeftToRight;
    }

    bool setLanguage(const QString &locale)
    {
        awaitTask(m_app->registry().get<UserPreferences>()->set(UserPreferences::languageOverride, locale));
        return QTest::qWaitFor([&] { return currentAppLocalizations().localeName() == locale; }, 10000);
    }

private slots:
    void initTestCase()
    {
        m_form = qEnvironmentVariable("TARVO_SWEEP_FORM", QStringLiteral("desktop"));
        m_locale = qEnvironmentVariable("TARVO_SWEEP_LOCALE", QStringLiteral("en"));
        m_size = formWindowSize(m_form);
        // The wide desktop is the desktop's layout in a TV-sized window.
        const QString layout = m_form == QLatin1String("desktopwide") ? QStringLiteral("desktop") : m_form;
        m_outputDir = qEnvironmentVariable("TARVO_SWEEP_OUTPUT");
        m_shotArrivals = qEnvironmentVariable("TARVO_SWEEP_SHOTS") == QLatin1String("arrival");
        m_arrivalOnly = qEnvironmentVariable("TARVO_SWEEP_WALK") == QLatin1String("arrival");
        QVERIFY2(AppLocalizations::supportedLocales().contains(m_locale) || m_locale == QLatin1String("en"),
                 qPrintable(m_locale));
        if (m_locale != QLatin1String("en"))
            QVERIFY2(m_english.learn(m_locale), qPrintable(m_locale + QStringLiteral(" translates no plain message")));
        QString error;
        m_open = readOpenFindings(qEnvironmentVariable("TARVO_SOURCE_DIR") + QStringLiteral("/tests/app/screen_sweep_open_findings.txt"),
                                  error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        QVERIFY(m_dir.isValid());
        m_demo = std::make_unique<SweepDemoServer>();
        QVERIFY(m_demo->start(m_dir.filePath(QStringLiteral("demo"))));
        g_previousHandler = qInstallMessageHandler(keepQmlWarnings);
        m_watchdog.start(qEnvironmentVariableIntValue("TARVO_SWEEP_FREEZE_MS") > 0
                             ? qEnvironmentVariableIntValue("TARVO_SWEEP_FREEZE_MS")
                             : 30000);

        ApplicationOptions options = applicationOptions(m_dir, m_demo->origin());
        presetInterfaceLayout(options.dependencies.preferenceFile, layout);
        if (m_locale != QLatin1String("en"))
            presetLanguage(options.dependencies.preferenceFile, m_locale);
        m_app = std::make_unique<TarvoApplication>(options);
        m_screen = QStringLiteral("sign-in");
        m_watchdog.setWhere(m_screen);
        m_window = startApplicationWindow(*m_app, 60000, true);
        stepWizardAside();
        QVERIFY(m_window);
        m_window->resize(m_size);
        // A window the screen cannot hold at that size keeps the size it takes.
        if (!QTest::qWaitFor([&] { return m_window->size() == m_size; }, 5000)) {
            qInfo() << "SWEEP the window took" << m_window->size() << "for" << m_size;
            m_size = m_window->size();
        }
        QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(m_window), QStringLiteral("userCard_0"), 60000);
        m_serverId = QUrlQuery(QUrl(router().location())).queryItemValue(QStringLiteral("serverId"));
        settle();
        // Before any key only TV shows the focus (the pointer is the first
        // input elsewhere).
        check(QStringLiteral("user-picker"), tv());
        // The administrator where administration is visited, else the guest.
        bool administration = false;
        for (const Visit &visit : visits())
            administration = administration || visit.location.startsWith(QLatin1String("/admin"));
        QVERIFY(administration ? signInDemoAdministratorAtHome(*m_app, m_window, 60000) : signInGuestAtHome(*m_app, m_window, 60000));
        // TARVO_SWEEP_LOOK: another look than the first ("glass").
        if (qEnvironmentVariable("TARVO_SWEEP_LOOK") == QLatin1String("glass"))
            awaitTask(m_app->registry().get<UserPreferences>()->set(UserPreferences::visualTheme, pref::VisualThemeId::glass));
        QVERIFY2(m_newHere.isEmpty(), qPrintable(m_newHere.join(u'\n')));
    }

    void cleanupTestCase()
    {
        m_watchdog.stop();
        QHash<QString, int> byKind;
        int open = 0;
        for (const Finding &finding : std::as_const(m_findings)) {
            ++byKind[finding.kind];
            open += finding.open ? 1 : 0;
        }
        QStringList counts;
        for (const char *kind : {"focus", "cut", "letters", "overlap", "outside", "mirror", "english", "warning", "freeze"})
            counts << QStringLiteral("%1 %2").arg(QLatin1String(kind)).arg(byKind.value(QLatin1String(kind)));
        qInfo().noquote() << QStringLiteral("SWEEP %1/%2 findings: %3 (%4 on the open list, %5 new)")
                                 .arg(m_form, m_locale, counts.join(QStringLiteral(", ")))
                                 .arg(open)
                                 .arg(m_findings.size() - open);
        for (const QString &slow : std::as_const(m_slowKeys))
            qInfo().noquote() << "SWEEP slow:" << slow;
        for (const OpenFinding &line : std::as_const(m_open)) {
            if ((line.form == QLatin1String("*") || line.form == m_form) && (line.locale == QLatin1String("*") || line.locale == m_locale)
                && !m_openLinesSeen.contains(line.line))
                qInfo().noquote() << "SWEEP no longer seen here:" << line.line;
        }
        if (m_app)
            m_app->shutdown();
        m_app.reset();
        qInstallMessageHandler(g_previousHandler);
        m_demo.reset();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Every route of the table is visited or named with the reason it is not.
    void everyRouteIsVisitedOrNamed()
    {
        QSet<QString> visited;
        for (const Visit &visit : visits()) {
            visited.insert(patternOf(visit.location));
            if (!visit.entered.isEmpty())
                visited.insert(patternOf(visit.entered.endsWith(u'/') ? visit.entered + QStringLiteral("id") : visit.entered));
        }
        const QHash<QString, QString> skipped = notVisited();
        QStringList missing;
        for (const QString &pattern : RouteTable::standard().patterns()) {
            // The administration is visited in one form and language.
            const bool administration = m_form == QLatin1String("desktop") && m_locale == QLatin1String("en");
            if (!visited.contains(pattern) && !skipped.contains(pattern)
                && (administration || !pattern.startsWith(QLatin1String("/admin"))))
                missing << pattern;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("routes neither visited nor named: ") + missing.join(u' ')));
    }

    void screen_data()
    {
        QTest::addColumn<int>("index");
        // This entry's share of the screens: every n-th from the k-th ("k/n").
        const QStringList part = qEnvironmentVariable("TARVO_SWEEP_PART", QStringLiteral("1/1")).split(u'/');
        const int count = part.size() == 2 ? std::max(1, part.at(1).toInt()) : 1;
        const int own = part.size() == 2 ? part.at(0).toInt() - 1 : 0;
        const QList<Visit> all = visits();
        for (int i = 0; i < all.size(); ++i) {
            if (i % count == own)
                QTest::newRow(qPrintable(all.at(i).screen)) << i;
        }
    }

    void screen()
    {
        QFETCH(int, index);
        const Visit visit = visits().at(index);
        m_screen = visit.screen;
        m_seenHere.clear();
        m_newHere.clear();
        m_shotsHere = 0;
        // Warnings of the screen before belong to it.
        (void)takeQmlWarnings();
        const auto preferences = m_app->registry().get<UserPreferences>();
        const bool nouveau = m_screen.endsWith(QLatin1String("-nouveau"));
        if (nouveau)
            awaitTask(preferences->set(UserPreferences::detailScreenStyle, pref::DetailScreenStyle::nouveau));
        const auto restoreStyle = qScopeGuard([&] {
            if (nouveau)
                awaitTask(preferences->set(UserPreferences::detailScreenStyle, pref::DetailScreenStyle::modern));
        });
        // The SyncPlay page with SyncPlay on: the groups, not the notice.
        const bool syncPlay = m_screen == QLatin1String("syncplay");
        if (syncPlay)
            awaitTask(preferences->set(UserPreferences::syncPlayEnabled, true));
        const auto restoreSyncPlay = qScopeGuard([&] {
            if (syncPlay)
                awaitTask(preferences->set(UserPreferences::syncPlayEnabled, false));
        });
        // What a screen started plays ends with it.
        const auto stopPlaying = qScopeGuard([&] { stopPlayback(visit); });
        QVERIFY(open(visit.location));
        QVERIFY(pushPage(visit));
        QString location = visit.location;
        if (!visit.enter.isEmpty()) {
            QVERIFY(enter(visit));
            location = router().location();
        }
        const bool keysUsed = tv() || !visit.enter.isEmpty();
        check(QStringLiteral("arrival"), keysUsed);
        if (rightToLeft())
            m_rightToLeftPlaces.insert(m_screen, mirrorPlaces(m_window));
        const QString path = location.section(u'?', 0, 0);
        // A key that left the page ends the walk; the dialogs open on it again.
        (void)walkArrows(path);
        if (!visit.stepper.isEmpty())
            walkSteps(location, visit);
        for (const QString &name : std::as_const(visit.openers)) {
            if (!m_arrivalOnly)
                openAndClose(location, name);
        }
        QVERIFY2(m_newHere.isEmpty(), qPrintable(m_newHere.join(u'\n')));
    }

    // Each screen's items in right to left stand at the mirror of their
    // places in left to right, and its arrows and chevrons point the other
    // way (English, after the sweep; the same stop: the screen's arrival).
    void itemsMirrorInRightToLeft()
    {
        if (!rightToLeft() && m_rightToLeftPlaces.isEmpty())
            QSKIP("the language reads left to right");
        QVERIFY(!m_rightToLeftPlaces.isEmpty());
        QVERIFY(setLanguage(QStringLiteral("en")));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::LeftToRight, 10000);
        QStringList failures;
        const QList<Visit> all = visits();
        for (const Visit &visit : all) {
            const auto mirrored = m_rightToLeftPlaces.constFind(visit.screen);
            if (mirrored == m_rightToLeftPlaces.cend())
                continue;
            m_screen = visit.screen;
            m_seenHere.clear();
            m_newHere.clear();
            m_shotsHere = 0;
            const auto preferences = m_app->registry().get<UserPreferences>();
            const bool nouveau = m_screen.endsWith(QLatin1String("-nouveau"));
            if (nouveau)
                awaitTask(preferences->set(UserPreferences::detailScreenStyle, pref::DetailScreenStyle::nouveau));
            const bool syncPlay = m_screen == QLatin1String("syncplay");
            if (syncPlay)
                awaitTask(preferences->set(UserPreferences::syncPlayEnabled, true));
            const auto restore = qScopeGuard([&] {
                if (nouveau)
                    awaitTask(preferences->set(UserPreferences::detailScreenStyle, pref::DetailScreenStyle::modern));
                if (syncPlay)
                    awaitTask(preferences->set(UserPreferences::syncPlayEnabled, false));
                stopPlayback(visit);
            });
            // A sign-in the sign-in screens' visit left running (Quick Connect,
            // approved after a while) brings back that user's language: the
            // screen is seen again once it is English again.
            QHash<QString, MirrorPlace> leftToRight;
            bool reached = false;
            for (int attempt = 0; attempt < 2; ++attempt) {
                if (!inEnglish()) {
                    QVERIFY(setLanguage(QStringLiteral("en")));
                    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::LeftToRight, 10000);
                }
                reached = open(visit.location) && pushPage(visit) && (visit.enter.isEmpty() || enter(visit));
                leftToRight = reached ? mirrorPlaces(m_window) : QHash<QString, MirrorPlace>();
                if (!reached || inEnglish())
                    break;
                stopPlayback(visit);
            }
            if (!reached)
                continue;
            for (const QString &fault : unmirroredItems(leftToRight, mirrored.value()))
                report(QStringLiteral("mirror"), fault, QStringLiteral("arrival"));
            // The steps as the right-to-left visit took them.
            for (int step = 1; step <= visit.steps; ++step) {
                const auto stepped = m_rightToLeftPlaces.constFind(QStringLiteral("%1-step-%2").arg(m_screen).arg(step));
                QQuickItem *control = findVisibleNamedItem(m_window->contentItem(), visit.stepper);
                if (stepped == m_rightToLeftPlaces.cend() || !control || onLastWizardStep())
                    break;
                control->forceActiveFocus(Qt::OtherFocusReason);
                settle();
                press(Qt::Key_Return);
                for (const QString &fault : unmirroredItems(mirrorPlaces(m_window), stepped.value()))
                    report(QStringLiteral("mirror"), fault, QStringLiteral("step-%1").arg(step));
            }
            failures << m_newHere;
        }
        // The language goes back for the home rows' walk after.
        QVERIFY(setLanguage(m_locale));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::RightToLeft, 10000);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // Home's rows in right to left: the focused card at each stop stands
    // at the mirror of its place in left to right (English, after the sweep).
    void rowsMirrorInRightToLeft()
    {
        if (QGuiApplication::layoutDirection() != Qt::RightToLeft)
            QSKIP("the language reads left to right");
        if (!qEnvironmentVariable("TARVO_SWEEP_PART", QStringLiteral("1/1")).startsWith(u'1'))
            QSKIP("the first part of the sweep walks home's rows");
        m_screen = QStringLiteral("home-rows");
        m_seenHere.clear();
        m_newHere.clear();
        m_shotsHere = 0;
        const QList<Place> rightToLeft = homeRowWalk();
        QVERIFY(!rightToLeft.isEmpty());
        QVERIFY(setLanguage(QStringLiteral("en")));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::layoutDirection(), Qt::LeftToRight, 10000);
        const QList<Place> leftToRight = homeRowWalk();
        QVERIFY(!leftToRight.isEmpty());
        checkMirror(leftToRight, rightToLeft);
        QVERIFY2(m_newHere.isEmpty(), qPrintable(m_newHere.join(u'\n')));
    }
};

TARVO_TEST_MAIN(ScreenSweepEndToEndTest)
#include "test_screen_sweep_e2e.moc"
