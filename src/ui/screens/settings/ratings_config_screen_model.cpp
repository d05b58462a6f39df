/*
 * Keeps the page's rating sources in m_items and turns them to and from the comma-joined
 * preference text. A move or toggle changes m_items, redraws the rows, saves, then asks for focus,
 * in that order. m_lastKnown holds the text last read or written; the preference watcher compares
 * against it to tell an outside change from the page's own write. Reset goes the other way: the
 * preferences are removed first and the list is read back from them.
 */
#include "ui/screens/settings/ratings_config_screen_model.h"

#include "data/services/plugin_sync_service.h"
#include "data/services/rating_icon_provider.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "util/device/platform_detection.h"
#include "util/models/list_extensions.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

#include <algorithm>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcRatingsConfig, "tarvotv.settings.ratings")

using D = PreferenceDeclarations;

QList<RecordListModel<RatingSourceRow>::Role> ratingSourceRoles()
{
    using M = RecordListModel<RatingSourceRow>;
    return {M::field("key", &RatingSourceRow::key), M::field("label", &RatingSourceRow::label),
            M::field("sourceEnabled", &RatingSourceRow::enabled), M::field("first", &RatingSourceRow::first),
            M::field("last", &RatingSourceRow::last)};
}

QCoro::Task<void> removeRatingsSettings(std::shared_ptr<UserPreferences> preferences)
{
    co_await preferences->removePreference(D::enabledRatings);
    co_await preferences->removePreference(D::enableAdditionalRatings);
    co_await preferences->removePreference(D::enableEpisodeRatings);
    co_await preferences->removePreference(D::showRatingLabels);
    co_await preferences->removePreference(D::showRatingBadges);
}

} // namespace

namespace rating_sources {

// This list is both the built-in order and the filter for stored text. The keys are what the
// preference holds, so renaming one makes fromStored() drop it from texts already saved, and a
// newly added one shows up there as disabled.
const QStringList &keys()
{
    static const QStringList all{
        QStringLiteral("personal"),   QStringLiteral("tomatoes"),       QStringLiteral("tomatoes_audience"),
        QStringLiteral("imdb"),       QStringLiteral("tmdb"),           QStringLiteral("metacritic"),
        QStringLiteral("metacriticuser"), QStringLiteral("trakt"),      QStringLiteral("letterboxd"),
        QStringLiteral("myanimelist"), QStringLiteral("rogerebert"),    QStringLiteral("stars")};
    return all;
}

// Example: "tmdb,foo,imdb,tmdb" gives tmdb and imdb enabled, then the other ten disabled, from
// personal onwards. The result holds each key once, twelve in all, whatever the text; with no
// known key in it, all twelve are disabled. Pieces are not trimmed, so " imdb" with a leading
// space is dropped as unknown.
QList<RatingSourceItem> fromStored(const QString &text)
{
    QStringList enabled;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (keys().contains(piece) && !enabled.contains(piece))
            enabled.append(piece);
    }
    QList<RatingSourceItem> items;
    for (const QString &key : enabled)
        items.append({key, true});
    for (const QString &key : keys()) {
        if (!enabled.contains(key))
            items.append({key, false});
    }
    return items;
}

QString toStored(const QList<RatingSourceItem> &items)
{
    QStringList enabled;
    for (const RatingSourceItem &item : items) {
        if (item.enabled)
            enabled.append(item.key);
    }
    return enabled.join(QLatin1Char(','));
}

QList<RatingSourceItem> grouped(const QList<RatingSourceItem> &items)
{
    return sortedEnabledAboveDisabled(items);
}

QString label(const QString &key)
{
    const AppLocalizations &l10n = currentAppLocalizations();
    if (key == QLatin1String("personal") || key == QLatin1String("rogerebert"))
        return RatingIconProvider::sourceDisplayName(key);
    if (key == QLatin1String("tomatoes"))
        return l10n.rottenTomatoesCritics();
    if (key == QLatin1String("tomatoes_audience"))
        return l10n.rottenTomatoesAudience();
    if (key == QLatin1String("imdb"))
        return l10n.imdb();
    if (key == QLatin1String("tmdb"))
        return QStringLiteral("TMDB");
    if (key == QLatin1String("metacritic"))
        return l10n.metacritic();
    if (key == QLatin1String("metacriticuser"))
        return l10n.metacriticUser();
    if (key == QLatin1String("trakt"))
        return l10n.trakt();
    if (key == QLatin1String("letterboxd"))
        return l10n.letterboxd();
    if (key == QLatin1String("myanimelist"))
        return l10n.myAnimeList();
    if (key == QLatin1String("stars"))
        return l10n.communityRating();
    return key;
}

} // namespace rating_sources

