// The item page's secondary actions as main composes them, against the
// loopback fake server, by keys only: on a film the more control shows the
// folded buttons, Download opens the quality sheet, Subtitles lists the
// server's remote results, Admin opens the administrator's menu; a series'
// Download asks what to download first; Shuffle on a season opens the player.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "detail_row_walk.h"
#include "data/downloads/download_service.h"
#include "data/repositories/offline_repository.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"
#include "ui/navigation/route_page.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"
#include "fakes/fake_player_media.h"
#include "quick_items.h"
#include "session_fakes/session_fakes.h"
#include "test_clips.h"
#include "test_registry.h"
#include "util/services/service_registry.h"

#include <QAbstractItemModel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

const char *const kFilm = "f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7f7";
// A film larger than any drive the tests run on.
const char *const kHugeFilm = "f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8f8";
// Small Matroska films: the first with the MP4 rendition the server sends
// for a transcode to MP4, the second without (its transcode is the
// Matroska file itself).
const char *const kTranscodedFilm = "f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9f9";
const char *const kUntranscodedFilm = "fafafafafafafafafafafafafafafafa";

json smallFilm(const char *id, const char *name)
{
    const json streams = json::array({{{"Type", "Video"}, {"Index", 0}, {"Width", 1920}, {"Codec", "h264"}},
                                      {{"Type", "Audio"}, {"Index", 1}, {"Language", "eng"}, {"Codec", "aac"}}});
    return {{"Id", id},
            {"Name", name},
            {"Type", "Movie"},
            {"MediaType", "Video"},
            {"ProductionYear", 2021},
            {"RunTimeTicks", 20'000'000LL},
            {"MediaStreams", streams},
            {"MediaSources", json::array({{{"Id", id}, {"Container", "mkv"}, {"Size", 200'000}, {"MediaStreams", streams}}})}};
}

json filmWithVersions()
{
    const json streams = rowFilmStreams("English <i>SDH</i>");
    return {{"Id", kFilm},
            {"Name", "Harbour <b>Lights</b>"},
            {"Type", "Movie"},
            {"MediaType", "Video"},
            {"CanDelete", true},
            {"ProductionYear", 2019},
            {"RunTimeTicks", 72'000'000'000LL},
            {"UserData", {{"Played", false}, {"PlaybackPositionTicks", 12'000'000'000LL}}},
            {"MediaStreams", streams},
            {"MediaSources", json::array({{{"Id", "v1"}, {"Name", "1080p"}, {"Container", "mkv"}, {"Bitrate", 8'500'000},
                                           {"Size", 4'000'000'000LL}, {"MediaStreams", streams}},
                                          {{"Id", "v2"}, {"Container", "mp4"}, {"MediaStreams", streams}}})}};
}

} // namespace

class DetailActionsEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<FakeSocketEndpoint> m_socket;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QStringList m_paths;
    bool m_tv = false; // no downloads and no casting on the TV layout

    AppRouter &router() { return m_app->navigation().router(); }
    DetailRowWalk walk() { return DetailRowWalk(m_window, router()); }
    QQuickItem *row() { return walk().row(); }
    QObject *rowModel() { return walk().rowModel(); }
    QObject *picker()
    {
        QQuickItem *r = row();
        return r ? r->property("picker").value<QObject *>() : nullptr;
    }
    bool pickerOpen(const QString &title)
    {
        QObject *p = picker();
        return p && p->property("opened").toBool() && p->property("title").toString() == title;
    }
    // By keys from the picker's marked row (the track a start would play,
    // or None), where its focus opens, down to its last row.
    void toLastPickerRow()
    {
        const QVariant marked = picker()->property("selectedIndex");
        for (int i = marked.isValid() ? marked.toInt() : 0; i + 1 < pickerLabels().size(); ++i)
            key(Qt::Key_Down);
    }
    QStringList pickerLabels()
    {
        QStringList out;
        QObject *p = picker();
        for (const QVariant &o : p ? p->property("options").toList() : QVariantList())
            out << o.toMap().value(QStringLiteral("label")).toString();
        return out;
    }
    QStringList keysOf(const char *list) { return walk().keysOf(list); }
    void key(int k) { QTest::keyClick(m_window, Qt::Key(k)); }
    bool focusEntry(const QString &entry) { return walk().focusEntry(entry); }
    void waitReady(const QString &itemId)
    {
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/item/") + itemId, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(focusedItemName(m_window), QStringLiteral("detailPlayButton"), 20000);
    }
    void shot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("TARVO_E2E_SHOTS");
        if (folder.isEmpty())
            return;
        // The dialog's opening transition has ended.
        QTest::qWait(400);
        m_window->grabWindow().save(folder + QStringLiteral("/actions-") + name + QStringLiteral(".png"));
    }
    // Some text on screen (a snack bar's) contains `text`.
    static bool shows(QQuickItem *item, const QString &text)
    {
        if (!item || !item->isVisible())
            return false;
        if (item->property("text").toString().contains(text))
            return true;
        const QList<QQuickItem *> children = item->childItems();
        return std::any_of(children.cbegin(), children.cend(), [&text](QQuickItem *c) { return shows(c, text); });
    }
    bool windowShows(const QString &text) { return shows(m_window->contentItem(), text); }
    void closePicker(const QString &title)
    {
        key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!pickerOpen(title), 5000);
    }

    void checkDownload()
    {
        QVERIFY(focusEntry(QStringLiteral("download")));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(pickerOpen(QStringLiteral("Download Quality")), 5000);
        QCOMPARE(pickerLabels(), (QStringList{"Original", "High (1080p)", "Medium (720p)", "Low (480p)", "Mobile (360p)"}));
        shot(QStringLiteral("quality"));
        // The first preset queues the film.
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!pickerOpen(QStringLiteral("Download Quality")), 5000);
        const auto downloads = m_app->registry().get<DownloadService>();
        QTRY_VERIFY_WITH_TIMEOUT(downloads->activeDownloads().contains(QString::fromLatin1(kFilm)), 5000);
    }

    void checkSelectorsAndAdmin()
    {
        // Version: its rows read as the sources' names or numbers.
        QVERIFY(focusEntry(QStringLiteral("version")));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(pickerOpen(QStringLiteral("Select Version")), 5000);
        QCOMPARE(pickerLabels(), (QStringList{"1080p", "Version 2"}));
        shot(QStringLiteral("version"));
        closePicker(QStringLiteral("Select Version"));

        // Subtitles: the last row has the server search; its results list.
        QVERIFY(focusEntry(QStringLiteral("subtitles")));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(pickerOpen(QStringLiteral("Subtitle Track")), 5000);
        QCOMPARE(pickerLabels().last(), QStringLiteral("Download subtitles..."));
        shot(QStringLiteral("subtitles"));
        // The search waits until its message, shown while it runs, has had its
        // turn behind the snack bars before it.
        const auto search = m_server->http().hold("GET", QStringLiteral("/RemoteSearch/Subtitles/"), 1);
        toLastPickerRow();
        key(Qt::Key_Return);
        // While the server searches (snack bars take turns: the download's may still stand before it).
        QTRY_VERIFY_WITH_TIMEOUT(windowShows(QStringLiteral("Searching for subtitles")), 20000);
        shot(QStringLiteral("subtitles-searching"));
        QTRY_COMPARE_WITH_TIMEOUT(search->arrived(), 1, 10000);
        search->releaseAll();
        QTRY_VERIFY_WITH_TIMEOUT(pickerOpen(QStringLiteral("Download Subtitles")), 10000);
        QCOMPARE(pickerLabels(), (QStringList{"Harbour.Lights.2019.<b>EN</b>", "Harbour Lights (forced)"}));
        shot(QStringLiteral("subtitles-results"));
        closePicker(QStringLiteral("Download Subtitles"));

        // A refused search says why.
        m_server->playerMedia().remoteSubtitles[QString::fromLatin1(kFilm)].searchStatus = 403;
        QVERIFY(focusEntry(QStringLiteral("subtitles")));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(pickerOpen(QStringLiteral("Subtitle Track")), 5000);
        toLastPickerRow();
        key(Qt::Key_Return);
        // Snack bars take turns: the download's and the search's may still stand before it.
        QTRY_VERIFY_WITH_TIMEOUT(windowShows(QStringLiteral("requires the Jellyfin subtitle management permission")),
                                 30000);
        shot(QStringLiteral("subtitles-failure"));

        // Admin: the administrator's menu.
        QVERIFY(focusEntry(QStringLiteral("admin")));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(pickerOpen(QStringLiteral("Admin Controls")), 5000);
        // The metadata editor is not offered on the TV layout.
        QCOMPARE(pickerLabels(), m_tv ? (QStringList{"Identify", "Change Artwork", "Delete"})
                                      : (QStringList{"Identify", "Edit Metadata", "Change Artwork", "Delete"}));
        shot(QStringLiteral("admin"));
        closePicker(QStringLiteral("Admin Controls"));
        QCOMPARE(router().path(), QStringLiteral("/item/") + QString::fromLatin1(kFilm));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString media = m_dir.filePath(QStringLiteral("media"));
        QVERIFY(QDir().mkpath(media));
        for (const char *id : {kTranscodedFilm, kUntranscodedFilm})
            QVERIFY(makeVideoClip(media + u'/' + QString::fromLatin1(id) + QStringLiteral(".mkv"), 320, 180, 2));
        QVERIFY(makeVideoClip(media + u'/' + QString::fromLatin1(kTranscodedFilm) + QStringLiteral(".transcode.mp4"), 320,
                              180, 2));
        m_server = std::make_unique<FakeMediaServer>(FakeMediaServerOptions{.mediaDir = media});
        QVERIFY(m_server->start());
        m_socket = std::make_unique<FakeSocketEndpoint>(m_server->http());
        // The guest administers the server, downloads and manages subtitles.
        m_server->mergeUserPolicy(QStringLiteral("guest"), {{"IsAdministrator", true},
                                                             {"EnableContentDownloading", true},
                                                             {"EnableSubtitleManagement", true}});
        m_server->putItems(json::array({filmWithVersions(), smallFilm(kTranscodedFilm, "Tidewater"),
                                        smallFilm(kUntranscodedFilm, "Saltmarsh"),
                                        {{"Id", kHugeFilm},
                                         {"Name", "Vaste"},
                                         {"Type", "Movie"},
                                         {"MediaType", "Video"},
                                         {"ProductionYear", 2020},
                                         {"MediaSources", json::array({{{"Id", "h1"}, {"Container", "mkv"},
                                                                        {"Size", 1'000'000'000'000'000LL}}})}}}));
        FakeRemoteSubtitles remote;
        remote.results = json::array({{{"Id", "sub-1"}, {"Name", "Harbour.Lights.2019.<b>EN</b>"},
                                       {"ThreeLetterISOLanguageName", "eng"}, {"ProviderName", "Open Subtitles"},
                                       {"Format", "srt"}, {"CommunityRating", 8.4}, {"DownloadCount", 1200},
                                       {"HearingImpaired", true}},
                                      {{"Id", "sub-2"}, {"Name", "Harbour Lights (forced)"},
                                       {"ThreeLetterISOLanguageName", "eng"}, {"Forced", true}}});
        m_server->playerMedia().remoteSubtitles.insert(QString::fromLatin1(kFilm), remote);
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        const QString layout = qEnvironmentVariable("TARVO_E2E_LAYOUT");
        m_tv = layout == u"tv";
        presetInterfaceLayout(options.dependencies.preferenceFile, layout);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        QVERIFY(applyScreenshotSize(m_window));
        QVERIFY(signInGuestAtHome(*m_app, m_window));
        connect(&router(), &AppRouter::changed, this, [this] { m_paths << router().path(); });
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    void filmActionsByKeys()
    {
        m_app->openLink(QStringLiteral("tarvotv://open?id=") + QString::fromLatin1(kFilm));
        waitReady(QString::fromLatin1(kFilm));
        QTRY_VERIFY_WITH_TIMEOUT(keysOf("firstRow").size() + keysOf("overflow").size() > 8, 20000);
        const QStringList all = keysOf("firstRow") + keysOf("overflow");
        for (const char *k : {"subtitles", "version", "admin"})
            QVERIFY2(all.contains(QLatin1String(k)), qPrintable(all.join(u',')));
        QCOMPARE(all.contains(QStringLiteral("download")), !m_tv);
        QCOMPARE(all.contains(QStringLiteral("cast")), !m_tv);

        // The folded buttons, when some wait behind the more control.
        if (!keysOf("overflow").isEmpty()) {
            QVERIFY(focusEntry(QStringLiteral("more")));
            key(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(rowModel()->property("expanded").toBool(), 5000);
            shot(QStringLiteral("overflow"));
        }

        // Download: the presets a 1920-wide source is offered in.
        if (!m_tv)
            checkDownload();
        if (!QTest::currentTestFailed())
            checkSelectorsAndAdmin();
    }


    // A user-data change the server refuses: the row says why in words, the
    // button shows its old state again and keeps the focus (Watched first
    // drops Restart and relabels the primary button, then brings them back).
    void refusedActionKeepsTheFocus_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("route");
        QTest::newRow("favourite") << QStringLiteral("favorite") << QStringLiteral("FavoriteItems/");
        QTest::newRow("watched") << QStringLiteral("watched") << QStringLiteral("PlayedItems/");
    }

    void refusedActionKeepsTheFocus()
    {
        QFETCH(QString, entry);
        QFETCH(QString, route);
        const QString film = QString::fromLatin1(kFilm);
        if (router().path() != QStringLiteral("/item/") + film) {
            m_app->openLink(QStringLiteral("tarvotv://open?id=") + film);
            waitReady(film);
        }
        QTRY_VERIFY_WITH_TIMEOUT(walk().allKeys().contains(entry), 20000);
        const QStringList before = walk().allKeys();
        QVERIFY(focusEntry(entry));
        // One refused answer, for the one request the press makes. The words
        // are looked for once the server has refused it: the row before may
        // still show the same words.
        const auto refused = [this, &route] {
            const QList<FakeRequest> &all = m_server->http().requests();
            return std::count_if(all.cbegin(), all.cend(), [&route](const FakeRequest &r) {
                return r.method == "POST" && r.path.contains(route);
            });
        };
        const qsizetype refusedBefore = refused();
        m_server->http().addFault("POST", route, FakeResponse::text("<html><body>Not Found</body></html>", 404, "text/html"),
                                  1);
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(refused(), refusedBefore + 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(windowShows(QStringLiteral("The server could not find this")), 20000);
        QVERIFY(!windowShows(QStringLiteral("HTTP")));
        // The row is back as it was (Restart too), and the pressed button
        // still has the focus.
        QTRY_VERIFY2_WITH_TIMEOUT(walk().allKeys().contains(QStringLiteral("restart")) == before.contains(QStringLiteral("restart"))
                                      && walk().allKeys().contains(entry),
                                  qPrintable(walk().allKeys().join(u',') + QStringLiteral(" after ") + before.join(u',')),
                                  10000);
        QTRY_COMPARE_WITH_TIMEOUT(walk().focusedKey(), entry, 5000);
        QQuickItem *focused = m_window->activeFocusItem();
        QVERIFY(focused);
        QVERIFY(!focused->property("lit").toBool());
        shot(QStringLiteral("refused-") + entry);
    }

    void seriesDownloadAsksWhatFirst()
    {
        if (m_tv)
            QSKIP("The TV layout offers no downloads");
        const QString series = m_server->itemIds(QStringLiteral("Series")).value(0);
        m_app->openLink(QStringLiteral("tarvotv://open?id=") + series);
        waitReady(series);
        QTRY_VERIFY_WITH_TIMEOUT((keysOf("firstRow") + keysOf("overflow")).contains(QStringLiteral("download")), 20000);
        QVERIFY(focusEntry(QStringLiteral("download")));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(pickerOpen(QStringLiteral("What to download")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(pickerLabels(), (QStringList{"All episodes", "All unwatched episodes"}), 10000);
        shot(QStringLiteral("scope"));
        closePicker(QStringLiteral("What to download"));
    }

    // A button pressed by the pointer takes the keys: the picker it opens
    // gives them back to it when it closes, so Escape leaves the keys where
    // the user was, not on the page's first button.
    void pointerPressedButtonGetsTheKeysBack()
    {
        if (m_tv)
            QSKIP("The TV layout offers no downloads");
        const QString film = QString::fromLatin1(kHugeFilm);
        m_app->openLink(QStringLiteral("tarvotv://open?id=") + film);
        waitReady(film);
        QTRY_VERIFY_WITH_TIMEOUT(walk().allKeys().contains(QStringLiteral("download")), 20000);
        const auto find = [](auto &&self, QQuickItem *item, const QString &entry) -> QQuickItem * {
            if (!item || !item->isVisible())
                return nullptr;
            if (item->property("entryKey").toString() == entry)
                return item;
            for (QQuickItem *child : item->childItems()) {
                if (QQuickItem *found = self(self, child, entry))
                    return found;
            }
            return nullptr;
        };
        const auto button = [&](const QString &entry) { return find(find, row(), entry); };
        if (!button(QStringLiteral("download"))) {
            QVERIFY(tapWhenStill(m_window, button(QStringLiteral("more"))));
            QTRY_VERIFY_WITH_TIMEOUT(button(QStringLiteral("download")), 5000);
        }
        QVERIFY2(walk().focusedKey() != u"download", qPrintable(walk().focusedKey()));
        QVERIFY(tapWhenStill(m_window, button(QStringLiteral("download"))));
        QTRY_VERIFY_WITH_TIMEOUT(pickerOpen(QStringLiteral("Download Quality")), 5000);
        closePicker(QStringLiteral("Download Quality"));
        QTRY_COMPARE_WITH_TIMEOUT(walk().focusedKey(), QStringLiteral("download"), 5000);
        shot(QStringLiteral("pointer-picker-closed"));
        // The next visit of the page starts afresh, on its first button.
        router().go(QStringLiteral("/home"));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 10000);
    }

    // A film that the download folder's drive cannot hold is refused, by
    // keys, in the language the user chose: the snack bar names the film
    // and the catalogue's sentence with the sizes, and nothing is queued.
    void downloadThatDoesNotFitIsRefusedInTheLanguage()
    {
        if (m_tv)
            QSKIP("The TV layout offers no downloads");
        const std::shared_ptr<UserPreferences> preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(UserPreferences::languageOverride, QStringLiteral("fr")));
        const auto restore = qScopeGuard(
            [&preferences] { awaitTask(preferences->set(UserPreferences::languageOverride, QStringLiteral("system"))); });
        const AppLocalizations fr = lookupAppLocalizations(LocaleTag::parse(u"fr"));
        const QString film = QString::fromLatin1(kHugeFilm);
        m_app->openLink(QStringLiteral("tarvotv://open?id=") + film);
        waitReady(film);
        QTRY_VERIFY_WITH_TIMEOUT(walk().allKeys().contains(QStringLiteral("download")), 20000);
        QVERIFY(focusEntry(QStringLiteral("download")));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(pickerOpen(fr.downloadQuality()), 5000);
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!pickerOpen(fr.downloadQuality()), 5000);
        const QString needed = fr.downloadNotEnoughStorage(QStringLiteral("931322.6 GB"), QString()).section(u',', 0, 0);
        QVERIFY2(needed.startsWith(u"Espace insuffisant"), qPrintable(needed));
        QTRY_VERIFY_WITH_TIMEOUT(windowShows(QStringLiteral("Vaste: ") + needed), 20000);
        shot(QStringLiteral("refused-storage-fr"));
        const auto downloads = m_app->registry().get<DownloadService>();
        QVERIFY(!downloads->activeDownloads().value(film).queued);
        QVERIFY(!downloads->hasDownloadedFiles(film));
    }

    // A download at a transcoded quality, picked by keys in German: the
    // server's MP4 is kept; a transcode whose bytes are not an MP4 is
    // refused by the file check and nothing is kept.
    void transcodedDownloadKeepsOnlyAnMp4_data()
    {
        QTest::addColumn<QString>("film");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the server sends an MP4") << QString::fromLatin1(kTranscodedFilm) << true;
        QTest::newRow("the server sends Matroska") << QString::fromLatin1(kUntranscodedFilm) << false;
    }

    void transcodedDownloadKeepsOnlyAnMp4()
    {
        if (m_tv)
            QSKIP("The TV layout offers no downloads");
        QFETCH(QString, film);
        QFETCH(bool, kept);
        const std::shared_ptr<UserPreferences> preferences = m_app->registry().get<UserPreferences>();
        awaitTask(preferences->set(UserPreferences::languageOverride, QStringLiteral("de")));
        const auto restore = qScopeGuard(
            [&preferences] { awaitTask(preferences->set(UserPreferences::languageOverride, QStringLiteral("system"))); });
        const AppLocalizations de = lookupAppLocalizations(LocaleTag::parse(u"de"));
        m_app->openLink(QStringLiteral("tarvotv://open?id=") + film);
        waitReady(film);
        QTRY_VERIFY_WITH_TIMEOUT(walk().allKeys().contains(QStringLiteral("download")), 20000);
        QVERIFY(focusEntry(QStringLiteral("download")));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(pickerOpen(de.downloadQuality()), 5000);
        toLastPickerRow();
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!pickerOpen(de.downloadQuality()), 5000);
        const auto downloads = m_app->registry().get<DownloadService>();
        if (kept) {
            QTRY_VERIFY_WITH_TIMEOUT(downloads->hasDownloadedFiles(film), 60000);
            // Kept under the name the transcode's container gives, holding an MP4.
            const std::optional<DownloadedItem> row =
                awaitTask(m_app->registry().get<OfflineRepository>()->getItem(film));
            QVERIFY(row && row->localFilePath);
            QVERIFY2(row->localFilePath->endsWith(QLatin1String(".mp4")), qPrintable(*row->localFilePath));
            QFile stored(*row->localFilePath);
            QVERIFY(stored.open(QIODevice::ReadOnly));
            QCOMPARE(stored.read(8).mid(4), QByteArray("ftyp"));
            return;
        }
        // The check's own sentence, which names the container the bytes were not.
        QTRY_VERIFY_WITH_TIMEOUT(
            windowShows(QStringLiteral("Saltmarsh: Downloaded file signature does not match extension .mp4")), 60000);
        shot(QStringLiteral("refused-transcode-de"));
        QVERIFY(!downloads->hasDownloadedFiles(film));
    }

    void shuffleASeasonIntoThePlayer()
    {
        const QString series = m_server->itemIds(QStringLiteral("Series")).value(0);
        QString season;
        for (const json &item : m_server->library()["Items"]) {
            if (item.value("Type", std::string()) == "Season" && item.value("SeriesId", std::string()) == series.toStdString()) {
                season = QString::fromStdString(item.value("Id", std::string()));
                break;
            }
        }
        QVERIFY(!season.isEmpty());
        m_app->openLink(QStringLiteral("tarvotv://open?id=") + season);
        waitReady(season);
        QTRY_VERIFY_WITH_TIMEOUT((keysOf("firstRow") + keysOf("overflow")).contains(QStringLiteral("shuffle")), 20000);
        m_paths.clear();
        QVERIFY(focusEntry(QStringLiteral("shuffle")));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(m_paths.contains(QStringLiteral("/player/video")), 20000);
        // Back (the TV player shows its controls first) until the season is on top.
        for (int i = 0; i < 5 && router().path() != QStringLiteral("/item/") + season; ++i) {
            key(Qt::Key_Escape);
            (void)QTest::qWaitFor([&] { return router().path() == QStringLiteral("/item/") + season; }, 3000);
        }
        QCOMPARE(router().path(), QStringLiteral("/item/") + season);
    }
};

TARVO_TEST_MAIN(DetailActionsEndToEndTest)
#include "test_detail_actions_e2e.moc"
