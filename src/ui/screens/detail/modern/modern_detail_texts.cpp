/*
 * Builds the texts of the hero from plain inputs and keeps no state between calls. The facts row
 * is made by walking the caller's list of entry ids and appending what the item can supply, and
 * the joined line is then made from those finished facts. The up-next card is settled in two
 * steps: first an episode or film is chosen according to the page's type, then title, resume flag,
 * time left and progress are all derived from that one choice.
 */
#include "ui/screens/detail/modern/modern_detail_texts.h"

#include "data/text/time_labels.h"
#include "data/viewmodels/detail_technical.h"
#include "l10n/app_localizations.h"
#include "l10n/message_format.h"

#include <algorithm>

namespace tarvo {

namespace {

constexpr auto kSeparator = u" \u00B7 ";

// Adds up the episodes' runtimes, a missing one counting as zero. A tick is 100 ns, so each value
// is cut to whole milliseconds before it is added: 15,009,999 ticks give 1,500 ms. A sum of zero
// returns none, so the caller shows no runtime.
std::optional<Micros> seasonRuntime(const QList<AggregatedItem> &episodes)
{
    std::int64_t ms = 0;
    for (const AggregatedItem &episode : episodes)
        ms += episode.runTimeTicks().value_or(0) / 10 / 1000;
    if (ms <= 0)
        return std::nullopt;
    return Micros(ms * 1000);
}

// Appends up to three facts in a fixed order: a count or episode number, the runtime, and the end
// time. The last two come as a pair or not at all.
void runtimeAndSeasons(const ModernFactInputs &in, const AppLocalizations &l10n, QList<ModernFact> &out)
{
    const AggregatedItem &item = *in.item;
    const QString type = item.type().value_or(QString());
    if (type == u"Series") {
        if (const std::optional<std::int64_t> seasons = item.childCount())
            out.append({ModernFact::Kind::text, l10n.seasonCount(int(*seasons))});
        return; // a series shows no runtime
    }
    if (type == u"Season") {
        // Episodes already loaded take precedence over the item's own child count, which serves
        // until the list arrives.
        const qint64 count = !in.seasonEpisodes.isEmpty() ? in.seasonEpisodes.size() : item.childCount().value_or(0);
        if (count > 0)
            out.append({ModernFact::Kind::text, l10n.episodeCount(int(count))});
    }
    if (type == u"Episode") {
        const std::optional<std::int64_t> season = item.parentIndexNumber();
        const std::optional<std::int64_t> episode = item.indexNumber();
        if (season && episode)
            out.append({ModernFact::Kind::text, QStringLiteral("S%1:E%2").arg(*season).arg(*episode)});
    }
    std::optional<Micros> runtime = runtimeForItem(item, in.source);
    // Only a season falls back to the sum of its episodes, and only when its own runtime is absent
    // or not positive.
    if ((!runtime || runtime->count() <= 0) && type == u"Season")
        runtime = seasonRuntime(in.seasonEpisodes);
    if (!runtime || runtime->count() <= 0)
        return;
    out.append({ModernFact::Kind::runtime, formatRuntimeShort(*runtime)});
    // The isolate keeps the clock time in its own left-to-right order inside a right-to-left
    // sentence.
    out.append({ModernFact::Kind::text, l10n.endsAt(leftToRightIsolate(endsAtLabel(item, *runtime, in.use24HourClock, in.now)))});
}

// A series' status as the language says it; one the catalogue does not name
// stays as the server wrote it.
QString seriesStatusText(const QString &status, const AppLocalizations &l10n)
{
    if (status.compare(u"Continuing", Qt::CaseInsensitive) == 0)
        return l10n.continuing();
    if (status.compare(u"Ended", Qt::CaseInsensitive) == 0)
        return l10n.ended();
    if (status.compare(u"Unreleased", Qt::CaseInsensitive) == 0)
        return l10n.filterUnreleased();
    return status;
}

} // namespace

const QStringList &modernFactOrder()
{
    static const QStringList order{QStringLiteral("year"),     QStringLiteral("parentalRating"),
                                   QStringLiteral("runtimeAndSeasons"), QStringLiteral("status"),
                                   QStringLiteral("genres"),   QStringLiteral("seerrAvailability"),
                                   QStringLiteral("upcomingEpisodeDate")};
    return order;
}

QList<ModernFact> modernFacts(const ModernFactInputs &in, const AppLocalizations &l10n)
{
    QList<ModernFact> out;
    if (!in.item)
        return out;
    const AggregatedItem &item = *in.item;
    const bool series = item.type() == u"Series";
    // The row follows the order of the ids given: an unknown id adds nothing, and an id listed
    // twice adds its fact twice.
    for (const QString &id : in.order) {
        if (id == u"year") {
            if (const std::optional<std::int64_t> year = item.productionYear())
                out.append({ModernFact::Kind::text, QString::number(*year)});
        } else if (id == u"parentalRating") {
            if (const std::optional<QString> rating = item.officialRating())
                out.append({ModernFact::Kind::text, *rating});
        } else if (id == u"runtimeAndSeasons") {
            runtimeAndSeasons(in, l10n, out);
        } else if (id == u"status") {
            const std::optional<QString> status = item.seriesStatus();
            // The ended flag is taken from the server's word, not from the translated text, so it
            // holds in every language.
            if (series && status && !status->isEmpty())
                out.append({ModernFact::Kind::status, seriesStatusText(*status, l10n), status->toLower() == u"ended"});
        } else if (id == u"genres") {
            const QStringList genres = item.genres();
            // Only the first three genres are shown; mid() accepts a shorter list as it is.
            if (!genres.isEmpty())
                out.append({ModernFact::Kind::text, genres.mid(0, 3).join(kSeparator)});
        } else if (id == u"seerrAvailability") {
            if (!in.seerrPills.empty()) {
                QStringList texts;
                for (const SeerrStatusPill &pill : in.seerrPills)
                    texts << pill.text;
                // The joined text stands for the pills in the one-line form of the row, and it
                // also keeps the fact from being dropped by the empty-text filter below.
                ModernFact pills{ModernFact::Kind::seerrPills, texts.join(kSeparator)};
                pills.pills = in.seerrPills;
                out.append(pills);
            }
        } else if (id == u"upcomingEpisodeDate") {
            if (series && in.upcomingEpisode && !in.upcomingEpisode->isEmpty())
                out.append({ModernFact::Kind::upcoming, *in.upcomingEpisode});
        }
    }
    // A value can be present and still be an empty string, such as a blank rating. Left in, it
    // would put two separators side by side in the joined line.
    out.removeIf([](const ModernFact &fact) { return fact.text.isEmpty(); });
    return out;
}

QString modernFactsLine(const QList<ModernFact> &facts)
{
    QStringList texts;
    // The clock sign is added only here; the runtime fact itself holds the bare duration.
    for (const ModernFact &fact : facts)
        texts.append(fact.kind == ModernFact::Kind::runtime ? QStringLiteral("\u23F1 ") + fact.text : fact.text);
    return texts.join(kSeparator);
}

std::optional<QString> modernVersionBadge(const AggregatedItem &item, const MediaSource *source, bool shown)
{
    if (!shown || item.mediaSources().size() < 2)
        return std::nullopt;
    // With several versions but none chosen, or a chosen one without a name, the badge still
    // appears.
    if (!source || source->name.isEmpty())
        return QStringLiteral("Default");
    return source->name;
}

std::optional<QString> upNextRemainingLabel(const AggregatedItem &item, const AppLocalizations &l10n)
{
    const std::optional<Micros> runtime = item.runtime();
    if (!runtime || *runtime < std::chrono::seconds(1))
        return std::nullopt;
    // A missing position counts as the start. A 45-minute item stopped at 20:00 has 25 minutes
    // left; stopped at 44:30 it has 30 seconds left and gets no label.
    const Micros remaining = *runtime - item.playbackPosition().value_or(Micros(0));
    if (remaining < std::chrono::minutes(1))
        return std::nullopt;
    return l10n.timeRemaining(formatRuntimeShort(remaining));
}

// A non-empty `label` marks a rewatch throughout: it replaces the usual title prefix and rules out
// resuming. It must therefore stay empty for every ordinary choice.
std::optional<UpNextChoice> chooseUpNext(const UpNextInputs &in, const AppLocalizations &l10n)
{
    if (!in.page || !in.shown)
        return std::nullopt;
    const AggregatedItem &page = *in.page;
    const QString type = page.type().value_or(QString());
    std::optional<AggregatedItem> chosen;
    QString label;
    const auto untouched = [](const AggregatedItem &e) { return !e.isPlayed() && e.playedPercentage().value_or(0) <= 0; };
    if (type == u"Season") {
        const QList<AggregatedItem> &episodes = in.seasonEpisodes;
        // This has to come first: all_of is true for an empty list, and first() below needs an
        // element.
        if (episodes.isEmpty())
            return std::nullopt;
        if (std::all_of(episodes.cbegin(), episodes.cend(), [](const AggregatedItem &e) { return e.isPlayed(); })) {
            chosen = episodes.first();
            label = l10n.rewatchSeasonEpisode(int(page.indexNumber().value_or(0)), 1);
        } else if (std::all_of(episodes.cbegin(), episodes.cend(), untouched)) {
            // A season nobody has started offers no card.
            return std::nullopt;
        } else {
            // The search cannot reach the end, since the all-played case was handled above. It
            // takes the first unplayed episode in list order, even if a later one is half watched.
            chosen = *std::find_if(episodes.cbegin(), episodes.cend(), [](const AggregatedItem &e) { return !e.isPlayed(); });
        }
    } else if (type == u"BoxSet") {
        // A box set depends wholly on the supplied next item; its children only decide whether
        // this is a rewatch.
        if (!in.nextUp)
            return std::nullopt;
        chosen = in.nextUp;
        const QList<AggregatedItem> &children = in.boxSetChildren;
        if (!children.isEmpty()
            && std::all_of(children.cbegin(), children.cend(), [](const AggregatedItem &e) { return e.isPlayed(); }))
            label = l10n.rewatchPlaylist();
    } else if (type == u"Series") {
        chosen = in.nextUp;
        const QList<AggregatedItem> &episodes = in.seriesEpisodes;
        // The supplied next episode wins. Without it the first unplayed episode is taken, and if
        // all are played the first one is offered as a rewatch, missing numbers read as 1.
        if (!chosen && !episodes.isEmpty()) {
            const auto unplayed =
                std::find_if(episodes.cbegin(), episodes.cend(), [](const AggregatedItem &e) { return !e.isPlayed(); });
            if (unplayed != episodes.cend()) {
                chosen = *unplayed;
            } else {
                chosen = episodes.first();
                label = l10n.rewatchSeasonEpisode(int(chosen->parentIndexNumber().value_or(1)),
                                                  int(chosen->indexNumber().value_or(1)));
            }
        }
        if (!chosen)
            return std::nullopt;
    } else {
        return std::nullopt;
    }

    UpNextChoice choice{*chosen};
    const AggregatedItem &item = choice.item;
    // One decision: the card resumes exactly when it says so; a rewatch and
    // a played item start at the beginning.
    choice.resume = label.isEmpty() && !item.isPlayed() && item.playbackPositionTicks().value_or(0) >= 10;
    // A rewatch title carries no second numbering. Otherwise an item with both numbers reads like
    // "Resume - S2:E5 - Name", and one lacking either drops that part.
    if (!label.isEmpty()) {
        choice.title = label + QStringLiteral(" - ") + item.name();
    } else {
        const QString prefix = choice.resume ? l10n.resume() : l10n.nextUp();
        const std::optional<std::int64_t> season = item.parentIndexNumber();
        const std::optional<std::int64_t> episode = item.indexNumber();
        choice.title = season && episode
                           ? QStringLiteral("%1 - S%2:E%3 - %4").arg(prefix, QString::number(*season), QString::number(*episode), item.name())
                           : prefix + QStringLiteral(" - ") + item.name();
    }
    choice.remaining = upNextRemainingLabel(item, l10n);
    // The percentage becomes a fraction held within the bar: 42 gives 0.42, and 130 gives 1.0.
    choice.progress = std::clamp(item.playedPercentage().value_or(0) / 100.0, 0.0, 1.0);
    choice.minimal = type == u"BoxSet";
    return choice;
}

std::optional<QString> pickPersonBackdrop(const QStringList &candidates, const std::function<quint32(quint32)> &random)
{
    if (candidates.isEmpty() || !random)
        return std::nullopt;
    const quint32 index = random(quint32(candidates.size()));
    // A draw at or beyond the bound is held to the last candidate: with three candidates, a draw
    // of 7 picks index 2. The subtraction cannot wrap, as the list is not empty here.
    return candidates.at(int(std::min<quint32>(index, quint32(candidates.size() - 1))));
}

} // namespace tarvo
