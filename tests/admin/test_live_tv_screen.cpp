// The live TV page against the loopback fake server: tuners added, edited
// and removed (only after a yes), a refused tuner keeping its dialog as
// typed, providers saved and signed in with the right validation flags,
// the recording settings held by a bad number and otherwise sent whole,
// channel mappings, the guide refresh, and a server without the endpoints.

#include "data/admin/livetv/live_tv_admin_repository.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/screens/admin/livetv/admin_live_tv_screen_model.h"

#include "fakes/fake_admin_server.h"
#include "fakes/fake_clock.h"
#include "signed_in_server.h"

#include <QSignalSpy>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// The setup the tests share: a signed-in fake server with its admin endpoints, the repository
// under test and the snack bar queue. Member order matters, because the admin fake is built on the
// server, and the client is taken from the signed-in fake. The repository's lambda captures this
// and reads the client when it is called, so a rig has to stay where it was built.
struct LiveTvRig {
    SignedInFakeServer fake{FakeFlavour::jellyfin};
    FakeAdminServer admin{fake.server};
    std::shared_ptr<MediaServerClient> client = fake.client;
    std::shared_ptr<LiveTvAdminRepository> repository =
        std::make_shared<LiveTvAdminRepository>(LiveTvAdminRepository::Collaborators{[this] { return client; }});
    SnackBarQueue snackBars{std::make_shared<FakeClock>(), nullptr};

    // Fills in the Live TV repository and leaves the other collaborators at their defaults.
    AdminCollaborators parts() const
    {
        AdminCollaborators p;
        p.liveTv = repository;
        return p;
    }
    // Hands out a reference to the server's own document. Reading it shows what the last save
    // stored, and writing to it changes what the server answers next. A test that needs a state
    // from before a save has to copy it into a json value.
    json &liveTv() { return admin.namedConfiguration(QStringLiteral("livetv")); }
    // Picks the logged requests whose method and path both match exactly, in log order. Refused
    // requests are in the log too, so the result counts attempts and not successes.
    QList<FakeRequest> sent(const QByteArray &method, const QString &path)
    {
        QList<FakeRequest> out;
        for (const FakeRequest &r : fake.server.http().requests()) {
            if (r.method == method && r.path == path)
                out << r;
        }
        return out;
    }
};

// Loading also ends when the load failed, so a test that cares about the outcome checks
// errorText() or the rows afterwards.
bool loaded(const AdminLiveTvScreenModel &model) { return !model.loading(); }

} // namespace

// Each test builds its own rig and model, so nothing carries over between them. The rig is
// declared before the model because the model is given a pointer to the rig's snack bars, and
// locals are destroyed in reverse order. The QTRY macros keep the event loop running while they
// poll, which lets the loopback requests finish.
class TestLiveTvScreen : public QObject {
    Q_OBJECT

private slots:
    void tunerAddEditRemove()
    {
        LiveTvRig rig;
        WithAdminServices<AdminLiveTvScreenModel> model(rig.parts(), &rig.snackBars);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(model), 10000);
        QCOMPARE(model.tuners()->rowCount(), 1);
        // The summary is a list of finished lines read by position, so adding or moving a line
        // shifts these indexes.
        QCOMPARE(model.summary().at(2), QStringLiteral("Pre-padding: 1 min"));
        QCOMPARE(model.summary().at(4), QStringLiteral("Guide data: 4 days"));

