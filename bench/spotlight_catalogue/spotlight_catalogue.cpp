// What it costs to build a series page's spotlight cards, next to copying
// the lists the cards are built from.
//
// Ours: spotlightCards over the facts of a series of 10 seasons of 20
// episodes with 50 actors, 5 directors and 5 writers, 24 chapters, 12
// extras, 20 similar titles, 3 studios and a parent collection of 6 films,
// every picture tagged. Plain: a loop copying the same lists (seasons,
// episodes, people, chapters, extras, similar titles, the collection) into
// plain structs of their ids, names and roles. The two alternate, 500 times
// each after a warm-up; the medians of one rebuild are printed.
//
// Usage: spotlight_catalogue [rebuilds]
#include "data/models/aggregated_item.h"
#include "l10n/app_localizations.h"
#include "server_core/api/image_api.h"
#include "ui/screens/detail/spotlight/spotlight_cards.h"

#include "../support/bench_figures.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocale>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace tarvo;
using SteadyClock = std::chrono::steady_clock;
using json = nlohmann::json;

// Addresses as a server binding writes them.
class BenchImageApi final : public ImageApi {
public:
    // Each size that is given brings its own trailing '&', so quality, which is always written,
    // needs no separator before it whether or not a size came first; the tag comes last and brings
    // a leading one. A width of 300 and the tag ab12 give maxWidth=300&quality=90&tag=ab12, and
    // with nothing given the result is just quality=90.
    static QString query(std::optional<int> w, std::optional<int> h, const std::optional<QString> &tag)
    {
        QString q;
        if (w)
            q += QStringLiteral("maxWidth=") + QString::number(*w) + u'&';
        if (h)
            q += QStringLiteral("maxHeight=") + QString::number(*h) + u'&';
        q += QStringLiteral("quality=90");
        if (tag)
            q += QStringLiteral("&tag=") + *tag;
        return q;
    }
    // The picture addresses with a query are put together here. The image argument is a piece of
    // path and not just a type name, which lets backdrops and chapters pass their index in it, as
    // in Backdrop/0.
    QString item(const QString &id, const QString &image, std::optional<int> w, std::optional<int> h,
                 const std::optional<QString> &tag) const
    {
        return QStringLiteral("http://127.0.0.1:8096/Items/") + id + QStringLiteral("/Images/") + image + u'?'
               + query(w, h, tag);
    }
    QString getPrimaryImageUrl(const QString &id, std::optional<int> w, std::optional<int> h,
                               const std::optional<QString> &tag) const override
    {
        return item(id, QStringLiteral("Primary"), w, h, tag);
    }
    QString getBackdropImageUrl(const QString &id, int w, int index, const std::optional<QString> &tag) const override
    {
        return item(id, QStringLiteral("Backdrop/") + QString::number(index), w, std::nullopt, tag);
    }
    QString getThumbImageUrl(const QString &id, int w, const std::optional<QString> &tag) const override
    {
        return item(id, QStringLiteral("Thumb"), w, std::nullopt, tag);
    }
    QString getLogoImageUrl(const QString &id, int w, const std::optional<QString> &tag) const override
    {
        return item(id, QStringLiteral("Logo"), w, std::nullopt, tag);
    }
    QString getBannerImageUrl(const QString &id, int w, const std::optional<QString> &tag) const override
    {
        return item(id, QStringLiteral("Banner"), w, std::nullopt, tag);
    }
    QString getChapterImageUrl(const QString &id, int index, int w, const std::optional<QString> &tag) const override
    {
        return item(id, QStringLiteral("Chapter/") + QString::number(index), w, std::nullopt, tag);
    }
    QString getUserImageUrl(const QString &id) const override { return QStringLiteral("http://127.0.0.1:8096/Users/") + id; }
    // No tile address is built: the answer is a null string whatever is asked for.
    QString getTrickplayTileImageUrl(const QString &, int, const std::optional<QString> &, int) const override
    {
        return {};
    }
};

// A server's item id: 32 hex digits that look random (as the servers' do).
std::string hexId(int kind, int n)
{
    // The same pair gives the same id in every run and every call, so an episode can name its
    // season by hashing the season's pair again. The kind keeps the groups of items apart, and the
    // colon keeps pairs such as 1, 12 and 11, 2 from making the same seed.
    const QByteArray seed = QByteArray::number(kind) + ':' + QByteArray::number(n);
    return QCryptographicHash::hash(seed, QCryptographicHash::Md5).toHex().toStdString();
}

