// The application's decisions for the playback manager, against both fake
// server kinds through the real resolvers and reporters: the parental gate
// refusing a start, the audio and subtitle streams a start begins with, the
// measured bandwidth capping the request, and an episode queue running on into
// the next season.

#include "playback/services/item_content_gate.h"
#include "playback/services/next_season_continuation.h"
#include "playback/services/preference_track_memory.h"
#include "auth/services/media_server_client_factory.h"
#include "data/models/series_track_preference.h"
#include "playback_core/player_state.h"
#include "preference/user_preferences.h"

#include "fakes/await_task.h"
#include "playback_rig.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <typed_preference_store/preference_store.h>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// A gate that blocks the ids it was given and counts its questions.
struct TestGate {
    // Both questions read this list, so an id here is refused at the hand-over of a list and again
    // when the start asks.
    QStringList blockedNow;   // known at once
    // Read by the asynchronous question alone. An id here passes the immediate check and is
    // refused only once the start is under way, which is what the "later" rows need.
    QStringList blockedLater; // found out by asking
    bool throws = false;
    int asked = 0;
    int askedNow = 0;

    // Both callbacks capture this, so the returned gate works on the test's own lists and
    // counters. The TestGate therefore has to outlive each call made through the gate, and changes
    // to the lists after this call still take effect.
    ItemContentGate gate()
    {
        return ItemContentGate{
            [this](AggregatedItem item) -> QCoro::Task<bool> {
                // Counted before the throw, so a question that fails is still seen as asked. The
                // throw happens inside the coroutine and reaches whoever awaits the task, not the
                // code that merely calls the function.
                ++asked;
                if (throws)
                    throw std::runtime_error("gate broke");
                co_return blockedNow.contains(item.id()) || blockedLater.contains(item.id());
            },
            [this](const AggregatedItem &item) {
                ++askedNow;
                // Leaves blockedLater out on purpose: answering for it here would turn the
                // "blocked when asked" rows into "blocked at hand-over" ones.
                return blockedNow.contains(item.id());
            }};
    }
};

// One direct-playable source with two languages per kind of track. The track tests below count on
// the numbers: 1 English audio (the default), 2 French audio, 3 English subtitle, 4 French
// subtitle. Renumbering or moving the default changes their expected values.
json trackSource()
{
    return {{"Id", "src-1"},
            {"Container", "mkv"},
            {"SupportsDirectPlay", true},
            {"SupportsDirectStream", true},
            {"SupportsTranscoding", true},
            {"MediaStreams",
             json::array({{{"Index", 0}, {"Type", "Video"}, {"Codec", "h264"}},
                          {{"Index", 1}, {"Type", "Audio"}, {"Codec", "aac"}, {"Language", "eng"}, {"DisplayTitle", "English"},
                           {"IsDefault", true}},
                          {{"Index", 2}, {"Type", "Audio"}, {"Codec", "aac"}, {"Language", "fre"}, {"DisplayTitle", "French"}},
                          {{"Index", 3}, {"Type", "Subtitle"}, {"Codec", "srt"}, {"Language", "eng"}, {"DisplayTitle", "English"}},
                          {{"Index", 4}, {"Type", "Subtitle"}, {"Codec", "srt"}, {"Language", "fre"}, {"DisplayTitle", "French"}}})}};
}

// A second signed-in client of the rig's server, kept by a client factory.
std::shared_ptr<MediaServerClientFactory> factoryFor(Rig &rig)
{
    auto factory = std::make_shared<MediaServerClientFactory>(DeviceInfo{"dev-1", "Test PC", "TarvoTV", "0.1.0"});
    // The client has to speak the dialect of the rig's fake server, so the server type follows the
    // flavour: emby for the Emby fake, jellyfin for the other.
    const ServerType type = rig.server.flavour() == FakeFlavour::emby ? ServerType::emby : ServerType::jellyfin;
    auto client = factory->getClient(rig.server.baseUrl(), rig.server.serverId(), type);
    // The token is issued for the same demo user whose id is set next; requests from this client
    // then count as signed in.
    client->setAccessToken(rig.server.issueToken(rig.server.demoUserId()));
    client->setUserId(rig.server.demoUserId());
    return factory;
}

