/*
 * Declares the page model for live TV administration together with the four dialog objects it
 * hands to QML. Three of the dialogs inherit their typed form from a fields class and add what
 * depends on the item opened or the last check: a draft, choice lists, number faults. QML calls
 * the model's invokable methods, and the private coroutines carry the work that has to wait. A
 * removal takes two steps: a request raises confirmationRequested, then confirmRemoval or
 * cancelRemoval answers it. The dialog and row list pointers are CONSTANT properties, so they must
 * stay the same for the model's whole life.
 */
#pragma once

#include "data/admin/livetv/live_tv_admin.h"
#include "ui/components/admin/admin_screen_model.h"
#include "ui/screens/admin/livetv/live_tv_dialog_fields.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

// A forward declaration is enough here because shared_ptr can be held and copied while its type is
// incomplete. The full type is needed where the repository is created or called.
class LiveTvAdminRepository;
class SnackBarQueue;

// A tuner host, guide provider or discovered tuner as a row shows it.
struct LiveTvRow {
    QString title;
    QString subtitle;
    bool actionable = false; // it has an id
    // Compares all three members, so two rows with equal texts still differ when only one of them
    // is actionable.
    bool operator==(const LiveTvRow &) const = default;
};

// Adds the fixed guide day choices and the number errors to the recording form. The typed values
// stay in the base class; the errors are kept apart in m_faults, so a faulty entry can be reported
// without altering its text.
class LiveTvRecordingDialog : public LiveTvRecordingDialogFields {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the live TV page")
    Q_PROPERTY(QList<int> guideDayChoices READ guideDayChoices CONSTANT)
    Q_PROPERTY(QString prePaddingError READ prePaddingError NOTIFY faultsChanged)
    Q_PROPERTY(QString postPaddingError READ postPaddingError NOTIFY faultsChanged)
public:
    using LiveTvRecordingDialogFields::LiveTvRecordingDialogFields;
    QList<int> guideDayChoices() const { return liveTvGuideDayChoices(); }
    QString prePaddingError() const;
    QString postPaddingError() const;
    // Both padding errors share faultsChanged, so one call refreshes the two messages together.
    void setFaults(FormNumberFaults faults);
signals:
    void faultsChanged();
private:
    FormNumberFaults m_faults;
};

// Couples the tuner form with the draft being edited and the tuner types on offer. The type is
// stored in the form as a string; typeIndex has no field of its own and has to be worked out from
// that string and m_types.
class LiveTvTunerDialog : public LiveTvTunerDialogFields {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the live TV page")
    Q_PROPERTY(bool editing READ editing NOTIFY visibleChanged)
    Q_PROPERTY(QStringList typeNames READ typeNames NOTIFY visibleChanged)
    Q_PROPERTY(int typeIndex READ typeIndex WRITE setTypeIndex NOTIFY typeChanged)
    Q_PROPERTY(bool hdhomerun READ hdhomerun NOTIFY typeChanged)
    Q_PROPERTY(QString tunerCountError READ tunerCountError NOTIFY faultsChanged)
    Q_PROPERTY(QString bitrateError READ bitrateError NOTIFY faultsChanged)
public:
    explicit LiveTvTunerDialog(QObject *parent = nullptr);
    // The draft is tested first, so a dialog that was never opened answers false instead of
    // reading an empty optional.
    bool editing() const { return m_draft && m_draft->editing(); }
    QStringList typeNames() const;
    int typeIndex() const;
    void setTypeIndex(int index);
    // An exact, case-sensitive match on the form's type. It is notified through typeChanged, so
    // the type must already be stored when that signal fires.
    bool hdhomerun() const { return m_form.type == QLatin1String("hdhomerun"); }
    QString tunerCountError() const;
    QString bitrateError() const;

    // typeNames and editing are notified through visibleChanged, so the types and the draft have
    // to be in place before that signal is emitted, or QML keeps the values of the previous
    // opening.
    void open(LiveTvJson seed, QList<TunerType> types);
    // Points into the dialog's own optional: null without a draft, and not to be kept across a
    // change of m_draft.
    const TunerDraft *draft() const { return m_draft ? &*m_draft : nullptr; }
    void setFaults(FormNumberFaults faults);
signals:
    void faultsChanged();
private:
    FormNumberFaults m_faults;
    QList<TunerType> m_types;
    std::optional<TunerDraft> m_draft;
};

