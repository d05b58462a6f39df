/*
 * Maps a rating source id to a display name, a formatted value and an icon path. Names and value
 * styles come from one constant table searched by exact id, while the icon is picked by a separate
 * chain of comparisons, so a new source needs an entry in both. Ids outside the table still work:
 * they are shown as they are, written with one decimal and given no icon.
 */
#include "data/services/rating_icon_provider.h"

#include "l10n/app_localizations.h"

#include <cmath>

namespace tarvo {

namespace {

enum class ValueStyle { percent, oneDecimal, outOfFive, outOfFour };

struct RatingSource {
    const char *id;
    // The two sources with an empty name are answered by sourceDisplayName() before it looks in
    // the table, so the empty text doesn't reach the caller.
    const char *displayName; // empty: a catalogue message
    ValueStyle style;
};

// In lookup order.
constexpr RatingSource kSources[] = {
    {"tomatoes", "Rotten Tomatoes", ValueStyle::percent},
    {"tomatoes_audience", "RT Audience", ValueStyle::percent},
    {"popcorn", "RT Audience", ValueStyle::percent},
    {"imdb", "IMDb", ValueStyle::oneDecimal},
    {"tmdb", "TMDB", ValueStyle::percent},
    {"tmdb_episode", "TMDB", ValueStyle::oneDecimal},
    {"metacritic", "Metacritic", ValueStyle::percent},
    {"metacriticuser", "Metacritic User", ValueStyle::percent},
    {"trakt", "Trakt", ValueStyle::percent},
    {"letterboxd", "Letterboxd", ValueStyle::outOfFive},
    {"rogerebert", "Roger Ebert", ValueStyle::outOfFour},
    {"myanimelist", "MyAnimeList", ValueStyle::oneDecimal},
    {"stars", "", ValueStyle::oneDecimal},
    {"personal", "", ValueStyle::oneDecimal},
};

// The pointer leads into the constant table and stays valid for the whole run; null means an
// unknown id.
const RatingSource *sourceOf(const QString &id)
{
    for (const RatingSource &source : kSources) {
        if (id == QLatin1String(source.id))
            return &source;
    }
    return nullptr;
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

std::optional<QString> iconFile(const QString &id, int score)
{
    // The bounds belong to the better mark: 75 gives the certified image, 60 to 74 the fresh one
    // and 59 or less the rotten one. The audience sources below work alike with 90 and 60.
    if (id == QLatin1String("tomatoes"))
        return score >= 75 ? QStringLiteral("rt-certified.png") : score < 60 ? QStringLiteral("rt-rotten.png")
                                                                             : QStringLiteral("rt-fresh.png");
    if (id == QLatin1String("tomatoes_audience") || id == QLatin1String("popcorn"))
        return score >= 90 ? QStringLiteral("rt-verified.png") : score < 60 ? QStringLiteral("rt-audience-down.png")
                                                                             : QStringLiteral("rt-audience-up.png");
    if (id == QLatin1String("imdb"))
        return QStringLiteral("imdb.png");
    if (id == QLatin1String("tmdb") || id == QLatin1String("tmdb_episode"))
        return QStringLiteral("tmdb.png");
    if (id == QLatin1String("metacritic"))
        return score >= 81 ? QStringLiteral("metacritic-score.png") : QStringLiteral("metacritic.png");
    if (id == QLatin1String("metacriticuser"))
        return QStringLiteral("metacritic-user.png");
    if (id == QLatin1String("trakt"))
        return QStringLiteral("trakt.png");
    if (id == QLatin1String("letterboxd"))
        return QStringLiteral("letterboxd.png");
    if (id == QLatin1String("rogerebert"))
        return QStringLiteral("rogerebert.png");
    if (id == QLatin1String("myanimelist"))
        return QStringLiteral("mal.png");
    // "stars" and "personal" end here as well: they have a name and a style but no image.
    return std::nullopt;
}

} // namespace

QString RatingIconProvider::sourceDisplayName(const QString &sourceId)
{
    if (sourceId == QLatin1String("stars"))
        return currentAppLocalizations().communityRating();
    if (sourceId == QLatin1String("personal"))
        return currentAppLocalizations().personalRatingMine();
    const RatingSource *source = sourceOf(sourceId);
    return source ? QString::fromLatin1(source->displayName) : sourceId;
}

QString RatingIconProvider::formatRating(const QString &sourceId, double value)
{
    const RatingSource *source = sourceOf(sourceId);
    // The value is not rescaled for any style; the suffix just names the scale it is already on,
    // so 3.5 from "letterboxd" becomes "3.5/5".
    switch (source ? source->style : ValueStyle::oneDecimal) {
    case ValueStyle::percent:
        // Cut off, not rounded, in step with the whole-number score used for the icon: 59.9 reads
        // "59%" and, as score 59, gets the rotten mark instead of showing "60%" beside it.
        return QString::number(qint64(std::trunc(value))) + QLatin1Char('%');
    case ValueStyle::outOfFive:
        return oneDecimal(value) + QStringLiteral("/5");
    case ValueStyle::outOfFour:
        return oneDecimal(value) + QStringLiteral("/4");
    case ValueStyle::oneDecimal:
        break;
    }
    return oneDecimal(value);
}

std::optional<QString> RatingIconProvider::getIconAssetPath(const QString &sourceId, int score)
{
    const std::optional<QString> file = iconFile(sourceId, score);
    if (!file)
        return std::nullopt;
    return QStringLiteral("assets/icons/ratings/") + *file;
}

} // namespace tarvo
