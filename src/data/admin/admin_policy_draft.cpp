/*
 * Holds one user's policy while it is edited and turns it back into JSON. Switches and several
 * lists live in the typed policy, while other values are read from its complete JSON into
 * optionals. An optional that is empty means the key was missing or of another type and has not
 * been edited; toJson then leaves that key as the typed policy wrote it. The free functions before
 * and after the class prepare choices for the editor, such as ratings, providers and hours.
 */
#include "data/admin/admin_policy_draft.h"

#include "data/admin/admin_user_records.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

using json = nlohmann::json;

// Looks a value up under two spellings. A null under the first key counts as absent, so the second
// is still tried. The pointer leads into the object and is valid only while that object lives
// unchanged.
const json *firstOf(const json &object, const char *key, const char *other)
{
    if (!object.is_object())
        return nullptr;
    for (const char *k : {key, other}) {
        const auto it = object.find(k);
        if (it != object.end() && !it->is_null())
            return &*it;
    }
    return nullptr;
}

QString textOf(const json *value)
{
    if (!value)
        return {};
    if (value->is_string())
        return QString::fromStdString(value->get<std::string>());
    // An id or name sent as a whole number is accepted as its decimal text; other types give an
    // empty string.
    if (value->is_number_integer())
        return QString::number(value->get<qint64>());
    return {};
}

std::optional<qint64> integerOf(const json *value)
{
    if (!value)
        return std::nullopt;
    if (value->is_number_integer())
        return value->get<qint64>();
    if (value->is_number_float()) {
        const double d = value->get<double>();
        // Accepts a float only when it is a whole number: 7.0 gives 7, 7.5 gives none. Below 9e15
        // a double still holds every whole number exactly, so the cast neither overflows nor
        // rounds.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
            return static_cast<qint64>(d);
    }
    return std::nullopt;
}

// None means the key is missing or not an array, which differs from an empty list: toJson writes
// back the latter but not the former. Entries that are not text are dropped.
std::optional<QStringList> textList(const json &complete, const char *key)
{
    const auto it = complete.find(key);
    if (it == complete.end() || !it->is_array())
        return std::nullopt;
    QStringList out;
    for (const json &v : *it)
        if (v.is_string())
            out << QString::fromStdString(v.get<std::string>());
    return out;
}

json toJsonList(const QStringList &list)
{
    json out = json::array();
    for (const QString &s : list)
        out.push_back(s.toStdString());
    return out;
}

double hourOf(const json &row, const char *key, double absent)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_number() ? it->get<double>() : absent;
}

json scheduleJson(const AccessScheduleRow &row)
{
    // Starts from the row as it was loaded, so members this editor does not know survive; a new
    // row starts from an empty object.
    json out = row.complete && row.complete->is_object() ? *row.complete : json::object();
    out["DayOfWeek"] = row.day.toStdString();
    // An hour left as it was goes back as it came (7.5 stays 7.5, 0.0 stays
    // 0.0); a picked one as a whole number.
    const auto put = [&out](const char *key, double hour) {
        const auto it = out.find(key);
        if (it != out.end() && it->is_number() && it->get<double>() == hour)
            return;
        out[key] = hour == std::floor(hour) ? json(static_cast<qint64>(hour)) : json(hour);
    };
    put("StartHour", row.startHour);
    put("EndHour", row.endHour);
    return out;
}

// Ties a JSON key to its policy field, so switches can be read and set by name without a branch
// for each.
struct SwitchMember {
    const char *key;
    bool UserPolicy::*member;
};

