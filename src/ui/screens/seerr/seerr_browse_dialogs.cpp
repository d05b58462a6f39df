/*
 * Backs two dialogs opened over a browse page: one for sorting and filtering, one for the poster
 * size. Both hold little of their own. Rows are built afresh on each read from the page's view
 * model or preferences, and user choices are written back there. The page model's signals are
 * forwarded as changed(), which tells the view to read again. setBrowse has to come first, since
 * without a page the setters do nothing and the readers fall back to empty or default answers.
 * Choices that end a dialog set m_closing before emitting closeWanted, so a second press is
 * ignored.
 */
#include "ui/screens/seerr/seerr_browse_dialogs.h"

#include "data/viewmodels/seerr_browse_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/user_preferences.h"
#include "ui/screens/seerr/seerr_browse_layout.h"
#include "ui/screens/seerr/seerr_browse_screen_model.h"

#include <async_support/detached_task.h>
#include <async_support/flow_guard.h>

#include <QLoggingCategory>
#include <QVariantMap>

namespace tarvo {

Q_LOGGING_CATEGORY(lcSeerrBrowseDialogs, "tarvotv.seerr.browse.dialogs")

namespace {

// The order of this and the following tables is the order of the rows on screen. A setter receives
// a row number and looks it up in the same table the rows were built from, so reordering one table
// keeps both sides in step.
constexpr SeerrTvStatus kTvStatuses[] = {SeerrTvStatus::returningSeries, SeerrTvStatus::planned,
                                         SeerrTvStatus::inProduction,    SeerrTvStatus::ended,
                                         SeerrTvStatus::canceled,        SeerrTvStatus::pilot};
constexpr SeerrReleaseWindow kReleased[] = {SeerrReleaseWindow::any,      SeerrReleaseWindow::twenties,
                                            SeerrReleaseWindow::tens,     SeerrReleaseWindow::aughts,
                                            SeerrReleaseWindow::nineties, SeerrReleaseWindow::eighties,
                                            SeerrReleaseWindow::older};
constexpr SeerrMinRating kRatings[] = {SeerrMinRating::any,   SeerrMinRating::five,  SeerrMinRating::six,
                                       SeerrMinRating::seven, SeerrMinRating::eight, SeerrMinRating::nine};
constexpr SeerrMinVotes kVotes[] = {SeerrMinVotes::any,      SeerrMinVotes::fifty,       SeerrMinVotes::oneHundred,
                                    SeerrMinVotes::twoFifty, SeerrMinVotes::fiveHundred, SeerrMinVotes::oneThousand};
constexpr SeerrRuntimeFilter kRuntimes[] = {SeerrRuntimeFilter::any, SeerrRuntimeFilter::underHalfHour,
                                            SeerrRuntimeFilter::halfToFullHour, SeerrRuntimeFilter::oneToTwoHours,
                                            SeerrRuntimeFilter::overTwoHours};

// The shape shared by the single-choice lists; sortRows and languageRows add one more key to it.
QVariantMap radio(const QString &label, bool selected)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("selected"), selected}};
}

// "Any", else the number with a plus sign.
QString thresholdLabel(std::optional<int> value)
{
    return value ? QString::number(*value) + QLatin1Char('+') : QStringLiteral("Any");
}

// N is deduced from the table itself, so the bound follows when entries are added. With the six
// entries of kTvStatuses, rows 0 to 5 pass while -1 and 6 are refused.
template <typename T, size_t N>
bool inRange(int row, const T (&)[N])
{
    return row >= 0 && row < int(N);
}

} // namespace

SeerrSortDialogModel::SeerrSortDialogModel(QObject *parent) : QObject(parent) {}

void SeerrSortDialogModel::setBrowse(SeerrBrowseScreenModel *browse)
{
    if (m_browse == browse)
        return;
    // Drops every connection from the former page to this dialog; otherwise its changes would go
    // on refreshing a dialog that shows another page.
    if (m_browse)
        disconnect(m_browse, nullptr, this, nullptr);
    m_browse = browse;
    if (m_browse) {
        connect(m_browse, &SeerrBrowseScreenModel::changed, this, &SeerrSortDialogModel::changed);
        // The genres and languages are requested when the page is bound, without waiting for them.
        // This needs the page to have its view model by then; the lists are read from that view
        // model on each refresh.
        if (m_browse->viewModel())
            runDetached(m_browse->viewModel()->ensureFilterOptionsLoaded(), lcSeerrBrowseDialogs, "loading the genres and languages");
    }
    // Sent for a null page too, so that the view drops the rows of the former one.
    emit changed();
}

