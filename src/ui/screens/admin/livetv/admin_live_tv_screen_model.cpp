/*
 * Runs the live TV administration page: it loads the configuration, fills the tuner and guide
 * provider lists, and drives the dialogs that change them. A call from the page checks its
 * preconditions and then starts a detached coroutine, which awaits the repository and looks at its
 * flow ticket before touching the model again, as the page may be gone by then. After a tuner or
 * provider change the page loads again, while saved recording settings are taken over from the
 * body that was sent. Rows carry no ids, so the lists and the entries behind them must keep the
 * same order.
 */
#include "ui/screens/admin/livetv/admin_live_tv_screen_model.h"

#include "data/admin/livetv/live_tv_admin_repository.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_request.h"
#include "ui/components/chrome/app_notices.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>
#include <server_core/http_client_exception.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcAdminLiveTvCategory, "tarvotv.ui.admin.livetv")
const QLoggingCategory &lcAdminLiveTv() { return lcAdminLiveTvCategory(); }

// One role set serves the tuner, provider and discovered lists. The id is left out; the page hands
// back a row index instead.
QList<RecordListModel<LiveTvRow>::Role> rowRoles()
{
    using M = RecordListModel<LiveTvRow>;
    return {M::field("title", &LiveTvRow::title), M::field("subtitle", &LiveTvRow::subtitle),
            M::field("actionable", &LiveTvRow::actionable)};
}

// Makes one row per entry in the same order, which entryAt() relies on to find the entry of a row.
// An entry without an id is marked not actionable, matching the checks in the methods that edit,
// reset or remove.
QList<LiveTvRow> rowsOf(const QList<LiveTvEntry> &entries)
{
    QList<LiveTvRow> rows;
    for (const LiveTvEntry &entry : entries)
        rows << LiveTvRow{entry.title, entry.subtitle, !entry.id.isEmpty()};
    return rows;
}

// Gives null for any row outside the list, -1 included. The pointer goes into the list and dies
// when the list is replaced, so callers copy what they need before a coroutine starts.
const LiveTvEntry *entryAt(const QList<LiveTvEntry> &entries, int row)
{
    return row >= 0 && row < entries.size() ? &entries.at(row) : nullptr;
}

// The failure must not be null, since rethrowing a null exception_ptr is undefined;
// runResetTuner() tests for success first.
bool statusIs(std::exception_ptr failure, int status)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HttpClientException &http) {
        return http.statusCode() == status;
    } catch (...) {
        return false; // any other failure is not that answer
    }
}

// An empty text means the field has no fault.
QString wholeNumberFault(bool fault) { return fault ? currentAppLocalizations().adminLiveTvWholeNumberInvalid() : QString(); }

} // namespace

// ---- dialogs ----

QString LiveTvRecordingDialog::prePaddingError() const { return wholeNumberFault(m_faults.first); }
QString LiveTvRecordingDialog::postPaddingError() const { return wholeNumberFault(m_faults.second); }

// The first fault belongs to the padding before the recording, the second to the padding after it.
// Empty faults clear both marks.
void LiveTvRecordingDialog::setFaults(FormNumberFaults faults)
{
    m_faults = faults;
    emit faultsChanged();
}

LiveTvTunerDialog::LiveTvTunerDialog(QObject *parent) : LiveTvTunerDialogFields(parent) {}

QStringList LiveTvTunerDialog::typeNames() const
{
    QStringList names;
    for (const TunerType &type : m_types)
        names << type.name;
    return names;
}

// Gives -1 when the form's type is not among the offered ones.
int LiveTvTunerDialog::typeIndex() const
{
    for (int i = 0; i < m_types.size(); ++i) {
        if (m_types.at(i).id == m_form.type)
            return i;
    }
    return -1;
}

// An index outside the list, such as -1 for no selection, is ignored and the type stays as it was.
void LiveTvTunerDialog::setTypeIndex(int index)
{
    if (index >= 0 && index < m_types.size())
        setType(m_types.at(index).id);
}

QString LiveTvTunerDialog::tunerCountError() const { return wholeNumberFault(m_faults.first); }

// The second fault is the bitrate's and has a different message from the tuner count's, which asks
// for a whole number.
QString LiveTvTunerDialog::bitrateError() const
{
    return m_faults.second ? currentAppLocalizations().adminLiveTvNumberInvalid() : QString();
}

