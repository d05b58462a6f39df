/*
 * Shows ratings as two row lists and stores the user's blocks. rebuild() is the single place that
 * computes the rows, from m_serverRatings and the stored preference; it runs on attaching, after
 * the load and when the preference changes. toggle() therefore only writes the preference and
 * leaves the rows to the watch.
 */
#include "ui/screens/settings/parental_settings_screen_model.h"

#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/settings_page_rules.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcParentalSettings, "tarvotv.settings.parental")

QList<RecordListModel<ParentalRatingRow>::Role> ratingRoles()
{
    using M = RecordListModel<ParentalRatingRow>;
    return {M::field("rating", &ParentalRatingRow::rating), M::field("blocked", &ParentalRatingRow::blocked)};
}
} // namespace

ParentalSettingsScreenModel::ParentalSettingsScreenModel(QObject *parent)
    : SettingsScreenModel(parent)
    , m_ranked(new RecordListModel<ParentalRatingRow>(ratingRoles(), this))
    , m_unranked(new RecordListModel<ParentalRatingRow>(ratingRoles(), this))
{
}

ParentalSettingsScreenModel::ParentalSettingsScreenModel(SettingsServices &services, QObject *parent)
    : ParentalSettingsScreenModel(parent)
{
    attachServices(services);
}

ParentalSettingsScreenModel::~ParentalSettingsScreenModel() { m_lifetime.close(); }

void ParentalSettingsScreenModel::attached(SettingsServices &services)
{
    m_preferences = services.preferences;
    if (m_preferences)
        m_preferences->watch(this, [this] { rebuild(); }, UserPreferences::blockedParentalRatings);
    // Fills the rows from the stored blocks right away, so they are visible while the server is
    // still being asked.
    rebuild();
    runDetached(load(), lcParentalSettings, "reading the server's ratings");
}

void ParentalSettingsScreenModel::rebuild()
{
    const QStringList blocked = settings_pages::parseBlockedRatings(
        m_preferences ? m_preferences->get(UserPreferences::blockedParentalRatings) : QString());
    QList<ParentalRatingRow> ranked;
    QList<ParentalRatingRow> unranked;
    // Each rating goes into exactly one list, and both lists keep the order effectiveRatings()
    // returned.
    for (const QString &rating : settings_pages::effectiveRatings(m_serverRatings, blocked)) {
        (settings_pages::ratingRanks(rating) ? ranked : unranked).append({rating, blocked.contains(rating)});
    }
    m_ranked->setRows(ranked);
    m_unranked->setRows(unranked);
}

QCoro::Task<void> ParentalSettingsScreenModel::load()
{
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<SettingsRatings> ratings = m_services ? m_services->ratings : nullptr;
    std::optional<QStringList> found;
    std::optional<QString> failure;
    if (!ratings) {
        // A missing ratings source is reported like a failed request, so the page leaves its
        // loading state with a message.
        failure = currentAppLocalizations().couldNotLoadServerRatings();
    } else {
        try {
            found = co_await ratings->serverRatings();
        } catch (...) {
            failure = describeError(std::current_exception(), currentAppLocalizations());
            qCWarning(lcParentalSettings) << "server ratings unreadable:" << *failure;
        }
    }
    // The page may have closed during the wait; no member may be touched before this check.
    if (!ticket)
        co_return;
    // A failure keeps the ratings already held, and the rows can still be built from the stored
    // blocks.
    if (found)
        m_serverRatings = *found;
    m_loading = false;
    m_loadError = failure;
    // The rows are rebuilt before the signals, so whoever reacts to the end of loading sees the
    // final lists.
    rebuild();
    emit loadingChanged();
    emit loadFailedChanged();
}

void ParentalSettingsScreenModel::toggle(const QString &rating)
{
    if (!m_preferences)
        return;
    // The new text is computed from the stored value at the moment of the toggle, not from the
    // rows.
    const QString next = settings_pages::toggledBlockedRatings(
        m_preferences->get(UserPreferences::blockedParentalRatings), rating);
    runDetached(m_preferences->set(UserPreferences::blockedParentalRatings, next), lcParentalSettings,
                "storing the blocked ratings");
}

} // namespace tarvo
