#include "data/models/direct_play.h"
#include "data/models/shared_models.h"
#include "data/utils/home_row_titles.h"
#include "data/utils/playback_labels.h"
#include "data/utils/time_labels.h"
#include "l10n/app_localizations.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tarvo;
using std::chrono::minutes;
using std::chrono::seconds;

namespace {
AppLocalizations english()
{
    return appLocalizationsForLocaleIndex(int(AppLocalizations::supportedLocales().indexOf(QStringLiteral("en"))));
}
} // namespace

TEST(PlaybackLabels, MethodLabels)
{
    const auto l = english();
    const auto transcode = StreamPlayMethod::transcode;
    EXPECT_EQ(playbackMethodLabel(l, transcode, {"VideoCodecNotSupported", "audiocodecnotsupported"}),
              QStringLiteral("Transcoding (Video & Audio)"));
    EXPECT_EQ(playbackMethodLabel(l, transcode, {"VideoCodecNotSupported", "AudioCodecNotSupported", "VIDEOBITRATEEXCEEDSLIMIT"}),
              QStringLiteral("Transcoding (Bitrate or Resolution)"));
    EXPECT_EQ(playbackMethodLabel(l, transcode, {}), QStringLiteral("Transcoding"));
    EXPECT_EQ(playbackMethodLabel(l, transcode, {"SubtitleCodecNotSupported"}), QStringLiteral("Transcoding"));
    EXPECT_EQ(playbackMethodLabel(l, transcode, {"VideoLevelNotSupported"}), QStringLiteral("Transcoding (Video)"));
    EXPECT_EQ(playbackMethodLabel(l, transcode, {"AudioChannelsNotSupported"}), QStringLiteral("Transcoding (Audio)"));
    EXPECT_EQ(playbackMethodLabel(l, StreamPlayMethod::directPlay, {}), QStringLiteral("Direct Play"));
    EXPECT_EQ(playbackMethodLabel(l, StreamPlayMethod::directStream, {}), QStringLiteral("Direct Stream (Remux)"));
    EXPECT_EQ(playbackMethodLabel(l, std::nullopt, {}, QStringLiteral("directStream")), QStringLiteral("Direct Stream"));
    EXPECT_EQ(playbackMethodLabel(l, std::nullopt, {}, QStringLiteral("other")), QStringLiteral("Unknown"));
    EXPECT_EQ(transcodeReasonLabel(QStringLiteral("videocodecnotsupported"), l), QStringLiteral("videocodecnotsupported"));
    EXPECT_EQ(transcodeReasonLabel(QStringLiteral("VideoCodecNotSupported"), l), QStringLiteral("Video codec is not supported."));
}

