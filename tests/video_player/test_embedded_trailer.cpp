// The embedded video-site view's decisions without a browser: the player's
// parameters, what each load reports for the page's messages and the
// watchdog, which changes use the bridge and which rebuild the page,
// suspension, and the view on a platform without a web view.
#include "ui/components/playback/embedded_trailer.h"

#include "fakes/fake_clock.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The two ids differ so that a report naming one video can be told from a report for the other. A
// Rig always starts on the first.
const QString kFirst = QStringLiteral("firstVideo1");
const QString kSecond = QStringLiteral("secondVide2");

// Member order matters here. The trailer is built from the clock, and the spies need the finished
// trailer. Since the spies are members too, they are connected before the constructor body runs,
// so the page built there is already counted.
struct Rig {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    EmbeddedTrailer trailer{clock};
    QSignalSpy started{&trailer, &EmbeddedTrailer::playbackStarted};
    QSignalSpy ended{&trailer, &EmbeddedTrailer::ended};
    QSignalSpy autoplayFailed{&trailer, &EmbeddedTrailer::autoplayFailed};
    QSignalSpy unavailable{&trailer, &EmbeddedTrailer::embeddedUnavailable};
    QSignalSpy pages{&trailer, &EmbeddedTrailer::loadPage};
    QSignalSpy scripts{&trailer, &EmbeddedTrailer::runScript};

    // As the view makes it: fields first, then the web view attached.
    explicit Rig(bool loop = false, int timeoutMs = 7000)
    {
        trailer.setVideoId(kFirst);
        trailer.setLoop(loop);
        trailer.setAutoplayTimeout(timeoutMs);
        trailer.classBegin();
        trailer.componentComplete();
        trailer.attachWebView();
    }

    // "Event data videoId" (data and id optional) as the page posts it.
    void post(const QString &step)
    {
        // The step is cut at each space, so neither the data nor the id may hold one. "StateChange
        // 1 firstVideo1" becomes an object with event "StateChange", data 1 and videoId
        // "firstVideo1".
        const QStringList parts = step.split(QLatin1Char(' '));
        QJsonObject message{{QStringLiteral("event"), parts.value(0)}};
        // The data is parsed inside brackets and then taken out again, which keeps its JSON type:
        // 1 arrives as a number and "1" in quotes as a string.
        if (parts.size() > 1)
            message.insert(QStringLiteral("data"), QJsonDocument::fromJson("[" + parts.at(1).toUtf8() + "]")[0]);
        // Without a third part the key is left out altogether, so the trailer gets a message that
        // names no video.
        if (parts.size() > 2)
            message.insert(QStringLiteral("videoId"), parts.at(2));
        trailer.receive(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }

    // Gives an empty string when no script has run, which lets a test compare against an empty
    // expectation to prove that the bridge was not used.
    QString lastScript() const { return scripts.isEmpty() ? QString() : scripts.last().at(0).toString(); }
};

} // namespace

class TestEmbeddedTrailer : public QObject {
    Q_OBJECT

private slots:
    void playerParametersFollowTheFlags_data()
    {
        QTest::addColumn<bool>("muted");
        QTest::addColumn<bool>("controls");
        QTest::addColumn<bool>("captions");
        QTest::addColumn<bool>("loop");
        QTest::addColumn<QString>("expected");
        // Both rows share this stretch of the expected text. The comparison is on the exact
        // string, so the order of the keys counts as well as their values.
        const QString o = QStringLiteral("\"origin\":\"https://app.tarvotv.desktop\","
                                         "\"widget_referrer\":\"https://app.tarvotv.desktop\"");
        // With the controls off the keyboard is disabled too: controls 0 goes with disablekb 1,
        // and the next row has them the other way round.
        QTest::newRow("preview: muted, bare, once")
            << true << false << false << false
            << "{\"autoplay\":1,\"cc_load_policy\":0,\"controls\":0,\"disablekb\":1,\"enablejsapi\":1,\"fs\":0,"
               "\"iv_load_policy\":3,\"loop\":0,\"modestbranding\":1,\"mute\":1," + o + ",\"playsinline\":1,\"rel\":0}";
        // Looping adds a playlist entry holding the video's own id, because the site's player
        // repeats a single video only when the playlist names it.
        QTest::newRow("sound, controls, captions, looping")
            << false << true << true << true
            << "{\"autoplay\":1,\"cc_load_policy\":1,\"controls\":1,\"disablekb\":0,\"enablejsapi\":1,\"fs\":0,"
               "\"iv_load_policy\":3,\"loop\":1,\"modestbranding\":1,\"mute\":0," + o
                   + ",\"playsinline\":1,\"rel\":0,\"playlist\":\"firstVideo1\"}";
    }

