/*
 * Chooses picture addresses for titles and people, from the media server or from the movie
 * database's image service, and deals out backdrops to a person page's cards. The single-picture
 * functions try their sources in a fixed order and give nullopt, or the caller's fallback, when
 * none fits. For a person, the two collectors first turn credits into candidates with a unique key
 * each. The card function then draws from those lists with one shared set of used keys, so the
 * cards avoid repeating each other and the hero while fresh pictures last.
 */
#include "ui/screens/detail/spotlight/spotlight_images.h"

#include "data/requests/seerr_title_records.h"
#include "server_core/api/image_api.h"
#include "ui/screens/detail/classic_detail_page.h"

#include <QRandomGenerator>

namespace tarvo {

namespace {

bool isMovieDatabaseId(const QString &id)
{
    return id.startsWith(u"tmdb:");
}

// Neither a movie-database id nor a request-service item: such an id would
// be sent to the media server, which does not know it.
bool hasServerImages(const AggregatedItem &item)
{
    return spotlightIsServerItem(item);
}

// An empty path or an empty result becomes nullopt, which lets callers test the value and go on to
// their next source.
std::optional<QString> movieDatabaseImage(const QString &root, const QString &path, const char *size)
{
    if (path.isEmpty())
        return std::nullopt;
    QString url = movieDatabaseImageUrl(root, path, size);
    if (url.isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QString> nonEmpty(QString url)
{
    if (url.isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

// Both tests are needed: an item may be marked by its server id or only by the prefix of its own
// id.
bool spotlightIsServerItem(const AggregatedItem &item)
{
    return item.serverId() != u"seerr" && !isMovieDatabaseId(item.id());
}

// The order is the server's tagged primary picture, the poster path, then the profile path. A
// tagged server item ends the search there, even if its address comes out empty.
std::optional<QString> spotlightItemImageUrl(const ImageApi &images, const AggregatedItem &item,
                                             const QString &imageRoot)
{
    const bool server = spotlightIsServerItem(item);
    const std::optional<QString> tag = item.anyPrimaryImageTag();
    if (server && tag)
        return nonEmpty(images.getPrimaryImageUrl(item.id(), std::nullopt, 360, tag));
    if (auto poster = spotlightSeerrPosterUrl(imageRoot, item.posterPath()))
        return poster;
    // The empty id and tag force the profile-path branch, so the height of 360 has no effect here
    // and the size name decides.
    if (auto profile = spotlightPersonImageUrl(images, 360, item.profilePath(), imageRoot, {}, {},
                                               "w500"))
        return profile;
    // A box set is still asked for its primary picture without a tag, but only after the paths
    // gave nothing. Other untagged items end up with no picture.
    if (server && item.rawType() == "BoxSet")
        return nonEmpty(images.getPrimaryImageUrl(item.id(), std::nullopt, 360));
    return std::nullopt;
}

// The server is used only with both an id and a tag, and never for a prefixed id: "tmdb:31" goes
// to the profile path even if a tag came with it.
std::optional<QString> spotlightPersonImageUrl(const ImageApi &images, int maxHeight, const QString &profilePath,
                                               const QString &imageRoot, const QString &id, const QString &tag,
                                               const char *size)
{
    if (!id.isEmpty() && !tag.isEmpty() && !isMovieDatabaseId(id))
        return nonEmpty(images.getPrimaryImageUrl(id, std::nullopt, maxHeight, tag));
    return movieDatabaseImage(imageRoot, profilePath, size);
}

std::optional<QString> spotlightSeerrPosterUrl(const QString &imageRoot, const QString &posterPath)
{
    return movieDatabaseImage(imageRoot, posterPath, "w342");
}

std::optional<QString> spotlightSeerrBackdropUrl(const QString &imageRoot, const QString &backdropPath)
{
    return movieDatabaseImage(imageRoot, backdropPath, "w1280");
}

// Goes from the most specific picture to the least: the item's thumb, its first backdrop, its
// parent's first backdrop, the backdrop path, then the fallback as given, which may itself be
// nullopt.
std::optional<QString> spotlightLandscapeImageUrl(const ImageApi &images, const AggregatedItem &item,
                                                  const QString &imageRoot, const std::optional<QString> &fallback)
{
    if (hasServerImages(item)) {
        if (const std::optional<QString> thumb = item.imageTagText("Thumb"))
            return nonEmpty(images.getThumbImageUrl(item.id(), 640, thumb));
        if (const QStringList backdrops = item.backdropImageTags(); !backdrops.isEmpty())
            return nonEmpty(images.getBackdropImageUrl(item.id(), 640, 0, backdrops.first()));
        const std::optional<QString> parent = item.parentBackdropItemId();
        const QStringList parentTags = item.parentBackdropImageTags();
        // The check made above covers only the item's own id, so the parent's id is tested for the
        // prefix separately before it goes to the server.
        if (parent && !parent->isEmpty() && !parentTags.isEmpty() && !isMovieDatabaseId(*parent))
            return nonEmpty(images.getBackdropImageUrl(*parent, 640, 0, parentTags.first()));
    }
    if (auto backdrop = spotlightSeerrBackdropUrl(imageRoot, item.backdropPath()))
        return backdrop;
    return fallback;
}

QList<PersonBackdropCandidate> collectPersonLocalBackdrops(const ImageApi &images,
                                                           const QList<AggregatedItem> &filmography)
{
    QList<PersonBackdropCandidate> out;
    QSet<QString> keys;
    for (const AggregatedItem &item : filmography) {
        if (!hasServerImages(item))
            continue;
        const QStringList tags = item.backdropImageTags();
        if (tags.isEmpty())
            continue;
        const QString &tag = tags.first();
        // Id and tag together identify the picture, so a title listed twice in the filmography
        // gives one candidate and is no likelier to be drawn.
        const QString key = QStringLiteral("local:") + item.id() + u':' + tag;
        if (keys.contains(key))
            continue;
        keys.insert(key);
        out.append({key, images.getBackdropImageUrl(item.id(), 1920, 0, tag),
                    images.getBackdropImageUrl(item.id(), 960, 0, tag)});
    }
    return out;
}

QList<PersonBackdropCandidate> collectPersonSeerrBackdrops(const QString &imageRoot,
                                                           const std::vector<SeerrDiscoverItem> &credits)
{
    QList<PersonBackdropCandidate> out;
    QSet<QString> keys;
    for (const SeerrDiscoverItem &credit : credits) {
        const QString path = credit.backdropPath.value_or(QString());
        const std::optional<QString> url = spotlightSeerrBackdropUrl(imageRoot, path);
        if (!url)
            continue;
        // Keyed by path rather than by title, so the same picture found among both cast and crew
        // carries one key and counts as used in both lists.
        const QString key = QStringLiteral("tmdb:") + path;
        if (keys.contains(key))
            continue;
        keys.insert(key);
        out.append({key, *url, *url});
    }
    return out;
}

// Unused candidates come first, from the preferred list and then from the whole one. Only when
// both are used up is a picture repeated, again preferring the card's own list. The result is
// nullopt only if both lists are empty. The same generator state and the same lists give the same
// pick.
std::optional<QString> randomPickBackdrop(const QList<PersonBackdropCandidate> &all,
                                          const QList<PersonBackdropCandidate> &preferred, QRandomGenerator &random,
                                          QSet<QString> &used)
{
    for (const QList<PersonBackdropCandidate> *pool : {&preferred, &all}) {
        QList<const PersonBackdropCandidate *> fresh;
        for (const PersonBackdropCandidate &candidate : *pool) {
            if (!used.contains(candidate.key))
                fresh.append(&candidate);
        }
        if (!fresh.isEmpty()) {
            // The bound is exclusive, so the index stays within the list; the emptiness check
            // before it guarantees there is something to index.
            const PersonBackdropCandidate *pick = fresh.at(int(random.bounded(quint32(fresh.size()))));
            used.insert(pick->key);
            return pick->cardUrl;
        }
    }
    for (const QList<PersonBackdropCandidate> *pool : {&preferred, &all}) {
        if (!pool->isEmpty())
            return pool->at(int(random.bounded(quint32(pool->size())))).cardUrl;
    }
    return std::nullopt;
}

QMap<QString, QString> personCardBackdropsFor(const QList<PersonBackdropCandidate> &cast,
                                              const QList<PersonBackdropCandidate> &crew,
                                              const QList<PersonBackdropCandidate> &local,
                                              const std::optional<QString> &heroKey, QRandomGenerator &random)
{
    const QList<PersonBackdropCandidate> all = local + cast + crew;
    QSet<QString> used;
    // Marking the hero's key as used first keeps its picture off the cards while another is left.
    if (heroKey && !heroKey->isEmpty())
        used.insert(*heroKey);
    QMap<QString, QString> out;
    const std::pair<const char *, const QList<PersonBackdropCandidate> *> cards[] = {
        {"filmography", &local}, {"appearances", &cast}, {"crew", &crew}};
    // Order matters, since earlier cards claim their pictures first. With local A and B, cast C,
    // no crew and hero A, filmography gets B, appearances gets C, and crew, with nothing fresh
    // left, repeats one of A, B or C.
    for (const auto &[card, preferred] : cards) {
        if (const std::optional<QString> url = randomPickBackdrop(all, *preferred, random, used))
            out.insert(QLatin1String(card), *url);
    }
    return out;
}

} // namespace tarvo