QVariantList SeerrSortDialogModel::sortRows() const
{
    QVariantList rows;
    const SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    if (!vm)
        return rows;
    const SeerrSortOption current = vm->state().sortBy;
    // Reading m_browse needs no check here: a non-null vm can only have come from it.
    for (const SeerrSortOption &option : getSortOptionsFor(m_browse->mediaType())) {
        QVariantMap row = radio(option.label, seerr_browse::sortSelected(current, option));
        // The direction is that of the current sort, not of the row's option, so each row carries
        // the same value: if the current value ends in ".asc", all of them say true. The view has
        // to combine it with "selected".
        row.insert(QStringLiteral("ascending"), current.value.endsWith(QLatin1String(".asc")));
        rows << row;
    }
    return rows;
}

void SeerrSortDialogModel::tapSort(int row)
{
    SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    // Without a page the list is empty, so the range check below refuses any row.
    const QList<SeerrSortOption> options = m_browse ? getSortOptionsFor(m_browse->mediaType()) : QList<SeerrSortOption>();
    if (m_closing || !vm || row < 0 || row >= options.size())
        return;
    m_closing = true;
    // Takes the current sort as well as the tapped option, so the result can depend on what was
    // selected before the tap.
    vm->setSortBy(seerr_browse::sortAfterTap(vm->state().sortBy, options.at(row)));
    emit changed();
    emit closeWanted();
}

QVariantList SeerrSortDialogModel::genreRows() const
{
    QVariantList rows;
    const SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    if (!vm)
        return rows;
    for (const SeerrGenre &genre : vm->genres())
        rows << QVariantMap{{QStringLiteral("id"), genre.id},
                            {QStringLiteral("label"), genre.name},
                            {QStringLiteral("checked"), vm->state().genreIds.contains(genre.id)}};
    return rows;
}

int SeerrSortDialogModel::genreCount() const
{
    const SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    return vm ? int(vm->state().genreIds.size()) : 0;
}

bool SeerrSortDialogModel::series() const { return m_browse && m_browse->mediaType() == QLatin1String("tv"); }

// Empty unless the page browses series, so the view has no status rows to show for other media
// types.
QVariantList SeerrSortDialogModel::tvStatusRows() const
{
    QVariantList rows;
    const SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    if (!vm || !series())
        return rows;
    for (const SeerrTvStatus status : kTvStatuses)
        rows << QVariantMap{{QStringLiteral("label"), seerrTvStatusLabel(status)},
                            {QStringLiteral("checked"), vm->state().tvStatuses.contains(status)}};
    return rows;
}

// Unlike the genre and status lists, this one and the three after it that use fixed tables keep
// their rows without a view model; just no row is selected then.
QVariantList SeerrSortDialogModel::releasedRows() const
{
    QVariantList rows;
    const SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    for (const SeerrReleaseWindow window : kReleased)
        rows << radio(seerrReleaseLabel(window), vm && vm->state().released == window);
    return rows;
}

QVariantList SeerrSortDialogModel::minRatingRows() const
{
    QVariantList rows;
    const SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    for (const SeerrMinRating rating : kRatings)
        rows << radio(thresholdLabel(seerrMinRatingValue(rating)), vm && vm->state().minRating == rating);
    return rows;
}

QVariantList SeerrSortDialogModel::minVotesRows() const
{
    QVariantList rows;
    const SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    for (const SeerrMinVotes votes : kVotes)
        rows << radio(thresholdLabel(seerrMinVotesValue(votes)), vm && vm->state().minVotes == votes);
    return rows;
}

QVariantList SeerrSortDialogModel::runtimeRows() const
{
    QVariantList rows;
    const SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    for (const SeerrRuntimeFilter runtime : kRuntimes)
        rows << radio(seerrRuntimeLabel(runtime), vm && vm->state().runtime == runtime);
    return rows;
}

// Stays empty until the view model has languages, so the "all" row never appears alone.
QVariantList SeerrSortDialogModel::languageRows() const
{
    QVariantList rows;
    const SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    if (!vm || vm->languages().empty())
        return rows;
    const QString current = vm->state().languageCode;
    QVariantMap all = radio(currentAppLocalizations().all(), current.isEmpty());
    // An empty code stands for no language filter; handing it to setLanguage selects this row
    // again.
    all.insert(QStringLiteral("code"), QString());
    rows << all;
    for (const SeerrLanguage &language : vm->languages()) {
        // The check for an empty current code keeps a language lacking an ISO code from being
        // marked together with the "all" row.
        QVariantMap row = radio(language.languageName, !current.isEmpty() && language.isoCode == current);
        row.insert(QStringLiteral("code"), language.isoCode);
        rows << row;
    }
    return rows;
}