// The types are stored first because the draft is made from them. A null seed stands for a new
// tuner. The dialog is shown last, once faults, form and busy state of the previous use have been
// replaced.
void LiveTvTunerDialog::open(LiveTvJson seed, QList<TunerType> types)
{
    m_types = std::move(types);
    m_draft.emplace(seed, m_types);
    setFaults({});
    setForm(m_draft->initial());
    // The index depends on the list as well as on the form: the same type may now sit at another
    // position, so the change is announced even if the type is equal.
    emit typeChanged();
    setBusy(false);
    showAnew();
}

void LiveTvTunerDialog::setFaults(FormNumberFaults faults)
{
    m_faults = faults;
    emit faultsChanged();
}

LiveTvProviderDialog::LiveTvProviderDialog(QObject *parent) : LiveTvProviderDialogFields(parent)
{
    // The lineup index is worked out from the listings id, so it changes whenever the id does.
    connect(this, &LiveTvProviderDialogFields::listingsIdChanged, this, &LiveTvProviderDialog::lineupIndexChanged);
}

// The kind is fixed while an existing provider is edited.
void LiveTvProviderDialog::setSchedulesDirect(bool on)
{
    if (editing() || schedulesDirect() == on)
        return;
    m_form.kind = on ? ProviderKind::schedulesDirect : ProviderKind::xmltv;
    emit kindChanged();
}

QVariantList LiveTvProviderDialog::countryOptions() const
{
    QVariantList options;
    // Each pair is wrapped in a QVariant so that it is added as one element; a bare list would be
    // flattened into the outer one.
    for (const LiveTvChoice &country : m_countries)
        options << QVariant(QVariantList{country.id, country.name});
    return options;
}

QStringList LiveTvProviderDialog::lineupNames() const
{
    QStringList names;
    for (const LiveTvChoice &lineup : m_lineups)
        names << lineup.name;
    return names;
}

// Also -1 while no lineups are loaded, even if the form already holds a listings id.
int LiveTvProviderDialog::lineupIndex() const
{
    for (int i = 0; i < m_lineups.size(); ++i) {
        if (m_lineups.at(i).id == m_form.listingsId)
            return i;
    }
    return -1;
}

// Unlike setTypeIndex(), an index outside the list clears the choice.
void LiveTvProviderDialog::setLineupIndex(int index)
{
    setListingsId(index >= 0 && index < m_lineups.size() ? m_lineups.at(index).id : QString());
}

// Lineups of the previous dialog are dropped, but the form keeps the listings id from the draft:
// opening does not compare it with a list, only setLineups() does.
void LiveTvProviderDialog::open(LiveTvJson seed, QList<LiveTvChoice> countries)
{
    m_countries = std::move(countries);
    m_draft.emplace(seed);
    m_lineups.clear();
    m_lineupsLoaded = false;
    emit lineupsChanged();
    // A fetch dropped by closeProvider() returns without resetting the flag, so it is reset here;
    // otherwise fetchListings() would refuse to start in the new dialog.
    setFetching(false, {});
    setForm(m_draft->initial());
    emit kindChanged();
    setBusy(false);
    showAnew();
}

// Flag and error share one signal, so both are set before it. Starting a fetch with an empty error
// removes the message of the last try.
void LiveTvProviderDialog::setFetching(bool on, const QString &error)
{
    m_fetching = on;
    m_listingsError = error;
    emit fetchingChanged();
}

void LiveTvProviderDialog::setLineups(QList<LiveTvChoice> lineups)
{
    m_lineups = std::move(lineups);
    // Set for an empty list too, which tells "fetched, none found" from "not fetched yet".
    m_lineupsLoaded = true;
    emit lineupsChanged();
    // An id the new list does not offer is cleared, so that a lineup of another country or postal
    // code is not saved by mistake.
    if (lineupIndex() < 0)
        setListingsId(QString());
    // Announced even when the id stayed: an id that was at index 2 may now be at index 0, and
    // setting the same id would not tell.
    emit lineupIndexChanged();
}

// Any real edit clears the error, as it spoke of the earlier text.
void LiveTvMappingDialog::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
    setError({});
}