AggregatedItem benchItem(int kind, int n, const char *type, json extra = json::object())
{
    const std::string id = hexId(kind, n);
    // The first 8 of the id's 32 digits serve as the tag, so picture tags differ between items as
    // the ids do.
    const std::string tag = id.substr(0, 8);
    json raw = {{"Id", id},
                {"Name", QStringLiteral("%1 %2").arg(QLatin1String(type)).arg(n).toStdString()},
                {"Type", type},
                {"ImageTags", {{"Primary", tag}, {"Thumb", tag}}},
                {"BackdropImageTags", {tag}},
                {"ProductionYear", 1990 + n % 30},
                {"RunTimeTicks", 27'000'000'000LL},
                {"UserData", {{"Played", n % 3 == 0}, {"IsFavorite", false}}}};
    // Merged last, so the caller's keys win over the common ones. The merge is shallow: an extra
    // ImageTags object would replace the whole one above instead of adding to it.
    raw.update(extra);
    return AggregatedItem(QString::fromStdString(id), QStringLiteral("server"), std::move(raw));
}

// The id, name and role follow from the number alone and not from the type. Two calls with the
// same number and different types therefore describe one person with two jobs, which the writers
// in seriesFacts rely on.
ItemPerson benchPerson(int n, const char *type)
{
    ItemPerson person;
    person.id = QString::fromStdString(hexId(9, n));
    person.name = QStringLiteral("Person %1").arg(n);
    person.role = QStringLiteral("Role %1").arg(n);
    person.type = QString::fromLatin1(type);
    person.primaryImageTag = QStringLiteral("pt%1").arg(n);
    return person;
}

// The result keeps a bare pointer to the image API and does not own it, so the API object has to
// outlive the facts.
SpotlightFacts seriesFacts(const ImageApi &images)
{
    json chapters = json::array();
    // The LL suffix makes the start positions 64-bit products; the last one, 23 times
    // 3,000,000,000, is far beyond a 32-bit int.
    for (int i = 0; i < 24; ++i)
        chapters.push_back({{"Name", QStringLiteral("Chapter %1").arg(i).toStdString()},
                            {"StartPositionTicks", i * 3'000'000'000LL},
                            {"ImageTag", QStringLiteral("c%1").arg(i).toStdString()}});
    json studios = json::array({{{"Name", "North Studio"}, {"Id", "1"}}, {{"Name", "South Pictures"}, {"Id", "2"}},
                                {{"Name", "East Films Ltd."}, {"Id", "3"}}});
    SpotlightFacts f;
    f.item = benchItem(1, 0, "Series", {{"Chapters", chapters}, {"Studios", studios}, {"RecursiveItemCount", 200}});
    f.images = &images;
    f.imageRoot = QStringLiteral("https://image.tmdb.org");
    for (int s = 0; s < 10; ++s) {
        f.seasons << benchItem(2, s, "Season", {{"IndexNumber", s + 1}});
        // Episodes are numbered through the whole series, s * 20 + e, giving 0 to 199 without
        // repeats, and they lie in the list in that order. The two picks below depend on it.
        for (int e = 0; e < 20; ++e)
            f.seriesEpisodes << benchItem(3, s * 20 + e, "Episode",
                                          {{"ParentIndexNumber", s + 1}, {"IndexNumber", e + 1},
                                           {"SeasonId", hexId(2, s)}, {"SeriesName", "The Series"}});
    }
    f.seriesEpisodesLoaded = true;
    // Index 42 is 2 * 20 + 2, which is season 3, episode 3. The episodes must already be filled in
    // here.
    f.nextUp = f.seriesEpisodes.at(42);
    // The first 20 entries are exactly season 1.
    f.seasonEpisodes = f.seriesEpisodes.mid(0, 20);
    ItemPersonList actors;
    for (int i = 0; i < 50; ++i)
        actors.push_back(benchPerson(i, "Actor"));
    f.actors = spotlightPersonRows(actors);
    for (int i = 0; i < 5; ++i)
        f.directors.push_back(benchPerson(50 + i, "Director"));
    // The numbers come out as 50, 56, 52, 58 and 54. Three of them are directors from 50 to 54 and
    // two are new, so the 60 credits hold 57 different people.
    for (int i = 0; i < 5; ++i)
        f.writers.push_back(benchPerson(i % 2 ? 55 + i : 50 + i, "Writer")); // some directors also wrote
    const char *const extraTypes[] = {"Trailer", "BehindTheScenes", "Featurette", "Interview"};
    // Twelve extras over four types make three of each.
    for (int i = 0; i < 12; ++i)
        f.extras << benchItem(4, i, "Video", {{"ExtraType", extraTypes[i % 4]}});
    for (int i = 0; i < 20; ++i)
        f.similar << benchItem(5, i, "Series");
    QList<AggregatedItem> collection;
    for (int i = 0; i < 6; ++i)
        collection << benchItem(6, i, "Movie");
    // The collection's own id and the id of its box set item both come from the pair 7, 0, so they
    // agree.
    f.parentCollections = {ParentCollection{QString::fromStdString(hexId(7, 0)), QStringLiteral("The Saga"),
                                            benchItem(7, 0, "BoxSet"), collection, {}}};
    // One company has a picture and one has none, so both cases are in the facts.
    f.studioCompanies = {{QStringLiteral("http://127.0.0.1:8096/Velkora/Tmdb/StudioImage/1"), QStringLiteral("North Studio")},
                         {std::nullopt, QStringLiteral("South Pictures")}};
    f.fallbackImageUrl = QStringLiteral("http://127.0.0.1:8096/Items/x/Images/Backdrop/0?maxWidth=1280");
    return f;
}

struct PlainEntry {
    QString id;
    QString name;
};
struct PlainPerson {
    QString id;
    QString name;
    QString role;
};
struct PlainChapter {
    QString name;
    qint64 start = 0;
    QString tag;
};
// The reference side's result. It owns its vectors, while the strings in it are QStrings, whose
// copies share their text until one is changed.
struct PlainCopy {
    std::vector<PlainEntry> seasons, episodes, extras, similar, collection;
    std::vector<PlainPerson> people;
    std::vector<PlainChapter> chapters;
};

// Appends to the list and does not clear it, so the films of several collections would end up in
// one list. The reserve saves regrowing while the entries are added.
void copyItems(std::vector<PlainEntry> &out, const QList<AggregatedItem> &items)
{
    out.reserve(std::size_t(items.size()));
    for (const AggregatedItem &item : items)
        out.push_back({item.id(), item.name()});
}

// The facts' item must be set, since the chapters are read through it. People are copied credit by
// credit without merging, so someone who both directed and wrote appears twice and the list has 50
// + 5 + 5 = 60 entries.
PlainCopy plainCopy(const SpotlightFacts &f)
{
    PlainCopy copy;
    copyItems(copy.seasons, f.seasons);
    copyItems(copy.episodes, f.seriesEpisodes);
    copyItems(copy.extras, f.extras);
    copyItems(copy.similar, f.similar);
    for (const ParentCollection &collection : f.parentCollections)
        copyItems(copy.collection, collection.items);
    for (const SpotlightPersonRow &row : f.actors)
        copy.people.push_back({row.person.id, row.person.name, row.person.role});
    // Looping over the two addresses avoids copying the lists themselves, which would add to the
    // measured time.
    for (const ItemPersonList *people : {&f.directors, &f.writers}) {
        for (const ItemPerson &person : *people)
            copy.people.push_back({person.id, person.name, person.role});
    }
    for (const ItemChapter &chapter : f.item->chapters())
        copy.chapters.push_back({chapter.name, chapter.startPositionTicks, chapter.imageTag});
    return copy;
}

// Keeps fractions of a microsecond, and the steady clock is not moved by changes to the system
// time.
double microsSince(SteadyClock::time_point start)
{
    return std::chrono::duration<double, std::micro>(SteadyClock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, so there is at least one sample for
    // the medians.
    const int rebuilds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    // Declared before the facts, which hold its address, and so destroyed after them.
    const BenchImageApi images;
    const SpotlightFacts facts = seriesFacts(images);
    const AppLocalizations l10n = currentAppLocalizations(QStringLiteral("en"), QLocale(QLocale::English));

    // Collects a size from the results and is printed at the end, so the compiler cannot drop the
    // work as unused.
    std::size_t sink = 0;
    // Twenty untimed rounds of both sides, so that first-use costs stay out of the samples.
    for (int i = 0; i < 20; ++i) {
        sink += std::size_t(spotlightCards(facts, l10n).size());
        sink += plainCopy(facts).episodes.size();
    }
    std::vector<double> ours;
    std::vector<double> plain;
    // Room for all samples up front, so the sample lists do not allocate between the timed
    // stretches.
    ours.reserve(std::size_t(rebuilds));
    plain.reserve(std::size_t(rebuilds));
    for (int i = 0; i < rebuilds; ++i) {
        SteadyClock::time_point start = SteadyClock::now();
        const QList<SpotlightCardSpec> cards = spotlightCards(facts, l10n);
        // The clock is read before the sample is stored, and the cards live until the end of the
        // round. Neither the storing nor the freeing of the cards is counted, and the same holds
        // for the copy below.
        ours.push_back(microsSince(start));
        sink += std::size_t(cards.size());

        start = SteadyClock::now();
        const PlainCopy copy = plainCopy(facts);
        plain.push_back(microsSince(start));
        sink += copy.episodes.size() + copy.people.size();
    }
    // Built once more outside the timing, just to list each card's id and summary in the output.
    const QList<SpotlightCardSpec> cards = spotlightCards(facts, l10n);
    QStringList ids;
    for (const SpotlightCardSpec &card : cards)
        ids << card.id + QStringLiteral(" (") + card.summary + u')';
    const double oursMedian = bench::median(ours);
    const double plainMedian = bench::median(plain);
    // Fixed text that does not follow the lists, so a change to the sizes in seriesFacts has to be
    // made here too.
    std::printf("series: 10 seasons x 20 episodes, 60 people, 24 chapters, 12 extras, 20 similar titles\n");
    std::printf("cards: %s\n", qPrintable(ids.join(QStringLiteral(", "))));
    std::printf("allocator: %s, %d rebuilds each (check %zu)\n", qPrintable(bench::allocatorName()), rebuilds, sink);
    std::printf("catalogue median: %.1f us\n", oursMedian);
    std::printf("plain copy median: %.1f us\n", plainMedian);
    // The ratio of the two medians, not a median of ratios per round: 120 us against 40 us prints
    // 3.00.
    std::printf("ratio catalogue/copy: %.2f\n", oursMedian / plainMedian);
    return 0;
}
