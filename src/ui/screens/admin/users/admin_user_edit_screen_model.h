#pragma once

#include "data/admin/admin_policy_draft.h"
#include "data/admin/admin_users_repository.h"
#include "ui/components/admin/admin_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <optional>

namespace tarvo {

class AppLocalizations;
class SnackBarQueue;
class AdminUserEditScreenModel;

// What a row of a switch list is (`AdminPolicyRowKind.Switch` in QML): a
// section label, a switch on a policy key, or a check box on an item of one
// of the policy's lists.
namespace AdminPolicyRowKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(AdminPolicyRowKind)
enum class Kind { Section, Switch, Check };
Q_ENUM_NS(Kind)
} // namespace AdminPolicyRowKinds
using AdminPolicyRowKind = AdminPolicyRowKinds::Kind;

// One row of a switch list.
struct AdminPolicyRow {
    AdminPolicyRowKind kind = AdminPolicyRowKind::Section;
    QString key;   // the switch's policy key
    int list = -1; // PolicyListKey of a check row
    QString item;  // the check row's id or type value
    QString title;
    QString subtitle;
    bool checked = false;
    bool operator==(const AdminPolicyRow &) const = default;
};

// One access schedule as its row shows it.
struct AdminScheduleRow {
    int day = 0;   // index into the day choice ("Every day" for a day not offered)
    int start = 0; // index of the start hour 0..23
    int end = 23;  // index of the end hour 1..24
    bool operator==(const AdminScheduleRow &) const = default;
};

// The permissions tab: its switches, the three number fields, the provider
// choices and the SyncPlay choice.
class AdminUserPermissionsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the user editor")
    Q_PROPERTY(tarvo::RecordListModelBase *rows READ rows CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *featureRows READ featureRows CONSTANT)
    Q_PROPERTY(bool administrator READ administrator NOTIFY changed)
    Q_PROPERTY(QString bitrateText READ bitrateText WRITE setBitrateText NOTIFY changed)
    Q_PROPERTY(QString sessionsText READ sessionsText WRITE setSessionsText NOTIFY changed)
    Q_PROPERTY(QString lockoutText READ lockoutText WRITE setLockoutText NOTIFY changed)
    Q_PROPERTY(bool bitrateInvalid READ bitrateInvalid NOTIFY changed)
    Q_PROPERTY(bool sessionsInvalid READ sessionsInvalid NOTIFY changed)
    Q_PROPERTY(bool lockoutInvalid READ lockoutInvalid NOTIFY changed)
    Q_PROPERTY(QStringList authProviders READ authProviders NOTIFY changed)
    Q_PROPERTY(int authProviderIndex READ authProviderIndex NOTIFY changed)
    Q_PROPERTY(QStringList resetProviders READ resetProviders NOTIFY changed)
    Q_PROPERTY(int resetProviderIndex READ resetProviderIndex NOTIFY changed)
    Q_PROPERTY(QStringList syncPlayChoices READ syncPlayChoices NOTIFY changed)
    Q_PROPERTY(int syncPlayIndex READ syncPlayIndex NOTIFY changed)

public:
    explicit AdminUserPermissionsModel(AdminUserEditScreenModel *editor);

    RecordListModelBase *rows() const { return m_rows; }
    const RecordListModel<AdminPolicyRow> &rowList() const { return *m_rows; }
    // The features section, shown after the number fields.
    RecordListModelBase *featureRows() const { return m_featureRows; }
    const RecordListModel<AdminPolicyRow> &featureRowList() const { return *m_featureRows; }
    bool administrator() const;
    QString bitrateText() const { return m_bitrate; }
    void setBitrateText(const QString &text);
    QString sessionsText() const { return m_sessions; }
    void setSessionsText(const QString &text);
    QString lockoutText() const { return m_lockout; }
    void setLockoutText(const QString &text);
    bool bitrateInvalid() const { return m_invalid.bitrateInvalid; }
    bool sessionsInvalid() const { return m_invalid.sessionsInvalid; }
    bool lockoutInvalid() const { return m_invalid.lockoutInvalid; }
    // Offered only when the server lists more than one.
    QStringList authProviders() const;
    int authProviderIndex() const;
    QStringList resetProviders() const;
    int resetProviderIndex() const;
    QStringList syncPlayChoices() const;
    int syncPlayIndex() const;

    Q_INVOKABLE void setSwitch(const QString &key, bool value);
    Q_INVOKABLE void chooseAuthProvider(int index);
    Q_INVOKABLE void chooseResetProvider(int index);
    Q_INVOKABLE void chooseSyncPlay(int index);
    Q_INVOKABLE void save();

    // The editor's calls: the rows shown again after an edit, the number
    // fields' texts taken from a loaded policy, and the fields read into a
    // policy about to be saved (each field's flag set; false when one is
    // invalid).
    void rebuild();
    void loaded(const UserPolicy &policy);
    bool readNumbers(PolicyDraft &next);