void LiveTvMappingDialog::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

// ---- the page ----

AdminLiveTvScreenModel::AdminLiveTvScreenModel(QObject *parent)
    : AdminListScreenModel(lcAdminLiveTv, "loading the live TV set-up", parent)
    , m_tunerRows(new RecordListModel<LiveTvRow>(rowRoles(), this))
    , m_providerRows(new RecordListModel<LiveTvRow>(rowRoles(), this))
    , m_discoveredRows(new RecordListModel<LiveTvRow>(rowRoles(), this))
    , m_recording(new LiveTvRecordingDialog(this))
    , m_tuner(new LiveTvTunerDialog(this))
    , m_provider(new LiveTvProviderDialog(this))
    , m_mapping(new LiveTvMappingDialog(this))
{
}

// Closes the flow generations so that a coroutine resuming after this point finds its ticket void
// and leaves the model alone.
AdminLiveTvScreenModel::~AdminLiveTvScreenModel()
{
    m_lifetime.close();
    m_loads.close();
    m_fetches.close();
}

// The repository is set before the base class runs, so a load started there can already use it.
void AdminLiveTvScreenModel::attached()
{
    m_repository = m_services.liveTv;
    AdminListScreenModel::attached();
}

// The lines come in a fixed order: recording path, series path, padding before, padding after,
// guide days. An empty path shows as not set, and a missing day count as automatic; 7 shows as a
// number of days.
QStringList AdminLiveTvScreenModel::summary() const
{
    const AppLocalizations t = currentAppLocalizations();
    const QString recording = m_config.recordingPath();
    const QString series = m_config.seriesRecordingPath();
    const std::optional<qint64> days = m_config.guideDays();
    return {t.adminRecordingPathDisplay(recording.isEmpty() ? t.notSet() : recording),
            t.adminSeriesPathDisplay(series.isEmpty() ? t.notSet() : series),
            t.adminPrePaddingDisplay(int(m_config.prePaddingMinutes())),
            t.adminPostPaddingDisplay(int(m_config.postPaddingMinutes())),
            t.adminGuideDaysDisplay(days ? t.adminLibRefreshDays(int(*days)) : t.adminGuideDaysAuto())};
}

// Empty while no removal is pending. The title comes from the entry copied when the removal was
// requested.
QString AdminLiveTvScreenModel::confirmMessage() const
{
    return m_removal == Removal::none ? QString() : currentAppLocalizations().deleteConfirmMessage(m_removalTarget.title);
}

// Has to follow every replacement of m_config, or a row index would lead to a different entry than
// the one shown.
void AdminLiveTvScreenModel::setLists()
{
    m_tunerRows->setRows(rowsOf(m_config.tunerHosts()));
    m_providerRows->setRows(rowsOf(m_config.listingProviders()));
}

// A failure is thrown on to the caller and leaves the old configuration in place. With a void
// ticket the answer is dropped unread.
QCoro::Task<void> AdminLiveTvScreenModel::fetch(FlowTicket ticket)
{
    auto [loaded, failure] = co_await adminRequest(m_repository, &LiveTvAdminRepository::load);
    if (failure)
        std::rethrow_exception(failure);
    if (!ticket)
        co_return;
    m_config = std::move(loaded);
    setLists();
}

QString AdminLiveTvScreenModel::failureText(const std::exception_ptr &failure) const
{
    const AppLocalizations t = currentAppLocalizations();
    const QString text = liveTvFriendlyError(failure, t);
    // Not every failure has a friendly text; the general message fills in so the page does not
    // show an empty error.
    return text.isEmpty() ? t.adminLiveTvLoadFailed() : text;
}

// ---- recording settings ----

void AdminLiveTvScreenModel::openRecording()
{
    // Both checks count: closeRecording() only hides the dialog, so a save may still be running
    // while it is invisible, and its success would close a dialog opened meanwhile.
    if (m_recording->isBusy() || m_recording->isVisible())
        return;
    m_recording->setFaults({});
    m_recording->setForm(m_config.recordingForm());
    m_recording->setVisible(true);
}

void AdminLiveTvScreenModel::closeRecording() { m_recording->setVisible(false); }

