/*
 * Composes the header texts of the classic pages as plain strings, keeping no state between calls.
 * The album functions choose their wording from the two flags and leave out values that don't
 * exist. personDateLines() stacks a person's lines from personDateText() and ageOn(), with today's
 * date passed in, so the same arguments give the same lines.
 */
#include "ui/screens/detail/classic_page_content.h"

#include "data/catalogue/detail_page_rules.h"
#include "data/models/aggregated_item.h"
#include "l10n/app_localizations.h"
#include "ui/screens/detail/classic_page_texts.h"
#include "ui/screens/detail/detail_card_texts.h"

namespace tarvo {

QString albumMetaLine(const AggregatedItem &album, bool isPlaylist, bool isAudiobook, const AppLocalizations &l10n)
{
    QStringList parts;
    if (const std::optional<std::int64_t> year = album.productionYear())
        parts.append(QString::number(*year));
    // Only a missing count drops this part; a count of zero that is present is still written.
    if (const std::optional<qint64> count = albumEntryCount(album))
        parts.append(isAudiobook ? l10n.chapterCount(int(*count)) : l10n.trackCount(int(*count)));
    QStringList genres = genresOf(album);
    if (!isPlaylist)
        genres = genres.mid(0, 2);
    if (!genres.isEmpty())
        parts.append(genres.join(QStringLiteral(", ")));
    return parts.join(DetailTexts::kFactSeparator);
}

QString albumTracksTitle(bool isPlaylist, bool isAudiobook, const AppLocalizations &l10n)
{
    return isPlaylist ? l10n.playlist() : isAudiobook ? l10n.tableOfContents() : l10n.tracklist();
}

QString personDateText(const QDate &date, const QString &format)
{
    if (!format.isEmpty())
        return date.toString(format);
    return ClassicPageTexts::monthName(date.month()) + QLatin1Char(' ') + QString::number(date.day())
           + QStringLiteral(", ") + QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
}

int ageOn(const QDate &birth, const QDate &today)
{
    // The difference of the years is one too high until the birthday is reached: born June 15,
    // 1970, on June 14, 2024 it gives 54, lowered to 53. Someone born on February 29 turns a year
    // older on March 1 in a common year.
    int years = today.year() - birth.year();
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --years;
    return years;
}

QStringList personDateLines(const std::optional<QDate> &birth, const std::optional<QDate> &death,
                            const QDate &today, const AppLocalizations &l10n, const QString &dateFormat)
{
    QStringList lines;
    if (birth)
        lines.append(l10n.born(personDateText(*birth, dateFormat)));
    // A known death date takes the place of the age line, even without a birth date.
    if (death)
        lines.append(l10n.died(personDateText(*death, dateFormat)));
    else if (birth && ageOn(*birth, today) > 0)
        lines.append(l10n.age(ageOn(*birth, today)));
    return lines;
}

} // namespace tarvo