// The one table behind switchKeys, switchValue and setSwitch; its order is the order switchKeys
// returns.
const QList<SwitchMember> &switchMembers()
{
    static const QList<SwitchMember> members = {
        {"IsAdministrator", &UserPolicy::isAdministrator},
        {"IsHidden", &UserPolicy::isHidden},
        {"IsDisabled", &UserPolicy::isDisabled},
        {"EnableMediaPlayback", &UserPolicy::enableMediaPlayback},
        {"EnableAudioPlaybackTranscoding", &UserPolicy::enableAudioPlaybackTranscoding},
        {"EnableVideoPlaybackTranscoding", &UserPolicy::enableVideoPlaybackTranscoding},
        {"EnablePlaybackRemuxing", &UserPolicy::enablePlaybackRemuxing},
        {"ForceRemoteSourceTranscoding", &UserPolicy::forceRemoteSourceTranscoding},
        {"EnableContentDeletion", &UserPolicy::enableContentDeletion},
        {"EnableContentDownloading", &UserPolicy::enableContentDownloading},
        {"EnablePublicSharing", &UserPolicy::enablePublicSharing},
        {"EnableRemoteControlOfOtherUsers", &UserPolicy::enableRemoteControlOfOtherUsers},
        {"EnableSharedDeviceControl", &UserPolicy::enableSharedDeviceControl},
        {"EnableRemoteAccess", &UserPolicy::enableRemoteAccess},
        {"EnableLiveTvAccess", &UserPolicy::enableLiveTvAccess},
        {"EnableLiveTvManagement", &UserPolicy::enableLiveTvManagement},
        {"EnableCollectionManagement", &UserPolicy::enableCollectionManagement},
        {"EnableSubtitleManagement", &UserPolicy::enableSubtitleManagement},
        {"EnableLyricManagement", &UserPolicy::enableLyricManagement},
        {"EnableAllFolders", &UserPolicy::enableAllFolders},
        {"EnableAllDevices", &UserPolicy::enableAllDevices},
        {"EnableAllChannels", &UserPolicy::enableAllChannels},
    };
    return members;
}

bool UserPolicy::*switchMember(const QString &key)
{
    for (const SwitchMember &m : switchMembers())
        if (key == QLatin1String(m.key))
            return m.member;
    return nullptr;
}

} // namespace

// Turns the server's ratings into choices sorted by score. A rating without a name member or
// without a whole-number score is left out.
QList<PolicyRatingOption> parentalRatingOptions(const QList<nlohmann::json> &ratings)
{
    QList<PolicyRatingOption> options;
    QSet<QString> seen;
    for (const json &rating : ratings) {
        const QString name = textOf(firstOf(rating, "Name", "name"));
        // Only a missing or null name drops the rating; a name that is present but empty is kept.
        if (name.isEmpty() && !firstOf(rating, "Name", "name"))
            continue;
        std::optional<qint64> score;
        std::optional<qint64> sub;
        if (const json *rs = firstOf(rating, "RatingScore", "ratingScore"); rs && rs->is_object()) {
            score = integerOf(firstOf(*rs, "Score", "score"));
            sub = integerOf(firstOf(*rs, "SubScore", "subScore"));
        }
        // The flat value is the fallback for a rating without a usable score object.
        if (!score)
            score = integerOf(firstOf(rating, "Value", "value"));
        if (!score)
            continue;
        // Ratings with the same score and sub score are one choice, and the first name wins. A
        // missing sub score counts as 0 here, so 10 without one and 10 with 0 share the key
        // "10:0".
        const QString pair = QString::number(*score) + QLatin1Char(':') + QString::number(sub.value_or(0));
        if (seen.contains(pair))
            continue;
        seen.insert(pair);
        options.append({name, *score, sub});
    }
    // Stable, so ratings of equal score stay in the server's order; ratingChoice and chooseRating
    // both take the first of them.
    std::stable_sort(options.begin(), options.end(),
                     [](const PolicyRatingOption &a, const PolicyRatingOption &b) { return a.score < b.score; });
    return options;
}

QList<AdminProvider> adminProviders(const QList<nlohmann::json> &providers)
{
    QList<AdminProvider> out;
    for (const json &p : providers) {
        AdminProvider provider{textOf(firstOf(p, "Id", "id")), textOf(firstOf(p, "Name", "name"))};
        // Falls back to the id so that a provider without a name still has something to show.
        if (provider.name.isEmpty())
            provider.name = provider.id;
        out.append(provider);
    }
    return out;
}