void AdminLiveTvScreenModel::saveRecording()
{
    if (!m_recording->isVisible() || m_recording->isBusy())
        return;
    // The faults are set on each try, so marks of an earlier one vanish once the numbers are
    // right. A reading without a body is not sent.
    const FormReading reading = m_config.recordingBody(m_recording->form());
    m_recording->setFaults(reading.faults);
    if (!reading.body)
        return;
    runDetached(runSaveRecording(reading.body), lcAdminLiveTv, "saving the recording settings");
}

// The body is held by value because it is used after the wait. On failure the dialog stays open
// with the user's input and can be saved again.
QCoro::Task<void> AdminLiveTvScreenModel::runSaveRecording(LiveTvJson body)
{
    const FlowTicket ticket = m_lifetime.join(this);
    m_recording->setBusy(true);
    const auto [failure] = co_await adminRequest(m_repository, &LiveTvAdminRepository::saveConfiguration, body);
    if (!ticket)
        co_return;
    m_recording->setBusy(false);
    const AppLocalizations t = currentAppLocalizations();
    if (failure) {
        notify(t.adminSettingsSaveFailed(liveTvFriendlyError(failure, t)), true);
        co_return;
    }
    // The configuration takes over the very document that was sent, so no new load is needed;
    // publishing afterwards lets the page read the new summary.
    m_config.adoptDocument(body);
    m_recording->setVisible(false);
    m_notifier.publish();
    notify(t.adminRecordingSettingsSaved(), false);
}

// ---- tuners ----

void AdminLiveTvScreenModel::openTuner(int row)
{
    const LiveTvEntry *entry = entryAt(m_config.tunerHosts(), row);
    // A negative row asks for a new tuner and leads to a null seed. A row that is not negative
    // must name an entry with an id, since saving an edit needs one to refer to.
    if (row >= 0 && (!entry || entry->id.isEmpty()))
        return;
    runDetached(runOpenTuner(entry ? entry->raw : nullptr), lcAdminLiveTv, "opening the tuner dialog");
}

// Needs no id, unlike openTuner(): a discovered device merely seeds the form.
void AdminLiveTvScreenModel::openDiscovered(int row)
{
    if (const LiveTvEntry *entry = entryAt(m_discoveredEntries, row))
        runDetached(runOpenTuner(entry->raw), lcAdminLiveTv, "opening the tuner dialog");
}

// Visibility is checked before and after the wait. Two quick calls can both wait for the types;
// the first to resume opens the dialog and the second then leaves it as it is.
QCoro::Task<void> AdminLiveTvScreenModel::runOpenTuner(LiveTvJson seed)
{
    if (m_tuner->isVisible())
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    // The local shared pointer keeps the repository alive through the wait, even if the model goes
    // away.
    const std::shared_ptr<LiveTvAdminRepository> repository = m_repository;
    QList<TunerType> types;
    if (repository)
        types = co_await repository->tunerTypes();
    else
        types = liveTvTunerTypes({}, currentAppLocalizations());
    if (!ticket || m_tuner->isVisible())
        co_return;
    m_tuner->open(seed, std::move(types));
}

void AdminLiveTvScreenModel::closeTuner() { m_tuner->setVisible(false); }

void AdminLiveTvScreenModel::saveTuner()
{
    const TunerDraft *draft = m_tuner->draft();
    if (!draft || !m_tuner->isVisible() || m_tuner->isBusy())
        return;
    // Faults are shown in the dialog, and only a reading with a body starts a save.
    const FormReading reading = draft->body(m_tuner->form());
    m_tuner->setFaults(reading.faults);
    if (reading.body)
        runDetached(runSaveTuner(reading.body), lcAdminLiveTv, "saving a tuner");
}

// The dialog closes only on success. The list is loaded again before the message, so the tuner's
// row can be there when it is announced.
QCoro::Task<void> AdminLiveTvScreenModel::runSaveTuner(LiveTvJson body)
{
    const FlowTicket ticket = m_lifetime.join(this);
    m_tuner->setBusy(true);
    const auto [failure] = co_await adminRequest(m_repository, &LiveTvAdminRepository::saveTuner, body);
    if (!ticket)
        co_return;
    m_tuner->setBusy(false);
    const AppLocalizations t = currentAppLocalizations();
    if (failure) {
        notify(t.adminTunerAddFailed(liveTvFriendlyError(failure, t)), true);
        co_return;
    }
    m_tuner->setVisible(false);
    co_await load();
    // The ticket is checked a second time because the load was another wait in which the page may
    // have closed.
    if (ticket)
        notify(t.adminTunerAdded(), false);
}

