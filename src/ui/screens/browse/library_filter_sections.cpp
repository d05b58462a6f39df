/*
 * Builds the value sections of a filter dialog from string keys, so one key such as "genres" picks
 * a section's title, its offered values, its chosen values and the toggle a tap runs. The free
 * functions read the view model afresh at each call and keep nothing; the class adds the open
 * section's key, its search text and a revision counter. A choice goes out through the view
 * model's choices and comes back as a change signal, which refills the rows and tells the dialog
 * to read again. Row values travel as text in both directions, so the offered and the chosen side
 * must format them alike.
 */
#include "ui/screens/browse/library_filter_sections.h"

#include "data/tracks/language_utils.h"
#include "data/viewmodels/library_browse_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "server_core/media_server_client.h"
#include "server_core/media_server_client.h"

#include <typed_preference_store/preference.h>


#include <optional>

namespace tarvo {

namespace {


// Sections whose rows come from the library's facet values instead of a fixed set. Membership
// decides four things: the section is left out when it has no rows, it can be searched, its
// summary counts listed values, and a tap goes through toggleValueFilter. The order here is the
// order in the dialog.
const QStringList kValueListKeys{QStringLiteral("genres"), QStringLiteral("ratings"),   QStringLiteral("tags"),
                                 QStringLiteral("years"),  QStringLiteral("audio"),     QStringLiteral("subtitles")};

// Maps a key to the group that clearing and toggling work on. "library" has no group, so it yields
// nullopt, as does an unknown key.
std::optional<LibraryFilterGroup> groupOf(const QString &key)
{
    static const QList<std::pair<const char *, LibraryFilterGroup>> groups{
        {"features", LibraryFilterGroup::features}, {"quality", LibraryFilterGroup::quality},
        {"source", LibraryFilterGroup::source},     {"genres", LibraryFilterGroup::genres},
        {"ratings", LibraryFilterGroup::ratings},   {"tags", LibraryFilterGroup::tags},
        {"years", LibraryFilterGroup::years},       {"audio", LibraryFilterGroup::audioLanguages},
        {"subtitles", LibraryFilterGroup::subtitleLanguages}};
    for (const auto &[name, group] : groups) {
        if (key == QLatin1String(name))
            return group;
    }
    return std::nullopt;
}

bool offersUltraHd(const LibraryBrowseViewModel &vm)
{
    // The client may be null, so it is tested before its capabilities are read; without one, 4K is
    // not offered.
    return vm.client() && vm.client()->capabilities().ultraHdFilter;
}

// One offered row: `value` is compared with the chosen set and handed back on a tap, while `label`
// is what is shown and searched.
struct Listed {
    QString value;
    QString label;
};

// Every value a section offers, before the search.
QList<Listed> listedValues(const LibraryBrowseViewModel &vm, const QString &key)
{
    const AppLocalizations &l10n = currentAppLocalizations();
    const QueryFilterValues &facets = vm.facetValues();
    QList<Listed> out;
    auto plain = [&out](const QStringList &values) {
        for (const QString &value : values)
            out.append({value, value});
    };
    // A language without a name falls back to its value as label, so its row is not blank and can
    // still be found by search.
    auto named = [&out](const QList<NamedFilterValue> &values) {
        for (const NamedFilterValue &value : values)
            out.append({value.value, value.name.isEmpty() ? value.value : value.name});
    };
    using F = pref::LibraryFeatureFilter;
    using Q = pref::LibraryVideoQualityFilter;
    // Fixed sections carry the enumerator's number as text. chosenValues formats its sets the same
    // way and chooseLibraryFilterValue casts the number back to the enum, so the three must stay
    // in step.
    if (key == QLatin1String("features")) {
        out = {{QString::number(int(F::subtitles)), l10n.subtitlesLabel()},
               {QString::number(int(F::trailer)), l10n.filterTrailers()},
               {QString::number(int(F::extras)), l10n.filterExtras()},
               {QString::number(int(F::themeSong)), l10n.filterThemeSongs()},
               {QString::number(int(F::themeVideo)), l10n.filterThemeVideos()}};
    } else if (key == QLatin1String("quality")) {
        out = {{QString::number(int(Q::sd)), QStringLiteral("SD")}, {QString::number(int(Q::hd)), QStringLiteral("HD")}};
        if (offersUltraHd(vm))
            out.append({QString::number(int(Q::uhd)), QStringLiteral("4K")});
        out.append({QString::number(int(Q::threeD)), QStringLiteral("3D")});
    } else if (key == QLatin1String("source")) {
        // Counts from 0 and casts each number to the enum, which relies on the enumerators being
        // contiguous from 0.
        for (int i = 0; i < enumCount<pref::LibraryVideoSourceFilter>(); ++i)
            out.append({QString::number(i), pref::label(pref::LibraryVideoSourceFilter(i))});
    } else if (key == QLatin1String("genres")) {
        plain(facets.genres);
    } else if (key == QLatin1String("ratings")) {
        plain(facets.officialRatings);
    } else if (key == QLatin1String("tags")) {
        plain(facets.tags);
    } else if (key == QLatin1String("years")) {
        for (int year : facets.years)
            out.append({QString::number(year), QString::number(year)});
    } else if (key == QLatin1String("audio")) {
        named(facets.audioLanguages);
    } else if (key == QLatin1String("subtitles")) {
        named(facets.subtitleLanguages);
    } else if (key == QLatin1String("library")) {
        // The row "-1" stands for no restriction and comes first; the libraries follow by
        // position, so the third one has the value "2".
        out.append({QStringLiteral("-1"), l10n.allLibraries()});
        for (qsizetype i = 0; i < vm.libraryScope().libraries().size(); ++i)
            out.append({QString::number(i), vm.libraryScope().libraries().at(i).name});
    }
    // An unknown key matches no branch and gives an empty list.
    return out;
}

// The chosen values of a section's set, as the texts its rows carry.
QStringList chosenValues(const LibraryBrowseViewModel &vm, const QString &key)
{
    const LibraryFilterState &f = vm.choices()->filters();
    QStringList out;
    // Generic because the three sets hold different enum types; each value becomes the same
    // decimal text that listedValues gives its row.
    auto numbers = [&out](const auto &set) {
        for (auto value : set)
            out << QString::number(int(value));
    };
    if (key == QLatin1String("features"))
        numbers(f.features);
    else if (key == QLatin1String("quality"))
        numbers(f.qualities);
    else if (key == QLatin1String("source"))
        numbers(f.sources);
    else if (key == QLatin1String("genres"))
        out = f.genres;
    else if (key == QLatin1String("ratings"))
        out = f.officialRatings;
    else if (key == QLatin1String("tags"))
        out = f.tags;
    else if (key == QLatin1String("years"))
        out = f.years;
    else if (key == QLatin1String("audio"))
        out = f.audioLanguages;
    else if (key == QLatin1String("subtitles"))
        out = f.subtitleLanguages;
    // Still empty for "library", whose choice is a single id in the library scope and is looked up
    // by chosenLibraryIndex.
    return out;
}

// Turns the chosen library id into the row value used by the "library" section: -1 for no choice,
// otherwise the position in the list. With ids a, b, c and b chosen, the result is 1.
int chosenLibraryIndex(const LibraryBrowseViewModel &vm)
{
    if (!vm.libraryScope().chosen())
        return -1;
    for (qsizetype i = 0; i < vm.libraryScope().libraries().size(); ++i) {
        if (vm.libraryScope().libraries().at(i).id == *vm.libraryScope().chosen())
            return int(i);
    }
    // Kept apart from -1 so that the "all libraries" row is not checked while a restriction is in
    // force; no row has the value -2.
    return -2; // a filter that names no offered library
}

} // namespace

QStringList libraryFilterSectionKeys(const LibraryBrowseViewModel &vm)
{
    QStringList keys;
    if (vm.kind().supportsVideoFilters())
        keys << QStringLiteral("features") << QStringLiteral("quality") << QStringLiteral("source");
    // An empty value list gets no section. The lists can fill later, which is why refresh also
    // signals the section keys as changed.
    for (const QString &key : kValueListKeys) {
        if (!listedValues(vm, key).isEmpty())
            keys << key;
    }
    // Needs both a genre in the route and at least one library to pick from.
    if (vm.route().genreId && !vm.libraryScope().libraries().isEmpty())
        keys << QStringLiteral("library");
    return keys;
}

QString libraryFilterSectionTitle(const QString &key)
{
    const AppLocalizations &l10n = currentAppLocalizations();
    if (key == QLatin1String("features"))
        return l10n.features();
    if (key == QLatin1String("quality"))
        return l10n.quality();
    if (key == QLatin1String("source"))
        return l10n.source();
    if (key == QLatin1String("genres"))
        return l10n.genres();
    if (key == QLatin1String("ratings"))
        return l10n.groupByParentalRating();
    if (key == QLatin1String("tags"))
        return l10n.adminMetadataTags();
    if (key == QLatin1String("years"))
        return l10n.years();
    if (key == QLatin1String("audio"))
        return l10n.audioLanguage();
    if (key == QLatin1String("subtitles"))
        return l10n.subtitleLanguage();
    if (key == QLatin1String("library"))
        return l10n.library();
    // An unknown key has an empty title.
    return {};
}

QString libraryFilterSectionSummary(const LibraryBrowseViewModel &vm, const QString &key)
{
    if (key == QLatin1String("library")) {
        const int chosen = chosenLibraryIndex(vm);
        // Both negative results, no choice and an unlisted library, give an empty summary and must
        // not reach at().
        return chosen >= 0 ? vm.libraryScope().libraries().at(chosen).name : QString();
    }
    const QStringList chosen = chosenValues(vm, key);
    int count = 0;
    // A chosen value may be missing from the current facets. With "Drama" and "Noir" chosen but
    // just "Drama" listed, the summary is "1". With "Noir" alone it is empty, yet
    // libraryFilterSectionChosen stays true, so the choice can still be cleared.
    if (kValueListKeys.contains(key)) {
        for (const Listed &listed : listedValues(vm, key))
            count += chosen.contains(listed.value) ? 1 : 0;
    } else {
        count = int(chosen.size());
    }
    return count > 0 ? QString::number(count) : QString();
}

bool libraryFilterSectionChosen(const LibraryBrowseViewModel &vm, const QString &key)
{
    return !chosenValues(vm, key).isEmpty();
}

bool libraryFilterSectionSearchable(const LibraryBrowseViewModel &vm, const QString &key)
{
    // Counts the list before any search, so the search field does not vanish while typing narrows
    // the rows: 10 genres get a field, 9 do not.
    return kValueListKeys.contains(key) && listedValues(vm, key).size() >= 10;
}

bool libraryFilterSectionIsRadio(const QString &key) { return key == QLatin1String("library"); }

QList<LibraryFilterValueRow> libraryFilterSectionRows(const LibraryBrowseViewModel &vm, const QString &key,
                                                      const QString &search)
{
    // The search text is dropped for the fixed sections and for "library", which then show all
    // their rows. Text of spaces alone trims to nothing and filters nothing.
    const QString wanted = kValueListKeys.contains(key) ? foldForSearch(search.trimmed()) : QString();
    const QStringList chosen = chosenValues(vm, key);
    const int chosenLibrary = chosenLibraryIndex(vm);
    QList<LibraryFilterValueRow> rows;
    for (const Listed &listed : listedValues(vm, key)) {
        // Both sides are folded the same way before comparing, and the label is matched, not the
        // value.
        if (!wanted.isEmpty() && !foldForSearch(listed.label).contains(wanted))
            continue;
        const bool checked = key == QLatin1String("library") ? listed.value.toInt() == chosenLibrary
                                                             : chosen.contains(listed.value);
        rows.append({listed.value, listed.label, checked});
    }
    return rows;
}

// `key` and `value` are taken by copy because the coroutine can suspend, after which a caller's
// temporary strings would be gone. `vm` is a reference and has to outlive the task.
QCoro::Task<void> chooseLibraryFilterValue(LibraryBrowseViewModel &vm, QString key, QString value)
{
    if (key == QLatin1String("library")) {
        // A negative value lifts the restriction. An index past the end does nothing, which covers
        // a row whose list has since become shorter.
        const int index = value.toInt();
        if (index < 0)
            co_await vm.setLibraryFilter(std::nullopt);
        else if (index < vm.libraryScope().libraries().size())
            co_await vm.setLibraryFilter(vm.libraryScope().libraries().at(index).id);
        co_return;
    }
    // A fixed section needs a number. If the text is not one, the key falls through to the last
    // branch, where the kValueListKeys test stops it, so nothing is toggled or reloaded.
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    if (key == QLatin1String("features") && isNumber)
        co_await vm.reloadAfter(vm.choices()->toggleFeatureFilter(pref::LibraryFeatureFilter(number)));
    else if (key == QLatin1String("quality") && isNumber)
        co_await vm.reloadAfter(vm.choices()->toggleVideoQualityFilter(pref::LibraryVideoQualityFilter(number)));
    else if (key == QLatin1String("source") && isNumber)
        co_await vm.reloadAfter(vm.choices()->toggleVideoSourceFilter(pref::LibraryVideoSourceFilter(number)));
    else if (const auto group = groupOf(key); group && kValueListKeys.contains(key))
        co_await vm.reloadAfter(vm.choices()->toggleValueFilter(*group, value));
}

QCoro::Task<void> clearLibraryFilterSection(LibraryBrowseViewModel &vm, QString key)
{
    // Keys without a group, "library" among them, leave the filters untouched and cause no reload.
    if (const auto group = groupOf(key))
        co_await vm.reloadAfter(vm.choices()->clearFilterGroup(*group));
}

// The row model is a child of this object, so it lives and dies with it. The names given to the
// fields are the ones the rows are exposed under.
LibraryFilterSections::LibraryFilterSections(QObject *parent)
    : QObject(parent)
    , m_values(new RecordListModel<LibraryFilterValueRow>(
          {RecordListModel<LibraryFilterValueRow>::field("value", &LibraryFilterValueRow::value),
           RecordListModel<LibraryFilterValueRow>::field("label", &LibraryFilterValueRow::label),
           RecordListModel<LibraryFilterValueRow>::field("checked", &LibraryFilterValueRow::checked)},
          this))
{
}

void LibraryFilterSections::setViewModel(LibraryBrowseViewModel *viewModel)
{
    m_viewModel = viewModel;
    if (!viewModel)
        return;
    // The signals can share one loop because their member pointers have the same type;
    // filtersChanged belongs to the choices object and is connected separately.
    for (auto signal : {&LibraryBrowseViewModel::facetValuesChanged, &LibraryBrowseViewModel::librariesChanged,
                        &LibraryBrowseViewModel::kindChanged})
        connect(viewModel, signal, this, &LibraryFilterSections::refresh);
    connect(viewModel->choices(), &LibraryFilterChoices::filtersChanged, this, &LibraryFilterSections::refresh);
}

QStringList LibraryFilterSections::sections() const
{
    return m_viewModel ? libraryFilterSectionKeys(*m_viewModel) : QStringList();
}

QObject *LibraryFilterSections::values() const { return m_values; }

void LibraryFilterSections::load()
{
    if (m_viewModel)
        m_viewModel->ensureFacetValuesLoaded();
}

QString LibraryFilterSections::title(const QString &key) const { return libraryFilterSectionTitle(key); }

QString LibraryFilterSections::summary(const QString &key) const
{
    return m_viewModel ? libraryFilterSectionSummary(*m_viewModel, key) : QString();
}

bool LibraryFilterSections::chosen(const QString &key) const
{
    return m_viewModel && libraryFilterSectionChosen(*m_viewModel, key);
}

bool LibraryFilterSections::searchable(const QString &key) const
{
    return m_viewModel && libraryFilterSectionSearchable(*m_viewModel, key);
}

bool LibraryFilterSections::isRadio(const QString &key) const { return libraryFilterSectionIsRadio(key); }

void LibraryFilterSections::show(const QString &key, const QString &search)
{
    // Remembered so that refresh can fill the same section again with the same search.
    m_key = key;
    m_search = search;
    // No view model or an empty key empties the rows, so closing a section leaves none behind.
    m_values->setRows(m_viewModel && !key.isEmpty() ? libraryFilterSectionRows(*m_viewModel, key, search)
                                                    : QList<LibraryFilterValueRow>());
}

void LibraryFilterSections::refresh()
{
    // Rows and counter are updated before the signal, so a handler of `changed` finds both
    // current.
    show(m_key, m_search);
    ++m_revision;
    emit changed();
}

void LibraryFilterSections::choose(const QString &key, const QString &value)
{
    // The returned task is not awaited: a QCoro task starts running when called. The rows follow
    // once the view model signals the change.
    if (m_viewModel)
        chooseLibraryFilterValue(*m_viewModel, key, value);
}

void LibraryFilterSections::clear(const QString &key)
{
    if (m_viewModel)
        clearLibraryFilterSection(*m_viewModel, key);
}

} // namespace tarvo