// Serves two kinds of guide provider with one form; the form's kind decides which is active.
// Lineups arrive separately from opening, hence the signals and the loaded flag of their own.
class LiveTvProviderDialog : public LiveTvProviderDialogFields {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the live TV page")
    Q_PROPERTY(bool editing READ editing NOTIFY visibleChanged)
    Q_PROPERTY(bool schedulesDirect READ schedulesDirect WRITE setSchedulesDirect NOTIFY kindChanged)
    // Country pairs as [code, name], as the code dropdown takes them.
    Q_PROPERTY(QVariantList countryOptions READ countryOptions NOTIFY visibleChanged)
    Q_PROPERTY(QStringList lineupNames READ lineupNames NOTIFY lineupsChanged)
    Q_PROPERTY(bool lineupsLoaded READ lineupsLoaded NOTIFY lineupsChanged)
    Q_PROPERTY(int lineupIndex READ lineupIndex WRITE setLineupIndex NOTIFY lineupIndexChanged)
    Q_PROPERTY(bool fetching READ fetching NOTIFY fetchingChanged)
    Q_PROPERTY(QString listingsError READ listingsError NOTIFY fetchingChanged)
public:
    explicit LiveTvProviderDialog(QObject *parent = nullptr);
    bool editing() const { return m_draft && m_draft->editing(); }
    bool schedulesDirect() const { return m_form.kind == ProviderKind::schedulesDirect; }
    void setSchedulesDirect(bool on);
    QVariantList countryOptions() const;
    QStringList lineupNames() const;
    // Kept beside the list because an empty m_lineups alone cannot tell a fetch that found nothing
    // from no fetch at all.
    bool lineupsLoaded() const { return m_lineupsLoaded; }
    // -1: none chosen.
    int lineupIndex() const;
    void setLineupIndex(int index);
    bool fetching() const { return m_fetching; }
    QString listingsError() const { return m_listingsError; }

    void open(LiveTvJson seed, QList<LiveTvChoice> countries);
    // Unlike the tuner dialog's draft, this one is handed out writable, so a caller can change it
    // in place without any signal being raised. Null without a draft.
    ProviderDraft *draft() { return m_draft ? &*m_draft : nullptr; }
    // The flag and the error travel together because both properties are notified by
    // fetchingChanged.
    void setFetching(bool on, const QString &error);
    // The lineups fetched; a chosen one they lack is cleared.
    void setLineups(QList<LiveTvChoice> lineups);
signals:
    void kindChanged();
    void lineupsChanged();
    void lineupIndexChanged();
    void fetchingChanged();
private:
    bool m_fetching = false;
    bool m_lineupsLoaded = false;
    QString m_listingsError;
    QList<LiveTvChoice> m_countries;
    QList<LiveTvChoice> m_lineups;
    std::optional<ProviderDraft> m_draft;
};

// Has no form struct, just one text and one error, so it builds directly on the shared visible and
// busy state.
class LiveTvMappingDialog : public LiveTvDialogState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened by the live TV page")
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
public:
    using LiveTvDialogState::LiveTvDialogState;
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString error() const { return m_error; }
    void setError(const QString &error);
signals:
    void textChanged();
    void errorChanged();
private:
    QString m_text;
    QString m_error;
};

// The live TV administration page: the tuner hosts with their dialog, reset
// and removal; the guide providers with theirs, the Schedules Direct sign-in
// and the guide refresh; the recording settings; tuner discovery and the
// channel mappings. Dialogs stay open, as typed, until the server takes
// what they send; removals are asked first.
class AdminLiveTvScreenModel : public AdminListScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::RecordListModelBase *tuners READ tuners CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *providers READ providers CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *discovered READ discovered CONSTANT)
    Q_PROPERTY(bool discovering READ discovering NOTIFY discoveringChanged)
    Q_PROPERTY(bool refreshingGuide READ refreshingGuide NOTIFY refreshingGuideChanged)
    Q_PROPERTY(QStringList summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY confirmMessageChanged)
    Q_PROPERTY(tarvo::LiveTvRecordingDialog *recording READ recording CONSTANT)
    Q_PROPERTY(tarvo::LiveTvTunerDialog *tuner READ tuner CONSTANT)
    Q_PROPERTY(tarvo::LiveTvProviderDialog *provider READ provider CONSTANT)
    Q_PROPERTY(tarvo::LiveTvMappingDialog *mapping READ mapping CONSTANT)