// The episodes of one season of a series, in order.
QStringList seasonEpisodes(const Rig &rig, const QString &seasonId)
{
    // The order is that of the library's Items array, not a sort by episode number. An item
    // without a Type or SeasonId reads as an empty string and is passed over.
    QStringList out;
    for (const json &i : rig.server.library()["Items"])
        if (i.value("Type", "") == "Episode" && i.value("SeasonId", "") == seasonId.toStdString())
            out << QString::fromStdString(i.value("Id", ""));
    return out;
}

} // namespace

// Each slot with a matching _data slot runs once per row, and each run builds its own Rig, so
// server, manager and engine carry nothing from one row to the next.
class TestPlaybackHooks : public QObject {
    Q_OBJECT

private slots:
    void contentRefusal_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("gate");  // none, now, later, throws
        QTest::addColumn<QString>("entry"); // item, map
        QTest::addColumn<bool>("plays");
        QTest::addColumn<int>("queued");
        for (FakeFlavour f : {FakeFlavour::jellyfin, FakeFlavour::emby}) {
            const QByteArray n = flavourName(f).toLatin1();
            QTest::addRow("%s no gate", n.constData()) << f << "none" << "item" << true << 2;
            // The start entry is refused before the list is taken, hence a queue of 0. In the next
            // row the refusal comes from the asynchronous question, when both entries are already
            // queued, hence 2 with nothing playing.
            QTest::addRow("%s blocked at hand-over", n.constData()) << f << "now" << "item" << false << 0;
            QTest::addRow("%s blocked when asked", n.constData()) << f << "later" << "item" << false << 2;
            QTest::addRow("%s raw map not asked", n.constData()) << f << "now" << "map" << true << 2;
            // A gate that throws counts as no refusal: the item plays. Changing that default would
            // lock viewers out whenever the gate breaks, and this row would show it.
            QTest::addRow("%s failing gate", n.constData()) << f << "throws" << "item" << true << 2;
        }
    }

    void contentRefusal()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, gate);
        QFETCH(QString, entry);
        QFETCH(bool, plays);
        QFETCH(int, queued);
        Rig rig(flavour);
        TestGate test;
        if (gate == QLatin1String("now"))
            test.blockedNow << QString::fromLatin1(kMovie);
        else if (gate == QLatin1String("later"))
            test.blockedLater << QString::fromLatin1(kMovie);
        test.throws = gate == QLatin1String("throws");
        // The manager gets a provider, not a gate, so the decision whether there is a gate is
        // taken when the provider is called. An empty optional means no gate, and everything may
        // play.
        rig.manager->setContentGate(std::make_shared<MediaItemContentGate>([&]() -> std::optional<ItemContentGate> {
            if (gate == QLatin1String("none"))
                return std::nullopt;
            return test.gate();
        }));

        const QueueEntry other = rig.item(rig.idOf("Movie", 1));
        // Both forms carry the same id and raw data and differ only in the kind of entry. That
        // isolates the rule under test: a raw map is played without the gate being asked, even
        // though its id is blocked.
        const QueueEntry start = entry == QLatin1String("map")
                                     ? QueueEntry::itemMap(rig.item(kMovie).raw())
                                     : rig.item(kMovie);
        PlayOptions o;
        o.startIndex = 1;
        awaitTask(rig.manager->playItems({other, start}, o));

        QCOMPARE(rig.manager->queue().size(), queued);
        QCOMPARE(rig.manager->bringupState().phase, plays ? PlaybackBringupPhase::ready : PlaybackBringupPhase::idle);
        QCOMPARE(rig.backend->opens.size(), plays ? 1 : 0);
        // A refused start must not even ask the server for playback info, so the count is 0 in
        // both refusing rows, including the one where the queue was already filled.
        QCOMPARE(rig.infoRequests().size(), plays ? 1 : 0);
        if (entry == QLatin1String("map")) {
            QCOMPARE(test.asked, 0);
            QCOMPARE(test.askedNow, 1); // only the other entry, a media item
        }
        // Without a start there must be no report at all. With one, the report is sent without
        // playItems waiting for it, so the test has to wait before counting.
        if (!plays)
            QVERIFY(rig.server.playbackReports().isEmpty());
        else
            QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == 1; }));
    }

    void defaultTracks_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("audioLanguage");
        QTest::addColumn<QString>("subtitleLanguage");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("seriesAudio");
        QTest::addColumn<QString>("seriesSubtitles");
        QTest::addColumn<int>("explicitAudio"); // -2: none given
        QTest::addColumn<int>("explicitSubtitle");
        QTest::addColumn<int>("audio");
        QTest::addColumn<int>("subtitle");
        // The mode column is an int, so the enum values are converted here and turned back when
        // the preference is set.
        const int always = int(pref::SubtitleMode::always);
        const int none = int(pref::SubtitleMode::none);
        for (FakeFlavour f : {FakeFlavour::jellyfin, FakeFlavour::emby}) {
            const QByteArray n = flavourName(f).toLatin1();
            // With nothing else stored the settings decide: French audio is index 2, and English
            // subtitles in mode always are index 3.
            QTest::addRow("%s settings", n.constData()) << f << "fre" << "eng" << always << "" << "" << -2 << -2 << 2 << 3;
            // All three sources disagree: settings say 2 and 3, the series says 2 and 4, the start
            // says 1 and 4. The expected 1 and 4 come from the explicit choice.
            QTest::addRow("%s explicit choice wins", n.constData())
                << f << "fre" << "eng" << always << "fre" << "fre" << 1 << 4 << 1 << 4;
            QTest::addRow("%s series audio over settings", n.constData())
                << f << "fre" << "" << none << "eng" << "" << -2 << -2 << 1 << -1;
            // The stored word "none" turns subtitles off for this series although the settings say
            // English and always, so the expected index is -1. An empty string, by contrast, means
            // that nothing is stored for the series.
            QTest::addRow("%s series subtitles off", n.constData())
                << f << "eng" << "eng" << always << "" << "none" << -2 << -2 << 1 << -1;
            // The reverse case: mode none would give -1, but a language stored for the series
            // outranks the mode, so French subtitles, index 4, start.
            QTest::addRow("%s series language with mode none", n.constData())
                << f << "eng" << "" << none << "" << "fre" << -2 << -2 << 1 << 4;
        }
    }

    void defaultTracks()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, audioLanguage);
        QFETCH(QString, subtitleLanguage);
        QFETCH(int, mode);
        QFETCH(QString, seriesAudio);
        QFETCH(QString, seriesSubtitles);
        QFETCH(int, explicitAudio);
        QFETCH(int, explicitSubtitle);
        QFETCH(int, audio);
        QFETCH(int, subtitle);

        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
        // The store is loaded before UserPreferences wraps it, and its file lies in a temporary
        // directory of this run, so preferences from another row or from the machine cannot leak
        // in.
        store.initBlocking();
        auto preferences = std::make_shared<UserPreferences>(store);
        using P = UserPreferences;
        awaitTask(preferences->set(P::defaultAudioLanguage, audioLanguage));
        awaitTask(preferences->set(P::defaultSubtitleLanguage, subtitleLanguage));
        awaitTask(preferences->set(P::subtitleMode, pref::SubtitleMode(mode)));
        Rig rig(flavour);
        const QString series = rig.idOf("Series");
        if (!seriesAudio.isEmpty())
            awaitTask(preferences->setSeriesAudioPreference(series, seriesAudio));
        if (!seriesSubtitles.isEmpty())
            awaitTask(preferences->setSeriesSubtitlePreference(series, seriesSubtitles));
        rig.manager->setTrackMemory(std::make_shared<PreferenceTrackMemory>(*rig.manager, preferences));
        rig.answerInfoWith(trackSource());

        PlayOptions o;
        // -2 leaves the option unset. It cannot be -1, because -1 is a real subtitle choice
        // meaning off.
        if (explicitAudio != -2)
            o.audioStreamIndex = explicitAudio;
        if (explicitSubtitle != -2)
            o.subtitleStreamIndex = explicitSubtitle;
        awaitTask(rig.manager->playItems({rig.item(rig.idOf("Episode"))}, o));
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        QCOMPARE(rig.manager->audioStreamIndex(), audio);
        QCOMPARE(rig.manager->subtitleStreamIndex(), subtitle);
        QVERIFY(Rig::waitFor([&] { return rig.reports("start").size() == 1; }));
        const json report = json::parse(rig.reports("start").first().body.toStdString());
        // The fallback of -2 matches no expected index, so a report that lacks the field fails the
        // comparison, even in the rows that expect subtitles off.
        QCOMPARE(report.value("AudioStreamIndex", -2), audio);
        QCOMPARE(report.value("SubtitleStreamIndex", -2), subtitle);
    }

    void viewerChoiceFollowsTheSeries()
    {
        QTemporaryDir dir;
        PreferenceStore store(dir.filePath(QStringLiteral("preferences.json")));
        store.initBlocking();
        auto preferences = std::make_shared<UserPreferences>(store);
        Rig rig(FakeFlavour::jellyfin);
        rig.manager->setTrackMemory(std::make_shared<PreferenceTrackMemory>(*rig.manager, preferences));
        rig.answerInfoWith(trackSource());
        const QStringList episodes = rig.server.itemIds(QStringLiteral("Episode"));
        awaitTask(rig.manager->playItems({rig.item(episodes[0]), rig.item(episodes[1])}));
        // No preference is stored yet, so the first episode starts on the source's default audio,
        // index 1. That makes the later 2 traceable to the viewer's pick.
        QCOMPARE(rig.manager->audioStreamIndex(), 1);
        awaitTask(rig.manager->changeAudioTrack(2));
        QCOMPARE(preferences->getSeriesAudioPreference(rig.idOf("Series")).isEmpty(), false);

        rig.backend->complete();
        // Phase ready alone would not do, since the first episode can still show it right after
        // complete(). Together with the index it proves the second episode is up.
        QVERIFY(Rig::waitFor([&] { return rig.manager->queue().currentIndex() == 1
                                       && rig.manager->bringupState().phase == PlaybackBringupPhase::ready; }));
        QCOMPARE(rig.manager->audioStreamIndex(), 2);

        // A new list forgets the viewer's choice but not the series' one.
        awaitTask(rig.manager->playItems({rig.item(episodes[2])}));
        // The remembered index is gone, and the source's own default is 1, so the 2 compared next
        // can only come from the preference stored for the series.
        QVERIFY(!rig.manager->rememberedTracks().audioIndex);
        QCOMPARE(rig.manager->audioStreamIndex(), 2);
    }

    void measuredBandwidth_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<QString>("hook"); // none, measured, throws
        QTest::addColumn<double>("capMbps"); // 0: automatic
        QTest::addColumn<qint64>("sent");    // -1: no cap in the request
        QTest::newRow("nothing measured") << FakeFlavour::jellyfin << "none" << 0.0 << qint64(-1);
        QTest::newRow("measured") << FakeFlavour::emby << "measured" << 0.0 << qint64(3000000);
        // The cap is set in megabits and sent in bits per second: 8.0 becomes 8000000, which
        // replaces the measured 3000000 even though it is higher.
        QTest::newRow("the viewer's cap wins") << FakeFlavour::jellyfin << "measured" << 8.0 << qint64(8000000);
        QTest::newRow("failing measurement") << FakeFlavour::emby << "throws" << 0.0 << qint64(-1);
    }

    void measuredBandwidth()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(QString, hook);
        QFETCH(double, capMbps);
        QFETCH(qint64, sent);
        Rig rig(flavour);
        // The "none" row keeps the manager the rig was built with, so it also covers a manager
        // that has no bandwidth hook at all.
        if (hook != QLatin1String("none")) {
            rig.makeManager({.bandwidth = std::make_shared<BandwidthOf>([hook]() -> std::optional<qint64> {
                if (hook == QLatin1String("throws"))
                    throw std::runtime_error("no measurement");
                return 3000000;
            })});
        }
        // Set before anything plays, so the manager has to keep the cap and apply it to the first
        // request of the later start.
        if (capMbps > 0)
            awaitTask(rig.manager->changeBitrate(capMbps));
        awaitTask(rig.manager->playItems({rig.item(kMovie)}));
        QCOMPARE(rig.manager->bringupState().phase, PlaybackBringupPhase::ready);
        // A missing field reads as -1, which tells "no cap sent" apart from a cap with some value.
        const json body = rig.infoRequests().first().json();
        QCOMPARE(body.value("MaxStreamingBitrate", qint64(-1)), sent);
    }

    void nextSeason_data()
    {
        QTest::addColumn<FakeFlavour>("flavour");
        QTest::addColumn<int>("season");        // of the series' seasons, in library order
        QTest::addColumn<int>("firstQueued");   // first episode of that season in the queue
        QTest::addColumn<QString>("fault");     // none, seasons, episodes
        QTest::addColumn<bool>("continues");
        for (FakeFlavour f : {FakeFlavour::jellyfin, FakeFlavour::emby}) {
            const QByteArray n = flavourName(f).toLatin1();
            QTest::addRow("%s finale continues", n.constData()) << f << 0 << 0 << "none" << true;
            // Season 1 is followed by 4, the lowest higher number that has an id: the season
            // numbered 2 is skipped for its blank id, and 9 is further away. A gap in the numbers
            // must not end the series.
            QTest::addRow("%s numbered 1, 4 and a blank id", n.constData()) << f << 0 << 2 << "seasons" << true;
            QTest::addRow("%s last season", n.constData()) << f << 1 << 0 << "none" << false;
            QTest::addRow("%s episodes unreachable", n.constData()) << f << 0 << 0 << "episodes" << false;
        }
    }

    void nextSeason()
    {
        QFETCH(FakeFlavour, flavour);
        QFETCH(int, season);
        QFETCH(int, firstQueued);
        QFETCH(QString, fault);
        QFETCH(bool, continues);
        Rig rig(flavour);
        const std::shared_ptr<MediaServerClientFactory> factory = factoryFor(rig);
        rig.makeManager({.continuation = std::make_shared<NextSeasonContinuation>(factory)});
        const QString series = rig.idOf("Series");
        // Only the first two seasons are used, so season 1 in the rows is the second and has to be
        // the last of its series for the "last season" row to hold.
        const QStringList seasons = rig.server.itemIds(QStringLiteral("Season")).mid(0, 2);
        // With firstQueued 2 the first two episodes are dropped, so that season needs at least
        // three; the queue must not be empty, since its last entry is the one started.
        const QStringList queued = seasonEpisodes(rig, seasons[season]).mid(firstQueued);
        const QStringList following = seasonEpisodes(rig, seasons[1]);
        // The order of the answer is shuffled and the numbers come as text or in
        // ParentIndexNumber, so picking the next season by its position or by IndexNumber alone
        // would fail this row.
        if (fault == QLatin1String("seasons")) {
            // The second season numbered 4, a season 2 without an id, one numbered 9.
            const json answer = {{"Items", json::array({{{"Id", seasons[0].toStdString()}, {"IndexNumber", 1}},
                                                        {{"Id", "later"}, {"IndexNumber", "9"}},
                                                        {{"Id", ""}, {"IndexNumber", 2}},
                                                        {{"Id", seasons[1].toStdString()}, {"ParentIndexNumber", "4"}}})},
                                 {"TotalRecordCount", 4}};
            rig.server.http().addFault({"GET", QRegularExpression(QStringLiteral("/Shows/[^/]+/Seasons$")),
                                        FakeResponse::json(answer), -1});
        } else if (fault == QLatin1String("episodes")) {
            rig.server.http().addFault({"GET", QRegularExpression(QStringLiteral("/Shows/[^/]+/Episodes$")),
                                        FakeResponse::text("down", 503), -1});
        }
        QList<QueueEntry> items;
        for (const QString &id : queued)
            items << rig.item(id);
        PlayOptions o;
        // Starting at the last entry makes the first complete() the end of the queue, which is the
        // moment the continuation is asked.
        o.startIndex = int(items.size()) - 1;
        QSignalSpy ended(rig.manager.get(), &PlaybackManager::sessionEnded);
        awaitTask(rig.manager->playItems(items, o));
        QCOMPARE(rig.manager->bringupState().itemId, queued.last());

        rig.backend->complete();
        // With no next season, or one whose episodes cannot be fetched, the end is an ordinary
        // one: the session ends once, the queue empties and nothing more is opened.
        if (!continues) {
            QVERIFY(Rig::waitFor([&] { return ended.count() == 1; }));
            QCOMPARE(rig.backend->opens.size(), 1);
            QCOMPARE(rig.manager->queue().size(), 0);
            return;
        }
        QVERIFY(Rig::waitFor([&] { return rig.backend->opens.size() == 2
                                       && rig.manager->bringupState().phase == PlaybackBringupPhase::ready; }));
        QCOMPARE(rig.manager->bringupState().itemId, following.first());
        // The new episodes are appended behind the played ones, which stay in the queue. With n
        // entries queued before, the first new episode therefore sits at index n and becomes the
        // current one.
        QCOMPARE(rig.manager->queue().size(), int(queued.size() + following.size()));
        QCOMPARE(rig.manager->queue().currentIndex(), int(queued.size()));
        QCOMPARE(rig.manager->queue().items().last().id(), following.last());
        QCOMPARE(ended.count(), 0);
        // The appended episodes carry what the player needs without another lookup.
        QVERIFY(rig.manager->queue().items().last().raw().contains("MediaSources"));
    }
};

// The include of the .moc file after the main is needed because the Q_OBJECT class is declared in
// a .cpp file; without it the class's meta-object code is not linked in.
TARVO_TEST_GUILESS_MAIN(TestPlaybackHooks)
#include "test_playback_hooks.moc"
