/*
 * Turns item data into the short texts of cards and header, keeping nothing between calls. A
 * chapter caption passes through three steps: the start is formatted, it and the title's pieces
 * are brought to one unpadded time form, and only then are they compared, so that "05:30" in a
 * title is recognised as the start time 5:30. The header functions weigh an item's fields against
 * the visibility settings, and a hidden or missing part stays unset in the result.
 */
#include "ui/screens/detail/detail_card_texts.h"

#include "data/text/time_labels.h"

#include "data/catalogue/overview_text.h"
#include "l10n/app_localizations.h"

#include <server_core/json_readers.h>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tarvo {

using pref::DetailSection;

QString chapterTimeText(Micros position, bool padMinutes)
{
    // The cast cuts off fractions of a second, so 65.9 s reads "1:05", and a negative position
    // counts as 0.
    const qint64 seconds = std::max<qint64>(0, std::chrono::duration_cast<std::chrono::seconds>(position).count());
    const qint64 hours = seconds / 3600;
    // This is the whole minute count, not the rest after the hours; only the hour form reduces it.
    // 3725 s gives hours 1 and minutes 62, and 62 % 60 makes "1:02:05".
    const qint64 minutes = seconds / 60;
    const QString secs = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours < 1)
        return QStringLiteral("%1:%2").arg(minutes, padMinutes ? 2 : 1, 10, QLatin1Char('0')).arg(secs);
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes % 60, 2, 10, QLatin1Char('0')).arg(secs);
}

QString normalizeTimeText(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QStringList fields = trimmed.split(QLatin1Char(':'));
    bool firstOk = false;
    bool secondOk = false;
    // Going through a number is what drops leading zeros. The last field is copied as text, so its
    // padding survives; if a leading field is no number, the text falls through to the trimmed
    // return.
    if (fields.size() == 2) {
        const qint64 first = fields.at(0).toLongLong(&firstOk);
        if (firstOk)
            return QStringLiteral("%1:%2").arg(first).arg(fields.at(1));
    } else if (fields.size() == 3) {
        const qint64 hours = fields.at(0).toLongLong(&firstOk);
        const qint64 minutes = fields.at(1).toLongLong(&secondOk);
        if (firstOk && secondOk) {
            if (hours == 0)
                return QStringLiteral("%1:%2").arg(minutes).arg(fields.at(2));
            return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(fields.at(2));
        }
    }
    return trimmed;
}

// With the title "Intro - 00:05:30" and a start of 330 s, the pieces become "Intro" and "5:30";
// the last equals the start time and is removed, and the time added at the end gives "Intro -
// 5:30".
QString chapterCaption(const QString &title, Micros start)
{
    static const QRegularExpression hyphen(QStringLiteral("\\s*-\\s*"));
    const QString time = normalizeTimeText(chapterTimeText(start));
    QStringList kept;
    for (const QString &piece : title.split(hyphen)) {
        const QString normalized = normalizeTimeText(piece);
        if (!normalized.isEmpty() && !kept.contains(normalized))
            kept.append(normalized);
    }
    // Only the last piece is compared, so a matching time earlier in the title stays. A title that
    // was nothing but its time leaves the list empty, and the caption is the time alone.
    if (!kept.isEmpty() && kept.last() == time)
        kept.removeLast();
    if (kept.isEmpty())
        return time;
    return kept.join(DetailTexts::kCaptionSeparator) + DetailTexts::kCaptionSeparator + time;
}

QString chapterTitle(const std::optional<QString> &name, int index, const AppLocalizations &l10n)
{
    // Trimming only decides whether the name is blank; the name itself is returned with its
    // spaces. The index counts from 0.
    if (name && !name->trimmed().isEmpty())
        return *name;
    return l10n.chapterNumber(index + 1);
}

Micros chapterStart(const ItemChapter &chapter) { return ticksToMicros(chapter.startPositionTicks); }

std::optional<QString> seasonProgressText(const AggregatedItem &season)
{
    const std::optional<std::int64_t> children = season.childCount();
    if (!children)
        return std::nullopt;
    // A missing unplayed count is taken as 0, so such a season reads like a fully watched one:
    // "12". With 9 of 12 unplayed the text is "3 / 12".
    const std::int64_t unplayed = season.unplayedItemCount().value_or(0);
    if (unplayed == 0)
        return QString::number(*children);
    return QString::number(*children - unplayed) + DetailTexts::kWatchedSeparator + QString::number(*children);
}

