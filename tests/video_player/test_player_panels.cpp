// The panels against the loopback fake server: the subtitle picker's remote
// search (the search language, the server's refusals and empty answers, a
// download whose stream the server lists only after a few reads, and one it
// never lists); the cast and crew of an item or its series, chapters fetched
// once for an item without them, and the favourite flag written back.

#include "data/models/aggregated_item.h"
#include "data/tracks/remote_subtitles.h"
#include "server_core/device_info.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/screens/playback/player_panels.h"

#include "fakes/fake_media_server.h"
#include "screen_rig.h"

#include "test_registry.h"
#include "l10n/app_localizations.h"
#include "server_core/http_client_exception.h"

#include <QTest>
#include <QTimer>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

// One track change at a time, as the screen runs them: a test counts the
// changes started and runs none.
struct CountedMutations final : PlayerMutations {
    // The function handed over is never called, so a track change is counted but not carried out.
    // The true returned lets the panels go on as though the change had been started. Tests look
    // only at how many entries the list holds, not at the value in them.
    bool runSingleMutation(std::function<QCoro::Task<void>()>) override
    {
        *selected << -2;
        return true;
    }
    // Must point at a live list before the first change is run; PanelsRig's constructor points it
    // at its own list.
    QList<int> *selected = nullptr;
};

struct PanelsRig {
    ScreenRig screen;
    FakeMediaServer server;
    std::shared_ptr<MediaServerClient> client;
    RigScreenFacts facts;
    CountedMutations mutations;
    std::shared_ptr<RigItems> items = std::make_shared<RigItems>();
    // Declared after the manager, facts, mutations and items it is built from, so it is destroyed
    // before them.
    std::unique_ptr<PlayerPanels> panels;
    QStringList messages;
    QList<int> selected;
    // The row the remote results dialog answers with (none: cancelled).
    std::optional<int> answer = 0;
    // Set by the coroutine in run() and not cleared there. A second run on the same rig has to
    // reset it first, or the wait would end at once.
    bool flowEnded = false;
    QStringList errors;

    PanelsRig()
    {
        // Every panel request needs the server, so the process ends here rather than letting each
        // later check fail for an unrelated reason.
        if (!server.start())
            qFatal("fake server did not start");
        client = std::make_shared<JellyfinMediaServerClient>(
            server.baseUrl(), DeviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                         QStringLiteral("0.1.0")});
        client->setUserId(server.demoUserId());
        client->setAccessToken(server.issueToken(server.demoUserId()));
        items->client = client;
        mutations.selected = &selected;
        PlayerPanelParts parts;
        parts.items = items;
        // Four waits of 10 ms: more than the two reads after which the fake server lists a
        // downloaded stream, yet short enough for the case where it never appears.
        parts.subtitlePolls = std::vector<std::chrono::milliseconds>(4, std::chrono::milliseconds(10));
        panels = std::make_unique<PlayerPanels>(*screen.manager, screen.prefs, facts, mutations, std::move(parts));
        QObject::connect(panels.get(), &PlayerPanels::messageRequested, panels.get(),
                         [this](const QString &text) { messages << text; });
        QObject::connect(panels.get(), &PlayerPanels::playbackErrorRaised, panels.get(),
                         [this](const QString &text) { errors << text; });
        // Stands in for the dialog. The row is read from answer when the timer fires, not when the
        // picker is requested, and the reply comes only after control is back in the event loop.
        QObject::connect(panels->picker(), &TrackPicker::pickerRequested, panels.get(),
                         [this](const QString &kind, const QString &, const QVariantList &, const QVariant &) {
                             // The dialog answers later, as a closing dialog does.
                             QTimer::singleShot(0, panels.get(), [this, kind] {
                                 // An empty answer becomes an invalid QVariant, which is how a
                                 // cancelled dialog looks to the picker.
                                 panels->picker()->choose(kind, answer ? QVariant(*answer) : QVariant());
                             });
                         });
    }

    // Gives the server and the returned entry the same record. run() relies on the order of its
    // streams: audio first, subtitle second. The subtitle's language is a blank, not a missing
    // field, so a search that took it as it stands would ask for " " instead of "fre".
    QueueEntry item(const QString &id)
    {
        const json raw{{"Id", id.toStdString()}, {"Name", "Film"}, {"Type", "Movie"},
                       {"MediaSources", json::array({{{"Id", id.toStdString()}}})},
                       {"MediaStreams", json::array({{{"Type", "Audio"}, {"Index", 1}, {"Language", "fre"}},
                                                     {{"Type", "Subtitle"}, {"Index", 2}, {"Language", " "}}})}};
        server.putItems(json::array({raw}));
        return QueueEntry::item(id, server.serverId(), std::make_shared<const json>(raw));
    }

    // Drives one whole search and download, and spins the event loop until it has ended, so a test
    // can check the outcome straight after the call.
    void run(const QueueEntry &entry)
    {
        const json &streams = entry.raw()["MediaStreams"];
        MediaStreamList audio, subtitles;
        audio.push_back(MediaStream::fromJson(streams[0]));
        subtitles.push_back(MediaStream::fromJson(streams[1]));
        // The captures live in this lambda object, not in the coroutine's frame, so flow has to
        // stay in scope while the coroutine is suspended. That is why the wait is in this function
        // and not left to the caller.
        auto flow = [this, entry, audio, subtitles]() -> QCoro::Task<void> {
            co_await panels->downloadRemoteSubtitles(entry, subtitles, audio);
            flowEnded = true;
        };
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle. Its end is seen through flowEnded.
        flow();
        QTRY_VERIFY_WITH_TIMEOUT(flowEnded, 20000);
    }
};

} // namespace

