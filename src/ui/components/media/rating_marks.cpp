/*
 * Merges the server's own ratings with external ones into an ordered list of marks, then shapes
 * them as rows for a list model. detailScreenInputs drops community and critic ratings outside
 * their scale, collectMarks merges, filters, sorts and formats, and markRows adds the star flags
 * and icon addresses. The setting's keys and the external keys both pass through normalizeSource,
 * so they match even where one uses the other name.
 */
#include "ui/components/media/rating_marks.h"

#include "data/models/aggregated_item.h"
#include "data/services/rating_icon_provider.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tarvo::ratings {

QString normalizeSource(const QString &key)
{
    return key == QLatin1String("popcorn") ? QStringLiteral("tomatoes_audience") : key;
}

QString selectionSource(const QString &key)
{
    // Used only to look up the setting: a tmdb_episode rating shows and sorts where tmdb does, but
    // keeps its own key for its text, label and icon.
    return key == QLatin1String("tmdb_episode") ? QStringLiteral("tmdb") : key;
}

std::optional<double> inScale(std::optional<double> value, double maximum)
{
    // Zero counts as no rating. With a maximum of 10, 10 passes while 0, 10.1 and NaN give
    // nothing.
    if (!value || !std::isfinite(*value) || *value <= 0 || *value > maximum)
        return std::nullopt;
    return value;
}

QString formatPersonal(double value, bool stars)
{
    // A value of 7 reads "3.5/5" with stars and "7.0" without.
    if (stars)
        return QString::number(value / 2, 'f', 1) + QStringLiteral("/5");
    return QString::number(value, 'f', 1);
}

bool largeLayout(double windowWidth, double windowHeight)
{
    // From 700 up to 1000 wide only landscape counts: 800 by 600 is large, 800 by 1200 is not.
    return windowWidth >= 1000 || (windowWidth > windowHeight && windowWidth >= 700);
}

QList<RatingMark> collectMarks(const RatingInputs &inputs)
{
    QStringList enabled;
    for (const QString &part : inputs.enabled.split(QLatin1Char(','))) {
        const QString key = part.trimmed();
        if (!key.isEmpty())
            enabled.append(normalizeSource(key));
    }

    // Insertion-ordered: a later value of a key replaces the earlier one in place.
    QList<QPair<QString, double>> collected;
    const auto put = [&collected](const QString &key, double value) {
        for (auto &entry : collected) {
            if (entry.first == key) {
                entry.second = value;
                return;
            }
        }
        collected.append({key, value});
    };
    if (inputs.personal)
        put(QStringLiteral("personal"), *inputs.personal);
    if (inputs.community)
        put(QStringLiteral("stars"), *inputs.community);
    bool tomatoes = false;
    for (const auto &[rawKey, value] : inputs.external) {
        const QString key = normalizeSource(rawKey);
        // The server's own critic and community ratings win over external values under the same
        // key.
        if (key == QLatin1String("tomatoes") && inputs.critic)
            continue;
        if (key == QLatin1String("stars") && inputs.community)
            continue;
        if (!std::isfinite(value))
            continue;
        tomatoes = tomatoes || key == QLatin1String("tomatoes");
        put(key, value);
    }
    if (inputs.critic && !tomatoes)
        put(QStringLiteral("tomatoes"), double(*inputs.critic));

    static const QStringList serverSources = {QStringLiteral("tomatoes"), QStringLiteral("stars"),
                                              QStringLiteral("personal")};
    struct Kept {
        QString key;
        double value;
        int position;
    };
    QList<Kept> kept;
    for (const auto &[key, value] : collected) {
        const QString selection = selectionSource(key);
        // Without additional ratings the setting only orders: the three server sources show even
        // when it leaves them out. With them, personal too must be listed to show.
        const bool shown = inputs.enableAdditional ? enabled.contains(selection) : serverSources.contains(selection);
        if (!shown)
            continue;
        // A source listed twice takes its later place. For "imdb,tmdb" with additional ratings
        // off, personal gets -1 and comes first, while stars and tomatoes get 999 and come last.
        int position = int(enabled.lastIndexOf(selection));
        if (position < 0)
            position = selection == QLatin1String("personal") ? -1 : 999;
        kept.append({key, value, position});
    }
    // Stable, so entries of equal position, such as tmdb and tmdb_episode, keep the order they
    // were collected in.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept &a, const Kept &b) { return a.position < b.position; });

    QList<RatingMark> marks;
    for (const Kept &entry : kept) {
        RatingMark mark;
        mark.source = entry.key;
        mark.value = entry.value;
        mark.valueText = entry.key == QLatin1String("personal")
                             ? formatPersonal(entry.value, inputs.personalStars)
                             : RatingIconProvider::formatRating(entry.key, entry.value);
        mark.label = RatingIconProvider::sourceDisplayName(entry.key);
        const bool star = entry.key == QLatin1String("stars") || entry.key == QLatin1String("personal");
        if (!star) {
            // The value is cut to a whole number for the icon choice, so 59.9 counts as 59.
            if (const auto path = RatingIconProvider::getIconAssetPath(entry.key, int(entry.value)))
                mark.iconPath = *path;
        }
        marks.append(mark);
    }
    return marks;
}

std::optional<RatingInputs> detailScreenInputs(const QList<QPair<QString, double>> &external,
                                               const AggregatedItem &item)
{
    // Only the ratings are filled in here; enabled, enableAdditional and personalStars keep their
    // defaults, and collectMarks reads those too.
    RatingInputs inputs;
    inputs.external = external;
    inputs.community = inScale(item.communityRating(), 10);
    std::optional<double> critic;
    if (const auto value = item.criticRating())
        critic = inScale(double(*value), 100);
    if (critic)
        inputs.critic = int(std::round(*critic));
    inputs.personal = item.personalRating();
    if (external.isEmpty() && !inputs.community && !inputs.critic && !inputs.personal)
        return std::nullopt;
    return inputs;
}

QList<RatingMarkRow> markRows(const QList<RatingMark> &marks)
{
    QList<RatingMarkRow> rows;
    for (const RatingMark &mark : marks) {
        RatingMarkRow row;
        row.source = mark.source;
        row.valueText = mark.valueText;
        row.label = mark.label;
        // A mark without an icon keeps an empty address instead of a bare "qrc:/".
        row.icon = mark.iconPath.isEmpty() ? QString() : QStringLiteral("qrc:/") + mark.iconPath;
        row.personal = mark.source == QLatin1String("personal");
        row.star = row.personal || mark.source == QLatin1String("stars");
        rows.append(row);
    }
    return rows;
}

QList<RecordListModel<RatingMarkRow>::Role> markRoles()
{
    using M = RecordListModel<RatingMarkRow>;
    return {M::field("source", &RatingMarkRow::source), M::field("valueText", &RatingMarkRow::valueText),
            M::field("label", &RatingMarkRow::label),   M::field("icon", &RatingMarkRow::icon),
            M::field("star", &RatingMarkRow::star),     M::field("personal", &RatingMarkRow::personal)};
}

} // namespace tarvo::ratings