// The index of the stored provider, else of the first with an id, else -1. With ids a, b and c, a
// stored "b" gives 1 and an unknown one gives 0.
int providerChoice(const QList<AdminProvider> &providers, const QString &stored)
{
    int first = -1;
    for (int i = 0; i < providers.size(); ++i) {
        if (providers[i].id.isEmpty())
            continue;
        if (providers[i].id == stored)
            return i;
        if (first < 0)
            first = i;
    }
    return first;
}

const QStringList &scheduleDays()
{
    static const QStringList days = {"Everyday", "Weekday", "Weekend", "Sunday", "Monday",
                                     "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return days;
}

// Rounds a stored hour to a whole one within the bounds, halves going up: 7.5 becomes 8, and 30
// with a highest of 24 becomes 24. An infinite or NaN hour becomes the lowest. The lowest must not
// exceed the highest, as std::clamp requires.
int scheduleHour(double hour, int lowest, int highest)
{
    const double rounded = std::isfinite(hour) ? std::round(hour) : lowest;
    return static_cast<int>(std::clamp(rounded, double(lowest), double(highest)));
}

// Pads to two digits, so 7 reads "07:00".
QString scheduleHourLabel(int hour) { return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')); }

const QStringList &unratedItemTypes()
{
    static const QStringList types = {"Book", "ChannelContent", "LiveTvChannel", "Movie", "Music", "Trailer", "Series"};
    return types;
}

PolicyDraft::PolicyDraft(const UserPolicy &policy) : m_policy(policy)
{
    // The conditional yields a temporary, and binding it to a const reference keeps it alive to
    // the end of the constructor.
    const json &complete = policy.complete ? *policy.complete : json::object();
    if (!complete.is_object())
        return;
    if (const auto it = complete.find("SyncPlayAccess"); it != complete.end() && it->is_string())
        m_syncPlay = QString::fromStdString(it->get<std::string>());
    m_allowedTags = textList(complete, "AllowedTags");
    m_deletionFolders = textList(complete, "EnableContentDeletionFromFolders");
    m_blockUnrated = textList(complete, "BlockUnratedItems");
    if (const auto it = complete.find("AccessSchedules"); it != complete.end() && it->is_array()) {
        QList<AccessScheduleRow> rows;
        for (const json &row : *it) {
            if (!row.is_object())
                continue;
            AccessScheduleRow schedule;
            if (const auto day = row.find("DayOfWeek"); day != row.end() && day->is_string())
                schedule.day = QString::fromStdString(day->get<std::string>());
            // A missing or non-numeric start or end opens the window to the whole day, 0 to 24.
            schedule.startHour = hourOf(row, "StartHour", 0);
            schedule.endHour = hourOf(row, "EndHour", 24);
            // Keeps the row as it came, so scheduleJson can restore unknown members and unedited
            // hours.
            schedule.complete = std::make_shared<const json>(row);
            rows.append(schedule);
        }
        m_schedules = rows;
    }
}

const QStringList &PolicyDraft::switchKeys()
{
    static const QStringList keys = [] {
        QStringList k;
        for (const SwitchMember &m : switchMembers())
            k << QLatin1String(m.key);
        return k;
    }();
    return keys;
}

bool PolicyDraft::switchValue(const QString &key) const
{
    bool UserPolicy::*member = switchMember(key);
    // An unknown key reads as false, and setSwitch ignores it.
    return member ? m_policy.*member : false;
}

void PolicyDraft::setSwitch(const QString &key, bool value)
{
    if (bool UserPolicy::*member = switchMember(key))
        m_policy.*member = value;
}

// Finds the lists stored in the typed policy; extraList finds those stored as optionals. A key
// belongs to at most one of them, and null tells the caller to try the other.
QStringList *PolicyDraft::listMember(PolicyListKey key)
{
    switch (key) {
    case PolicyListKey::enabledFolders: return &m_policy.enabledFolders;
    case PolicyListKey::enabledDevices: return &m_policy.enabledDevices;
    default: return nullptr;
    }
}

std::optional<QStringList> *PolicyDraft::extraList(PolicyListKey key)
{
    switch (key) {
    case PolicyListKey::contentDeletionFolders: return &m_deletionFolders;
    case PolicyListKey::blockUnratedItems: return &m_blockUnrated;
    default: return nullptr;
    }
}

QStringList PolicyDraft::list(PolicyListKey key) const
{
    // The cast lets this const method share the lookups with toggle; nothing is written through
    // the pointers.
    auto *self = const_cast<PolicyDraft *>(this);
    if (QStringList *member = self->listMember(key))
        return *member;
    const std::optional<QStringList> *extra = self->extraList(key);
    return extra && *extra ? **extra : QStringList();
}

// Works on a copy from list() and stores the result. For an optional list that was empty this sets
// it, so from then on toJson writes the key.
void PolicyDraft::toggle(PolicyListKey key, const QString &item, bool checked)
{
    const QStringList changed = toggledMembership(list(key), item, checked);
    if (QStringList *member = listMember(key))
        *member = changed;
    else if (std::optional<QStringList> *extra = extraList(key))
        *extra = changed;
}

// The default is only what is shown: m_syncPlay stays empty, and toJson adds no value for it until
// one is set.
QString PolicyDraft::syncPlayAccess() const { return m_syncPlay.value_or(QStringLiteral("CreateAndJoinGroups")); }

void PolicyDraft::setSyncPlayAccess(const QString &value) { m_syncPlay = value; }

void PolicyDraft::setProvider(bool authentication, const QString &id)
{
    (authentication ? m_policy.authenticationProviderId : m_policy.passwordResetProviderId) = id;
}

// The first option with the stored score, or -1 when there is no limit or no option has that
// score. Sub scores are not compared.
int PolicyDraft::ratingChoice(const QList<PolicyRatingOption> &options) const
{
    if (!m_policy.maxParentalRating)
        return -1;
    for (int i = 0; i < options.size(); ++i)
        if (options[i].score == *m_policy.maxParentalRating)
            return i;
    return -1;
}

void PolicyDraft::chooseRating(const QList<PolicyRatingOption> &options, int index)
{
    // Marks the rating as edited, even when the choice equals the old one; from here on toJson
    // writes both rating keys.
    m_ratingChosen = true;
    // An index outside the list, such as -1, means no limit and clears both scores.
    if (index < 0 || index >= options.size()) {
        m_policy.maxParentalRating.reset();
        m_subRating.reset();
        return;
    }
    const qint64 score = options[index].score;
    m_policy.maxParentalRating = score;
    m_subRating.reset();
    // Takes the sub score from the first option with this score, which is the option ratingChoice
    // will report afterwards.
    for (const PolicyRatingOption &o : options) {
        if (o.score == score) {
            m_subRating = o.subScore;
            break;
        }
    }
}

QList<AccessScheduleRow> PolicyDraft::schedules() const { return m_schedules.value_or(QList<AccessScheduleRow>()); }

// Appends a row with its default values. Like the other schedule edits, it changes a copy and
// stores it back, which also sets the optional if the policy had no schedules.
void PolicyDraft::addSchedule()
{
    QList<AccessScheduleRow> rows = schedules();
    rows.append(AccessScheduleRow{});
    m_schedules = rows;
}

void PolicyDraft::setScheduleDay(int index, const QString &day)
{
    QList<AccessScheduleRow> rows = schedules();
    // An index out of range or an empty day changes nothing, not even whether the schedules count
    // as set.
    if (index < 0 || index >= rows.size() || day.isEmpty())
        return;
    rows[index].day = day;
    m_schedules = rows;
}

void PolicyDraft::setScheduleHour(int index, bool start, int hour)
{
    QList<AccessScheduleRow> rows = schedules();
    if (index < 0 || index >= rows.size())
        return;
    (start ? rows[index].startHour : rows[index].endHour) = hour;
    m_schedules = rows;
}

void PolicyDraft::removeSchedule(int index)
{
    QList<AccessScheduleRow> rows = schedules();
    if (index < 0 || index >= rows.size())
        return;
    // Removing the last row leaves a set but empty list, so toJson writes an empty array and the
    // old schedules do not stay.
    rows.removeAt(index);
    m_schedules = rows;
}

QStringList PolicyDraft::tags(PolicyTagKey key) const
{
    return key == PolicyTagKey::blocked ? m_policy.blockedTags : m_allowedTags.value_or(QStringList());
}

// Returns whether the text was usable, not whether the list grew: a tag already present gives true
// without a second copy, and only blank text gives false.
bool PolicyDraft::addTag(PolicyTagKey key, const QString &text)
{
    const QString tag = text.trimmed();
    if (tag.isEmpty())
        return false;
    QStringList list = tags(key);
    if (!list.contains(tag))
        list.append(tag);
    if (key == PolicyTagKey::blocked)
        m_policy.blockedTags = list;
    else
        m_allowedTags = list;
    return true;
}

void PolicyDraft::removeTag(PolicyTagKey key, const QString &tag)
{
    QStringList list = tags(key);
    // Allowed tags become a set list even if the tag was not in them, so the key is written from
    // then on.
    list.removeAll(tag);
    if (key == PolicyTagKey::blocked)
        m_policy.blockedTags = list;
    else
        m_allowedTags = list;
}

PolicyNumbersReading PolicyDraft::applyNumbers(const QString &bitrate, const QString &sessions, const QString &lockout)
{
    const PolicyNumberReading b = readPolicyNumber(bitrate, EmptyPolicyNumber::noLimit);
    const PolicyNumberReading s = readPolicyNumber(sessions, EmptyPolicyNumber::noLimit);
    const PolicyNumberReading l = readPolicyNumber(lockout, EmptyPolicyNumber::keepLoaded);
    using State = PolicyNumberReading::State;
    PolicyNumbersReading reading{b.state == State::invalid, s.state == State::invalid, l.state == State::invalid};
    // All or nothing: one invalid field returns before any assignment, so the draft never takes
    // only some of the three numbers.
    if (!reading.valid())
        return reading;
    m_policy.remoteClientBitrateLimit = b.value;
    m_policy.maxActiveSessions = s.value;
    // An empty lockout field is not a number and keeps the loaded value, whereas an empty bitrate
    // or session field is stored as no limit.
    if (l.state == State::number)
        m_policy.loginAttemptsBeforeLockout = l.value;
    return reading;
}

nlohmann::json PolicyDraft::toJson() const
{
    // Begins with the typed policy's own JSON, re-read as a plain json value; the values kept
    // outside it are laid over this and must come after.
    json out = json::parse(m_policy.toJson().dump());
    if (m_syncPlay)
        out["SyncPlayAccess"] = m_syncPlay->toStdString();
    if (m_allowedTags)
        out["AllowedTags"] = toJsonList(*m_allowedTags);
    if (m_deletionFolders)
        out["EnableContentDeletionFromFolders"] = toJsonList(*m_deletionFolders);
    if (m_blockUnrated)
        out["BlockUnratedItems"] = toJsonList(*m_blockUnrated);
    if (m_schedules) {
        json rows = json::array();
        for (const AccessScheduleRow &row : *m_schedules)
            rows.push_back(scheduleJson(row));
        out["AccessSchedules"] = rows;
    }
    // Without a new choice the rating keys stay as the policy wrote them. After one, an explicit
    // null is written for no limit, and a missing sub score replaces the old one with null.
    if (m_ratingChosen) {
        out["MaxParentalRating"] = m_policy.maxParentalRating ? json(*m_policy.maxParentalRating) : json(nullptr);
        out["MaxParentalSubRating"] = m_subRating ? json(*m_subRating) : json(nullptr);
    }
    return out;
}

PasswordDecision passwordDecision(const QString &newPassword, const QString &confirmation)
{
    // An empty new password asks for a reset whatever the confirmation holds, so this test must
    // come before the comparison: two empty fields would otherwise count as a match.
    if (newPassword.isEmpty())
        return PasswordDecision::confirmReset;
    return confirmation == newPassword ? PasswordDecision::set : PasswordDecision::mismatch;
}

} // namespace tarvo