signals:
    void changed();

private:
    void setNumberText(QString &field, bool &invalid, const QString &text);

    AdminUserEditScreenModel *m_editor;
    RecordListModel<AdminPolicyRow> *m_rows;
    RecordListModel<AdminPolicyRow> *m_featureRows;
    QString m_bitrate;
    QString m_sessions;
    QString m_lockout;
    PolicyNumbersReading m_invalid;
};

// The access tab: libraries, devices, channels and content deletion.
class AdminUserAccessModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the user editor")
    Q_PROPERTY(tarvo::RecordListModelBase *rows READ rows CONSTANT)

public:
    explicit AdminUserAccessModel(AdminUserEditScreenModel *editor);

    RecordListModelBase *rows() const { return m_rows; }
    const RecordListModel<AdminPolicyRow> &rowList() const { return *m_rows; }

    Q_INVOKABLE void setSwitch(const QString &key, bool value);
    Q_INVOKABLE void toggle(int list, const QString &item, bool checked);
    Q_INVOKABLE void save();

    // The rows shown again after an edit (the editor's call).
    void rebuild();

private:
    AdminUserEditScreenModel *m_editor;
    RecordListModel<AdminPolicyRow> *m_rows;
};

// The parental-control tab: the rating choice, the unrated types, the
// access schedules and the two tag lists.
class AdminUserParentalModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the user editor")
    Q_PROPERTY(QStringList ratingChoices READ ratingChoices NOTIFY changed)
    Q_PROPERTY(int ratingIndex READ ratingIndex NOTIFY changed)
    Q_PROPERTY(tarvo::RecordListModelBase *unratedRows READ unratedRows CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *schedules READ schedules CONSTANT)
    Q_PROPERTY(QStringList dayChoices READ dayChoices CONSTANT)
    Q_PROPERTY(QStringList startHours READ startHours CONSTANT)
    Q_PROPERTY(QStringList endHours READ endHours CONSTANT)
    Q_PROPERTY(QStringList allowedTags READ allowedTags NOTIFY changed)
    Q_PROPERTY(QStringList blockedTags READ blockedTags NOTIFY changed)

public:
    explicit AdminUserParentalModel(AdminUserEditScreenModel *editor);

    // "None" first, then one entry per rating option.
    QStringList ratingChoices() const;
    int ratingIndex() const;
    RecordListModelBase *unratedRows() const { return m_unrated; }
    RecordListModelBase *schedules() const { return m_schedules; }
    const RecordListModel<AdminScheduleRow> &scheduleList() const { return *m_schedules; }
    QStringList dayChoices() const;
    QStringList startHours() const;
    QStringList endHours() const;
    QStringList allowedTags() const;
    QStringList blockedTags() const;

    Q_INVOKABLE void chooseRating(int index);
    Q_INVOKABLE void toggleUnrated(const QString &type, bool checked);
    Q_INVOKABLE void addSchedule();
    Q_INVOKABLE void setScheduleDay(int row, int dayIndex);
    Q_INVOKABLE void setScheduleStart(int row, int hourIndex);
    Q_INVOKABLE void setScheduleEnd(int row, int hourIndex);
    Q_INVOKABLE void removeSchedule(int row);
    // True when the field is to be cleared (a tag was given).
    Q_INVOKABLE bool addTag(bool blocked, const QString &text);
    Q_INVOKABLE void removeTag(bool blocked, const QString &tag);
    Q_INVOKABLE void save();

    // The rows shown again after an edit (the editor's call).
    void rebuild();

signals:
    void changed();

private:
    AdminUserEditScreenModel *m_editor;
    RecordListModel<AdminPolicyRow> *m_unrated;
    RecordListModel<AdminScheduleRow> *m_schedules;
};

// The password tab. The two fields' texts come in with each press and are
// kept nowhere here.
class AdminUserPasswordModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the user editor")

public:
    explicit AdminUserPasswordModel(AdminUserEditScreenModel *editor);

    // An empty new password asks first, as "Reset Password" does; a
    // confirmation that differs is told and nothing is sent.
    Q_INVOKABLE void setPassword(const QString &newPassword, const QString &confirmation);
    Q_INVOKABLE void requestReset();

signals:
    // Both fields are emptied (a confirmed reset, a password saved).
    void clearFields();

private:
    AdminUserEditScreenModel *m_editor;
};