void AdminLiveTvScreenModel::resetTuner(int row)
{
    const LiveTvEntry *entry = entryAt(m_config.tunerHosts(), row);
    if (entry && !entry->id.isEmpty())
        runDetached(runResetTuner(entry->id), lcAdminLiveTv, "resetting a tuner");
}

// Status 400 is told apart as a tuner that does not support resetting; any other failure gives the
// general message with its reason. Success only means the reset was requested.
QCoro::Task<void> AdminLiveTvScreenModel::runResetTuner(QString id)
{
    const FlowTicket ticket = m_lifetime.join(this);
    const auto [failure] = co_await adminRequest(m_repository, &LiveTvAdminRepository::resetTuner, id);
    if (!ticket)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    if (!failure)
        notify(t.adminTunerResetRequested(), false);
    else if (statusIs(failure, 400))
        notify(t.adminTunerResetNotSupported(), true);
    else
        notify(t.adminTunerResetFailed(liveTvFriendlyError(failure, t)), true);
}

// One removal can be pending at a time, shared by tuners and providers. The entry is copied, since
// a load may replace the list before the user answers, and the state is published before the
// signal so that the question already has its text.
void AdminLiveTvScreenModel::requestRemoveTuner(int row)
{
    const LiveTvEntry *entry = entryAt(m_config.tunerHosts(), row);
    if (!entry || entry->id.isEmpty() || m_removal != Removal::none)
        return;
    m_removal = Removal::tuner;
    m_removalTarget = *entry;
    m_notifier.publish();
    emit confirmationRequested();
}

void AdminLiveTvScreenModel::discover()
{
    if (!m_discovering)
        runDetached(runDiscover(), lcAdminLiveTv, "discovering tuners");
}

QCoro::Task<void> AdminLiveTvScreenModel::runDiscover()
{
    const FlowTicket ticket = m_lifetime.join(this);
    // Set before the wait, so a second discover() meanwhile does nothing.
    m_discovering = true;
    m_notifier.publish();
    const auto [found, failure] = co_await adminRequest(m_repository, &LiveTvAdminRepository::discoverTuners);
    if (!ticket)
        co_return;
    m_discovering = false;
    // Entries and rows are replaced together, as openDiscovered() looks up one by the index of the
    // other. A failed search keeps the earlier finds.
    if (!failure) {
        m_discoveredEntries = found;
        m_discoveredRows->setRows(rowsOf(found));
    }
    m_notifier.publish();
    if (failure) {
        const AppLocalizations t = currentAppLocalizations();
        notify(t.adminTunerDiscoveryFailed(liveTvFriendlyError(failure, t)), true);
    }
}

// ---- guide providers ----

void AdminLiveTvScreenModel::openProvider(int row)
{
    const LiveTvEntry *entry = entryAt(m_config.listingProviders(), row);
    // As with tuners, a negative row opens an empty form and an entry without an id cannot be
    // edited.
    if (row >= 0 && (!entry || entry->id.isEmpty()))
        return;
    runDetached(runOpenProvider(entry ? entry->raw : nullptr), lcAdminLiveTv, "opening the provider dialog");
}

// Without a repository the dialog opens with no countries. Visibility is checked again after the
// wait for the same reason as in runOpenTuner().
QCoro::Task<void> AdminLiveTvScreenModel::runOpenProvider(LiveTvJson seed)
{
    if (m_provider->isVisible())
        co_return;
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<LiveTvAdminRepository> repository = m_repository;
    QList<LiveTvChoice> countries;
    if (repository)
        countries = co_await repository->schedulesDirectCountries();
    if (!ticket || m_provider->isVisible())
        co_return;
    (void)m_fetches.start(this); // a sign-in of an earlier dialog changes nothing here
    m_provider->open(seed, std::move(countries));
}

// Starting a new fetch generation voids the ticket of a running sign-in, so its late answer cannot
// reach the dialog.
void AdminLiveTvScreenModel::closeProvider()
{
    (void)m_fetches.start(this);
    m_provider->setVisible(false);
}

