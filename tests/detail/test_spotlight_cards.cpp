// The spotlight layout's card catalogue, without a window: which cards each
// kind of item gets and in which order, what their faces say, the sections
// their views open, the pictures (never a server address for a title of the
// request service), and the facts read from a view model over the fake
// server.

#include "detail_fixture.h"

#include "l10n/app_localizations.h"
#include "ui/screens/detail/spotlight/spotlight_cards.h"
#include "ui/screens/detail/spotlight/spotlight_facts.h"
#include "ui/screens/detail/spotlight/spotlight_images.h"

#include "test_registry.h"
#include "text_image_api.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

using namespace tarvo;
using namespace tarvo::test;
using pref::DetailSection;
using json = nlohmann::json;

namespace {

// A function-local static, built on first use and alive until the program ends: the facts keep a
// plain pointer to it, so an object made per test could leave that pointer dangling. Its answers
// are readable text such as "primary:m:-:360:pt", which lets the rows below spell out the expected
// picture address.
const TextImageApi &spotImages()
{
    static const TextImageApi images;
    return images;
}

// No slash at the end: picture paths start with one, so the expected addresses are this root, a
// size part such as "/t/p/w1280" and then the path.
const QString kSpotRoot = QStringLiteral("https://img.test");

// Builds an item from its id, a made-up name and an optional type. A null type is allowed and
// means an item without any type, which is not the same as an empty one.
AggregatedItem spotItem(const QString &id, const char *type, json extra = json::object())
{
    json raw = {{"Id", id.toStdString()}, {"Name", "Name " + id.toStdString()}};
    if (type)
        raw["Type"] = type;
    // Copied in after the defaults, so an entry here replaces a default of the same name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        raw[it.key()] = it.value();
    return detailItem(raw, id);
}

// The ids are the prefix and a running number from 0: "ep" with a count of 4 gives ep0 to ep3. All
// share the same extra fields, and a count of 0 gives an empty list, which stands for something
// not loaded.
QList<AggregatedItem> spotItems(const QString &prefix, const char *type, int count, json extra = json::object())
{
    QList<AggregatedItem> out;
    for (int i = 0; i < count; ++i)
        out << spotItem(prefix + QString::number(i), type, extra);
    return out;
}

// An empty role is a case of its own: the crew rows then show the job itself ("DIRECTOR") in place
// of a role. An empty id is allowed too, for people known by name alone.
ItemPerson spotPerson(const QString &id, const QString &name, const QString &role, const QString &type = {})
{
    ItemPerson person;
    person.id = id;
    person.name = name;
    person.role = role;
    person.type = type;
    return person;
}

// The poster path comes from the id, so credit 1 has "/p1.jpg"; the person cards are checked
// against that path when no backdrop was chosen for them.
SeerrDiscoverItem spotCredit(qint64 id, const QString &title, const QString &backdrop = {})
{
    SeerrDiscoverItem credit;
    credit.id = id;
    credit.title = title;
    credit.mediaType = QStringLiteral("movie");
    credit.posterPath = QStringLiteral("/p%1.jpg").arg(id);
    // Without a backdrop the field stays untouched, so that the credit counts as having none
    // instead of having an empty path.
    if (!backdrop.isEmpty())
        credit.backdropPath = backdrop;
    return credit;
}

// A request-service record of a film: genres, facts and a collection as asked,
// and one similar title (which gives the record content even without genres).
SeerrTitleState spotSeerrState(bool genres, bool facts, bool collection)
{
    json movie = {{"id", 603}, {"title", "The Film"}};
    // Two genres, which the details card counts as "2 tags" and lists in this order.
    if (genres)
        movie["genres"] = json::array({{{"id", 18}, {"name", "Drama"}}, {{"id", 28}, {"name", "Action"}}});
    // The rating is the one fact of the record: it makes the "1 fact" of the summaries.
    if (facts)
        movie["voteAverage"] = 7.5;
    if (collection)
        movie["collection"] = {{"id", 10}, {"name", "The Saga"}, {"backdropPath", "/saga.jpg"}};
    SeerrTitleState state;
    // The film goes through the real JSON parser, so the field names above must be the ones it
    // reads; the similar title is filled in directly.
    state.movie = SeerrMovieDetails::fromJson(movie);
    SeerrTitleEntry similar;
    similar.id = QStringLiteral("77");
    similar.title = QStringLiteral("Another");
    similar.backdropPath = QStringLiteral("/another.jpg");
    state.similar.push_back(similar);
    return state;
}

// The ids name sections, not cards. A card goes only when nothing is left in it: hiding "chapters"
// keeps the chapters_extras card as long as there are extras, while "cast", "crew" and "studios"
// together remove the people card.
DetailSectionVisibility spotHiding(const QStringList &ids)
{
    return DetailSectionVisibility(QSet<QString>(ids.cbegin(), ids.cend()));
}

// Every list filled, so that the item's type and the flags alone decide.
SpotlightFacts spotFullFacts(const char *type)
{
    // The flags for a request-only title and for an available request service keep their defaults
    // here, although the service's lists are filled. A row that wants those cards has to set the
    // flag in its edit. The list sizes matter as well: several expected summaries count them, so a
    // changed size changes those texts.
    SpotlightFacts f;
    // The id "page" comes back in the tests: the chapter picture is asked for under it, and the
    // more-episodes test gives it to the first episode of the series.
    f.item = spotItem(QStringLiteral("page"), type,
                      {{"Chapters", json::array({{{"Name", "One"}, {"StartPositionTicks", 0}, {"ImageTag", "c0"}}})},
                       {"Studios", json::array({{{"Name", "Studio A"}, {"Id", "s1"}}})},
                       {"SeriesId", "series"}, {"ParentIndexNumber", 1}});
    f.images = &spotImages();
    f.imageRoot = kSpotRoot;
    // Three library titles; with the one from the request service they make the "4 titles" of the
    // summary row.
    f.similar = spotItems(QStringLiteral("sim"), "Movie", 3);
    f.seasons = spotItems(QStringLiteral("season"), "Season", 2);
    f.seasonEpisodes = spotItems(QStringLiteral("ep"), "Episode", 4, {{"ParentIndexNumber", 1}});
    f.extras = spotItems(QStringLiteral("x"), "Video", 2, {{"ExtraType", "Trailer"}});
    // The empty last part is the list of titles missing from the library;
    // collectionsWithMissingTitles fills it.
    f.parentCollections = {ParentCollection{QStringLiteral("bs"), QStringLiteral("Saga"),
                                            spotItem(QStringLiteral("bs"), "BoxSet"),
                                            spotItems(QStringLiteral("bsm"), "Movie", 2), {}}};
    f.tracks = spotItems(QStringLiteral("t"), "Audio", 3);
    f.albums = spotItems(QStringLiteral("al"), "MusicAlbum", 2);
    // Two films and one series, told apart by their type in the summary "2 movies · 1 show".
    f.filmography = spotItems(QStringLiteral("fm"), "Movie", 2) + spotItems(QStringLiteral("fs"), "Series", 1);
    // Both titles carry the same actor, so a box set has people of its own, taken from its titles
    // and not from the actors set below.
    f.collectionItems = spotItems(QStringLiteral("ci"), "Movie", 2,
                                  {{"People", json::array({{{"Id", "a1"}, {"Name", "Actor"}, {"Type", "Actor"}}})}});
    f.playlistOrderItems = f.collectionItems;
    f.actors = spotlightPersonRows({spotPerson("a1", "Actor One", "Hero"), spotPerson("a2", "Actor Two", "Villain")});
    f.directors = {spotPerson("d1", "Director", {})};
    // Filled even though the service is not marked available, which lets the plain "Person" row
    // show that the flag and not the list brings these cards.
    f.seerrAppearances = {spotCredit(1, "Cast credit")};
    f.seerrCrew = {spotCredit(2, "Crew credit")};
    return f;
}

// Keeps the order of the cards, so comparing the result checks the order of the catalogue along
// with its content.
QStringList spotIds(const QList<SpotlightCardSpec> &cards)
{
    QStringList ids;
    for (const SpotlightCardSpec &card : cards)
        ids << card.id;
    return ids;
}

QStringList spotSectionTitles(const SpotlightCardSpec &card)
{
    QStringList titles;
    for (const SpotlightSection &section : card.sections)
        titles << section.title;
    return titles;
}

// For tests that need the card to exist: a missing one stops the whole program with its id, since
// the checks after it would have nothing to look at. Tests about a missing card call
// spotlightCardFor themselves. The card is returned by value, and callers that want one section
// take a copy with sections.value(0), because the card itself is gone at the end of that
// statement.
SpotlightCardSpec spotCard(const SpotlightFacts &facts, const QString &id)
{
    const std::optional<SpotlightCardSpec> card = spotlightCardFor(facts, id, currentAppLocalizations());
    if (!card)
        qFatal("no card %s", qPrintable(id));
    return *card;
}

using SpotFactsEdit = std::function<void(SpotlightFacts &)>;

} // namespace

