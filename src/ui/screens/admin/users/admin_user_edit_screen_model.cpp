/*
 * Backs the admin page that edits one user: it loads the user with the policy and the lists to
 * choose from, and keeps one policy draft that the permissions, access and parental models read
 * and change through the editor. Those models hold a pointer back to the editor and no draft of
 * their own; the three number fields stay as text in the permissions model until a save reads
 * them. A policy save copies the draft, reads the numbers into the copy, may stop for one or two
 * confirmations and then sends the policy whole. Requests run as detached coroutines that test a
 * ticket after waiting, before they touch the editor again.
 */
#include "ui/screens/admin/users/admin_user_edit_screen_model.h"

#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "ui/components/admin/admin_request.h"
#include "ui/components/chrome/app_notices.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcAdminUserEditCategory, "tarvotv.ui.admin.users.edit")
const QLoggingCategory &lcAdminUserEdit() { return lcAdminUserEditCategory(); }

QList<RecordListModel<AdminPolicyRow>::Role> policyRowRoles()
{
    using M = RecordListModel<AdminPolicyRow>;
    // The enum goes out as an int, the form in which QML compares it with
    // AdminPolicyRowKind.Switch.
    return {{"kind", [](const AdminPolicyRow &row) { return QVariant(int(row.kind)); }},
            M::field("key", &AdminPolicyRow::key),
            M::field("list", &AdminPolicyRow::list),
            M::field("item", &AdminPolicyRow::item),
            M::field("title", &AdminPolicyRow::title),    M::field("subtitle", &AdminPolicyRow::subtitle),
            M::field("checked", &AdminPolicyRow::checked)};
}

QList<RecordListModel<AdminScheduleRow>::Role> scheduleRoles()
{
    using M = RecordListModel<AdminScheduleRow>;
    return {M::field("day", &AdminScheduleRow::day), M::field("start", &AdminScheduleRow::start),
            M::field("end", &AdminScheduleRow::end)};
}

// This builder and the next two fill AdminPolicyRow by position (kind, key, list, item, title,
// subtitle, checked), so reordering the struct's fields means changing all three.
AdminPolicyRow sectionRow(const QString &title) { return {AdminPolicyRowKind::Section, {}, -1, {}, title, {}, false}; }

// The key does double duty: it reads the value from the draft here and travels with the row, to
// come back through setSwitch() when the user flips it.
AdminPolicyRow switchRow(const PolicyDraft &draft, const char *key, const QString &title)
{
    const QString k = QLatin1String(key);
    return {AdminPolicyRowKind::Switch, k, -1, {}, title, {}, draft.switchValue(k)};
}

// The list goes into the row as an int and returns as the first argument of
// AdminUserAccessModel::toggle(), which turns it back into a PolicyListKey.
AdminPolicyRow checkRow(const PolicyDraft &draft, PolicyListKey list, const QString &item, const QString &title,
                        const QString &subtitle)
{
    return {AdminPolicyRowKind::Check, {}, int(list), item, title, subtitle, draft.list(list).contains(item)};
}

// An absent limit becomes an empty text while a limit of 0 becomes "0", so the two stay distinct
// in the field.
QString numberText(const std::optional<qint64> &value) { return value ? QString::number(*value) : QString(); }

// The order must match the labels in syncPlayChoices(): the index the user picks there is looked
// up here.
const QStringList &syncPlayValues()
{
    static const QStringList values = {"CreateAndJoinGroups", "JoinGroups", "None"};
    return values;
}

QStringList providerNames(const QList<AdminProvider> &providers)
{
    // Zero or one provider gives an empty list, so no choice is offered. Otherwise the names keep
    // the order of the loaded list, because the chosen index is used directly on that list.
    QStringList names;
    if (providers.size() > 1)
        for (const AdminProvider &p : providers)
            names << p.name;
    return names;
}

// The index is a position in scheduleDays(), so the cases have to follow that list's order. 0 and
// anything outside 1..9 read as "every day".
QString dayLabel(const AppLocalizations &t, int index)
{
    switch (index) {
    case 1: return t.adminDayWeekday();
    case 2: return t.adminDayWeekend();
    case 3: return t.adminDaySunday();
    case 4: return t.adminDayMonday();
    case 5: return t.adminDayTuesday();
    case 6: return t.adminDayWednesday();
    case 7: return t.adminDayThursday();
    case 8: return t.adminDayFriday();
    case 9: return t.adminDaySaturday();
    default: return t.adminDayEveryday();
    }
}