void AdminLiveTvScreenModel::fetchListings()
{
    ProviderDraft *draft = m_provider->draft();
    if (!draft || !m_provider->isVisible() || m_provider->fetching())
        return;
    const ProviderForm &form = m_provider->form();
    // The arguments are taken from the form now; edits made during the fetch do not affect it. The
    // postal code is sent without surrounding blanks.
    runDetached(runFetchListings(draft->signInBody(form), draft->providerId(), form.country, form.zipCode.trimmed()),
                lcAdminLiveTv, "fetching Schedules Direct lineups");
}

QCoro::Task<void> AdminLiveTvScreenModel::runFetchListings(LiveTvJson body, QString currentId, QString country,
                                                           QString postalCode)
{
    // Uses start() rather than join(): a newer fetch, or opening or closing the dialog, takes this
    // one's place.
    const FlowTicket ticket = m_fetches.start(this);
    m_provider->setFetching(true, {});
    const std::shared_ptr<LiveTvAdminRepository> repository = m_repository;
    std::exception_ptr failure;
    // Starts with the known id, so a failed sign-in leaves it unchanged. If the sign-in works but
    // the lineups fail, the new id is still kept below, and the next try goes to the same
    // provider.
    QString id = currentId;
    QList<LiveTvChoice> lineups;
    try {
        // Thrown inside the try block so that a missing repository ends in the dialog like any
        // other failure.
        if (!repository)
            throw StateError("The live TV page has no repository");
        id = co_await repository->signIn(body, currentId);
        lineups = co_await repository->lineups(country, postalCode, id);
    } catch (...) {
        failure = std::current_exception(); // shown in the dialog below
    }
    if (!ticket)
        co_return;
    if (ProviderDraft *draft = m_provider->draft(); draft && !id.isEmpty())
        draft->setProviderId(id); // the server holds the provider under it from now on
    if (failure) {
        m_provider->setFetching(false, liveTvFriendlyError(failure, currentAppLocalizations()));
        co_return;
    }
    // The lineups are in place before the fetching state ends, so the page does not see a finished
    // fetch with the old list.
    m_provider->setLineups(lineups);
    m_provider->setFetching(false, {});
}

void AdminLiveTvScreenModel::saveProvider()
{
    ProviderDraft *draft = m_provider->draft();
    if (!draft || !m_provider->isVisible() || m_provider->isBusy())
        return;
    // The draft gives a body without a fault check, unlike the tuner and recording forms.
    runDetached(runSaveProvider(draft->body(m_provider->form())), lcAdminLiveTv, "saving a guide provider");
}

// On success a lineup fetch still under way is dropped before the dialog closes, just as in
// closeProvider(). A failure leaves the dialog and its fetch as they are.
QCoro::Task<void> AdminLiveTvScreenModel::runSaveProvider(LiveTvJson body)
{
    const FlowTicket ticket = m_lifetime.join(this);
    m_provider->setBusy(true);
    const auto [failure] = co_await adminRequest(m_repository, &LiveTvAdminRepository::saveProvider, body);
    if (!ticket)
        co_return;
    m_provider->setBusy(false);
    const AppLocalizations t = currentAppLocalizations();
    if (failure) {
        notify(t.adminProviderAddFailed(liveTvFriendlyError(failure, t)), true);
        co_return;
    }
    (void)m_fetches.start(this);
    m_provider->setVisible(false);
    co_await load();
    if (ticket)
        notify(t.adminProviderAdded(), false);
}

// Refused while a tuner removal is waiting too, because both kinds share m_removal and
// m_removalTarget.
void AdminLiveTvScreenModel::requestRemoveProvider(int row)
{
    const LiveTvEntry *entry = entryAt(m_config.listingProviders(), row);
    if (!entry || entry->id.isEmpty() || m_removal != Removal::none)
        return;
    m_removal = Removal::provider;
    m_removalTarget = *entry;
    m_notifier.publish();
    emit confirmationRequested();
}

void AdminLiveTvScreenModel::refreshGuide()
{
    if (!m_refreshingGuide)
        runDetached(runRefreshGuide(), lcAdminLiveTv, "starting the guide refresh");
}

