#pragma once

// The live TV records every guide, player and carousel shares: a channel of
// the lineup, a programme of the guide, the channel orders, the category
// filter, the load states, the genre badge, and the window and title helpers.

#include "preference/preference_enums.h"

#include <nlohmann/json_fwd.hpp>

#include <QColor>
#include <QDateTime>
#include <QMetaType>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace tarvo {

class AggregatedItem;

using ChannelSortBy = pref::ChannelSortBy;

enum class GuideFilter { all, movies, series, sports, news, kids, premiere, favorites, recentlyWatched };
enum class GuideState { loading, ready, error };
enum class GuideChannelLoadState { loading, loaded, failed };

using SharedJson = std::shared_ptr<const nlohmann::json>;

struct GuideChannel {
    QString id;
    QString name;
    std::optional<QString> channelNumber;
    std::optional<QString> primaryImageTag;
    bool isFavorite = false;
    SharedJson rawData;

    static GuideChannel fromRawItem(const nlohmann::json &item);
    static GuideChannel fromRawItem(SharedJson item);
    // The same channel with the favourite flag changed, in its raw item too.
    GuideChannel withFavorite(bool favorite) const;
    // The channel as an item to play from the server: its raw item, with its
    // id and the type "TvChannel" where the item names none.
    AggregatedItem playableItem(const QString &serverId) const;

    bool operator==(const GuideChannel &o) const
    {
        return id == o.id && name == o.name && channelNumber == o.channelNumber && primaryImageTag == o.primaryImageTag
               && isFavorite == o.isFavorite;
    }
};

struct GuideProgram {
    QString id;
    QString channelId;
    QString name;
    QDateTime startDate;
    QDateTime endDate;
    std::optional<QString> overview;
    std::optional<QString> episodeTitle;
    bool isMovie = false;
    bool isSeries = false;
    bool isSports = false;
    bool isNews = false;
    bool isKids = false;
    bool isPremiere = false;
    bool hasTimer = false;
    bool hasSeriesTimer = false;
    SharedJson rawData;

    // The raw item's fields as they are; none when a date is missing or unreadable.
    static std::optional<GuideProgram> fromRawItem(const nlohmann::json &item);
    // Season and episode numbers, when the item holds both as JSON numbers.
    struct EpisodeNumbers {
        int season = 0;
        int episode = 0;
    };
    std::optional<EpisodeNumbers> episodeNumbers() const;

    std::optional<QString> officialRating() const;
    qint64 durationSeconds() const { return startDate.secsTo(endDate); }
    // 0 before the start, 1 after the end, else the elapsed share in whole seconds.
    double progressAt(const QDateTime &t) const;
    QList<GuideFilter> categoryTags() const;
    // Whether the flag of a category filter is set (false for the channel filters).
    bool matches(GuideFilter filter) const;
    // The raw "TimerId" / "SeriesTimerId" as text, empty when absent.
    QString timerId() const;
    QString seriesTimerId() const;

    bool operator==(const GuideProgram &o) const
    {
        return id == o.id && channelId == o.channelId && name == o.name && startDate == o.startDate
               && endDate == o.endDate && overview == o.overview && episodeTitle == o.episodeTitle
               && isMovie == o.isMovie && isSeries == o.isSeries && isSports == o.isSports && isNews == o.isNews
               && isKids == o.isKids && isPremiere == o.isPremiere && hasTimer == o.hasTimer
               && hasSeriesTimer == o.hasSeriesTimer;
    }
};

// The genre badge of a programme; the fallback has no label and the theme's accent.
struct EpgGenre {
    QString label;
    QColor color;
    bool isFallback() const { return label.isEmpty(); }
};
EpgGenre epgGenreFor(const GuideProgram &program, const QColor &accent);

using ChannelComparator = std::function<int(const GuideChannel &, const GuideChannel &)>;
// Three-way comparators of the channel orders: below 0 when a sorts first.
int compareChannelsByNumber(const GuideChannel &a, const GuideChannel &b);
int compareChannelsByName(const GuideChannel &a, const GuideChannel &b);
int compareChannelsFavoritesFirst(const GuideChannel &a, const GuideChannel &b);
ChannelComparator channelComparatorFor(ChannelSortBy order);
void sortChannels(QList<GuideChannel> &channels, ChannelSortBy order);
// The dot-separated whole numbers of a channel number; none when any piece is not one.
std::optional<QList<qint64>> channelNumberSegments(const std::optional<QString> &number);

// The start of the half hour t lies in, local time.
QDateTime floorToHalfHour(const QDateTime &t);
bool hasGuideTitle(const std::optional<QString> &title);
QString guideDisplayTitle(const std::optional<QString> &title, const QString &fallback);

// The text form of a key's value (a number as its digits); none when absent or null.
std::optional<QString> optionalJsonText(const nlohmann::json &object, std::string_view key);

// Whole minutes from a to b, truncated toward zero.
qint64 wholeMinutesBetween(const QDateTime &a, const QDateTime &b);

// A channel list as C++ put it in a variant, or as QML handed it back (a list
// of channels); none for anything else.
std::optional<QList<GuideChannel>> guideChannelsOf(const QVariant &value);

} // namespace tarvo

// The player's route carries a channel list.
Q_DECLARE_METATYPE(tarvo::GuideChannel)