// A type not matched below gets the series label, so a type added to unratedItemTypes() needs its
// own branch here.
QString unratedLabel(const AppLocalizations &t, const QString &type)
{
    if (type == QLatin1String("Book"))
        return t.adminUnratedBook();
    if (type == QLatin1String("ChannelContent"))
        return t.adminUnratedChannelContent();
    if (type == QLatin1String("LiveTvChannel"))
        return t.adminUnratedLiveTvChannel();
    if (type == QLatin1String("Movie"))
        return t.adminUnratedMovie();
    if (type == QLatin1String("Music"))
        return t.adminUnratedMusic();
    if (type == QLatin1String("Trailer"))
        return t.adminUnratedTrailer();
    return t.adminUnratedSeries();
}

// The first text that is present and not empty wins: with an empty custom name and the name "TV"
// the title is "TV". The id is the last resort, used when all three are absent or empty.
QString deviceTitle(const DeviceInfoDto &d)
{
    for (const std::optional<QString> &text : {d.customName, d.name, d.appName})
        if (text && !text->isEmpty())
            return *text;
    return d.id;
}

} // namespace

// ---- permissions tab ----

AdminUserPermissionsModel::AdminUserPermissionsModel(AdminUserEditScreenModel *editor)
    : QObject(editor)
    , m_editor(editor)
    , m_rows(new RecordListModel<AdminPolicyRow>(policyRowRoles(), this))
    , m_featureRows(new RecordListModel<AdminPolicyRow>(policyRowRoles(), this))
{
}

// Refills both row lists from the draft. The number texts are left alone, so flipping a switch
// does not discard what was typed and not yet saved.
void AdminUserPermissionsModel::rebuild()
{
    const PolicyDraft &d = m_editor->draft();
    const AppLocalizations t = currentAppLocalizations();
    m_rows->setRows({
        sectionRow(t.admin()),
        switchRow(d, "IsAdministrator", t.administrator()),
        switchRow(d, "IsHidden", t.adminHiddenUser()),
        switchRow(d, "IsDisabled", t.disabled()),
        sectionRow(t.playback()),
        switchRow(d, "EnableMediaPlayback", t.adminAllowMediaPlayback()),
        switchRow(d, "EnableAudioPlaybackTranscoding", t.adminAllowAudioTranscoding()),
        switchRow(d, "EnableVideoPlaybackTranscoding", t.adminAllowVideoTranscoding()),
        switchRow(d, "EnablePlaybackRemuxing", t.adminAllowRemuxing()),
        switchRow(d, "ForceRemoteSourceTranscoding", t.adminForceRemoteTranscoding()),
        sectionRow(t.content()),
        switchRow(d, "EnableContentDeletion", t.adminAllowContentDeletion()),
        switchRow(d, "EnableContentDownloading", t.adminAllowContentDownloading()),
        switchRow(d, "EnablePublicSharing", t.adminAllowPublicSharing()),
        sectionRow(t.sessions()),
        switchRow(d, "EnableRemoteControlOfOtherUsers", t.adminAllowRemoteControl()),
        switchRow(d, "EnableSharedDeviceControl", t.adminAllowSharedDeviceControl()),
        switchRow(d, "EnableRemoteAccess", t.adminAllowRemoteAccess()),
    });
    m_featureRows->setRows({
        sectionRow(t.features()),
        switchRow(d, "EnableLiveTvAccess", t.adminAllowLiveTvAccess()),
        switchRow(d, "EnableLiveTvManagement", t.adminAllowLiveTvManagement()),
        switchRow(d, "EnableCollectionManagement", t.adminAllowCollectionManagement()),
        switchRow(d, "EnableSubtitleManagement", t.adminAllowSubtitleManagement()),
        switchRow(d, "EnableLyricManagement", t.adminAllowLyricManagement()),
    });
    // The rows report their own changes, but administrator, the provider choices and the SyncPlay
    // index are computed from the editor on each read and need this signal to be read again.
    emit changed();
}

// Sends no signal itself: runLoad() calls rebuild() right after it, and the changed() from there
// makes the new texts visible.
void AdminUserPermissionsModel::loaded(const UserPolicy &policy)
{
    m_bitrate = numberText(policy.remoteClientBitrateLimit);
    m_sessions = numberText(policy.maxActiveSessions);
    m_lockout = numberText(policy.loginAttemptsBeforeLockout);
    m_invalid = {};
}

bool AdminUserPermissionsModel::administrator() const { return m_editor->draft().policy().isAdministrator; }

// Replaces all three flags at once, so a mark left by an earlier attempt goes away when its field
// now reads well. The caller passes a copy of the draft and drops it when this returns false.
bool AdminUserPermissionsModel::readNumbers(PolicyDraft &next)
{
    m_invalid = next.applyNumbers(m_bitrate, m_sessions, m_lockout);
    emit changed();
    return m_invalid.valid();
}