QString episodeCardTitle(const QString &name, std::optional<std::int64_t> index, const AppLocalizations &l10n)
{
    // The name is filled in last, so a "%1" inside it is not taken for a placeholder. With neither
    // name nor number the title is empty.
    if (!name.isEmpty())
        return index ? QStringLiteral("E%1: %2").arg(*index).arg(name) : name;
    return index ? l10n.episodeLabel(int(*index)) : QString();
}

std::optional<QString> runtimeLabel(const std::optional<Micros> &runtime)
{
    if (!runtime)
        return std::nullopt;
    return formatRuntimeShort(*runtime, ZeroMinutes::Show);
}

QString lyricsPanelText(const LyricsData &lyrics)
{
    QStringList lines;
    for (const LyricLine &line : lyrics.lines) {
        const QString text = line.text.trimmed();
        if (!text.isEmpty())
            lines.append(text);
    }
    return lines.join(u'\n');
}

QStringList photoFacts(const AggregatedItem &photo)
{
    const PhotoInfo info = photo.photoInfo();
    QStringList facts;
    // A size needs both numbers; a width alone adds no fact.
    if (info.width && info.height)
        facts.append(QString::number(*info.width) + DetailTexts::kSizeSeparator + QString::number(*info.height));
    // The pointers spare copying the strings into the list; they point into the local info, which
    // outlives the loop.
    for (const QString *value : {&info.cameraMake, &info.cameraModel, &info.software}) {
        if (!value->isEmpty())
            facts.append(*value);
    }
    // "2024-05-01T10:20:30" becomes "2024-05-01"; a text without a "T" is kept whole.
    if (!info.dateCreated.isEmpty())
        facts.append(info.dateCreated.section(QLatin1Char('T'), 0, 0));
    return facts;
}

HeaderContent headerContentFor(const AggregatedItem &item, const DetailSectionVisibility &visibility,
                               bool hideMediaDescription, bool hasRatings)
{
    HeaderContent header;
    const bool episode = item.rawType() == "Episode";
    if (episode) {
        header.seriesName = item.seriesName();
        const std::optional<std::int64_t> season = item.parentIndexNumber();
        const std::optional<std::int64_t> number = item.indexNumber();
        // The badge depends on the series name too: without it, both numbers still give no badge.
        if (header.seriesName && season && number)
            header.episodeBadge = QStringLiteral("S%1E%2").arg(*season).arg(*number);
    }
    header.showLogo = !episode && item.logoImageTag().has_value() && visibility.shows(DetailSection::logo);
    // Any one rating is enough, and unlike the logo, tagline and poster this does not consult the
    // visibility settings.
    header.showRatings = hasRatings || item.communityRating().has_value() || item.criticRating().has_value()
                         || item.personalRating().has_value();
    if (visibility.shows(DetailSection::tagline))
        header.tagline = item.tagline();
    const std::optional<QString> overview = item.overview();
    if (overview && !overview->isEmpty() && !hidesMediaDescription(hideMediaDescription, item.type())) {
        // Tested again after cleaning, because a text that was not empty before may be blank now.
        const QString cleaned = cleanOverview(overview);
        if (!cleaned.trimmed().isEmpty())
            header.overview = cleaned;
    }
    if (visibility.shows(DetailSection::poster))
        header.poster = episode ? HeaderPoster::episodeThumbnail : HeaderPoster::poster;
    return header;
}

bool headerOverviewFocusable(const AggregatedItem &item, bool hideMediaDescription, bool readableBook)
{
    if (hidesMediaDescription(hideMediaDescription, item.type()))
        return false;
    const std::optional<QString> overview = item.overview();
    if (!overview || overview->trimmed().isEmpty())
        return false;
    const std::string_view type = item.rawType();
    // These types and readable books get no focus stop even when they have an overview.
    if (type == "Person" || type == "MusicArtist" || type == "MusicAlbum" || type == "Playlist" || readableBook)
        return false;
    return true;
}

int cardMarqueeSweepMs(double overflow)
{
    // Written as a negation so that NaN also gives 0 instead of reaching the conversion to int.
    if (!(overflow > 0))
        return 0;
    // 100 pixels take 3400 ms; 10 pixels would take 340 and are raised to 1800, 300 would take
    // 10200 and are held at 8000.
    return int(std::clamp<double>(std::round(overflow * 34), 1800, 8000));
}

int backdropDecodeWidth(double blur) { return blur > 0 ? 640 : 1920; }

} // namespace tarvo