        // Add: a new M3U host.
        model.openTuner(-1);
        // The tuner dialog does not have to be open when openTuner() returns, so the test waits
        // before it touches the fields. An index of -1 means a new host.
        QTRY_VERIFY_WITH_TIMEOUT(model.tuner()->isVisible(), 10000);
        QVERIFY(!model.tuner()->editing());
        QCOMPARE(model.tuner()->typeNames(), (QStringList{"HDHomeRun", "M3U Tuner"}));
        // Index 1 is the second entry of the type names just checked, the M3U tuner.
        model.tuner()->setTypeIndex(1);
        QVERIFY(!model.tuner()->hdhomerun());
        // The blanks around the address are deliberate: the stored Url below has none, so the form
        // has to trim what was typed.
        model.tuner()->setUrl(QStringLiteral(" http://127.0.0.1/list.m3u "));
        model.tuner()->setFriendlyName(QStringLiteral("Playlist"));
        model.saveTuner();
        QTRY_VERIFY_WITH_TIMEOUT(!model.tuner()->isVisible(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(model.tuners()->rowCount(), 2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Tuner added"), 10000);
        // The queue is cleared after each message that was checked, so that a later wait cannot be
        // met by an old text.
        rig.snackBars.clear();
        const json added = rig.liveTv()["TunerHosts"][1];
        QVERIFY(added["Url"] == json("http://127.0.0.1/list.m3u"));
        QVERIFY(added["Type"] == json("m3u"));
        // The test never touched this switch, so true is the value the form gives a new M3U host.
        QVERIFY(added["IgnoreDts"] == json(true));

        // Edit the stored host: a rename keeps every other key.
        const json before = rig.liveTv()["TunerHosts"][0];
        // Row 0 is the host the server came with. Its state was copied just before, because a
        // reference would follow the edit and the comparison would prove nothing.
        model.openTuner(0);
        QTRY_VERIFY_WITH_TIMEOUT(model.tuner()->isVisible(), 10000);
        QVERIFY(model.tuner()->editing());
        QVERIFY(model.tuner()->hdhomerun());
        model.tuner()->setFriendlyName(QStringLiteral("Den"));
        model.saveTuner();
        // Waits on the server's document and not on the dialog, since the comparison below reads
        // that document.
        QTRY_COMPARE_WITH_TIMEOUT(rig.liveTv()["TunerHosts"][0].value("FriendlyName", ""), std::string("Den"), 10000);
        json expected = before;
        expected["FriendlyName"] = "Den";
        // These four keys are taken out of both sides, so the comparison covers the remaining keys
        // and says nothing about these.
        for (const char *k : {"AllowFmp4TranscodingContainer", "AllowStreamSharing", "ReadAtNativeFramerate",
                              "FallbackMaxStreamingBitrate"})
            expected.erase(k);
        json stored = rig.liveTv()["TunerHosts"][0];
        for (const char *k : {"AllowFmp4TranscodingContainer", "AllowStreamSharing", "ReadAtNativeFramerate",
                              "FallbackMaxStreamingBitrate"})
            stored.erase(k); // the form's keys the host lacked
        // Comparing the dumped text makes a failure print both documents. The json type keeps
        // object keys sorted, so the order in which they were written does not matter.
        QCOMPARE(QString::fromStdString(stored.dump()), QString::fromStdString(expected.dump()));
        QTRY_VERIFY_WITH_TIMEOUT(!model.tuner()->isVisible(), 10000);

        // Remove: nothing before a yes.
        QSignalSpy asked(&model, &AdminLiveTvScreenModel::confirmationRequested);
        // The list still has two rows after the rename, and the added "Playlist" host is row 1,
        // which the removal below relies on.
        QTRY_COMPARE_WITH_TIMEOUT(model.tuners()->rowCount(), 2, 10000);
        model.requestRemoveTuner(1);
        // The request for a confirmation is emitted before requestRemoveTuner() returns, so no
        // waiting is needed here.
        QCOMPARE(asked.count(), 1);
        QCOMPARE(model.confirmMessage(),
                 QStringLiteral("Are you sure you want to delete \"Playlist\" from the server? This action cannot be undone."));
        model.cancelRemoval();
        model.confirmRemoval(); // no question open: nothing
        // There is no event to wait for when nothing should happen, so a short fixed wait gives a
        // wrongly sent request time to show up in the log.
        QTest::qWait(100);
        QCOMPARE(rig.sent("DELETE", QStringLiteral("/LiveTv/TunerHosts")).size(), 0);
        model.requestRemoveTuner(1);
        model.confirmRemoval();
        // The server's document is checked first and the screen's list second, because the list
        // catches up only after the delete has been answered.
        QTRY_COMPARE_WITH_TIMEOUT(rig.liveTv()["TunerHosts"].size(), std::size_t(1), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(model.tuners()->rowCount(), 1, 10000);
    }

    // The first row passes the form's own checks and is turned down by the server. The other two
    // stop in the form: "2x" is not a whole count, and "1,5" uses a comma where the bitrate field
    // does not take one.
    void refusedTunerKeepsDialog_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("bitrate");
        QTest::addColumn<bool>("sent");
        QTest::newRow("server refuses") << "2" << "" << true;
        QTest::newRow("count letters") << "2x" << "" << false;
        QTest::newRow("bitrate comma") << "2" << "1,5" << false;
    }
    void refusedTunerKeepsDialog()
    {
        QFETCH(QString, count);
        QFETCH(QString, bitrate);
        QFETCH(bool, sent);
        LiveTvRig rig;
        WithAdminServices<AdminLiveTvScreenModel> model(rig.parts(), &rig.snackBars);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(model), 10000);
        model.openTuner(-1);
        QTRY_VERIFY_WITH_TIMEOUT(model.tuner()->isVisible(), 10000);
        model.tuner()->setTypeIndex(1);
        model.tuner()->setFriendlyName(QStringLiteral("Typed"));
        model.tuner()->setTunerCount(count);
        model.tuner()->setBitrateMbps(bitrate);
        // This has to come after setTypeIndex(), which would otherwise put a type back.
        if (sent)
            model.tuner()->setType(QString()); // the fake refuses a tuner without a type
        model.saveTuner();
        if (sent) {
            // The message is the screen's prefix followed by the reason the server gave.
            QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Failed to add tuner: Tuner type required"), 10000);
        rig.snackBars.clear();
        } else {
            // The field errors are set before saveTuner() returns. Which field is marked depends
            // on the row, so either one will do.
            QVERIFY(!model.tuner()->tunerCountError().isEmpty() || !model.tuner()->bitrateError().isEmpty());
            QTest::qWait(100);
        }
        // One POST for the refused save, none when the form itself held it back.
        QCOMPARE(rig.sent("POST", QStringLiteral("/LiveTv/TunerHosts")).size(), sent ? 1 : 0);
        QVERIFY(model.tuner()->isVisible());
        // The dialog has to leave its busy state after a refusal, or the user could not correct
        // the fields and save again.
        QVERIFY(!model.tuner()->isBusy());
        QCOMPARE(model.tuner()->friendlyName(), QStringLiteral("Typed"));
        QCOMPARE(rig.liveTv()["TunerHosts"].size(), std::size_t(1));
    }

    // The text column is compared as a prefix. The 500 row therefore ends after the colon and
    // leaves the rest of the message open, while the 400 row expects a sentence of its own instead
    // of the general failure text.
    void resetTuner_data()
    {
        QTest::addColumn<int>("status"); // 0: the server takes it
        QTest::addColumn<QString>("text");
        QTest::newRow("taken") << 0 << "Tuner reset requested";
        QTest::newRow("400") << 400 << "This tuner type does not support resetting.";
        QTest::newRow("500") << 500 << "Failed to reset tuner: ";
    }
    void resetTuner()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        LiveTvRig rig;
        // The fault is in place before the model exists. Its path names tuner-1, so it also ties
        // row 0 of the list to that host's id.
        if (status != 0)
            rig.fake.server.http().addFault("POST", QStringLiteral("^/LiveTv/Tuners/tuner-1/Reset$"),
                                            FakeResponse::text("Refused", status), 1);
        WithAdminServices<AdminLiveTvScreenModel> model(rig.parts(), &rig.snackBars);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(model), 10000);
        model.resetTuner(0);
        QTRY_VERIFY_WITH_TIMEOUT(rig.snackBars.text().startsWith(text), 10000);
        QVERIFY(!model.loading()); // a reset does not reload
        // The server's own route is asked first, so a reset costs one request.
        int resets = 0;
        // Counts by the end of the path, whatever the method or the route before it, so a second
        // try at another reset address would be counted as well. This holds for the refused rows
        // too.
        for (const FakeRequest &r : rig.fake.server.http().requests())
            resets += r.path.endsWith(QLatin1String("/Reset")) ? 1 : 0;
        QCOMPARE(resets, 1);
    }

    void providersAndValidation()
    {
        LiveTvRig rig;
        WithAdminServices<AdminLiveTvScreenModel> model(rig.parts(), &rig.snackBars);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(model), 10000);
        // A copy from before the sign-in. Both the sign-in and the final save are measured against
        // it.
        const json stored = rig.liveTv()["ListingProviders"][0];

        // Edit the Schedules Direct provider, signing in first.
        model.openProvider(0);
        QTRY_VERIFY_WITH_TIMEOUT(model.provider()->isVisible(), 10000);
        QVERIFY(model.provider()->editing());
        QVERIFY(model.provider()->schedulesDirect());
        // The call is made on purpose to show that it has no effect on a stored provider.
        model.provider()->setSchedulesDirect(false); // the kind is fixed while editing
        QVERIFY(model.provider()->schedulesDirect());
        QCOMPARE(model.provider()->countryOptions().size(), 2);
        // The stored password is not put into the form. The field stays blank, and the check after
        // the sign-in shows that a blank field leaves the server's password as it was.
        QCOMPARE(model.provider()->password(), QString());
        // One call causes two requests in a row: a POST that saves the provider with a login
        // check, then a GET for the lineups of that provider.
        model.fetchListings();
        QTRY_VERIFY_WITH_TIMEOUT(model.provider()->lineupsLoaded(), 10000);
        QCOMPARE(model.provider()->lineupNames(), QStringList{"Antenna"});
        QCOMPARE(model.provider()->lineupIndex(), 0);
        const QList<FakeRequest> signIns = rig.sent("POST", QStringLiteral("/LiveTv/ListingProviders"));
        QCOMPARE(signIns.size(), 1);
        // The sign-in asks for validateLogin alone. The later save asks for validateListings.
        QCOMPARE(signIns[0].queryValue(QStringLiteral("validateLogin")), std::optional<QString>(QStringLiteral("true")));
        QCOMPARE(signIns[0].queryValue(QStringLiteral("validateListings")), std::nullopt);
        const QList<FakeRequest> lineups = rig.sent("GET", QStringLiteral("/LiveTv/ListingProviders/Lineups"));
        QCOMPARE(lineups.size(), 1);
        // The lineup query carries the id of the stored provider, and its location and country are
        // the provider's postal code and country.
        QCOMPARE(lineups[0].queryValue(QStringLiteral("id")), std::optional<QString>(QStringLiteral("provider-1")));
        QCOMPARE(lineups[0].queryValue(QStringLiteral("location")), std::optional<QString>(QStringLiteral("12345")));
        QCOMPARE(lineups[0].queryValue(QStringLiteral("country")), std::optional<QString>(QStringLiteral("USA")));
        // The sign-in stored the provider whole: nothing of it was lost.
        QVERIFY(rig.liveTv()["ListingProviders"][0]["ChannelMappings"] == stored["ChannelMappings"]);
        QVERIFY(rig.liveTv()["ListingProviders"][0]["Password"] == stored["Password"]);

        model.provider()->setZipCode(QStringLiteral("54321"));
        model.saveProvider();
        QTRY_VERIFY_WITH_TIMEOUT(!model.provider()->isVisible(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Provider added"), 10000);
        rig.snackBars.clear();
        const QList<FakeRequest> saves = rig.sent("POST", QStringLiteral("/LiveTv/ListingProviders"));
        // The log still holds the sign-in, so the save is the second POST, at index 1.
        QCOMPARE(saves.size(), 2);
        QCOMPARE(saves[1].queryValue(QStringLiteral("validateListings")), std::optional<QString>(QStringLiteral("true")));
        // The expected document is the stored one with the type and the new postal code set. Any
        // other key that the two saves dropped or altered would make the dumps differ.
        json expected = stored;
        expected["Type"] = "SchedulesDirect";
        expected["ZipCode"] = "54321";
        QCOMPARE(QString::fromStdString(rig.liveTv()["ListingProviders"][0].dump()), QString::fromStdString(expected.dump()));

        // A new XMLTV provider: no validation asked.
        model.openProvider(-1);
        QTRY_VERIFY_WITH_TIMEOUT(model.provider()->isVisible(), 10000);
        QVERIFY(!model.provider()->editing());
        model.provider()->setPath(QStringLiteral("http://127.0.0.1/guide.xml"));
        // The text is split at the bars, each part is trimmed and empty parts are dropped, so "
        // Movie| Film||" gives Movie and Film.
        model.provider()->setMovieCategories(QStringLiteral(" Movie| Film||"));
        model.saveProvider();
        QTRY_COMPARE_WITH_TIMEOUT(rig.liveTv()["ListingProviders"].size(), std::size_t(2), 10000);
        const QList<FakeRequest> xmltv = rig.sent("POST", QStringLiteral("/LiveTv/ListingProviders"));
        // The last POST is the XMLTV save, and it has no query at all, so neither validation flag
        // was sent.
        QVERIFY(xmltv.last().query.isEmpty());
        QVERIFY(rig.liveTv()["ListingProviders"][1]["MovieCategories"] == json::parse("[\"Movie\", \"Film\"]"));
        QTRY_COMPARE_WITH_TIMEOUT(model.providers()->rowCount(), 2, 10000);

        // Removed only after a yes.
        model.requestRemoveProvider(0);
        // Cancelling closes the question, so the same row has to be asked about again before
        // confirmRemoval() has anything to do.
        model.cancelRemoval();
        QTest::qWait(100);
        QCOMPARE(rig.liveTv()["ListingProviders"].size(), std::size_t(2));
        model.requestRemoveProvider(0);
        model.confirmRemoval();
        QTRY_COMPARE_WITH_TIMEOUT(rig.liveTv()["ListingProviders"].size(), std::size_t(1), 10000);
    }

    // The fault sits on the lineup request and not on the sign-in before it, so the failure comes
    // in the second half of fetchListings(). The server's text then appears in the dialog itself.
    void signInFailureStaysInDialog()
    {
        LiveTvRig rig;
        rig.fake.server.http().addFault("GET", QStringLiteral("^/LiveTv/ListingProviders/Lineups$"),
                                        FakeResponse::text("Bad postal code", 400), 1);
        WithAdminServices<AdminLiveTvScreenModel> model(rig.parts(), &rig.snackBars);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(model), 10000);
        model.openProvider(0);
        QTRY_VERIFY_WITH_TIMEOUT(model.provider()->isVisible(), 10000);
        model.fetchListings();
        QTRY_COMPARE_WITH_TIMEOUT(model.provider()->listingsError(), QStringLiteral("Bad postal code"), 10000);
        // Fetching has to end on failure as well, so that the user can try again.
        QVERIFY(!model.provider()->fetching());
        QVERIFY(model.provider()->isVisible());
        QVERIFY(!model.provider()->lineupsLoaded());
    }

    void recordingSettings()
    {
        LiveTvRig rig;
        // A key the form knows nothing about, with an integer, a fraction and a null in it. It is
        // planted before the model loads, so it has to travel through the load and the save
        // unchanged.
        rig.liveTv()["Zz"] = json::parse("{\"a\": [1, 2.5, null]}");
        WithAdminServices<AdminLiveTvScreenModel> model(rig.parts(), &rig.snackBars);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(model), 10000);
        const json before = rig.liveTv();
        model.openRecording();
        // Unlike the tuner dialog, this one is open as soon as the call returns.
        QVERIFY(model.recording()->isVisible());
        QCOMPARE(model.recording()->prePadding(), QStringLiteral("1"));
        QVERIFY(!model.recording()->saveNfo());
        // A padding that is not a number: nothing sent, the field marked.
        model.recording()->setPrePadding(QStringLiteral("80a"));
        model.saveRecording();
        QCOMPARE(model.recording()->prePaddingError(), QStringLiteral("Enter a whole number"));
        QTest::qWait(100);
        QCOMPARE(rig.sent("POST", QStringLiteral("/System/Configuration/livetv")).size(), 0);
        // Put back to the loaded value, so that the movie path is the one difference the save
        // makes.
        model.recording()->setPrePadding(QStringLiteral("1"));
        model.recording()->setMoviePath(QStringLiteral(" /recordings/movies "));
        model.saveRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.recording()->isVisible(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Recording settings saved"), 10000);
        rig.snackBars.clear();
        json expected = before;
        expected["MovieRecordingPath"] = "/recordings/movies";
        QCOMPARE(QString::fromStdString(rig.liveTv().dump()), QString::fromStdString(expected.dump()));
        // 2.5 has to come back as a fraction. The dump comparison above also keeps the 1 beside it
        // from turning into 1.0.
        QVERIFY(rig.liveTv()["Zz"]["a"][1].is_number_float());
        // A refused save keeps the dialog as typed.
        rig.fake.server.http().addFault("POST", QStringLiteral("^/System/Configuration/livetv$"), FakeResponse::text("Disk full", 500), 1);
        // The fault was added after the successful save, so it meets this second one.
        model.openRecording();
        model.recording()->setRecordingPath(QStringLiteral("/elsewhere"));
        model.saveRecording();
        QTRY_VERIFY_WITH_TIMEOUT(rig.snackBars.text().startsWith(QLatin1String("Failed to save settings: ")), 10000);
        QVERIFY(model.recording()->isVisible());
        QCOMPARE(model.recording()->recordingPath(), QStringLiteral("/elsewhere"));
        // The typed path stays in the dialog while the server keeps its old one.
        QVERIFY(rig.liveTv()["RecordingPath"] == json("/recordings"));
    }

    void channelMappings()
    {
        LiveTvRig rig;
        WithAdminServices<AdminLiveTvScreenModel> model(rig.parts(), &rig.snackBars);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(model), 10000);
        model.openMapping();
        // Broken JSON is caught in the dialog before any request, so the error can be checked
        // without waiting. The text stays as typed for correction.
        model.mapping()->setText(QStringLiteral("{bad"));
        model.applyMapping();
        QCOMPARE(model.mapping()->error(), QStringLiteral("This is not valid JSON"));
        QVERIFY(model.mapping()->isVisible());
        QCOMPARE(model.mapping()->text(), QStringLiteral("{bad"));
        QCOMPARE(rig.sent("POST", QStringLiteral("/LiveTv/ChannelMappings")).size(), 0);
        model.mapping()->setText(QStringLiteral("{\"ProviderId\": \"provider-1\", \"TunerChannelId\": \"5.1\", \"ProviderChannelId\": \"20001\"}"));
        // Changing the text clears the old error at once, before the new text is applied.
        QCOMPARE(model.mapping()->error(), QString());
        model.applyMapping();
        QTRY_VERIFY_WITH_TIMEOUT(!model.mapping()->isVisible(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Channel mappings updated"), 10000);
        rig.snackBars.clear();
        // Read from the server's provider, so it shows that the mapping was stored and not merely
        // reported as updated.
        QCOMPARE(rig.liveTv()["ListingProviders"][0]["ChannelMappings"].size(), std::size_t(2));
        // Opened again: empty.
        model.openMapping();
        QCOMPARE(model.mapping()->text(), QString());
    }

    void guideRefresh()
    {
        LiveTvRig rig;
        WithAdminServices<AdminLiveTvScreenModel> model(rig.parts(), &rig.snackBars);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(model), 10000);
        model.refreshGuide();
        // The flag is up before refreshGuide() returns. That is what lets the second call below be
        // ignored, and the single POST counted afterwards confirms it.
        QVERIFY(model.refreshingGuide());
        model.refreshGuide(); // one at a time
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Guide data refresh started"), 10000);
        rig.snackBars.clear();
        QVERIFY(!model.refreshingGuide());
        QCOMPARE(rig.sent("POST", QStringLiteral("/ScheduledTasks/Running/bea9b218c97bbf98c5dc1303bdb9a0ca")).size(), 1);
        json &tasks = rig.admin.tasks();
        // Erasing invalidates iterators, so the loop goes on from the one erase() returns and asks
        // for end() again each time.
        for (auto it = tasks.begin(); it != tasks.end();)
            it = it->value("Key", "") == "RefreshGuide" ? tasks.erase(it) : it + 1;
        // The same model now reports the task as unavailable, so the task is looked up on the
        // server at each refresh and not remembered from the first one.
        model.refreshGuide();
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Guide refresh task is not available on this server."), 10000);
        rig.snackBars.clear();
        QVERIFY(!model.refreshingGuide());
    }

    void discovery()
    {
        LiveTvRig rig;
        WithAdminServices<AdminLiveTvScreenModel> model(rig.parts(), &rig.snackBars);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(model), 10000);
        model.discover();
        QVERIFY(model.discovering());
        QTRY_COMPARE_WITH_TIMEOUT(model.discovered()->rowCount(), 1, 10000);
        QVERIFY(!model.discovering());
        // A discovered tuner opens as a new host, not as an edit, with the name that was found
        // already filled in.
        model.openDiscovered(0);
        QTRY_VERIFY_WITH_TIMEOUT(model.tuner()->isVisible(), 10000);
        QVERIFY(!model.tuner()->editing());
        QCOMPARE(model.tuner()->friendlyName(), QStringLiteral("Found tuner"));
        model.closeTuner();
        // A failed discovery keeps the list.
        rig.fake.server.http().addFault("GET", QStringLiteral("^/LiveTv/Tuners/Discover$"), FakeResponse::text("Boom", 500), 1);
        model.discover();
        QTRY_VERIFY_WITH_TIMEOUT(rig.snackBars.text().startsWith(QLatin1String("Tuner discovery failed: ")), 10000);
        QCOMPARE(model.discovered()->rowCount(), 1);
    }

    void notAvailable()
    {
        LiveTvRig rig;
        // Both spellings of the path answer 404, so the settings cannot be had by falling back
        // from one to the other. Each fault is used up after one answer, which is why the reload
        // below succeeds.
        for (const char *path : {"^/System/Configuration/livetv$", "^/System/Configuration/LiveTv$"})
            rig.fake.server.http().addFault("GET", QString::fromLatin1(path), FakeResponse::text("Not found", 404), 1);
        WithAdminServices<AdminLiveTvScreenModel> model(rig.parts(), &rig.snackBars);
        QTRY_VERIFY_WITH_TIMEOUT(loaded(model), 10000);
        QCOMPARE(model.errorText(), QStringLiteral("Live TV administration is not available on this server build."));
        model.reload();
        // Both conditions are needed: a load that has ended does not by itself show that the
        // earlier error is gone.
        QTRY_VERIFY_WITH_TIMEOUT(loaded(model) && model.errorText().isEmpty(), 10000);
        QCOMPARE(model.tuners()->rowCount(), 1);
    }
};

// The class is declared in a source file, so the moc output included below is needed for its slots
// to be found.
TARVO_TEST_GUILESS_MAIN(TestLiveTvScreen)
#include "test_live_tv_screen.moc"
