/*
 * Holds one optional item with its ratings and works out each header value from them when asked,
 * so nothing derived is stored. show() swaps both together and signals only on a real difference.
 * The rating settings take a separate path: they are read from the preferences at each call and
 * have their own signal.
 */
#include "ui/screens/browse/focused_item_panel.h"

#include "data/viewmodels/library_query.h"
#include "preference/user_preferences.h"

namespace tarvo {

FocusedItemPanel::FocusedItemPanel(std::shared_ptr<UserPreferences> preferences, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences))
{
    if (m_preferences)
        m_preferences->watch(this, [this] { emit settingsChanged(); }, PreferenceDeclarations::enableAdditionalRatings,
                             PreferenceDeclarations::enabledRatings, PreferenceDeclarations::showRatingLabels,
                             PreferenceDeclarations::showRatingBadges);
}

void FocusedItemPanel::show(const std::optional<AggregatedItem> &item, const QHash<QString, double> &ratings)
{
    // Ratings that come without an item are dropped, so an empty panel has an empty map.
    QVariantMap shown;
    if (item) {
        for (auto it = ratings.begin(); it != ratings.end(); ++it)
            shown.insert(it.key(), it.value());
    }
    // The has_value() comparison must come first: once it holds and item is set, m_item is set too
    // and may be dereferenced.
    const bool same = item.has_value() == m_item.has_value() && (!item || item->sameRawData(*m_item))
                   && shown == m_ratings;
    m_item = item;
    m_ratings = shown;
    // Signalled after both members are stored, since listeners read the getters back at once.
    if (!same)
        emit itemChanged();
}

QStringList FocusedItemPanel::facts() const
{
    QStringList facts;
    if (!m_item)
        return facts;
    if (const auto year = m_item->productionYear())
        facts << QString::number(*year);
    if (m_item->rawType() != "Series") {
        // Whole division drops the remainder: a count of 5,430,000,000 gives 90.
        if (const auto runtime = m_item->runtime())
            facts << libraryRuntimeText(qint64(runtime->count() / 60000000));
    }
    return facts;
}

FocusedItemPanel::Status FocusedItemPanel::status() const
{
    if (!m_item || m_item->rawType() != "Series")
        return Status::None;
    const std::optional<QString> status = m_item->seriesStatus();
    if (!status)
        return Status::None;
    // Any status text other than "Continuing" counts as Ended; a missing one has already returned
    // None.
    return *status == u"Continuing" ? Status::Continuing : Status::Ended;
}

QString FocusedItemPanel::officialRating() const
{
    return m_item ? m_item->officialRating().value_or(QString()) : QString();
}

QString FocusedItemPanel::resolution() const
{
    return m_item ? m_item->videoResolution().value_or(QString()) : QString();
}

QVariant FocusedItemPanel::communityRating() const
{
    const auto rating = m_item ? m_item->communityRating() : std::nullopt;
    // An invalid QVariant keeps "no rating" apart from a rating of 0.
    return rating ? QVariant(*rating) : QVariant();
}

QVariant FocusedItemPanel::criticRating() const
{
    const auto rating = m_item ? m_item->criticRating() : std::nullopt;
    return rating ? QVariant(qlonglong(*rating)) : QVariant();
}

QVariant FocusedItemPanel::personalRating() const
{
    const auto rating = m_item ? m_item->personalRating() : std::nullopt;
    return rating ? QVariant(*rating) : QVariant();
}

bool FocusedItemPanel::additionalRatings() const
{
    return m_preferences && m_preferences->get(PreferenceDeclarations::enableAdditionalRatings);
}

QString FocusedItemPanel::enabledRatings() const
{
    return m_preferences ? m_preferences->get(PreferenceDeclarations::enabledRatings)
                         : QStringLiteral("stars,imdb,tmdb,tomatoes,metacritic");
}

bool FocusedItemPanel::ratingLabels() const
{
    // Without preferences labels and badges are on, while additionalRatings() is off.
    return !m_preferences || m_preferences->get(PreferenceDeclarations::showRatingLabels);
}

bool FocusedItemPanel::ratingBadges() const
{
    return !m_preferences || m_preferences->get(PreferenceDeclarations::showRatingBadges);
}

} // namespace tarvo
