// The subtitle picker's remote search against the loopback fake server: the
// search language, the server's refusals and empty answers, a download whose
// stream the server lists only after a few reads, and one it never lists.

#include "data/models/aggregated_item.h"
#include "data/tracks/remote_subtitles.h"
#include "server_core/device_info.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/screens/playback/player_panels.h"

#include "fakes/fake_media_server.h"
#include "screen_rig.h"

#include "test_registry.h"

#include <QTest>
#include <QTimer>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {

struct PanelsRig {
    ScreenRig screen;
    FakeMediaServer server;
    std::shared_ptr<MediaServerClient> client;
    std::unique_ptr<PlayerPanels> panels;
    QStringList messages;
    QList<int> selected;
    // The row the remote results dialog answers with (none: cancelled).
    std::optional<int> answer = 0;
    bool flowEnded = false;

    PanelsRig()
    {
        if (!server.start())
            qFatal("fake server did not start");
        client = std::make_shared<JellyfinMediaServerClient>(
            server.baseUrl(), DeviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                         QStringLiteral("0.1.0")});
        client->setUserId(server.demoUserId());
        client->setAccessToken(server.issueToken(server.demoUserId()));
        PlayerPanelHooks hooks;
        hooks.clientFor = [this](const QueueEntry &) { return client; };
        hooks.message = [this](const QString &text) { messages << text; };
        hooks.runMutation = [this](std::function<QCoro::Task<void>()>) {
            selected << -2;
            return true;
        };
        hooks.awaitNewSubtitle = [this](QueueEntry entry, QSet<int> known) -> QCoro::Task<std::optional<Json>> {
            const AggregatedItem item(entry.id(), entry.serverId(), entry.sharedRaw());
            const std::vector<std::chrono::milliseconds> delays(4, std::chrono::milliseconds(10));
            co_return co_await awaitNewSubtitleStream(client->itemsApi(), known, item, [] { return true; }, {}, delays);
        };
        panels = std::make_unique<PlayerPanels>(*screen.manager, screen.prefs, std::move(hooks));
        QObject::connect(panels.get(), &PlayerPanels::pickerRequested, panels.get(),
                         [this](const QString &kind, const QString &, const QVariantList &, const QVariant &) {
                             // The dialog answers later, as a closing dialog does.
                             QTimer::singleShot(0, panels.get(), [this, kind] {
                                 panels->choose(kind, answer ? QVariant(*answer) : QVariant());
                             });
                         });
    }

    QueueEntry item(const QString &id)
    {
        const json raw{{"Id", id.toStdString()}, {"Name", "Film"}, {"Type", "Movie"},
                       {"MediaSources", json::array({{{"Id", id.toStdString()}}})},
                       {"MediaStreams", json::array({{{"Type", "Audio"}, {"Index", 1}, {"Language", "fre"}},
                                                     {{"Type", "Subtitle"}, {"Index", 2}, {"Language", " "}}})}};
        server.putItems(json::array({raw}));
        return QueueEntry::item(id, server.serverId(), std::make_shared<const json>(raw));
    }

    void run(const QueueEntry &entry)
    {
        const json &streams = entry.raw()["MediaStreams"];
        std::vector<Json> audio, subtitles;
        audio.push_back(streams[0]);
        subtitles.push_back(streams[1]);
        auto flow = [this, entry, audio, subtitles]() -> QCoro::Task<void> {
            co_await panels->downloadRemoteSubtitles(entry, subtitles, audio);
            flowEnded = true;
        };
        flow();
        QTRY_VERIFY_WITH_TIMEOUT(flowEnded, 20000);
    }
};

} // namespace

class TestPlayerPanels : public QObject {
    Q_OBJECT

private slots:
    void searchFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("403") << 403 << "subtitle management permission";
        QTest::newRow("404") << 404 << "could not be found";
        QTest::newRow("nothing found") << 200 << "No remote subtitles found for fre.";
    }
    void searchFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        PanelsRig rig;
        FakeRemoteSubtitles answers;
        answers.searchStatus = status;
        rig.server.playerMedia().remoteSubtitles.insert(QStringLiteral("rs1"), answers);
        rig.run(rig.item(QStringLiteral("rs1")));
        // The blank subtitle language is passed over for the audio's.
        const QList<FakeRequest> searches = rig.server.http().requestsTo(QStringLiteral("/Items/{itemId}/RemoteSearch/Subtitles/{language}"));
        QCOMPARE(searches.size(), 1);
        QVERIFY(searches.first().path.endsWith(QLatin1String("/fre")));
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
        answers.readsBeforeStream = 2;
        if (listed)
            answers.newStream = {{"Type", "Subtitle"}, {"Index", 7}, {"DisplayTitle", "French (remote)"}, {"IsExternal", true}};
        rig.server.playerMedia().remoteSubtitles.insert(QStringLiteral("rs2"), answers);
        rig.run(rig.item(QStringLiteral("rs2")));
        QCOMPARE(rig.server.playerMedia().downloads, QStringList{QStringLiteral("rs2/sub-9")});
        if (listed) {
            QCOMPARE(rig.selected.size(), 1);
            QCOMPARE(rig.messages.last(), QStringLiteral("Subtitle downloaded and selected: French (remote)"));
        } else {
            QVERIFY(rig.selected.isEmpty());
            QVERIFY(rig.messages.last().startsWith(QLatin1String("Subtitle downloaded. It may take a moment")));
        }
    }

    void cancelledOrInvalidChoice()
    {
        PanelsRig rig;
        FakeRemoteSubtitles answers;
        answers.results = json::array({{{"Name", "No id"}}});
        rig.server.playerMedia().remoteSubtitles.insert(QStringLiteral("rs3"), answers);
        rig.run(rig.item(QStringLiteral("rs3")));
        QCOMPARE(rig.messages.last(), QStringLiteral("The selected subtitle is invalid."));
        rig.answer.reset();
        rig.flowEnded = false;
        rig.messages.clear();
        rig.run(rig.item(QStringLiteral("rs3")));
        QCOMPARE(rig.messages.size(), 1);   // only the search's progress
        QVERIFY(rig.server.playerMedia().downloads.isEmpty());
    }
};

TARVO_TEST_MAIN(TestPlayerPanels)
#include "test_player_panels.moc"
