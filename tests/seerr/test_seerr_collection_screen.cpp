// A collection of the request service as its page and request sheet show it,
// over the collection view model on the loopback fake: the counts, the films
// the sheet offers and what it chooses first within the movie quota, the 4K
// switch, the advanced panel by the user's right, the run's message, the request button by permission, and an id
// that is no number.

#include "ui/screens/seerr/seerr_collection_screen_model.h"

#include "data/viewmodels/seerr_collection_view_model.h"
#include "l10n/app_localizations.h"

#include "seerr_screen_fixture.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// Without a status the part gets no mediaInfo at all, and status4k is then dropped too, so a 4K
// status needs a normal one beside it. The mediaInfo id is id + 100, for example 101 for part 1,
// so a mix-up with the tmdbId would show.
json collectionPart(qint64 id, std::optional<int> status, std::optional<int> status4k = std::nullopt)
{
    json part = FakeSeerrService::discoverEntry(id, "movie", "Part " + std::to_string(id));
    // The fixed date is where the "2001" subtitle and the tile label "Part 4 (2001)" come from.
    part["releaseDate"] = "2001-12-19";
    if (status) {
        part["mediaInfo"] = {{"id", id + 100}, {"tmdbId", id}, {"status", *status}};
        if (status4k)
            part["mediaInfo"]["status4k"] = *status4k;
    }
    return part;
}

// The model is declared after the page and is handed a pointer to it, so it is destroyed first.
// The answers are set in the constructor and can be replaced by a test until open() builds the
// model that asks for them.
struct CollectionScreenRig : SeerrScreenRig {
    RoutePage page{RoutePage::Data{}};
    std::unique_ptr<SeerrCollectionScreenModel> model;

    // The default parts have one film for each of five statuses, and the default quota limit of 0
    // means no limit. Permission 2 is the administrator's, which carries every right.
    explicit CollectionScreenRig(qint64 permissions = 2, json parts = json::array({collectionPart(1, 5), collectionPart(2, 4),
                                                                                    collectionPart(3, 2), collectionPart(4, 1),
                                                                                    collectionPart(5, 6)}),
                                 json quota = {{"movie", {{"limit", 0}}}})
        : SeerrScreenRig(permissions)
    {
        service.answers[QStringLiteral("GET user/7/quota")] = quota;
        // The name holds markup on purpose: the page has to hand it on unchanged, as plain text.
        service.answers[QStringLiteral("GET collection/10")] = {
            {"id", 10}, {"name", "Saga <b>One</b>"}, {"overview", "Films."}, {"posterPath", "/c.jpg"}, {"parts", parts}};
        service.answers[QStringLiteral("POST request")] = {{"id", 1}, {"status", 1}, {"type", "movie"}};
    }
    // Starts the page without waiting for anything, so it also serves an id that never loads. The
    // route arguments and the active state are in place before the model gets the page.
    void open(const QString &id = QStringLiteral("10"))
    {
        RoutePage::Data data;
        data.args = {{"collectionId", id}};
        page.update(data);
        page.setActive(true);
        model = std::make_unique<WithSeerrServices<SeerrCollectionScreenModel>>(services.get());
        model->setRoute(&page);
    }
    void openLoaded()
    {
        open();
        // The quota is waited for as well as the films, because the sheet's first choice is capped
        // by it and quotaCap reads through the optional.
        QTRY_VERIFY_WITH_TIMEOUT(!model->showSkeleton() && model->viewModel()->state().quota, 10000);
    }
    // Each call gives a new sheet with its starting choice, so call it after openLoaded(). The
    // sheet is given the rig's model by pointer and must go before the rig does.
    std::unique_ptr<SeerrCollectionSheetModel> sheet()
    {
        auto s = std::make_unique<SeerrCollectionSheetModel>();
        s->setCollection(model.get());
        return s;
    }
};

// A tile without a status gives an empty string, so "" in an expected list means that no status is
// shown.
QStringList statuses(const QVariantList &tiles)
{
    QStringList out;
    for (const QVariant &tile : tiles)
        out << tile.toMap().value("status").toString();
    return out;
}

} // namespace

