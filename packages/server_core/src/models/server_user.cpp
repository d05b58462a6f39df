/*
 * Reads a server user with its policy and configuration from JSON, and writes the latter two back
 * for an update. readServerUser finds the members through a MemberNames table and hands the policy
 * and configuration objects to their own fromJson, which fill typed members and keep the whole
 * object in `complete`. The toJson methods merge the typed members with `complete`, so keys these
 * records do not know survive a round trip. Overloads taking an rvalue move the nested objects out
 * of the input instead of copying them. Policy lists are read strictly, configuration lists
 * leniently.
 */
#include "server_core/models/server_user.h"

#include "server_core/errors.h"
#include "server_core/json_readers.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <type_traits>
#include <utility>

namespace tarvo {

namespace {

// The members of an object under a fixed set of names, found in one walk over
// the object (a std::map, in key order) beside the names in the same order.
// Searching each object once per name instead (a user's 7, a policy's 37, a
// configuration's up to 24, each search comparing several long keys that live
// apart on the heap) took 9.3 ms for the 1,000 users of bench/admin_users,
// next to 21.7 ms for parsing their answer; the walk takes 6.2 ms.
template <std::size_t N>
class MemberNames {
public:
    // Sorts slot numbers and leaves the names where they are, so a slot stays the position the
    // caller gave. For {"Name", "Id"} m_sorted becomes {1, 0}. Names must differ: of two equal
    // ones only the first in sorted order would be filled by members().
    constexpr explicit MemberNames(std::array<std::string_view, N> names) : m_names(names)
    {
        for (std::size_t i = 0; i < N; ++i)
            m_sorted[i] = i;
        // string_view compares bytes the same way as the std::string keys of the object's map. The
        // single walk in members() depends on that shared order.
        std::sort(m_sorted.begin(), m_sorted.end(), [&](std::size_t a, std::size_t b) { return m_names[a] < m_names[b]; });
    }

    // The slot of a name of the table; a name not in it does not compile.
    consteval std::size_t slot(std::string_view name) const
    {
        // A plain search is enough here, as it runs during compilation and leaves just the number
        // in the program.
        for (std::size_t i = 0; i < N; ++i) {
            if (m_names[i] == name)
                return i;
        }
        // Reaching a throw in a consteval function is a compile error, which turns a misspelt name
        // into a build failure instead of a missing member at run time.
        throw "not a name of this table";
    }
    constexpr std::string_view name(std::size_t slot) const { return m_names[slot]; }