    void playerParametersFollowTheFlags()
    {
        QFETCH(bool, muted);
        QFETCH(bool, controls);
        QFETCH(bool, captions);
        QFETCH(bool, loop);
        QFETCH(QString, expected);
        const EmbeddedTrailerPageOptions options{kFirst, muted, controls, captions, loop, false};
        const QString origin = QStringLiteral("https://app.tarvotv.desktop");
        QCOMPARE(embeddedTrailerPlayerParameters(options, origin), expected);
        const QString page = embeddedTrailerHtml(options, origin, QStringLiteral("https://site.test/"));
        // The page must hold the same text the function returned, so the parameters tested above
        // are the ones the player is really given.
        QVERIFY(page.contains(expected));
        // The host is passed with a slash at its end and must appear in the script without it.
        QVERIFY(page.contains(QStringLiteral("var HOST=\"https://site.test\"")));
    }

    void pageIsBasedOnTheApplicationOrigin()
    {
        Rig rig;
        QVERIFY(rig.trailer.active());
        // Setting the fields, completing the component and attaching the web view together build
        // one page, not one for each step.
        QCOMPARE(rig.pages.count(), 1);
        QCOMPARE(rig.pages.first().at(1).toUrl(), QUrl(QStringLiteral("https://app.tarvotv.desktop/")));
        // A hostile id stays a string inside the page's script.
        rig.trailer.setLoop(true);
        rig.trailer.setVideoId(QStringLiteral("</script><b>\"x"));
        // An id change may only run a script, as the bridge test shows. Turning the controls on
        // rebuilds the page, so the last page is sure to carry the new id.
        rig.trailer.setShowControls(true);
        const QString page = rig.pages.last().at(0).toString();
        // An HTML parser ends a script element at the first closing tag, even inside a quoted
        // string, so escaping the quotes alone would not be enough.
        QVERIFY(!page.contains(QStringLiteral("</script><b>")));
        QVERIFY(page.contains(QStringLiteral("currentVideoId=\"\\u003c/script\\u003e\\u003cb\\u003e\\\"x\"")));
    }

