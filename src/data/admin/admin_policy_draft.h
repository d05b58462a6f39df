#pragma once

// A user's policy while the user editor changes it: the typed policy the
// server sent, plus the keys the typed record does not model (SyncPlay
// access, schedules, tags, blocked unrated types, the sub-rating, the
// libraries content may be deleted from). Every edit changes a typed field;
// the body sent carries every key the server sent, the untouched ones as
// they were. And the pure pieces the editor's tabs read: rating options,
// providers, schedule hours, the password decision.

#include <server_core/models/server_user.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace tarvo {

// One entry of the maximum-rating choice.
struct PolicyRatingOption {
    QString name;
    qint64 score = 0;
    std::optional<qint64> subScore;
    bool operator==(const PolicyRatingOption &) const = default;
};

// The server's rating objects as options: named ones with a score (from
// "RatingScore", else "Value"), the first of each score:sub-score pair,
// sorted by score with equal scores in the server's order.
QList<PolicyRatingOption> parentalRatingOptions(const QList<nlohmann::json> &ratings);

// An authentication or password-reset provider.
struct AdminProvider {
    QString id;
    QString name; // the id when it has no name
    bool operator==(const AdminProvider &) const = default;
};
QList<AdminProvider> adminProviders(const QList<nlohmann::json> &providers);
// The entry shown for a stored id: its own when a provider has it, else the
// first provider with an id; -1 when none has one.
int providerChoice(const QList<AdminProvider> &providers, const QString &stored);

// One access schedule; the row's other keys go back as they were.
struct AccessScheduleRow {
    QString day = QStringLiteral("Everyday");
    double startHour = 0;
    double endHour = 24;
    std::shared_ptr<const nlohmann::json> complete;
    bool operator==(const AccessScheduleRow &o) const
    {
        return day == o.day && startHour == o.startHour && endHour == o.endHour;
    }
};
// The ten day values in the order offered.
const QStringList &scheduleDays();
// An hour rounded to the nearest whole one (halves away from zero) and
// clamped to [lowest, highest].
int scheduleHour(double hour, int lowest, int highest);
// "08:00".
QString scheduleHourLabel(int hour);

// The item types whose unrated items can be blocked, in the order listed.
const QStringList &unratedItemTypes();

enum class PolicyListKey { enabledFolders, enabledDevices, contentDeletionFolders, blockUnratedItems };
enum class PolicyTagKey { allowed, blocked };

// The three number fields of the permissions tab read when a save starts.
struct PolicyNumbersReading {
    bool bitrateInvalid = false;
    bool sessionsInvalid = false;
    bool lockoutInvalid = false;
    bool valid() const { return !bitrateInvalid && !sessionsInvalid && !lockoutInvalid; }
};

class PolicyDraft {
public:
    PolicyDraft() = default;
    explicit PolicyDraft(const UserPolicy &policy);

    const UserPolicy &policy() const { return m_policy; }

    // The boolean keys the permissions and access tabs switch; false for a
    // key this editor does not switch.
    static const QStringList &switchKeys();
    bool switchValue(const QString &key) const;
    void setSwitch(const QString &key, bool value);

    QStringList list(PolicyListKey key) const;
    // A copy with the item added when checked and missing, else without its
    // first occurrence.
    void toggle(PolicyListKey key, const QString &item, bool checked);

    QString syncPlayAccess() const; // "CreateAndJoinGroups" when absent
    void setSyncPlayAccess(const QString &value);
    void setProvider(bool authentication, const QString &id);

    // The option shown: the one whose score is the stored rating, else -1
    // ("None"); a stored rating without an option stays as it is.
    int ratingChoice(const QList<PolicyRatingOption> &options) const;
    // -1 is "None": both rating keys become null. Otherwise the rating is the
    // option's score and the sub-rating that of the first option of that score.
    void chooseRating(const QList<PolicyRatingOption> &options, int index);

    QList<AccessScheduleRow> schedules() const;
    void addSchedule();
    void setScheduleDay(int index, const QString &day);
    void setScheduleHour(int index, bool start, int hour);
    void removeSchedule(int index);

    QStringList tags(PolicyTagKey key) const;
    // The text trimmed; false (nothing added, the field kept) when blank.
    // A tag already listed (case-sensitive) is not added twice.
    bool addTag(PolicyTagKey key, const QString &text);
    void removeTag(PolicyTagKey key, const QString &tag);

    // The number fields: empty bitrate or sessions is 0 (no limit), empty
    // lockout keeps the loaded value; text that is not a whole number marks
    // its field and changes nothing.
    PolicyNumbersReading applyNumbers(const QString &bitrate, const QString &sessions, const QString &lockout);

    // The body of the policy save: every key the server sent, edited ones
    // with their new values.
    nlohmann::json toJson() const;

private:
    QStringList *listMember(PolicyListKey key);
    std::optional<QStringList> *extraList(PolicyListKey key);

    UserPolicy m_policy;
    std::optional<QString> m_syncPlay;
    std::optional<QList<AccessScheduleRow>> m_schedules;
    std::optional<QStringList> m_allowedTags;
    std::optional<QStringList> m_deletionFolders;
    std::optional<QStringList> m_blockUnrated;
    bool m_ratingChosen = false;
    std::optional<qint64> m_subRating;
};

// What "Set Password" does with the two fields.
enum class PasswordDecision { confirmReset, mismatch, set };
PasswordDecision passwordDecision(const QString &newPassword, const QString &confirmation);

} // namespace tarvo