// Shared by the three setters, each of which passes its field together with the flag belonging to
// it. Typing removes the mark at once; the new text is not checked until readNumbers() runs. An
// equal text returns early and so keeps its mark.
void AdminUserPermissionsModel::setNumberText(QString &field, bool &invalid, const QString &text)
{
    if (text == field)
        return;
    field = text;
    invalid = false;
    emit changed();
}

void AdminUserPermissionsModel::setBitrateText(const QString &text)
{
    setNumberText(m_bitrate, m_invalid.bitrateInvalid, text);
}

void AdminUserPermissionsModel::setSessionsText(const QString &text)
{
    setNumberText(m_sessions, m_invalid.sessionsInvalid, text);
}

void AdminUserPermissionsModel::setLockoutText(const QString &text)
{
    setNumberText(m_lockout, m_invalid.lockoutInvalid, text);
}

QStringList AdminUserPermissionsModel::authProviders() const { return providerNames(m_editor->data().authProviders); }

int AdminUserPermissionsModel::authProviderIndex() const
{
    return providerChoice(m_editor->data().authProviders, m_editor->draft().policy().authenticationProviderId);
}

QStringList AdminUserPermissionsModel::resetProviders() const { return providerNames(m_editor->data().resetProviders); }

int AdminUserPermissionsModel::resetProviderIndex() const
{
    return providerChoice(m_editor->data().resetProviders, m_editor->draft().policy().passwordResetProviderId);
}

QStringList AdminUserPermissionsModel::syncPlayChoices() const
{
    const AppLocalizations t = currentAppLocalizations();
    return {t.adminSyncPlayCreateAndJoin(), t.adminSyncPlayJoin(), t.adminSyncPlayNone()};
}

int AdminUserPermissionsModel::syncPlayIndex() const
{
    // A value that is not in the list gives -1 from indexOf(), which is raised to 0 and shown as
    // the first choice. The draft keeps its own value until the user picks something.
    return std::max<int>(0, syncPlayValues().indexOf(m_editor->draft().syncPlayAccess()));
}

void AdminUserPermissionsModel::setSwitch(const QString &key, bool value)
{
    // Capturing by reference is fine here and in the other setters, because edit() runs the change
    // before it returns.
    m_editor->edit([&](PolicyDraft &d) { d.setSwitch(key, value); });
}

void AdminUserPermissionsModel::chooseAuthProvider(int index)
{
    const QList<AdminProvider> &providers = m_editor->data().authProviders;
    // The index is checked before it is used on the list, as a combo box with nothing selected
    // reports -1. The first argument of setProvider() tells the two kinds apart: true here, false
    // for the password reset provider.
    if (index >= 0 && index < providers.size())
        m_editor->edit([&](PolicyDraft &d) { d.setProvider(true, providers[index].id); });
}

void AdminUserPermissionsModel::chooseResetProvider(int index)
{
    const QList<AdminProvider> &providers = m_editor->data().resetProviders;
    if (index >= 0 && index < providers.size())
        m_editor->edit([&](PolicyDraft &d) { d.setProvider(false, providers[index].id); });
}

void AdminUserPermissionsModel::chooseSyncPlay(int index)
{
    if (index >= 0 && index < syncPlayValues().size())
        m_editor->edit([&](PolicyDraft &d) { d.setSyncPlayAccess(syncPlayValues()[index]); });
}

void AdminUserPermissionsModel::save() { m_editor->savePolicy(); }

// ---- access tab ----

AdminUserAccessModel::AdminUserAccessModel(AdminUserEditScreenModel *editor)
    : QObject(editor)
    , m_editor(editor)
    , m_rows(new RecordListModel<AdminPolicyRow>(policyRowRoles(), this))
{
}

// Builds the list in display order. Each "all" switch decides whether its check rows exist at all,
// and since a flip goes through edit() and back to here, the rows appear or vanish with it.
void AdminUserAccessModel::rebuild()
{
    const PolicyDraft &d = m_editor->draft();
    const AdminUserEditorData &data = m_editor->data();
    const AppLocalizations t = currentAppLocalizations();
    QList<AdminPolicyRow> rows;
    rows << sectionRow(t.adminLibraryAccess()) << switchRow(d, "EnableAllFolders", t.adminEnableAllLibraryAccess());
    // With access to all folders the per-library boxes are left out of the view; leaving them out
    // does not touch the list in the draft.
    if (!d.policy().enableAllFolders)
        for (const VirtualFolderInfo &library : data.libraries)
            rows << checkRow(d, PolicyListKey::enabledFolders, library.itemId, library.name,
                             library.collectionType.value_or(QString()));
    rows << sectionRow(t.adminDeviceAndChannelAccess()) << switchRow(d, "EnableAllDevices", t.adminEnableAllDevices());
    if (!d.policy().enableAllDevices)
        for (const DeviceInfoDto &device : data.devices)
            rows << checkRow(d, PolicyListKey::enabledDevices, device.id, deviceTitle(device),
                             device.appName.value_or(QString()));
    rows << switchRow(d, "EnableAllChannels", t.adminEnableAllChannels());
    // The permissions tab shows this same key. Both rows read the one draft, and edit() rebuilds
    // both tabs, so they cannot disagree.
    rows << sectionRow(t.adminAllowContentDeletion())
         << switchRow(d, "EnableContentDeletion", t.adminAllowContentDeletion());
    // While deletion is not allowed everywhere, it can be granted library by library, in a list
    // separate from the enabled folders.
    if (!d.policy().enableContentDeletion)
        for (const VirtualFolderInfo &library : data.libraries)
            rows << checkRow(d, PolicyListKey::contentDeletionFolders, library.itemId, library.name,
                             t.adminContentDeletionFolders());
    m_rows->setRows(rows);
}