// Each case that talks to the service builds its own rig, so request counts start from zero and no
// choice carries over from another case.
class TestSeerrCollectionScreen : public QObject {
    Q_OBJECT

private slots:
    // Two available, one requested, one unknown, one blocklisted: four shown,
    // one to request, chosen at the start.
    void pageAndSheet()
    {
        CollectionScreenRig rig;
        rig.openLoaded();
        QCOMPARE(rig.model->name(), QStringLiteral("Saga <b>One</b>"));
        // Part 5, with status 6, is left out of the count. Parts 1 and 2, with statuses 5 and 4,
        // both count as available.
        QCOMPARE(rig.model->summary(), QStringLiteral("4 movies · 2 available"));
        QCOMPARE(rig.model->posterUrl(), QStringLiteral("http://127.0.0.1:9/img/t/p/w342/c.jpg"));
        QCOMPARE(rig.model->partCount(), 4);
        QCOMPARE(rig.model->partCards().at(0).subtitle, QStringLiteral("2001"));
        // activate() takes a position, not a film id: position 3 is part 4.
        QCOMPARE(rig.model->activate(3), QStringLiteral("/seerr/media/4?mediaType=movie"));
        QVERIFY(rig.model->showRequestButton());
        QVERIFY(!rig.model->showAllRequested());
        const auto sheet = rig.sheet();
        const QVariantList tiles = sheet->tiles();
        QCOMPARE(tiles.size(), 4);
        QCOMPARE(statuses(tiles), (QStringList{"Available", "Available", "Requested", ""}));
        QCOMPARE(tiles.at(3).toMap().value("label").toString(), QStringLiteral("Part 4 (2001)"));
        QCOMPARE(sheet->requestableCount(), 1);
        QCOMPARE(sheet->selected(), (QList<qint64>{4}));
        QVERIFY(sheet->allSelected());
        QVERIFY(sheet->quotaText().isEmpty()); // limit 0: no limit
        QCOMPARE(sheet->submitLabel(), QStringLiteral("Request 1 movie"));
        // A film that is not requestable cannot be chosen.
        sheet->toggle(1);
        // toggle() takes a film id. Part 1 is already available, so the choice stays at part 4
        // alone.
        QCOMPARE(sheet->selectedCount(), 1);
        sheet->setAllSelected(false);
        QVERIFY(!sheet->canSubmit());
    }

