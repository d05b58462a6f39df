// HDR on the player screen: which content counts as HDR, the display's HDR
// mode switched on and back off as the setting asks (and only what the screen
// switched on), the engine's HDR output told who presents it and renegotiated
// after a display switch, and everything given back at teardown.
#include "screen_rig.h"

#include "ui/screens/playback/player_hdr_switching.h"

#include "ui/screens/playback/player_window_state.h"

#include "data/tracks/auto_hdr_switcher.h"
#include "playback/hdr/hdr_output.h"
#include "playback/hdr/native_hdr.h"
#include "preference/preference_enum_types.h"

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;

namespace {

// A display helper that answers at once and records what it was asked.
class RecordingHdrDisplay final : public HdrDisplayChannel {
public:
    // The state that getHdrState reports. A test can set `enabled` before opening the screen to
    // stand for a display that is already in HDR mode.
    bool supported = true;
    bool enabled = false;
    QStringList calls;

    // Nothing is awaited in the body, so the answer needs no timer or outside event. Any method
    // other than getHdrState is taken as a switch and answered with true.
    QCoro::Task<Json> invokeMethod(QString method, Json argument) override
    {
        if (method == QLatin1String("getHdrState")) {
            calls << method;
            Json state = Json::object();
            state["supported"] = supported;
            state["enabled"] = enabled;
            co_return state;
        }
        // The type is checked first because get<bool>() throws on a JSON value that is not a
        // boolean; such an argument counts as off.
        const bool on = argument.is_boolean() && argument.get<bool>();
        calls << method + (on ? QStringLiteral(" on") : QStringLiteral(" off"));
        // The switch takes effect in the reported state too, so a test can check that closing the
        // screen left the display as it was found.
        enabled = on;
        co_return Json(true);
    }
    // Only the switches, without the state queries.
    QStringList switches() const
    {
        // Queries stay in `calls` but are dropped here, so the tests fix the order of the switches
        // and not how often the state is asked for.
        QStringList out;
        for (const QString &c : calls) {
            if (c.startsWith(QLatin1String("setHdrEnabled")))
                out << c;
        }
        return out;
    }
};

// Stands in for the overlay channel. It keeps the method names only, drops the arguments and
// answers null JSON.
class RecordingNativeChannel final : public NativeHdrChannel {
public:
    QStringList calls;
    QString name() const override { return QString::fromLatin1(kOverlay); }
    QCoro::Task<nlohmann::json> invokeMethod(QString method, nlohmann::json) override
    {
        calls << method;
        co_return nlohmann::json();
    }
};

// A ScreenRig whose screen also gets an HDR output, a display and an overlay that the test can
// inspect. The addCollaborators lambda reads the members when it runs, not when it is made, so a
// test may still replace `display` after construction.
struct HdrRig : ScreenRig {
    HdrRig()
    {
        HdrOutput::Hooks hooks;
        hooks.restartVideo = [this] { ++videoRestarts; };
        hooks.hideStats = [this] { ++statsHidden; };
        // The output runs on the rig's clock, so tests reach its renegotiation delay by advancing
        // that clock instead of waiting.
        output = std::make_shared<HdrOutput>(clock, std::move(hooks));
        addCollaborators = [this](VideoPlayerCollaborators &c) {
            c.hdrOutput = output;
            c.hdrDisplay = display;
            c.hdrOverlay = overlay;
        };
    }
    // The screen goes before the counters its hooks write.
    ~HdrRig() { state.reset(); }

    // Replaces the queue with a single current item carrying these streams. The pre-roll key is
    // added only on request, so an ordinary item lacks it altogether rather than holding false.
    void playStreams(nlohmann::json streams, bool preroll = false)
    {
        nlohmann::json item{{"Id", "f1"}, {"Name", "A film"}, {"MediaStreams", std::move(streams)}};
        if (preroll)
            item["__velkoraIsPreroll"] = true;
        manager->queue().setQueue({QueueEntry::itemMap(std::move(item))}, 0);
    }

    std::shared_ptr<RecordingHdrDisplay> display = std::make_shared<RecordingHdrDisplay>();
    std::shared_ptr<RecordingNativeChannel> overlay = std::make_shared<RecordingNativeChannel>();
    std::shared_ptr<HdrOutput> output;
    // Members of this struct are destroyed before the ScreenRig base that holds `state`. Without
    // the reset in the destructor, the screen would be torn down while its hooks write to counters
    // that are already gone.
    int videoRestarts = 0;
    int statsHidden = 0;
};

nlohmann::json video(nlohmann::json fields)
{
    fields["Type"] = "Video";
    return fields;
}

// The explicit array call keeps a one-element list an array. A bare object would not do, as the
// "not a list" row of contentTest shows.
const nlohmann::json kHdr10 = nlohmann::json::array({video({{"Codec", "hevc"}, {"VideoRangeType", "HDR10"}})});

} // namespace

