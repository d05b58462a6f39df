/*
 * Translates between the guide's view model and the plain indexes and texts that the bars bind to.
 * No selection is kept here: each getter asks m_guide for the current view model and answers with
 * a neutral value when there is none, and each setter then does nothing. Rail positions index
 * kRail, while facet positions are one higher than the option's place, because "All" comes first.
 * The channel order is also written to the preferences.
 */
#include "ui/screens/livetv/guide_channel_filters.h"

#include "data/livetv/live_tv_guide_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"

#include <async_support/detached_task.h>

#include <QLoggingCategory>

// Only declared here; the category's definition must exist once elsewhere, outside the namespace,
// or linking fails.
Q_DECLARE_LOGGING_CATEGORY(lcGuideScreen)

namespace tarvo {

namespace {
// The categories of the rail, in order; recently watched is not offered.
const QList<GuideFilter> kRail{GuideFilter::all,    GuideFilter::movies, GuideFilter::series,
                               GuideFilter::sports, GuideFilter::news,   GuideFilter::kids,
                               GuideFilter::premiere, GuideFilter::favorites};
// A facet's choice of every value: the same English word in every language,
// in the drop-downs, the TV selectors and their pickers alike.
QString allChoice() { return QStringLiteral("All"); }
} // namespace

GuideChannelFilters::GuideChannelFilters(std::function<LiveTvGuideViewModel *()> guide,
                                         std::function<std::shared_ptr<UserPreferences>()> preferences, QObject *parent)
    : QObject(parent), m_guide(std::move(guide)), m_preferences(std::move(preferences))
{
}

// These labels must stay in the order of kRail, because the rail sends back a position: 3 is
// sports in both lists.
QStringList GuideChannelFilters::categories() const
{
    const AppLocalizations &t = currentAppLocalizations();
    return {t.all(), t.movies(), t.series(), t.sports(), t.news(), t.kids(), t.premiere(), t.favorites()};
}

int GuideChannelFilters::selectedCategory() const
{
    const LiveTvGuideViewModel *vm = m_guide();
    // A filter that the rail does not offer gives -1, so no category is marked; without a guide
    // the first one is.
    return vm ? int(kRail.indexOf(vm->filter())) : 0;
}

void GuideChannelFilters::selectCategory(int index)
{
    LiveTvGuideViewModel *vm = m_guide();
    if (!vm || index < 0 || index >= kRail.size())
        return;
    vm->setFilter(kRail.at(index));
}

QString GuideChannelFilters::countText() const
{
    const LiveTvGuideViewModel *vm = m_guide();
    if (!vm)
        return {};
    const AppLocalizations &t = currentAppLocalizations();
    QString text = t.guideChannelsShown(int(vm->filteredChannels().size()), int(vm->channels().size()));
    // The second part appears only when a channel filter is active.
    if (const int active = vm->activeChannelFilterCount(); active >= 1)
        text += QStringLiteral(" | ") + t.guideActiveFilters(active);
    return text;
}

bool GuideChannelFilters::filtersActive() const
{
    const LiveTvGuideViewModel *vm = m_guide();
    return vm && vm->activeChannelFilterCount() > 0;
}

QString GuideChannelFilters::facetValue(int facet) const
{
    const LiveTvGuideViewModel *vm = m_guide();
    QString value;
    // Without a guide, or with a number that is no facet, the value stays empty and reads as
    // "All".
    if (vm) {
        switch (Facet(facet)) {
        case Facet::Country: value = vm->countryFilter(); break;
        case Facet::Package: value = vm->packageFilter(); break;
        case Facet::Tag: value = vm->tagFilter(); break;
        }
    }
    return value.isEmpty() ? allChoice() : value;
}

QString GuideChannelFilters::filtersButtonText() const
{
    const LiveTvGuideViewModel *vm = m_guide();
    const int active = vm ? vm->activeChannelFilterCount() : 0;
    const AppLocalizations &t = currentAppLocalizations();
    return active >= 1 ? t.filtersWithCount(active) : t.filters();
}

QString GuideChannelFilters::filterSummary() const
{
    const LiveTvGuideViewModel *vm = m_guide();
    if (!vm)
        return {};
    QStringList chosen;
    // The order is fixed as country, package, tag, whichever was chosen first: country France with
    // tag HD reads "France / HD".
    for (const QString &value : {vm->countryFilter(), vm->packageFilter(), vm->tagFilter()})
        if (!value.isEmpty())
            chosen << value;
    return chosen.isEmpty() ? countText() : chosen.join(QStringLiteral(" / "));
}

void GuideChannelFilters::clearFilters()
{
    LiveTvGuideViewModel *vm = m_guide();
    if (vm)
        vm->clearBrowseFilters();
}

namespace {
// An option labelled France with 12 channels becomes "France (12)". The index of each entry is
// what chooseFacet takes, so nothing may be sorted or left out here.
QStringList choicesOf(const std::vector<ChannelFilterOption> &options)
{
    QStringList out{allChoice()};
    for (const ChannelFilterOption &o : options)
        out << QStringLiteral("%1 (%2)").arg(o.label).arg(o.count);
    return out;
}

// The first option is at 1, since 0 is "All". A value that is no longer among the options also
// gives 0, although its filter may still be set; facetValue would still show it.
int indexIn(const std::vector<ChannelFilterOption> &options, const QString &value)
{
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].label == value)
            return int(i) + 1;
    return 0;
}
} // namespace

