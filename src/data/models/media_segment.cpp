/*
 * Turns server segments and chapters into typed values, and keeps the action chosen for each
 * segment type as a text such as "intro:skip,outro:askToSkip". Reading and writing that text rest
 * on the same type names: the lowercase form is written, and its first letter is raised again
 * before the lookup. Chapters pass through item records into entries, from which sorted start
 * times and then timeline markers are derived. fetchChapters gets the raw chapter list
 * asynchronously and gives an empty one on failure.
 */
#include "data/models/media_segment.h"

#include <server_core/api/items_api.h>
#include <server_core/media_server_client.h>

#include "data/models/aggregated_item.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include "server_core/errors.h"
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcChapterSegments, "tarvotv.data.segments")

namespace tarvo {

// Matching is case-sensitive, so "intro" gives unknown; parseMediaSegmentActions raises the first
// letter before it calls this.
MediaSegmentType mediaSegmentTypeFromServerString(const std::optional<QString> &text)
{
    if (!text)
        return MediaSegmentType::unknown;
    if (*text == QLatin1String("Intro"))
        return MediaSegmentType::intro;
    if (*text == QLatin1String("Outro"))
        return MediaSegmentType::outro;
    if (*text == QLatin1String("Preview"))
        return MediaSegmentType::preview;
    if (*text == QLatin1String("Recap"))
        return MediaSegmentType::recap;
    if (*text == QLatin1String("Commercial"))
        return MediaSegmentType::commercial;
    return MediaSegmentType::unknown;
}

QString mediaSegmentTypeDisplayName(MediaSegmentType type)
{
    switch (type) {
    case MediaSegmentType::intro: return QStringLiteral("Intro");
    case MediaSegmentType::outro: return QStringLiteral("Outro");
    case MediaSegmentType::preview: return QStringLiteral("Preview");
    case MediaSegmentType::recap: return QStringLiteral("Recap");
    case MediaSegmentType::commercial: return QStringLiteral("Commercial");
    case MediaSegmentType::unknown: break;
    }
    return QStringLiteral("Unknown");
}

// Key under which an action is written. With its first letter raised it must equal a text that
// mediaSegmentTypeFromServerString knows, or a stored action is read back under unknown.
QString mediaSegmentTypeName(MediaSegmentType type) { return mediaSegmentTypeDisplayName(type).toLower(); }

MediaSegment MediaSegment::fromJson(const Json &json)
{
    MediaSegment s;
    s.id = jsonread::idText(jsonread::find(json, "Id")).value_or(QString());
    s.type = mediaSegmentTypeFromServerString(jsonread::isString(jsonread::find(json, "Type")) ? std::optional<QString>(jsonread::str(jsonread::find(json, "Type")))
                                                                            : std::nullopt);
    // Ten ticks make a microsecond: a StartTicks of 50000000 becomes 5000000 microseconds, or 5
    // seconds. A missing or unreadable value counts as 0.
    s.start = std::chrono::microseconds(jsonread::toInt(jsonread::find(json, "StartTicks")).value_or(0) / 10);
    s.end = std::chrono::microseconds(jsonread::toInt(jsonread::find(json, "EndTicks")).value_or(0) / 10);
    return s;
}

MediaSegmentActions parseMediaSegmentActions(const QString &text)
{
    MediaSegmentActions out;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QStringList pieces = part.split(QLatin1Char(':'));
        // Drops a part that does not have exactly one colon, which covers the single empty part
        // that splitting an empty text gives.
        if (pieces.size() != 2)
            continue;
        QString name = pieces[0].trimmed();
        // The write to name[0] below needs at least one character.
        if (name.isEmpty())
            continue;
        name[0] = name[0].toUpper();
        const QString action = pieces[1].trimmed();
        MediaSegmentAction a = MediaSegmentAction::nothing;
        if (action == QLatin1String("skip"))
            a = MediaSegmentAction::skip;
        else if (action == QLatin1String("askToSkip"))
            a = MediaSegmentAction::askToSkip;
        // A later entry for a type replaces an earlier one, and names that are not recognised
        // share the unknown key. An action text other than the two above is stored as nothing.
        out[mediaSegmentTypeFromServerString(name)] = a;
    }
    return out;
}

