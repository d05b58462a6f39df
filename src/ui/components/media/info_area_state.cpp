/*
 * Derives what the information area shows from the item's field map. describe() sets title,
 * overview, logo and server ratings at once, then starts two coroutines that bring the external
 * ratings and the library summary later. Each load holds a ticket, and an answer whose ticket has
 * gone stale is dropped, so that a slow reply for an earlier item does not land on the present
 * one. The setters return early on an unchanged value, which keeps QML bindings from being woken
 * for nothing.
 */
#include "ui/components/media/info_area_state.h"

#include "data/catalogue/overview_text.h"
#include "data/models/aggregated_item.h"
#include "server_core/json_readers.h"
#include "ui/components/media/media_services.h"

#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcInfoArea, "tarvotv.widgets.infoarea")

} // namespace

InfoAreaState::InfoAreaState(QObject *parent)
    : TakesEngineParts(parent)
{
}

InfoAreaState::InfoAreaState(MediaServices *services, QObject *parent)
    : TakesEngineParts(parent)
{
    keepPart(services);
}

InfoAreaState::~InfoAreaState() = default;

void InfoAreaState::takeFromEngine(MediaServices *)
{
    // From here until componentComplete() describe() does nothing, so properties assigned in
    // between lead to one description instead of several built from half-set values.
    m_complete = false;
}

void InfoAreaState::componentComplete()
{
    m_complete = true;
    describe();
}

void InfoAreaState::setItem(const QVariantMap &item)
{
    if (item == m_item)
        return;
    m_item = item;
    emit itemChanged();
    describe();
}

void InfoAreaState::setAdditionalRatings(bool on)
{
    if (on == m_additional)
        return;
    m_additional = on;
    emit additionalRatingsChanged();
    // External ratings are asked once per item; turning them off hides them.
    if (!on)
        setExternal({});
}

void InfoAreaState::setEpisodeRatings(bool on)
{
    if (on == m_episodeRatings)
        return;
    m_episodeRatings = on;
    emit episodeRatingsChanged();
}

void InfoAreaState::setLocaleName(const QString &locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    emit localeNameChanged();
    // Only the summary depends on the language. It is emptied first so that text in the former
    // language does not stay up while the new one loads, or for good if that load fails.
    if (m_complete && m_aggregated) {
        setSummaryText({});
        loadSummary();
    }
}

void InfoAreaState::setLogoWidth(int width)
{
    if (width == m_logoWidth)
        return;
    m_logoWidth = width;
    emit logoWidthChanged();
    refreshLogo();
}

bool InfoAreaState::hasRatings() const
{
    return !m_external.isEmpty() || m_community.isValid() || m_critic.isValid();
}

void InfoAreaState::describe()
{
    if (!m_complete)
        return;
    // Read before any rating member changes, so that one comparison at the end covers community,
    // critic and external ratings together.
    const bool hadRatings = hasRatings();
    // An empty map means no item: the locals below then stay empty, and comparing them with the
    // members clears what was shown.
    m_aggregated = m_item.isEmpty() ? nullptr : std::make_unique<AggregatedItem>(AggregatedItem::fromItemMap(m_item));
    QString title;
    QString overview;
    QVariant community;
    QVariant critic;
    if (m_aggregated) {
        const AggregatedItem &item = *m_aggregated;
        if (item.rawType() == "Episode") {
            QStringList parts;
            const QString series = item.seriesName().value_or(QString());
            if (!series.isEmpty())
                parts << series;
            if (!item.name().isEmpty())
                parts << item.name();
            // Joining only the names that exist keeps a stray dash away when the series or the
            // episode name is missing.
            title = parts.join(QStringLiteral(" - "));
        } else {
            title = item.displayTitle();
        }
        overview = cleanOverview(item.overview());
        if (const auto rating = item.communityRating())
            community = *rating;
        if (const auto rating = item.criticRating())
            critic = qint64(*rating);
    }
    if (title != m_title) {
        m_title = title;
        emit titleChanged();
    }
    if (overview != m_overview) {
        m_overview = overview;
        emit overviewChanged();
    }
    if (community != m_community) {
        m_community = community;
        emit communityRatingChanged();
    }
    if (critic != m_critic) {
        m_critic = critic;
        emit criticRatingChanged();
    }
    // These belong to the item before. They are cleared here and not through setExternal(), which
    // would make its own hasRatings comparison halfway through the update.
    if (!m_external.isEmpty()) {
        m_external.clear();
        emit externalRatingsChanged();
    }
    if (hadRatings != hasRatings())
        emit hasRatingsChanged();
    setSummaryText({});
    refreshLogo();
    if (m_aggregated) {
        loadRatings();
        loadSummary();
    } else {
        // With no item no new load starts, so the running ones have to be cancelled explicitly.
        m_ratingLoads.cancel();
        m_summaryLoads.cancel();
    }
}