// Every test builds its own HdrRig, so the clock, the counters and the recorded calls start fresh.
class TestPlayerHdr : public QObject {
    Q_OBJECT

private slots:
    void contentTest_data()
    {
        // `streams` is JSON text, parsed in the test, and `gamma` is the transfer handed to the
        // engine output. An empty `gamma` leaves the decision to the stream fields alone.
        QTest::addColumn<QString>("streams");
        QTest::addColumn<bool>("preroll");
        QTest::addColumn<QString>("gamma");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Dolby Vision range type") << R"([{"Type":"Video","VideoRangeType":"DOVI"}])" << false << "" << true;
        // No range field is given here, so the codec tag alone must decide. The lower-case "video"
        // also shows that the stream type is matched without regard to case.
        QTest::newRow("Dolby Vision codec tag") << R"([{"Type":"video","Codec":"hevc","CodecTag":"dvh1"}])" << false << ""
                                                << true;
        QTest::newRow("SDR hevc") << R"([{"Type":"Video","Codec":"hevc","VideoRange":"SDR"}])" << false << "" << false;
        QTest::newRow("HDR10") << R"([{"Type":"Video","VideoRangeType":"HDR10"}])" << false << "" << true;
        QTest::newRow("HLG") << R"([{"Type":"Video","VideoRangeType":"HLG"}])" << false << "" << true;
        // An empty VideoRangeType must not end the search: VideoRange still decides here, and
        // ExtendedVideoType in the next row.
        QTest::newRow("range only") << R"([{"Type":"Video","VideoRangeType":"","VideoRange":"HDR"}])" << false << ""
                                    << true;
        QTest::newRow("HDR10+ by its extended type")
            << R"([{"Type":"Video","VideoRangeType":"","ExtendedVideoType":"Hdr10-Plus"}])" << false << "" << true;
        QTest::newRow("an audio stream says HDR") << R"([{"Type":"Audio","VideoRangeType":"HDR10"}])" << false << ""
                                                  << false;
        QTest::newRow("not a list") << R"({"Type":"Video","VideoRangeType":"HDR10"})" << false << "" << false;
        // Being a pre-roll outweighs the content: Dolby Vision streams here and a PQ picture in
        // the last row both give false.
        QTest::newRow("pre-roll") << R"([{"Type":"Video","VideoRangeType":"DOVI"}])" << true << "" << false;
        // With an empty stream list the decoded transfer decides: pq and hlg count as HDR, bt.1886
        // does not.
        QTest::newRow("undescribed, the engine decodes PQ") << "[]" << false << "pq" << true;
        QTest::newRow("undescribed, the engine decodes HLG") << "[]" << false << "hlg" << true;
        QTest::newRow("undescribed SDR picture") << "[]" << false << "bt.1886" << false;
        QTest::newRow("pre-roll in PQ") << "[]" << true << "pq" << false;
    }
    void contentTest()
    {
        QFETCH(QString, streams);
        QFETCH(bool, preroll);
        QFETCH(QString, gamma);
        QFETCH(bool, expected);
        HdrRig rig;
        VideoPlayerState &state = rig.open();
        rig.playStreams(nlohmann::json::parse(streams.toStdString()), preroll);
        rig.output->setContentTransfer(gamma);
        // Read straight after the two changes, with no event loop turn or clock step between, so
        // the answer must already be current.
        QCOMPARE(state.hdr().isHdrContent(), expected);
    }

    // Rows: setting, full screen, content, whether the display was in HDR mode
    // already; the display's switches while playing and after closing.
    void displaySwitching_data()
    {
        QTest::addColumn<pref::AutoHdrSwitchingBehavior>("behavior");
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<bool>("hdrContent");
        QTest::addColumn<bool>("alreadyOn");
        QTest::addColumn<QStringList>("whilePlaying");
        // The list is cumulative: it repeats the switch made while playing. "always, windowed"
        // therefore goes from one entry to two, on and then off.
        QTest::addColumn<QStringList>("afterClosing");
        using B = pref::AutoHdrSwitchingBehavior;
        const QStringList none;
        const QStringList on{"setHdrEnabled on"};
        const QStringList onOff{"setHdrEnabled on", "setHdrEnabled off"};
        QTest::newRow("always, windowed") << B::always << false << true << false << on << onOff;
        QTest::newRow("full screen only, windowed") << B::whenFullscreen << false << true << false << none << none;
        QTest::newRow("full screen only, full screen") << B::whenFullscreen << true << true << false << on << onOff;
        QTest::newRow("disabled") << B::disabled << true << true << false << none << none;
        QTest::newRow("SDR content") << B::always << true << false << false << none << none;
        // The screen did not switch this display on, so it must not switch it off either: no
        // switches at all, and the mode is still on at the end.
        QTest::newRow("display already in HDR mode") << B::always << true << true << true << none << none;
    }
    void displaySwitching()
    {
        QFETCH(pref::AutoHdrSwitchingBehavior, behavior);
        QFETCH(bool, fullscreen);
        QFETCH(bool, hdrContent);
        QFETCH(bool, alreadyOn);
        QFETCH(QStringList, whilePlaying);
        QFETCH(QStringList, afterClosing);
        HdrRig rig;
        rig.setPreference(PreferenceDeclarations::autoHdrSwitchingBehavior, behavior);
        rig.window.fullscreen = fullscreen;
        rig.display->enabled = alreadyOn;
        rig.open();
        rig.playStreams(hdrContent ? kHdr10 : nlohmann::json::array({video({{"VideoRange", "SDR"}})}));
        // Switching is asynchronous. Waiting for idle matters most in the rows that expect no
        // switch, where an empty list read too early would prove nothing.
        QTRY_VERIFY(rig.state->hdr().idle());
        QCOMPARE(rig.display->switches(), whilePlaying);
        // A display switch renegotiates the engine's output 1500 ms later.
        rig.clock->advance(HdrOutput::kRenegotiateDelayMs);
        // One switch on leads to one video restart; rows without a switch must not restart the
        // video at all.
        QCOMPARE(rig.videoRestarts, whilePlaying.isEmpty() ? 0 : 1);
        rig.state.reset();
        QTRY_COMPARE(rig.display->switches(), afterClosing);
        // Holds for every row: a display that started off goes on and off again or is never
        // touched, and one that started on stays on.
        QCOMPARE(rig.display->enabled, alreadyOn);
    }

