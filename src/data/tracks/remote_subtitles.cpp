/*
 * Searches the media server for subtitles of an item, asks for a download and waits until the new
 * stream is listed. A search answer becomes rows of display text, and a download request only asks
 * the server, so awaitNewSubtitleStream then reads the item again and again until a subtitle index
 * turns up that the caller did not know. The caller must therefore collect the known indexes
 * before the download, or the new stream could count as known. Failures of either request become
 * one sentence through remoteSubtitleErrorMessage. Nothing is kept here between calls except
 * constant tables.
 */
#include "data/tracks/remote_subtitles.h"

#include <async_support/clock.h>

#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"

#include <server_core/api/items_api.h>
#include <server_core/http_client_exception.h>
#include <server_core/media_server_client.h>

#include <nlohmann/json.hpp>

#include <QRegularExpression>
#include "server_core/errors.h"
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRemoteSubtitles, "tarvotv.data.subtitles")

namespace tarvo {
using std::chrono::milliseconds;

namespace {

// Streams with a missing or blank "Language" are passed over, so " " followed by "ger" gives
// "ger". The text keeps its letter case, unlike the preferred setting, which the callers put in
// lower case.
std::optional<QString> firstLanguage(const std::vector<Json> &streams)
{
    for (const Json &stream : streams) {
        const QString language = jsonread::text(jsonread::find(stream, "Language"), "Language").value_or(QString()).trimmed();
        if (!language.isEmpty())
            return language;
    }
    return std::nullopt;
}

QString trimmedText(const Json &obj, std::string_view key) { return jsonread::text(jsonread::find(obj, key), key).value_or(QString()).trimmed(); }

// The explanation in a failed answer: the first present of the message keys of
// a JSON object (only a text counts), or a plain-text body.
std::optional<QString> remoteFailureDetail(const QByteArray &body)
{
    // With exceptions turned off, a body that is not JSON gives a discarded value instead of a
    // throw. That matters because this runs inside a catch handler of remoteSubtitleErrorMessage,
    // whose other handler would not catch a new exception.
    const Json decoded = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    QString detail;
    if (decoded.is_discarded()) {
        detail = QString::fromUtf8(body);
    } else if (decoded.is_string()) {
        detail = jsonread::toQString(decoded.get_ref<const std::string &>());
    } else if (decoded.is_object()) {
        for (const char *key : {"message", "Message", "error", "Error"}) {
            const Json *value = jsonread::find(decoded, key);
            if (!value || value->is_null())
                continue;
            if (value->is_string())
                detail = jsonread::toQString(value->get_ref<const std::string &>());
            // The first key with a non-null value ends the search even when that value is no text:
            // {"message": 5, "error": "x"} gives no detail, while {"message": null, "error": "x"}
            // gives "x".
            break;
        }
    }
    detail = detail.trimmed();
    // A blank explanation counts as absent, so the caller goes on to the sentence with the HTTP
    // status.
    if (detail.isEmpty())
        return std::nullopt;
    return detail;
}

// Wraps the reply as an item with the old id and server id, so that streamsOf sees the same kind
// of object as for the item first loaded.
std::optional<MediaStream> newSubtitleIn(Json reply, const AggregatedItem &item, const StreamsOf &streamsOf,
                                         const QSet<int> &known)
{
    const AggregatedItem refetched(item.id(), item.serverId(), std::move(reply));
    if (streamsOf)
        return findNewSubtitleStream(streamsOf(refetched), known);
    return findNewSubtitleStream(refetched.mediaStreams(), known);
}

// The set, the item and the callback are taken by value so that they live in the coroutine frame
// while the request is pending; only the interface behind the pointer has to be kept alive by the
// caller.
QCoro::Task<std::optional<MediaStream>> probeForNewSubtitle(ItemsApi *api, QSet<int> known, AggregatedItem item, StreamsOf streamsOf)
{
    try {
        // Both fields are requested because a streamsOf callback may pick its streams from a media
        // source, while the default reads the item's own list.
        Json reply = co_await api->getItem(item.id(), QStringLiteral("MediaSources,MediaStreams"));
        co_return newSubtitleIn(std::move(reply), item, streamsOf, known);
    } catch (const std::exception &) {
        // A failed read ends only this probe; the poll treats it as "not there yet" and tries
        // again after the next delay.
        qCDebug(lcRemoteSubtitles).noquote() << "item not read again after a subtitle download:" << failureReason();
        co_return std::nullopt;
    }
}

// An empty callback means the result stays wanted; calling an empty std::function would throw.
bool askStillWanted(const StillWanted &stillWanted) { return !stillWanted || stillWanted(); }

} // namespace

QString remoteSubtitleLanguage(const QString &preferredSubtitleLanguage, const std::vector<Json> &subtitleStreams,
                               const std::vector<Json> &audioStreams)
{
    const QString preferred = preferredSubtitleLanguage.trimmed().toLower();
    // The comparison works on trimmed lower case, so " ENG " is returned as "eng" and "Auto" falls
    // through to the streams.
    if (!preferred.isEmpty() && preferred != QLatin1String("auto") && preferred != QLatin1String("none"))
        return preferred;
    if (auto language = firstLanguage(subtitleStreams))
        return *language;
    if (auto language = firstLanguage(audioStreams))
        return *language;
    return QStringLiteral("eng");
}

QString remoteSubtitleLanguage(const UserPreferences &preferences, const std::vector<Json> &subtitleStreams,
                               const std::vector<Json> &audioStreams)
{
    return remoteSubtitleLanguage(preferences.get(UserPreferences::defaultSubtitleLanguage), subtitleStreams, audioStreams);
}

QString remoteSubtitleLanguage(const UserPreferences &preferences, const MediaStreamList &subtitleStreams,
                               const MediaStreamList &audioStreams)
{
    const QString preferred = preferences.get(UserPreferences::defaultSubtitleLanguage).trimmed().toLower();
    if (!preferred.isEmpty() && preferred != QLatin1String("auto") && preferred != QLatin1String("none"))
        return preferred;
    // The loop goes over pointers so that the two lists are not copied; their order puts every
    // subtitle stream ahead of the audio streams.
    for (const MediaStreamList *streams : {&subtitleStreams, &audioStreams})
        for (const MediaStream &stream : *streams)
            if (const QString language = stream.language.trimmed(); !language.isEmpty())
                return language;
    return QStringLiteral("eng");
}

std::vector<RemoteSubtitleResult> remoteSubtitleResults(const Json &answer, const AppLocalizations &l10n)
{
    std::vector<RemoteSubtitleResult> out;
    // An answer that is no list reads as a search without hits, not as an error.
    if (!answer.is_array())
        return out;
    for (const Json &result : answer) {
        if (!result.is_object())
            continue;
        RemoteSubtitleResult r;
        r.id = jsonread::idText(jsonread::find(result, "Id")).value_or(QString());
        r.name = itemrecords::fieldText(result, "Name");
        // The author stands in only when the name is empty, so a row has a caption if the result
        // offers either.
        if (r.name.isEmpty())
            r.name = itemrecords::fieldText(result, "Author");
        // An exception from building the details leaves the whole function, so one result with a
        // malformed number yields no list at all rather than a shorter one.
        r.details = remoteSubtitleDetails(result, l10n);
        r.flags = remoteSubtitleFlags(result, l10n);
        out.push_back(std::move(r));
    }
    return out;
}

// The localizations come by value because they are used after the co_await, when a caller's
// temporary would be gone.
QCoro::Task<std::vector<RemoteSubtitleResult>> searchRemoteSubtitles(ItemsApi &api, QString itemId, QString language,
                                                                     AppLocalizations l10n)
{
    const Json answer = co_await api.searchRemoteSubtitles(itemId, language);
    co_return remoteSubtitleResults(answer, l10n);
}

QStringList remoteSubtitleFlags(const Json &result, const AppLocalizations &l10n)
{
    QStringList flags;
    // The checks are independent, so one result can carry several labels; their order here is the
    // order in the list.
    if (jsonread::isTrue(jsonread::find(result, "AiTranslated")))
        flags.append(l10n.aiTranslated());
    if (jsonread::isTrue(jsonread::find(result, "MachineTranslated")))
        flags.append(l10n.machineTranslated());
    if (jsonread::isTrue(jsonread::find(result, "HearingImpaired")))
        flags.append(l10n.hearingImpaired());
    if (jsonread::isTrue(jsonread::find(result, "Forced")))
        flags.append(l10n.forced());
    if (jsonread::isTrue(jsonread::find(result, "IsHashMatch")))
        flags.append(l10n.perfectMatch());
    return flags;
}

QString remoteSubtitleFrameRateText(double frameRate)
{
    // Removes the zeros at the end together with a decimal point left bare. This relies on the
    // fixed three decimals below: "30.000" becomes "30", whereas a plain "30" would be cut to "3".
    // 29.97 is printed as "29.970" and becomes "29.97"; "23.976" does not match and stays.
    static const QRegularExpression trailingZeros(QStringLiteral("\\.?0+$"));
    QString text = QString::number(frameRate, 'f', 3);
    const QRegularExpressionMatch match = trailingZeros.match(text);
    if (match.hasMatch())
        text.remove(match.capturedStart(), match.capturedLength());
    return text;
}

QString remoteSubtitleDetails(const Json &result, const AppLocalizations &l10n)
{
    QStringList parts;
    const Json *iso3 = jsonread::find(result, "ThreeLetterISOLanguageName");
    // The choice depends on whether the three-letter field is present, not on its content: if it
    // is there but blank, no language part is added, even when "Language" has text.
    const QString language = jsonread::isNullish(iso3) ? trimmedText(result, "Language") : trimmedText(result, "ThreeLetterISOLanguageName");
    if (!language.isEmpty())
        parts.append(language.toUpper());
    if (const QString provider = trimmedText(result, "ProviderName"); !provider.isEmpty())
        parts.append(provider);
    if (const QString format = trimmedText(result, "Format"); !format.isEmpty())
        parts.append(format.toUpper());
    // A rating of 0 is still shown, while a frame rate must be above 0 to appear. A rating of 8.46
    // reads "8.5★".
    if (const auto rating = jsonread::real(jsonread::find(result, "CommunityRating"), "CommunityRating"))
        parts.append(QString::number(*rating, 'f', 1) + QStringLiteral("★"));
    if (const auto downloads = jsonread::real(jsonread::find(result, "DownloadCount"), "DownloadCount"))
        parts.append(l10n.downloadsCount(int(*downloads)));
    if (const auto frameRate = jsonread::real(jsonread::find(result, "FrameRate"), "FrameRate"); frameRate && *frameRate > 0)
        parts.append(l10n.framerateFps(remoteSubtitleFrameRateText(*frameRate)));
    // Parts that are missing leave no empty slot, so a result with only a language and a format
    // reads "ENG | SRT".
    return parts.join(QStringLiteral(" | "));
}

QString remoteSubtitleErrorMessage(std::exception_ptr failure, const AppLocalizations &l10n, const QString &action)
{
    // Rethrowing is the way to sort an exception_ptr by type. A null pointer throws nothing and
    // reaches the generic sentence at the end.
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const HttpClientException &e) {
        const auto status = e.statusCode();
        // The order sets the priority: 403 and 404 have their own sentences whatever the body
        // says, then the server's explanation wins over the bare status. A 500 with {"message":
        // "quota"} shows "quota"; a 500 with an empty body shows the number. With neither detail
        // nor status, control leaves the handler for the generic sentence.
        if (status == 403)
            return l10n.remoteSubtitlePermissionError(action);
        if (status == 404)
            return l10n.remoteSubtitleNotFoundError(action);
        if (const auto &body = e.responseBody())
            if (auto detail = remoteFailureDetail(*body))
                return l10n.remoteSubtitleDetailError(action, *detail);
        if (status)
            return l10n.remoteSubtitleHttpError(action, *status);
    } catch (...) {
        return l10n.remoteSubtitleGenericError(action);
    }
    return l10n.remoteSubtitleGenericError(action);
}