// The user editor: the user, its policy and the lists its tabs offer,
// loaded under one ticket; five tabs sharing one policy draft, any tab's
// save sending it whole; the profile's name save and the user's deletion.
class AdminUserEditScreenModel : public AdminScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY userIdChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QString userName READ userName WRITE setUserName NOTIFY userNameChanged)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY canDeleteChanged)
    Q_PROPERTY(Confirmation confirmation READ confirmation NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY confirmationChanged)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY confirmationChanged)
    Q_PROPERTY(tarvo::AdminUserPermissionsModel *permissions READ permissions CONSTANT)
    Q_PROPERTY(tarvo::AdminUserAccessModel *access READ access CONSTANT)
    Q_PROPERTY(tarvo::AdminUserParentalModel *parental READ parental CONSTANT)
    Q_PROPERTY(tarvo::AdminUserPasswordModel *password READ password CONSTANT)

public:
    enum class Confirmation { None, DeleteUser, ResetPassword, DisableUser, DropAdministrator };
    Q_ENUM(Confirmation)

    explicit AdminUserEditScreenModel(QObject *parent = nullptr);
    ~AdminUserEditScreenModel() override;

    QString userId() const { return m_userId; }
    void setUserId(const QString &id);
    bool loading() const { return m_loading; }
    bool failed() const { return !m_loading && !m_error.isEmpty(); }
    QString errorText() const { return m_error; }
    QString title() const;
    QStringList tabs() const;
    int currentTab() const { return m_tab; }
    void setCurrentTab(int tab);
    bool saving() const { return m_saving; }
    QString userName() const { return m_name; }
    void setUserName(const QString &name);
    bool canDelete() const;
    Confirmation confirmation() const { return m_confirmation; }
    QString confirmTitle() const;
    QString confirmMessage() const;
    QString confirmLabel() const;
    AdminUserPermissionsModel *permissions() const { return m_permissions; }
    AdminUserAccessModel *access() const { return m_access; }
    AdminUserParentalModel *parental() const { return m_parental; }
    AdminUserPasswordModel *password() const { return m_password; }

    const PolicyDraft &draft() const { return m_draft; }
    const AdminUserEditorData &data() const { return m_data; }

    Q_INVOKABLE void retry();
    Q_INVOKABLE void saveProfile();
    Q_INVOKABLE void requestDelete();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancelConfirmation();

    // What the tabs call. Every tab's edit goes through edit(), then every
    // tab shows it; a tab's save sends the whole policy. A password is set
    // or reset after its confirmation, and nothing while a save runs or a
    // confirmation is open.
    void edit(const std::function<void(PolicyDraft &)> &change);
    void savePolicy();
    void setPassword(const QString &newPassword, const QString &confirmation);
    void requestPasswordReset();

signals:
    void userIdChanged();
    void loadingChanged();
    void failedChanged();
    void errorTextChanged();
    void titleChanged();
    void currentTabChanged();
    void savingChanged();
    void userNameChanged();
    void canDeleteChanged();
    void confirmationChanged();
    // The user was deleted: the page goes back to the users list.
    void userDeleted();

private:
    void completed() override;

    void load();
    QCoro::Task<void> runLoad();
    void sendPolicy(PolicyDraft next);
    bool dropsAdministrator(const PolicyDraft &next) const;
    void askPassword(std::optional<QString> newPassword);
    QCoro::Task<void> runPolicySave(PolicyDraft next);
    QCoro::Task<void> runRename(QString name);
    QCoro::Task<void> runPassword(std::optional<QString> newPassword);
    QCoro::Task<void> runDelete();
    void setSaving(bool saving);
    // A save's answer: its failure told through `failed`, or `saved` run and
    // the sentence it returns told; the page may save again.
    using FailedText = QString (AppLocalizations::*)(const QString &error) const;
    void endSave(const std::exception_ptr &failure, FailedText failed,
                 const std::function<QString(const AppLocalizations &)> &saved);

    AdminUserPermissionsModel *m_permissions;
    AdminUserAccessModel *m_access;
    AdminUserParentalModel *m_parental;
    AdminUserPasswordModel *m_password;
    QString m_userId;
    AdminUserEditorData m_data;
    PolicyDraft m_draft;
    std::optional<PolicyDraft> m_pending; // a save waiting for its confirmation
    bool m_hasPolicy = false;
    bool m_loading = true;
    QString m_error;
    int m_tab = 0;
    bool m_saving = false;
    QString m_name;
    QString m_savedName;
    Confirmation m_confirmation = Confirmation::None;
    FlowGeneration m_load;
    FlowGeneration m_actions;
};

} // namespace tarvo