void AdminUserAccessModel::setSwitch(const QString &key, bool value)
{
    m_editor->edit([&](PolicyDraft &d) { d.setSwitch(key, value); });
}

void AdminUserAccessModel::toggle(int list, const QString &item, bool checked)
{
    // The number comes from QML, so it is checked before the cast to the enum. A key placed after
    // blockUnratedItems would be refused here until this bound is moved.
    if (list < int(PolicyListKey::enabledFolders) || list > int(PolicyListKey::blockUnratedItems))
        return;
    m_editor->edit([&](PolicyDraft &d) { d.toggle(PolicyListKey(list), item, checked); });
}

void AdminUserAccessModel::save() { m_editor->savePolicy(); }

// ---- parental tab ----

AdminUserParentalModel::AdminUserParentalModel(AdminUserEditScreenModel *editor)
    : QObject(editor)
    , m_editor(editor)
    , m_unrated(new RecordListModel<AdminPolicyRow>(policyRowRoles(), this))
    , m_schedules(new RecordListModel<AdminScheduleRow>(scheduleRoles(), this))
{
}

void AdminUserParentalModel::rebuild()
{
    const PolicyDraft &d = m_editor->draft();
    const AppLocalizations t = currentAppLocalizations();
    QList<AdminPolicyRow> unrated;
    for (const QString &type : unratedItemTypes())
        unrated << checkRow(d, PolicyListKey::blockUnratedItems, type, unratedLabel(t, type), {});
    m_unrated->setRows(unrated);
    QList<AdminScheduleRow> rows;
    // Turns hours into combo box indexes. Start hours begin at 0, so hour and index are equal; end
    // hours begin at 1, so the index is one less: a schedule from 8 to 17 becomes start 8 and end
    // 16. A day that is not in scheduleDays() falls back to index 0.
    for (const AccessScheduleRow &s : d.schedules())
        rows << AdminScheduleRow{std::max<int>(0, scheduleDays().indexOf(s.day)), scheduleHour(s.startHour, 0, 23),
                                 scheduleHour(s.endHour, 1, 24) - 1};
    m_schedules->setRows(rows);
    emit changed();
}

QStringList AdminUserParentalModel::ratingChoices() const
{
    QStringList out{currentAppLocalizations().adminParentalRatingNone()};
    for (const PolicyRatingOption &o : m_editor->data().ratings)
        out << o.name;
    return out;
}

// The extra "none" entry at the front of ratingChoices() shifts every option by one: the first
// option, 0, is shown at 1, and a result of -1 lands on "none" at 0. chooseRating() undoes the
// shift.
int AdminUserParentalModel::ratingIndex() const { return m_editor->draft().ratingChoice(m_editor->data().ratings) + 1; }

QStringList AdminUserParentalModel::dayChoices() const
{
    const AppLocalizations t = currentAppLocalizations();
    QStringList out;
    for (int i = 0; i < scheduleDays().size(); ++i)
        out << dayLabel(t, i);
    return out;
}

QStringList AdminUserParentalModel::startHours() const
{
    QStringList out;
    for (int h = 0; h <= 23; ++h)
        out << scheduleHourLabel(h);
    return out;
}

QStringList AdminUserParentalModel::endHours() const
{
    QStringList out;
    // Entry 0 stands for hour 1 and entry 23 for hour 24, the midnight that ends the day.
    // rebuild() and setScheduleEnd() depend on this offset of one.
    for (int h = 1; h <= 24; ++h)
        out << scheduleHourLabel(h);
    return out;
}

QStringList AdminUserParentalModel::allowedTags() const { return m_editor->draft().tags(PolicyTagKey::allowed); }

QStringList AdminUserParentalModel::blockedTags() const { return m_editor->draft().tags(PolicyTagKey::blocked); }

void AdminUserParentalModel::chooseRating(int index)
{
    // Index 0, the "none" entry, reaches the draft as -1.
    m_editor->edit([&](PolicyDraft &d) { d.chooseRating(m_editor->data().ratings, index - 1); });
}