public:
    explicit AdminLiveTvScreenModel(QObject *parent = nullptr);
    ~AdminLiveTvScreenModel() override;

    RecordListModelBase *tuners() const { return m_tunerRows; }
    RecordListModelBase *providers() const { return m_providerRows; }
    RecordListModelBase *discovered() const { return m_discoveredRows; }
    bool discovering() const { return m_discovering; }
    bool refreshingGuide() const { return m_refreshingGuide; }
    QStringList summary() const;
    QString confirmMessage() const;
    LiveTvRecordingDialog *recording() const { return m_recording; }
    LiveTvTunerDialog *tuner() const { return m_tuner; }
    LiveTvProviderDialog *provider() const { return m_provider; }
    LiveTvMappingDialog *mapping() const { return m_mapping; }
    // Refers to the model's own copy, whose content changes when m_config is replaced. Copy what
    // must survive a suspension.
    const LiveTvConfiguration &configuration() const { return m_config; }

    Q_INVOKABLE void openRecording();
    Q_INVOKABLE void saveRecording();
    Q_INVOKABLE void closeRecording();

    // -1 adds a new host; a discovered tuner seeds the dialog too.
    Q_INVOKABLE void openTuner(int row);
    Q_INVOKABLE void openDiscovered(int row);
    Q_INVOKABLE void saveTuner();
    Q_INVOKABLE void closeTuner();
    Q_INVOKABLE void resetTuner(int row);
    Q_INVOKABLE void requestRemoveTuner(int row);
    Q_INVOKABLE void discover();

    Q_INVOKABLE void openProvider(int row);
    Q_INVOKABLE void fetchListings();
    Q_INVOKABLE void saveProvider();
    Q_INVOKABLE void closeProvider();
    Q_INVOKABLE void requestRemoveProvider(int row);
    Q_INVOKABLE void refreshGuide();

    Q_INVOKABLE void openMapping();
    Q_INVOKABLE void applyMapping();
    Q_INVOKABLE void closeMapping();

    Q_INVOKABLE void confirmRemoval();
    Q_INVOKABLE void cancelRemoval();

signals:
    void discoveringChanged();
    void refreshingGuideChanged();
    void summaryChanged();
    void confirmMessageChanged();
    // A removal waits for a yes.
    void confirmationRequested();

private:
    // Also tells confirmRemoval's side which list the waiting target came from, as tuners and
    // providers share one slot.
    enum class Removal { none, tuner, provider };
    void attached() override;
    void setLists();
    QCoro::Task<void> fetch(FlowTicket ticket) override;
    QString failureText(const std::exception_ptr &failure) const override;
    // The coroutines from here on take their arguments by value, which places them in the
    // coroutine frame. A reference to a caller's local could dangle after the first suspension.
    QCoro::Task<void> runSaveRecording(LiveTvJson body);
    QCoro::Task<void> runOpenTuner(LiveTvJson seed);
    QCoro::Task<void> runSaveTuner(LiveTvJson body);
    QCoro::Task<void> runResetTuner(QString id);
    // The kind and id are passed in, so the running removal need not read m_removal, which a later
    // request may have changed.
    QCoro::Task<void> runRemove(Removal kind, QString id);
    QCoro::Task<void> runDiscover();
    QCoro::Task<void> runOpenProvider(LiveTvJson seed);
    QCoro::Task<void> runFetchListings(LiveTvJson body, QString currentId, QString country, QString postalCode);
    QCoro::Task<void> runSaveProvider(LiveTvJson body);
    QCoro::Task<void> runRefreshGuide();
    QCoro::Task<void> runApplyMapping(LiveTvJson body);

    std::shared_ptr<LiveTvAdminRepository> m_repository;
    LiveTvConfiguration m_config;
    // Rows hold display text only, so the entries are kept as well. A row number finds its entry
    // only while both lists have the same order.
    QList<LiveTvEntry> m_discoveredEntries;
    // These pointers and the dialog pointers below have no initialiser, so the constructor must
    // set them before a getter is used.
    RecordListModel<LiveTvRow> *m_tunerRows;
    RecordListModel<LiveTvRow> *m_providerRows;
    RecordListModel<LiveTvRow> *m_discoveredRows;
    bool m_discovering = false;
    bool m_refreshingGuide = false;
    Removal m_removal = Removal::none;
    // Holds the entry itself instead of a row number, so a reloaded list cannot shift the removal
    // to another item.
    LiveTvEntry m_removalTarget;
    LiveTvRecordingDialog *m_recording;
    LiveTvTunerDialog *m_tuner;
    LiveTvProviderDialog *m_provider;
    LiveTvMappingDialog *m_mapping;
    FlowGeneration m_lifetime;
    FlowGeneration m_fetches;
};

} // namespace tarvo