// One language at most can be chosen, so the count is 0 or 1, while genreCount can go higher.
int SeerrSortDialogModel::languageCount() const
{
    const SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    return vm && !vm->state().languageCode.isEmpty() ? 1 : 0;
}

bool SeerrSortDialogModel::showClear() const
{
    const SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    return vm && vm->state().hasDiscoverFilters();
}

void SeerrSortDialogModel::toggleGenresExpanded()
{
    m_genresExpanded = !m_genresExpanded;
    emit changed();
}

void SeerrSortDialogModel::toggleLanguagesExpanded()
{
    m_languagesExpanded = !m_languagesExpanded;
    emit changed();
}

// Leaves the dialog open for further choices and emits nothing itself: the refresh arrives through
// the page's changed signal connected in setBrowse. The same holds for the other filter setters
// below.
void SeerrSortDialogModel::toggleGenre(qint64 id)
{
    if (SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr)
        vm->toggleGenre(id);
}

void SeerrSortDialogModel::toggleTvStatus(int row)
{
    SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    if (vm && inRange(row, kTvStatuses))
        vm->toggleTvStatus(kTvStatuses[row]);
}

void SeerrSortDialogModel::setReleased(int row)
{
    SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    if (vm && inRange(row, kReleased))
        vm->setReleased(kReleased[row]);
}

void SeerrSortDialogModel::setMinRating(int row)
{
    SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    if (vm && inRange(row, kRatings))
        vm->setMinRating(kRatings[row]);
}

void SeerrSortDialogModel::setMinVotes(int row)
{
    SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    if (vm && inRange(row, kVotes))
        vm->setMinVotes(kVotes[row]);
}

void SeerrSortDialogModel::setRuntime(int row)
{
    SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    if (vm && inRange(row, kRuntimes))
        vm->setRuntime(kRuntimes[row]);
}

void SeerrSortDialogModel::setLanguage(const QString &code)
{
    if (SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr)
        vm->setLanguage(code);
}

// Unlike a single filter change, clearing also ends the dialog, and it shares the m_closing latch
// with tapSort: whichever comes first wins.
void SeerrSortDialogModel::clearFilters()
{
    SeerrBrowseViewModel *vm = m_browse ? m_browse->viewModel() : nullptr;
    if (m_closing || !vm)
        return;
    m_closing = true;
    vm->clearDiscoverFilters();
    emit changed();
    emit closeWanted();
}

// ---- settings --------------------------------------------------------------------------------

SeerrSettingsDialogModel::SeerrSettingsDialogModel(QObject *parent) : QObject(parent) {}

void SeerrSettingsDialogModel::setBrowse(SeerrBrowseScreenModel *browse)
{
    if (m_browse == browse)
        return;
    if (m_browse)
        disconnect(m_browse, nullptr, this, nullptr);
    m_browse = browse;
    // Listens to gridChanged rather than changed, as the sort dialog does.
    if (m_browse)
        connect(m_browse, &SeerrBrowseScreenModel::gridChanged, this, &SeerrSettingsDialogModel::changed);
    emit changed();
}

int SeerrSettingsDialogModel::selectedSize() const
{
    const std::shared_ptr<UserPreferences> prefs = m_browse ? m_browse->preferences() : nullptr;
    // Falls back to medium when there is no page or it has no preferences. The result is the
    // enum's number, the same form choose() accepts.
    return int(prefs ? prefs->derived().resolveLibraryPosterSize() : pref::PosterSize::medium);
}

void SeerrSettingsDialogModel::choose(int size)
{
    // Keeps the later cast to PosterSize within the enum; it relies on small being the lowest
    // value and extraLarge the highest.
    if (m_closing || size < int(pref::PosterSize::small) || size > int(pref::PosterSize::extraLarge))
        return;
    // Set before the write starts, so a second press while it is still running cannot start
    // another.
    m_closing = true;
    emit changed();
    runDetached(write(size), lcSeerrBrowseDialogs, "writing the poster size");
}

QCoro::Task<void> SeerrSettingsDialogModel::write(int size)
{
    // Taken before the first suspension, while the dialog surely exists. The write may outlast the
    // dialog, and after co_await no member may be touched until this ticket has been checked.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    // The local shared pointer keeps the preferences alive across the suspension, even if the page
    // goes away meanwhile.
    const std::shared_ptr<UserPreferences> prefs = m_browse ? m_browse->preferences() : nullptr;
    if (prefs)
        co_await prefs->set(UserPreferences::libraryPosterSize, pref::PosterSize(size));
    // The dialog asks to close only once the write has finished, or at once when there are no
    // preferences to write to.
    if (alive)
        emit closeWanted();
}

} // namespace tarvo