// Lets a test row carry a function as a column. The macro specializes a Qt template and so has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(SpotFactsEdit)

class SpotlightCardsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row starts from facts with every list filled and then applies its edit, so a card
    // missing from the expected list is missing because of the type, a flag or a hidden section,
    // not for want of data. The last row is the exception and empties the facts.
    void catalogueOfEachKind_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<SpotFactsEdit>("edit");
        QTest::addColumn<QStringList>("expected");
        // Declared with the column's exact type: Qt Test checks the type of each value streamed
        // into a row, and a bare lambda has a type of its own. The lambdas written inside the rows
        // are wrapped in SpotFactsEdit for the same reason.
        const SpotFactsEdit same = [](SpotlightFacts &) {};
        // The inner function copies the ids, since it runs in the test function, long after this
        // one has returned.
        const auto hiding = [](QStringList ids) {
            return SpotFactsEdit([ids](SpotlightFacts &f) { f.visibility = spotHiding(ids); });
        };

        // The library's lists are full here too, yet a request-only film gets neither chapters nor
        // collections; its own details card comes first.
        QTest::newRow("request-only film") << QByteArray("Movie") << SpotFactsEdit([](SpotlightFacts &f) {
            f.seerrOnly = true;
            f.seerr = spotSeerrState(true, true, true);
        }) << QStringList{"seerr_details", "people", "similar"};
        // A rating alone does not earn the details card. With a collection beside it the card does
        // appear, as the "1 fact" row of the summaries shows; the similar title keeps its card
        // either way.
        QTest::newRow("request-only title with facts alone")
            << QByteArray("Movie") << SpotFactsEdit([](SpotlightFacts &f) {
                   f.seerrOnly = true;
                   f.seerr = spotSeerrState(false, true, false);
               })
            << QStringList{"people", "similar"};
        QTest::newRow("series") << QByteArray("Series") << same
                                << QStringList{"seasons", "people", "chapters_extras", "similar", "collections"};
        QTest::newRow("season") << QByteArray("Season") << same
                                << QStringList{"episodes", "people", "chapters_extras", "similar"};
        QTest::newRow("episode") << QByteArray("Episode") << same
                                 << QStringList{"episodes", "people", "chapters_extras", "similar"};
        // For an episode this one section id controls the whole card, so hiding it removes the
        // card although episodes are loaded.
        QTest::newRow("episode, more episodes hidden") << QByteArray("Episode") << hiding({"moreEpisodes"})
                                                       << QStringList{"people", "chapters_extras", "similar"};
        QTest::newRow("album") << QByteArray("MusicAlbum") << same << QStringList{"tracks", "similar"};
        QTest::newRow("audiobook") << QByteArray("AudioBook") << same << QStringList{"tracks", "similar"};
        QTest::newRow("book") << QByteArray("Book") << same << QStringList{"tracks", "similar"};
        QTest::newRow("playlist") << QByteArray("Playlist") << same << QStringList{"playlist"};
        QTest::newRow("artist") << QByteArray("MusicArtist") << same << QStringList{"albums", "similar"};
        // Credits loaded earlier do not bring their cards while the service is away.
        QTest::newRow("person, no request service") << QByteArray("Person") << same << QStringList{"filmography"};
        // The credits were in the facts all along; setting the flag is enough to bring both cards.
        QTest::newRow("person, request service")
            << QByteArray("Person") << SpotFactsEdit([](SpotlightFacts &f) { f.seerrAvailable = true; })
            << QStringList{"filmography", "appearances", "crew"};
        QTest::newRow("person, request service, crew hidden")
            << QByteArray("Person") << SpotFactsEdit([](SpotlightFacts &f) {
                   f.seerrAvailable = true;
                   f.visibility = spotHiding({"seerrPersonCrew"});
               })
            << QStringList{"filmography", "appearances"};
        // No similar card, although the similar list is filled; the people come from the
        // collection's titles.
        QTest::newRow("box set") << QByteArray("BoxSet") << same
                                 << QStringList{"boxset_items", "people", "playlist_order"};
        QTest::newRow("box set, play order hidden") << QByteArray("BoxSet") << hiding({"playlistOrder"})
                                                    << QStringList{"boxset_items", "people"};
        QTest::newRow("film") << QByteArray("Movie") << same
                              << QStringList{"people", "chapters_extras", "similar", "collections"};
        // The empty byte array is turned into a null type by the test function, so the item has no
        // type at all and falls back to the cards of a film.
        QTest::newRow("no type") << QByteArray() << same
                                 << QStringList{"people", "chapters_extras", "similar", "collections"};
        // Types are compared with their case: "series" is not "Series" and gets the film's cards,
        // without seasons.
        QTest::newRow("type in other case") << QByteArray("series") << same
                                            << QStringList{"people", "chapters_extras", "similar", "collections"};
        // The people card is gone because all three of its sections are hidden. The
        // chapters_extras card stays, for its extras are not hidden.
        QTest::newRow("film, people and chapters hidden")
            << QByteArray("Movie") << hiding({"cast", "crew", "studios", "chapters", "collections"})
            << QStringList{"chapters_extras", "similar"};
        QTest::newRow("film, nothing loaded") << QByteArray("Movie") << SpotFactsEdit([](SpotlightFacts &f) {
            // The facts are replaced as a whole to drop every list, and then only the item and the
            // image source are put back. A type alone must not produce an empty card.
            const AggregatedItem item = spotItem(QStringLiteral("bare"), "Movie");
            f = SpotlightFacts();
            f.item = item;
            f.images = &spotImages();
        }) << QStringList{};
    }
    void catalogueOfEachKind()
    {
        QFETCH(QByteArray, type);
        QFETCH(SpotFactsEdit, edit);
        QFETCH(QStringList, expected);
        // The empty row needs the null pointer: constData() of an empty byte array points at an
        // empty string, which would give the item an empty type instead of none.
        SpotlightFacts facts = spotFullFacts(type.isEmpty() ? nullptr : type.constData());
        edit(facts);
        const QList<SpotlightCardSpec> cards = spotlightCards(facts, currentAppLocalizations());
        QCOMPARE(spotIds(cards), expected);
        // Each card of the list is the one asked for by its id, and every
        // card can take focus somewhere.
        for (const SpotlightCardSpec &card : cards) {
            // Compares the whole card, with sections and summary, so building one card by id
            // cannot drift from building the full list.
            QCOMPARE(spotlightCardFor(facts, card.id, currentAppLocalizations()), std::optional(card));
            // Fact rows cannot take focus, so a card made of them alone would leave the keys with
            // nowhere to go.
            QVERIFY(std::any_of(card.sections.cbegin(), card.sections.cend(),
                                [](const SpotlightSection &s) { return s.focusable; }));
        }
    }

    // An id is answered only if the item's own catalogue holds it. "playlist_order" and "seasons"
    // are real cards of other kinds, and the lists behind them are filled here, yet a film gets
    // neither; an unknown id gives the same empty answer.
    void cardForOutsideTheCatalogue()
    {
        const SpotlightFacts film = spotFullFacts("Movie");
        const AppLocalizations l10n = currentAppLocalizations();
        QCOMPARE(spotlightCardFor(film, QStringLiteral("playlist_order"), l10n), std::nullopt);
        QCOMPARE(spotlightCardFor(film, QStringLiteral("seasons"), l10n), std::nullopt);
        QCOMPARE(spotlightCardFor(film, QStringLiteral("bogus"), l10n), std::nullopt);
        SpotlightFacts noItem = film;
        // Without an item there is no kind to choose by, and the result is an empty list, even
        // with all the other lists filled.
        noItem.item.reset();
        QVERIFY(spotlightCards(noItem, l10n).isEmpty());
        // Built again from the same facts, the cards are equal; a list that
        // grew makes them differ.
        SpotlightFacts grown = film;
        // One title more, 4 instead of 3: the comparison has to notice a change inside a section,
        // with the cards and their order staying the same.
        grown.similar << spotItem(QStringLiteral("sim9"), "Movie");
        QCOMPARE(spotlightCards(film, l10n), spotlightCards(film, l10n));
        QVERIFY(spotlightCards(grown, l10n) != spotlightCards(film, l10n));
    }

    void summaries_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("card");
        QTest::addColumn<SpotFactsEdit>("edit");
        QTest::addColumn<QString>("expected");
        // Runtimes are given in ticks of 100 nanoseconds, 10000 to the millisecond. The total is
        // shared out evenly and the first track takes the remainder: 3,725,000 ms over 12 tracks
        // is 310,416 each with 8 left over, so the sum is exactly 3,725 seconds, 1h 2m and 5
        // seconds that are not shown. A total of 0 leaves the runtime out of every track.
        const auto tracks = [](int count, qint64 totalMs, json ticksOf = json()) {
            return SpotFactsEdit([=](SpotlightFacts &f) {
                f.tracks.clear();
                for (int i = 0; i < count; ++i) {
                    json extra = json::object();
                    // A default json is null and means "not given"; any other value, even one of
                    // the wrong type, goes to each track as it is.
                    if (!ticksOf.is_null())
                        extra["RunTimeTicks"] = ticksOf;
                    else if (totalMs > 0)
                        extra["RunTimeTicks"] = (totalMs / count + (i == 0 ? totalMs % count : 0)) * 10000;
                    f.tracks << spotItem(QStringLiteral("t%1").arg(i), "Audio", extra);
                }
            });
        };
        QTest::newRow("album with its runtime") << QByteArray("MusicAlbum") << "tracks" << tracks(12, 3'725'000)
                                                << "12 tracks · 1h 2m";
        QTest::newRow("album without runtime") << QByteArray("MusicAlbum") << "tracks" << tracks(12, 0) << "12 tracks";
        // The ticks come as text here: 27,000,000,000 are 2,700 seconds, or 45 minutes, so two
        // tracks make 1h 30m.
        QTest::newRow("runtime as text and real") << QByteArray("AudioBook") << "tracks"
                                                  << tracks(2, 0, "27000000000") << "2 tracks · 1h 30m";
        // An array cannot be read as a runtime. The track still counts, and the summary leaves the
        // time out.
        QTest::newRow("runtime unreadable") << QByteArray("AudioBook") << "tracks" << tracks(1, 0, json::array())
                                            << "1 track";
        // The last argument is the server's own episode count, put on a fresh series item; null
        // keeps the item as it was.
        const auto seasons = [](int seasonCount, int episodes, json recursive) {
            return SpotFactsEdit([=](SpotlightFacts &f) {
                f.seasons = spotItems(QStringLiteral("s"), "Season", seasonCount);
                f.seriesEpisodes = spotItems(QStringLiteral("e"), "Episode", episodes);
                if (!recursive.is_null())
                    f.item = spotItem(QStringLiteral("page"), "Series", {{"RecursiveItemCount", recursive}});
            });
        };
        // The episodes loaded win over the server's count: 24 are listed, and the 99 is ignored.
        QTest::newRow("series, episodes loaded") << QByteArray("Series") << "seasons" << seasons(3, 24, 99)
                                                 << "3 seasons · 24 episodes";
        // With no episode loaded the server's count is used, and it may come as text.
        QTest::newRow("series, episodes counted by the server")
            << QByteArray("Series") << "seasons" << seasons(3, 0, "17") << "3 seasons · 17 episodes";
        // A count of zero drops the episodes part altogether, and a single season takes the
        // singular.
        QTest::newRow("series, no episodes") << QByteArray("Series") << "seasons" << seasons(1, 0, 0) << "1 season";
        // The director also appears among the writers with the same id and counts once: two
        // actors, the director and one writer make 4 people.
        QTest::newRow("people and studios") << QByteArray("Movie") << "people" << SpotFactsEdit([](SpotlightFacts &f) {
            f.writers = {spotPerson("d1", "Director", {}), spotPerson("w1", "Writer", {})};
        }) << "4 people · 1 studio";
        QTest::newRow("studios alone") << QByteArray("Movie") << "people"
                                       << SpotFactsEdit([](SpotlightFacts &f) {
                                              f.visibility = spotHiding({"cast", "crew"});
                                          })
                                       << "1 studio";
        QTest::newRow("chapters without extras") << QByteArray("Movie") << "chapters_extras"
                                                 << SpotFactsEdit([](SpotlightFacts &f) { f.extras.clear(); })
                                                 << "1 chapter";
        QTest::newRow("similar, library and service") << QByteArray("Movie") << "similar"
                                                      << SpotFactsEdit([](SpotlightFacts &f) {
                                                             f.seerr = spotSeerrState(true, false, false);
                                                         })
                                                      << "4 titles";
        QTest::newRow("filmography") << QByteArray("Person") << "filmography" << SpotFactsEdit([](SpotlightFacts &) {})
                                     << "2 movies · 1 show";
        // Neither films nor series, so the summary falls back to a plain count of 2 + 1 items.
        QTest::newRow("filmography of episodes") << QByteArray("Person") << "filmography"
                                                 << SpotFactsEdit([](SpotlightFacts &f) {
                                                        f.filmography = spotItems(QStringLiteral("e"), "Episode", 2)
                                                                        + spotItems(QStringLiteral("v"), "MusicVideo", 1);
                                                    })
                                                 << "3 items";
        // The collection gives the card a section but has no part in the summary, and without
        // genres there is no tags part.
        QTest::newRow("request-only details, facts alone with a collection")
            << QByteArray("Movie") << "seerr_details" << SpotFactsEdit([](SpotlightFacts &f) {
                   f.seerrOnly = true;
                   f.seerr = spotSeerrState(false, true, true);
               })
            << "1 fact";
        QTest::newRow("request-only details, all") << QByteArray("Movie") << "seerr_details"
                                                   << SpotFactsEdit([](SpotlightFacts &f) {
                                                          f.seerrOnly = true;
                                                          f.seerr = spotSeerrState(true, true, true);
                                                      })
                                                   << "1 fact · 2 tags";
    }
    void summaries()
    {
        QFETCH(QByteArray, type);
        QFETCH(QString, card);
        QFETCH(SpotFactsEdit, edit);
        QFETCH(QString, expected);
        // Unlike the catalogue test this needs no null check, as every row here names a type.
        SpotlightFacts facts = spotFullFacts(type.constData());
        edit(facts);
        QCOMPARE(spotCard(facts, card).summary, expected);
    }

    void runtimeLabel_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("expected");
        // A part that is zero is left out: 60 minutes read "1h", not "1h 0m". Only when both are
        // zero does the label keep "0m", so that it is not empty.
        QTest::newRow("under an hour") << 45 << "45m";
        QTest::newRow("just under an hour") << 59 << "59m";
        QTest::newRow("one hour") << 60 << "1h";
        QTest::newRow("whole hours") << 120 << "2h";
        QTest::newRow("hours and minutes") << 65 << "1h 5m";
        QTest::newRow("two hours five") << 125 << "2h 5m";
        QTest::newRow("nothing") << 0 << "0m";
    }
    void runtimeLabel()
    {
        QFETCH(int, minutes);
        QFETCH(QString, expected);
        QCOMPARE(spotlightRuntimeLabel(std::chrono::minutes(minutes)), expected);
        // Seconds beyond the minute change nothing.
        QCOMPARE(spotlightRuntimeLabel(std::chrono::minutes(minutes) + std::chrono::seconds(59)), expected);
    }

    // The right to manage the playlist changes one thing only in these checks, whether tracks can
    // be dragged; numbering, album names and the action stay the same.
    void playlistTracks_data()
    {
        QTest::addColumn<bool>("manage");
        QTest::newRow("managed") << true;
        QTest::newRow("not managed") << false;
    }
    void playlistTracks()
    {
        QFETCH(bool, manage);
        SpotlightFacts facts = spotFullFacts("Playlist");
        facts.canManagePlaylist = manage;
        const SpotlightSection section = spotCard(facts, QStringLiteral("playlist")).sections.value(0);
        QCOMPARE(section.body, SpotlightBodyKind::trackList);
        QCOMPARE(section.count, std::optional(3));
        QCOMPARE(section.trackList.reorderable, manage);
        // Numbered by place in the list: the tracks of a playlist come from different albums, so
        // their own numbers would not run in order.
        QVERIFY(section.trackList.numberByPosition && section.trackList.showAlbum);
        QCOMPARE(section.action, SpotlightAction::playTrack);
        // Dragged from 2: dropped before 5 it lands at 4, before 1 at 1.
        QCOMPARE(spotlightPlaylistMoveTarget(2, 5), 4);
        // Moving down loses one place because taking the row out shifts the ones below it up,
        // hence 5 becomes 4. Moving up shifts nothing before the target, so 1 stays 1.
        QCOMPARE(spotlightPlaylistMoveTarget(2, 1), 1);
        // Dropping a row before itself changes nothing.
        QCOMPARE(spotlightPlaylistMoveTarget(2, 2), 2);
    }

    // Albums and books share the "tracks" card but not its look: an album names the artists and
    // separates its discs, while both kinds of book do neither.
    void trackListsOfAlbumsAndBooks_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("hideArtist");
        QTest::addColumn<bool>("discHeaders");
        QTest::newRow("album") << QByteArray("MusicAlbum") << false << true;
        QTest::newRow("audiobook") << QByteArray("AudioBook") << true << false;
        QTest::newRow("book") << QByteArray("Book") << true << false;
    }
    void trackListsOfAlbumsAndBooks()
    {
        QFETCH(QByteArray, type);
        QFETCH(bool, hideArtist);
        QFETCH(bool, discHeaders);
        const SpotlightSection section = spotCard(spotFullFacts(type.constData()), QStringLiteral("tracks")).sections.value(0);
        QCOMPARE(section.trackList.hideArtist, hideArtist);
        QCOMPARE(section.trackList.discHeaders, discHeaders);
        // Dragging and numbering by place belong to playlists; here the order is the album's or
        // the book's own.
        QVERIFY(!section.trackList.reorderable && !section.trackList.numberByPosition);
    }

    // An episode's card groups the series by season, in season order, the
    // page's own season open.
    void moreEpisodesBySeason_data()
    {
        // Kept as JSON so that a row can give the page's season as a number, as text or not at
        // all.
        QTest::addColumn<json>("ownSeason");
        QTest::addColumn<QList<int>>("seasons"); // each episode's season, -1 for none
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<bool>>("expanded");
        QTest::addColumn<QString>("summary");
        // Eight episodes for each of the seasons 0, 1 and 2. The first one, which is the page's
        // own, falls in season 2, matching the row below.
        QList<int> twentyFour;
        for (int i = 0; i < 24; ++i)
            twentyFour << (2 - i % 3); // 2, 1, 0, 2, …: out of order on purpose
        // Season 0 is titled "Specials" and comes first, in number order; the page's season opens
        // although it is the last.
        QTest::newRow("season 2 of three") << json(2) << twentyFour
                                           << QStringList{"Specials", "Season 1", "Season 2"}
                                           << QList<bool>{false, false, true} << "3 seasons · 24 episodes";
        // The page's episode (the first) and the others without a season
        // number join season 1, which opens as the one that holds it.
        QTest::newRow("no season numbers") << json() << QList<int>{-1, 2, -1, 1}
                                           << QStringList{"Season 1", "Season 2"} << QList<bool>{true, false}
                                           << "2 seasons · 4 episodes";
        // The season number is text here and must still match the numeric 1 of the episodes. With
        // a single season the summary leaves the seasons part out.
        QTest::newRow("one season") << json("1") << QList<int>{1, 1, 1} << QStringList{"Season 1"} << QList<bool>{true}
                                    << "3 episodes";
    }
    void moreEpisodesBySeason()
    {
        QFETCH(json, ownSeason);
        QFETCH(QList<int>, seasons);
        QFETCH(QStringList, titles);
        QFETCH(QList<bool>, expanded);
        QFETCH(QString, summary);
        SpotlightFacts facts = spotFullFacts("Episode");
        QList<AggregatedItem> episodes;
        for (int i = 0; i < seasons.size(); ++i) {
            // The numbers fall as the list goes on, 100, 99, 98, so the episodes arrive backwards
            // and the order check further down passes only if the card sorts them.
            json extra = {{"IndexNumber", 100 - i}};
            // For -1 the field is left out entirely; no row sends a negative season to the code.
            if (seasons[i] >= 0)
                extra["ParentIndexNumber"] = seasons[i];
            // The first episode takes the page's id, so the series list contains the page itself,
            // as a real one would.
            episodes << spotItem(i == 0 ? QStringLiteral("page") : QStringLiteral("e%1").arg(i), "Episode", extra);
        }
        json page = {{"SeriesId", "series"}};
        if (!ownSeason.is_null())
            page["ParentIndexNumber"] = ownSeason;
        facts.item = spotItem(QStringLiteral("page"), "Episode", page);
        // The facts also hold the four episodes of the shown season. The longer list has to win:
        // the sections together must list as many episodes as the row gave.
        facts.seriesEpisodes = episodes;
        const SpotlightCardSpec card = spotCard(facts, QStringLiteral("episodes"));
        QCOMPARE(spotSectionTitles(card), titles);
        QList<bool> open;
        int listed = 0;
        for (const SpotlightSection &section : card.sections) {
            open << section.initiallyExpanded;
            QVERIFY(section.collapsible);
            QCOMPARE(section.id.left(7), QStringLiteral("season_"));
            QCOMPARE(section.count, std::optional(int(section.items.size())));
            listed += int(section.items.size());
            // Episodes in their order within a season.
            for (qsizetype i = 1; i < section.items.size(); ++i)
                QVERIFY(section.items[i - 1].indexNumber() <= section.items[i].indexNumber());
        }
        QCOMPARE(open, expanded);
        // Grouping must not change the number of episodes, including those that came without a
        // season.
        QCOMPARE(listed, seasons.size());
        QCOMPARE(card.summary, summary);
        QCOMPARE(card.modalTitle, std::optional(QStringLiteral("More Episodes")));
    }

    // The page asks for the whole series while an episode's card lists one season.
    void seriesEpisodesWanted_data()
    {
        // The whole series is wanted under three conditions at once: the page is an episode, the
        // list has not been loaded, and the card that would show it is not hidden. Each later row
        // breaks one of them and so turns the answer to false.
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<bool>("wanted");
        QTest::newRow("episode") << QByteArray("Episode") << false << QStringList() << true;
        QTest::newRow("episode, loaded") << QByteArray("Episode") << true << QStringList() << false;
        QTest::newRow("episode, card hidden") << QByteArray("Episode") << false << QStringList{"moreEpisodes"} << false;
        QTest::newRow("season") << QByteArray("Season") << false << QStringList() << false;
    }
    void seriesEpisodesWanted()
    {
        QFETCH(QByteArray, type);
        QFETCH(bool, loaded);
        QFETCH(QStringList, hidden);
        QFETCH(bool, wanted);
        SpotlightFacts facts = spotFullFacts(type.constData());
        facts.seriesEpisodesLoaded = loaded;
        facts.visibility = spotHiding(hidden);
        QCOMPARE(spotlightWantsSeriesEpisodes(facts), wanted);
        // Until they come, the card lists the shown season.
        if (wanted)
            QCOMPARE(spotCard(facts, QStringLiteral("episodes")).sections.value(0).items, facts.seasonEpisodes);
    }

    void peopleCard()
    {
        SpotlightFacts facts = spotFullFacts("Movie");
        // One person, Dana, with the same id in three entries across both lists. The entries
        // without a role count as the plain job, the other one keeps its own text.
        facts.directors = {spotPerson("d1", "Dana", {}), spotPerson("d1", "Dana", "Co-Director")};
        // Wes has no id and is kept by his name; the last entry has neither id nor name and must
        // vanish, role or not.
        facts.writers = {spotPerson("d1", "Dana", {}), spotPerson({}, "Wes", "Screenplay"), spotPerson({}, {}, "Nobody")};
        const SpotlightCardSpec card = spotCard(facts, QStringLiteral("people"));
        QCOMPARE(spotSectionTitles(card), (QStringList{"Cast", "Crew", "Studios"}));
        const SpotlightSection &crew = card.sections[1];
        QCOMPARE(crew.body, SpotlightBodyKind::peopleGrid);
        QCOMPARE(crew.people.size(), 2);
        // A director who also wrote is listed once, with every role once.
        QCOMPARE(crew.people[0].roles, (QStringList{"DIRECTOR", "Co-Director", "WRITER"}));
        // The roles are also joined into the person's single role text, one to a line, in the
        // order in which they were found.
        QCOMPARE(crew.people[0].person.role, QStringLiteral("DIRECTOR\nCo-Director\nWRITER"));
        QCOMPARE(crew.people[1].person.name, QStringLiteral("Wes"));
        // Two actors, Dana and Wes. Dana's three entries count as one person.
        QCOMPARE(card.summary, QStringLiteral("4 people · 1 studio"));
        // Nobody here has a picture and there is no fallback yet, so the card has no address at
        // all rather than an empty one.
        QCOMPARE(card.imageUrl, std::nullopt);

        // Hiding only the cast keeps crew and studios.
        facts.visibility = spotHiding({"cast"});
        QCOMPARE(spotSectionTitles(spotCard(facts, QStringLiteral("people"))), (QStringList{"Crew", "Studios"}));

        // A studio's logo comes from the production companies.
        facts.studioCompanies = {{QStringLiteral("https://logos.test/a.png"), QStringLiteral("Studio A Ltd.")}};
        facts.fallbackImageUrl = QStringLiteral("fallback");
        const SpotlightCardSpec withLogo = spotCard(facts, QStringLiteral("people"));
        QCOMPARE(withLogo.sections.last().studios.value(0),
                 (SpotlightStudioRow{QStringLiteral("Studio A"), QStringLiteral("https://logos.test/a.png")}));
        // The logo belongs to the studio's row; the card itself still takes the fallback picture.
        QCOMPARE(withLogo.imageUrl, std::optional(QStringLiteral("fallback")));
    }

    void boxSetPeopleOnceEach()
    {
        SpotlightFacts facts = spotFullFacts("BoxSet");
        // Ann plays in both films and also produces the second. Dir has no id and is known by
        // name; the entry with only a role is dropped.
        facts.collectionItems = {
            spotItem(QStringLiteral("c1"), "Movie",
                     {{"People", json::array({{{"Id", "a1"}, {"Name", "Ann"}, {"Role", "Queen"}, {"Type", "Actor"}},
                                              {{"Name", "Dir"}, {"Type", "Director"}},
                                              {{"Role", "Nameless"}, {"Type", "Actor"}}})}}),
            spotItem(QStringLiteral("c2"), "Movie",
                     {{"People", json::array({{{"Id", "a1"}, {"Name", "Ann"}, {"Role", "Princess"}, {"Type", "Actor"}},
                                              {{"Id", "a1"}, {"Name", "Ann"}, {"Type", "Producer"}}})}})};
        const SpotlightCardSpec card = spotCard(facts, QStringLiteral("people"));
        QCOMPARE(spotSectionTitles(card), (QStringList{"Cast", "Crew", "Studios"}));
        QCOMPARE(card.sections[0].people.size(), 1);
        // The first film's role stays; the second film's "Princess" is not added, unlike the crew
        // of a single film, whose roles are gathered.
        QCOMPARE(card.sections[0].people[0].person.role, QStringLiteral("Queen"));
        QCOMPARE(card.sections[1].people.size(), 2); // Dir, and Ann as producer
        // Three rows but two people: Ann stands in both sections and is counted once for the card.
        QCOMPARE(card.summary, QStringLiteral("2 people · 1 studio"));
    }

    void similarSections_data()
    {
        // The two empty titles are the genre chips and the facts, which lead this card for a
        // library title. The facts are for reading only, hence the false in second place. The
        // source changes only the title of the library's section.
        QTest::addColumn<SimilarSource>("source");
        QTest::addColumn<bool>("library");
        QTest::addColumn<bool>("seerrOnly");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QList<bool>>("focusable");
        QTest::newRow("server's similar with the service's")
            << SimilarSource::jellyfin << true << false << QStringList{"", "", "Similar", "Similar (Seerr)"}
            << QList<bool>{true, false, true, true};
        QTest::newRow("movie database similarity")
            << SimilarSource::tmdb << true << false << QStringList{"", "", "TMDb Similarity", "Similar (Seerr)"}
            << QList<bool>{true, false, true, true};
        QTest::newRow("own recommendations")
            << SimilarSource::velkora << true << false
            << QStringList{"", "", "TarvoTV Recommends", "Similar (Seerr)"} << QList<bool>{true, false, true, true};
        // Without library titles the service's section is the only one and is called plainly
        // "Similar", as there is nothing to tell it apart from.
        QTest::newRow("service's alone") << SimilarSource::jellyfin << false << false << QStringList{"", "", "Similar"}
                                         << QList<bool>{true, false, true};
        // Chips and facts are missing here because a request-only title shows them on its own
        // details card.
        QTest::newRow("request-only title") << SimilarSource::jellyfin << true << true
                                            << QStringList{"Similar", "Similar (Seerr)"} << QList<bool>{true, true};
    }
    void similarSections()
    {
        QFETCH(SimilarSource, source);
        QFETCH(bool, library);
        QFETCH(bool, seerrOnly);
        QFETCH(QStringList, titles);
        QFETCH(QList<bool>, focusable);
        SpotlightFacts facts = spotFullFacts("Movie");
        facts.similarSource = source;
        facts.seerrOnly = seerrOnly;
        facts.seerr = spotSeerrState(true, true, false);
        if (!library)
            facts.similar.clear();
        const SpotlightCardSpec card = spotCard(facts, QStringLiteral("similar"));
        QCOMPARE(spotSectionTitles(card), titles);
        QList<bool> focus;
        for (const SpotlightSection &section : card.sections)
            focus << section.focusable;
        QCOMPARE(focus, focusable);
        if (!seerrOnly) {
            QCOMPARE(card.sections[0].body, SpotlightBodyKind::seerrItemChips);
            QCOMPARE(card.sections[1].body, SpotlightBodyKind::seerrStats);
            // No count at all, as opposed to 0: the facts section has no number to show beside it.
            QCOMPARE(card.sections[1].count, std::nullopt);
        }
        // The picture: the first library title's (none here, and no
        // fallback), else the service's first backdrop.
        QCOMPARE(card.imageUrl, library ? std::nullopt : std::optional(kSpotRoot + "/t/p/w1280/another.jpg"));
    }

    void seerrDetailsSections()
    {
        SpotlightFacts facts = spotFullFacts("Movie");
        facts.seerrOnly = true;
        facts.seerr = spotSeerrState(true, true, true);
        const SpotlightCardSpec card = spotCard(facts, QStringLiteral("seerr_details"));
        QCOMPARE(card.sections.size(), 3);
        QCOMPARE(card.sections[0].body, SpotlightBodyKind::seerrTags);
        QCOMPARE(card.sections[0].title, QStringLiteral("Genres and Tags"));
        QCOMPARE(card.sections[0].count, std::optional(2));
        QCOMPARE(card.sections[0].tagChips.value(1).name, QStringLiteral("Action"));
        QCOMPARE(card.sections[1].body, SpotlightBodyKind::seerrStats);
        QVERIFY(!card.sections[1].focusable);
        QCOMPARE(card.sections[2].body, SpotlightBodyKind::seerrCollection);
        // The record has the number 10; the section carries it as text.
        QCOMPARE(card.sections[2].collectionId, QStringLiteral("10"));
        QCOMPARE(card.sections[2].collectionImageUrl, std::optional(kSpotRoot + "/t/p/w1280/saga.jpg"));
        // The banner section has no heading of its own.
        QCOMPARE(card.sections[2].title, QString());
        // Hiding the genres section leaves facts and banner.
        facts.visibility = spotHiding({"seerrGenresTags"});
        QCOMPARE(spotCard(facts, QStringLiteral("seerr_details")).sections.size(), 2);
    }

    void chaptersAndExtras()
    {
        SpotlightFacts facts = spotFullFacts("Movie");
        // The two trailers stand apart on purpose, to show that they are gathered in one section.
        // "ThemeSong" has no section of its own and goes to the general "Extras".
        facts.extras = {spotItem(QStringLiteral("tr"), "Video", {{"ExtraType", "Trailer"}}),
                        spotItem(QStringLiteral("bts"), "Video", {{"ExtraType", "BehindTheScenes"}}),
                        spotItem(QStringLiteral("odd"), "Video", {{"ExtraType", "ThemeSong"}}),
                        spotItem(QStringLiteral("tr2"), "Video", {{"ExtraType", "Trailer"}})};
        const SpotlightCardSpec card = spotCard(facts, QStringLiteral("chapters_extras"));
        QCOMPARE(spotSectionTitles(card), (QStringList{"Chapters", "Extras", "Behind the Scenes", "Trailers"}));
        QCOMPARE(card.sections[0].body, SpotlightBodyKind::chaptersGrid);
        QCOMPARE(card.sections[0].action, SpotlightAction::playChapter);
        // The section lists the page's own item, since the chapters are part of it; the count
        // below is that of the chapters.
        QCOMPARE(idsOf(card.sections[0].items), QStringList{"page"});
        QCOMPARE(card.sections[0].count, std::optional(1));
        QCOMPARE(idsOf(card.sections[3].items), (QStringList{"tr", "tr2"}));
        QCOMPARE(card.sections[3].action, SpotlightAction::playItem);
        // The card's picture is the first chapter's: item "page", chapter 0, tag "c0".
        QCOMPARE(card.imageUrl, std::optional(QStringLiteral("chapter:page:0:480:c0")));
        // All four extras count, whichever section they ended up in.
        QCOMPARE(card.summary, QStringLiteral("1 chapter · 4 extras"));
    }

    void collectionsWithMissingTitles()
    {
        SpotlightFacts facts = spotFullFacts("Movie");
        // The server name separates the two sorts of titles: "s" for the library's own, "seerr"
        // for those known only to the request service.
        const auto dated = [](const char *id, int year, const char *server = "s") {
            return AggregatedItem(QString::fromLatin1(id), QString::fromLatin1(server),
                                  json{{"Id", id}, {"Type", "Movie"}, {"ProductionYear", year}});
        };
        ParentCollection saga{QStringLiteral("bs"), QStringLiteral("Saga"), spotItem(QStringLiteral("bs"), "BoxSet"),
                              {dated("m1", 2001), dated("m2", 2005), dated("m3", 2010)},
                              {dated("tmdb:9", 2003, "seerr"), dated("tmdb:8", 2020, "seerr")}};
        facts.parentCollections = {saga};
        facts.showMissingCollectionItems = true;
        const SpotlightSection shown = spotCard(facts, QStringLiteral("collections")).sections.value(0);
        QCOMPARE(shown.title, QStringLiteral("Saga"));
        // The box set itself leads, then both lists are merged by year: 2001, 2003 (tmdb:9), 2005,
        // 2010, 2020 (tmdb:8). Simply appending the missing titles would put tmdb:9 after m3.
        QCOMPARE(idsOf(shown.items), (QStringList{"bs", "m1", "tmdb:9", "m2", "m3", "tmdb:8"}));
        // The box set counts as an entry too: 1 + 3 + 2.
        QCOMPARE(shown.count, std::optional(6));
        facts.showMissingCollectionItems = false;
        QCOMPARE(idsOf(spotCard(facts, QStringLiteral("collections")).sections.value(0).items),
                 (QStringList{"bs", "m1", "m2", "m3"}));
    }

    void collectionItemsByKind()
    {
        SpotlightFacts facts = spotFullFacts("BoxSet");
        // With neither films nor series among them, everything goes into the one mixed section and
        // the summary speaks of items.
        facts.collectionItems = spotItems(QStringLiteral("v"), "MusicVideo", 2);
        const SpotlightCardSpec others = spotCard(facts, QStringLiteral("boxset_items"));
        QCOMPARE(spotSectionTitles(others), QStringList{"Movies & Shows"});
        QCOMPARE(others.summary, QStringLiteral("2 items"));
        facts.collectionItems << spotItems(QStringLiteral("m"), "Movie", 1) << spotItems(QStringLiteral("s"), "Series", 2);
        const SpotlightCardSpec mixed = spotCard(facts, QStringLiteral("boxset_items"));
        // Films and series now have sections of their own, and the two music videos stay in the
        // mixed one at the end. The summary then names only films and shows.
        QCOMPARE(spotSectionTitles(mixed), (QStringList{"Movies", "Series", "Movies & Shows"}));
        QCOMPARE(mixed.summary, QStringLiteral("1 movie · 2 shows"));
    }

    void itemImages_data()
    {
        QTest::addColumn<AggregatedItem>("item");
        QTest::addColumn<std::optional<QString>>("poster");
        QTest::addColumn<std::optional<QString>>("landscape");
        // Items of the media server; their pictures are found through tags, not paths.
        const auto server = [](const char *id, const char *type, json extra) {
            return spotItem(QString::fromLatin1(id), type, std::move(extra));
        };
        // Items of the request service, marked by the server name "seerr"; their pictures are
        // paths below the image root. The extra fields are merged last and may replace the id or
        // the type.
        const auto seerr = [](const char *id, json extra) {
            json raw = {{"Id", id}, {"Type", "Movie"}};
            raw.update(extra);
            return AggregatedItem(QString::fromLatin1(id), QStringLiteral("seerr"), raw);
        };
        // The columns hold optional strings, and a row must stream exactly that type; a plain
        // string would not fit the column.
        const auto url = [](const QString &text) { return std::optional(text); };
        QTest::newRow("library film") << server("m", "Movie", {{"ImageTags", {{"Primary", "pt"}, {"Thumb", "tt"}}}})
                                      << url("primary:m:-:360:pt") << url("thumb:m:640:tt");
        // The tag directly on the item serves when there is no ImageTags entry. It gives a poster
        // only, not a landscape picture.
        QTest::newRow("tag from the list entry") << server("m", "Movie", {{"PrimaryImageTag", "lt"}})
                                                 << url("primary:m:-:360:lt") << std::optional<QString>();
        QTest::newRow("request-service film")
            << seerr("tmdb:5", {{"PosterPath", "/p.jpg"}, {"BackdropPath", "/b.jpg"}})
            << url(kSpotRoot + "/t/p/w342/p.jpg") << url(kSpotRoot + "/t/p/w1280/b.jpg");
        QTest::newRow("request-service person") << seerr("tmdb:7", {{"ProfilePath", "/face.jpg"}})
                                                << url(kSpotRoot + "/t/p/w500/face.jpg") << std::optional<QString>();
        QTest::newRow("request-service, nothing") << seerr("tmdb:7", json::object()) << std::optional<QString>()
                                                  << std::optional<QString>();
        // A box set is asked for its poster even without a tag, written as "-" in the address.
        // Other items without a tag, such as the episode in the next row, get no poster.
        QTest::newRow("box set without tag") << server("bs", "BoxSet", json::object()) << url("primary:bs:-:360:-")
                                             << std::optional<QString>();
        QTest::newRow("episode with its series' backdrop")
            << server("e", "Episode", {{"ParentBackdropItemId", "series"}, {"ParentBackdropImageTags", {"pb"}}})
            << std::optional<QString>() << url("backdrop:series:640:0:pb");
        QTest::newRow("own backdrop first")
            << server("e", "Episode",
                      {{"BackdropImageTags", {"b1", "b2"}}, {"ParentBackdropItemId", "series"},
                       {"ParentBackdropImageTags", {"pb"}}})
            << std::optional<QString>() << url("backdrop:e:640:0:b1");
        // A movie-database id or the request service's server never reaches
        // the media server, whatever tags it carries.
        QTest::newRow("tmdb id with tags")
            << server("tmdb:3", "Movie", {{"ImageTags", {{"Primary", "pt"}, {"Thumb", "tt"}}}, {"BackdropImageTags", {"b"}}})
            << std::optional<QString>() << std::optional<QString>();
        // The id "42" looks like any other here, so the server name alone has to keep the item
        // away from the media server, for its parent's backdrop as well.
        QTest::newRow("request-service item with tags")
            << seerr("42", {{"ImageTags", {{"Primary", "pt"}, {"Thumb", "tt"}}}, {"BackdropImageTags", {"b"}},
                            {"ParentBackdropItemId", "x"}, {"ParentBackdropImageTags", {"pb"}}})
            << std::optional<QString>() << std::optional<QString>();
        // Only a path below the root is accepted. A full address in its place gives no picture and
        // is not passed on.
        QTest::newRow("path outside the image root") << seerr("tmdb:5", {{"PosterPath", "https://elsewhere/p.jpg"}})
                                                     << std::optional<QString>() << std::optional<QString>();
        // A number or a boolean where a tag should be text counts as no tag; it is neither
        // converted nor an error.
        QTest::newRow("ill-typed tags") << server("m", "Movie", {{"ImageTags", {{"Primary", 5}}}, {"PrimaryImageTag", true}})
                                        << std::optional<QString>() << std::optional<QString>();
    }
    void itemImages()
    {
        QFETCH(AggregatedItem, item);
        QFETCH(std::optional<QString>, poster);
        QFETCH(std::optional<QString>, landscape);
        QCOMPARE(spotlightItemImageUrl(spotImages(), item, kSpotRoot), poster);
        QCOMPARE(spotlightLandscapeImageUrl(spotImages(), item, kSpotRoot), landscape);
        // The fallback fills in only where no landscape picture was found and never replaces one.
        QCOMPARE(spotlightLandscapeImageUrl(spotImages(), item, kSpotRoot, QStringLiteral("fb")),
                 std::optional(landscape.value_or(QStringLiteral("fb"))));
    }

    void personImages()
    {
        // A library person with a tag gets the server's picture, although a profile path is given
        // as well.
        QCOMPARE(spotlightPersonImageUrl(spotImages(), 200, QStringLiteral("/f.jpg"), kSpotRoot, QStringLiteral("p1"),
                                         QStringLiteral("tag")),
                 std::optional(QStringLiteral("primary:p1:-:200:tag")));
        // With a movie-database id the tag is ignored and the profile path is used; the server is
        // not asked.
        QCOMPARE(spotlightPersonImageUrl(spotImages(), 200, QStringLiteral("/f.jpg"), kSpotRoot,
                                         QStringLiteral("tmdb:1"), QStringLiteral("tag")),
                 std::optional(kSpotRoot + "/t/p/w185/f.jpg"));
        // Neither a tag nor a path: no address, even though the id is a library one.
        QCOMPARE(spotlightPersonImageUrl(spotImages(), 200, {}, kSpotRoot, QStringLiteral("p1")), std::nullopt);
    }

    void personCardBackdrops()
    {
        // The film f1 is listed twice and f2 has no backdrop, so three titles leave one candidate.
        const QList<PersonBackdropCandidate> local = collectPersonLocalBackdrops(
            spotImages(), {spotItem(QStringLiteral("f1"), "Movie", {{"BackdropImageTags", {"b"}}}),
                           spotItem(QStringLiteral("f2"), "Movie"),
                           spotItem(QStringLiteral("f1"), "Movie", {{"BackdropImageTags", {"b"}}})});
        QCOMPARE(local.size(), 1);
        // The key holds the item and the tag but no size, so the same picture is recognized
        // whether it is used on a card or behind the page.
        QCOMPARE(local[0].key, QStringLiteral("local:f1:b"));
        QCOMPARE(local[0].cardUrl, QStringLiteral("backdrop:f1:960:0:b"));
        QCOMPARE(local[0].heroUrl, QStringLiteral("backdrop:f1:1920:0:b"));
        // Two credits with the same backdrop give one candidate.
        const QList<PersonBackdropCandidate> cast = collectPersonSeerrBackdrops(
            kSpotRoot, {spotCredit(1, "A", "/a.jpg"), spotCredit(2, "B", "/b.jpg"), spotCredit(3, "C", "/a.jpg"),
                        spotCredit(4, "D")});
        QCOMPARE(cast.size(), 2);
        const QString a = kSpotRoot + "/t/p/w1280/a.jpg";
        const QString b = kSpotRoot + "/t/p/w1280/b.jpg";
        // The only local picture is the hero's: the filmography and the
        // appearances take the two cast pictures, the crew any of the three.
        for (quint32 seed = 0; seed < 20; ++seed) {
            // Twenty different seeds, each repeatable: the rules have to hold for whatever the
            // generator picks, not for one lucky draw.
            QRandomGenerator random(seed);
            const QMap<QString, QString> picked = personCardBackdropsFor(cast, {}, local, local[0].key, random);
            // Compared as a set: either card may have either picture, but if both had the same one
            // the set would hold a single entry and differ.
            QCOMPARE(QSet<QString>({picked.value("filmography"), picked.value("appearances")}), QSet<QString>({a, b}));
            QVERIFY(QStringList({a, b, local[0].cardUrl}).contains(picked.value("crew")));
        }
        QRandomGenerator random(1);
        // With no candidates the map is empty, so the cards go on to look for a picture in their
        // lists.
        QVERIFY(personCardBackdropsFor({}, {}, {}, std::nullopt, random).isEmpty());

        // The person cards take them before any list picture.
        SpotlightFacts facts = spotFullFacts("Person");
        facts.seerrAvailable = true;
        // Nothing is chosen for the appearances, so that card has to fall back to its first
        // credit, which has no backdrop, and ends up with the poster "/p1.jpg".
        facts.cardBackdrops = {{QStringLiteral("filmography"), QStringLiteral("chosen-f")},
                               {QStringLiteral("crew"), QStringLiteral("chosen-c")}};
        const QList<SpotlightCardSpec> cards = spotlightCards(facts, currentAppLocalizations());
        QCOMPARE(cards.value(0).imageUrl, std::optional(QStringLiteral("chosen-f")));
        QCOMPARE(cards.value(1).imageUrl, std::optional(kSpotRoot + "/t/p/w342/p1.jpg"));
        QCOMPARE(cards.value(2).imageUrl, std::optional(QStringLiteral("chosen-c")));
        QCOMPARE(cards.value(1).sections.value(0).showCredit, true);
    }

    // The facts of a page read from its view model over the fake server: a
    // series gives its seasons card with the episodes the page loads.
    void factsFromTheViewModel()
    {
        DetailRig rig;
        auto page = rig.page(rig.first(QStringLiteral("Series")));
        awaitTask(page->load());
        QCOMPARE(page->state(), ItemDetailState::ready);
        // The seasons may still be on their way when load() has finished, so the test keeps the
        // event loop running until they are there, for 10 seconds at most.
        QTRY_VERIFY_WITH_TIMEOUT(page->series().seasonsLoaded(), 10000);
        SpotlightFacts facts = spotlightFactsOf(*page, {kSpotRoot, {}, {}, {}, 0});
        QVERIFY(facts.images);
        // A series page has no episode card to fill, so it does not ask for the whole list.
        QVERIFY(!spotlightWantsSeriesEpisodes(facts));
        const AppLocalizations l10n = currentAppLocalizations();
        std::optional<SpotlightCardSpec> seasons = spotlightCardFor(facts, QStringLiteral("seasons"), l10n);
        QVERIFY(seasons);
        QCOMPARE(seasons->sections.value(0).items.size(), page->series().seasons().size());
        QCOMPARE(spotIds(spotlightCards(facts, l10n)).value(0), QStringLiteral("seasons"));

        awaitTask(page->series().loadAllSeriesEpisodes());
        QVERIFY(page->series().allSeriesEpisodesLoaded());
        // The facts have to be read again: the ones above were taken before the episodes came, and
        // the card is built from the facts and not from the page.
        facts = spotlightFactsOf(*page, {kSpotRoot, {}, {}, {}, 0});
        seasons = spotlightCardFor(facts, QStringLiteral("seasons"), l10n);
        QVERIFY(seasons);
        // Both numbers come from the fake server's data, so the expected text is put together from
        // the page's own lists and the translated counts instead of being written out.
        QCOMPARE(seasons->summary, l10n.spotlightSeasonsCount(int(page->series().seasons().size())) + QStringLiteral(" · ")
                                       + l10n.spotlightEpisodesCount(int(page->series().allSeriesEpisodes().size())));
        QVERIFY(seasons->imageUrl);
    }
};

TARVO_TEST_GUILESS_MAIN(SpotlightCardsTest)
#include "test_spotlight_cards.moc"
