#include "server_core/models/server_user.h"

#include "server_core/errors.h"
#include "server_core/json_readers.h"

#include <algorithm>

namespace tarvo {

namespace {

QStringList textList(const nlohmann::json &json, const char *key)
{
    QStringList out;
    auto it = json.find(key);
    if (it == json.end() || !it->is_array())
        return out;
    for (const auto &e : *it) {
        if (!e.is_string())
            throw FormatError(std::string("\"") + key + "\" holds a value that is not a text");
        out << QString::fromStdString(e.get<std::string>());
    }
    return out;
}

nlohmann::json toArray(const QStringList &list)
{
    nlohmann::json out = nlohmann::json::array();
    for (const QString &s : list)
        out.push_back(s.toStdString());
    return out;
}

struct FlagKey {
    const char *key;
    bool UserPolicy::*member;
};

const FlagKey kPolicyFlags[] = {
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

} // namespace

UserPolicy UserPolicy::fromJson(const nlohmann::json &json)
{
    jsonread::requireObject(json, "Policy");
    UserPolicy p;
    for (const auto &f : kPolicyFlags) {
        if (auto v = jsonread::optTruth(json, f.key))
            p.*(f.member) = *v;
    }
    p.remoteClientBitrateLimit = jsonread::integer(json, "RemoteClientBitrateLimit");
    p.enabledFolders = textList(json, "EnabledFolders");
    p.enabledChannels = textList(json, "EnabledChannels");
    p.enabledDevices = textList(json, "EnabledDevices");
    p.blockedChannels = textList(json, "BlockedChannels");
    p.blockedMediaFolders = textList(json, "BlockedMediaFolders");
    p.maxParentalRating = jsonread::integer(json, "MaxParentalRating");
    p.blockedTags = textList(json, "BlockedTags");
    p.loginAttemptsBeforeLockout = jsonread::integer(json, "LoginAttemptsBeforeLockout");
    p.maxActiveSessions = jsonread::integer(json, "MaxActiveSessions");
    if (auto v = jsonread::text(json, "AuthenticationProviderId"))
        p.authenticationProviderId = *v;
    if (auto v = jsonread::text(json, "PasswordResetProviderId"))
        p.passwordResetProviderId = *v;
    p.complete = std::make_shared<const nlohmann::json>(json);
    return p;
}

const UserPolicy &UserPolicy::defaultPolicy()
{
    static const UserPolicy policy;
    return policy;
}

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
    if (complete && complete->is_object()) {
        for (auto it = complete->begin(); it != complete->end(); ++it) {
            if (json.contains(it.key()))
                continue;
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

const char *const kListKeys[] = {"OrderedViews", "LatestItemsExcludes", "MyMediaExcludes", "GroupedFolders"};
const char *const kFlagKeys[] = {"HidePlayedInLatest", "EnableNextEpisodeAutoPlay", "PlayDefaultAudioTrack",
                                 "RememberAudioSelections", "RememberSubtitleSelections"};
const char *const kTextKeys[] = {"AudioLanguagePreference", "SubtitleLanguagePreference", "SubtitleMode"};

std::string userKeyLowerFirst(const char *key)
{
    std::string s(key);
    s[0] = char(std::tolower(static_cast<unsigned char>(s[0])));
    return s;
}

// The value under the key, or under its lower-camel-case form when that is null.
const nlohmann::json *lookup(const nlohmann::json &json, const char *key)
{
    auto it = json.find(key);
    if (it != json.end() && !it->is_null())
        return &*it;
    it = json.find(userKeyLowerFirst(key));
    if (it != json.end() && !it->is_null())
        return &*it;
    return nullptr;
}

QStringList configList(const nlohmann::json &json, const char *key)
{
    QStringList out;
    const auto *v = lookup(json, key);
    if (!v || !v->is_array())
        return out;
    for (const auto &e : *v) {
        if (e.is_string())
            out << QString::fromStdString(e.get<std::string>());
    }
    return out;
}

bool configFlag(const nlohmann::json &json, const char *key)
{
    const auto *v = lookup(json, key);
    if (!v)
        return true;
    if (!v->is_boolean())
        throw FormatError(std::string("\"") + key + "\" is not a flag");
    return v->get<bool>();
}

std::optional<QString> configLanguage(const nlohmann::json &json, const char *key)
{
    const auto *v = lookup(json, key);
    if (!v || !v->is_string())
        return std::nullopt;
    const QString text = QString::fromStdString(v->get<std::string>()).trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<QString> configSubtitleMode(const nlohmann::json &json)
{
    const auto *v = lookup(json, "SubtitleMode");
    if (!v)
        return std::nullopt;
    if (v->is_string()) {
        const QString text = QString::fromStdString(v->get<std::string>()).trimmed().toLower();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    if (v->is_number_integer()) {
        static const char *const modes[] = {"default", "always", "onlyforced", "none", "smart"};
        const qint64 n = v->get<qint64>();
        if (n >= 0 && n < 5)
            return QString::fromLatin1(modes[n]);
    }
    return std::nullopt;
}

} // namespace

UserConfiguration UserConfiguration::fromJson(const nlohmann::json &json)
{
    jsonread::requireObject(json, "Configuration");
    UserConfiguration c;
    c.orderedViews = configList(json, "OrderedViews");
    c.latestItemsExcludes = configList(json, "LatestItemsExcludes");
    c.myMediaExcludes = configList(json, "MyMediaExcludes");
    c.groupedFolders = configList(json, "GroupedFolders");
    c.hidePlayedInLatest = configFlag(json, "HidePlayedInLatest");
    c.enableNextEpisodeAutoPlay = configFlag(json, "EnableNextEpisodeAutoPlay");
    c.playDefaultAudioTrack = configFlag(json, "PlayDefaultAudioTrack");
    c.rememberAudioSelections = configFlag(json, "RememberAudioSelections");
    c.rememberSubtitleSelections = configFlag(json, "RememberSubtitleSelections");
    c.audioLanguagePreference = configLanguage(json, "AudioLanguagePreference");
    c.subtitleLanguagePreference = configLanguage(json, "SubtitleLanguagePreference");
    c.subtitleMode = configSubtitleMode(json);
    c.complete = std::make_shared<const nlohmann::json>(json);
    return c;
}

nlohmann::json UserConfiguration::toJson() const
{
    nlohmann::json json = complete ? *complete : nlohmann::json::object();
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

ServerUser ServerUser::fromJson(const nlohmann::json &json)
{
    jsonread::requireObject(json, "User");
    ServerUser u;
    u.id = jsonread::text(json, "Id").value_or(QString());
    u.name = jsonread::text(json, "Name");
    u.primaryImageTag = jsonread::text(json, "PrimaryImageTag");
    u.hasPassword = jsonread::optTruth(json, "HasPassword").value_or(false);
    jsonread::text(json, "ServerId");
    auto policy = json.find("Policy");
    if (policy != json.end() && policy->is_object())
        u.policy = UserPolicy::fromJson(*policy);
    auto config = json.find("Configuration");
    if (config != json.end() && config->is_object())
        u.configuration = UserConfiguration::fromJson(*config);
    return u;
}

} // namespace tarvo
