/*
 * Reads track lists and the running time out of an item's raw server data, tolerating missing or
 * oddly typed fields, and sends a chosen track to a remote session as a new play command.
 */
#include "data/services/cast/cast_now_playing.h"

#include "data/models/aggregated_item.h"
#include "data/tracks/remote_subtitles.h"
#include "server_core/api/session_api.h"
#include "server_core/media_server_client.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

// A value of another type counts as absent, which avoids the exception the JSON library throws on
// a mismatched get.
std::optional<QString> castTextAt(const nlohmann::json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

} // namespace

QList<CastTrackRow> castTrackRows(const AggregatedItem &item, bool audio)
{
    QList<CastTrackRow> rows;
    const nlohmann::json *streams = item.raw("MediaStreams");
    if (!streams || !streams->is_array())
        return rows;
    const char *wanted = audio ? "Audio" : "Subtitle";
    // Counts only rows of the wanted type. For video, audio, audio without "Index" values, the
    // audio rows get 0 and 1.
    int position = 0;
    for (const nlohmann::json &stream : *streams) {
        if (!stream.is_object() || castTextAt(stream, "Type") != QString::fromLatin1(wanted))
            continue;
        const auto indexValue = stream.find("Index");
        const int index = indexValue != stream.end() && indexValue->is_number_integer() ? indexValue->get<int>() : position;
        const std::optional<QString> display = castTextAt(stream, "DisplayTitle");
        const std::optional<QString> language = castTextAt(stream, "Language");
        // The first text present wins, even an empty one; an empty result is then numbered from 1,
        // such as "Audio 2" for the second audio stream.
        QString title = display.value_or(castTextAt(stream, "Title").value_or(language.value_or(QString())));
        if (title.isEmpty())
            title = QString::fromLatin1(wanted) + ' ' + QString::number(position + 1);
        QStringList parts;
        // Without a display title the language may already be the title, so it is not repeated.
        if (display && language)
            parts << *language;
        if (const std::optional<QString> codec =
                audioLabelFromProfileCodec(castTextAt(stream, "Profile"), castTextAt(stream, "Codec")))
            parts << *codec;
        // A stream with a display title, language "eng", no codec label and 6 channels reads "eng
        // · 6ch".
        if (const auto channels = stream.find("Channels"); channels != stream.end() && channels->is_number())
            parts << QString::number(channels->get<qint64>()) + QStringLiteral("ch");
        rows.append({index, title, parts.join(QStringLiteral(" \u00b7 "))});
        ++position;
    }
    return rows;
}

double castRunTimeTicks(const AggregatedItem &item)
{
    const nlohmann::json *value = item.raw("RunTimeTicks");
    if (!value)
        return 0;
    // Fractions are cut and negatives raised to 0: 1234.9 gives 1234, -5 gives 0.
    if (value->is_number())
        return std::max(0.0, std::floor(value->get<double>()));
    if (value->is_string()) {
        bool ok = false;
        // Only whole numbers parse: " 600 " gives 600, while "12.5" gives 0.
        const qint64 parsed = QString::fromStdString(value->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? double(std::max<qint64>(0, parsed)) : 0;
    }
    return 0;
}

// The arguments are taken by value so that they live in the coroutine while the request is under
// way. The client must not be null. An absent audio or subtitle index is passed on as absent.
QCoro::Task<void> sendCastTrackChoice(std::shared_ptr<MediaServerClient> client, QString session, QString itemId,
                                      qint64 ticks, std::optional<int> audio, std::optional<int> subtitle)
{
    const QStringList ids{itemId};
    const QString command = QString::fromLatin1("PlayNow");
    co_await client->sessionApi().sendPlayCommand(session, ids, command, ticks, audio, subtitle);
}

} // namespace tarvo