std::optional<QString> audioLabelFromProfileCodec(const std::optional<QString> &profile, const std::optional<QString> &codec)
{
    const std::optional<QString> p = profile ? std::optional<QString>(profile->trimmed().toLower()) : std::nullopt;
    // This test comes before the codec is looked at, so a profile naming Atmos gets its label even
    // without a codec.
    if (p && p->contains(QLatin1String("atmos")))
        return QStringLiteral("Atmos");
    const QString c = codec.value_or(QString()).trimmed().toLower();
    if (c.isEmpty())
        return std::nullopt;
    // The prefix tests also accept longer names such as "dts-hd"; other codecs are returned in
    // upper case without regard to the profile.
    const bool dts = c == QLatin1String("dts") || c == QLatin1String("dca") || c.startsWith(QLatin1String("dts"))
                     || c.startsWith(QLatin1String("dca"));
    if (!dts)
        return c.toUpper();
    if (!p)
        return QStringLiteral("DTS");
    // Dereferences the profile, so it may be used only after the check for an absent one above.
    const auto has = [&](const char *needle) { return p->contains(QLatin1String(needle)); };
    // The tests run from the most specific to the least. "dts-hd ma" also contains "hd", so the
    // bare "hd" test must stay last, and a profile naming both DTS:X and HD MA is labelled
    // "DTS:X".
    if (has("dts:x") || has("dtsx"))
        return QStringLiteral("DTS:X");
    if (has("hd ma") || has("hd-ma") || has("master audio"))
        return QStringLiteral("DTS-HD MA");
    if (has("hd hra") || has("hd-hra") || has("high resolution"))
        return QStringLiteral("DTS-HD HRA");
    if (has("hd"))
        return QStringLiteral("DTS-HD");
    return QStringLiteral("DTS");
}