    // Full screen only: entering switches on, leaving switches back off.
    void followsFullScreen()
    {
        HdrRig rig;
        rig.setPreference(PreferenceDeclarations::autoHdrSwitchingBehavior, pref::AutoHdrSwitchingBehavior::whenFullscreen);
        VideoPlayerState &state = rig.open();
        rig.playStreams(kHdr10);
        QVERIFY(rig.display->switches().isEmpty());
        // Full screen is entered through the screen's own window state but left below through the
        // rig's window, so changes from either side must be followed.
        state.window().toggleFullscreen();
        QTRY_COMPARE(rig.display->switches(), QStringList{"setHdrEnabled on"});
        // The window's own controls leave full screen.
        rig.window.setFullscreen(false);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QTRY_COMPARE(rig.display->switches(), (QStringList{"setHdrEnabled on", "setHdrEnabled off"}));
        QVERIFY(!rig.display->enabled);
        // Both switches renegotiate once, after the last.
        rig.clock->advance(HdrOutput::kRenegotiateDelayMs);
        // The clock stood still between the two switches, so the second replaced the first one's
        // pending renegotiation instead of adding another.
        QCOMPARE(rig.videoRestarts, 1);
    }

    // The screen presents the engine's output while it is up; leaving drops a
    // pending renegotiation, hides the statistics page and the overlay.
    void presenterHandOver()
    {
        HdrRig rig;
        rig.setPreference(PreferenceDeclarations::autoHdrSwitchingBehavior, pref::AutoHdrSwitchingBehavior::always);
        VideoPlayerState &state = rig.open();
        QCOMPARE(rig.output->presenter(), &state);
        QVERIFY(!state.videoShowsThrough()); // never engaged on this platform
        rig.playStreams(kHdr10);
        // Makes sure a renegotiation is really waiting; otherwise the teardown checks below would
        // pass with nothing to drop.
        QTRY_VERIFY(rig.output->renegotiationPending());

        // Another screen does not take the output from this one.
        QObject other;
        // A release counts only when it comes from the current presenter. This lets a screen that
        // closes late do no harm to the one that has taken over.
        rig.output->releasePresenter(&other);
        QCOMPARE(rig.output->presenter(), &state);

        rig.state.reset();
        QCOMPARE(rig.output->presenter(), nullptr);
        QCOMPARE(rig.statsHidden, 1);
        QVERIFY(!rig.output->renegotiationPending());
        rig.clock->advance(HdrOutput::kRenegotiateDelayMs);
        // The full delay has passed since teardown, so the restart was dropped and not merely
        // late.
        QCOMPARE(rig.videoRestarts, 0);
        // The whole list is compared, so "hide" must be the only call the overlay gets from
        // opening to closing.
        QCOMPARE(rig.overlay->calls, QStringList{"hide"});
    }

    // Without a native display helper (this platform) nothing is switched and
    // the screen plays on.
    void missingDisplayHelper()
    {
        HdrRig rig;
        // Set before open(), so the screen starts without a helper. The setting and content below
        // would switch a present display on, which leaves the null helper as the only reason for
        // nothing to happen.
        rig.display = nullptr;
        rig.setPreference(PreferenceDeclarations::autoHdrSwitchingBehavior, pref::AutoHdrSwitchingBehavior::always);
        VideoPlayerState &state = rig.open();
        rig.playStreams(kHdr10);
        QTRY_VERIFY(state.hdr().idle());
        rig.clock->advance(HdrOutput::kRenegotiateDelayMs);
        QCOMPARE(rig.videoRestarts, 0);
    }
};

TARVO_TEST_MAIN(TestPlayerHdr)
#include "test_player_hdr.moc"