void AdminUserParentalModel::toggleUnrated(const QString &type, bool checked)
{
    m_editor->edit([&](PolicyDraft &d) { d.toggle(PolicyListKey::blockUnratedItems, type, checked); });
}

void AdminUserParentalModel::addSchedule()
{
    m_editor->edit([](PolicyDraft &d) { d.addSchedule(); });
}

void AdminUserParentalModel::setScheduleDay(int row, int dayIndex)
{
    // Only the day index is checked here; the row number goes to the draft as it came.
    if (dayIndex >= 0 && dayIndex < scheduleDays().size())
        m_editor->edit([&](PolicyDraft &d) { d.setScheduleDay(row, scheduleDays()[dayIndex]); });
}

void AdminUserParentalModel::setScheduleStart(int row, int hourIndex)
{
    if (hourIndex >= 0 && hourIndex <= 23)
        m_editor->edit([&](PolicyDraft &d) { d.setScheduleHour(row, true, hourIndex); });
}

void AdminUserParentalModel::setScheduleEnd(int row, int hourIndex)
{
    // The upper bound is on the index, not the hour: index 16 is stored as hour 17, and index 23
    // as hour 24.
    if (hourIndex >= 0 && hourIndex <= 23)
        m_editor->edit([&](PolicyDraft &d) { d.setScheduleHour(row, false, hourIndex + 1); });
}

void AdminUserParentalModel::removeSchedule(int row)
{
    m_editor->edit([&](PolicyDraft &d) { d.removeSchedule(row); });
}

bool AdminUserParentalModel::addTag(bool blocked, const QString &text)
{
    // Filled in by the lambda, which edit() has already run by the time this is returned.
    bool added = false;
    m_editor->edit([&](PolicyDraft &d) { added = d.addTag(blocked ? PolicyTagKey::blocked : PolicyTagKey::allowed, text); });
    return added;
}

void AdminUserParentalModel::removeTag(bool blocked, const QString &tag)
{
    m_editor->edit([&](PolicyDraft &d) { d.removeTag(blocked ? PolicyTagKey::blocked : PolicyTagKey::allowed, tag); });
}

void AdminUserParentalModel::save() { m_editor->savePolicy(); }

// ---- password tab ----

AdminUserPasswordModel::AdminUserPasswordModel(AdminUserEditScreenModel *editor) : QObject(editor), m_editor(editor) {}

void AdminUserPasswordModel::setPassword(const QString &newPassword, const QString &confirmation)
{
    m_editor->setPassword(newPassword, confirmation);
}

void AdminUserPasswordModel::requestReset() { m_editor->requestPasswordReset(); }

// ---- the editor ----

void AdminUserEditScreenModel::setPassword(const QString &newPassword, const QString &confirmation)
{
    // A second request must not start while a save runs, and a new question must not replace one
    // that is still open.
    if (m_saving || m_confirmation != Confirmation::None)
        return;
    // A mismatch is told and nothing is sent. A set goes out at once, without a question, while
    // the reset case only opens the confirmation.
    switch (passwordDecision(newPassword, confirmation)) {
    case PasswordDecision::confirmReset: requestPasswordReset(); return;
    case PasswordDecision::mismatch: notify(currentAppLocalizations().adminPasswordsMismatch(), true); return;
    case PasswordDecision::set: askPassword(newPassword); return;
    }
}

void AdminUserEditScreenModel::requestPasswordReset()
{
    if (m_saving || m_confirmation != Confirmation::None)
        return;
    // Only the question is opened here. The request itself leaves from confirm().
    m_confirmation = Confirmation::ResetPassword;
    m_notifier.publish();
}

// The tab models are children of the editor and are destroyed with it. They are created before
// m_data and m_draft, which are declared later in the class, so their constructors may store the
// pointer but must not call draft() or data().
AdminUserEditScreenModel::AdminUserEditScreenModel(QObject *parent)
    : AdminScreenModel(parent)
    , m_permissions(new AdminUserPermissionsModel(this))
    , m_access(new AdminUserAccessModel(this))
    , m_parental(new AdminUserParentalModel(this))
    , m_password(new AdminUserPasswordModel(this))
{
}

// A coroutine may still be waiting for an answer when the editor goes away. Each one tests a
// ticket from one of these two generations before it touches members again, so both have to be
// closed here.
AdminUserEditScreenModel::~AdminUserEditScreenModel()
{
    m_load.close();
    m_actions.close();
}

void AdminUserEditScreenModel::completed() { load(); }

void AdminUserEditScreenModel::setUserId(const QString &id)
{
    if (id == m_userId)
        return;
    // While the page is still being created load() returns at once, and completed() starts the
    // load once the QML properties are set. After that, each change of the id loads again.
    m_userId = id;
    m_notifier.publish();
    load();
}

