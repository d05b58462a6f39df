/*
 * Runs what must follow a change on the home row toggles page, and the studio selection dialog.
 * The tiles have already written their preference when a handler here is called; the handler reads
 * it back, brings the stored home sections in line where the family has any, then pushes and
 * reloads home's rows. The dialog works on a copy of the stored selection: loadStudios() fills it,
 * the setters change it in memory, and finishStudios() decides whether saveStudios() writes it.
 */
#include "ui/screens/settings/home_row_toggles_screen_model.h"

#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "preference/preference_enums.h"
#include "preference/user_preferences.h"
#include "ui/components/media/sort_labels.h"
#include "ui/screens/settings/settings_category_rules.h"
#include "ui/screens/settings/settings_panel_model.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcRowToggles, "tarvotv.settings.rowtoggles")

using D = PreferenceDeclarations;
using pref::HomeSectionType;
using pref::LibrarySortBy;

// Row numbers count from 1, and a number outside 2 to 5 gives the first row's flag, so callers
// must stay within 1 to 5.
const Preference<bool> &sinceYouWatchedFlag(int row)
{
    switch (row) {
    case 2: return D::sinceYouWatched2Enabled;
    case 3: return D::sinceYouWatched3Enabled;
    case 4: return D::sinceYouWatched4Enabled;
    case 5: return D::sinceYouWatched5Enabled;
    default: break;
    }
    return D::sinceYouWatched1Enabled;
}

// The enum value is used as an index, so the names table has to keep the order of the enumerators.
QString nameOf(LibrarySortBy value) { return QLatin1String(EnumTraits<LibrarySortBy>::names[std::size_t(value)]); }

QList<RecordListModel<StudioRow>::Role> studioRoles()
{
    using M = RecordListModel<StudioRow>;
    return {M::field("studioId", &StudioRow::id), M::field("name", &StudioRow::name),
            M::field("chosen", &StudioRow::selected)};
}

} // namespace

HomeRowTogglesScreenModel::HomeRowTogglesScreenModel(QObject *parent)
    : SettingsScreenModel(parent), m_rows(new RecordListModel<StudioRow>(studioRoles(), this))
{
}

HomeRowTogglesScreenModel::HomeRowTogglesScreenModel(SettingsServices &services, QObject *parent)
    : HomeRowTogglesScreenModel(parent)
{
    attachServices(services);
}

// A load or save still waiting finds its ticket ended when it resumes and does not touch the
// destroyed page.
HomeRowTogglesScreenModel::~HomeRowTogglesScreenModel() { m_dialog.close(); }

void HomeRowTogglesScreenModel::push()
{
    if (m_services && m_services->session)
        m_services->session->pushPersonalizationSync();
}

void HomeRowTogglesScreenModel::reload()
{
    if (m_services && m_services->session)
        m_services->session->reloadHomeRows();
}

void HomeRowTogglesScreenModel::familyToggled() { push(); }

void HomeRowTogglesScreenModel::optionChanged()
{
    push();
    reload();
}

void HomeRowTogglesScreenModel::rewatchToggled()
{
    if (!m_services || !m_services->preferences)
        return;
    UserPreferences &p = *m_services->preferences;
    const bool on = p.get(D::displayRewatchRow);
    // The callback answers for the rewatch section only and gives no value for other types. An
    // empty result means there is nothing to write.
    const auto next = row_toggles::withSectionsEnabled(p.homeSectionsConfig(), [on](HomeSectionType type) {
        return type == HomeSectionType::rewatch ? std::optional<bool>(on) : std::nullopt;
    });
    if (next)
        runDetached(p.setHomeSectionsConfig(*next), lcRowToggles, "writing home's sections");
    optionChanged();
}