    // Each step is a message ("Event data videoId"), "+N" to move the clock
    // by N ms, or "swap" to change the video id to the second one.
    void reportsPerLoad_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("counts"); // started, ended, autoplay failed, unavailable
        const QString playing = QStringLiteral("StateChange 1 ") + kFirst;
        const QString end = QStringLiteral("StateChange 0 ") + kFirst;
        QTest::newRow("plays, then ends once") << false << QStringList{playing, playing, end} << QList<int>{1, 1, 0, 0};
        QTest::newRow("looping: the end is not told") << true << QStringList{playing, end} << QList<int>{1, 0, 0, 0};
        // Error 150 counts as unavailable, the first playing as started, and the second playing
        // adds nothing. Error 153 comes after playing and is not told either.
        QTest::newRow("150 cannot embed; a later playing still told once")
            << false << QStringList{"PlayerError 150 " + kFirst, playing, playing, "PlayerError 153"}
            << QList<int>{1, 0, 0, 1};
        // Error 5 is told as a failed autoplay rather than as unavailable. The error 2 after it
        // adds nothing, since this load has already told its failure.
        QTest::newRow("5 is a soft error; a later playing still told once")
            << false << QStringList{"PlayerError 5 " + kFirst, "PlayerError 2", playing, playing}
            << QList<int>{1, 0, 1, 0};
        QTest::newRow("API script failed to load") << false << QStringList{"PlayerError -1"} << QList<int>{0, 0, 1, 0};
        // The 8000 ms go past the 7000 ms time-out, so this also shows that the watchdog stays
        // silent once the load was told as unavailable.
        QTest::newRow("blocked autoplay after unavailable is not told")
            << false << QStringList{"PlayerError 101", "AutoplayBlocked", "+8000"} << QList<int>{0, 0, 0, 1};
        QTest::newRow("after playing no failure is told")
            << false << QStringList{playing, "PlayerError 5", "PlayerError 150", "AutoplayBlocked", "+8000"}
            << QList<int>{1, 0, 0, 0};
        // The watchdog fires at exactly 7000 ms, which is 6999 + 1. The further 7000 ms show that
        // it does not fire again.
        QTest::newRow("no playing within the time-out") << false << QStringList{"+6999", "+1", "+7000"}
                                                         << QList<int>{0, 0, 1, 0};
        // 12000 ms pass in all, but only 6000 of them after Ready, so the 7000 ms limit is not
        // reached.
        QTest::newRow("ready restarts the watchdog")
            << false << QStringList{"+6000", "Ready", "+6000"} << QList<int>{0, 0, 0, 0};
        // The text "1" still counts as state 1, playing, and 0.4 is taken as state 0, the end.
        // Hence one start and one end.
        QTest::newRow("state as text or fraction") << false << QStringList{"StateChange \"1\"", "StateChange 0.4"}
                                                    << QList<int>{1, 1, 0, 0};
        // The ended count is the telling one: had the first video's reports been accepted, it
        // would be 1. The start comes from the second video's own message.
        QTest::newRow("the old video's state after a swap is dropped")
            << false << QStringList{"swap", playing, end, "StateChange 1 " + kSecond}
            << QList<int>{1, 0, 0, 0};
        // If the old error were accepted, the result would be one unavailable. As it is dropped,
        // the new load's watchdog runs its 7000 ms and tells a failed autoplay.
        QTest::newRow("the old video's error after a swap is dropped")
            << false << QStringList{"swap", "PlayerError 150 " + kFirst, "+7000"} << QList<int>{0, 0, 1, 0};
        QTest::newRow("not an object, not JSON, unknown event")
            << false << QStringList{"[1]", "{", "Buffering 3"} << QList<int>{0, 0, 0, 0};
    }

    void reportsPerLoad()
    {
        QFETCH(bool, loop);
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, counts);
        Rig rig(loop);
        for (const QString &step : steps) {
            // The first character picks the kind of step. Texts starting with a bracket or brace
            // go to receive() as they are, because post() would wrap them into a valid object.
            // Time moves only on the fake clock, so no step really waits.
            if (step.startsWith(QLatin1Char('+')))
                rig.clock->advance(step.mid(1).toLongLong());
            else if (step == u"swap")
                rig.trailer.setVideoId(kSecond);
            else if (step.startsWith(QLatin1Char('[')) || step.startsWith(QLatin1Char('{')))
                rig.trailer.receive(step);
            else
                rig.post(step);
        }
        QCoreApplication::processEvents(); // unavailability is told after the current event
        QCOMPARE(rig.started.count(), counts.at(0));
        QCOMPARE(rig.ended.count(), counts.at(1));
        QCOMPARE(rig.autoplayFailed.count(), counts.at(2));
        QCOMPARE(rig.unavailable.count(), counts.at(3));
    }

    void changesUseTheBridgeOrRebuildThePage_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("script"); // empty: the page is rebuilt instead
        QTest::newRow("video id") << "videoId" << QVariant(kSecond)
                                  << "window.__velkoraYtBridge?.loadVideoById(\"secondVide2\");";
        QTest::newRow("sound on") << "muted" << QVariant(false) << "window.__velkoraYtBridge?.setMuted(false);";
        // Controls, captions and looping are player parameters written into the page, so changing
        // one of them needs a new page, while the id and the sound can be changed in the running
        // player.
        QTest::newRow("controls") << "showControls" << QVariant(true) << QString();
        QTest::newRow("captions") << "captionsEnabled" << QVariant(true) << QString();
        QTest::newRow("looping") << "loop" << QVariant(true) << QString();
    }

    void changesUseTheBridgeOrRebuildThePage()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, script);
        Rig rig;
        // The first load tells its start here, so a second start after the change can only come
        // from a new round of reports.
        rig.post(QStringLiteral("StateChange 1 ") + kFirst);
        // setProperty() returns false for a name that is not a declared property, so a misspelt
        // field fails here and not as a puzzling count below.
        QVERIFY(rig.trailer.setProperty(field.toUtf8(), value));
        // One page comes from the Rig itself, so a rebuild makes two.
        QCOMPARE(rig.pages.count(), script.isEmpty() ? 2 : 1);
        QCOMPARE(rig.lastScript(), script);
        // A new load: its playing is told again.
        rig.post(QStringLiteral("StateChange 1"));
        // The sound row expects two as well: unmuting also starts a new round of reports, though
        // page and video stay the same.
        QCOMPARE(rig.started.count(), 2);
    }

    void suspensionStopsAndResumingLoadsTheCurrentId()
    {
        Rig rig;
        rig.trailer.setSuspended(true);
        QCOMPARE(rig.lastScript(), EmbeddedTrailer::kStopScript);
        // While suspended, changes are only remembered. Neither the id and sound, which would run
        // a script, nor looping, which would rebuild the page, has an effect yet.
        rig.trailer.setVideoId(kSecond);
        rig.trailer.setMuted(false);
        rig.trailer.setLoop(true);
        // This is far beyond the 7000 ms time-out, so the watchdog must be off during the
        // suspension.
        rig.clock->advance(60000);
        QCOMPARE(rig.autoplayFailed.count(), 0);
        QCOMPARE(rig.scripts.count(), 1);
        QCOMPARE(rig.pages.count(), 1);

        rig.trailer.setSuspended(false);
        QCOMPARE(rig.pages.count(), 1); // the page is kept
        // The three scripts are the stop, the load of the current id and the sound setting, in
        // that order. The sound is sent after the load.
        QCOMPARE(rig.scripts.count(), 3);
        QCOMPARE(rig.scripts.at(1).at(0).toString(),
                 QStringLiteral("window.__velkoraYtBridge?.loadVideoById(\"secondVide2\");"));
        QCOMPARE(rig.lastScript(), QStringLiteral("window.__velkoraYtBridge?.setMuted(false);"));
        // Resuming starts the watchdog afresh: its 7000 ms count from here, not from the first
        // load.
        rig.clock->advance(7000);
        QCOMPARE(rig.autoplayFailed.count(), 1);
    }

    void startupMaskCoversTheSiteChromeBriefly_data()
    {
        QTest::addColumn<bool>("controls");
        QTest::addColumn<bool>("ignorePointer");
        QTest::addColumn<bool>("masked");
        // The mask shows only when the site's controls are off and the pointer is not ignored.
        // Either flag alone is enough to keep it away.
        QTest::newRow("bare preview") << false << false << true;
        QTest::newRow("site controls shown") << true << false << false;
        QTest::newRow("pointer ignored") << false << true << false;
    }

    void startupMaskCoversTheSiteChromeBriefly()
    {
        QFETCH(bool, controls);
        QFETCH(bool, ignorePointer);
        QFETCH(bool, masked);
        Rig rig;
        // Both flags are set before playing is posted, because showing the controls rebuilds the
        // page and so begins a new load.
        rig.trailer.setShowControls(controls);
        rig.trailer.setIgnorePointer(ignorePointer);
        rig.post(QStringLiteral("StateChange 1"));
        QCOMPARE(rig.trailer.maskVisible(), masked);
        // The mask is still up one millisecond before its duration ends and gone exactly at the
        // end. The two unmasked rows stay without it throughout.
        rig.clock->advance(EmbeddedTrailer::kMaskDuration.count() - 1);
        QCOMPARE(rig.trailer.maskVisible(), masked);
        rig.clock->advance(1);
        QVERIFY(!rig.trailer.maskVisible());
    }

    // This program has no web view: the view shows nothing and tells its
    // owner, once, after the frame it was made in.
    void withoutAWebViewTheViewReportsUnavailable()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/TarvoTV/ui/components/playback/EmbeddedTrailerView.qml")));
        // The engine is declared before the view and so is destroyed after it, as an engine must
        // outlive the objects it created.
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        // The signal is looked up by name at run time, since the view is only known here as a
        // QObject.
        QSignalSpy unavailable(view.get(), SIGNAL(embeddedUnavailable()));
        // Nothing is told during create(), which leaves an owner time to connect. The next line
        // runs the event loop until the report arrives.
        QCOMPARE(unavailable.count(), 0);
        QTRY_COMPARE(unavailable.count(), 1);
        auto *trailer = view->property("state").value<EmbeddedTrailer *>();
        QVERIFY(trailer && !trailer->active());
        // A new id would normally begin a new load with its own reports. Without a web view it
        // must not repeat the one already given.
        view->setProperty("videoId", kSecond);
        QCoreApplication::processEvents();
        QCOMPARE(unavailable.count(), 1);
    }
};

TARVO_TEST_MAIN(TestEmbeddedTrailer)
#include "test_embedded_trailer.moc"
