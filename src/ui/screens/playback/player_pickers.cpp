/*
 * Turns the server's JSON lists of streams, chapters and remote subtitles into rows for a list
 * dialog, and turns a chosen row back into a stream index or an action. streamPicker() builds the
 * rows together with the streams in `shown`, and choiceFor() reads that same picker, so both must
 * agree on the row order. The bitrate rows and their preselection likewise share one constant
 * list. Missing fields fall back to other fields or to localized text.
 */
#include "ui/screens/playback/player_pickers.h"

#include "data/text/time_labels.h"
#include "ui/screens/playback/stream_fields.h"
#include "data/tracks/remote_subtitles.h"
#include "l10n/app_localizations.h"

#include <cmath>

namespace tarvo::pickers {

namespace {

QString trimmedLower(const Json &stream, std::string_view key)
{
    return jsonread::str(stream, key).trimmed().toLower();
}

// Empty when "Index" is missing or not readable as an integer; such a stream is still listed but
// is not matched as the current one.
std::optional<int> streamIndex(const Json &stream)
{
    const std::optional<std::int64_t> index = jsonread::toInt(jsonread::find(stream, "Index"));
    if (!index)
        return std::nullopt;
    return int(*index);
}

// The name is the first one present of display title, title, language and a numbered fallback.
// `number` is the place in the shown list counted from 1, not the server's stream index.
TrackOption streamRow(bool audio, const Json &stream, int number, const AppLocalizations &l10n)
{
    const QString kind = audio ? QStringLiteral("Audio") : QStringLiteral("Subtitle");
    const std::optional<QString> displayTitle = streamFieldText(stream, "DisplayTitle");
    const std::optional<QString> language = streamFieldText(stream, "Language");
    const QString name = displayTitle.value_or(streamFieldText(stream, "Title").value_or(
        language.value_or(l10n.streamTypeFallback(kind, number))));
    TrackOption row;
    row.label = QString::number(number) + QStringLiteral(" - ") + name;
    if (audio) {
        QStringList parts;
        // Without a display title the language may already be the name, so it is left out here.
        // Language eng, codec aac and channels 6 give "eng · AAC · 6ch".
        if (language && displayTitle)
            parts << *language;
        if (const std::optional<QString> codec = streamFieldText(stream, "Codec"))
            parts << codec->toUpper();
        if (const std::optional<QString> channels = streamFieldText(stream, "Channels"))
            parts << *channels + QStringLiteral("ch");
        if (!parts.isEmpty())
            row.secondLine = parts.join(QStringLiteral(" · "));
    } else {
        const QString codec = streamFieldText(stream, "Codec").value_or(QStringLiteral("Unknown")).toUpper();
        QString delivery = QStringLiteral("Internal");
        if (jsonread::isTrue(jsonread::find(stream, "IsExternal")))
            delivery = QStringLiteral("External");
        else if (trimmedLower(stream, "DeliveryMethod") == QLatin1String("embed"))
            delivery = QStringLiteral("Embedded");
        row.secondLine = codec + QStringLiteral(" · ") + delivery;
    }
    row.labelLineLimit = 1;
    row.secondLineLineLimit = 1;
    row.scrollLabel = true;
    row.scrollSecondLine = true;
    return row;
}

} // namespace

// Either mark is enough: the flag, or a delivery method of "external" in whatever case.
bool isExternalStream(const Json &stream)
{
    return jsonread::isTrue(jsonread::find(stream, "IsExternal"))
        || trimmedLower(stream, "DeliveryMethod") == QLatin1String("external");
}

StreamPicker streamPicker(bool audio, const Json &mediaStreams, std::optional<int> currentIndex, bool offerDownload,
                          const AppLocalizations &l10n)
{
    StreamPicker picker;
    picker.audio = audio;
    picker.offersDownload = !audio && offerDownload;
    const QString type = audio ? QStringLiteral("Audio") : QStringLiteral("Subtitle");
    std::vector<Json> matching;
    if (mediaStreams.is_array()) {
        for (const Json &s : mediaStreams) {
            if (s.is_object() && jsonread::str(s, "Type") == type)
                matching.push_back(s);
        }
    }
    if (audio) {
        picker.shown = matching;
    } else {
        // Two passes put external subtitles last and keep the server's order within each group.
        // The row numbers follow this new order.
        for (const Json &s : matching) {
            if (!isExternalStream(s))
                picker.shown.push_back(s);
        }
        for (const Json &s : matching) {
            if (isExternalStream(s))
                picker.shown.push_back(s);
        }
    }
    // With no current stream the first default in shown order stands in, so an internal subtitle
    // default wins over an external one the server listed earlier. An index of -1 is a value and
    // skips this.
    if (!currentIndex) {
        for (const Json &s : picker.shown) {
            if (jsonread::isTrue(jsonread::find(s, "IsDefault"))) {
                currentIndex = streamIndex(s);
                break;
            }
        }
    }

    // Off takes row 0 and moves each subtitle down by one; the preselection below and choiceFor()
    // both count on that shift.
    if (!audio) {
        TrackOption off;
        off.label = l10n.off();
        off.labelLineLimit = 1;
        picker.rows << off;
    }
    for (std::size_t p = 0; p < picker.shown.size(); ++p)
        picker.rows << streamRow(audio, picker.shown[p], int(p) + 1, l10n);
    if (picker.offersDownload) {
        TrackOption download;
        download.label = l10n.downloadSubtitlesLabel();
        download.secondLine = l10n.searchOpenSubtitlesPlugin();
        download.labelLineLimit = 1;
        picker.rows << download;
    }

    auto positionOf = [&](int index) -> std::optional<int> {
        for (std::size_t p = 0; p < picker.shown.size(); ++p) {
            if (streamIndex(picker.shown[p]) == index)
                return int(p);
        }
        return std::nullopt;
    };
    if (audio) {
        if (currentIndex)
            picker.preselected = positionOf(*currentIndex);
    } else if (currentIndex == -1 || (!currentIndex && !picker.shown.empty())) {
        // Row 0 is Off: for index -1, or when there are subtitles but neither a current nor a
        // default one. With no subtitles and no current index nothing is preselected.
        picker.preselected = 0;
    } else if (currentIndex) {
        // With indexes 3 and 5 in `shown` and 5 current, the position is 1 and the row 2. An index
        // that is not listed leaves no preselection.
        if (const std::optional<int> p = positionOf(*currentIndex))
            picker.preselected = *p + 1;
    }
    return picker;
}

// With two subtitles and a download row, row 0 is off, rows 1 and 2 are streams, row 3 is the
// download and row 4 gives the default choice, as does a negative row.
StreamPickerChoice choiceFor(const StreamPicker &picker, int row)
{
    using Kind = StreamPickerChoice::Kind;
    const int count = int(picker.shown.size());
    // A stream without an index is answered by its position in `shown`.
    auto indexAt = [&](int p) { return streamIndex(picker.shown[std::size_t(p)]).value_or(p); };
    if (row < 0)
        return {};
    if (picker.audio)
        return row < count ? StreamPickerChoice{Kind::audio, indexAt(row)} : StreamPickerChoice{};
    if (row == 0)
        return {Kind::subtitlesOff, -1};
    const int k = row - 1;
    if (picker.offersDownload && k == count)
        return {Kind::download, -1};
    if (k >= count)
        return {};
    return {Kind::subtitle, indexAt(k)};
}

QString formatDelay(double seconds, const AppLocalizations &l10n)
{
    if (seconds == 0)
        return l10n.none();
    // A negative number brings its own sign, so only the plus is added: 0.25 gives "+250 ms" and
    // -0.1 gives "-100 ms".
    const long long ms = std::llround(seconds * 1000);
    return (seconds > 0 ? QStringLiteral("+") : QString()) + QString::number(ms) + QStringLiteral(" ms");
}

// Rounding to tenths keeps binary error from piling up over repeated steps: 0.1 + 0.2 comes out as
// 0.3. The limits apply after the rounding, so a limit between two tenths is returned as it is.
double steppedDelay(double current, double step, std::optional<double> minDelay, std::optional<double> maxDelay)
{
    // std::round takes halves away from zero.
    double next = std::round((current + step) * 10) / 10;
    if (minDelay && next < *minDelay)
        next = *minDelay;
    if (maxDelay && next > *maxDelay)
        next = *maxDelay;
    return next;
}

TrackOption remoteSubtitleRow(const Json &result, const AppLocalizations &l10n)
{
    TrackOption row;
    row.label = streamFieldText(result, "Name").value_or(streamFieldText(result, "Author").value_or(l10n.unknown()));
    const QString details = remoteSubtitleDetails(result, l10n);
    if (!details.isEmpty())
        row.secondLine = details;
    row.labelLineLimit = 1;
    row.secondLineLineLimit = 2;
    row.badges = remoteSubtitleFlags(result, l10n);
    return row;
}

const QList<std::optional<double>> &bitrateChoices()
{
    // The position here is the row number in the dialog, and the empty entry is the automatic
    // choice. Labels are made from the whole part of the value, so a fractional entry would lose
    // its decimals there.
    static const QList<std::optional<double>> choices{std::nullopt, 40.0, 20.0, 12.0, 8.0, 4.0, 2.0};
    return choices;
}

QList<TrackOption> bitrateRows(const AppLocalizations &l10n)
{
    QList<TrackOption> rows;
    for (const std::optional<double> &mbps : bitrateChoices()) {
        TrackOption row;
        row.label = mbps ? l10n.bitrateValueMbps(int(*mbps)) : l10n.auto_();
        row.labelLineLimit = 1;
        rows << row;
    }
    return rows;
}

// A cap of 12 gives row 3 and no cap gives row 0; a cap outside the list, such as 10, preselects
// nothing.
std::optional<int> bitratePreselected(std::optional<double> capMbps)
{
    const qsizetype row = bitrateChoices().indexOf(capMbps);
    return row >= 0 ? std::optional<int>(int(row)) : std::nullopt;
}

QList<TrackOption> chapterRows(const Json &chapters, const AppLocalizations &l10n)
{
    QList<TrackOption> rows;
    if (!chapters.is_array())
        return rows;
    int number = 0;
    for (const Json &chapter : chapters) {
        // Named chapters are counted too, so an unnamed third chapter is numbered 3 and number - 1
        // stays its place in the array.
        ++number;
        TrackOption row;
        row.label = streamFieldText(chapter, "Name").value_or(l10n.chapterNumber(number));
        row.secondLine = formatPlaybackDuration(std::chrono::microseconds(chapterStartMs(chapters, number - 1) * 1000));
        row.labelLineLimit = 1;
        rows << row;
    }
    return rows;
}

// Ticks are divided by 10,000 to get milliseconds: 900,000,000 ticks give 90,000 ms. A bad row, a
// missing start and a negative start all give 0.
qint64 chapterStartMs(const Json &chapters, int row)
{
    if (!chapters.is_array() || row < 0 || std::size_t(row) >= chapters.size())
        return 0;
    const std::optional<std::int64_t> ticks = jsonread::toInt(jsonread::find(chapters[std::size_t(row)], "StartPositionTicks"));
    return ticks ? std::max<qint64>(*ticks / 10000, 0) : 0;
}

} // namespace tarvo::pickers
