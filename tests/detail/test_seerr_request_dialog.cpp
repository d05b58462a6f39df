// What a title's request status offers and the request dialog, against the
// loopback fake of the plugin's proxy: the request action per status, the
// cancel and requested-by texts, the seasons a request needs and the quota,
// the advanced options' fall-backs, and the dialog's seasons, 4K switch,
// quota block and submit.

#include "data/repositories/seerr_proxy_client.h"
#include "data/repositories/seerr_repository.h"
#include "data/viewmodels/seerr_advanced_request_controller.h"
#include "data/viewmodels/seerr_detail_facts.h"
#include "data/viewmodels/seerr_media_detail_view_model.h"
#include "data/viewmodels/seerr_request_status.h"
#include "l10n/app_localizations.h"
#include "preference/seerr_preferences.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/components/seerr/seerr_request_dialog.h"

#include "fakes/await_task.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_seerr_service.h"
#include "seerr_dialog_rig.h"
#include "test_registry.h"

#include <typed_preference_store/preference_store.h>

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

// Checks the rules that turn a title's media info into labels, pills and quota verdicts, then the
// dialog model that submits a request. The early tests call free functions on hand-written JSON;
// the later ones fill a rig's fake service with answers, open a dialog or controller over the
// rig's repository and read the posted body back. Qt Test runs a slot named with _data first and
// then its partner once for each row, so rows share nothing but their table. Answers and saved
// choices have to be in place before the model that reads them is set up.
class SeerrRequestDialogTest : public QObject {
    Q_OBJECT

private slots:
    void requestAction_data()
    {
        // An empty value stands for a title without media info; the test turns it into a null JSON
        // value. Values streamed into a row are matched to the columns by position, so a new
        // column needs a value at the same place in each row.
        QTest::addColumn<QByteArray>("mediaInfo"); // empty: none
        QTest::addColumn<bool>("is4k");
        QTest::addColumn<bool>("canRequest");
        QTest::addColumn<bool>("series");
        QTest::addColumn<bool>("continuing");
        QTest::addColumn<bool>("requestableSeasons");
        QTest::addColumn<QString>("label");
        // Shared by several rows, so that what differs between them is the flags: the same JSON
        // gives "Requested" or "Request More" depending on the series and season flags.
        const QByteArray pending = R"({"status": 3, "requests": [{"id": 1, "status": 1, "type": "movie"}]})";
        QTest::newRow("movie without media info") << QByteArray() << false << true << false << false << false << "Request";
        QTest::newRow("movie processing, pending request") << pending << false << true << false << false << false << "Requested";
        // Status 5 leaves nothing to ask for on a movie. The running series below has the same
        // status and still offers "Request More", because its continuing flag is set; the ended
        // series does not.
        QTest::newRow("movie available") << QByteArray(R"({"status": 5})") << false << true << false << false << false << "";
        QTest::newRow("series partly available") << QByteArray(R"({"status": 4})") << false << true << true << false << false << "Request More";
        // Among the series rows using the pending JSON, the last flag decides: true, a season can
        // still be asked for, gives "Request More"; false gives "Requested".
        QTest::newRow("series requested, a season left") << pending << false << true << true << false << true << "Request More";
        QTest::newRow("series requested, all seasons") << pending << false << true << true << false << false << "Requested";
        QTest::newRow("running series available") << QByteArray(R"({"status": 5})") << false << true << true << true << false << "Request More";
        QTest::newRow("ended series available") << QByteArray(R"({"status": 5})") << false << true << true << false << false << "";
        QTest::newRow("blocklisted") << QByteArray(R"({"status": 6})") << false << true << false << false << false << "Request";
        // With the 4K flag set, the label has to come from status4k (7) and not from status (1),
        // and it names the quality.
        QTest::newRow("deleted, 4K") << QByteArray(R"({"status": 1, "status4k": 7})") << true << true << false << false << false << "Request 4K";
        // Without the right to request, an existing request is still shown as "Requested"; the row
        // below, with no media info, shows nothing. The right limits the action, not the status
        // text.
        QTest::newRow("may not request, requested") << pending << false << false << false << false << false << "Requested";
        QTest::newRow("may not request, nothing") << QByteArray() << false << false << false << false << false << "";
    }
    void requestAction()
    {
        QFETCH(QByteArray, mediaInfo);
        QFETCH(bool, is4k);
        QFETCH(bool, canRequest);
        QFETCH(bool, series);
        QFETCH(bool, continuing);
        QFETCH(bool, requestableSeasons);
        QFETCH(QString, label);
        // The empty case is sorted out before parsing because json::parse throws on empty input.
        const SeerrQualityStatus quality = seerrQualityOf(mediaInfo.isEmpty() ? json() : json::parse(mediaInfo.toStdString()), is4k);
        // The braces list the flags in an order other than that of the table's columns:
        // requestable seasons come second here and last in the table. They are bools, so a swapped
        // pair would compile without complaint and test the wrong case.
        const SeerrRequestAction action =
            seerrRequestActionFor(quality, seerrEnglish(), {canRequest, requestableSeasons, continuing, series});
        QCOMPARE(action.label, label);
        // Ties the kind to the label: a row with an empty label also demands the kind none, and a
        // row with a label demands some other kind, so a button can't appear without text.
        QCOMPARE(action.kind == SeerrRequestActionKind::none, label.isEmpty());
    }

