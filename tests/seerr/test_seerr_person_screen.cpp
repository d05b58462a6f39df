// A person of the request service as the person page shows them, over the
// person view model on the loopback fake: the birth line with the age on
// both sides of a birthday, the dates of a person who died, the credit rows
// (cast by character, crew by job else department, a credit without a media
// type opening as a film), and an id that is no number.

#include "ui/screens/seerr/seerr_person_screen_model.h"

#include "data/requests/seerr_title_records.h"
#include "l10n/app_localizations.h"

#include "seerr_screen_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// Builds one credit as the service would send it, with the poster path made from the id, so id 2
// gets "/p2.jpg". With no type the "mediaType" key is left out altogether, not set to null, and
// page() relies on such a credit opening as a film.
json credit(qint64 id, const char *title, std::optional<std::string> type, json extra = json::object())
{
    json c = {{"id", id}, {"title", title}, {"posterPath", "/p" + std::to_string(id) + ".jpg"}};
    if (type)
        c["mediaType"] = *type;
    // Merged last, so a key in extra would replace one of the same name set above.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        c[it.key()] = it.value();
    return c;
}

// The answers are in place once the rig is built, but model stays null until open(), so a test can
// change what the service says before loading starts. model is declared after page and is
// therefore destroyed first, while the page it was given still exists.
struct PersonRig : SeerrScreenRig {
    RoutePage page{RoutePage::Data{}};
    std::unique_ptr<SeerrPersonScreenModel> model;

    PersonRig()
    {
        service.answers[QStringLiteral("GET person/31")] = {{"id", 31},
                                                            {"name", "Ada <i>Lane</i>"},
                                                            {"biography", "Born by the sea."},
                                                            {"birthday", "1970-01-05"},
                                                            {"placeOfBirth", "Harbour Town"},
                                                            {"knownForDepartment", "Acting"},
                                                            {"profilePath", "/ada.jpg"}};
        // Both lists come in the reverse of the order page() expects, so cards kept in the
        // service's order would fail there. Gamma's job is present but empty, which must count as
        // no job and fall back to "Writing".
        service.answers[QStringLiteral("GET person/31/combined_credits")] = {
            {"cast", json::array({credit(2, "Beta", "tv", {{"character", "Keeper"}}),
                                  credit(1, "Alpha", std::nullopt, {{"character", "Guard"}})})},
            {"crew", json::array({credit(3, "Gamma", "movie", {{"job", ""}, {"department", "Writing"}}),
                                  credit(4, "Delta", "movie", {{"job", "Director"}, {"department", "Directing"}})})}};
    }
    // The id goes into the route before the model is given the page. It is passed as text, so a
    // test can also open "ada".
    void open(const QString &id)
    {
        RoutePage::Data data;
        data.args = {{"personId", id}};
        page.update(data);
        page.setActive(true);
        model = std::make_unique<WithSeerrServices<SeerrPersonScreenModel>>(services.get());
        model->setRoute(&page);
    }
};

SeerrPersonDetails person(std::optional<QString> birthday, std::optional<QString> deathday, std::optional<QString> place)
{
    SeerrPersonDetails p;
    p.birthday = std::move(birthday);
    p.deathday = std::move(deathday);
    p.placeOfBirth = std::move(place);
    return p;
}

} // namespace