// There are three outcomes: an error, a refresh started, and a request that went through without
// starting one. The last is shown as a failure as well, hence the negated flag.
QCoro::Task<void> AdminLiveTvScreenModel::runRefreshGuide()
{
    const FlowTicket ticket = m_lifetime.join(this);
    m_refreshingGuide = true;
    m_notifier.publish();
    const auto [started, failure] = co_await adminRequest(m_repository, &LiveTvAdminRepository::refreshGuide);
    if (!ticket)
        co_return;
    m_refreshingGuide = false;
    m_notifier.publish();
    const AppLocalizations t = currentAppLocalizations();
    if (failure)
        notify(liveTvFriendlyError(failure, t), true);
    else
        notify(started ? t.adminGuideRefreshStarted() : t.adminGuideRefreshUnavailable(), !started);
}

// ---- removals ----

void AdminLiveTvScreenModel::cancelRemoval()
{
    if (m_removal == Removal::none)
        return;
    m_removal = Removal::none;
    m_notifier.publish();
}

void AdminLiveTvScreenModel::confirmRemoval()
{
    // Kept in a local because the member is cleared before the request goes out; a second
    // confirmation then finds nothing pending. The target stays set, so its id can still be passed
    // on.
    const Removal kind = m_removal;
    if (kind == Removal::none)
        return;
    m_removal = Removal::none;
    m_notifier.publish();
    runDetached(runRemove(kind, m_removalTarget.id), lcAdminLiveTv, "removing a tuner or guide provider");
}

// Success is shown by the reloaded lists alone, without a message. On failure the lists stay as
// they were and the reason is told.
QCoro::Task<void> AdminLiveTvScreenModel::runRemove(Removal kind, QString id)
{
    const FlowTicket ticket = m_lifetime.join(this);
    const std::shared_ptr<LiveTvAdminRepository> repository = m_repository;
    std::exception_ptr failure;
    try {
        if (!repository)
            throw StateError("The live TV page has no repository");
        if (kind == Removal::tuner)
            co_await repository->removeTuner(id);
        else
            co_await repository->removeProvider(id);
    } catch (...) {
        failure = std::current_exception(); // told in the snack bar below
    }
    if (!ticket)
        co_return;
    if (failure) {
        const AppLocalizations t = currentAppLocalizations();
        const QString reason = liveTvFriendlyError(failure, t);
        notify(kind == Removal::tuner ? t.adminTunerRemoveFailed(reason) : t.adminProviderRemoveFailed(reason), true);
        co_return;
    }
    co_await load();
}

// ---- channel mappings ----

void AdminLiveTvScreenModel::openMapping()
{
    if (m_mapping->isVisible())
        return;
    m_mapping->setText({});
    // Cleared separately, since setText() returns early when the text was already empty and would
    // leave an old error standing.
    m_mapping->setError({});
    m_mapping->setVisible(true);
}

void AdminLiveTvScreenModel::closeMapping() { m_mapping->setVisible(false); }

void AdminLiveTvScreenModel::applyMapping()
{
    if (!m_mapping->isVisible() || m_mapping->isBusy())
        return;
    LiveTvJson body = liveTvMappingBody(m_mapping->text());
    // Text that gives no body is reported in the dialog and nothing is sent.
    if (!body) {
        m_mapping->setError(currentAppLocalizations().adminMappingJsonInvalid());
        return;
    }
    runDetached(runApplyMapping(std::move(body)), lcAdminLiveTv, "setting channel mappings");
}

// A failure keeps the dialog open with its text for another try. Success closes it without a new
// load.
QCoro::Task<void> AdminLiveTvScreenModel::runApplyMapping(LiveTvJson body)
{
    const FlowTicket ticket = m_lifetime.join(this);
    m_mapping->setBusy(true);
    const auto [failure] = co_await adminRequest(m_repository, &LiveTvAdminRepository::setChannelMappings, body);
    if (!ticket)
        co_return;
    m_mapping->setBusy(false);
    const AppLocalizations t = currentAppLocalizations();
    if (failure) {
        notify(t.adminChannelMappingsUpdateFailed(liveTvFriendlyError(failure, t)), true);
        co_return;
    }
    m_mapping->setVisible(false);
    notify(t.adminChannelMappingsUpdated(), false);
}

} // namespace tarvo