void AdminUserEditScreenModel::load()
{
    if (!isComplete() || m_userId.isEmpty())
        return;
    m_loading = true;
    // An earlier error is cleared before the new attempt, so the page shows loading rather than
    // failure during a retry.
    m_error.clear();
    m_notifier.publish();
    runDetached(runLoad(), lcAdminUserEdit, "loading a user");
}

QCoro::Task<void> AdminUserEditScreenModel::runLoad()
{
    const FlowTicket ticket = m_load.start(this);
    // Copied into the coroutine, since m_userId can change through setUserId() while the request
    // is under way.
    const QString userId = m_userId;
    auto [data, failure] = co_await adminRequest(m_services.users, &AdminUsersRepository::loadEditor, userId);
    // This has to come before any use of a member: the editor may be gone by now, and an outdated
    // answer must not replace the current user's data.
    if (!ticket)
        co_return;
    m_loading = false;
    // On failure m_data and m_draft keep what they held before. The error text is what then makes
    // savePolicy() and canDelete() refuse to act on them.
    if (failure) {
        m_error = describeError(failure, currentAppLocalizations());
        m_notifier.publish();
        co_return;
    }
    m_data = std::move(data);
    // Remembers whether the policy came from the server. The default policy below only gives the
    // tabs something to show, and savePolicy() refuses to send it.
    m_hasPolicy = m_data.user.policy.has_value();
    m_draft = PolicyDraft(m_data.user.policy.value_or(UserPolicy::defaultPolicy()));
    m_savedName = m_data.user.name.value_or(QString()).trimmed();
    m_name = m_savedName;
    // The order matters: m_data and m_draft must be in place first, as the rebuilds read them, and
    // loaded() must run before the permissions rebuild, whose signal also announces the number
    // texts.
    m_permissions->loaded(m_draft.policy());
    m_permissions->rebuild();
    m_access->rebuild();
    m_parental->rebuild();
    m_notifier.publish();
}

QString AdminUserEditScreenModel::title() const
{
    // Uses the stored name, not the one being typed, so the header does not change until a rename
    // has succeeded.
    const QString name = m_data.user.name.value_or(QString());
    return name.isEmpty() ? currentAppLocalizations().adminUserSettings() : name;
}

QStringList AdminUserEditScreenModel::tabs() const
{
    const AppLocalizations t = currentAppLocalizations();
    return {t.profile(), t.permissions(), t.access(), t.adminParentalControl(), t.password()};
}

void AdminUserEditScreenModel::setCurrentTab(int tab)
{
    // 4 is the last index of the five names in tabs(); adding a tab means raising it.
    if (tab < 0 || tab > 4 || tab == m_tab)
        return;
    m_tab = tab;
    m_notifier.publish();
}

void AdminUserEditScreenModel::setUserName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    m_notifier.publish();
}

bool AdminUserEditScreenModel::canDelete() const
{
    // signedInUserId is a callable that may be unset. Users cannot delete their own account, but
    // when the signed-in id is unknown the comparison is skipped and deletion stays available.
    const QString self = m_services.signedInUserId ? m_services.signedInUserId() : QString();
    return !m_loading && m_error.isEmpty() && (self.isEmpty() || self != m_userId);
}

void AdminUserEditScreenModel::retry() { load(); }

// The single way the tabs change the draft. All three models are rebuilt after each change because
// tabs can show the same setting, as with EnableContentDeletion. The change runs at once, so
// callers can read results from their captured variables afterwards.
void AdminUserEditScreenModel::edit(const std::function<void(PolicyDraft &)> &change)
{
    change(m_draft);
    m_permissions->rebuild();
    m_access->rebuild();
    m_parental->rebuild();
}

void AdminUserEditScreenModel::setSaving(bool saving)
{
    m_saving = saving;
    m_notifier.publish();
}

void AdminUserEditScreenModel::saveProfile()
{
    if (m_saving)
        return;
    const AppLocalizations t = currentAppLocalizations();
    const QString name = m_name.trimmed();
    // Tested before the comparison below, because a user without a name has an empty m_savedName
    // and would otherwise be told that nothing changed.
    if (name.isEmpty()) {
        notify(t.adminUsernameRequired(), true);
        return;
    }
    // Both sides are trimmed, so typing " Anna " over a saved "Anna" sends nothing.
    if (name == m_savedName) {
        notify(t.adminNoProfileChanges(), false);
        return;
    }
    setSaving(true);
    runDetached(runRename(name), lcAdminUserEdit, "renaming a user");
}