void InfoAreaState::refreshLogo()
{
    QString url;
    if (m_aggregated && part<MediaServices>()) {
        const AggregatedItem &item = *m_aggregated;
        QString logoItem;
        QString tag;
        if (item.rawType() == "Episode") {
            // An episode shows the logo of its parent or series, so both the id and the tag come
            // from there and not from the episode itself.
            logoItem = item.parentLogoItemId().value_or(item.seriesId().value_or(QString()));
            tag = item.seriesLogoImageTag().value_or(QString());
        } else {
            logoItem = item.id();
            tag = item.logoImageTag().value_or(QString());
        }
        // Without an id or a tag the URL stays empty, which also clears the previous item's logo.
        if (!logoItem.isEmpty() && !tag.isEmpty())
            url = part<MediaServices>()->logoUrl(item, logoItem, tag, m_logoWidth);
    }
    if (url != m_logoUrl) {
        m_logoUrl = url;
        emit logoUrlChanged();
    }
}

QCoro::Task<> InfoAreaState::loadRatings()
{
    // Taken before the early returns, so that even a call that loads nothing outdates the load
    // before it.
    const FlowTicket ticket = m_ratingLoads.start(this);
    if (!m_additional || !part<MediaServices>() || !m_aggregated)
        co_return;
    const QPointer<MediaServices> services = part<MediaServices>();
    // A copy, because describe() may replace m_aggregated while the request is awaited.
    const AggregatedItem item = *m_aggregated;
    QMap<QString, double> ratings;
    try {
        ratings = co_await services->externalRatings(item, m_episodeRatings);
    } catch (const std::exception &error) {
        qCDebug(lcInfoArea) << "[InfoArea] no external ratings:" << error.what();
        co_return;
    }
    // The ratings may have been switched off during the wait, so m_additional is tested again. The
    // ticket is tested first, before any member is read.
    if (!ticket || ratings.isEmpty() || !m_additional)
        co_return;
    QVariantMap map;
    for (auto it = ratings.cbegin(); it != ratings.cend(); ++it)
        map.insert(it.key(), it.value());
    setExternal(map);
}

QCoro::Task<> InfoAreaState::loadSummary()
{
    const FlowTicket ticket = m_summaryLoads.start(this);
    if (!part<MediaServices>() || !m_aggregated)
        co_return;
    // An item without a collection type is not a library and gets no summary.
    const QString collectionType = m_aggregated->collectionType();
    if (collectionType.isEmpty())
        co_return;
    const QPointer<MediaServices> services = part<MediaServices>();
    const AggregatedItem item = *m_aggregated;
    const QString locale = m_locale;
    QString text;
    try {
        text = co_await services->librarySummary(item, locale);
    } catch (const std::exception &error) {
        qCDebug(lcInfoArea) << "[InfoArea] no library summary:" << error.what();
        co_return;
    }
    if (!ticket || text.isEmpty())
        co_return;
    setSummaryText(text);
}

void InfoAreaState::setExternal(const QVariantMap &ratings)
{
    if (ratings == m_external)
        return;
    // Going from one non-empty map to another changes the ratings but not hasRatings, so the
    // second signal goes out only when the answer flips.
    const bool hadRatings = hasRatings();
    m_external = ratings;
    emit externalRatingsChanged();
    if (hadRatings != hasRatings())
        emit hasRatingsChanged();
}

void InfoAreaState::setSummaryText(const QString &text)
{
    if (text == m_summary)
        return;
    m_summary = text;
    emit summaryChanged();
}

} // namespace tarvo