QString serializeMediaSegmentActions(const MediaSegmentActions &actions)
{
    QStringList entries;
    // The text follows this order, not that of the map. Since unknown is not listed, entries under
    // it disappear on the next write.
    for (auto type : {MediaSegmentType::intro, MediaSegmentType::recap, MediaSegmentType::preview,
                      MediaSegmentType::commercial, MediaSegmentType::outro}) {
        auto it = actions.find(type);
        if (it == actions.end())
            continue;
        const char *action = it->second == MediaSegmentAction::skip        ? "skip"
                             : it->second == MediaSegmentAction::askToSkip ? "askToSkip"
                                                                           : "doNothing";
        entries.push_back(mediaSegmentTypeName(type) + QLatin1Char(':') + QLatin1String(action));
    }
    return entries.join(QLatin1Char(','));
}

// Rewrites the whole text from the parsed map instead of patching it: "outro:skip" with intro set
// to skip gives "intro:skip,outro:skip". Malformed parts of the old text are lost on the way.
QString withMediaSegmentAction(const QString &text, MediaSegmentType type, MediaSegmentAction action)
{
    auto actions = parseMediaSegmentActions(text);
    actions[type] = action;
    return serializeMediaSegmentActions(actions);
}

namespace {

ChapterEntry chapterEntry(const ItemChapter &chapter, std::size_t i)
{
    ChapterEntry e;
    e.title = chapter.name.trimmed();
    // Counts places in the list, not unnamed chapters: an unnamed third chapter is "Chapter 3"
    // even when the first two have names.
    if (e.title.isEmpty())
        e.title = QStringLiteral("Chapter %1").arg(i + 1);
    // 10,000 ticks make a millisecond, and the remainder is dropped: 15,999 ticks give 1 ms.
    e.startMs = chapter.startPositionTicks / 10'000;
    return e;
}

} // namespace

std::vector<ChapterEntry> chaptersForItem(const AggregatedItem &item) { return chapterEntries(item.chapters()); }

std::vector<ChapterEntry> chaptersForRaw(const Json &raw)
{
    return chapterEntries(itemrecords::chapters(jsonread::find(raw, "Chapters")));
}

std::vector<ChapterEntry> chapterEntries(const ItemChapterList &chapters)
{
    std::vector<ChapterEntry> out;
    for (std::size_t i = 0; i < chapters.size(); ++i)
        out.push_back(chapterEntry(chapters[i], i));
    return out;
}

std::vector<std::int64_t> chapterStartsMs(const std::vector<ChapterEntry> &chapters)
{
    std::vector<std::int64_t> starts;
    for (const auto &c : chapters)
        if (c.startMs >= 0)
            starts.push_back(c.startMs);
    // std::unique removes only neighbouring duplicates, so the sort has to come first: 9000, 0,
    // 9000 becomes 0, 9000.
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

// Keeps starts strictly inside the duration: with 60000 ms, the starts 0, 20000 and 60000 leave
// only 20000. A duration below 1 gives no markers.
std::vector<std::int64_t> chapterMarkerPositions(const std::vector<ChapterEntry> &chapters, std::int64_t durationMs)
{
    std::vector<std::int64_t> out;
    if (durationMs < 1)
        return out;
    for (std::int64_t s : chapterStartsMs(chapters))
        if (s > 0 && s < durationMs)
            out.push_back(s);
    return out;
}

// The id is taken by value so that the coroutine owns it across the suspension, whereas api is
// held only by reference.
QCoro::Task<std::vector<Json>> fetchChapters(ItemsApi &api, QString itemId)
{
    try {
        const Json item = co_await api.getItem(itemId);
        co_return jsonread::listOfMaps(jsonread::find(item, "Chapters"));
    } catch (const std::exception &) {
        qCDebug(lcChapterSegments).noquote() << "chapters unavailable:" << failureReason();
        co_return std::vector<Json>{};
    }
}

// Not a coroutine itself: it moves the id into the other overload and returns that task, which
// refers to the client's items interface.
QCoro::Task<std::vector<Json>> fetchChapters(MediaServerClient &client, QString itemId)
{
    return fetchChapters(client.itemsApi(), std::move(itemId));
}

} // namespace tarvo