// Common end of the rename, policy and password requests. `failed` is a pointer to a member
// function, so each caller picks its own failure sentence. `saved` runs on success alone and is
// where the caller takes over the new state; it runs before this returns, so it may capture the
// coroutine's locals by reference.
void AdminUserEditScreenModel::endSave(const std::exception_ptr &failure, FailedText failed,
                                       const std::function<QString(const AppLocalizations &)> &saved)
{
    const AppLocalizations t = currentAppLocalizations();
    if (failure)
        notify((t.*failed)(describeError(failure, t)), true);
    else
        notify(saved(t), false);
    // Comes last, as its publish also announces what `saved` has just changed.
    setSaving(false);
}

QCoro::Task<void> AdminUserEditScreenModel::runRename(QString name)
{
    const FlowTicket ticket = m_actions.start(this);
    const auto [failure] =
        co_await adminRequest(m_services.users, &AdminUsersRepository::rename,
                              m_userId, name, m_data.user.configuration);
    if (!ticket)
        co_return;
    endSave(failure, &AppLocalizations::adminSaveFailed, [this, &name](const AppLocalizations &t) {
        // The new name becomes the baseline, so pressing save again without typing reports no
        // changes.
        m_savedName = name;
        m_data.user.name = name; // the header shows the saved profile
        return t.adminProfileSaved();
    });
}

void AdminUserEditScreenModel::savePolicy()
{
    // During a load, or after a failed one, the draft may not belong to the current user id, so it
    // must not be sent.
    if (m_saving || m_loading || !m_error.isEmpty() || m_confirmation != Confirmation::None)
        return;
    if (!m_hasPolicy) {
        // Nothing to start from: an empty policy would be refused, a default
        // one would change every right the user has.
        const AppLocalizations t = currentAppLocalizations();
        notify(t.adminSaveFailed(t.failureBadAnswer()), true);
        return;
    }
    // Work goes on in a copy, so numbers that cannot be read, or a cancelled question, leave the
    // shared draft as it was.
    PolicyDraft next = m_draft;
    if (!m_permissions->readNumbers(next))
        return;
    // Newly disabling the user, then dropping their administrator flag, each
    // asks first.
    if (next.policy().isDisabled && !m_data.user.policy->isDisabled) {
        m_pending = next;
        m_confirmation = Confirmation::DisableUser;
        m_notifier.publish();
        return;
    }
    // Reached directly when the user is not newly disabled. When both changes are made at once,
    // the disable question comes first and confirm() asks this one afterwards.
    if (dropsAdministrator(next)) {
        m_pending = next;
        m_confirmation = Confirmation::DropAdministrator;
        m_notifier.publish();
        return;
    }
    sendPolicy(std::move(next));
}

bool AdminUserEditScreenModel::dropsAdministrator(const PolicyDraft &next) const
{
    return !next.policy().isAdministrator && m_data.user.policy && m_data.user.policy->isAdministrator;
}

void AdminUserEditScreenModel::sendPolicy(PolicyDraft next)
{
    // Set before the coroutine starts, so a second press is already refused.
    setSaving(true);
    runDetached(runPolicySave(std::move(next)), lcAdminUserEdit, "saving a user's policy");
}

// Takes the draft by value: the parameter lives in the coroutine while it waits, when a reference
// to the caller's variable would have ended.
QCoro::Task<void> AdminUserEditScreenModel::runPolicySave(PolicyDraft next)
{
    const FlowTicket ticket = m_actions.start(this);
    auto [saved, failure] = co_await adminRequest(m_services.users, &AdminUsersRepository::savePolicy, m_userId, next);
    if (!ticket)
        co_return;
    // On failure this is skipped: m_draft keeps the edits and the stored policy stays the old one,
    // so a retry compares against the right starting point and asks the same questions again.
    endSave(failure, &AppLocalizations::adminSaveFailed, [this, &next, &saved](const AppLocalizations &t) {
        // What the server now holds is what the next change starts from.
        m_draft = next;
        m_data.user.policy = std::move(saved);
        return t.adminPermissionsSaved();
    });
}

// No value means that the password is removed; confirm() passes std::nullopt for a reset.
void AdminUserEditScreenModel::askPassword(std::optional<QString> newPassword)
{
    setSaving(true);
    runDetached(runPassword(std::move(newPassword)), lcAdminUserEdit, "setting a user's password");
}

QCoro::Task<void> AdminUserEditScreenModel::runPassword(std::optional<QString> newPassword)
{
    const FlowTicket ticket = m_actions.start(this);
    // Worked out before the password is moved into the request, as the closing message needs it
    // afterwards.
    const bool removing = !newPassword;
    const auto [failure] =
        co_await adminRequest(m_services.users, &AdminUsersRepository::setPassword, m_userId, std::move(newPassword));
    if (!ticket)
        co_return;
    endSave(failure, &AppLocalizations::adminFailed, [this, removing](const AppLocalizations &t) {
        // Runs on success alone, so a password that could not be set stays in the fields for
        // another try.
        emit m_password->clearFields();
        return removing ? t.adminPasswordReset() : t.adminPasswordUpdated();
    });
}