RatingsConfigScreenModel::RatingsConfigScreenModel(QObject *parent)
    : SettingsScreenModel(parent), m_rows(new RecordListModel<RatingSourceRow>(ratingSourceRoles(), this))
{
}

RatingsConfigScreenModel::RatingsConfigScreenModel(SettingsServices &services, QObject *parent)
    : RatingsConfigScreenModel(parent)
{
    attachServices(services);
}

RatingsConfigScreenModel::~RatingsConfigScreenModel() { m_lifetime.close(); }

void RatingsConfigScreenModel::attached(SettingsServices &services)
{
    loadFromPreferences();
    if (!services.preferences)
        return;
    // Outside changes (a pull from the plugin) load the list again; the
    // page's own writes were remembered before they were made.
    services.preferences->watch(this, [this] {
        // Reloading after the page's own write would undo a mixed order. With imdb and tmdb
        // enabled, a disabled row moved between them stays there in m_items, while the text is
        // still "imdb,tmdb"; reading it back would put that row below both.
        if (m_services && m_services->preferences && m_services->preferences->get(D::enabledRatings) != m_lastKnown)
            loadFromPreferences();
    }, D::enabledRatings);
}

bool RatingsConfigScreenModel::tvLayout() const { return PlatformDetection::isTV(); }

bool RatingsConfigScreenModel::phoneLayout() const { return PlatformDetection::useMobileUi() && !PlatformDetection::isTV(); }

void RatingsConfigScreenModel::loadFromPreferences()
{
    m_lastKnown = m_services && m_services->preferences ? m_services->preferences->get(D::enabledRatings)
                                                        : D::enabledRatings.defaultValue();
    m_items = rating_sources::fromStored(m_lastKnown);
    showItems();
}

void RatingsConfigScreenModel::showItems()
{
    QList<RatingSourceRow> rows;
    const int count = int(m_items.size());
    for (int i = 0; i < count; ++i) {
        const RatingSourceItem &item = m_items.at(i);
        rows.append({item.key, rating_sources::label(item.key), item.enabled, i == 0, i == count - 1});
    }
    m_rows->setRowsByKey(rows, &RatingSourceRow::key);
}

// m_lastKnown has to be set before the store is written, or the watcher would take the resulting
// notification for an outside change. The write is not awaited; the push is requested right after
// it is started.
void RatingsConfigScreenModel::save()
{
    m_lastKnown = rating_sources::toStored(m_items);
    if (!m_services || !m_services->preferences)
        return;
    runDetached(m_services->preferences->set(D::enabledRatings, m_lastKnown), lcRatingsConfig, "storing the rating sources");
    if (m_services->session)
        m_services->session->pushPersonalizationSync();
}

// The target is the index after the move: from 0 to 2 turns A, B, C into B, C, A. Indexes out of
// range and a move onto itself return early, with no write and no focus request. Enabled and
// disabled rows may end up mixed.
void RatingsConfigScreenModel::moveTo(int from, int to)
{
    const int count = int(m_items.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    m_items.move(from, to);
    showItems();
    save();
    emit focusRequested(to);
}

void RatingsConfigScreenModel::toggle(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    const int focus = toggleAndRegroup(m_items, index);
    showItems();
    save();
    emit focusRequested(focus);
}

void RatingsConfigScreenModel::reset() { runDetached(runReset(), lcRatingsConfig, "resetting the ratings"); }

QCoro::Task<void> RatingsConfigScreenModel::runReset()
{
    if (!m_services || !m_services->preferences)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<UserPreferences> preferences = m_services->preferences;
    // A named local keeps the closure in the coroutine frame until the batch has finished; its
    // captured share keeps the preferences alive too.
    std::function<QCoro::Task<void>()> removals = [preferences] { return removeRatingsSettings(preferences); };
    co_await preferences->batchNotifications(removals);
    if (!alive)
        co_return;
    loadFromPreferences();
    // m_services is read again after the wait, once the ticket has shown the model to be alive.
    // Without a session the push is skipped and the message still sent; with one, the second wait
    // needs its own ticket test before the signal.
    const std::shared_ptr<SettingsSession> session = m_services ? m_services->session : nullptr;
    if (session) {
        co_await session->pushSettingsForced();
        if (!alive)
            co_return;
    }
    emit messageRequested(currentAppLocalizations().ratingsReset());
}

} // namespace tarvo