// Callers must have checked that services and preferences exist. One list of flags feeds both the
// per-row preferences and the stored sections, so the two cannot disagree about which rows are on.
void HomeRowTogglesScreenModel::syncSinceYouWatched()
{
    UserPreferences &p = *m_services->preferences;
    const auto flags = row_toggles::sinceYouWatchedFlags(p.get(D::displaySinceYouWatchedRows),
                                                         pref::rowCount(p.get(D::sinceYouWatchedNumRows)));
    // Rows count from 1 but the flags from 0, so row 3 takes flags[2]. Every row is written,
    // including those now off, so lowering the number of rows also clears the flags above it.
    for (int k = 1; k <= row_toggles::kSinceYouWatchedRows; ++k)
        runDetached(p.set(sinceYouWatchedFlag(k), flags[std::size_t(k - 1)]), lcRowToggles,
                    "writing a since-you-watched row's flag");
    const auto next = row_toggles::withSectionsEnabled(p.homeSectionsConfig(), [&flags](HomeSectionType type) {
        // Types outside this family give no positive row number and so get no value.
        const int row = pref::sinceYouWatchedRow(type);
        return row > 0 ? std::optional<bool>(flags[std::size_t(row - 1)]) : std::nullopt;
    });
    if (next)
        runDetached(p.setHomeSectionsConfig(*next), lcRowToggles, "writing home's sections");
}

void HomeRowTogglesScreenModel::sinceYouWatchedChanged()
{
    if (!m_services || !m_services->preferences)
        return;
    syncSinceYouWatched();
    optionChanged();
}

// Runs after the switch on the page and also at the end of saveStudios(), which may have turned
// the studios row on itself.
void HomeRowTogglesScreenModel::studiosToggled()
{
    if (!m_services || !m_services->preferences)
        return;
    UserPreferences &p = *m_services->preferences;
    if (const auto next = row_toggles::withStudiosEnabled(p.homeSectionsConfig(), p.get(D::displayStudiosRows)))
        runDetached(p.setHomeSectionsConfig(*next), lcRowToggles, "writing home's sections");
    optionChanged();
}

QStringList HomeRowTogglesScreenModel::allSortValues()
{
    QStringList out;
    for (const char *name : EnumTraits<LibrarySortBy>::names)
        out.append(QLatin1String(name));
    return out;
}

QStringList HomeRowTogglesScreenModel::itemsApiSortValues()
{
    QStringList out;
    for (const LibrarySortBy value : pref::librarySortByItemsApiValues())
        out.append(nameOf(value));
    return out;
}

QStringList HomeRowTogglesScreenModel::audioSortValues()
{
    return {nameOf(LibrarySortBy::name), nameOf(LibrarySortBy::dateAdded), nameOf(LibrarySortBy::premiereDate),
            nameOf(LibrarySortBy::runtime), nameOf(LibrarySortBy::random)};
}

QString HomeRowTogglesScreenModel::sortLabel(const QString &value, bool audio)
{
    const std::optional<LibrarySortBy> sortBy = settings_rules::enumNamed<LibrarySortBy>(value);
    // An unknown name is returned as it stands, so the picker shows the raw value instead of an
    // empty label.
    if (!sortBy)
        return value;
    if (audio && *sortBy == LibrarySortBy::premiereDate)
        return currentAppLocalizations().releaseDateLabel();
    return librarySortLabel(*sortBy);
}

QString HomeRowTogglesScreenModel::genresFilterLabel(const QString &value)
{
    const auto filter = settings_rules::enumNamed<pref::GenresRowItemFilter>(value);
    return filter ? pref::label(*filter) : value;
}

void HomeRowTogglesScreenModel::openStudios()
{
    if (m_dialogOpen || !m_services || !m_services->preferences)
        return;
    runDetached(loadStudios(), lcRowToggles, "loading the studios");
}

QCoro::Task<void> HomeRowTogglesScreenModel::loadStudios()
{
    // The check is repeated because this coroutine is public and can be started without
    // openStudios().
    if (m_dialogOpen || !m_services || !m_services->preferences)
        co_return;
    // The stored text is kept as it was, so finishStudios() can tell whether the selection really
    // changed.
    m_initial = m_services->preferences->get(D::studiosRowSelectedIds);
    // A fresh selection also puts the dialog's filters back to their defaults each time it opens.
    m_selection = StudioSelection(m_initial);
    m_error.clear();
    m_loading = true;
    m_dialogOpen = true;
    // The rows are refreshed before the signal because countLine() reads the number of visible
    // rows from the model.
    refreshRows();
    emit studiosChanged();
    emit studioDialogRequested();
    // Each opening starts its own generation, so a slow answer for a dialog closed earlier cannot
    // fill the one opened after it.
    const FlowTicket alive = m_dialog.start(this);
    const std::shared_ptr<StudioCatalogue> catalogue = m_services->session ? m_services->session->studios() : nullptr;
    QList<StudioRecord> loaded;
    QString error;
    try {
        // Throwing inside the try block sends the signed-out case down the same path as a failed
        // request, ending in the dialog's error text.
        if (!catalogue)
            throw std::runtime_error("nobody is signed in");
        loaded = co_await catalogue->studios();
    } catch (...) {
        error = describeError(std::current_exception(), currentAppLocalizations());
    }
    // The answer stays in local variables until this check has passed; after it, members may be
    // used again.
    if (!alive)
        co_return;
    m_loading = false;
    m_error = error;
    m_selection.setStudios(std::move(loaded));
    refreshRows();
    emit studiosChanged();
}

