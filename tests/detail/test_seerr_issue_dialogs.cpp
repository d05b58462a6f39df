// The report-issue dialog, the cancel confirmation and the manage sheet of a
// request-service title, against the loopback fake of the plugin's proxy:
// what each offers and preselects, what reaches the service, and what
// happens when it refuses or the dialog has closed.

#include "ui/components/seerr/seerr_issue_dialogs.h"

#include "seerr_dialog_rig.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

using SeasonList = QList<std::pair<int, int>>;

namespace {

// Drives three dialog models over a title's view model and checks both what they show and what
// reaches the fake service. Each test builds a rig with the user's permissions, stores the
// service's answers, loads a film or series, and then sets a dialog up on the loaded model.
// Answers must be stored before the call that fetches them. Replies arrive through the event loop,
// so results are awaited, while busy flags are checked right after the call that starts the work.
// Outcomes are read from the recorded requests, the close signals and the view model's success and
// error texts.
constexpr qint64 kCreateIssues = 4194304;
constexpr qint64 kManageRequests = 16;

// A series of the given seasons (number, episode count or -1), with a
// media entry (available) unless mediaId is 0.
void loadSeries(SeerrDialogRig &rig, SeasonList seasons, int numberOfSeasons, qint64 mediaId = 9001)
{
    json list = json::array();
    for (const auto &[number, episodes] : seasons) {
        // The id differs from the number (season 2 has id 102), so code that mixed up the two
        // would show in the results.
        json season = {{"id", 100 + number}, {"seasonNumber", number}};
        // A count of -1 leaves the field out altogether, which is not the same as a season with 0
        // episodes.
        if (episodes >= 0)
            season["episodeCount"] = episodes;
        list.push_back(season);
    }
    json details = {{"id", 501}, {"name", "Series"}, {"status", "Ended"}, {"seasons", list}};
    // A count of 0 is likewise left out, so the title then gives no number of seasons.
    if (numberOfSeasons > 0)
        details["numberOfSeasons"] = numberOfSeasons;
    // Without this block the title has no media id, and an issue has nothing to be filed against.
    if (mediaId)
        details["mediaInfo"] = {{"id", mediaId}, {"tmdbId", 501}, {"status", 5}, {"requests", json::array()}};
    // All three answers are in place before the load at the end; the related titles are empty
    // pages.
    rig.service.answers[QStringLiteral("GET tv/501")] = details;
    rig.service.answers[QStringLiteral("GET tv/501/similar")] = FakeSeerrService::discoverPage(json::array());
    rig.service.answers[QStringLiteral("GET tv/501/recommendations")] = FakeSeerrService::discoverPage(json::array());
    rig.load(QStringLiteral("501"), QStringLiteral("tv"));
}

// A film with these requests on its media entry (status 2 unless given).
void loadFilm(SeerrDialogRig &rig, json requests, const char *title = "Film", int status = 2)
{
    json details = FakeSeerrService::movieDetails(601, title, "", status);
    // Replaces only the request list; the media id and status supplied by movieDetails stay, and
    // the report test relies on that id.
    details["mediaInfo"]["requests"] = requests;
    rig.service.answers[QStringLiteral("GET movie/601")] = details;
    rig.service.answers[QStringLiteral("GET movie/601/similar")] = FakeSeerrService::discoverPage(json::array());
    rig.service.answers[QStringLiteral("GET movie/601/recommendations")] =
        FakeSeerrService::discoverPage(json::array());
    rig.load(QStringLiteral("601"), QStringLiteral("movie"));
}

// Every success and error text the view model told, as a screen showing
// them would see them: a later notification (a late load of related titles)
// clears a told text again.
struct ToldTexts {
    // A text is added at every notification that finds it set, so the same text can appear twice.
    // A test comparing the whole list therefore also checks that it was told in just one
    // notification.
    QStringList errors;
    QStringList successes;
    QMetaObject::Connection connection;
    explicit ToldTexts(SeerrMediaDetailViewModel *model)
    {
        // The lambda holds this object's address and the connection has no receiver that would end
        // it, so the destructor must disconnect. The model must outlive this object, which holds
        // when it is declared after the rig.
        connection = QObject::connect(model, &SeerrMediaDetailViewModel::changed, [this, model] {
            if (!model->requestError().isEmpty())
                errors << model->requestError();
            if (!model->requestSuccess().isEmpty())
                successes << model->requestSuccess();
        });
    }
    ~ToldTexts() { QObject::disconnect(connection); }
};

// Gives a null value when nothing was sent. Callers must check the number of requests first,
// because fields cannot be read from a null constant value.
json lastIssue(const SeerrDialogRig &rig)
{
    const QList<FakeRequest> sent = rig.service.requests(QStringLiteral("/Api/issue$"));
    return sent.isEmpty() ? json() : json::parse(sent.constLast().body.toStdString());
}

// The user comes before the 4K flag here but after it in seerrRequestOf. Both convert silently, so
// swapped arguments would still compile.
json movieRequest(qint64 id, int status, qint64 by, bool is4k = false)
{
    json request = seerrRequestOf(id, status, is4k, by);
    request["type"] = "movie";
    return request;
}

} // namespace

