// Live TV of the fake media server: the channel lineup by pages, the guide by
// channels and window (GET with the ids in the query, POST with them in the
// body), recordings by category, timers and series timers with their
// creation and removal, and a generator of guide data with the faults real
// listings have.

#include "fakes/fake_live_tv.h"
#include "fakes/fake_media_server.h"

#include <algorithm>

#include <QTimeZone>

namespace tarvo::test {

using nlohmann::json;

namespace {

// A missing or null member gives an empty string, and a value that is not a string gives its JSON
// text. An id stored as the number 5 therefore compares equal to "5".
QString text(const json &obj, const char *key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

// Missing, null and unreadable dates all become nullopt, which the guide filter treats as a date
// it cannot test.
std::optional<QDateTime> dateOf(const json &obj, const char *key)
{
    const QString t = text(obj, key);
    if (t.isEmpty())
        return std::nullopt;
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODate);
    return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
}

// Meant for lists sent whole: the total is the number of items passed in and the start is 0. The
// channel list builds its own answer because it has pages.
json listOf(const json &items)
{
    return {{"Items", items}, {"TotalRecordCount", items.size()}, {"StartIndex", 0}};
}

// Only "true", in any case, counts. A missing value, "false" and "1" all mean that the filter is
// off.
bool truthy(const std::optional<QString> &v) { return v && v->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

} // namespace

// Converted to UTC first, because the text ends in Z. The milliseconds are padded to seven digits:
// 20:00 at two hours ahead of UTC ends in "T18:00:00.0000000Z".
std::string fakeIsoDate(const QDateTime &t) { return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz0000Z")).toStdString(); }

// Uses no random numbers, so the same arguments give the same guide. serial runs on across
// channels and places the faults by remainders, which puts them at different positions in
// different channels.
FakeGuideData generateFakeGuide(int channels, const QDateTime &start, int hours)
{
    FakeGuideData data;
    static const char *const prefixes[] = {"", "US | ", "UK: ", "", "FR - ", ""};
    static const char *const kinds[] = {"News", "Sports", "Movies", "Kids", "Drama", "Music"};
    // Seven lengths, entered at a different place by neighbouring channels, keep their programmes
    // from lining up. Channel 1 runs 30, 60, then 45 minutes; channel 2 starts with 60.
    static const int lengths[] = {30, 60, 45, 90, 25, 60, 30};
    const QDateTime end = start.addSecs(qint64(hours) * 3600);
    int serial = 0;
    for (int c = 0; c < channels; ++c) {
        const QString id = QStringLiteral("ch-%1").arg(c + 1);
        const char *kind = kinds[c % 6];
        json channel = {{"Id", id.toStdString()},
                        {"Name", std::string(prefixes[c % 6]) + kind + " " + std::to_string(c + 1)},
                        {"Type", "TvChannel"},
                        {"ChannelNumber", c % 10 == 9 ? std::to_string(c / 10 + 1) + ".1" : std::to_string(c + 1)},
                        {"ImageTags", json::object()},
                        {"UserData", {{"IsFavorite", c % 7 == 2}}},
                        {"Tags", json::array({std::string(kind)})},
                        {"Genres", c % 4 == 1 ? json::array({"NFL Package"}) : json::array()}};
        data.channels.push_back(channel);
        QDateTime at = start;
        int k = 0;
        // Only the start is checked against the end of the guide, so a channel's last programme
        // may run past it.
        while (at < end) {
            const int minutes = lengths[(c + k) % 7];
            QDateTime from = at;
            // Serials 5, 18 and 31 are of this kind unless they open a channel, where there is
            // nothing to overlap. Only from moves; to is still taken from at.
            if (k > 0 && (serial % 13) == 5)
                from = from.addSecs(-600); // overlaps the one before
            const QDateTime to = at.addSecs(minutes * 60);
            json program = {{"Id", QStringLiteral("prog-%1-%2").arg(c + 1).arg(k).toStdString()},
                            {"ChannelId", id.toStdString()},
                            {"ChannelName", channel["Name"]},
                            {"Name", QStringLiteral("%1 Hour %2").arg(QLatin1String(kind)).arg(k + 1).toStdString()},
                            {"StartDate", fakeIsoDate(from)},
                            {"EndDate", fakeIsoDate(to)},
                            {"Overview", "An episode of the channel's programme."},
                            {"Type", "Program"}};
            // The flags follow channel and position together, not the channel's kind, so a news
            // channel also carries sports and films. Remainder 5 leaves a programme without a
            // flag.
            switch ((c + k) % 6) {
            case 0: program["IsNews"] = true; break;
            case 1: program["IsSports"] = true; break;
            case 2: program["IsMovie"] = true; program["IsPremiere"] = k % 3 == 0; break;
            case 3: program["IsKids"] = true; break;
            case 4: program["IsSeries"] = true; program["EpisodeTitle"] = "Part " + std::to_string(k + 1); break;
            default: break;
            }
            if (k % 4 == 1)
                program["OfficialRating"] = "TV-PG";
            // Serial 3 becomes "TBA" and serial 20 "No Title".
            if (serial % 17 == 3)
                program["Name"] = serial % 2 ? "TBA" : "No Title";
            // Serials 7, 30 and 53 have no end at all.
            if (serial % 23 == 7)
                program.erase("EndDate");
            // Runs after the erase above, so a programme that meets both conditions, such as
            // serial 214, ends up with a wrong end instead of none.
            if (serial % 29 == 11)
                program["EndDate"] = fakeIsoDate(from.addSecs(-300)); // ends before it starts
            data.programs.push_back(program);
            // Moves on by the planned end, so a faulty date in one programme does not shift those
            // after it.
            at = to;
            ++k;
            ++serial;
        }
    }
    return data;
}

// Replaces the channels, programmes, recordings and timers inside the existing FakeLiveTv object.
// Route handlers hold a pointer to that object, so they see the new data even if they were
// installed earlier.
void FakeMediaServer::installLiveTvLibrary(int channels, int hours)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Rounds down to the half hour, and the guide starts 30 minutes before that. At 14:47 this
    // gives 14:30 and a guide from 14:00, so it covers the present moment.
    const QDateTime half(now.date(), QTime(now.time().hour(), now.time().minute() < 30 ? 0 : 30));
    const FakeGuideData guide = generateFakeGuide(channels, half.addSecs(-1800), hours);
    putItems(json::array({{{"Id", "livetv-library"}, {"Name", "Live TV"}, {"Type", "CollectionFolder"},
                           {"CollectionType", "livetv"}, {"ImageTags", json::object()}}}));
    FakeLiveTv &live = *m_liveTv;
    live.channels = guide.channels;
    live.programs = guide.programs;
    live.recordings = json::array({
        {{"Id", "rec-1"}, {"Name", "Evening News"}, {"ChannelName", "News 1"}, {"IsSeries", true}, {"EpisodeTitle", "Monday"},
         {"Type", "Recording"}},
        {{"Id", "rec-2"}, {"Name", "The Long Film"}, {"ChannelName", "Movies 3"}, {"IsMovie", true}, {"Type", "Recording"}},
        {{"Id", "rec-3"}, {"Name", "Cup Final"}, {"ChannelName", "Sports 2"}, {"IsSports", true}, {"Type", "Recording"},
         {"Status", "InProgress"}},
    });
    // Takes the first programme on channel 1 that starts at least two hours from now. A guide with
    // too few hours has none, and timer-a is then left out.
    json inTwoHours;
    for (const json &p : live.programs) {
        const auto start = dateOf(p, "StartDate");
        if (text(p, "ChannelId") == QLatin1String("ch-1") && start && *start >= now.addSecs(7200)) {
            inTwoHours = p;
            break;
        }
    }
    live.timers = json::array();
    if (!inTwoHours.is_null())
        live.timers.push_back({{"Id", "timer-a"}, {"ProgramId", inTwoHours["Id"]}, {"Name", inTwoHours["Name"]},
                               {"ChannelName", inTwoHours["ChannelName"]}, {"ChannelId", "ch-1"},
                               {"StartDate", inTwoHours["StartDate"]}, {"EndDate", inTwoHours["EndDate"]},
                               {"ProgramInfo", inTwoHours}});
    // Tomorrow, and more than a day ahead, whatever the hour now: 25 hours
    // on, at the latest the last second of tomorrow (25 hours on fell on the
    // day after tomorrow late in the evening).
    const QDateTime lateShow = std::min(now.addSecs(25 * 3600), QDateTime(now.date().addDays(1), QTime(23, 59, 59)));
    // Has no ProgramId, so it shows up in the timer list but marks no programme in the guide.
    live.timers.push_back({{"Id", "timer-b"}, {"Name", "Late Show"}, {"ChannelName", "Drama 5"},
                           {"StartDate", fakeIsoDate(lateShow)}, {"EndDate", fakeIsoDate(lateShow.addSecs(3600))}});
    live.seriesTimers = json::array({{{"Id", "series-a"}, {"Name", "Drama Hour"}, {"RecordAnyChannel", true},
                                      {"DayPattern", "Daily"}, {"ChannelName", "Drama 5"}}});
}

// Works on the channels already present, so the library has to be installed first. The media
// sources go only into the copies passed to putItems, and the channel list itself stays as it was.
void FakeMediaServer::makeLiveChannelsPlayable(qint64 bytesPerSecond)
{
    json items = json::array();
    for (const json &channel : m_liveTv->channels) {
        json item = channel;
        const std::string id = item.value("Id", std::string());
        item["MediaSources"] = json::array({{
            {"Id", id},
            {"Protocol", "Http"},
            {"Container", "ts"},
            {"IsInfiniteStream", true},
            {"LiveStreamId", "live-" + id},
            {"SupportsDirectPlay", true},
            {"SupportsDirectStream", true},
            {"SupportsTranscoding", true},
            {"MediaStreams", json::array({
                {{"Type", "Video"}, {"Index", 0}, {"Codec", "h264"}, {"Width", 320}, {"Height", 180},
                 {"RealFrameRate", 25}, {"VideoRange", "SDR"}, {"IsDefault", true}},
                {{"Type", "Audio"}, {"Index", 1}, {"Codec", "aac"}, {"Channels", 2}, {"ChannelLayout", "stereo"},
                 {"Language", "eng"}, {"IsDefault", true}},
            })},
        }});
        items.push_back(item);
        // Zero or less sets no pace for the channel and leaves any earlier entry alone.
        if (bytesPerSecond > 0)
            m_playerMedia->pacedBytesPerSecond.insert(QString::fromStdString(id), bytesPerSecond);
    }
    putItems(items);
}

void FakeMediaServer::installLiveTvRoutes()
{
    // The handlers keep these raw pointers, so both objects must live as long as the routes are in
    // use and must not be replaced.
    FakeHttpServer *http = m_http.get();
    FakeLiveTv *live = m_liveTv.get();
    // Wraps a handler with the sign-in check. m_requireAuth is read on each request, so a test can
    // change it after the routes are installed.
    auto signedIn = [this](FakeHandler handler) {
        return [this, handler = std::move(handler)](const FakeRequest &r) {
            if (m_requireAuth && userForRequest(r).isEmpty())
                return FakeResponse::text("Access token is invalid or expired.", 401);
            return handler(r);
        };
    };

    http->route("GET", QStringLiteral("/LiveTv/Channels"), signedIn([live](const FakeRequest &r) {
        const json &channels = live->channels;
        // A negative or unreadable start becomes 0.
        const int startIndex = std::max(0, r.queryValue(QStringLiteral("StartIndex")).value_or(QStringLiteral("0")).toInt());
        const std::optional<QString> limitText = r.queryValue(QStringLiteral("Limit"));
        // Without a Limit the whole list is returned. A Limit of 0 gives an empty page that still
        // carries the total.
        const int limit = limitText ? limitText->toInt() : int(channels.size());
        const bool favourites = truthy(r.queryValue(QStringLiteral("IsFavorite")));
        json matching = json::array();
        for (const json &c : channels)
            if (!favourites || (c.contains("UserData") && c["UserData"].value("IsFavorite", false)))
                matching.push_back(c);
        // Paging comes after the filter, so the total counts the matching channels. With 30
        // channels, start 20 and limit 50, the page has 10 items and the total is 30.
        json page = json::array();
        for (int i = startIndex; i < int(matching.size()) && int(page.size()) < limit; ++i)
            page.push_back(matching[std::size_t(i)]);
        return FakeResponse::json({{"Items", page}, {"TotalRecordCount", matching.size()}, {"StartIndex", startIndex}});
    }));

    // The programmes of the asked channels that end after the window's start and begin before its end.
    auto guide = [live](const QStringList &ids, const std::optional<QDateTime> &minEnd, const std::optional<QDateTime> &maxStart) {
        json out = json::array();
        for (const json &p : live->programs) {
            // An empty id list means all channels.
            if (!ids.isEmpty() && !ids.contains(text(p, "ChannelId")))
                continue;
            const auto start = dateOf(p, "StartDate");
            const auto end = dateOf(p, "EndDate");
            // The bounds are exclusive: for a window from 18:00, a programme ending at 18:00 is
            // left out. A programme without an end passes this test whatever the window.
            if (minEnd && end && *end <= *minEnd)
                continue;
            if (maxStart && start && *start >= *maxStart)
                continue;
            // The timer ids go into a copy and are looked up on each request, so a timer that was
            // just created or removed shows in the next guide answer.
            json answered = p;
            for (const json &t : live->timers)
                if (text(t, "ProgramId") == text(p, "Id"))
                    answered["TimerId"] = t["Id"];
            // Series timers store no programme id, so they are linked by equal names.
            for (const json &s : live->seriesTimers)
                if (text(s, "Name") == text(p, "Name"))
                    answered["SeriesTimerId"] = s["Id"];
            out.push_back(answered);
        }
        return FakeResponse::json(listOf(out));
    };
    // An empty or unreadable date sets no bound, so the request still succeeds with a wider
    // window.
    auto dateArg = [](const std::optional<QString> &v) -> std::optional<QDateTime> {
        if (!v || v->isEmpty())
            return std::nullopt;
        const QDateTime d = QDateTime::fromString(*v, Qt::ISODateWithMs);
        return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
    };
    http->route("GET", QStringLiteral("/LiveTv/Programs"), signedIn([guide, dateArg](const FakeRequest &r) {
        const QString ids = r.queryValue(QStringLiteral("ChannelIds")).value_or(QString());
        // Splitting an empty string would give a list with one empty id, which matches no channel,
        // so that case is passed on as an empty list.
        return guide(ids.isEmpty() ? QStringList() : ids.split(QLatin1Char(',')), dateArg(r.queryValue(QStringLiteral("MinEndDate"))),
                     dateArg(r.queryValue(QStringLiteral("MaxStartDate"))));
    }));
    http->route("POST", QStringLiteral("/LiveTv/Programs"), signedIn([guide, dateArg](const FakeRequest &r) {
        const json body = r.json();
        QStringList ids;
        // Ids that are not strings are turned into their JSON text, as text() does for the stored
        // ones. A body that is not an object leaves all filters off.
        if (body.is_object() && body.contains("ChannelIds") && body["ChannelIds"].is_array())
            for (const json &id : body["ChannelIds"])
                ids.append(QString::fromStdString(id.is_string() ? id.get<std::string>() : id.dump()));
        const auto field = [&body](const char *key) -> std::optional<QString> {
            // The key is checked before it is read, because indexing a constant JSON object with a
            // missing key is not allowed.
            if (!body.is_object() || !body.contains(key) || !body[key].is_string())
                return std::nullopt;
            return QString::fromStdString(body[key].get<std::string>());
        };
        return guide(ids, dateArg(field("MinEndDate")), dateArg(field("MaxStartDate")));
    }));
    http->route("GET", QStringLiteral("/LiveTv/Programs/Recommended"),
                signedIn([](const FakeRequest &) { return FakeResponse::json(listOf(json::array())); }));

    http->route("GET", QStringLiteral("/LiveTv/Recordings"), signedIn([live](const FakeRequest &r) {
        json out = json::array();
        const int limit = r.queryValue(QStringLiteral("Limit")).value_or(QStringLiteral("1000")).toInt();
        for (const json &rec : live->recordings) {
            bool keep = true;
            if (truthy(r.queryValue(QStringLiteral("IsInProgress"))) && text(rec, "Status") != QLatin1String("InProgress"))
                keep = false;
            // The flags add up, so a recording has to satisfy each one that is "true". IsMovie
            // alone leaves rec-2, and IsMovie with IsSports leaves nothing.
            for (const char *flag : {"IsSeries", "IsMovie", "IsSports", "IsKids"})
                if (truthy(r.queryValue(QString::fromLatin1(flag))) && !rec.value(flag, false))
                    keep = false;
            // The limit applies to the kept recordings, and the total in the answer counts only
            // those returned.
            if (keep && int(out.size()) < limit)
                out.push_back(rec);
        }
        return FakeResponse::json(listOf(out));
    }));
    http->route("GET", QStringLiteral("/LiveTv/Timers"),
                signedIn([live](const FakeRequest &) { return FakeResponse::json(listOf(live->timers)); }));
    http->route("GET", QStringLiteral("/LiveTv/SeriesTimers"),
                signedIn([live](const FakeRequest &) { return FakeResponse::json(listOf(live->seriesTimers)); }));
    http->route("GET", QStringLiteral("/LiveTv/Timers/Defaults"), signedIn([](const FakeRequest &r) {
        // Echoes the asked id without looking it up, so an unknown programme also gets defaults.
        return FakeResponse::json({{"ProgramId", r.queryValue(QStringLiteral("programId")).value_or(QString()).toStdString()},
                                   {"PrePaddingSeconds", 60}, {"PostPaddingSeconds", 120}});
    }));
    // Searches by Id and returns a copy, or a JSON null when there is none.
    auto programNamed = [live](const QString &id) -> json {
        for (const json &p : live->programs)
            if (text(p, "Id") == id)
                return p;
        return nullptr;
    };
    http->route("POST", QStringLiteral("/LiveTv/Timers"), signedIn([live, programNamed](const FakeRequest &r) {
        const json body = r.json();
        const QString programId = body.is_object() ? text(body, "ProgramId") : QString();
        const json program = programNamed(programId);
        // This also stops bodies that are not objects, since their id is empty and finds no
        // programme. The calls to body.value below rely on that, because value throws on anything
        // but an object.
        if (program.is_null())
            return FakeResponse::text("Program not found", 404);
        // The timer keeps its own copy of the programme's data. nextId is shared with the series
        // timers, so a number is not used twice: "timer-5" may be followed by "series-6". Posting
        // the same programme again adds another timer.
        live->timers.push_back({{"Id", "timer-" + std::to_string(live->nextId++)}, {"ProgramId", program["Id"]},
                                {"Name", program["Name"]}, {"ChannelName", program.value("ChannelName", "")},
                                {"ChannelId", program["ChannelId"]}, {"StartDate", program.value("StartDate", "")},
                                {"EndDate", program.value("EndDate", "")}, {"ProgramInfo", program},
                                {"PrePaddingSeconds", body.value("PrePaddingSeconds", 0)}});
        return FakeResponse::empty(204);
    }));
    http->route("POST", QStringLiteral("/LiveTv/SeriesTimers"), signedIn([live, programNamed](const FakeRequest &r) {
        const json body = r.json();
        const json program = programNamed(body.is_object() ? text(body, "ProgramId") : QString());
        if (program.is_null())
            return FakeResponse::text("Program not found", 404);
        live->seriesTimers.push_back({{"Id", "series-" + std::to_string(live->nextId++)}, {"Name", program["Name"]},
                                      {"ChannelName", program.value("ChannelName", "")}, {"RecordAnyChannel", false},
                                      {"DayPattern", "Daily"}});
        return FakeResponse::empty(204);
    }));
    // Makes the delete handler for either list. It keeps a pointer to the list, which stays valid
    // when the library is installed again, because the contents are assigned in place.
    auto remover = [](json *list) {
        return [list](const FakeRequest &r) {
            // The first path parameter, so "/LiveTv/Timers/timer-a" gives "timer-a".
            const QString id = r.args.value(0);
            for (auto it = list->begin(); it != list->end(); ++it) {
                if (text(*it, "Id") == id) {
                    // Erasing invalidates the iterator, so the handler returns right after it and
                    // removes one entry per request.
                    list->erase(it);
                    return FakeResponse::empty(204);
                }
            }
            return FakeResponse::text("Timer not found", 404);
        };
    };
    http->route("DELETE", QStringLiteral("/LiveTv/Timers/{timerId}"), signedIn(remover(&live->timers)));
    http->route("DELETE", QStringLiteral("/LiveTv/SeriesTimers/{timerId}"), signedIn(remover(&live->seriesTimers)));
}

} // namespace tarvo::test