    // Cancel is offered for what the user may cancel: a manager any active
    // request, another user only their own pending one.
    void cancelLabels_data()
    {
        QTest::addColumn<int>("requestStatus");
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<bool>("manager");
        QTest::addColumn<int>("mediaStatus");
        QTest::addColumn<QString>("label");
        // Compare with the next two rows: the same requester loses the label once the request's
        // status goes from 1 to 2, and another requester's status 1 request gives none either.
        QTest::newRow("own pending") << 1 << qint64(7) << false << 2 << "Cancel Request";
        QTest::newRow("own approved") << 2 << qint64(7) << false << 3 << "";
        QTest::newRow("someone else's") << 1 << qint64(9) << false << 2 << "";
        QTest::newRow("manager, approved") << 2 << qint64(9) << true << 3 << "Cancel Request";
        // Status 5 on the media outranks both reasons to offer a cancel: the request has status 1
        // and the user is a manager, yet no label is given.
        QTest::newRow("available") << 1 << qint64(7) << true << 5 << "";
    }
    void cancelLabels()
    {
        QFETCH(int, requestStatus);
        QFETCH(qint64, requester);
        QFETCH(bool, manager);
        QFETCH(int, mediaStatus);
        QFETCH(QString, label);
        const json info = {{"status", mediaStatus}, {"requests", json::array({seerrRequestOf(1, requestStatus, false, requester)})}};
        // A missing label and an empty one are folded into the same empty string here, so the rows
        // can write "" for no cancel action.
        QCOMPARE(seerrCancelLabelFor(seerrQualityOf(info, false, manager), seerrEnglish()).value_or(QString()), label);
    }

    void textsAndSeasons()
    {
        const AppLocalizations &l10n = seerrEnglish();
        QCOMPARE(seerrRequestedByLabel(SeerrRequest::fromJson(seerrRequestOf(1, 1, true)), l10n),
                 QStringLiteral("Requested by ada · 4K"));
        // A request without a requester still gets a full sentence, with "Unknown" in place of the
        // name, and no quality suffix since it is not a 4K one.
        QCOMPARE(seerrRequestedByLabel(SeerrRequest::fromJson(seerrRequestOf(1, 1, false, std::nullopt)), l10n),
                 QStringLiteral("Requested by Unknown"));
        // Ids are made one higher than the season numbers, so code that took the id for the number
        // would give {1, 2, 3} for seasons 0, 1 and 2 and be caught.
        const auto seasons = [](std::initializer_list<int> numbers) {
            std::vector<SeerrSeason> out;
            for (const int n : numbers)
                out.push_back(SeerrSeason::fromJson(json{{"id", n + 1}, {"seasonNumber", n}}));
            return out;
        };
        // Listed seasons win over the count: with 0, 1 and 2 listed and a count of 5, the result
        // is 1 and 2. Season 0 is dropped.
        QCOMPARE(seerrSeasonNumbersOf(seasons({0, 1, 2}), 5), (std::vector<qint64>{1, 2}));
        // When season 0 is the whole list, nothing usable is left, so the numbers are made up from
        // the count: 3 gives 1, 2, 3. With no list and a count of 0 the result is empty.
        QCOMPARE(seerrSeasonNumbersOf(seasons({0}), 3), (std::vector<qint64>{1, 2, 3}));
        QVERIFY(seerrSeasonNumbersOf({}, 0).empty());
        // A declined 4K request gives 4K a state: two tracks, the 4K one muted "Not Requested".
        SeerrMediaDetailState state;
        // The request is for 4K and has status 3, while the media info carries no status4k at all,
        // so the second track can come from the request alone.
        state.movie = SeerrMovieDetails::fromJson(json{{"id", 5}, {"title", "F"},
            {"mediaInfo", {{"status", 1}, {"requests", json::array({seerrRequestOf(1, 3, true)})}}}});
        const std::vector<SeerrStatusTrack> tracks = seerrStatusTracks(state, l10n);
        // Checked before the elements are read: a failed QCOMPARE leaves the test here, so at(1)
        // is not reached on a shorter list.
        QCOMPARE(tracks.size(), std::size_t(2));
        QCOMPARE(tracks.at(1).label, QStringLiteral("4K"));
        QCOMPARE(seerrStatusLabel(tracks.at(1).quality, l10n), QStringLiteral("Not Requested"));
        // The HD track has status 1 and no request of its own, so it is not worth a pill; the
        // declined request counts for the 4K track alone.
        QVERIFY(!seerrStatusIsNoteworthy(tracks.at(0).quality));
        QVERIFY(seerrStatusIsNoteworthy(tracks.at(1).quality));
        // A declined request doesn't raise the status: it stays 1. An active one does, as the
        // "unknown, active request" row of the pills table shows.
        QCOMPARE(seerrEffectiveStatus(tracks.at(1).quality), qint64(1));
        // Available in HD is not worth a pill; in 4K it is.
        QVERIFY(!seerrStatusIsNoteworthy(seerrQualityOf(json{{"status", 5}})));
        QVERIFY(seerrStatusIsNoteworthy(seerrQualityOf(json{{"status", 1}, {"status4k", 5}}, true)));
    }