    // The members under the names by slot, nullptr where absent. Json is
    // nlohmann::json when the members may be moved from; the object must be
    // a JSON object. Its members come in the same order as the sorted names.
    template <typename Json>
    std::array<Json *, N> members(Json &object) const
    {
        using Object = std::conditional_t<std::is_const_v<Json>, const nlohmann::json::object_t, nlohmann::json::object_t>;
        // The braces set each pointer to nullptr, the mark for an absent member. Pointers filled
        // in later lead into the object itself, so they hold only as long as it lives and the
        // member is not erased.
        std::array<Json *, N> out{};
        std::size_t next = 0;
        // Merges two sorted sequences. With the names "Id" and "Name" and the keys "Extra", "Id",
        // "Zoo": "Extra" sorts before "Id" and is passed over, "Id" matches and is stored, and
        // "Zoo" moves the cursor past "Name" to the end. "Name" keeps its nullptr.
        for (auto &[key, value] : object.template get_ref<Object &>()) {
            const std::string_view k(key);
            // The cursor only moves forward and is not advanced on a match; the next key, being
            // larger, moves it on.
            while (next < N && m_names[m_sorted[next]] < k)
                ++next;
            // The names are used up, and the remaining keys sort after the last of them.
            if (next == N)
                break;
            if (m_names[m_sorted[next]] == k)
                out[m_sorted[next]] = &value;
        }
        return out;
    }

private:
    std::array<std::string_view, N> m_names;
    std::array<std::size_t, N> m_sorted{};
};

// Absent, null or a value that is not a list gives an empty list, but an element that is not a
// text throws: ["a", 3] is a FormatError naming the key. Compare configList, which skips such
// elements.
QStringList textList(const nlohmann::json *list, const char *key)
{
    QStringList out;
    if (!list || !list->is_array())
        return out;
    for (const auto &e : *list) {
        if (!e.is_string())
            throw FormatError(std::string("\"") + key + "\" holds a value that is not a text");
        out << QString::fromStdString(e.get<std::string>());
    }
    return out;
}

nlohmann::json toArray(const QStringList &list)
{
    // Starting from an explicit array makes an empty list go out as []; a default-constructed
    // value would go out as null.
    nlohmann::json out = nlohmann::json::array();
    for (const QString &s : list)
        out.push_back(s.toStdString());
    return out;
}

// Ties a JSON key to the bool member it fills, so that reading and writing can both loop over one
// table.
struct FlagKey {
    const char *key;
    bool UserPolicy::*member;
};

// The position of a row is also its slot in kPolicyNames, and the row order is the order in which
// toJson writes the flags. A flag added here is read and written without further code.
constexpr FlagKey kPolicyFlags[] = {
    {"IsAdministrator", &UserPolicy::isAdministrator},
    {"IsHidden", &UserPolicy::isHidden},
    {"IsDisabled", &UserPolicy::isDisabled},
    {"EnableRemoteAccess", &UserPolicy::enableRemoteAccess},
    {"EnableLiveTvAccess", &UserPolicy::enableLiveTvAccess},
    {"EnableLiveTvManagement", &UserPolicy::enableLiveTvManagement},
    {"EnableMediaPlayback", &UserPolicy::enableMediaPlayback},
    {"EnableAudioPlaybackTranscoding", &UserPolicy::enableAudioPlaybackTranscoding},
    {"EnableVideoPlaybackTranscoding", &UserPolicy::enableVideoPlaybackTranscoding},
    {"EnablePlaybackRemuxing", &UserPolicy::enablePlaybackRemuxing},
    {"EnableContentDeletion", &UserPolicy::enableContentDeletion},
    {"EnableContentDownloading", &UserPolicy::enableContentDownloading},
    {"EnableSyncTranscoding", &UserPolicy::enableSyncTranscoding},
    {"EnableMediaConversion", &UserPolicy::enableMediaConversion},
    {"EnableAllDevices", &UserPolicy::enableAllDevices},
    {"EnableAllChannels", &UserPolicy::enableAllChannels},
    {"EnableAllFolders", &UserPolicy::enableAllFolders},
    {"EnablePublicSharing", &UserPolicy::enablePublicSharing},
    {"EnableRemoteControlOfOtherUsers", &UserPolicy::enableRemoteControlOfOtherUsers},
    {"EnableSharedDeviceControl", &UserPolicy::enableSharedDeviceControl},
    {"EnableCollectionManagement", &UserPolicy::enableCollectionManagement},
    {"EnableSubtitleManagement", &UserPolicy::enableSubtitleManagement},
    {"EnableSubtitleDownloading", &UserPolicy::enableSubtitleDownloading},
    {"EnableLyricManagement", &UserPolicy::enableLyricManagement},
    {"ForceRemoteSourceTranscoding", &UserPolicy::forceRemoteSourceTranscoding},
};

// The flags' names, then the other names read.
constexpr auto kPolicyNames = [] {
    // The 25 flags take slots 0 to 24 and these 12 names follow, "RemoteClientBitrateLimit" at 25.
    // A name that policyFields asks for must be listed here, or its slot() call does not compile.
    constexpr std::string_view others[] = {"RemoteClientBitrateLimit", "EnabledFolders", "EnabledChannels",
                                           "EnabledDevices", "BlockedChannels", "BlockedMediaFolders",
                                           "MaxParentalRating", "BlockedTags", "LoginAttemptsBeforeLockout",
                                           "MaxActiveSessions", "AuthenticationProviderId", "PasswordResetProviderId"};
    std::array<std::string_view, std::size(kPolicyFlags) + std::size(others)> names{};
    std::size_t i = 0;
    for (const auto &f : kPolicyFlags)
        names[i++] = f.key;
    for (std::string_view key : others)
        names[i++] = key;
    return MemberNames(names);
}();

// The typed members; the caller keeps the object read.
UserPolicy policyFields(const nlohmann::json &json)
{
    // Must come before members(), which requires a JSON object.
    jsonread::requireObject(json, "Policy");
    const auto members = kPolicyNames.members(json);
    UserPolicy p;
    // Index i serves for both tables because the flags come first in kPolicyNames. A flag without
    // a value keeps the default of the record.
    for (std::size_t i = 0; i < std::size(kPolicyFlags); ++i) {
        if (auto v = jsonread::optTruth(members[i], kPolicyFlags[i].key))
            p.*(kPolicyFlags[i].member) = *v;
    }
    // The four integers are optional, and stay unset when the member is absent; toJson relies on
    // that to tell "no value" from a number.
    p.remoteClientBitrateLimit = jsonread::integer(members[kPolicyNames.slot("RemoteClientBitrateLimit")], "RemoteClientBitrateLimit");
    p.enabledFolders = textList(members[kPolicyNames.slot("EnabledFolders")], "EnabledFolders");
    p.enabledChannels = textList(members[kPolicyNames.slot("EnabledChannels")], "EnabledChannels");
    p.enabledDevices = textList(members[kPolicyNames.slot("EnabledDevices")], "EnabledDevices");
    p.blockedChannels = textList(members[kPolicyNames.slot("BlockedChannels")], "BlockedChannels");
    p.blockedMediaFolders = textList(members[kPolicyNames.slot("BlockedMediaFolders")], "BlockedMediaFolders");
    p.maxParentalRating = jsonread::integer(members[kPolicyNames.slot("MaxParentalRating")], "MaxParentalRating");
    p.blockedTags = textList(members[kPolicyNames.slot("BlockedTags")], "BlockedTags");
    p.loginAttemptsBeforeLockout = jsonread::integer(members[kPolicyNames.slot("LoginAttemptsBeforeLockout")], "LoginAttemptsBeforeLockout");
    p.maxActiveSessions = jsonread::integer(members[kPolicyNames.slot("MaxActiveSessions")], "MaxActiveSessions");
    // The provider ids are plain texts, not optionals, so an absent one leaves the record's
    // default in place.
    if (auto v = jsonread::text(members[kPolicyNames.slot("AuthenticationProviderId")], "AuthenticationProviderId"))
        p.authenticationProviderId = *v;
    if (auto v = jsonread::text(members[kPolicyNames.slot("PasswordResetProviderId")], "PasswordResetProviderId"))
        p.passwordResetProviderId = *v;
    return p;
}

} // namespace

UserPolicy UserPolicy::fromJson(const nlohmann::json &json)
{
    UserPolicy p = policyFields(json);
    // The object is held as const through a shared pointer, so copies of the policy share it
    // instead of duplicating it.
    p.complete = std::make_shared<const nlohmann::json>(json);
    return p;
}

UserPolicy UserPolicy::fromJson(nlohmann::json &&json)
{
    // The fields have to be read before the move below, which empties the object. They hold
    // copies, so nothing in the policy points into the old one. If reading throws, the caller's
    // object is still whole.
    UserPolicy p = policyFields(json);
    p.complete = std::make_shared<const nlohmann::json>(std::move(json));
    return p;
}

const UserPolicy &UserPolicy::defaultPolicy()
{
    // Built on the first call and shared by later ones; the language makes that initialisation
    // thread-safe. The reference stays valid until the program ends its statics.
    static const UserPolicy policy;
    return policy;
}

// Writes the typed members first and then fills in from `complete`, so a changed member wins over
// the value the server once sent. Lists are written even when empty, whereas the unset integers
// are left out at first.
nlohmann::ordered_json UserPolicy::toJson() const
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto &f : kPolicyFlags)
        json[f.key] = this->*(f.member);
    if (remoteClientBitrateLimit)
        json["RemoteClientBitrateLimit"] = *remoteClientBitrateLimit;
    json["EnabledFolders"] = toArray(enabledFolders);
    json["EnabledChannels"] = toArray(enabledChannels);
    json["EnabledDevices"] = toArray(enabledDevices);
    json["BlockedChannels"] = toArray(blockedChannels);
    json["BlockedMediaFolders"] = toArray(blockedMediaFolders);
    if (maxParentalRating)
        json["MaxParentalRating"] = *maxParentalRating;
    json["BlockedTags"] = toArray(blockedTags);
    if (loginAttemptsBeforeLockout)
        json["LoginAttemptsBeforeLockout"] = *loginAttemptsBeforeLockout;
    if (maxActiveSessions)
        json["MaxActiveSessions"] = *maxActiveSessions;
    json["AuthenticationProviderId"] = authenticationProviderId.toStdString();
    json["PasswordResetProviderId"] = passwordResetProviderId.toStdString();
    // Keys this record does not know go back as the server sent them. An
    // optional integer left unset goes back as the server's null, and stays
    // out when the server had a value that was cleared.
    static const char *const optionalKeys[] = {"RemoteClientBitrateLimit", "MaxParentalRating",
                                               "LoginAttemptsBeforeLockout", "MaxActiveSessions"};
    // `complete` is empty for a policy that was built in code and not read from JSON; then the
    // typed members are the whole answer.
    if (complete && complete->is_object()) {
        for (auto it = complete->begin(); it != complete->end(); ++it) {
            // With maxParentalRating set to 7 and 10 in the kept object, 7 is already written and
            // the 10 is passed over.
            if (json.contains(it.key()))
                continue;
            // If the server sent "MaxActiveSessions": 3 and the member was cleared, the key is
            // missing from the output at this point; without this test the old 3 would be copied
            // back and undo the change. A null passes the test and is copied.
            if (std::find_if(std::begin(optionalKeys), std::end(optionalKeys),
                             [&](const char *k) { return it.key() == k; }) != std::end(optionalKeys)
                && !it->is_null())
                continue;
            json[it.key()] = *it;
        }
    }
    return json;
}

