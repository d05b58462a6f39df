#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace tarvo {

struct ChannelsQuery {
    std::optional<int> startIndex;
    std::optional<int> limit;
    std::optional<QString> sortBy;
    std::optional<QString> sortOrder;
    std::optional<QString> fields;
    std::optional<bool> enableTotalRecordCount;
    std::optional<QString> userId;
    // Only the user's favourite channels.
    std::optional<bool> isFavorite;
};

struct GuideQuery {
    QStringList channelIds;
    QDateTime windowEnd;
    QString fields = QStringLiteral("Overview");
    QDateTime windowStart;
    std::optional<QString> userId;
    std::optional<bool> enableImages;
    std::optional<bool> enableUserData;
};

struct RecordingsQuery {
    std::optional<QString> fields;
    std::optional<bool> enableImages;
    std::optional<bool> isSeries;
    std::optional<bool> isMovie;
    std::optional<bool> isSports;
    std::optional<bool> isKids;
    // Only the recordings being made now.
    std::optional<bool> isInProgress;
};

// Channels, guide, recordings and timers; the same requests on both kinds.
class LiveTvApi {
public:
    virtual ~LiveTvApi() = default;
    virtual QCoro::Task<nlohmann::json> getChannels(ChannelsQuery query) = 0;
    // GET, or POST with the ids in the body when they join to more than 1,800 characters.
    virtual QCoro::Task<nlohmann::json> getGuide(GuideQuery query) = 0;
    virtual QCoro::Task<nlohmann::json> getRecommendedPrograms(bool isAiring, int limit) = 0;
    virtual QCoro::Task<nlohmann::json> getRecordings(int limit, RecordingsQuery query = {}) = 0;
    virtual QCoro::Task<nlohmann::json> getTimers() = 0;
    virtual QCoro::Task<nlohmann::json> getSeriesTimers() = 0;
    virtual QCoro::Task<void> createTimer(QString programId) = 0;
    virtual QCoro::Task<void> createSeriesTimer(QString programId) = 0;
    virtual QCoro::Task<void> cancelTimer(QString timerId) = 0;
    virtual QCoro::Task<void> cancelSeriesTimer(QString seriesTimerId) = 0;
};

} // namespace tarvo
