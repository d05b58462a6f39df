/*
 * Reads an item's view model into the hero's values in one pass. Most values are written in place
 * through edit() and reach bindings only once the caller publishes, while the facts row goes
 * straight to its list model. The values outlive each call, so those filled only under a condition
 * are cleared first, lest the previous item's text remain. The person's backdrop is deliberately
 * left out of that clearing: together with the remembered id it is what keeps the pick stable
 * across rebuilds.
 */
#include "ui/screens/detail/detail_hero_reader.h"

#include "data/catalogue/detail_page_rules.h"
#include "data/catalogue/overview_text.h"
#include "data/viewmodels/detail_technical.h"
#include "data/viewmodels/item_detail_view_model.h"
#include "data/viewmodels/seerr_item_glue.h"
#include "l10n/app_localizations.h"
#include "preference/button_layout.h"
#include "preference/user_preferences.h"
#include "ui/screens/detail/classic_page_content.h"
#include "ui/screens/detail/detail_hero_texts.h"
#include "ui/screens/detail/modern/modern_detail_texts.h"

#include <server_core/api/image_api.h>

namespace tarvo {

DetailHeroReader::DetailHeroReader(std::function<quint32(quint32)> random) : m_random(std::move(random)) {}

void DetailHeroReader::read(DetailHeroTexts &texts, const ItemDetailViewModel &vm, const HeaderContent &header,
                            const QString &mediaSourceId, bool personBackdrop)
{
    // Without an item the earlier values stay as they are.
    if (!vm.item())
        return;
    const AggregatedItem &item = *vm.item();
    const AppLocalizations l10n = currentAppLocalizations();
    const auto [prefs, visibility, hideDescription] = DetailPagePreferences::of(vm.preferences().get());
    const ImageApi &images = vm.imageApi();
    const QString type = item.type().value_or(QString());
    DetailHeroValues &hero = texts.edit();
    hero.logoUrl = header.showLogo ? images.getLogoImageUrl(item.id(), 350, item.logoImageTag()) : QString();
    // Cleared first, because the condition below needs the right type, the logo's visibility, a
    // series id and a logo tag; if one is missing, the URL stays empty. The picture is asked for
    // under the series' id, not the item's.
    hero.seriesLogoUrl.clear();
    const std::optional<QString> seriesId = item.seriesId();
    const std::optional<QString> seriesLogo = vm.series().seriesLogoTag();
    if ((type == u"Season" || type == u"Episode") && visibility.shows(pref::DetailSection::logo) && seriesId
        && !seriesId->isEmpty() && seriesLogo)
        hero.seriesLogoUrl = images.getLogoImageUrl(*seriesId, type == u"Season" ? 200 : 350, seriesLogo);
    hero.personDates.clear();
    hero.birthplace.clear();
    if (type == u"Person") {
        const std::optional<QDateTime> birth = item.premiereDate();
        const std::optional<QDateTime> death = item.endDate();
        hero.personDates = personDateLines(birth ? std::optional(birth->date()) : std::nullopt,
                                        death ? std::optional(death->date()) : std::nullopt, QDate::currentDate(), l10n)
                            .join(QStringLiteral("  \u2022  "));
        const QStringList places = item.productionLocations();
        if (visibility.shows(pref::DetailSection::birthplace) && !places.isEmpty())
            hero.birthplace = places.first();
        // The overview is never filled here, only cleared, so it has to be set before this call;
        // set afterwards, a hidden biography would show again.
        if (!visibility.shows(pref::DetailSection::biography))
            hero.overview.clear();
        // Picked once per person, from the films' and series' backdrops.
        if (personBackdrop && (m_personBackdropId != item.id() || hero.personBackdropUrl.isEmpty())) {
            // Each work with a backdrop offers its first one, so a work with many pictures is no
            // likelier to be picked than a work with one.
            QStringList candidates;
            for (const QList<AggregatedItem> &works : {vm.sections().filmographyMovies(), vm.sections().filmographySeries()}) {
                for (const AggregatedItem &work : works) {
                    const QStringList tags = work.backdropImageTags();
                    if (!tags.isEmpty())
                        candidates.append(images.getBackdropImageUrl(work.id(), 1920, 0, tags.first()));
                }
            }
            // The id is remembered only together with a picked URL. While the filmography gives no
            // candidate, a later call tries again.
            if (const std::optional<QString> picked = pickPersonBackdrop(candidates, m_random)) {
                m_personBackdropId = item.id();
                hero.personBackdropUrl = *picked;
            }
        }
    }
    hero.coverShape = heroCoverShape(item);
    // A poster needs an image tag and an id that does not start with "tmdb:"; otherwise the URL is
    // emptied.
    hero.posterUrl = item.primaryImageTag() && !item.id().startsWith(u"tmdb:")
                      ? images.getPrimaryImageUrl(item.id(), std::nullopt, 360, item.primaryImageTag())
                      : QString();

    // The facts row in the user's order, without the hidden entries.
    const MediaSource *source = selectedMediaSourceForItem(
        item, !mediaSourceId.isEmpty() ? std::optional(mediaSourceId) : std::nullopt);
    ModernFactInputs factInputs;
    // The item and the source are held as plain pointers, so both must stay alive until
    // modernFacts() has run.
    factInputs.item = &item;
    factInputs.source = source;
    factInputs.seasonEpisodes = type == u"Season" ? vm.series().episodes() : QList<AggregatedItem>();
    if (const SeerrMediaDetailState *seerrStatus = seerrItemStatus(vm))
        factInputs.seerrPills = seerrStatusPills(*seerrStatus, l10n);
    if (prefs) {
        const QSet<QString> hidden = detailMetadataLayout().hidden(*prefs);
        // The entries are already ids, hence the function that returns its argument. Leaving out
        // the hidden ones afterwards keeps the order of the rest: a, b, c with b hidden gives a,
        // c.
        for (const QString &id : detailMetadataLayout().ordered(*prefs, modernFactOrder(), [](const QString &id) { return id; })) {
            if (!hidden.contains(id))
                factInputs.order.append(id);
        }
        factInputs.use24HourClock = prefs->get(UserPreferences::use24HourClock);
    } else {
        // Without preferences the default order applies with nothing hidden, and the clock setting
        // keeps the default of the inputs.
        factInputs.order = modernFactOrder();
    }
    const QList<ModernFact> facts = modernFacts(factInputs, l10n);
    QList<ModernFactRow> factRows;
    for (const ModernFact &fact : facts) {
        QVariantList pills;
        for (const SeerrStatusPill &pill : fact.pills)
            pills.append(QVariantMap{{QStringLiteral("text"), pill.text}, {QStringLiteral("status"), pill.colorStatus}});
        // The values follow the field order of ModernFactRow; the kind becomes a plain int and the
        // pills variant maps, which QML can read.
        factRows.append({int(fact.kind), fact.text, fact.ended, pills});
    }
    texts.setFacts(factRows);
    // Made from the same facts as the rows, so the line and the row agree.
    hero.factsLine = modernFactsLine(facts);
    // Cleared before the check, so that switching the setting off, or moving on to a series or
    // season, leaves no chips or size behind.
    hero.technicalChips.clear();
    hero.fileSize.clear();
    if (prefs && prefs->get(UserPreferences::detailShowTechnicalDetails) && type != u"Series" && type != u"Season") {
        const TechnicalDetails technical = technicalDetailsFor(item, source);
        hero.technicalChips = technical.labels;
        hero.fileSize = technical.fileSize.value_or(QString());
    }
    hero.versionBadge = modernVersionBadge(item, source, visibility.shows(pref::DetailSection::versionBadge)).value_or(QString());
}

} // namespace tarvo
