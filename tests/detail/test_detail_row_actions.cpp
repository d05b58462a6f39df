// The detail row's secondary actions: the download button's texts and
// presses, the scope and quality pickers, deleting downloaded files, casting
// and watching with a group through their stand-in, and the administrator's
// menu with deletion on the server, over a page's view model against the
// loopback fake servers.

#include "detail_service_fakes.h"
#include "fakes/stand_in_download_service.h"
#include "data/services/remote_playback_stand_in.h"
#include "ui/components/cast/cast_picker.h"
#include "detail_fixture.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_player_media.h"

#include "l10n/app_localizations.h"
#include "ui/navigation/route_page.h"
#include "ui/screens/detail/detail_action_row.h"
#include "ui/screens/detail/detail_row_actions.h"
#include "ui/screens/detail/item_detail_screen_model.h"

#include "compare_eq.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

// Checks what a detail page's button row offers, says and does when pressed. The page tests build
// a RowRig, store an item in its fake server, open the page and wait until a button's key shows.
// They then press a button, read the latest pickerRequested signal, answer it with choose() and
// look at what the fakes recorded. Rights, clocks and fake answers are set before open() where a
// test needs them. The tests of texts, presets and menu entries call the deciding functions
// directly, without a page. The declaration here lets a FakeFlavour be a column of a test table.
Q_DECLARE_METATYPE(tarvo::test::FakeFlavour)

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// The film most page tests store. It runs 36'000'000'000 ticks, one hour at 100 ns each, and is
// unplayed with a saved position of 6'000'000'000 ticks, ten minutes in. The width is a parameter
// because it decides which download qualities are offered.
json film(const QString &id, std::int64_t width = 1920)
{
    // json::array keeps the outer list an array, while the inner lists of pairs starting with a
    // string become objects. The stream indexes 0 to 2 are the ones tests select by. Audio 1 is
    // marked as default and subtitle 2 is not.
    const json streams = json::array({{{"Type", "Video"}, {"Index", 0}, {"Width", width}, {"Codec", "h264"}},
                                      {{"Type", "Audio"}, {"Index", 1}, {"Language", "eng"}, {"IsDefault", true}},
                                      {{"Type", "Subtitle"}, {"Index", 2}, {"Language", "eng"}}});
    // Both versions carry the same streams, so a test that switches from v1 to v2 sees the version
    // id change and nothing else. CanDelete is what the deletion test later turns off on the
    // server to get a refusal.
    return {{"Id", id.toStdString()},
            {"Name", "Harbour"},
            {"Type", "Movie"},
            {"MediaType", "Video"},
            {"CanDelete", true},
            {"RunTimeTicks", 36'000'000'000LL},
            {"UserData", {{"Played", false}, {"PlaybackPositionTicks", 6'000'000'000LL}}},
            {"MediaStreams", streams},
            {"MediaSources", json::array({{{"Id", "v1"}, {"Name", "1080p"}, {"MediaStreams", streams}},
                                          {{"Id", "v2"}, {"Name", "4K"}, {"MediaStreams", streams}}})}};
}

// Keeps the rows' order and yields an empty string for a row without a label, so the result has as
// many entries as the picker has rows. Tests rely on that when they use a label's position or the
// list's size as the index for choose().
QStringList labelsOf(const QVariantList &options)
{
    QStringList out;
    for (const QVariant &o : options)
        out << o.toMap().value(QStringLiteral("label")).toString();
    return out;
}

// A page of one item with the row, its services and what it told.
// The play-to picker as the row calls it: what it was opened with.
class RecordingCastPicker final : public CastPicker {
public:
    // One entry per opened picker. A QCoro::Task starts running when it is called, so the entry is
    // there as soon as the press returns and the cast test needs no waiting.
    QList<CastPlayArguments> shown;
    QCoro::Task<void> showPlayTo(CastPlayArguments arguments, QPointer<QObject>) override
    {
        shown.append(std::move(arguments));
        co_return;
    }
    QCoro::Task<void> pauseLocalPlaybackForCastHandoff() override { co_return; }
    // No cast session is ever reported and no receiver kind named, so a press on Cast has to go
    // through showPlayTo() to leave a trace here.
    bool castActive() const override { return false; }
    void changeCastVolumeBy(double) override {}
    QString castKind() const override { return {}; }
};

// Holds a page with its row, its services and the fakes that record what the page did. Members are
// built in the order written and destroyed in reverse, so the row goes before the screen model,
// that before the route, and all of them before the services and the server rig they use. The
// services point back into this object, so a rig must stay where it was built.
struct RowRig {
    DetailRig rig;
    std::shared_ptr<StandInDownloadService> downloads;
    std::shared_ptr<RemotePlaybackStandIn> remote = std::make_shared<RemotePlaybackStandIn>();
    RecordingCastPicker picker;
    std::shared_ptr<test::FakeDetailMessages> messages = std::make_shared<test::FakeDetailMessages>();
    std::shared_ptr<test::FakeDetailNavigation> navigation = std::make_shared<test::FakeDetailNavigation>();
    std::shared_ptr<test::FakeDetailPlayback> playback = std::make_shared<test::FakeDetailPlayback>();
    std::shared_ptr<test::FakeDetailSession> session = std::make_shared<test::FakeDetailSession>();
    // Creates the rights inside the session and keeps a reference to them, so a test can change a
    // right in one line. The reference holds only as long as session->rights is not reset or
    // replaced. The session has to be declared above it, just as the fakes have to stand above the
    // references to their lists below.
    DetailUserRights &rights = session->rights.emplace();
    QStringList &told = messages->told;
    QStringList &wentTo = navigation->wentTo;
    int &homeRefreshes = navigation->homeRefreshes;
    QList<std::pair<AggregatedItem, DetailPlayRequest>> &played = playback->played;
    ItemDetailServices services{nullptr};
    std::unique_ptr<RoutePage> route;
    std::unique_ptr<ItemDetailScreenModel> screen;
    DetailActionRowModel row;
    // Records the pickers the row asks for. It is null until open() has run, so lastPicker() and
    // lastRows() must not be called before that.
    std::unique_ptr<QSignalSpy> pickers;

    // Connects the fakes to the services but opens nothing, which leaves a test room to change
    // rights, timers or the session's client before open(). The flavour picks the kind of server
    // the item lives on.
    explicit RowRig(FakeFlavour flavour = FakeFlavour::jellyfin)
        : rig(flavour)
    {
        // The lambda below takes its own shared copy of the client, so the download service does
        // not depend on this rig's address. Whatever server id it is asked for, it answers with
        // this one client.
        const std::shared_ptr<MediaServerClient> client = rig.client;
        downloads = std::make_shared<StandInDownloadService>([client](const QString &) { return client; });
        // Downloads are allowed by default so that tests need not ask for them; downloadOffered()
        // is the one that takes the right away.
        rights.canDownload = true;
        // The view model is made from the route's item id, so the id given to open() travels
        // through the route's arguments and comes back here.
        services.makeViewModel = [this](const ItemDetailRoute &r) { return rig.page(r.itemId); };
        services.messages = messages;
        // One fake fills both the playback and the launcher role, so a test looks in one place for
        // what was started.
        services.playback = playback;
        services.launcher = playback;
        services.downloads = downloads;
        services.remotePlayback = remote;
        // A plain pointer to a member: the rig keeps ownership of the picker and has to outlive
        // the page that uses it.
        services.castPicker = &picker;
        services.session = session;
        services.navigation = navigation;
    }

    // Opens a page the way navigation would, by a route that carries the item id. The item arrives
    // from the fake server later, so callers wait for a key in the row before they press anything.
    void open(const QString &itemId)
    {
        RoutePage::Data data;
        data.args = {{QStringLiteral("itemId"), itemId}};
        route = std::make_unique<RoutePage>(data);
        screen = std::make_unique<ItemDetailScreenModel>(&services);
        screen->setRoute(route.get());
        row.setScreenModel(screen.get());
        // The spy is attached last, so it holds only signals sent after the row has its screen
        // model.
        pickers = std::make_unique<QSignalSpy>(&row, &DetailActionRowModel::pickerRequested);
    }

    // Collects the visible row and the overflow together, so a test does not care how many buttons
    // fit before the rest moves into the menu.
    QStringList keys() const
    {
        QStringList out;
        for (const RecordListModel<DetailRowEntry> *list : {row.firstRow(), row.overflow()})
            for (const DetailRowEntry &e : list->rows())
                out << e.key;
        return out;
    }
    // Returns a copy of the entry, since the row may rebuild its lists on the next change. An
    // absent button gives nullopt, which label() turns into a marker text that no real label would
    // match.
    std::optional<DetailRowEntry> entry(const QString &key) const
    {
        for (const RecordListModel<DetailRowEntry> *list : {row.firstRow(), row.overflow()})
            for (const DetailRowEntry &e : list->rows())
                if (e.key == key)
                    return e;
        return std::nullopt;
    }
    QString label(const QString &key) const { return entry(key) ? entry(key)->label : QStringLiteral("<none>"); }
    // The signal's arguments are read by position throughout: 0 is the picker's id, 1 its title, 2
    // its rows and 4 its message. Without a request so far the id is empty, so a comparison fails
    // with a readable text instead of an access past the end.
    QString lastPicker() const { return pickers->isEmpty() ? QString() : pickers->last().at(0).toString(); }
    // A picker may be sent again under the same id with new rows, as the scope sheet is once its
    // items are loaded. Reading the last signal gives the current rows.
    QVariantList lastRows() const { return pickers->isEmpty() ? QVariantList() : pickers->last().at(2).toList(); }
};

} // namespace

// Qt Test runs each private slot as a test, once per row of the table that the slot with the same
// name and _data fills. Column names and types there must match the QFETCH lines, or the test
// aborts. Tests share no state, because the page tests build their own rigs.
class DetailRowActionsTest : public QObject {
    Q_OBJECT

private slots:
    // The Download button's label for a download's state, alone or in a batch.
    void downloadTexts_data()
    {
        // A fraction from 0 to 1, or a negative value when the total size is not known. Only in
        // the second case does the byte count enter the label.
        QTest::addColumn<double>("progress");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<int>("batchSize"); // 0: no batch
        QTest::addColumn<int>("settled");
        QTest::addColumn<QString>("label");
        // From 0.99 on the label no longer counts, so the user reads that the work is being
        // finished instead of a 99% that stands still.
        QTest::newRow("finalizing from 0.99") << 0.99 << qint64(0) << false << 0 << 0 << QStringLiteral("Finalizing…");
        QTest::newRow("queued") << 0.0 << qint64(0) << true << 0 << 0 << QStringLiteral("Queued");
        // 0.457 is 45.7 percent and shows as 45%: the fraction is dropped, not rounded up to 46%.
        QTest::newRow("percent, cut down") << 0.457 << qint64(0) << false << 0 << 0 << QStringLiteral("45%");
        QTest::newRow("total unknown, nothing yet") << -1.0 << qint64(0) << false << 0 << 0 << QStringLiteral("…");
        // 1572864 / 1048576 = 1.5, so a megabyte here is 1024 * 1024 bytes.
        QTest::newRow("total unknown, megabytes") << -1.0 << qint64(1572864) << false << 0 << 0
                                                  << QStringLiteral("1.5 MB");
        // The number in front counts the running item too: 2 settled and 1 running give 3 of 10.
        QTest::newRow("batch with the running one at 0.457") << 0.457 << qint64(0) << false << 10 << 2
                                                             << QStringLiteral("3/10 · 45%");
        // Without a total the batch leaves out the percentage and shows the position alone, 1
        // settled + 1 running = 2 of 3. A single download in the same state shows an ellipsis
        // instead.
        QTest::newRow("batch, total unknown") << -1.0 << qint64(0) << false << 3 << 1 << QStringLiteral("2/3");
        QTest::newRow("batch at 0.5") << 0.5 << qint64(0) << false << 3 << 1 << QStringLiteral("2/3 · 50%");
    }
    void downloadTexts()
    {
        QFETCH(double, progress);
        QFETCH(qint64, bytes);
        QFETCH(bool, queued);
        QFETCH(int, batchSize);
        QFETCH(int, settled);
        QFETCH(QString, label);
        DownloadProgress p;
        p.itemId = QStringLiteral("i");
        p.progress = progress;
        p.bytesReceived = bytes;
        p.queued = queued;
        const AppLocalizations l10n = currentAppLocalizations();
        // A download is described either alone or as part of a batch, and the other argument stays
        // nullopt. A batch size of 0 in the table picks the single form.
        const auto state = batchSize ? download_texts::buttonState(std::nullopt, DownloadBatchProgress{p, settled, batchSize},
                                                                   false, 0xFF112233, l10n)
                                     : download_texts::buttonState(p, std::nullopt, false, 0xFF112233, l10n);
        TARVO_COMPARE_EQ(state.label, label);
        // The icon is the same in every row of the table, because a press on the button during a
        // download cancels it. The colour has to come back exactly as it was given.
        QCOMPARE(state.icon, QStringLiteral("close"));
        QCOMPARE(state.litColor, 0xFF112233u);
    }

    // The presets a source is offered in, with their estimates.
    void qualityPresets_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QStringList>("labels");
        // Stays empty when the medium preset is not offered, which the test then compares with the
        // empty string it started from.
        QTest::addColumn<QString>("mediumSubtitle");
        // Builds the item as JSON text so that it fits a table column. Without a width there is no
        // stream list at all, which is how an item of unknown width looks.
        const auto movie = [](std::optional<int> width, bool runtime) {
            json raw = {{"Type", "Movie"}, {"Name", "M"}};
            if (width)
                raw["MediaStreams"] = json::array({{{"Type", "Video"}, {"Width", *width}}});
            if (runtime)
                raw["RunTimeTicks"] = 36'000'000'000LL;
            return QByteArray::fromStdString(raw.dump());
        };
        // A 720p picture is 1280 wide, so a preset as wide as the source is still offered and only
        // the larger 1080p is left out. With no running time the estimate can only be given per
        // hour.
        QTest::newRow("1280 wide") << movie(1280, false)
                                   << QStringList{"Original", "Medium (720p)", "Low (480p)", "Mobile (360p)"}
                                   << QStringLiteral("~913 MB/hr • MP4 • HEVC/AAC");
        // At 720 wide both the 720p and the 480p preset are gone and only the smallest one remains
        // beside the original.
        QTest::newRow("720 wide") << movie(720, false) << QStringList{"Original", "Mobile (360p)"} << QString();
        // An unknown width rules out no preset. The known running time, 36'000'000'000 ticks or
        // one hour, turns the hourly rate into a size for the whole film.
        QTest::newRow("no video stream, an hour long")
            << movie(std::nullopt, true)
            << QStringList{"Original", "High (1080p)", "Medium (720p)", "Low (480p)", "Mobile (360p)"}
            << QStringLiteral("~940.6 MB • MP4 • HEVC/AAC");
    }
    void qualityPresets()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QStringList, labels);
        QFETCH(QString, mediumSubtitle);
        // The empty list in the middle means the item is downloaded by itself; batchSizes() passes
        // the items of a batch there.
        const QList<detail_downloads::QualityOption> options = detail_downloads::qualityOptions(
            detailItem(json::parse(raw.toStdString())), {}, currentAppLocalizations());
        QStringList got;
        QString medium;
        // The medium preset is looked up by its quality and not by its position, since its place
        // in the list changes with the presets left out.
        for (const detail_downloads::QualityOption &o : options) {
            got << o.label;
            if (o.quality == DownloadQuality::medium720p)
                medium = o.subtitle;
        }
        TARVO_COMPARE_EQ(got, labels);
        TARVO_COMPARE_EQ(medium, mediumSubtitle);
    }

    // A batch's original size counts the items whose size is known and
    // says how many are not.
    void batchSizes()
    {
        // The season has no streams of its own, so no width limits the presets and all five are
        // offered below.
        const AggregatedItem season = detailItem({{"Type", "Season"}, {"Name", "S1"}});
        // Two items of 1048576 bytes each make the 2.0 MB, and the third has no media source, so
        // it counts as the one unknown.
        const QList<AggregatedItem> items{
            detailItem({{"MediaSources", json::array({{{"Size", 1048576}}})}}, QStringLiteral("a")),
            detailItem({{"MediaSources", json::array({{{"Size", 1048576}}})}}, QStringLiteral("b")),
            detailItem(json::object(), QStringLiteral("c"))};
        const QList<detail_downloads::QualityOption> options =
            detail_downloads::qualityOptions(season, items, currentAppLocalizations());
        QCOMPARE(options.size(), 5);
        TARVO_COMPARE_EQ(options.first().subtitle,
                         QStringLiteral("2.0 MB total (1 unknown) • Original files, no re-encoding"));
    }

    // A version's row, and who may have the server fetch subtitles.
    void versionsAndRemoteSubtitles()
    {
        const AppLocalizations l10n = currentAppLocalizations();
        // The first source has all the fields a row can show and the second only its id, which
        // brings out both fallbacks. 8'500'000 bits per second read as 8.5 Mbps, and the container
        // is put in capitals.
        const json raw = {{"MediaSources", json::array({{{"Id", "a"}, {"Name", "4K"}, {"Container", "mkv"}, {"Bitrate", 8'500'000}},
                                                        {{"Id", "b"}}})}};
        const MediaSourceList sources = detailItem(raw).mediaSources();
        QCOMPARE(detail_row::versionRow(sources.at(0), 0, l10n).label, QStringLiteral("4K"));
        QCOMPARE(detail_row::versionRow(sources.at(0), 0, l10n).secondLine, std::optional<QString>(QStringLiteral("MKV | 8.5 Mbps")));
        // A source without a name is numbered from its position, counted from one: index 1 becomes
        // Version 2.
        QCOMPARE(detail_row::versionRow(sources.at(1), 1, l10n).label, QStringLiteral("Version 2"));
        // With neither container nor bitrate the second line is absent, not an empty text.
        QCOMPARE(detail_row::versionRow(sources.at(1), 1, l10n).secondLine, std::nullopt);

        const json sourcesOnly = json::array({{{"Id", "a"}}});
        // Makes an item that differs in its type, media type or sources, so that each refusal
        // below can be set against the one accepted case.
        const auto item = [&](const char *type, const char *mediaType, bool withSources) {
            json r = {{"Type", type}, {"MediaType", mediaType}};
            if (withSources)
                r["MediaSources"] = sourcesOnly;
            return detailItem(r);
        };
        // The only accepted combination: a video with a media source and a user who holds the
        // right. The two checks that follow take away the right and then the sources; the last
        // three keep both and change the kind of item.
        QVERIFY(detail_row::canDownloadRemoteSubtitles(item("Movie", "Video", true), true));
        QVERIFY(!detail_row::canDownloadRemoteSubtitles(item("Movie", "Video", true), false));
        QVERIFY(!detail_row::canDownloadRemoteSubtitles(item("Movie", "Video", false), true));
        QVERIFY(!detail_row::canDownloadRemoteSubtitles(item("Audio", "Audio", true), true));
        QVERIFY(!detail_row::canDownloadRemoteSubtitles(item("Book", "Book", true), true));
        QVERIFY(!detail_row::canDownloadRemoteSubtitles(item("Photo", "Photo", true), true));
    }

    // The administrator's menu by server kind, user and item.
    void adminMenu_data()
    {
        QTest::addColumn<QString>("type");
        // The item's own flag from the server. It alone decides about Delete, even for an
        // administrator, while the other entries depend on the two columns after it.
        QTest::addColumn<bool>("canDelete");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("administration");
        QTest::addColumn<bool>("tv");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("administrator, film") << "Movie" << true << true << true << false
                                             << QStringList{"Identify", "Edit Metadata", "Change Artwork", "Delete"};
        // On a TV only the metadata editor drops out; the other entries keep their order.
        QTest::newRow("administrator on TV") << "Movie" << true << true << true << true
                                             << QStringList{"Identify", "Change Artwork", "Delete"};
        // Two things differ from the film: a track has no Identify entry, and without the item's
        // permission Delete is missing as well.
        QTest::newRow("track the user may not delete") << "Audio" << false << true << true << false
                                                       << QStringList{"Edit Metadata", "Change Artwork"};
        QTest::newRow("user who may delete") << "Movie" << true << false << true << false << QStringList{"Delete"};
        QTest::newRow("user who may not") << "Movie" << false << false << true << false << QStringList{};
        // Without the server's administration an administrator gets what an ordinary user with the
        // delete permission gets.
        QTest::newRow("administrator without the server's administration")
            << "Movie" << true << true << false << false << QStringList{"Delete"};
    }
    void adminMenu()
    {
        QFETCH(QString, type);
        QFETCH(bool, canDelete);
        QFETCH(bool, administrator);
        QFETCH(bool, administration);
        QFETCH(bool, tv);
        QFETCH(QStringList, labels);
        const AggregatedItem item = detailItem({{"Type", type.toStdString()}, {"CanDelete", canDelete}});
        QStringList got;
        // The order matters as well as the content, because the menu is answered by index:
        // deleteOnTheServer() chooses Delete as entry 3.
        for (DetailAdminAction a : detail_admin::menuActions(item, administrator, administration, tv))
            got << detail_admin::label(a, currentAppLocalizations());
        TARVO_COMPARE_EQ(got, labels);
    }

    // The playback options behind a long press: the artwork editor only for
    // an administrator of a server with administration, then the three
    // capped transcodes; resuming as the long-pressed button says.
    void advancedPlayback_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<bool>("administrator");
        // The number of rows expected: three transcodes, plus one where the artwork editor is
        // offered.
        QTest::addColumn<int>("options");
        QTest::newRow("Jellyfin administrator") << FakeFlavour::jellyfin << true << 4;
        QTest::newRow("Jellyfin user") << FakeFlavour::jellyfin << false << 3;
        QTest::newRow("Emby administrator") << FakeFlavour::emby << true << 3;
    }
    void advancedPlayback()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(bool, administrator);
        QFETCH(int, options);
        RowRig r(flavour);
        // Set before the page opens, so the row is built with the right already known.
        r.rights.isAdministrator = administrator;
        const QString id = QStringLiteral("a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1");
        r.rig.server.putItems(json::array({film(id)}));
        r.open(id);
        QTRY_VERIFY_WITH_TIMEOUT(r.keys().contains(QStringLiteral("restart")), 10000);
        // The row remembers which button was held, and that decides below whether playback
        // restarts or resumes.
        r.row.longPress(DetailAction::Restart);
        const QStringList labels = labelsOf(r.lastRows());
        QCOMPARE(labels.size(), options);
        // Holds in both directions: the artwork entry leads the list when there are four rows and
        // must not lead it when there are three.
        QCOMPARE(labels.first() == QStringLiteral("Change Artwork"), options == 4);
        TARVO_COMPARE_EQ(labels.last(), QStringLiteral("Transcode Stream: Low Quality (480p)"));
        // Counting from the end skips the optional artwork row: 4 - 2 = 2 and 3 - 2 = 1 both land
        // on the middle transcode, which is capped at 2 Mbit/s.
        r.row.choose(QStringLiteral("advanced"), options - 2);
        QTRY_COMPARE(r.played.size(), 1);
        QCOMPARE(r.played.last().second.mode, DetailPlayMode::Restart);
        QCOMPARE(r.played.last().second.maxBitrateMbps, std::optional<int>(2));
        r.row.longPress(DetailAction::Play);
        // One row further up, index 1 of 4 or 0 of 3, is the first transcode with its cap of 4
        // Mbit/s. This time the Play button was held, so the mode has to be Resume.
        r.row.choose(QStringLiteral("advanced"), options - 3);
        QTRY_COMPARE(r.played.size(), 2);
        QCOMPARE(r.played.last().second.mode, DetailPlayMode::Resume);
        QCOMPARE(r.played.last().second.maxBitrateMbps, std::optional<int>(4));
    }

    // Subtitles fetched by the server: the selector's last row searches in
    // the preferred language on the item's own server (not the active one),
    // the chosen result is downloaded, the item is polled on the page's
    // clock until the new stream shows, and it is chosen; a refused search
    // says why and changes nothing.
    void remoteSubtitles_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<int>("searchStatus");
        // Three of the columns together choose the path: an expected message makes the test end
        // after the refused search.
        QTest::addColumn<QString>("told"); // empty: the download goes through
        QTest::newRow("Jellyfin") << FakeFlavour::jellyfin << 200 << QString();
        QTest::newRow("an Emby item while Jellyfin is active") << FakeFlavour::emby << 200 << QString();
        QTest::newRow("search refused") << FakeFlavour::jellyfin << 403
                                        << QStringLiteral("Remote subtitle Search requires the Jellyfin subtitle "
                                                          "management permission for this user.");
        QTest::newRow("item unknown") << FakeFlavour::jellyfin << 404
                                      << QStringLiteral("This item could not be found on the server for remote "
                                                        "subtitle Search.");
    }
    void remoteSubtitles()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(int, searchStatus);
        QFETCH(QString, told);
        RowRig r(flavour);
        // A second server with its own client stands for the active session, while the item lives
        // on the first. A request sent to the wrong one shows up in this rig's request list.
        DetailRig active(FakeFlavour::jellyfin);
        r.session->client = active.client;
        const auto clock = std::make_shared<FakeClock>();
        // With the fake clock in place, the pauses between polls pass only when the test advances
        // it.
        r.services.timers = clock;
        const QStringList &outdated = r.playback->outdated;
        r.rights.canManageSubtitles = true;
        const QString id = QStringLiteral("50505050505050505050505050505050");
        r.rig.server.putItems(json::array({film(id)}));
        FakeRemoteSubtitles answers;
        answers.searchStatus = searchStatus;
        answers.results = json::array({{{"Id", "sub-9"}, {"Name", "English SDH"}, {"ProviderName", "Open"}}});
        // The new stream stays hidden for the first three reads of the item, so the page has to
        // poll more than once before it can select anything.
        answers.readsBeforeStream = 3;
        // Index 7 is not among the film's own streams, 0 to 2, so finding it selected proves that
        // the fetched subtitle was taken.
        answers.newStream = {{"Type", "Subtitle"}, {"Index", 7}, {"DisplayTitle", "English (fetched)"}};
        r.rig.server.playerMedia().remoteSubtitles.insert(id, answers);
        r.open(id);
        QTRY_VERIFY_WITH_TIMEOUT(r.keys().contains(QStringLiteral("subtitles")), 10000);
        r.row.press(DetailAction::Subtitles);
        const QStringList rows = labelsOf(r.lastRows());
        QCOMPARE(rows.first(), QStringLiteral("None"));
        QCOMPARE(rows.last(), QStringLiteral("Download subtitles..."));
        // The download row stands last whatever number of subtitles the film has, so its index
        // comes from the list's size.
        r.row.choose(QStringLiteral("subtitles"), int(rows.size()) - 1);
        QTRY_COMPARE(r.told.value(0), QStringLiteral("Searching for subtitles…"));
        if (!told.isEmpty()) {
            // The first message is the search notice and the second the reason for the refusal.
            QTRY_COMPARE_WITH_TIMEOUT(r.told.size(), 2, 10000);
            TARVO_COMPARE_EQ(r.told.last(), told);
            // After a refusal the selection is as it was before, with no subtitle chosen, and the
            // server was not asked to download anything.
            QCOMPARE(r.screen->viewModel()->streamChoices().selectedSubtitleIndex(), std::nullopt);
            QVERIFY(r.rig.server.playerMedia().downloads.isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(r.lastPicker(), QStringLiteral("remoteSubtitles"), 10000);
        QCOMPARE(labelsOf(r.lastRows()), QStringList{"English SDH"});
        // The language is part of the request's path. There must be exactly one search, and it
        // must go to the item's server.
        QVERIFY(r.rig.requests(QStringLiteral("RemoteSearch/Subtitles/eng")).size() == 1);
        QVERIFY(active.requests(QStringLiteral("RemoteSearch")).isEmpty());
        const qint64 before = clock->elapsedMs();
        r.row.choose(QStringLiteral("remoteSubtitles"), 0);
        // The comma expression moves the clock on by 50 ms each time the condition is tried and
        // then looks at the last message. Without the advance the polling would never get past its
        // first pause. Reading last() is possible because the search notice is already in the
        // list.
        QTRY_VERIFY_WITH_TIMEOUT((clock->advance(50), r.told.last().startsWith(u"Subtitle downloaded")), 20000);
        TARVO_COMPARE_EQ(r.told.last(), QStringLiteral("Subtitle downloaded and selected: English (fetched)"));
        // The fake notes the item's id and the result's id, so this shows that the chosen result
        // was fetched once and for this item.
        QCOMPARE(r.rig.server.playerMedia().downloads, QStringList{id + "/sub-9"});
        // Three polls found nothing: their pauses ran on the page's clock.
        QVERIFY2(clock->elapsedMs() - before >= 600, qPrintable(QString::number(clock->elapsedMs() - before)));
        QCOMPARE(r.screen->viewModel()->streamChoices().selectedSubtitleIndex(), std::optional<qint64>(7));
        // The item is reported as outdated exactly once, so that playback does not go on with
        // stream data from before the download.
        QCOMPARE(outdated, QStringList{id});
        QVERIFY(active.requests(QStringLiteral("RemoteSearch")).isEmpty());
    }

    // The search and the download each show a message with a spinner for as
    // long as they run; it goes when they end, also when the search fails.
    void subtitleWorkShowsAProgressMessage_data()
    {
        QTest::addColumn<int>("searchStatus");
        QTest::newRow("found and downloaded") << 200;
        QTest::newRow("search refused") << 403;
    }
    void subtitleWorkShowsAProgressMessage()
    {
        QFETCH(int, searchStatus);
        RowRig r;
        const auto clock = std::make_shared<FakeClock>();
        r.services.timers = clock;
        // With spinners on, running work is noted in the progress list and no longer in told. That
        // is why the refused search leaves one message here and two in remoteSubtitles().
        r.messages->spinners = true;
        const QStringList &progress = r.messages->progress;
        // Holds the numbers of the progress messages taken down, counted from 1 in the order they
        // were shown.
        const QList<int> &hidden = r.messages->hidden;
        r.rights.canManageSubtitles = true;
        const QString id = QStringLiteral("50505050505050505050505050505051");
        r.rig.server.putItems(json::array({film(id)}));
        FakeRemoteSubtitles answers;
        answers.searchStatus = searchStatus;
        answers.results = json::array({{{"Id", "sub-9"}, {"Name", "English SDH"}, {"ProviderName", "Open"}}});
        answers.newStream = {{"Type", "Subtitle"}, {"Index", 7}, {"DisplayTitle", "English (fetched)"}};
        r.rig.server.playerMedia().remoteSubtitles.insert(id, answers);
        r.open(id);
        QTRY_VERIFY_WITH_TIMEOUT(r.keys().contains(QStringLiteral("subtitles")), 10000);
        r.row.press(DetailAction::Subtitles);
        r.row.choose(QStringLiteral("subtitles"), int(labelsOf(r.lastRows()).size()) - 1);
        // Compared without waiting: the notice has to be up as soon as the choice is made, before
        // the server's answer can arrive.
        QCOMPARE(progress, QStringList{"Searching for subtitles…"});
        QVERIFY(hidden.isEmpty()); // while the server searches
        if (searchStatus != 200) {
            QTRY_COMPARE_WITH_TIMEOUT(r.told.size(), 1, 10000);
            // The spinner of a failed search is taken down too, or it would stay on the screen
            // beside the error.
            QCOMPARE(hidden, QList<int>{1});
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(r.lastPicker(), QStringLiteral("remoteSubtitles"), 10000);
        // The search's spinner is gone by the time its results are offered, so the two are never
        // shown together.
        QCOMPARE(hidden, QList<int>{1});
        r.row.choose(QStringLiteral("remoteSubtitles"), 0);
        QCOMPARE(progress, (QStringList{"Searching for subtitles…", "Downloading subtitle…"}));
        // The list is still empty here, because progress went elsewhere, so it must be tested
        // before last() is read. The clock is advanced on each try to let the polling go on.
        QTRY_VERIFY_WITH_TIMEOUT((clock->advance(50), !r.told.isEmpty() && r.told.last().startsWith(u"Subtitle downloaded")),
                                 20000);
        QCOMPARE(hidden, (QList<int>{1, 2}));
    }

    // A trailer link that is no web address with a host opens nothing.
    void badTrailerLinks_data()
    {
        QTest::addColumn<QString>("url");
        // Each address fails one condition: the first and the last have the wrong scheme, the
        // second has the right one but an empty host.
        QTest::newRow("a local file") << QStringLiteral("file:///home/user/trailer.mp4");
        QTest::newRow("no host") << QStringLiteral("https:///trailer.mp4");
        QTest::newRow("another scheme") << QStringLiteral("ftp://example.org/trailer.mp4");
    }
    void badTrailerLinks()
    {
        QFETCH(QString, url);
        RowRig r;
        const QString id = QStringLiteral("77777777777777777777777777777777");
        json raw = film(id);
        raw["RemoteTrailers"] = json::array({{{"Url", url.toStdString()}}});
        r.rig.server.putItems(json::array({raw}));
        r.open(id);
        // The button is offered although the link is bad; the address is judged only when the
        // button is pressed.
        QTRY_VERIFY_WITH_TIMEOUT(r.keys().contains(QStringLiteral("trailer")), 10000);
        // Attached before the press, so a navigation sent at once would be caught. Its count is
        // read only after the message has arrived, when the press has been dealt with.
        QSignalSpy navigated(&r.row, &DetailActionRowModel::navigate);
        r.row.press(DetailAction::Trailer);
        QTRY_COMPARE_WITH_TIMEOUT(r.told, QStringList{QStringLiteral("No playable trailer found.")}, 10000);
        QCOMPARE(navigated.count(), 0);
    }

    // A film's Download: the quality sheet for its width, then the button
    // follows the download through queued, running, failed (Retry tells the
    // failure and asks again), completed; Delete Downloaded Files asks first
    // and goes once the files are gone.
    void downloadFilm()
    {
        RowRig r;
        const QString id = QStringLiteral("d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0");
        // At 1280 wide the sheet leaves out the 1080p preset, which makes index 1 the medium
        // quality chosen below.
        r.rig.server.putItems(json::array({film(id, 1280)}));
        r.open(id);
        QTRY_VERIFY_WITH_TIMEOUT(r.keys().contains(QStringLiteral("download")), 10000);
        QVERIFY(!r.keys().contains(QStringLiteral("deleteFiles")));
        TARVO_COMPARE_EQ(r.label(QStringLiteral("download")), QStringLiteral("Download"));

        r.row.press(DetailAction::Download);
        QCOMPARE(r.lastPicker(), QStringLiteral("downloadQuality"));
        TARVO_COMPARE_EQ(labelsOf(r.lastRows()),
                         (QStringList{"Original", "Medium (720p)", "Low (480p)", "Mobile (360p)"}));
        r.row.choose(QStringLiteral("downloadQuality"), 1);
        TARVO_COMPARE_EQ(r.downloads->requests(), QStringList{"item:" + id + ":medium720p"});
        TARVO_COMPARE_EQ(r.label(QStringLiteral("download")), QStringLiteral("Queued"));
        // Told once the download runs: a queued one may still be refused.
        QVERIFY(!r.told.contains(QStringLiteral("Downloading Harbour (Medium (720p))...")));

        // From here the test plays the download's part: each set call changes the state, and the
        // label has to follow without a reload.
        r.downloads->setRunning(id, 0.42);
        TARVO_COMPARE_EQ(r.told.last(), QStringLiteral("Downloading Harbour (Medium (720p))..."));
        TARVO_COMPARE_EQ(r.label(QStringLiteral("download")), QStringLiteral("42%"));
        r.downloads->setFailed(id, QStringLiteral("disk full"));
        TARVO_COMPARE_EQ(r.label(QStringLiteral("download")), QStringLiteral("Retry"));
        // A press after a failure does two things, telling the reason and opening the quality
        // sheet again, so a retry may use another quality.
        r.row.press(DetailAction::Download);
        TARVO_COMPARE_EQ(r.told.last(), QStringLiteral("disk full"));
        QCOMPARE(r.lastPicker(), QStringLiteral("downloadQuality"));
        r.row.choose(QStringLiteral("downloadQuality"), 0);
        TARVO_COMPARE_EQ(r.label(QStringLiteral("download")), QStringLiteral("Queued"));
        // A press while it runs cancels it.
        r.row.press(DetailAction::Download);
        TARVO_COMPARE_EQ(r.label(QStringLiteral("download")), QStringLiteral("Download"));
        r.row.press(DetailAction::Download);
        r.row.choose(QStringLiteral("downloadQuality"), 0);
        // Jumps from queued to completed; the button for deleting files appears with the finished
        // download.
        r.downloads->setCompleted(id);
        TARVO_COMPARE_EQ(r.label(QStringLiteral("download")), QStringLiteral("Downloaded"));
        QVERIFY(r.keys().contains(QStringLiteral("deleteFiles")));

        // A refused deletion keeps the button; the confirmed one removes it.
        r.downloads->setDeletionSucceeds(false);
        r.row.press(DetailAction::DeleteFiles);
        QCOMPARE(r.lastPicker(), QStringLiteral("deleteFiles"));
        TARVO_COMPARE_EQ(r.pickers->last().at(4).toString(),
                         QStringLiteral("Delete local files for \"Harbour\"?\n\nThis will free up storage space. You "
                                        "can re-download later."));
        // Index 0 is the confirmation. The deletion runs as a task, so its outcome is waited for.
        r.row.choose(QStringLiteral("deleteFiles"), 0);
        QTRY_COMPARE(r.told.last(), QStringLiteral("Failed to delete files"));
        QVERIFY(r.keys().contains(QStringLiteral("deleteFiles")));
        r.downloads->setDeletionSucceeds(true);
        r.row.press(DetailAction::DeleteFiles);
        // -1 is the answer of a dialog closed without a choice, and nothing may be deleted then.
        r.row.choose(QStringLiteral("deleteFiles"), -1);
        QVERIFY(r.keys().contains(QStringLiteral("deleteFiles")));
        r.row.press(DetailAction::DeleteFiles);
        r.row.choose(QStringLiteral("deleteFiles"), 0);
        QTRY_COMPARE(r.told.last(), QStringLiteral("Downloaded files deleted"));
        QVERIFY(!r.keys().contains(QStringLiteral("deleteFiles")));
        TARVO_COMPARE_EQ(r.label(QStringLiteral("download")), QStringLiteral("Download"));

        // Several items at once (an album's tracks): true only when each went.
        const AggregatedItem a = detailItem({{"Type", "Audio"}}, QStringLiteral("t1"));
        const AggregatedItem b = detailItem({{"Type", "Audio"}}, QStringLiteral("t2"));
        r.downloads->downloadItems({a, b}, DownloadQuality::original, QStringLiteral("album"));
        r.downloads->setCompleted(QStringLiteral("t1"));
        r.downloads->setCompleted(QStringLiteral("t2"));
        QVERIFY(awaitTask(r.downloads->deleteDownloadedItems({a, b})));
        QVERIFY(!r.downloads->hasDownloadedFiles(QStringLiteral("t1")) && !r.downloads->hasDownloadedFiles(QStringLiteral("t2")));
        r.downloads->setDeletionSucceeds(false);
        QVERIFY(!awaitTask(r.downloads->deleteDownloadedItems({a})));
    }

    // Who may download: a user the server does not let, or no service.
    void downloadOffered_data()
    {
        QTest::addColumn<bool>("canDownload");
        QTest::addColumn<bool>("offered");
        QTest::newRow("allowed") << true << true;
        QTest::newRow("not allowed") << false << false;
    }
    void downloadOffered()
    {
        QFETCH(bool, canDownload);
        QFETCH(bool, offered);
        RowRig r;
        r.rights.canDownload = canDownload;
        const QString id = QStringLiteral("d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1");
        r.rig.server.putItems(json::array({film(id)}));
        r.open(id);
        // Waits for a button that does not depend on the download right. Checking for a missing
        // download button any earlier would also pass on a page that is not loaded yet.
        QTRY_VERIFY_WITH_TIMEOUT(r.screen->viewModel()->item() && r.keys().contains(QStringLiteral("watched")), 10000);
        QCOMPARE(r.keys().contains(QStringLiteral("download")), offered);
    }

    // A series downloads as a batch chosen in the scope sheet: its
    // episodes come from the server, the unwatched ones counted apart; the
    // button then shows the batch. A season without its series cannot list.
    void downloadSeriesAndSeason()
    {
        RowRig r;
        // Uses a series the fake library already holds, since its episodes are needed for the
        // list.
        const QString series = r.rig.first(QStringLiteral("Series"));
        QVERIFY(!series.isEmpty());
        r.open(series);
        QTRY_VERIFY_WITH_TIMEOUT(r.keys().contains(QStringLiteral("download")), 10000);
        r.row.press(DetailAction::Download);
        QCOMPARE(r.lastPicker(), QStringLiteral("downloadScope"));
        // The sheet opens at once with a placeholder and is sent again when the episodes have been
        // counted, so the wait below looks at the same row until its text changes.
        TARVO_COMPARE_EQ(r.lastRows().value(0).toMap().value("secondLine").toString(), QStringLiteral("Loading items..."));
        QTRY_VERIFY_WITH_TIMEOUT(r.lastRows().value(0).toMap().value("secondLine").toString().endsWith(u"episodes"), 10000);
        TARVO_COMPARE_EQ(labelsOf(r.lastRows()), (QStringList{"All episodes", "All unwatched episodes"}));
        r.row.choose(QStringLiteral("downloadScope"), 0);
        QTRY_COMPARE(r.lastPicker(), QStringLiteral("downloadQuality"));
        TARVO_COMPARE_EQ(r.pickers->last().at(1).toString(), QStringLiteral("Download All — Quality"));
        r.row.choose(QStringLiteral("downloadQuality"), 0);
        QCOMPARE(r.downloads->requests().size(), 1);
        // The batch goes by the series' id, and the cancelling press further down uses the same
        // id.
        QVERIFY2(r.downloads->requests().first().startsWith("items:" + series + ":"), qPrintable(r.downloads->requests().first()));
        // Nothing is settled yet, so the first episode makes the count start at 1.
        QVERIFY2(r.label(QStringLiteral("download")).startsWith(u"1/"), qPrintable(r.label(QStringLiteral("download"))));
        r.row.press(DetailAction::Download);
        TARVO_COMPARE_EQ(r.downloads->requests().last(), "cancelBatch:" + series);
        TARVO_COMPARE_EQ(r.label(QStringLiteral("download")), QStringLiteral("Download"));

        RowRig s;
        const QString season = QStringLiteral("5e5e5e5e5e5e5e5e5e5e5e5e5e5e5e5e");
        // The season is stored without a series id, which the episode list needs. The sheet
        // therefore ends with a message, no rows and no request to the download service.
        s.rig.server.putItems(json::array({{{"Id", season.toStdString()}, {"Type", "Season"}, {"Name", "Season 1"}}}));
        s.open(season);
        QTRY_VERIFY_WITH_TIMEOUT(s.keys().contains(QStringLiteral("download")), 10000);
        s.row.press(DetailAction::Download);
        QTRY_COMPARE(s.pickers->last().at(4).toString(), QStringLiteral("Could not load items to download"));
        QVERIFY(s.lastRows().isEmpty());
        QVERIFY(s.downloads->requests().isEmpty());
    }

    // Cast opens the picker with the chosen version and its tracks; a page
    // without media sources casts its next-up entry or says it cannot.
    void cast()
    {
        RowRig r;
        const QString id = QStringLiteral("c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0");
        r.rig.server.putItems(json::array({film(id)}));
        r.open(id);
        QTRY_VERIFY_WITH_TIMEOUT(r.keys().contains(QStringLiteral("cast")), 10000);
        // The version and the subtitle are both moved off their defaults, so the arguments checked
        // below cannot be right by accident. The audio is left alone and has to come out as the
        // default stream, index 1.
        r.screen->setMediaSourceId(QStringLiteral("v2"));
        r.screen->viewModel()->streamChoices().setSelectedSubtitleIndex(2);
        r.row.press(DetailAction::Cast);
        QCOMPARE(r.picker.shown.size(), 1);
        const CastPlayArguments &shown = r.picker.shown.first();
        QCOMPARE(shown.item.id(), id);
        // Casting continues from the film's saved position, ten minutes in, and does not start at
        // the beginning.
        QCOMPARE(shown.startPositionTicks, std::optional<qint64>(6'000'000'000LL));
        QCOMPARE(shown.mediaSourceId, std::optional<QString>(QStringLiteral("v2")));
        QCOMPARE(shown.audioStreamIndex, std::optional<int>(1));
        QCOMPARE(shown.subtitleStreamIndex, std::optional<int>(2));

        RowRig s;
        const QString boxSet = QStringLiteral("b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0");
        // A box set has no media sources, and this one has nothing up next either, so the press
        // can only report that it failed.
        s.rig.server.putItems(json::array({{{"Id", boxSet.toStdString()}, {"Type", "BoxSet"}, {"Name", "Set"}}}));
        s.open(boxSet);
        QTRY_VERIFY_WITH_TIMEOUT(s.keys().contains(QStringLiteral("cast")), 10000);
        s.row.press(DetailAction::Cast);
        TARVO_COMPARE_EQ(s.told.last(), QStringLiteral("Failed to load"));
        QVERIFY(s.picker.shown.isEmpty());
    }

    // Watch with group shows while the viewer is in a group; its press
    // starts the item and names the group at once.
    void watchWithGroup()
    {
        RowRig r;
        const QString id = QStringLiteral("e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0");
        r.rig.server.putItems(json::array({film(id)}));
        r.open(id);
        QTRY_VERIFY_WITH_TIMEOUT(r.keys().contains(QStringLiteral("watched")), 10000);
        // Checked once the page is loaded, so the missing button really means that there is no
        // group.
        QVERIFY(!r.keys().contains(QStringLiteral("watchWithGroup")));
        r.remote->setSyncPlayAvailable(true);
        // The button appears without reopening the page, which shows that the row listens for
        // changes of the group.
        r.remote->setGroup(QStringLiteral("Movie Night"));
        QVERIFY(r.keys().contains(QStringLiteral("watchWithGroup")));
        r.row.press(DetailAction::WatchWithGroup);
        TARVO_COMPARE_EQ(r.told.last(), QStringLiteral("Syncing playback to Movie Night"));
        // The message above is there at once, while the start of playback has to be waited for.
        QTRY_COMPARE(r.played.size(), 1);
        QCOMPARE(r.played.first().first.id(), id);
        // With an empty group name the message falls back to a general one instead of ending in
        // nothing.
        r.remote->setGroup(QString());
        r.row.press(DetailAction::WatchWithGroup);
        TARVO_COMPARE_EQ(r.told.last(), QStringLiteral("Syncing playback to SyncPlay Group"));
    }

    // Delete on the server: the page leaves for home only once the server
    // confirmed; a refusal keeps the page and tells why.
    void deleteOnTheServer()
    {
        RowRig r;
        r.rights.isAdministrator = true;
        const QString id = QStringLiteral("a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0");
        r.rig.server.putItems(json::array({film(id)}));
        r.open(id);
        QTRY_VERIFY_WITH_TIMEOUT(r.keys().contains(QStringLiteral("admin")), 10000);
        r.row.press(DetailAction::Admin);
        TARVO_COMPARE_EQ(labelsOf(r.lastRows()), (QStringList{"Identify", "Edit Metadata", "Change Artwork", "Delete"}));
        QCOMPARE(r.pickers->last().at(1).toString(), QStringLiteral("Admin Controls"));
        // Entry 3 is Delete, as the labels above show. It only opens the confirmation; nothing is
        // sent to the server until that is answered with 0.
        r.row.choose(QStringLiteral("admin"), 3);
        QTRY_COMPARE(r.lastPicker(), QStringLiteral("deleteItem"));
        TARVO_COMPARE_EQ(r.pickers->last().at(4).toString(),
                         QStringLiteral("Are you sure you want to delete \"Harbour\" from the server? This action "
                                        "cannot be undone."));
        // The server refuses.
        json refused = film(id);
        // The permission is withdrawn on the server after the page was loaded, so the page still
        // offers Delete and the refusal has to come from the server's answer.
        refused["CanDelete"] = false;
        r.rig.server.putItems(json::array({refused}));
        r.row.choose(QStringLiteral("deleteItem"), 0);
        // The failure is the first message of this test, so the count shows that nothing was
        // announced before the server answered.
        QTRY_COMPARE_WITH_TIMEOUT(r.told.size(), 1, 10000);
        TARVO_COMPARE_EQ(r.told.last(), QStringLiteral("You don't have permission to make this request"));
        QVERIFY(r.wentTo.isEmpty());
        QCOMPARE(r.homeRefreshes, 0);

        // Gives the permission back, and the same page can try again, since the refusal left it
        // open.
        r.rig.server.putItems(json::array({film(id)}));
        r.row.press(DetailAction::Admin);
        r.row.choose(QStringLiteral("admin"), 3);
        QTRY_COMPARE(r.lastPicker(), QStringLiteral("deleteItem"));
        r.row.choose(QStringLiteral("deleteItem"), 0);
        QTRY_COMPARE_WITH_TIMEOUT(r.wentTo, QStringList{"/home"}, 10000);
        TARVO_COMPARE_EQ(r.told.last(), QStringLiteral("Item deleted"));
        // Home is refreshed once, after the successful deletion, so that it does not go on listing
        // the item.
        QCOMPARE(r.homeRefreshes, 1);
        // Asks the server's own store, so the test does not rest on the page's message alone.
        QVERIFY(!r.rig.server.storedItem(id).is_object());
    }
};

// The test class with Q_OBJECT lives in a source file, so the generated moc file has to be
// included after its definition. Without it the class has no meta-object and the test does not
// link.
TARVO_TEST_MAIN(DetailRowActionsTest)
#include "test_detail_row_actions.moc"