// Slots that need a server build their own PanelsRig, so requests, downloads and messages counted
// in one row cannot come from another.
class TestPlayerPanels : public QObject {
    Q_OBJECT

private slots:
    void searchFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("403") << 403 << "subtitle management permission";
        QTest::newRow("404") << 404 << "could not be found";
        // The search itself succeeds here with an empty list, so the message must come from the
        // result and not from the status. It names the language searched for.
        QTest::newRow("nothing found") << 200 << "No remote subtitles found for fre.";
    }
    void searchFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        PanelsRig rig;
        FakeRemoteSubtitles answers;
        // No results are filled in, so the row with status 200 gets an empty answer.
        answers.searchStatus = status;
        rig.server.playerMedia().remoteSubtitles.insert(QStringLiteral("rs1"), answers);
        rig.run(rig.item(QStringLiteral("rs1")));
        // The blank subtitle language is passed over for the audio's.
        const QList<FakeRequest> searches = rig.server.http().requestsTo(QStringLiteral("/Items/{itemId}/RemoteSearch/Subtitles/{language}"));
        // One search only: neither a refusal nor an empty answer is tried again, and the blank
        // language is not asked for first.
        QCOMPARE(searches.size(), 1);
        QVERIFY(searches.first().path.endsWith(QLatin1String("/fre")));
        // The first message is the search's progress, the second its outcome.
        QCOMPARE(rig.messages.size(), 2);
        QVERIFY2(rig.messages.last().contains(message), qPrintable(rig.messages.last()));
        QVERIFY(rig.server.playerMedia().downloads.isEmpty());
        QVERIFY(rig.selected.isEmpty());
    }

    void downloadedStreamIsSelected_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::newRow("listed after two reads") << true;
        QTest::newRow("never listed") << false;
    }
    void downloadedStreamIsSelected()
    {
        QFETCH(bool, listed);
        PanelsRig rig;
        FakeRemoteSubtitles answers;
        answers.results = json::array({{{"Id", "sub-9"}, {"Author", "someone"}, {"ThreeLetterISOLanguageName", "fre"}}});
        // The new stream is missing from the first reads of the item after the download, so a
        // single read would not find it.
        answers.readsBeforeStream = 2;
        // Without a new stream the item never changes, and the polls run out.
        if (listed)
            answers.newStream = {{"Type", "Subtitle"}, {"Index", 7}, {"DisplayTitle", "French (remote)"}, {"IsExternal", true}};
        rig.server.playerMedia().remoteSubtitles.insert(QStringLiteral("rs2"), answers);
        rig.run(rig.item(QStringLiteral("rs2")));
        // Each download is recorded as item id, slash, subtitle id. Comparing the whole list also
        // shows that polling does not download again.
        QCOMPARE(rig.server.playerMedia().downloads, QStringList{QStringLiteral("rs2/sub-9")});
        if (listed) {
            // Only the count can be checked, since CountedMutations never runs the change itself.
            QCOMPARE(rig.selected.size(), 1);
            QCOMPARE(rig.messages.last(), QStringLiteral("Subtitle downloaded and selected: French (remote)"));
        } else {
            // With the stream never listed there is no index to select, so no change is started,
            // and the message still reports the download as done.
            QVERIFY(rig.selected.isEmpty());
            QVERIFY(rig.messages.last().startsWith(QLatin1String("Subtitle downloaded. It may take a moment")));
        }
    }

    void cancelledOrInvalidChoice()
    {
        PanelsRig rig;
        FakeRemoteSubtitles answers;
        // The one result has no Id. The rig's default answer, row 0, picks it, so the refusal
        // comes after the choice and before any download request.
        answers.results = json::array({{{"Name", "No id"}}});
        rig.server.playerMedia().remoteSubtitles.insert(QStringLiteral("rs3"), answers);
        rig.run(rig.item(QStringLiteral("rs3")));
        QCOMPARE(rig.messages.last(), QStringLiteral("The selected subtitle is invalid."));
        // From here the dialog answers with nothing, as if cancelled. The flag and the messages of
        // the first run are cleared so that the second run is waited for and judged alone.
        rig.answer.reset();
        rig.flowEnded = false;
        rig.messages.clear();
        rig.run(rig.item(QStringLiteral("rs3")));
        QCOMPARE(rig.messages.size(), 1);   // only the search's progress
        // The server's list is not cleared between the runs, so this covers the invalid choice and
        // the cancelled one.
        QVERIFY(rig.server.playerMedia().downloads.isEmpty());
    }

    void castCards_data()
    {
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("openable");
        QTest::newRow("actor") << R"({"Id":"p1","Name":"A","Role":"Hero","Type":"Actor","PrimaryImageTag":"t"})"
                               << "Hero" << true << true;
        // An empty role falls back to the person's type. Having no image tag does not stop the
        // page from opening, as that needs only the id.
        QTest::newRow("director") << R"({"Id":"p2","Name":"B","Role":"","Type":"Director"})" << "Director" << false << true;
        // An image address needs the id as well as the tag, so the tag alone gives no picture.
        // With neither role nor type the subtitle stays empty.
        QTest::newRow("tag without id") << R"({"Name":"C","PrimaryImageTag":"t"})" << "" << false << false;
    }
    void castCards()
    {
        QFETCH(QString, person);
        QFETCH(QString, subtitle);
        QFETCH(bool, image);
        QFETCH(bool, openable);
        // The address builder is passed in, so the card can be checked without a client or a
        // server.
        const CastPersonCard card = panels::castPersonCard(
            ItemPerson::fromJson(json::parse(person.toStdString())),
            [](const QString &id, const QString &tag) { return id + '/' + tag; });
        QCOMPARE(card.subtitle, subtitle);
        QCOMPARE(!card.imageUrl.isEmpty(), image);
        QCOMPARE(!card.personId.isEmpty(), openable);
    }

    // An episode without people shows its series' cast; a person without an
    // id is listed but opens nothing; opening one pauses and names the page.
    void castAndCrewOfTheSeries()
    {
        PanelsRig rig;
        const json people = json::array({{{"Id", "p1"}, {"Name", "Lead"}, {"Role", "Hero"}, {"PrimaryImageTag", "t1"}},
                                         {{"Name", "Nobody"}, {"Type", "Writer"}}});
        // Has a SeriesId but no People; the cast exists only in the server's record of the series.
        const json episode{{"Id", "e1"}, {"Type", "Episode"}, {"SeriesId", "s1"}, {"Name", "Pilot"}};
        rig.server.putItems(json::array({{{"Id", "s1"}, {"Type", "Series"}, {"Name", "Show"}, {"People", people}}, episode}));
        const QueueEntry entry = QueueEntry::item(QStringLiteral("e1"), rig.server.serverId(), std::make_shared<const json>(episode));
        rig.screen.manager->queue().setQueue({entry}, 0);
        // Judged from the queued record alone, before anything is fetched.
        QVERIFY(!rig.panels->hasCastCrew(*rig.screen.manager->currentItem()));
        QSignalSpy changed(rig.panels.get(), &PlayerPanels::castChanged);
        rig.panels->refreshCastIfNeeded();
        QTRY_VERIFY(rig.panels->hasCastCrew(*rig.screen.manager->currentItem()));
        rig.panels->refreshCastIfNeeded(); // the same item: nothing asked again
        // An item can be read through either route, so both are added up. A total of one means the
        // series was read once, with no extra read of the episode.
        QCOMPARE(rig.server.http().requestsTo(QStringLiteral("/Items/{itemId}")).size()
                     + rig.server.http().requestsTo(QStringLiteral("/Users/{userId}/Items/{itemId}")).size(),
                 1);

        QSignalSpy opened(rig.panels.get(), &PlayerPanels::castOpened);
        QSignalSpy person(rig.panels.get(), &PlayerPanels::personPageRequested);
        rig.panels->openCast();
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(rig.panels->castPeople()->rowCount(), 2);
        QVERIFY(rig.panels->castPeople()->get(0).value(QStringLiteral("imageUrl")).toString().contains(QLatin1String("/Items/p1/Images/Primary")));
        // Row 1 is the writer without an id.
        rig.panels->openPerson(1);
        QCOMPARE(person.count(), 0);
        rig.panels->openPerson(0);
        // The whole list is compared, so the single pause also shows that the press on row 1
        // paused nothing.
        QTRY_COMPARE(rig.screen.transport, QStringList{QStringLiteral("pause")});
        QCOMPARE(person.count(), 1);
        QCOMPARE(person.first().first().toString(), QStringLiteral("/item/p1?serverId=") + rig.server.serverId());
    }

    void chaptersAreFetchedOnce()
    {
        PanelsRig rig;
        // 600'000'000 ticks of 100 ns are 60 s, which the manager reports as 60'000 ms.
        const json chapters = json::array({{{"Name", "One"}, {"StartPositionTicks", 0}},
                                           {{"Name", "Two"}, {"StartPositionTicks", 600'000'000}}});
        const json film{{"Id", "f1"}, {"Type", "Movie"}, {"Name", "Film"}};
        // The queue gets the film without chapters and the server the copy with them, so whatever
        // chapters show up must have been fetched.
        json onServer = film;
        onServer["Chapters"] = chapters;
        rig.server.putItems(json::array({onServer, {{"Id", "f2"}, {"Type", "Movie"}, {"Name", "Bare"}}}));
        rig.screen.manager->queue().setQueue(
            {QueueEntry::item(QStringLiteral("f1"), rig.server.serverId(), std::make_shared<const json>(film)),
             QueueEntry::item(QStringLiteral("f2"), rig.server.serverId(),
                              std::make_shared<const json>(json{{"Id", "f2"}, {"Type", "Movie"}}))},
            0);
        rig.panels->itemChanged();
        QTRY_COMPARE(rig.screen.manager->chapterStarts(), (QList<qint64>{0, 60'000}));
        // The fetched chapters are written into the queued record as well, which is what spares a
        // second request when the item returns.
        QCOMPARE(rig.screen.manager->currentItem()->raw().at("Chapters").size(), 2u);
        // An item the server has none for is asked once however often it comes back.
        const auto asked = [&rig] {
            return rig.server.http().requestsTo(QStringLiteral("/Items/{itemId}")).size()
                + rig.server.http().requestsTo(QStringLiteral("/Users/{userId}/Items/{itemId}")).size();
        };
        rig.screen.manager->queue().setCurrentIndex(1);
        rig.panels->itemChanged();
        // One request for each of the two items so far.
        QTRY_COMPARE(asked(), 2);
        QVERIFY(rig.screen.manager->chapterStarts().isEmpty());
        rig.screen.manager->queue().setCurrentIndex(0);
        rig.panels->itemChanged(); // its record now holds them: no request
        rig.screen.manager->queue().setCurrentIndex(1);
        rig.panels->itemChanged();
        // Lets events already queued run before the requests are counted again.
        QTest::qWait(0);
        QCOMPARE(asked(), 2);
    }

    void favouriteIsWrittenBack()
    {
        PanelsRig rig;
        const json film{{"Id", "f1"}, {"Type", "Movie"}, {"Name", "Film"}};
        rig.screen.manager->queue().setQueue(
            {QueueEntry::item(QStringLiteral("f1"), rig.server.serverId(), std::make_shared<const json>(film))}, 0);
        // Reads the queue's current item afresh at each call, since the record is const and a
        // change cannot show in an entry kept from before.
        const auto favourite = [&rig] { return OsdControls::isFavorite(*rig.screen.manager->currentItem()); };
        rig.panels->toggleFavorite();
        QTRY_VERIFY(favourite());
        QCOMPARE(rig.items->marks, QStringList{QStringLiteral("favourite f1")});
        // The next write fails with a 404, which the toast has to turn into the catalogue's text
        // for something not found.
        rig.items->failure = std::make_exception_ptr(HttpClientException(
            HttpClientException::Kind::badResponse, QStringLiteral("POST /Users/u/FavoriteItems/f1 failed"), 404));
        rig.panels->toggleFavorite();
        // The toast says it in the catalogue's words, not the exception's.
        QTRY_COMPARE(rig.errors, QStringList{currentAppLocalizations().failureNotFound()});
        QVERIFY(!rig.errors.first().contains(QLatin1String("HttpClientException")));
        // The second toggle would have cleared the flag; as its write failed, the item is still a
        // favourite.
        QVERIFY(favourite());
    }
};

// The class carries Q_OBJECT in a source file, so moc's output has to be included after its
// definition.
TARVO_TEST_MAIN(TestPlayerPanels)
#include "test_player_panels.moc"
