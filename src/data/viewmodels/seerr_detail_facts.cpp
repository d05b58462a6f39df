/*
 * Turns the details of a film or a series into label and value pairs for display. seerrStatsFacts
 * walks the possible facts in a fixed order and skips those that are absent or, for the numbers,
 * not above zero, while the other functions write runtime, money and dates as text. No state is
 * kept between calls. Labels come from the localizations, but units and month names are fixed
 * English.
 */
#include "data/viewmodels/seerr_detail_facts.h"

#include "l10n/app_localizations.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace tarvo {

QString seerrFormatRuntime(qint64 minutes)
{
    if (minutes < 60)
        return QString::number(minutes) + QLatin1Char('m');
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    if (rest == 0)
        return QString::number(hours) + QLatin1Char('h');
    return QStringLiteral("%1h %2m").arg(hours).arg(rest);
}

QString seerrFormatMoneyFull(qint64 amount)
{
    const QString digits = QString::number(amount);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1500000 gets one
        // before index 1 (six left) and index 4 (three left). Testing i > 0 keeps 100000 from
        // starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits.at(i);
    }
    return QLatin1Char('$') + grouped + QStringLiteral(".00");
}

std::optional<QString> seerrFormatDate(const std::optional<QString> &text)
{
    if (!text || text->size() < 10)
        return std::nullopt;
    // Only the first ten characters are parsed, so a full timestamp gives its date as written,
    // with no time zone conversion.
    QDate date = QDate::fromString(text->left(10), Qt::ISODate);
    if (!date.isValid()) {
        const QDateTime time = QDateTime::fromString(*text, Qt::ISODate);
        date = time.isValid() ? time.date() : QDate();
    }
    if (!date.isValid())
        return *text;
    static const char *const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    return QStringLiteral("%1 %2, %3").arg(QLatin1String(months[date.month() - 1])).arg(date.day()).arg(date.year());
}

std::vector<SeerrStatFact> seerrStatsFacts(const std::optional<SeerrMovieDetails> &movie,
                                           const std::optional<SeerrTvDetails> &tv, const AppLocalizations &l10n)
{
    std::vector<SeerrStatFact> facts;
    // A film without a vote falls through to the series' vote, unlike the status and date below,
    // which stay with the film whenever there is one.
    const std::optional<double> vote = movie && movie->voteAverage ? movie->voteAverage : (tv ? tv->voteAverage : std::nullopt);
    // The vote becomes a rounded percentage: 7.84 gives 78%. A vote of 0 is left out.
    if (vote && *vote > 0)
        facts.push_back({l10n.tmdbScore(), QString::number(qint64(std::round(*vote * 10))) + QLatin1Char('%')});
    const std::optional<QString> status = movie ? movie->status : (tv ? tv->status : std::nullopt);
    if (status)
        facts.push_back({l10n.status(), *status});
    if (const std::optional<QString> date = seerrFormatDate(movie ? movie->releaseDate : (tv ? tv->firstAirDate : std::nullopt)))
        facts.push_back({movie ? l10n.releaseDateLabel() : l10n.firstAirDateLabel(), *date});
    const auto positive = [](const std::optional<qint64> &value) { return value && *value > 0; };
    if (movie) {
        if (positive(movie->budget))
            facts.push_back({l10n.budgetLabel(), seerrFormatMoneyFull(*movie->budget)});
        if (positive(movie->revenue))
            facts.push_back({l10n.revenueLabel(), seerrFormatMoneyFull(*movie->revenue)});
        if (positive(movie->runtime))
            facts.push_back({l10n.runtimeLabel(), seerrFormatRuntime(*movie->runtime)});
    }
    if (tv) {
        if (positive(tv->numberOfSeasons))
            facts.push_back({l10n.seasonsLabel(), QString::number(*tv->numberOfSeasons)});
        if (positive(tv->numberOfEpisodes))
            facts.push_back({l10n.episodesLabel(), QString::number(*tv->numberOfEpisodes)});
    }
    return facts;
}

} // namespace tarvo