const std::vector<milliseconds> &subtitlePollDelays()
{
    // Short gaps at the start show a quick download soon; the growing ones keep the number of
    // requests low during a slow one.
    static const std::vector<milliseconds> delays = {milliseconds(300),  milliseconds(300),  milliseconds(500),
                                                     milliseconds(700),  milliseconds(1000), milliseconds(1000),
                                                     milliseconds(1500), milliseconds(2000), milliseconds(2000),
                                                     milliseconds(3000), milliseconds(3000), milliseconds(4000)};
    return delays;
}

QCoro::Task<std::optional<MediaStream>> pollForSubtitleAppearance(SubtitleProbe probe, StillWanted stillWanted,
                                                            std::vector<milliseconds> delays, std::shared_ptr<Clock> clock)
{
    // The extra run means that an empty delay list still probes once.
    const std::size_t runs = delays.size() + 1;
    for (std::size_t run = 0; run < runs; ++run) {
        if (!askStillWanted(stillWanted))
            co_return std::nullopt;
        std::optional<MediaStream> result;
        try {
            result = co_await probe();
        } catch (const std::exception &) {
            result.reset();
        }
        // The answer can change while the probe is suspended; a stream found in the meantime is
        // then dropped.
        if (!askStillWanted(stillWanted))
            co_return std::nullopt;
        if (result)
            co_return result;
        // There is no pause after the last run. During a pause stillWanted is not asked, so a
        // cancelled poll ends only when the current delay is over, up to 4 s with the default
        // list.
        if (run < delays.size()) {
            const std::shared_ptr<Clock> timers = clock ? clock : Clock::system();
            co_await timers->after(delays[run]);
        }
    }
    co_return std::nullopt;
}