// ---- configuration ----

namespace {

// These three tables supply the count of configuration keys and the spellings that toJson removes.
// A key added to one also needs both of its forms in kConfigurationNames.
constexpr const char *kListKeys[] = {"OrderedViews", "LatestItemsExcludes", "MyMediaExcludes", "GroupedFolders"};
constexpr const char *kFlagKeys[] = {"HidePlayedInLatest", "EnableNextEpisodeAutoPlay", "PlayDefaultAudioTrack",
                                 "RememberAudioSelections", "RememberSubtitleSelections"};
constexpr const char *kTextKeys[] = {"AudioLanguagePreference", "SubtitleLanguagePreference", "SubtitleMode"};

// Gives the other spelling of a key: "OrderedViews" becomes "orderedViews". The cast to unsigned
// char is needed because std::tolower is undefined for negative char values.
std::string userKeyLowerFirst(const char *key)
{
    std::string s(key);
    s[0] = char(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

// Every key read, then each in its lower-camel-case form at its slot plus
// kConfigurationKeys.
constexpr std::size_t kConfigurationKeys = std::size(kListKeys) + std::size(kFlagKeys) + std::size(kTextKeys);
// With 4 lists, 5 flags and 3 texts there are 12 keys: "OrderedViews" sits at slot 0 and
// "orderedViews" at slot 12. lookup() finds the second form by adding 12, so both halves must keep
// the same order.
constexpr auto kConfigurationNames = MemberNames(std::array<std::string_view, 2 * kConfigurationKeys>{
    "OrderedViews", "LatestItemsExcludes", "MyMediaExcludes", "GroupedFolders", "HidePlayedInLatest",
    "EnableNextEpisodeAutoPlay", "PlayDefaultAudioTrack", "RememberAudioSelections", "RememberSubtitleSelections",
    "AudioLanguagePreference", "SubtitleLanguagePreference", "SubtitleMode", "orderedViews", "latestItemsExcludes",
    "myMediaExcludes", "groupedFolders", "hidePlayedInLatest", "enableNextEpisodeAutoPlay", "playDefaultAudioTrack",
    "rememberAudioSelections", "rememberSubtitleSelections", "audioLanguagePreference", "subtitleLanguagePreference",
    "subtitleMode"});
// Checks that pairing during compilation. Each pair must agree from the second character on, and
// the first must differ just in case: 'O' - 'A' + 'a' is 'o'. A swapped or forgotten name stops
// the build.
static_assert([] {
    for (std::size_t i = 0; i < kConfigurationKeys; ++i) {
        const std::string_view own = kConfigurationNames.name(i);
        const std::string_view lower = kConfigurationNames.name(i + kConfigurationKeys);
        if (own.size() != lower.size() || own.substr(1) != lower.substr(1) || lower[0] != own[0] - 'A' + 'a')
            return false;
    }
    return true;
}());

using ConfigurationMembers = std::array<const nlohmann::json *, 2 * kConfigurationKeys>;

// The value under the key, or under its lower-camel-case form when that is null.
const nlohmann::json *lookup(const ConfigurationMembers &members, std::size_t slot)
{
    // The slot must be that of the capitalised form, below kConfigurationKeys, or the second
    // access would run past the array. With "SubtitleMode": null and "subtitleMode": "smart", the
    // second value is returned.
    if (const nlohmann::json *v = members[slot]; v && !v->is_null())
        return v;
    if (const nlohmann::json *v = members[slot + kConfigurationKeys]; v && !v->is_null())
        return v;
    return nullptr;
}

// Elements that are not texts are skipped, so ["a", 3, "b"] gives "a" and "b". A value that is not
// a list counts as empty.
QStringList configList(const ConfigurationMembers &members, std::size_t slot)
{
    QStringList out;
    const auto *v = lookup(members, slot);
    if (!v || !v->is_array())
        return out;
    for (const auto &e : *v) {
        if (e.is_string())
            out << QString::fromStdString(e.get<std::string>());
    }
    return out;
}

// A missing or null flag reads as true, for all five flags. A value of another kind, such as 1 or
// "true", throws a FormatError that names the capitalised key even if the other form held the
// value.
bool configFlag(const ConfigurationMembers &members, std::size_t slot)
{
    const auto *v = lookup(members, slot);
    if (!v)
        return true;
    if (!v->is_boolean())
        throw FormatError("\"" + std::string(kConfigurationNames.name(slot)) + "\" is not a flag");
    return v->get<bool>();
}

// Blank counts as no preference: "  " is trimmed to nothing and gives nullopt, as does a value
// that is not a text.
std::optional<QString> configLanguage(const ConfigurationMembers &members, std::size_t slot)
{
    const auto *v = lookup(members, slot);
    if (!v || !v->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(v->get<std::string>()).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Accepts the mode as a text or as a number and gives one lower-case form for both: "OnlyForced"
// and 2 both become "onlyforced".
std::optional<QString> configSubtitleMode(const ConfigurationMembers &members)
{
    const auto *v = lookup(members, kConfigurationNames.slot("SubtitleMode"));
    if (!v)
        return std::nullopt;
    if (v->is_string()) {
        const QString text = QString::fromStdString(v->get<std::string>()).trimmed().toLower();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    if (v->is_number_integer()) {
        static const char *const modes[] = {"default", "always", "onlyforced", "none", "smart"};
        const qint64 n = v->get<qint64>();
        // Guards the array of five names. An unsigned number too large for qint64 turns negative
        // in the conversion above and is refused here too.
        if (n >= 0 && n < 5)
            return QString::fromLatin1(modes[n]);
    }
    return std::nullopt;
}

// The typed members; the caller keeps the object read.
UserConfiguration configurationFields(const nlohmann::json &json)
{
    jsonread::requireObject(json, "Configuration");
    // The pointers lead into `json`; the helpers below copy what they need, so none outlives this
    // function.
    const ConfigurationMembers members = kConfigurationNames.members(json);
    UserConfiguration c;
    c.orderedViews = configList(members, kConfigurationNames.slot("OrderedViews"));
    c.latestItemsExcludes = configList(members, kConfigurationNames.slot("LatestItemsExcludes"));
    c.myMediaExcludes = configList(members, kConfigurationNames.slot("MyMediaExcludes"));
    c.groupedFolders = configList(members, kConfigurationNames.slot("GroupedFolders"));
    c.hidePlayedInLatest = configFlag(members, kConfigurationNames.slot("HidePlayedInLatest"));
    c.enableNextEpisodeAutoPlay = configFlag(members, kConfigurationNames.slot("EnableNextEpisodeAutoPlay"));
    c.playDefaultAudioTrack = configFlag(members, kConfigurationNames.slot("PlayDefaultAudioTrack"));
    c.rememberAudioSelections = configFlag(members, kConfigurationNames.slot("RememberAudioSelections"));
    c.rememberSubtitleSelections = configFlag(members, kConfigurationNames.slot("RememberSubtitleSelections"));
    c.audioLanguagePreference = configLanguage(members, kConfigurationNames.slot("AudioLanguagePreference"));
    c.subtitleLanguagePreference = configLanguage(members, kConfigurationNames.slot("SubtitleLanguagePreference"));
    c.subtitleMode = configSubtitleMode(members);
    return c;
}

} // namespace

UserConfiguration UserConfiguration::fromJson(const nlohmann::json &json)
{
    UserConfiguration c = configurationFields(json);
    c.complete = std::make_shared<const nlohmann::json>(json);
    return c;
}

UserConfiguration UserConfiguration::fromJson(nlohmann::json &&json)
{
    // As with the policy, the fields are read first because the move on the next line empties the
    // object.
    UserConfiguration c = configurationFields(json);
    c.complete = std::make_shared<const nlohmann::json>(std::move(json));
    return c;
}

// Starts from a copy of the kept object, so unknown keys stay in place, and then lays the typed
// members over it. A configuration that was not read from JSON starts from an empty object.
nlohmann::json UserConfiguration::toJson() const
{
    nlohmann::json json = complete ? *complete : nlohmann::json::object();
    // The lower-camel-case forms go first, since the values are written below under the
    // capitalised keys. Otherwise an object that came with "orderedViews" would go back with both
    // spellings, the old list beside the new one.
    for (const char *key : kListKeys)
        json.erase(userKeyLowerFirst(key));
    for (const char *key : kFlagKeys)
        json.erase(userKeyLowerFirst(key));
    for (const char *key : kTextKeys)
        json.erase(userKeyLowerFirst(key));
    json["OrderedViews"] = toArray(orderedViews);
    json["LatestItemsExcludes"] = toArray(latestItemsExcludes);
    json["MyMediaExcludes"] = toArray(myMediaExcludes);
    json["GroupedFolders"] = toArray(groupedFolders);
    json["HidePlayedInLatest"] = hidePlayedInLatest;
    json["EnableNextEpisodeAutoPlay"] = enableNextEpisodeAutoPlay;
    json["PlayDefaultAudioTrack"] = playDefaultAudioTrack;
    json["RememberAudioSelections"] = rememberAudioSelections;
    json["RememberSubtitleSelections"] = rememberSubtitleSelections;
    if (audioLanguagePreference)
        json["AudioLanguagePreference"] = audioLanguagePreference->toStdString();
    if (subtitleLanguagePreference)
        json["SubtitleLanguagePreference"] = subtitleLanguagePreference->toStdString();
    if (subtitleMode)
        json["SubtitleMode"] = subtitleMode->toStdString();
    return json;
}

// An argument of nullopt keeps the present list, while an empty list replaces it. The copy takes
// `complete` along, so toJson on the result still returns the keys that are not typed.
UserConfiguration UserConfiguration::copyWith(std::optional<QStringList> newOrderedViews,
                                              std::optional<QStringList> newLatestItemsExcludes,
                                              std::optional<QStringList> newMyMediaExcludes) const
{
    UserConfiguration c = *this;
    if (newOrderedViews)
        c.orderedViews = *newOrderedViews;
    if (newLatestItemsExcludes)
        c.latestItemsExcludes = *newLatestItemsExcludes;
    if (newMyMediaExcludes)
        c.myMediaExcludes = *newMyMediaExcludes;
    return c;
}

namespace {

// The user read from its object, whose policy and configuration objects are
// copied (a const object) or moved into the records (an object given up).
constexpr auto kUserNames = MemberNames(std::array<std::string_view, 7>{
    "Id", "Name", "PrimaryImageTag", "HasPassword", "ServerId", "Policy", "Configuration"});

// The constness of Json decides between copying and moving. For a non-const object the policy and
// configuration are taken out of the input, which is then no longer complete.
template <typename Json>
ServerUser readServerUser(Json &json)
{
    jsonread::requireObject(json, "User");
    const auto members = kUserNames.members(json);
    ServerUser u;
    u.id = jsonread::text(members[kUserNames.slot("Id")], "Id").value_or(QString());
    u.name = jsonread::text(members[kUserNames.slot("Name")], "Name");
    u.primaryImageTag = jsonread::text(members[kUserNames.slot("PrimaryImageTag")], "PrimaryImageTag");
    u.hasPassword = jsonread::optTruth(members[kUserNames.slot("HasPassword")], "HasPassword").value_or(false);
    jsonread::text(members[kUserNames.slot("ServerId")], "ServerId");
    // A policy that is absent, null or not an object leaves the member as the record initialises
    // it.
    if (Json *policy = members[kUserNames.slot("Policy")]; policy && policy->is_object()) {
        if constexpr (std::is_const_v<Json>)
            u.policy = UserPolicy::fromJson(*policy);
        else
            u.policy = UserPolicy::fromJson(std::move(*policy));
    }
    // Moving the policy out changes only that member's value and not the layout of the map, so
    // this pointer, found earlier, is still valid.
    if (Json *config = members[kUserNames.slot("Configuration")]; config && config->is_object()) {
        if constexpr (std::is_const_v<Json>)
            u.configuration = UserConfiguration::fromJson(*config);
        else
            u.configuration = UserConfiguration::fromJson(std::move(*config));
    }
    return u;
}

} // namespace

ServerUser ServerUser::fromJson(const nlohmann::json &json) { return readServerUser(json); }

// Inside the function the named parameter is a non-const lvalue, so Json is deduced as plain
// nlohmann::json and the moving branch is compiled.
ServerUser ServerUser::fromJson(nlohmann::json &&json) { return readServerUser(json); }

QList<ServerUser> ServerUser::listFromJson(nlohmann::json &&json)
{
    jsonread::requireArray(json, "users");
    QList<ServerUser> out;
    out.reserve(qsizetype(json.size()));
    // The non-const reference lets each entry give up its nested objects. A FormatError from one
    // user is not caught here, so the caller then gets no list at all.
    for (nlohmann::json &entry : json)
        out.append(readServerUser(entry));
    return out;
}

} // namespace tarvo
