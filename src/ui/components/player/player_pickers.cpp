/*
 * Turns streams, subtitle results, bitrates and chapters into picker rows, and turns chosen rows
 * and delay steps back into values. streamPicker() and choiceFor() share one row layout: audio
 * rows match positions in shown, while subtitle rows put "off" at 0, the streams from 1 and the
 * optional download row last. Changing that layout in one function means changing it in the other.
 * The functions keep no state apart from the constant bitrate list.
 */
#include "ui/components/player/player_pickers.h"

#include "data/text/time_labels.h"
#include "data/tracks/remote_subtitles.h"
#include "l10n/app_localizations.h"

#include <cmath>

namespace tarvo::pickers {

namespace {

// The first non-empty of the texts.
QString pickerFirstText(std::initializer_list<QString> texts)
{
    for (const QString &t : texts)
        if (!t.isEmpty())
            return t;
    return {};
}

// The number is the 1-based place among the shown streams, not the server's index, giving labels
// such as "2 - English".
TrackOption streamRow(bool audio, const MediaStream &stream, int number, const AppLocalizations &l10n)
{
    const QString kind = audio ? QStringLiteral("Audio") : QStringLiteral("Subtitle");
    const QString name = pickerFirstText({stream.displayTitle, stream.title, stream.language, l10n.streamTypeFallback(kind, number)});
    TrackOption row;
    row.label = QString::number(number) + QStringLiteral(" - ") + name;
    if (audio) {
        QStringList parts;
        // Without a displayTitle the language may already be the label, so it is left out here.
        // With a displayTitle, "eng", "ac3" and 6 channels give "eng · AC3 · 6ch".
        if (!stream.language.isEmpty() && !stream.displayTitle.isEmpty())
            parts << stream.language;
        if (!stream.codec.isEmpty())
            parts << stream.codec.toUpper();
        if (stream.channels)
            parts << QString::number(*stream.channels) + QStringLiteral("ch");
        if (!parts.isEmpty())
            row.secondLine = parts.join(QStringLiteral(" · "));
    } else {
        const QString codec = pickerFirstText({stream.codec, QStringLiteral("Unknown")}).toUpper();
        QString delivery = l10n.internal();
        // isExternal wins over the delivery method, and whatever is neither external nor "embed"
        // counts as internal.
        if (stream.isExternal)
            delivery = l10n.external();
        else if (stream.deliveryMethod.trimmed().compare(QLatin1String("embed"), Qt::CaseInsensitive) == 0)
            delivery = l10n.embedded();
        row.secondLine = codec + QStringLiteral(" · ") + delivery;
    }
    row.labelLineLimit = 1;
    row.secondLineLineLimit = 1;
    row.scrollLabel = true;
    row.scrollSecondLine = true;
    return row;
}

} // namespace

StreamPicker streamPicker(bool audio, const MediaStreamList &mediaStreams, std::optional<int> currentIndex, bool offerDownload,
                          const AppLocalizations &l10n)
{
    StreamPicker picker;
    picker.audio = audio;
    picker.offersDownload = !audio && offerDownload;
    const QLatin1String type = audio ? QLatin1String("Audio") : QLatin1String("Subtitle");
    MediaStreamList matching;
    for (const MediaStream &s : mediaStreams) {
        if (s.type == type)
            matching.push_back(s);
    }
    if (audio) {
        picker.shown = matching;
    } else {
        // Two passes over the same list keep the server's order within each group.
        for (const MediaStream &s : matching) {
            if (!s.deliveredExternally())
                picker.shown.push_back(s);
        }
        for (const MediaStream &s : matching) {
            if (s.deliveredExternally())
                picker.shown.push_back(s);
        }
    }
    // The search follows the shown order, so among subtitles a default that is not delivered
    // externally wins over an external one that the server listed earlier.
    if (!currentIndex) {
        for (const MediaStream &s : picker.shown) {
            if (s.isDefault) {
                currentIndex = s.index;
                break;
            }
        }
    }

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

    // Compares the server's index; a stream that has none is never found.
    auto positionOf = [&](int index) -> std::optional<int> {
        for (std::size_t p = 0; p < picker.shown.size(); ++p) {
            if (picker.shown[p].index == index)
                return int(p);
        }
        return std::nullopt;
    };
    // Subtitle positions move down one row for "off": with shown indexes 3, 5, 2 and current 5,
    // the position is 1 and the row 2. Off (-1), or no choice and no usable default among existing
    // streams, marks row 0. An index that is not in the list marks nothing.
    if (audio) {
        if (currentIndex)
            picker.preselected = positionOf(*currentIndex);
    } else if (currentIndex == -1 || (!currentIndex && !picker.shown.empty())) {
        picker.preselected = 0;
    } else if (currentIndex) {
        if (const std::optional<int> p = positionOf(*currentIndex))
            picker.preselected = *p + 1;
    }
    return picker;
}

StreamPickerChoice choiceFor(const StreamPicker &picker, int row)
{
    using Kind = StreamPickerChoice::Kind;
    const int count = int(picker.shown.size());
    // A stream without a server index answers with its position in shown.
    auto indexAt = [&](int p) { return picker.shown[std::size_t(p)].index.value_or(p); };
    if (row < 0)
        return {};
    if (picker.audio)
        return row < count ? StreamPickerChoice{Kind::audio, indexAt(row)} : StreamPickerChoice{};
    if (row == 0)
        return {Kind::subtitlesOff, -1};
    // With three streams and a download row, rows 1 to 3 are streams, row 4 gives k == 3 and means
    // download, and row 5 asks for nothing. The download test comes first because the range check
    // below would swallow that row.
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
    // Rounds instead of truncating, so a product just below a whole millisecond does not lose one.
    // The minus sign comes from the number itself; only the plus is added.
    const long long ms = std::llround(seconds * 1000);
    return (seconds > 0 ? QStringLiteral("+") : QString()) + QString::number(ms) + QStringLiteral(" ms");
}

double steppedDelay(double current, double step, std::optional<double> minDelay, std::optional<double> maxDelay)
{
    // std::round takes halves away from zero.
    double next = std::round((current + step) * 10) / 10;
    // The bounds apply after the rounding, so a bound of 0.25 is returned as 0.25. The rounding
    // keeps binary residue from piling up over repeated steps: 0.2 + 0.1 becomes 0.3, and stepping
    // back to zero gives the exact 0 that formatDelay() tests for.
    if (minDelay && next < *minDelay)
        next = *minDelay;
    if (maxDelay && next > *maxDelay)
        next = *maxDelay;
    return next;
}

TrackOption remoteSubtitleRow(const RemoteSubtitleResult &result, const AppLocalizations &l10n)
{
    TrackOption row;
    row.label = result.name.isEmpty() ? l10n.unknown() : result.name;
    if (!result.details.isEmpty())
        row.secondLine = result.details;
    row.labelLineLimit = 1;
    row.secondLineLineLimit = 2;
    row.badges = result.flags;
    return row;
}

const QList<std::optional<double>> &bitrateChoices()
{
    // bitrateRows() and bitratePreselected() both go by this list's order, so a row number means
    // the same entry in each.
    static const QList<std::optional<double>> choices{std::nullopt, 40.0, 20.0, 12.0, 8.0, 4.0, 2.0};
    return choices;
}

QList<TrackOption> bitrateRows(const AppLocalizations &l10n)
{
    QList<TrackOption> rows;
    for (const std::optional<double> &mbps : bitrateChoices()) {
        TrackOption row;
        // The cast drops fractions, so the label is exact only for whole Mbps values.
        row.label = mbps ? l10n.bitrateValueMbps(int(*mbps)) : l10n.auto_();
        row.labelLineLimit = 1;
        rows << row;
    }
    return rows;
}

std::optional<int> bitratePreselected(std::optional<double> capMbps)
{
    // Exact comparison: no cap finds row 0, 12.0 finds row 3, and 10.0 finds none.
    const qsizetype row = bitrateChoices().indexOf(capMbps);
    return row >= 0 ? std::optional<int>(int(row)) : std::nullopt;
}

QList<TrackOption> chapterRows(const ItemChapterList &chapters, const AppLocalizations &l10n)
{
    QList<TrackOption> rows;
    int number = 0;
    for (const ItemChapter &chapter : chapters) {
        ++number;
        TrackOption row;
        row.label = chapter.name.isEmpty() ? l10n.chapterNumber(number) : chapter.name;
        // chapterStartMs() takes a 0-based row and answers milliseconds; the factor 1000 makes
        // them microseconds.
        row.secondLine = formatPlaybackDuration(std::chrono::microseconds(chapterStartMs(chapters, number - 1) * 1000));
        row.labelLineLimit = 1;
        rows << row;
    }
    return rows;
}

qint64 chapterStartMs(const ItemChapterList &chapters, int row)
{
    if (row < 0 || std::size_t(row) >= chapters.size())
        return 0;
    // 10000 ticks make one millisecond, so 15000000 ticks give 1500. A negative start becomes 0,
    // the same answer as for a row outside the list.
    return std::max<qint64>(chapters[std::size_t(row)].startPositionTicks / 10000, 0);
}

} // namespace tarvo::pickers