class TestSeerrPersonScreen : public QObject {
    Q_OBJECT

private slots:
    // The current day is a column of its own, so the expected ages hold whenever the test runs.
    void birthInfo_data()
    {
        QTest::addColumn<QString>("birthday");
        QTest::addColumn<QString>("deathday");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("text");
        const QString dash = QString::fromUtf8(" — ");
        // 2024 - 1970 is 54, but on January 4 the birthday is still a day away, so the age is 53;
        // it turns 54 on the day itself.
        QTest::newRow("day before") << "1970-01-05" << "" << "" << QDate(2024, 1, 4) << "January 5, 1970 (age 53)";
        QTest::newRow("birthday") << "1970-01-05" << "" << "" << QDate(2024, 1, 5) << "January 5, 1970 (age 54)";
        // With a death date the age is dropped and the two dates are joined by the dash; the place
        // follows on its own line.
        QTest::newRow("died") << "1920-03-01" << "1999-12-24" << "Oslo" << QDate(2024, 1, 5)
                              << "March 1, 1920" + dash + "December 24, 1999\nOslo";
        // A death date that can't be parsed is shown as it came, since it still tells that the
        // person died.
        QTest::newRow("unreadable death") << "1920-03-01" << "sometime" << "" << QDate(2024, 1, 5)
                                          << "March 1, 1920" + dash + "sometime";
        // An unreadable birth date drops the whole date line, and the place then stands alone
        // without a leading line break.
        QTest::newRow("unreadable birth") << "once" << "" << "Oslo" << QDate(2024, 1, 5) << "Oslo";
        QTest::newRow("nothing") << "" << "" << "" << QDate(2024, 1, 5) << "";
    }
    void birthInfo()
    {
        QFETCH(QString, birthday);
        QFETCH(QString, deathday);
        QFETCH(QString, place);
        QFETCH(QDate, today);
        QFETCH(QString, text);
        // The table's columns are plain strings, so an empty one stands for a field the service
        // did not give.
        const auto orNone = [](const QString &s) { return s.isEmpty() ? std::nullopt : std::optional<QString>(s); };
        QCOMPARE(seerr_person::birthInfo(person(orNone(birthday), orNone(deathday), orNone(place)), today,
                                         currentAppLocalizations()),
                 text);
    }

    // The page's texts and its two rows, sorted, each card leading to its title.
    void page()
    {
        PersonRig rig;
        rig.open(QStringLiteral("31"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.model->hasPerson(), 10000);
        QCOMPARE(rig.model->name(), QStringLiteral("Ada <i>Lane</i>"));
        QCOMPARE(rig.model->department(), QStringLiteral("Acting"));
        // The age depends on the day the test runs, so only the text on either side of it is
        // compared; birthInfo() checks the number.
        QVERIFY(rig.model->birthInfo().startsWith(QStringLiteral("January 5, 1970 (age ")));
        QVERIFY(rig.model->birthInfo().endsWith(QStringLiteral("\nHarbour Town")));
        QCOMPARE(rig.model->profileUrl(), QStringLiteral("http://127.0.0.1:9/img/t/p/w500/ada.jpg"));
        QCOMPARE(rig.model->castCount(), 2);
        QCOMPARE(rig.model->castCards().at(0).title, QStringLiteral("Alpha"));
        QCOMPARE(rig.model->castCards().at(0).subtitle, QStringLiteral("Guard"));
        // The arguments are the row, 0 for cast, and the position in the sorted row. Position 0 is
        // Alpha, listed second by the service and without a media type, hence "movie".
        QCOMPARE(rig.model->activate(0, 0), QStringLiteral("/seerr/media/1?mediaType=movie"));
        QCOMPARE(rig.model->activate(0, 1), QStringLiteral("/seerr/media/2?mediaType=tv"));
        QCOMPARE(rig.model->crewCount(), 2);
        QCOMPARE(rig.model->crewCards().at(0).subtitle, QStringLiteral("Director"));
        QCOMPARE(rig.model->crewCards().at(1).subtitle, QStringLiteral("Writing"));
    }

    // A failed load shows the error; Retry loads the same person again.
    void errorAndRetry()
    {
        PersonRig rig;
        // Set before open(), which starts the load. The answers set by the rig stay in place
        // beneath the failure and serve the retry.
        rig.service.failures[QStringLiteral("GET person/31")] = {500, json{{"message", "down"}}};
        rig.open(QStringLiteral("31"));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model->errorText().isEmpty(), 10000);
        rig.service.failures.clear();
        rig.model->retry();
        QTRY_VERIFY_WITH_TIMEOUT(rig.model->hasPerson(), 10000);
    }

    // An id that is no number asks for nothing and shows an empty page.
    void idThatIsNoNumber()
    {
        PersonRig rig;
        rig.open(QStringLiteral("ada"));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model->showSkeleton(), 10000);
        // Gives a stray request time to reach the fake; without the wait the count of 0 could pass
        // too early. The pattern has no end anchor, so it covers the credits request too.
        QTest::qWait(50);
        QVERIFY(!rig.model->hasPerson());
        QVERIFY(rig.model->errorText().isEmpty());
        QCOMPARE(rig.service.count(QStringLiteral("/Api/person/")), 0);
    }
};

TARVO_TEST_MAIN(TestSeerrPersonScreen)
#include "test_seerr_person_screen.moc"