    // The pills a title's page shows: noteworthy qualities only, labelled
    // once 4K has a state, coloured by the effective status.
    void statusPills_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("status4k");
        // Zero is a marker of this table and is not sent: the test adds a request to the media
        // info when the value is above zero.
        QTest::addColumn<int>("requestStatus"); // 0: no request
        QTest::addColumn<bool>("request4k");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<qint64>>("colors");
        const QString dot = QString::fromUtf8(" \u00B7 ");
        QTest::newRow("pending") << 2 << 0 << 0 << false << QStringList{"Pending"} << QList<qint64>{2};
        // Neither the HD status 5 nor the request attached to it earns a pill, so both expected
        // lists are empty.
        QTest::newRow("available in HD") << 5 << 0 << 5 << false << QStringList{} << QList<qint64>{};
        // The colour is 3 although the media's own status is 1: the active request lifts the
        // effective status, and the colour follows that. The declined request in the next row
        // leaves it at 1.
        QTest::newRow("unknown, active request") << 1 << 0 << 2 << false << QStringList{"Requested"} << QList<qint64>{3};
        // A single pill still carries the "4K" prefix, because the prefix depends on 4K having a
        // state and not on how many pills are shown.
        QTest::newRow("declined 4K only") << 1 << 0 << 3 << true << QStringList{"4K" + dot + "Not Requested"}
                                          << QList<qint64>{1};
        // HD is named here because 4K has a state too; the first row shows the same HD status as a
        // bare "Pending". HD comes before 4K in the list.
        QTest::newRow("HD pending, 4K available") << 2 << 5 << 0 << false
                                                  << QStringList{"HD" + dot + "Pending", "4K" + dot + "Available"}
                                                  << QList<qint64>{2, 5};
    }
    void statusPills()
    {
        QFETCH(int, status);
        QFETCH(int, status4k);
        QFETCH(int, requestStatus);
        QFETCH(bool, request4k);
        QFETCH(QStringList, texts);
        QFETCH(QList<qint64>, colors);
        // status4k is written in each row, as 0 where 4K plays no part. That 0 must count as no
        // state, or the "pending" row would get an "HD" prefix.
        json info = {{"status", status}, {"status4k", status4k}, {"requests", json::array()}};
        if (requestStatus > 0)
            info["requests"].push_back(seerrRequestOf(1, requestStatus, request4k));
        SeerrMediaDetailState state;
        state.movie = SeerrMovieDetails::fromJson(json{{"id", 5}, {"title", "F"}, {"mediaInfo", info}});
        QStringList shownTexts;
        QList<qint64> shownColors;
        // Texts and colours are gathered in one pass, so the same index in both lists belongs to
        // the same pill, and their order is checked along with their content.
        for (const SeerrStatusPill &pill : seerrStatusPills(state, seerrEnglish())) {
            shownTexts << pill.text;
            shownColors << pill.colorStatus;
        }
        QCOMPARE(shownTexts, texts);
        QCOMPARE(shownColors, colors);
    }

    void seasonsNeededAndQuota_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("taken");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("needed");
        QTest::addColumn<QByteArray>("quota"); // empty: none
        QTest::addColumn<bool>("blocked");
        // 6 offered less 3 taken makes 3 needed, and 3 remaining is just enough: the quota blocks
        // when fewer remain than are needed, not when the two are equal.
        QTest::newRow("six, three taken") << true << true << 6 << 3 << 0 << 3 << QByteArray(R"({"limit": 5, "remaining": 3})") << false;
        // 6 less 6 would be 0, but the need is held at 1 as long as seasons are offered. With none
        // offered, as in the next row, it is 0.
        QTest::newRow("six, all taken") << true << true << 6 << 6 << 0 << 1 << QByteArray(R"({"limit": 5, "remaining": 1})") << false;
        QTest::newRow("no seasons offered") << true << true << 0 << 0 << 0 << 0 << QByteArray() << false;
        // With "all" off the chosen count is taken as it is: 3 needed against 2 remaining blocks,
        // and the 6 offered play no part.
        QTest::newRow("chosen, short of quota") << true << false << 6 << 0 << 3 << 3 << QByteArray(R"({"limit": 5, "remaining": 2})") << true;
        QTest::newRow("movie with 2 left") << false << false << 0 << 0 << 0 << 0 << QByteArray(R"({"limit": 5, "remaining": 2})") << false;
        // A movie's needed count is 0, so comparing it with the remaining count would let 0
        // remaining through. A movie has to be blocked by having none left instead.
        QTest::newRow("movie with none left") << false << false << 0 << 0 << 0 << 0 << QByteArray(R"({"limit": 5, "remaining": 0})") << true;
        // A limit of 0 means there is no limit, so the 0 remaining beside it must not block. The
        // limit has to be looked at before the remaining count.
        QTest::newRow("no limit") << false << false << 0 << 0 << 0 << 0 << QByteArray(R"({"limit": 0, "remaining": 0})") << false;
        // The restricted flag blocks by itself: this quota has no remaining count at all.
        QTest::newRow("restricted") << false << false << 0 << 0 << 0 << 0 << QByteArray(R"({"limit": 5, "restricted": true})") << true;
    }
    void seasonsNeededAndQuota()
    {
        QFETCH(bool, tv);
        QFETCH(bool, all);
        QFETCH(int, offered);
        QFETCH(int, taken);
        QFETCH(int, chosen);
        QFETCH(int, needed);
        QFETCH(QByteArray, quota);
        QFETCH(bool, blocked);
        QCOMPARE(seerrSeasonsNeeded(tv, all, offered, taken, chosen), needed);
        const std::optional<SeerrQuotaDetail> detail =
            quota.isEmpty() ? std::nullopt : std::optional<SeerrQuotaDetail>(SeerrQuotaDetail::fromJson(json::parse(quota.toStdString())));
        // The expected need is passed on, which equals the computed one because the comparison
        // above would have ended the test otherwise. A missing quota becomes nullopt and doesn't
        // block.
        QCOMPARE(seerrQuotaBlocked(detail, tv, needed), blocked);
    }

    // The facts card: score and status first, then date, budget, revenue
    // and runtime, each in its fixed form; a fact without a value is left out.
    void statsFacts()
    {
        const AppLocalizations &l10n = seerrEnglish();
        // Joins each fact as "label=value", so one list comparison covers labels, values, order
        // and left-out facts together.
        const auto texts = [](const std::vector<SeerrStatFact> &facts) {
            QStringList out;
            for (const SeerrStatFact &fact : facts)
                out << fact.label + QLatin1Char('=') + fact.value;
            return out;
        };
        const std::optional<SeerrMovieDetails> film = SeerrMovieDetails::fromJson(json{
            {"id", 603}, {"title", "F"}, {"voteAverage", 8.0}, {"status", "Released"}, {"releaseDate", "1999-03-31"},
            {"budget", 63000000}, {"revenue", 463517383}, {"runtime", 136}});
        QCOMPARE(texts(seerrStatsFacts(film, std::nullopt, l10n)),
                 (QStringList{"TMDB Score=80%", "Status=Released", "Release Date=March 31, 1999", "Budget=$63,000,000.00",
                              "Revenue=$463,517,383.00", "Runtime=2h 16m"}));
        // Zeros count as no value, the revenue is missing altogether, and a date of a year alone
        // gives no fact. That last rule belongs to the facts list: called directly below,
        // seerrFormatDate hands text it can't read back unchanged.
        const std::optional<SeerrMovieDetails> bare = SeerrMovieDetails::fromJson(
            json{{"id", 1}, {"title", "B"}, {"voteAverage", 0}, {"releaseDate", "1999"}, {"budget", 0}, {"runtime", 0}});
        QVERIFY(seerrStatsFacts(bare, std::nullopt, l10n).empty());
        const std::optional<SeerrTvDetails> series = SeerrTvDetails::fromJson(
            json{{"id", 2}, {"name", "S"}, {"numberOfSeasons", 5}, {"numberOfEpisodes", 62}, {"firstAirDate", "2008-01-20"}});
        QCOMPARE(texts(seerrStatsFacts(std::nullopt, series, l10n)),
                 (QStringList{"First Air Date=January 20, 2008", "Seasons=5", "Episodes=62"}));
        QCOMPARE(seerrFormatDate(QStringLiteral("not-a-date")), std::optional<QString>(QStringLiteral("not-a-date")));
        QCOMPARE(seerrFormatDate(QStringLiteral("2010-07-16")), std::optional<QString>(QStringLiteral("July 16, 2010")));
        // The values sit on both sides of the hour: 59 has no hour part, 60 and 120 have no minute
        // part, and 61 has both. A part that is zero is not written.
        const QList<QPair<qint64, QString>> runtimes{{59, "59m"}, {60, "1h"}, {61, "1h 1m"}, {120, "2h"}};
        for (const auto &[minutes, text] : runtimes)
            QCOMPARE(seerrFormatRuntime(minutes), text);
        // Amounts are whole dollars, not cents, and always get two decimals. 100 and 1000 lie on
        // either side of the first thousands separator.
        QCOMPARE(seerrFormatMoneyFull(1000), QStringLiteral("$1,000.00"));
        QCOMPARE(seerrFormatMoneyFull(100), QStringLiteral("$100.00"));
        QCOMPARE(seerrFormatMoneyFull(1234567890), QStringLiteral("$1,234,567,890.00"));
        // A score of 7.25 is 72.5 percent and has to round up to 73; cutting off the fraction
        // would give 72.
        QCOMPARE(texts(seerrStatsFacts(SeerrMovieDetails::fromJson(json{{"id", 3}, {"title", "T"}, {"voteAverage", 7.25}}),
                                       std::nullopt, l10n)),
                 QStringList{"TMDB Score=73%"});
    }

    // The server in force: the chosen one, else the quality's default, else
    // the first of the quality, else the first; an anime series takes the
    // anime profile and folder; a saved server that is not loaded is still sent.
    void advancedFallbacks_data()
    {
        QTest::addColumn<bool>("is4k");
        QTest::addColumn<bool>("defaults");
        QTest::addColumn<bool>("anime");
        QTest::addColumn<QString>("savedServer");
        QTest::addColumn<qint64>("server");
        QTest::addColumn<qint64>("profile");
        QTest::addColumn<QString>("folder");
        QTest::newRow("HD default") << false << true << false << QString() << qint64(2) << qint64(20) << "/hd";
        QTest::newRow("4K default") << true << true << false << QString() << qint64(3) << qint64(30) << "/uhd";
        // With no defaults set, HD falls to server 1, the first that is not 4K, and takes that
        // server's own profile 10 and folder.
        QTest::newRow("first of the quality") << false << false << false << QString() << qint64(1) << qint64(10) << "/first";
        QTest::newRow("anime") << false << true << true << QString() << qint64(2) << qint64(21) << "/anime";
        // Server 7 is not in the list, so it has no profile or folder to offer. The id is kept,
        // while profile 20 and "/hd" still come from the HD default, server 2.
        QTest::newRow("saved server not loaded") << false << true << false << "7" << qint64(7) << qint64(20) << "/hd";
    }
    void advancedFallbacks()
    {
        QFETCH(bool, is4k);
        QFETCH(bool, defaults);
        QFETCH(bool, anime);
        QFETCH(QString, savedServer);
        QFETCH(qint64, server);
        QFETCH(qint64, profile);
        QFETCH(QString, folder);
        SeerrDialogRig rig;
        // The table's flag can switch off the default mark on all servers at once. The anime
        // profile is the normal one plus 1, so server 2 gives 20 for a plain series and 21 for an
        // anime one.
        const auto serverJson = [defaults](qint64 id, bool uhd, bool isDefault, qint64 profileId, const char *dir) {
            return json{{"id", id}, {"name", "S" + std::to_string(id)}, {"is4k", uhd}, {"isDefault", defaults && isDefault},
                        {"activeProfileId", profileId}, {"activeDirectory", dir},
                        {"activeAnimeProfileId", profileId + 1}, {"activeAnimeDirectory", "/anime"}};
        };
        const json servers = json::array({serverJson(1, false, false, 10, "/first"), serverJson(2, false, true, 20, "/hd"),
                                          serverJson(3, true, true, 30, "/uhd")});
        rig.service.answers[QStringLiteral("GET service/sonarr")] = servers;
        for (const json &s : servers) {
            const std::string dir = s["activeDirectory"];
            // The server's own folder is put second, behind "/other", so simply taking the first
            // folder would fail. The profile list holds the normal profile alone, yet the anime
            // row expects 21: the server's active profile needn't be in the list.
            rig.service.answers[QStringLiteral("GET service/sonarr/%1").arg(s["id"].get<qint64>())] = {
                {"server", s},
                {"profiles", json::array({{{"id", s["activeProfileId"]}, {"name", "P"}}})},
                {"rootFolders", json::array({{{"id", 1}, {"path", "/other"}}, {{"id", 2}, {"path", dir}}, {{"id", 3}, {"path", "/anime"}}})}};
        }
        awaitTask(rig.repository->ensureInitialized());
        SeerrAdvancedRequestController controller(rig.repository, is4k, true, anime);
        // Applied before load(), so that the loaded servers' defaults have to give way to a saved
        // id. The id travels as text, and an empty string means none was saved.
        controller.applySavedPreferences(is4k, QString(), false, QString(), savedServer);
        awaitTask(controller.load());
        QVERIFY(controller.servers());
        QCOMPARE(controller.effectiveServerId(), std::optional<qint64>(server));
        QCOMPARE(controller.effectiveProfileId(), std::optional<qint64>(profile));
        QCOMPARE(controller.effectiveRootFolderPath(), std::optional<QString>(folder));
        // Another server clears the profile and folder and takes its defaults.
        controller.onServerChanged(1);
        // Server 1 has profile 10 and anime profile 11. The 4K row expects 10 as well although
        // server 1 is not a 4K one: a server chosen by hand is not filtered by quality.
        QCOMPARE(controller.effectiveProfileId(), std::optional<qint64>(anime ? 11 : 10));
    }

    // The advanced panel's rows for a film: the servers with " (4K)" after a
    // 4K one, the default server's profile, the first folder where none has
    // the server's directory; a profile chosen, then another server, which
    // starts the profile over; the submit sends what the rows show.
    void advancedPanelRows()
    {
        SeerrDialogRig rig;
        // "/nowhere" is in neither server's folder list, which forces the fall-back to the first
        // folder.
        const auto server = [](qint64 id, bool uhd, bool isDefault, qint64 profile) {
            return json{{"id", id}, {"name", "S" + std::to_string(id)}, {"is4k", uhd}, {"isDefault", isDefault},
                        {"activeProfileId", profile}, {"activeDirectory", "/nowhere"}};
        };
        const json servers = json::array({server(1, false, true, 10), server(2, true, true, 20)});
        rig.service.answers[QStringLiteral("GET service/radarr")] = servers;
        for (const json &s : servers) {
            const qint64 id = s["id"].get<qint64>();
            // Ids and names are derived from the server's id, so a leftover from the other server
            // shows up: server 1 has profiles 10 and 11, server 2 has 20 and 21.
            rig.service.answers[QStringLiteral("GET service/radarr/%1").arg(id)] = {
                {"server", s},
                {"profiles", json::array({{{"id", id * 10}, {"name", "HD-" + std::to_string(id)}},
                                          {{"id", id * 10 + 1}, {"name", "Any-" + std::to_string(id)}}})},
                {"rootFolders", json::array({{{"id", 1}, {"path", "/films-" + std::to_string(id)}}, {{"id", 2}, {"path", "/spare"}}})}};
        }
        rig.movie(604);
        SeerrRequestDialogModel dialog;
        dialog.setUpFor(rig.model.get(), false, true, false, std::nullopt);
        QVERIFY(dialog.showsAdvanced());
        // The servers are fetched in the background after setUpFor returns, so the rows can't be
        // read before this wait succeeds.
        QTRY_VERIFY(dialog.advancedHasServers());
        QVERIFY(!dialog.advancedLoading());
        QCOMPARE(dialog.advancedOptions(QStringLiteral("server")), (QStringList{"S1", "S2 (4K)"}));
        QCOMPARE(dialog.serverText(), QStringLiteral("S1"));
        QCOMPARE(dialog.profileText(), QStringLiteral("HD-1"));
        QCOMPARE(dialog.rootFolderText(), QStringLiteral("/films-1"));
        QCOMPARE(dialog.advancedPosition(QStringLiteral("profile")), 0);
        dialog.chooseAdvanced(QStringLiteral("profile"), 1);
        QCOMPARE(dialog.profileText(), QStringLiteral("Any-1"));
        QCOMPARE(dialog.advancedPosition(QStringLiteral("profile")), 1);
        // Choices go by position in the row's options, not by id: position 1 is server 2. The
        // profile must fall back to that server's own "HD-2" rather than stay at position 1, which
        // would be "Any-2".
        dialog.chooseAdvanced(QStringLiteral("server"), 1);
        QCOMPARE(dialog.serverText(), QStringLiteral("S2 (4K)"));
        QCOMPARE(dialog.profileText(), QStringLiteral("HD-2"));
        dialog.chooseAdvanced(QStringLiteral("rootFolder"), 1);
        QCOMPARE(dialog.rootFolderText(), QStringLiteral("/spare"));
        dialog.chooseAdvanced(QStringLiteral("rootFolder"), 5); // past the end: nothing
        QCOMPARE(dialog.rootFolderText(), QStringLiteral("/spare"));
        QVERIFY(dialog.submit());
        QTRY_VERIFY(!rig.lastRequestBody().is_null());
        const json body = rig.lastRequestBody();
        // The ids must be sent as JSON numbers, since json(2) doesn't equal the text "2". 20 is
        // the profile that server 2 brought with it, and "/spare" is the last choice that was
        // accepted.
        QVERIFY2(body["serverId"] == json(2) && body["profileId"] == json(20) && body["rootFolder"] == json("/spare"),
                 body.dump().c_str());
    }

    // Without servers the panel says so; without the right it is not shown.
    void advancedPanelWithoutServers()
    {
        SeerrDialogRig rig;
        rig.service.answers[QStringLiteral("GET service/radarr")] = json::array();
        rig.movie(605);
        SeerrRequestDialogModel dialog;
        dialog.setUpFor(rig.model.get(), false, true, false, std::nullopt);
        // Waits for the load to end first: before that, having no servers would merely mean that
        // the answer had not come yet.
        QTRY_VERIFY(!dialog.advancedLoading());
        QVERIFY(dialog.showsAdvanced());
        QVERIFY(!dialog.advancedHasServers());
        QCOMPARE(dialog.serverText(), QString());
        QVERIFY(dialog.advancedOptions(QStringLiteral("server")).isEmpty());

        SeerrDialogRig plain(32); // may request, nothing more
        plain.movie(606);
        SeerrRequestDialogModel other;
        other.setUpFor(plain.model.get(), false, false, false, std::nullopt);
        QVERIFY(!other.showsAdvanced());
    }

    // Opened from season 2's card: only S2 chosen; an available season is
    // marked and cannot be chosen, a requested one neither; submit sends the
    // chosen seasons in order.
    void seasonChoice()
    {
        SeerrDialogRig rig;
        rig.series(1399, json{{"id", 9}, {"status", 4},
                              {"seasons", json::array({{{"seasonNumber", 1}, {"status", 5}}})},
                              {"requests", json::array({seerrRequestOf(5, 2, false, 7, json::array({3}))})}},
                   4);
        SeerrRequestDialogModel dialog;
        dialog.setUpFor(rig.model.get(), false, true, false, 2);
        QVERIFY(dialog.isTv());
        QVERIFY(!dialog.allSeasons());
        QCOMPARE(dialog.title(), QStringLiteral("Request Series"));
        // One entry for each of the seasons 1 to 4, as added flags: 1 chosen, 2 available, 4 can
        // be chosen. Season 1 is available, 2 is chosen, 3 belongs to the existing request and so
        // has none, and 4 is free.
        QCOMPARE(rig.chipStates(dialog), (QList<int>{2, 1 | 4, 0, 4}));
        dialog.toggleSeason(1); // available: refused
        dialog.toggleSeason(4);
        // Season 1 is unchanged after the refused toggle, and season 4 went from 4 to 1 | 4.
        // toggleSeason takes the season's number, not its position.
        QCOMPARE(rig.chipStates(dialog), (QList<int>{2, 1 | 4, 0, 1 | 4}));
        QVERIFY(dialog.submit());
        // submit() returns before the request has reached the service; the rig's last body stays
        // null until then.
        QTRY_VERIFY(!rig.lastRequestBody().is_null());
        QVERIFY2(rig.lastRequestBody()["seasons"] == json::array({2, 4}), rig.lastRequestBody().dump().c_str());
        QVERIFY(!dialog.submit()); // once only

        // All seasons off with none chosen sends nothing.
        SeerrRequestDialogModel other;
        other.setUpFor(rig.model.get(), false, true, false, std::nullopt);
        QVERIFY(other.allSeasons());
        other.setAllSeasons(false);
        // Turning "all" off shows the chips but chooses none of the seasons by itself, which is
        // why the submit that follows is refused.
        QVERIFY(other.showsSeasonChips());
        QVERIFY(!other.submit());
    }

    // The 4K switch applies the 4K choices saved for the kind; a quota short
    // of the seasons needed blocks the submit.
    void qualitySwitchAndQuota()
    {
        SeerrDialogRig rig;
        // No HD profile is saved, on purpose: after switching to 4K and back, a profile left over
        // from 4K can be told apart from one that was saved.
        rig.save("hd_tv_server_id", QStringLiteral("4"));
        rig.save("4k_tv_server_id", QStringLiteral("8"));
        rig.save("4k_tv_profile_id", QStringLiteral("80"));
        rig.service.answers[QStringLiteral("GET user/7/quota")] = {{"tv", {{"limit", 5}, {"remaining", 1}, {"used", 4}}}};
        rig.series(1400, json{{"id", 9}, {"status", 1}}, 3);
        SeerrRequestDialogModel dialog;
        dialog.setUpFor(rig.model.get(), false, true, false, std::nullopt);
        QVERIFY(dialog.hasQualityToggle());
        // Read straight after setUpFor with no server list prepared, so the id can come from
        // nowhere but the saved choices.
        QCOMPARE(dialog.advanced()->effectiveServerId(), std::optional<qint64>(4));
        dialog.setIs4k(true);
        QCOMPARE(dialog.advanced()->effectiveServerId(), std::optional<qint64>(8));
        QCOMPARE(dialog.advanced()->effectiveProfileId(), std::optional<qint64>(80));
        dialog.setIs4k(false);
        QCOMPARE(dialog.advanced()->effectiveServerId(), std::optional<qint64>(4));
        // Going back to HD has to clear the 4K profile 80; otherwise it would be sent along with
        // HD server 4.
        QCOMPARE(dialog.advanced()->effectiveProfileId(), std::nullopt);
        // Three seasons needed, one left.
        QTRY_VERIFY(dialog.quotaBlocked());
        // The quota arrives in the background, hence the wait above. submit() must refuse by
        // itself too, and not rely on its caller asking canSubmit() first.
        QCOMPARE(dialog.quotaText(), QStringLiteral("Request limit reached"));
        QVERIFY(!dialog.canSubmit());
        QVERIFY(!dialog.submit());
        // Narrowing the request to season 2 brings the need from 3 down to 1, which the one
        // remaining covers, so the block is lifted without a new quota answer.
        dialog.setAllSeasons(false);
        dialog.toggleSeason(2);
        QVERIFY(!dialog.quotaBlocked());
        QCOMPARE(dialog.quotaText(), QStringLiteral("1 of 5 season requests remaining"));
        QVERIFY(dialog.submit());
        QTRY_VERIFY(!rig.lastRequestBody().is_null());
        // After the switch to 4K and back, the body must carry HD server 4 and is4k as false, not
        // what was in force in between.
        QVERIFY2(rig.lastRequestBody()["serverId"] == json(4), rig.lastRequestBody().dump().c_str());
        QVERIFY(rig.lastRequestBody()["is4k"] == json(false));
    }

    // The dialog starts from the choices saved for the title's kind and the
    // quality asked for, each kind and quality under keys of its own.
    void savedChoicesByKindAndQuality_data()
    {
        QTest::addColumn<bool>("isTv");
        QTest::addColumn<bool>("is4k");
        QTest::addColumn<qint64>("server");
        QTest::addColumn<qint64>("profile");
        QTest::newRow("movie HD") << false << false << qint64(1) << qint64(10);
        QTest::newRow("movie 4K") << false << true << qint64(2) << qint64(20);
        QTest::newRow("series HD") << true << false << qint64(3) << qint64(30);
        QTest::newRow("series 4K") << true << true << qint64(4) << qint64(40);
    }
    void savedChoicesByKindAndQuality()
    {
        QFETCH(bool, isTv);
        QFETCH(bool, is4k);
        QFETCH(qint64, server);
        QFETCH(qint64, profile);
        SeerrDialogRig rig;
        const char *kinds[] = {"movie", "tv"};
        const char *qualities[] = {"hd", "4k"};
        for (int kind = 0; kind < 2; ++kind) {
            for (int quality = 0; quality < 2; ++quality) {
                const QString prefix = QStringLiteral("%1_%2_").arg(QLatin1String(qualities[quality]), QLatin1String(kinds[kind]));
                // Gives each pair a number of its own, 1 to 4: a 4K series is 1 * 2 + 1 + 1 = 4,
                // saved as server 4 and profile 40. Reading another pair's key would therefore
                // give a wrong value and not pass by chance.
                const int n = kind * 2 + quality + 1;
                rig.save(qPrintable(prefix + QStringLiteral("server_id")), QString::number(n));
                rig.save(qPrintable(prefix + QStringLiteral("profile_id")), QString::number(n * 10));
                rig.save(qPrintable(prefix + QStringLiteral("root_folder_id")), QString::number(n * 100));
            }
        }
        if (isTv)
            rig.series(1400, json{{"id", 9}, {"status", 1}}, 2);
        else
            rig.movie(603);
        SeerrRequestDialogModel dialog;
        dialog.setUpFor(rig.model.get(), is4k, true, false, std::nullopt);
        QCOMPARE(dialog.advanced()->effectiveServerId(), std::optional<qint64>(server));
        QCOMPARE(dialog.advanced()->effectiveProfileId(), std::optional<qint64>(profile));
    }

    // A film opened in HD by a user without 4K: no switch, no seasons; the
    // request carries no season list; a 4K opening without the switch says so.
    void movieTitles()
    {
        SeerrDialogRig rig(32);
        rig.movie(603);
        SeerrRequestDialogModel dialog;
        dialog.setUpFor(rig.model.get(), false, true, false, std::nullopt);
        QCOMPARE(dialog.title(), QStringLiteral("Request Movie"));
        QVERIFY(!dialog.hasQualityToggle());
        QVERIFY(!dialog.isTv());
        QVERIFY(dialog.submit());
        QTRY_VERIFY(!rig.lastRequestBody().is_null());
        // The key has to be absent, not merely empty: contains() would also find an empty list or
        // a null.
        QVERIFY(!rig.lastRequestBody().contains("seasons"));
        SeerrRequestDialogModel uhd;
        uhd.setUpFor(rig.model.get(), true, false, false, std::nullopt);
        QCOMPARE(uhd.title(), QStringLiteral("Request 4K Movie"));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so moc's output has
// to be included after it; without that the class's meta-object code would be missing at link
// time.
TARVO_TEST_MAIN(SeerrRequestDialogTest)
#include "test_seerr_request_dialog.moc"