void AdminUserEditScreenModel::requestDelete()
{
    // canDelete() is checked again here and not left to the page, since QML can call this method
    // directly.
    if (!canDelete() || m_confirmation != Confirmation::None)
        return;
    m_confirmation = Confirmation::DeleteUser;
    m_notifier.publish();
}

QString AdminUserEditScreenModel::confirmTitle() const
{
    const AppLocalizations t = currentAppLocalizations();
    switch (m_confirmation) {
    case Confirmation::DeleteUser: return t.adminDeleteUser();
    case Confirmation::ResetPassword: return t.adminResetPassword();
    case Confirmation::DisableUser: return t.adminDisableUser();
    case Confirmation::DropAdministrator: return t.adminDropAdministrator();
    case Confirmation::None: break;
    }
    return {};
}

QString AdminUserEditScreenModel::confirmMessage() const
{
    const AppLocalizations t = currentAppLocalizations();
    switch (m_confirmation) {
    // Names the user by the saved name, as the name field may hold an edit that was not saved.
    case Confirmation::DeleteUser: return t.adminDeleteUserConfirm(m_savedName);
    case Confirmation::ResetPassword: return t.adminResetPasswordWarning();
    case Confirmation::DisableUser: return t.adminDisableUserConfirm(m_savedName);
    case Confirmation::DropAdministrator: return t.adminDropAdministratorConfirm(m_savedName);
    case Confirmation::None: break;
    }
    return {};
}

QString AdminUserEditScreenModel::confirmLabel() const
{
    const AppLocalizations t = currentAppLocalizations();
    switch (m_confirmation) {
    case Confirmation::DeleteUser: return t.delete_();
    case Confirmation::ResetPassword: return t.adminReset();
    case Confirmation::DisableUser: return t.disable();
    case Confirmation::DropAdministrator: return t.remove();
    case Confirmation::None: break;
    }
    return {};
}

void AdminUserEditScreenModel::cancelConfirmation()
{
    m_confirmation = Confirmation::None;
    // Only the waiting copy is dropped. The draft still holds the edits, so the user can change
    // them or save again.
    m_pending.reset();
    m_notifier.publish();
}

void AdminUserEditScreenModel::confirm()
{
    const Confirmation kind = m_confirmation;
    if (kind == Confirmation::None || m_saving)
        return;
    // Closed before the switch, from which point `kind` carries the answer. Doing it afterwards
    // would wipe out the second question that the DisableUser case can open.
    m_confirmation = Confirmation::None;
    m_notifier.publish();
    switch (kind) {
    case Confirmation::DeleteUser:
        setSaving(true);
        runDetached(runDelete(), lcAdminUserEdit, "deleting a user");
        break;
    case Confirmation::ResetPassword:
        emit m_password->clearFields(); // before the request, as typed text is dropped
        askPassword(std::nullopt);
        break;
    case Confirmation::DisableUser:
        // m_pending is kept for the second question. Disabling an administrator and removing that
        // right in one save takes two confirmations: DisableUser, then DropAdministrator, and only
        // the second one sends. Cancelling either sends nothing.
        if (m_pending && dropsAdministrator(*m_pending)) {
            m_confirmation = Confirmation::DropAdministrator;
            m_notifier.publish();
            break;
        }
        // When the administrator right is not being dropped, the disable question was the only
        // one, and the pending policy is sent below.
        [[fallthrough]];
    case Confirmation::DropAdministrator:
        if (m_pending) {
            PolicyDraft next = std::move(*m_pending);
            // Moving out of an optional leaves it holding a value, so it has to be reset
            // explicitly.
            m_pending.reset();
            sendPolicy(std::move(next));
        }
        break;
    case Confirmation::None: break;
    }
}

QCoro::Task<void> AdminUserEditScreenModel::runDelete()
{
    const FlowTicket ticket = m_actions.start(this);
    // Kept for the closing message, since m_savedName can be replaced by another load during the
    // wait.
    const QString name = m_savedName;
    const auto [failure] = co_await adminRequest(m_services.users, &AdminUsersRepository::deleteUser, m_userId);
    if (!ticket)
        co_return;
    const AppLocalizations t = currentAppLocalizations();
    // Released on both outcomes, so after a failure the page can be used again.
    setSaving(false);
    if (failure) {
        notify(t.adminUserDeleteFailed(describeError(failure, t)), true);
        co_return;
    }
    notify(t.adminUserDeleted(name), false);
    // Emitted last because the page leaves on this signal; no member is used after it.
    emit userDeleted();
}

} // namespace tarvo