std::optional<MediaStream> findNewSubtitleStream(const MediaStreamList &streams, const QSet<int> &knownSubtitleIndexes)
{
    for (const MediaStream &stream : streams) {
        // A stream without an index cannot be compared with the known ones and is skipped.
        if (stream.isSubtitle() && stream.index && !knownSubtitleIndexes.contains(*stream.index))
            return stream;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<MediaStream>> awaitNewSubtitleStream(ItemsApi &api, QSet<int> knownSubtitleIndexes,
                                                               AggregatedItem item, StillWanted stillWanted,
                                                               StreamsOf streamsOf, std::vector<milliseconds> delays,
                                                               std::shared_ptr<Clock> clock)
{
    ItemsApi *apiPtr = &api;
    // The probe runs many times, so each call copies the captured values into the coroutine's
    // parameters; moving them out would leave the second run with an empty set and item. The
    // lambda is no coroutine itself, so nothing suspended refers to its captures.
    SubtitleProbe probe = [apiPtr, known = std::move(knownSubtitleIndexes), item = std::move(item),
                           streamsOf = std::move(streamsOf)]() { return probeForNewSubtitle(apiPtr, known, item, streamsOf); };
    return pollForSubtitleAppearance(std::move(probe), std::move(stillWanted), std::move(delays), std::move(clock));
}

QCoro::Task<std::optional<MediaStream>> awaitNewSubtitleStream(MediaServerClient &client, QSet<int> knownSubtitleIndexes,
                                                               AggregatedItem item, StillWanted stillWanted,
                                                               StreamsOf streamsOf, std::vector<milliseconds> delays,
                                                               std::shared_ptr<Clock> clock)
{
    // Plain forwarding without a coroutine of its own: the returned task is that of the ItemsApi
    // overload.
    return awaitNewSubtitleStream(client.itemsApi(), std::move(knownSubtitleIndexes), std::move(item), std::move(stillWanted),
                                  std::move(streamsOf), std::move(delays), std::move(clock));
}

QCoro::Task<std::vector<RemoteSubtitleResult>> searchRemoteSubtitles(MediaServerClient &client, QString itemId,
                                                                     QString language, AppLocalizations l10n)
{
    return searchRemoteSubtitles(client.itemsApi(), std::move(itemId), std::move(language), std::move(l10n));
}

QCoro::Task<void> downloadRemoteSubtitle(MediaServerClient &client, QString itemId, QString subtitleId)
{
    // The task covers the request alone; the new stream is noticed by awaitNewSubtitleStream.
    return client.itemsApi().downloadRemoteSubtitle(std::move(itemId), std::move(subtitleId));
}

} // namespace tarvo
