/*
 * Turns raw server JSON into channel and programme records and holds the plain functions the guide
 * works with: channel orders, genre badges, title checks and time rounding. The fromRawItem
 * builders read the common fields once and keep the raw item behind a shared const pointer. Less
 * used values, such as timer ids, rating and episode numbers, are read from that raw item on
 * demand. Because copies of a record share it, a change such as withFavorite builds a new raw item
 * instead of editing the shared one. Sorting goes from sortChannels through channelComparatorFor
 * to one of three comparators, which fall back on one another for ties.
 */
#include "data/livetv/guide_records.h"

#include "data/models/aggregated_item.h"

#include "server_core/json_readers.h"

#include <nlohmann/json.hpp>

#include <QSet>

#include <algorithm>

namespace tarvo {

std::optional<QString> optionalJsonText(const Json &item, std::string_view key)
{
    const Json *v = jsonread::find(item, key);
    if (jsonread::isNullish(v))
        return std::nullopt;
    return jsonread::textForm(*v);
}

namespace {

bool present(const Json &item, std::string_view key) { return !jsonread::isNullish(jsonread::find(item, key)); }

} // namespace

// Copies the item into a new shared document; a caller that already holds a shared one uses the
// other overload and saves that copy.
GuideChannel GuideChannel::fromRawItem(const Json &item) { return fromRawItem(std::make_shared<const Json>(item)); }

GuideChannel GuideChannel::fromRawItem(SharedJson raw)
{
    GuideChannel c;
    // A null pointer becomes an empty object, so a channel built here has a non-null rawData that
    // callers may dereference.
    if (!raw)
        raw = std::make_shared<const Json>(Json::object());
    const Json &item = *raw;
    c.id = jsonread::idText(jsonread::find(item, "Id")).value_or(QString());
    c.name = jsonread::str(item, "Name");
    c.channelNumber = optionalJsonText(item, "ChannelNumber");
    const Json *primary = jsonread::find(jsonread::find(item, "ImageTags"), "Primary");
    if (!jsonread::isNullish(primary))
        c.primaryImageTag = jsonread::textForm(*primary);
    c.isFavorite = jsonread::isTrue(jsonread::path(item, "UserData", "IsFavorite"));
    c.rawData = std::move(raw);
    return c;
}

AggregatedItem GuideChannel::playableItem(const QString &serverId) const
{
    // Works on a copy, since the raw item is const and shared with other copies of the channel. A
    // key that is there is left alone, even when its value is null.
    Json raw = rawData ? *rawData : Json::object();
    if (!raw.contains("Id"))
        raw["Id"] = id.toStdString();
    if (!raw.contains("Type"))
        raw["Type"] = "TvChannel";
    return AggregatedItem(id, serverId, std::move(raw));
}

std::optional<GuideProgram::EpisodeNumbers> GuideProgram::episodeNumbers() const
{
    const Json &raw = rawData ? *rawData : Json::object();
    // Any JSON number passes, so a season sent as 2.0 is read as 2; a number sent as text gives
    // none.
    if (raw.contains("ParentIndexNumber") && raw.contains("IndexNumber") && raw["ParentIndexNumber"].is_number()
        && raw["IndexNumber"].is_number())
        return EpisodeNumbers{raw["ParentIndexNumber"].get<int>(), raw["IndexNumber"].get<int>()};
    return std::nullopt;
}

GuideChannel GuideChannel::withFavorite(bool favorite) const
{
    GuideChannel c = *this;
    c.isFavorite = favorite;
    // The flag is written to the raw item as well because playableItem() hands that item on. Raw
    // data or "UserData" that is no object is replaced by an empty object first, so that the write
    // by key cannot throw.
    Json raw = rawData && rawData->is_object() ? *rawData : Json::object();
    if (!raw.contains("UserData") || !raw["UserData"].is_object())
        raw["UserData"] = Json::object();
    raw["UserData"]["IsFavorite"] = favorite;
    c.rawData = std::make_shared<const Json>(std::move(raw));
    return c;
}

std::optional<GuideProgram> GuideProgram::fromRawItem(const Json &item)
{
    if (!item.is_object())
        return std::nullopt;
    // Both dates are required because ordering, progress and the now/next search all compare them;
    // a missing id just becomes an empty text.
    const std::optional<QDateTime> start = jsonread::localDate(jsonread::find(item, "StartDate"));
    const std::optional<QDateTime> end = jsonread::localDate(jsonread::find(item, "EndDate"));
    if (!start || !end)
        return std::nullopt;
    GuideProgram p;
    p.id = jsonread::idText(jsonread::find(item, "Id")).value_or(QString());
    p.channelId = jsonread::idText(jsonread::find(item, "ChannelId")).value_or(QString());
    p.name = jsonread::str(item, "Name");
    p.startDate = *start;
    p.endDate = *end;
    p.overview = optionalJsonText(item, "Overview");
    p.episodeTitle = optionalJsonText(item, "EpisodeTitle");
    p.isMovie = jsonread::isTrue(jsonread::find(item, "IsMovie"));
    p.isSeries = jsonread::isTrue(jsonread::find(item, "IsSeries"));
    p.isSports = jsonread::isTrue(jsonread::find(item, "IsSports"));
    p.isNews = jsonread::isTrue(jsonread::find(item, "IsNews"));
    p.isKids = jsonread::isTrue(jsonread::find(item, "IsKids"));
    p.isPremiere = jsonread::isTrue(jsonread::find(item, "IsPremiere"));
    p.hasTimer = present(item, "TimerId");
    p.hasSeriesTimer = present(item, "SeriesTimerId");
    // Kept whole, because timerId(), seriesTimerId(), officialRating() and episodeNumbers() read
    // it later.
    p.rawData = std::make_shared<const Json>(item);
    return p;
}

std::optional<QString> GuideProgram::officialRating() const
{
    return rawData ? optionalJsonText(*rawData, "OfficialRating") : std::nullopt;
}

double GuideProgram::progressAt(const QDateTime &t) const
{
    if (t < startDate)
        return 0.0;
    if (t > endDate)
        return 1.0;
    // For a programme from 20:00 to 21:00, 20:15 gives 900 / 3600 = 0.25. A programme of no length
    // counts as finished, which also avoids dividing by zero.
    const qint64 total = durationSeconds();
    if (total <= 0)
        return 1.0;
    return double(startDate.secsTo(t)) / double(total);
}

QList<GuideFilter> GuideProgram::categoryTags() const
{
    QList<GuideFilter> tags;
    if (isMovie)
        tags.append(GuideFilter::movies);
    if (isSeries)
        tags.append(GuideFilter::series);
    if (isSports)
        tags.append(GuideFilter::sports);
    if (isNews)
        tags.append(GuideFilter::news);
    if (isKids)
        tags.append(GuideFilter::kids);
    if (isPremiere)
        tags.append(GuideFilter::premiere);
    return tags;
}

bool GuideProgram::matches(GuideFilter filter) const
{
    switch (filter) {
    case GuideFilter::movies: return isMovie;
    case GuideFilter::series: return isSeries;
    case GuideFilter::sports: return isSports;
    case GuideFilter::news: return isNews;
    case GuideFilter::kids: return isKids;
    case GuideFilter::premiere: return isPremiere;
    // These filters choose channels, not programmes, so no programme flag answers them. Listing
    // them without a default lets the compiler point out an enum value added later.
    case GuideFilter::all:
    case GuideFilter::favorites:
    case GuideFilter::recentlyWatched: return false;
    }
    return false;
}

QString GuideProgram::timerId() const { return rawData ? optionalJsonText(*rawData, "TimerId").value_or(QString()) : QString(); }

QString GuideProgram::seriesTimerId() const
{
    return rawData ? optionalJsonText(*rawData, "SeriesTimerId").value_or(QString()) : QString();
}

// The first flag that is set wins, so the order of the tests is the priority: a film also flagged
// for kids gets "Movie". A premiere has no badge of its own and takes the fallback unless another
// flag is set.
EpgGenre epgGenreFor(const GuideProgram &p, const QColor &accent)
{
    if (p.isMovie)
        return {QStringLiteral("Movie"), QColor::fromRgba(0xFF6C4BD8)};
    if (p.isSports)
        return {QStringLiteral("Sports"), QColor::fromRgba(0xFF2E8B57)};
    if (p.isNews)
        return {QStringLiteral("News"), QColor::fromRgba(0xFFC08A2E)};
    if (p.isKids)
        return {QStringLiteral("Kids"), QColor::fromRgba(0xFFC0497A)};
    if (p.isSeries)
        return {QStringLiteral("Series"), QColor::fromRgba(0xFF2E7D8A)};
    return {QString(), accent};
}

// "5.10" gives [5, 10] and " 7 " gives [7]. "5-1" and "5." give none, the latter because its last
// piece is empty.
std::optional<QList<qint64>> channelNumberSegments(const std::optional<QString> &number)
{
    if (!number)
        return std::nullopt;
    const QString trimmed = number->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QList<qint64> segments;
    for (const QString &piece : trimmed.split(u'.')) {
        bool ok = false;
        // Decimal digits only: no sign, no blanks inside a piece.
        const bool digits = !piece.isEmpty() && std::all_of(piece.begin(), piece.end(), [](QChar c) { return c.isDigit(); });
        // toLongLong also clears ok when the digits overflow 64 bits, and that makes the whole
        // number unreadable.
        const qint64 n = digits ? piece.toLongLong(&ok) : 0;
        if (!ok)
            return std::nullopt;
        segments.append(n);
    }
    return segments;
}

int compareChannelsByName(const GuideChannel &a, const GuideChannel &b)
{
    return QString::compare(a.name.toLower(), b.name.toLower(), Qt::CaseSensitive);
}

int compareChannelsByNumber(const GuideChannel &a, const GuideChannel &b)
{
    const auto left = channelNumberSegments(a.channelNumber);
    const auto right = channelNumberSegments(b.channelNumber);
    // Channels with a readable number come before those without one.
    if (bool(left) != bool(right))
        return left ? -1 : 1;
    if (left && right) {
        // Missing segments count as 0 and pieces compare as numbers: "5.2" sorts before "5.10",
        // and "7" before "7.1". "7" and "7.0" tie and are ordered by name.
        const qsizetype n = std::max(left->size(), right->size());
        for (qsizetype i = 0; i < n; ++i) {
            const qint64 x = i < left->size() ? left->at(i) : 0;
            const qint64 y = i < right->size() ? right->at(i) : 0;
            if (x != y)
                return x < y ? -1 : 1;
        }
    }
    return compareChannelsByName(a, b);
}

// Within the favourites, and within the rest, the number order applies.
int compareChannelsFavoritesFirst(const GuideChannel &a, const GuideChannel &b)
{
    if (a.isFavorite != b.isFavorite)
        return a.isFavorite ? -1 : 1;
    return compareChannelsByNumber(a, b);
}

ChannelComparator channelComparatorFor(ChannelSortBy order)
{
    switch (order) {
    case ChannelSortBy::name: return compareChannelsByName;
    case ChannelSortBy::favoritesFirst: return compareChannelsFavoritesFirst;
    // Leaves the switch for the number order below, which is also the answer for a value outside
    // the enum.
    case ChannelSortBy::number: break;
    }
    return compareChannelsByNumber;
}

void sortChannels(QList<GuideChannel> &channels, ChannelSortBy order)
{
    const ChannelComparator compare = channelComparatorFor(order);
    // Stable, so channels that compare equal keep the order they had and do not swap places when
    // the lineup is sorted again.
    std::stable_sort(channels.begin(), channels.end(),
                     [&compare](const GuideChannel &a, const GuideChannel &b) { return compare(a, b) < 0; });
}

QDateTime floorToHalfHour(const QDateTime &t)
{
    // Converted first, so that the half hours are those of the local clock: 20:47:12 becomes
    // 20:30:00.
    const QDateTime local = t.toLocalTime();
    const QTime time = local.time();
    return QDateTime(local.date(), QTime(time.hour(), time.minute() < 30 ? 0 : 30));
}

bool hasGuideTitle(const std::optional<QString> &title)
{
    if (!title)
        return false;
    // The whole title must equal a placeholder, ignoring case and outer blanks: " TBA " is
    // rejected, "TBA Special" is kept.
    const QString t = title->trimmed().toLower();
    if (t.isEmpty())
        return false;
    static const QSet<QString> placeholders{
        QStringLiteral("no title"),         QStringLiteral("no title available"),
        QStringLiteral("no information"),   QStringLiteral("no information available"),
        QStringLiteral("no program information"), QStringLiteral("no programme information"),
        QStringLiteral("tba"),              QStringLiteral("n/a")};
    return !placeholders.contains(t);
}

QString guideDisplayTitle(const std::optional<QString> &title, const QString &fallback)
{
    return hasGuideTitle(title) ? title->trimmed() : fallback;
}

qint64 wholeMinutesBetween(const QDateTime &a, const QDateTime &b)
{
    // 90 seconds forward give 1 and 90 seconds backward give -1, not -2.
    const qint64 ms = a.msecsTo(b);
    return ms / 60000; // C++ division truncates toward zero
}

std::optional<QList<GuideChannel>> guideChannelsOf(const QVariant &value)
{
    // The exact type is tested first, so a list stored from C++ comes back without a walk through
    // variants.
    if (value.metaType() == QMetaType::fromType<QList<GuideChannel>>())
        return value.value<QList<GuideChannel>>();
    if (!value.isValid() || value.isNull() || !value.canConvert<QVariantList>())
        return std::nullopt;
    QList<GuideChannel> out;
    const QVariantList list = value.toList();
    for (const QVariant &entry : list) {
        // One entry of another type rejects the whole list, so callers do not get a lineup with
        // silent gaps. An empty list is accepted and gives an empty result.
        if (entry.metaType() != QMetaType::fromType<GuideChannel>())
            return std::nullopt;
        out.append(entry.value<GuideChannel>());
    }
    return out;
}

} // namespace tarvo