TEST(PlaybackLabels, DirectPlayReasons)
{
    const auto l = english();
    struct Case {
        const char *name;
        DirectPlayFailureDetail detail;
        DirectPlayReasonPreferences prefs;
        const char *text;
        const char *hint;
    };
    const auto autoMode = DirectPlayReasonPreferences{AudioPassthroughMode::autoMode, true, true};
    const auto manual = DirectPlayReasonPreferences{AudioPassthroughMode::manual, true, true};
    const auto assOff = DirectPlayReasonPreferences{AudioPassthroughMode::disabled, false, true};
    const std::vector<Case> cases = {
        {"eac3 auto", {"AudioCodecNotSupported", QStringLiteral("eac3")}, autoMode, "Audio codec (EAC3) is not supported directly.",
         "Tip: If your audio receiver or soundbar supports EAC3, enable Audio Passthrough in Audio settings."},
        {"eac3 manual", {"AudioCodecNotSupported", QStringLiteral("eac3")}, manual, "Audio codec (EAC3) is not supported directly.", nullptr},
        {"ssa off", {"SubtitleCodecNotSupported", QStringLiteral("ssa")}, assOff,
         "ASS/SSA subtitles require transcoding because direct play is turned off.",
         "Tip: Enable 'ASS/SSA Direct Play' in Playback settings to play directly without transcoding."},
        {"pgs on", {"SubtitleCodecNotSupported", QStringLiteral("hdmv_pgs_subtitle")}, autoMode,
         "Subtitle format (PGS) is not supported directly and must be burned in.", nullptr},
        {"bitrate", {"ContainerBitrateExceedsLimit", std::nullopt, std::nullopt, 45'000'000, 20'000'000}, autoMode,
         "File bitrate (45.0 Mbps) exceeds the configured streaming limit (20.0 Mbps).",
         "Tip: Increase 'Maximum Bitrate' in Playback settings to allow direct streaming."},
        {"bitrate without max", {"VideoBitrateExceedsLimit", std::nullopt, std::nullopt, 45'000'000}, autoMode,
         "Video bitrate exceeds streaming limit.", "Tip: Increase 'Maximum Bitrate' in Playback settings to allow direct streaming."},
        {"range type code", {"VideoRangeTypeNotSupported"}, autoMode, "VideoRangeTypeNotSupported", nullptr},
        {"channels", {"AudioChannelsNotSupported", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 8}, autoMode,
         "Audio channel count (8ch) exceeds the player limit.",
         "Tip: Adjust 'Max Audio Channels' or multichannel downmixing in Audio settings."},
        {"fallback", {"DirectPlayError"}, autoMode, "Direct play is not supported for this media format.", nullptr},
    };
    for (const auto &c : cases) {
        const auto item = formatDirectPlayReason(c.detail, l, c.prefs);
        EXPECT_EQ(item.text, QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(item.hint.value_or(QString()), QString::fromUtf8(c.hint ? c.hint : "")) << c.name;
        EXPECT_EQ(item.hint.has_value(), c.hint != nullptr) << c.name;
    }
    EXPECT_EQ((DirectPlayReasonItem{"A", QStringLiteral("B")}).toString(), QStringLiteral("A (Hint: B)"));

    PlaybackInfoRequest request;
    request.audioStreamIndex = 1;
    request.deviceProfile = {{"MaxStreamingBitrate", 1}};
    const QString body = request.toJsonText();
    EXPECT_FALSE(body.contains(QStringLiteral("StartTimeTicks")));
    EXPECT_TRUE(body.endsWith(QStringLiteral(R"("AllowVideoStreamCopy":true,"AllowAudioStreamCopy":true,"AutoOpenLiveStream":true})")));
    EXPECT_TRUE(body.startsWith(QStringLiteral(R"({"AudioStreamIndex":1,"DeviceProfile")")));
}

TEST(TimeLabels, CatalogueLabels)
{
    const auto l = english();
    const QDateTime now(QDate(2024, 1, 1), QTime(10, 0));
    EXPECT_EQ(formatPlaybackEndsAt(l, minutes(60), minutes(30), true, 2.0, now), QStringLiteral("Ends at 10:15"));
    EXPECT_EQ(formatPlaybackEndsAt(l, minutes(60), minutes(30), true, 0.0, now), QStringLiteral("Ends at 10:30"));
    EXPECT_EQ(formatPlaybackEndsAt(l, minutes(60), minutes(60), true, 1.0, now), QString());
    EXPECT_EQ(formatPlaybackTrailingTime(l, minutes(60), PlaybackTimeDisplay::endsAt, minutes(61), true, 1.0, now),
              QStringLiteral("1:00:00"));
    EXPECT_EQ(formatPlaybackTrailingTime(l, minutes(60), PlaybackTimeDisplay::timeRemaining, minutes(61), true, 1.0, now),
              QStringLiteral("-0:00"));
    EXPECT_EQ(formatPlaybackTimeSlot(l, minutes(60), seconds(5), PlaybackTimeSlot::elapsed, true), QStringLiteral("0:05"));
    EXPECT_EQ(formatPlaybackTimeSlot(l, minutes(60), seconds(5), PlaybackTimeSlot::time, false, 1.0, now), QStringLiteral("10:00 AM"));
    EXPECT_EQ(formatPlaybackTimeSlot(l, minutes(60), seconds(5), PlaybackTimeSlot::none, true), QString());
    EXPECT_EQ(relativeTimeLabel(l, now.addSecs(-59), now), QStringLiteral("Just now"));
    EXPECT_EQ(relativeTimeLabel(l, now.addSecs(30), now), QStringLiteral("Just now"));
    EXPECT_EQ(relativeTimeLabel(l, now.addSecs(-61), now), QStringLiteral("1m ago"));
    EXPECT_EQ(relativeTimeLabel(l, now.addSecs(-(23 * 3600 + 59 * 60)), now), QStringLiteral("23h ago"));
    EXPECT_EQ(relativeTimeLabel(l, now.addSecs(-24 * 3600), now), QStringLiteral("1d ago"));
}

TEST(RowTitles, HomeSeerrHolidaysGroups)
{
    const auto l = english();
    auto row = [](const char *id, const char *title = "Stored") {
        HomeRow r;
        r.id = QString::fromUtf8(id);
        r.title = QString::fromUtf8(title);
        return r;
    };
    EXPECT_EQ(localizeHomeRowTitle(l, row("resume"), true), QStringLiteral("Continue Watching & Next Up"));
    EXPECT_EQ(localizeHomeRowTitle(l, row("resume")), QStringLiteral("Continue Watching"));
    EXPECT_EQ(localizeHomeRowTitle(l, row("resume_lib"), true), QStringLiteral("Continue Watching"));
    EXPECT_EQ(localizeHomeRowTitle(l, row("latest_lib", "Latest Films")), QStringLiteral("Recently Added Films"));
    EXPECT_EQ(localizeHomeRowTitle(l, row("latest_lib", "Films")), QStringLiteral("Films"));
    EXPECT_EQ(localizeHomeRowTitle(l, row("latestBooks_x", "Latest Stuff")), QStringLiteral("Latest Books"));
    EXPECT_EQ(localizeHomeRowTitle(l, row("imdb_top", "IMDb Top 250")), QStringLiteral("Top 250"));
    EXPECT_EQ(localizeHomeRowTitle(l, row("imdb_top", "Top Rated IMDb")), QStringLiteral("Top Rated"));
    EXPECT_EQ(localizeHomeRowTitle(l, row("RESUME")), QStringLiteral("Stored"));
    EXPECT_EQ(localizeHomeRowTitle(l, row("radarr_calendar")), QStringLiteral("Upcoming Movies (Radarr)"));
    EXPECT_EQ(localizeHomeRowTitle(l, row("libraryTilesSmall")), QStringLiteral("My Media"));
    EXPECT_EQ(localizeSeerrRowTitle(SeerrRowType::seriesGenres, l), QStringLiteral("Series Genres"));
    EXPECT_EQ(seasonalHolidayTitle(QStringLiteral("christmas"), l), QStringLiteral("Christmas Movies"));
    EXPECT_EQ(seasonalHolidayTitle(QStringLiteral("halloween"), l), QStringLiteral("Halloween"));
    EXPECT_EQ(seasonalHolidayTitle(QStringLiteral("arbor"), l), QStringLiteral("Seasonal Row"));
    EXPECT_EQ(genericDescriptorForCollectionType(l, QStringLiteral("TVSHOWS")), QStringLiteral("TV Shows"));
    EXPECT_EQ(genericDescriptorForCollectionType(l, std::nullopt), QStringLiteral("Library"));
    EXPECT_EQ(localizeSearchGroupTitle(QStringLiteral("Artists"), l), QStringLiteral("Artists"));
    EXPECT_EQ(localizeSearchGroupTitle(QStringLiteral("Seasons"), l), QStringLiteral("Seasons"));
    EXPECT_EQ(localizeSearchGroupTitle(QStringLiteral("Other"), l), QStringLiteral("Other"));
}

#include "data/utils/error_description.h"

TEST(FailureDescriptions, Table)
{
    const auto l = english();
    using Kind = HttpFailureInfo::Kind;
    const QByteArray longText(500, 'x');
    const QByteArray exact(200, 'y');
    struct Case { const char *name; HttpFailureInfo failure; QString expected; };
    const std::vector<Case> cases = {
        {"message", {Kind::badResponse, 404, QByteArray(R"({"message":"Not here"})"), {}}, "Not here"},
        {"empty body", {Kind::badResponse, 404, QByteArray(), {}}, "Server returned HTTP 404"},
        {"long text", {Kind::badResponse, 500, longText, {}}, QString(200, 'x') + "..."},
        {"exact text", {Kind::badResponse, 500, exact, {}}, QString(200, 'y')},
        {"markup", {Kind::badResponse, 502, QByteArray("<html>bad gateway</html>"), {}}, "Server returned HTTP 502"},
        {"blank Message", {Kind::badResponse, 400, QByteArray(R"({"Message":"  ","error":"Bad id"})"), {}}, "Bad id"},
        {"200 unknown", {Kind::unknown, 200, QByteArray(R"({"x":1})"), {}}, "Unknown error"},
        {"refused", {Kind::unknown, std::nullopt, std::nullopt, "SocketException: Connection refused"}, "Unable to connect to server"},
        {"cancelled", {Kind::cancelled, std::nullopt, std::nullopt, {}}, "Unknown error"},
        {"receive timeout", {Kind::receiveTimeout, 404, QByteArray(R"({"message":"x"})"), {}}, "Unable to connect to server"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describeHttpFailure(c.failure, l), c.expected) << c.name;
    EXPECT_EQ(describeError(std::make_exception_ptr(OperationTimeout("t")), l), QStringLiteral("Unable to connect to server"));
    EXPECT_EQ(describeError(std::make_exception_ptr(std::runtime_error("Exception: Nope")), l), QStringLiteral("Nope"));
    EXPECT_EQ(describeError(std::make_exception_ptr(std::runtime_error("Plain")), l), QStringLiteral("Plain"));
}

TEST(SharedModels, UpcomingEpisodeFormat)
{
    const auto l = english();
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    const QDateTime now(QDate(2024, 1, 10), QTime(23, 45));
    UpcomingEpisodeInfo tomorrow{2, 3, QDateTime(QDate(2024, 1, 11), QTime(0, 30))};
    EXPECT_EQ(tomorrow.format(l, c, now), QStringLiteral("Next: Tomorrow (S2:E3)"));
    UpcomingEpisodeInfo today{1, 1, QDateTime(QDate(2024, 1, 10), QTime(23, 59))};
    EXPECT_EQ(today.format(l, c, now), QStringLiteral("Next: Today (S1:E1)"));
    UpcomingEpisodeInfo yesterday{1, 1, QDateTime(QDate(2024, 1, 9), QTime(12, 0))};
    EXPECT_EQ(yesterday.format(l, c, now), QStringLiteral("Next: Jan 9 (S1:E1)"));
    EXPECT_TRUE(yesterday.hasAired(now));
    EXPECT_FALSE(today.hasAired(now));
}