// No rig or dialog is kept between tests, so each row starts with an empty request log and can
// count requests from zero.
class SeerrIssueDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // What the dialog preselects and offers, from the series' seasons and
    // where it was opened.
    void reportIssueChoices_data()
    {
        QTest::addColumn<SeasonList>("seasons");
        QTest::addColumn<int>("numberOfSeasons");
        QTest::addColumn<int>("openSeason");
        QTest::addColumn<int>("openEpisode");
        QTest::addColumn<bool>("seasonRow");
        QTest::addColumn<QString>("seasonText");
        QTest::addColumn<QString>("episodeText"); // empty: no episode row
        QTest::addColumn<QStringList>("seasonOptions");
        QTest::addColumn<QStringList>("episodeOptions");
        using L = SeasonList;
        // Season 0 is not offered, which leaves one season, and a lone season is preselected. Its
        // count of 2 gives the two episode entries.
        QTest::newRow("specials and season 1: season 1, never season 0")
            << L{{0, 3}, {1, 2}} << 1 << -1 << -1 << true << "Season 1" << "All Episodes"
            << QStringList{"All Seasons", "Season 1"} << QStringList{"All Episodes", "Episode 1", "Episode 2"};
        // The season entries are built from the number 4 alone. The episode row still appears, but
        // with no counts it offers only the entry for all episodes.
        QTest::newRow("no season list, four seasons: no episode count")
            << L{} << 4 << 2 << -1 << true << "Season 2" << "All Episodes"
            << QStringList{"All Seasons", "Season 1", "Season 2", "Season 3", "Season 4"} << QStringList{"All Episodes"};
        QTest::newRow("no season list and no count: no row") << L{} << 0 << -1 << -1 << false << "All Seasons" << ""
                                                           << QStringList{"All Seasons"} << QStringList{"All Episodes"};
        // The episode entries come from season 2's count of 6, not from season 1's 8.
        QTest::newRow("opened from episode 5 of season 2")
            << L{{1, 8}, {2, 6}} << 2 << 2 << 5 << true << "Season 2" << "Episode 5"
            << QStringList{"All Seasons", "Season 1", "Season 2"}
            << QStringList{"All Episodes", "Episode 1", "Episode 2", "Episode 3", "Episode 4", "Episode 5", "Episode 6"};
        // With two seasons and none given, nothing is preselected, and episode 5 is dropped
        // because it could belong to either.
        QTest::newRow("an episode without its season is ignored")
            << L{{1, 8}, {2, 6}} << 2 << -1 << 5 << true << "All Seasons" << "" << QStringList{"All Seasons", "Season 1", "Season 2"}
            << QStringList{"All Episodes"};
    }
    void reportIssueChoices()
    {
        QFETCH(SeasonList, seasons);
        QFETCH(int, numberOfSeasons);
        QFETCH(int, openSeason);
        QFETCH(int, openEpisode);
        QFETCH(bool, seasonRow);
        QFETCH(QString, seasonText);
        QFETCH(QString, episodeText);
        QFETCH(QStringList, seasonOptions);
        QFETCH(QStringList, episodeOptions);
        SeerrDialogRig rig(kCreateIssues);
        loadSeries(rig, seasons, numberOfSeasons);
        SeerrReportIssueDialogModel dialog;
        dialog.setUp(rig.model.get(), openSeason, openEpisode);
        QCOMPARE(dialog.issueType(), 1);
        QCOMPARE(dialog.showsSeasonRow(), seasonRow);
        QCOMPARE(dialog.seasonText(), seasonText);
        // An empty expected text stands for a hidden episode row, so the text itself is compared
        // only when the row is shown.
        QCOMPARE(dialog.showsEpisodeRow(), !episodeText.isEmpty());
        if (!episodeText.isEmpty())
            QCOMPARE(dialog.episodeText(), episodeText);
        QCOMPARE(dialog.seasonOptions(), seasonOptions);
        QCOMPARE(dialog.episodeOptions(), episodeOptions);
        // Position 0 is the entry for all episodes, so a position equals its episode number: S2E5
        // gives 5. No episode (-1), or an episode without a season, gives 0.
        QCOMPARE(dialog.episodePosition(), std::max(0, openSeason > 0 ? openEpisode : 0));
    }

    // What is sent: the trimmed message, and the season and episode only for
    // a series (an episode only under a season).
    void reportIssueSends_data()
    {
        QTest::addColumn<bool>("series");
        QTest::addColumn<int>("openSeason");
        QTest::addColumn<int>("openEpisode");
        QTest::addColumn<int>("pickSeason");  // a picker position; -1: none
        QTest::addColumn<int>("pickEpisode"); // -1: none
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::newRow("a film: 0 and 0") << false << -1 << -1 << -1 << -1 << 3 << 0 << 0;
        QTest::newRow("opened at S2E5") << true << 2 << 5 << -1 << -1 << 1 << 2 << 5;
        // Position 1 is season 1. The change of season drops episode 5, so the issue is sent with
        // season 1 and episode 0.
        QTest::newRow("another season resets the episode") << true << 2 << 5 << 1 << -1 << 2 << 1 << 0;
        // Positions 2 and 3 become season 2 and episode 3, as position 0 of each picker means all.
        QTest::newRow("an episode picked") << true << -1 << -1 << 2 << 3 << 4 << 2 << 3;
        QTest::newRow("back to all seasons: 0 and 0") << true << 2 << 5 << 0 << -1 << 1 << 0 << 0;
    }
    void reportIssueSends()
    {
        QFETCH(bool, series);
        QFETCH(int, openSeason);
        QFETCH(int, openEpisode);
        QFETCH(int, pickSeason);
        QFETCH(int, pickEpisode);
        QFETCH(int, kind);
        QFETCH(int, season);
        QFETCH(int, episode);
        SeerrDialogRig rig(kCreateIssues);
        // The answer must be there before the dialog submits, as the dialog closes only on
        // success.
        rig.service.answers[QStringLiteral("POST issue")] = {{"id", 1}, {"issueType", 1}, {"status", 1}};
        if (series)
            loadSeries(rig, {{1, 8}, {2, 6}}, 2);
        else
            loadFilm(rig, json::array(), "Film", 5);
        SeerrReportIssueDialogModel dialog;
        dialog.setUp(rig.model.get(), openSeason, openEpisode);
        // The season is chosen first because choosing one resets the episode; the other way round,
        // the picked episode would be lost.
        if (pickSeason >= 0)
            dialog.chooseSeason(pickSeason);
        if (pickEpisode >= 0)
            dialog.chooseEpisode(pickEpisode);
        dialog.setIssueType(kind);
        // A message of spaces alone counts as empty. Calling submit anyway must start nothing, so
        // the guard sits in the model and not just in a disabled button.
        dialog.setMessage(QStringLiteral("   "));
        QVERIFY(!dialog.canSubmit());
        dialog.submit();
        QVERIFY(!dialog.submitting());
        // Only the outer white space goes; the markup inside must reach the service exactly as
        // typed.
        dialog.setMessage(QStringLiteral("  No <b>sound</b> after 10 minutes \n"));
        QVERIFY(dialog.canSubmit());
        QSignalSpy closed(&dialog, &SeerrReportIssueDialogModel::closeRequested);
        dialog.submit();
        // The flag is already set when submit returns, before any reply can be handled, and that
        // is what blocks the second press.
        QVERIFY(dialog.submitting());
        QVERIFY(!dialog.canSubmit());
        dialog.submit(); // a second press while one runs sends nothing more
        QTRY_COMPARE(closed.count(), 1);
        // Checked after the dialog has closed; a second request from the repeated press would make
        // this 2.
        QCOMPARE(rig.service.requests(QStringLiteral("/Api/issue$")).size(), 1);
        const json body = lastIssue(rig);
        QCOMPARE(body["issueType"].get<int>(), kind);
        QCOMPARE(QString::fromStdString(body["message"].get<std::string>()), QStringLiteral("No <b>sound</b> after 10 minutes"));
        QCOMPARE(body["problemSeason"].get<int>(), season);
        QCOMPARE(body["problemEpisode"].get<int>(), episode);
        // 9001 is the default media id of loadSeries; the film's comes from the fake's
        // movieDetails. Neither is the title id (501 or 601).
        QCOMPARE(body["mediaId"].get<qint64>(), series ? 9001 : 100601);
    }

    // A refusal or a title without a media id keeps the dialog open with its
    // choices; an answer after the dialog closed changes nothing.
    void reportIssueStaysOpen()
    {
        SeerrDialogRig rig(kCreateIssues);
        rig.service.failWithServerError(QStringLiteral("POST issue"));
        loadSeries(rig, {{1, 8}, {2, 6}}, 2);
        SeerrReportIssueDialogModel dialog;
        dialog.setUp(rig.model.get(), 2, 5);
        dialog.setIssueType(2);
        dialog.setMessage(QStringLiteral("out of sync"));
        QSignalSpy closed(&dialog, &SeerrReportIssueDialogModel::closeRequested);
        dialog.submit();
        QTRY_VERIFY(!dialog.submitting());
        QCOMPARE(closed.count(), 0);
        // The wait above would also pass if submitting had never begun; this count proves that the
        // issue was sent and refused.
        QCOMPARE(rig.service.requests(QStringLiteral("/Api/issue$")).size(), 1);
        QCOMPARE(dialog.issueType(), 2);
        QCOMPARE(dialog.season(), 2);
        QCOMPARE(dialog.episode(), 5);
        QCOMPARE(dialog.message(), QStringLiteral("out of sync"));
        // The same report can be sent again without retyping anything.
        QVERIFY(dialog.canSubmit());
        // The reason for the refusal is told by the title's view model, not by the dialog.
        QVERIFY(!rig.model->requestError().isEmpty());

        // Closed while the service still answers: nothing of the dialog moves.
        rig.service.clearFault(QStringLiteral("POST issue"));
        rig.service.answers[QStringLiteral("POST issue")] = {{"id", 2}, {"issueType", 2}, {"status", 1}};
        // No events are processed between these two calls, so the answer can only be handled after
        // the dialog was dismissed.
        dialog.submit();
        dialog.dismiss();
        // The count of 2 includes the refused attempt from the first half of the test.
        QTRY_COMPARE(rig.service.requests(QStringLiteral("/Api/issue$")).size(), 2);
        // Dismissing does not withdraw the report: it still completes, and the title still tells
        // of its success.
        QTRY_COMPARE(rig.model->requestSuccess(), QStringLiteral("Issue reported"));
        // Neither the dismissal nor the late success asks the dialog to close.
        QCOMPARE(closed.count(), 0);

        // A second rig keeps this title's request log separate, so the check at the end can demand
        // that it is empty.
        SeerrDialogRig bare(kCreateIssues);
        loadSeries(bare, {{1, 8}}, 1, 0);
        SeerrReportIssueDialogModel noMedia;
        noMedia.setUp(bare.model.get(), -1, -1);
        QCOMPARE(noMedia.season(), 1);
        noMedia.setMessage(QStringLiteral("broken"));
        QSignalSpy noClose(&noMedia, &SeerrReportIssueDialogModel::closeRequested);
        noMedia.submit();
        QTRY_VERIFY(!noMedia.submitting());
        QCOMPARE(noClose.count(), 0);
        QVERIFY(bare.service.requests(QStringLiteral("/Api/issue$")).isEmpty());
    }

    // Which requests the confirmation names and deletes.
    void cancelPrompt_data()
    {
        QTest::addColumn<qint64>("permissions");
        QTest::addColumn<QByteArray>("requests");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<bool>("is4k");
        QTest::addColumn<QString>("dialogTitle"); // empty: no dialog
        QTest::addColumn<QString>("question");
        QTest::addColumn<QList<qint64>>("ids");
        // The requests travel through the table as serialised bytes, and the test parses them back
        // before loading the film.
        const auto dump = [](json j) { return QByteArray::fromStdString(j.dump()); };
        // The loaded user is 7 in these rows. Request 12 is also theirs, but it has status 2, so
        // without managing rights only 11 is cancelled.
        QTest::newRow("own pending of a pending and an approved: one")
            << qint64(32) << dump(json::array({movieRequest(11, 1, 7), movieRequest(12, 2, 7)})) << QByteArray("Film")
            << false << "Cancel Request" << "Cancel request for \"Film\"?" << QList<qint64>{11};
        // A manager's list takes statuses 1 and 2 from any user. Request 24 has status 3 and is
        // left out, so the question says 3 and not 4.
        QTest::newRow("a manager: all three active, in order")
            << kManageRequests
            << dump(json::array({movieRequest(21, 2, 8), movieRequest(22, 1, 9), movieRequest(23, 1, 7),
                                 movieRequest(24, 3, 7)}))
            << QByteArray("Film") << false << "Cancel Request" << "Cancel 3 requests for \"Film\"?"
            << QList<qint64>{21, 22, 23};
        // The 4K flag is set on the request and in the dialog's setup alike, and it changes the
        // title but not the question.
        QTest::newRow("no display title: the empty text quoted")
            << qint64(32) << dump(json::array({movieRequest(31, 1, 7, true)})) << QByteArray("") << true
            << "Cancel 4K Request" << "Cancel request for \"\"?" << QList<qint64>{31};
        QTest::newRow("someone else's: nothing to cancel")
            << qint64(32) << dump(json::array({movieRequest(41, 1, 8)})) << QByteArray("Film") << false << "" << ""
            << QList<qint64>{};
    }
    void cancelPrompt()
    {
        QFETCH(qint64, permissions);
        QFETCH(QByteArray, requests);
        QFETCH(QByteArray, title);
        QFETCH(bool, is4k);
        QFETCH(QString, dialogTitle);
        QFETCH(QString, question);
        QFETCH(QList<qint64>, ids);
        SeerrDialogRig rig(permissions);
        loadFilm(rig, json::parse(requests.toStdString()), title.constData());
        SeerrCancelRequestDialogModel dialog;
        // The return value says whether there is anything to cancel. When it is false, the title
        // and question must be empty too.
        QCOMPARE(dialog.setUpFor(rig.model.get(), is4k), !dialogTitle.isEmpty());
        QCOMPARE(dialog.title(), dialogTitle);
        QCOMPARE(dialog.question(), question);
        if (ids.isEmpty())
            return;
        for (const qint64 id : ids)
            rig.service.answers[QStringLiteral("DELETE request/%1").arg(id)] = json::object();
        // Listening starts before the confirmation, since a text may be cleared again by the time
        // the wait looks at the model.
        ToldTexts told(rig.model.get());
        dialog.confirm();
        QTRY_VERIFY_WITH_TIMEOUT(!told.successes.isEmpty(), 20000);
        // One success text for the whole batch, even when three requests were deleted.
        QCOMPARE(told.successes, QStringList{QStringLiteral("Request cancelled")});
        QVERIFY(told.errors.isEmpty());
        QList<qint64> deleted;
        // The pattern matches the path alone, so the method is checked separately. The id is the
        // last part of the path.
        for (const FakeRequest &r : rig.service.requests(QStringLiteral("/Api/request/\\d+$")))
            if (r.method == "DELETE")
                deleted << r.path.section(u'/', -1).toLongLong();
        // Compares order as well as content: the deletions are sent in the order in which the
        // title lists its requests.
        QCOMPARE(deleted, ids);
    }

    // A failed deletion stops the rest and is the title's error.
    void cancelStopsAtAFailure()
    {
        SeerrDialogRig rig(kManageRequests);
        loadFilm(rig, json::array({movieRequest(51, 1, 8), movieRequest(52, 2, 9)}));
        // The failure is set on the first of the two requests, so stopping early can be told apart
        // from carrying on.
        rig.service.failWithServerError(QStringLiteral("DELETE request/51"));
        SeerrCancelRequestDialogModel dialog;
        QVERIFY(dialog.setUpFor(rig.model.get(), false));
        ToldTexts told(rig.model.get());
        dialog.confirm();
        QTRY_VERIFY_WITH_TIMEOUT(!told.errors.isEmpty(), 20000);
        QVERIFY(told.successes.isEmpty());
        // Read only after the error was told. Request 52 must never have been sent, so it remains
        // as it was.
        QCOMPARE(rig.service.requests(QStringLiteral("/Api/request/52$")).size(), 0);
    }

    // Two pending requests: approving the first leaves one row; approving the
    // second closes the sheet; every button waits while one runs.
    void manageSheet()
    {
        SeerrDialogRig rig(kManageRequests);
        const json first = movieRequest(61, 1, 8);
        json second = movieRequest(62, 1, 9, true);
        // The markup in the name must appear literally in the row's text, neither removed nor
        // escaped by the model.
        second["requestedBy"]["username"] = "bo <i>b</i>";
        loadFilm(rig, json::array({first, second, movieRequest(63, 2, 7)}));
        SeerrManageRequestsModel sheet;
        sheet.setUpFor(rig.model.get());
        // Three requests are loaded but two are listed, because request 63 already has status 2.
        QCOMPARE(sheet.rows().size(), 2);
        QCOMPARE(sheet.rows().at(0).requestedBy, QStringLiteral("Requested by ada"));
        QCOMPARE(sheet.rows().at(1).requestedBy, QStringLiteral("Requested by bo <i>b</i> · 4K"));
        QSignalSpy closed(&sheet, &SeerrManageRequestsModel::closeRequested);

        json approvedFirst = FakeSeerrService::movieDetails(601, "Film", "", 2);
        approvedFirst["mediaInfo"]["requests"] = json::array({movieRequest(61, 2, 8), second, movieRequest(63, 2, 7)});
        // The sheet takes its rows from the title as reloaded after an approval, so the new film
        // answer must be stored before approve is called.
        rig.service.answers[QStringLiteral("POST request/61/approve")] = json::object();
        rig.service.answers[QStringLiteral("GET movie/601")] = approvedFirst;
        sheet.approve(61);
        // Busy is set before approve returns, so the decline on the next line meets it without any
        // wait.
        QVERIFY(sheet.busy());
        sheet.decline(62); // ignored while the approval runs
        // The row goes once the reloaded title shows request 61 with status 2.
        QTRY_COMPARE(sheet.rows().size(), 1);
        QVERIFY(!sheet.busy());
        QCOMPARE(sheet.rows().at(0).id, 62);
        QCOMPARE(closed.count(), 0);
        // The decline was dropped, not queued: even after the approval has finished, nothing was
        // sent for it.
        QVERIFY(rig.service.requests(QStringLiteral("/Api/request/62/decline$")).isEmpty());

        json approvedBoth = approvedFirst;
        // Index 1 is request 62 in the list built above. With its status at 2 no pending request
        // is left, and that makes the sheet ask to close.
        approvedBoth["mediaInfo"]["requests"][1]["status"] = 2;
        rig.service.answers[QStringLiteral("POST request/62/approve")] = json::object();
        rig.service.answers[QStringLiteral("GET movie/601")] = approvedBoth;
        sheet.approve(62);
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(sheet.rows().isEmpty());
    }
};

TARVO_TEST_MAIN(SeerrIssueDialogsTest)
#include "test_seerr_issue_dialogs.moc"