void HomeRowTogglesScreenModel::refreshRows()
{
    QList<StudioRow> rows;
    for (const StudioRecord &studio : m_selection.filtered())
        rows.append({studio.id, studio.name, m_selection.isSelected(studio.id)});
    m_rows->setRows(rows);
}

QString HomeRowTogglesScreenModel::countLine() const
{
    // With 40 studios loaded, 3 chosen and 12 passing the filters this reads "3 of 40 selected (12
    // visible)". The chosen count does not depend on the filters.
    return QStringLiteral("%1 of %2 selected (%3 visible)")
        .arg(m_selection.selectedIds().size())
        .arg(m_selection.studios().size())
        .arg(m_rows->rows().size());
}

void HomeRowTogglesScreenModel::setStudioSelected(const QString &id, bool selected)
{
    if (!m_dialogOpen)
        return;
    m_selection.setSelected(id, selected);
    refreshRows();
    emit studiosChanged();
}

void HomeRowTogglesScreenModel::toggleAll()
{
    if (!m_dialogOpen)
        return;
    m_selection.toggleAll();
    refreshRows();
    emit studiosChanged();
}

void HomeRowTogglesScreenModel::setFilter(Filter filter, bool shown)
{
    // Changes are taken only while the dialog is open, so a late event cannot alter the selection
    // after finishStudios() has judged it.
    if (!m_dialogOpen)
        return;
    switch (filter) {
    case TvFilter: m_selection.showTv = shown; break;
    case MovieFilter: m_selection.showMovies = shown; break;
    case SelectedFilter: m_selection.showSelected = shown; break;
    case UnselectedFilter: m_selection.showUnselected = shown; break;
    }
    refreshRows();
    emit studiosChanged();
}

void HomeRowTogglesScreenModel::finishStudios(bool save)
{
    if (!m_dialogOpen)
        return;
    // Clearing the flag first makes a second call, such as a close event after the save button,
    // return at once.
    m_dialogOpen = false;
    // The running load is cancelled before saveStudios() joins the generation; the other way round
    // the save's ticket would end too.
    m_dialog.cancel();
    // This must be worked out before m_loading is cleared below. While loading, after an error or
    // with no studios, a save is treated as a cancel, so the stored selection is not overwritten
    // from an incomplete list.
    const bool saving = save && !m_loading && m_error.isEmpty() && !m_selection.studios().isEmpty();
    m_loading = false;
    emit studiosChanged();
    if (saving && m_selection.result() != m_initial)
        runDetached(saveStudios(m_selection.result()), lcRowToggles, "saving the studios row's studios");
}

QCoro::Task<void> HomeRowTogglesScreenModel::saveStudios(QString result)
{
    if (!m_services || !m_services->preferences)
        co_return;
    // Both writes use only this shared pointer, so they finish even if the page closes in between;
    // the ticket guards just the last step.
    const std::shared_ptr<UserPreferences> p = m_services->preferences;
    const FlowTicket alive = m_dialog.join(this);
    co_await p->set(D::studiosRowSelectedIds, result);
    // An empty selection leaves the studios switch as it is rather than turning it off.
    if (!StudioSelection(result).selectedIds().isEmpty())
        co_await p->set(D::displayStudiosRows, true);
    // This comes after both writes because studiosToggled() reads the switch back to update the
    // home sections.
    if (alive)
        studiosToggled();
}

} // namespace tarvo