    void quotaCap_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("quota");
        // "All" means as many as the quota allows: with 2 left, two of the five films chosen
        // already count as all.
        QTest::newRow("2 of 10 left") << 10 << 2 << 2 << true << "2 of 10 movie requests remaining";
        // With nothing left, zero chosen films do not count as all, although zero is also the cap.
        QTest::newRow("none left") << 10 << 0 << 0 << false << "0 of 10 movie requests remaining";
        // A limit of 0 switches the quota off, so the 0 remaining is ignored: all five films are
        // chosen and no quota text shows.
        QTest::newRow("no limit") << 0 << 0 << 5 << true << "";
    }
    // Five requestable films under a movie quota.
    void quotaCap()
    {
        QFETCH(int, limit);
        QFETCH(int, remaining);
        QFETCH(int, selected);
        QFETCH(bool, all);
        QFETCH(QString, quota);
        json parts = json::array();
        for (int i = 1; i <= 5; ++i)
            parts.push_back(collectionPart(i, std::nullopt));
        CollectionScreenRig rig(2, parts, {{"movie", {{"limit", limit}, {"remaining", remaining}}}});
        rig.openLoaded();
        const auto sheet = rig.sheet();
        QCOMPARE(sheet->selectedCount(), selected);
        QCOMPARE(sheet->allSelected(), all);
        QCOMPARE(sheet->quotaText(), quota);
        QCOMPARE(sheet->canSubmit(), selected > 0);
        // Nothing beyond the cap can be added.
        if (selected < 5) {
            // The count also shows that film 5 was not among the first picks, as toggling a chosen
            // film would have lowered it.
            sheet->toggle(5);
            QCOMPARE(sheet->selectedCount(), selected);
        }
        // Asks about a run of three films: with 2 of 10 left, 2 < 3 is over the quota, while with
        // limit 0 it is not, even with 0 remaining.
        QCOMPARE(seerr_collection::overQuota(rig.model->viewModel()->state().quota->movie, sheet->selectionCap(), 3),
                 limit != 0 && remaining < 3);
    }

    // 4K: the films requestable in 4K are chosen instead.
    void switchTo4k()
    {
        // Part 1 is available but not in 4K, part 2 is available in both, and part 3 in neither.
        // So the normal choice is part 3 and the 4K choice is parts 1 and 3.
        CollectionScreenRig rig(2, json::array({collectionPart(1, 5, 1), collectionPart(2, 5, 5), collectionPart(3, std::nullopt)}));
        rig.openLoaded();
        const auto sheet = rig.sheet();
        QCOMPARE(sheet->selected(), (QList<qint64>{3}));
        QVERIFY(sheet->show4kToggle());
        sheet->setIs4k(true);
        QCOMPARE(sheet->selected(), (QList<qint64>{1, 3}));
        // The tiles now show the 4K status: part 1 has none, though its normal version is
        // available.
        QCOMPARE(statuses(sheet->tiles()), (QStringList{"", "Available", ""}));
    }

    // The server, profile and folder panel: shown to a user with the
    // advanced-request (or manage-requests) right only; it follows the
    // quality, switching to 4K starts its choices over on the 4K defaults,
    // and a run sends the choices.
    void advancedPanel_data()
    {
        QTest::addColumn<qint64>("permissions");
        QTest::addColumn<bool>("shown");
        // 32 requests, 1024 4K requests (2 would be the administrator's every right).
        QTest::newRow("advanced requests") << qint64(32 | 1024 | 8192) << true;
        // 16 is the manage-requests right and 8192 the advanced one; either is enough to show the
        // panel.
        QTest::newRow("manage requests") << qint64(32 | 1024 | 16) << true;
        QTest::newRow("requests only") << qint64(32 | 1024) << false;
    }
    void advancedPanel()
    {
        QFETCH(qint64, permissions);
        QFETCH(bool, shown);
        // Part 2 is available in normal quality only, so it joins part 1 in the choice once 4K is
        // on.
        CollectionScreenRig rig(permissions, json::array({collectionPart(1, std::nullopt), collectionPart(2, 5, 1)}));
        // Both servers are marked as default, one for each quality, and the active profile id is
        // the one the panel starts on.
        const auto server = [](qint64 id, bool uhd, const char *name, qint64 profile) {
            return json{{"id", id}, {"name", name}, {"is4k", uhd}, {"isDefault", true},
                        {"activeProfileId", profile}, {"activeDirectory", "/films"}};
        };
        const json servers = json::array({server(1, false, "Radarr HD", 10), server(2, true, "Radarr UHD", 20)});
        rig.service.answers[QStringLiteral("GET service/radarr")] = servers;
        rig.service.answers[QStringLiteral("GET service/radarr/1")] = {
            {"server", servers[0]},
            {"profiles", json::array({{{"id", 10}, {"name", "HD-1080p"}}, {{"id", 11}, {"name", "HD-720p"}}})},
            {"rootFolders", json::array({{{"id", 1}, {"path", "/films"}}})}};
        rig.service.answers[QStringLiteral("GET service/radarr/2")] = {
            {"server", servers[1]},
            {"profiles", json::array({{{"id", 20}, {"name", "Ultra-HD"}}})},
            {"rootFolders", json::array({{{"id", 2}, {"path", "/films-uhd"}}})}};
        rig.openLoaded();
        const auto sheet = rig.sheet();
        QCOMPARE(sheet->showsAdvanced(), shown);
        if (!shown) {
            // Hiding the panel is not enough: without the right, the servers must not be asked for
            // either.
            QCOMPARE(rig.service.count(QStringLiteral("/Api/service/radarr"), "GET"), 0);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->advancedLoading() && sheet->advancedHasServers(), 10000);
        QCOMPARE(sheet->serverText(), QStringLiteral("Radarr HD"));
        QCOMPARE(sheet->profileText(), QStringLiteral("HD-1080p"));
        QCOMPARE(sheet->advancedOptions(QStringLiteral("server")), (QStringList{"Radarr HD", "Radarr UHD (4K)"}));
        sheet->chooseAdvanced(QStringLiteral("profile"), 1);
        QCOMPARE(sheet->profileText(), QStringLiteral("HD-720p"));
        QCOMPARE(sheet->advancedPosition(QStringLiteral("profile")), 1);

        sheet->setIs4k(true);
        QCOMPARE(sheet->serverText(), QStringLiteral("Radarr UHD (4K)"));
        QCOMPARE(sheet->profileText(), QStringLiteral("Ultra-HD"));
        // This is the only folder that server 2 lists, not the "/films" its entry names as active
        // directory.
        QCOMPARE(sheet->rootFolderText(), QStringLiteral("/films-uhd"));
        QCOMPARE(sheet->selected(), (QList<qint64>{1, 2}));
        sheet->setIs4k(false);
        QCOMPARE(sheet->profileText(), QStringLiteral("HD-1080p")); // started over, not the earlier choice
        // Chosen again so that the run sends profile 11; the default 10 would not prove that a
        // choice is sent.
        sheet->chooseAdvanced(QStringLiteral("profile"), 1);

        sheet->submit();
        // Back in normal quality only part 1 is chosen, hence exactly one request.
        QTRY_COMPARE_WITH_TIMEOUT(rig.service.count(QStringLiteral("/Api/request$"), "POST"), 1, 10000);
        const json body = rig.service.requests(QStringLiteral("/Api/request$")).value(0).json();
        // A field missing from the body would read as 0 or an empty string and fail the
        // comparison.
        QCOMPARE(body.value("profileId", qint64(0)), qint64(11));
        QCOMPARE(body.value("serverId", qint64(0)), qint64(1));
        QCOMPARE(body.value("rootFolder", std::string()), std::string("/films"));
    }

    // A run requests the chosen films one by one and the page tells how it
    // went once the sheet closes.
    void runAndMessage()
    {
        json parts = json::array();
        for (int i = 1; i <= 3; ++i)
            parts.push_back(collectionPart(i, std::nullopt));
        CollectionScreenRig rig(2, parts);
        int call = 0;
        rig.service.route = [&call](const QString &key, const FakeRequest &) -> std::optional<std::pair<int, json>> {
            if (key != QStringLiteral("POST request"))
                return std::nullopt;
            // The counter is 0, 1 and 2 for the three films, so only the second gets the 409.
            if (call++ == 1) // the second is a duplicate: it counts as requested
                return std::pair<int, json>{409, json{{"message", "Request already exists"}}};
            // Returning nothing falls back to the fixed "POST request" answer, which accepts the
            // film.
            return std::nullopt;
        };
        rig.openLoaded();
        const auto sheet = rig.sheet();
        QSignalSpy closes(sheet.get(), &SeerrCollectionSheetModel::closeWanted);
        QSignalSpy shown(rig.model.get(), &SeerrCollectionScreenModel::resultShown);
        sheet->submit();
        sheet->submit(); // once
        QVERIFY(sheet->submitting());
        QTRY_COMPARE_WITH_TIMEOUT(closes.size(), 1, 10000);
        // The second submit() must add neither a message nor requests: three films give three
        // posts, not six.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(rig.model->lastMessage(), QStringLiteral("Requested 3 movies"));
        // The second argument tells whether the run was complete; the 409 does not make it
        // partial.
        QCOMPARE(shown.at(0).at(1).toBool(), true);
        QCOMPARE(rig.service.count(QStringLiteral("/Api/request$"), "POST"), 3);

        // A sheet closed before its run ends shows nothing.
        auto gone = rig.sheet();
        gone->submit();
        gone.reset();
        // The run belongs to the page's model and goes on without the sheet, so its end is watched
        // there. The short wait after it leaves time for a late message to turn up.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model->requesting(), 10000);
        QTest::qWait(50);
        QCOMPARE(shown.size(), 1);
    }

    void messages_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        // Held as an int so that -1 can stand for a run without an error.
        QTest::addColumn<int>("kind"); // -1: none
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("complete");
        using K = SeerrRequestErrorKind;
        QTest::newRow("all") << 3 << 3 << -1 << "Requested 3 movies" << true;
        QTest::newRow("quota") << 1 << 3 << int(K::quotaExceeded) << "Requested 1 of 3 movies (Request limit reached)" << false;
        QTest::newRow("blocklisted") << 2 << 3 << int(K::blocklisted) << "Requested 2 of 3 movies (This title is blocklisted)" << false;
        QTest::newRow("permission") << 0 << 2 << int(K::permission)
                                    << "Requested 0 of 2 movies (You don't have permission to make this request)" << false;
        QTest::newRow("unknown: no reason") << 0 << 2 << int(K::unknown) << "Requested 0 of 2 movies" << false;
    }
    void messages()
    {
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, complete);
        SeerrCollectionRequestResult result{done, total, std::nullopt};
        // With -1 the error stays unset, as after a run where every film went through.
        if (kind >= 0)
            result.errorKind = SeerrRequestErrorKind(kind);
        const seerr_collection::ResultMessage message =
            seerr_collection::resultMessage(result, currentAppLocalizations());
        QCOMPARE(message.text, text);
        QCOMPARE(message.complete, complete);
    }

    // Without a request permission neither the button nor the text shows;
    // with one and nothing left, the text does.
    void requestControlByPermission()
    {
        // Part 4 of the default films could still be requested, so only the missing permission
        // hides the button.
        CollectionScreenRig none(0);
        none.openLoaded();
        QVERIFY(!none.model->showRequestButton());
        QVERIFY(!none.model->showAllRequested());
        CollectionScreenRig done(2, json::array({collectionPart(1, 5), collectionPart(2, 2)}));
        // Replaces the administrator with a user who has just the request right; it has to be set
        // before the page loads.
        done.service.answers[QStringLiteral("GET auth/me")] = FakeSeerrService::user(7, 32); // may request
        done.openLoaded();
        QVERIFY(!done.model->showRequestButton());
        QVERIFY(done.model->showAllRequested());
    }

    // An id that is no number keeps the placeholder and asks nothing.
    void idThatIsNoNumber()
    {
        CollectionScreenRig rig;
        // openLoaded() would time out here, since the placeholder never goes away. The fixed wait
        // gives a wrong request time to arrive before the count.
        rig.open(QStringLiteral("ten"));
        QTest::qWait(100);
        QVERIFY(rig.model->showSkeleton());
        QCOMPARE(rig.service.count(QStringLiteral("/Api/collection/")), 0);
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this source file;
// without it the class's meta-object code would be missing at link time.
TARVO_TEST_MAIN(TestSeerrCollectionScreen)
#include "test_seerr_collection_screen.moc"