QStringList GuideChannelFilters::countryChoices() const
{
    const LiveTvGuideViewModel *vm = m_guide();
    // An empty list, without even "All", tells that there is no guide yet.
    return vm ? choicesOf(vm->countryOptions()) : QStringList();
}

QStringList GuideChannelFilters::packageChoices() const
{
    const LiveTvGuideViewModel *vm = m_guide();
    return vm ? choicesOf(vm->packageOptions()) : QStringList();
}

QStringList GuideChannelFilters::tagChoices() const
{
    const LiveTvGuideViewModel *vm = m_guide();
    return vm ? choicesOf(vm->tagOptions()) : QStringList();
}

int GuideChannelFilters::countryIndex() const
{
    const LiveTvGuideViewModel *vm = m_guide();
    return vm ? indexIn(vm->countryOptions(), vm->countryFilter()) : 0;
}

int GuideChannelFilters::packageIndex() const
{
    const LiveTvGuideViewModel *vm = m_guide();
    return vm ? indexIn(vm->packageOptions(), vm->packageFilter()) : 0;
}

int GuideChannelFilters::tagIndex() const
{
    const LiveTvGuideViewModel *vm = m_guide();
    return vm ? indexIn(vm->tagOptions(), vm->tagFilter()) : 0;
}

// The index counts as in the choice lists. A negative one is ignored, while one past the end
// counts as "All".
void GuideChannelFilters::chooseFacet(int facet, int index)
{
    LiveTvGuideViewModel *vm = m_guide();
    if (!vm || index < 0)
        return;
    // With three options, index 2 gives options[1].label, and indexes 0 and 4 give an empty
    // string. The upper bound matters when the options have shrunk since the list was shown.
    const auto valueOf = [index](const std::vector<ChannelFilterOption> &options) {
        return index == 0 || index > int(options.size()) ? QString() : options[std::size_t(index - 1)].label;
    };
    // Only the chosen facet gets a value, where an empty string stands for "All"; the other two
    // are passed as nullopt, which is not the same as empty.
    switch (Facet(facet)) {
    case Facet::Country: vm->setChannelFilters(valueOf(vm->countryOptions()), std::nullopt, std::nullopt); break;
    case Facet::Package: vm->setChannelFilters(std::nullopt, valueOf(vm->packageOptions()), std::nullopt); break;
    case Facet::Tag: vm->setChannelFilters(std::nullopt, std::nullopt, valueOf(vm->tagOptions())); break;
    }
    // Sent even if the same choice is picked again.
    emit chosen();
}

int GuideChannelFilters::sortOrder() const
{
    const LiveTvGuideViewModel *vm = m_guide();
    return vm ? int(vm->sortBy()) : 0;
}

void GuideChannelFilters::setSortOrder(int order)
{
    LiveTvGuideViewModel *vm = m_guide();
    // favoritesFirst serves as the upper bound, so an order added with a higher value would be
    // refused until this test is changed.
    if (!vm || order < 0 || order > int(ChannelSortBy::favoritesFirst))
        return;
    // The write runs on its own and the new order is applied without waiting for it. Without
    // preferences the order still changes, but is not stored.
    if (const std::shared_ptr<UserPreferences> preferences = m_preferences())
        runDetached(preferences->set(PreferenceDeclarations::liveTvChannelSortBy, ChannelSortBy(order)), lcGuideScreen,
                    "channel order");
    vm->setSortBy(ChannelSortBy(order));
}

} // namespace tarvo
