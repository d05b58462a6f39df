#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace tarvo {

// What a user may do on the server. The object it was read from is kept: its
// keys this record does not know (schedules, tags, SyncPlay access, ...) are
// written back unchanged, so a policy edited here loses nothing on the server.
struct UserPolicy {
    bool isAdministrator = false;
    bool isHidden = false;
    bool isDisabled = false;
    bool enableRemoteAccess = true;
    bool enableLiveTvAccess = false;
    bool enableLiveTvManagement = false;
    bool enableMediaPlayback = true;
    bool enableAudioPlaybackTranscoding = true;
    bool enableVideoPlaybackTranscoding = true;
    bool enablePlaybackRemuxing = true;
    bool enableContentDeletion = false;
    bool enableContentDownloading = false;
    bool enableSyncTranscoding = false;
    bool enableMediaConversion = false;
    bool enableAllDevices = true;
    bool enableAllChannels = true;
    bool enableAllFolders = true;
    bool enablePublicSharing = false;
    bool enableRemoteControlOfOtherUsers = false;
    bool enableSharedDeviceControl = false;
    bool enableCollectionManagement = false;
    bool enableSubtitleManagement = false;
    bool enableSubtitleDownloading = false;
    bool enableLyricManagement = false;
    bool forceRemoteSourceTranscoding = false;
    std::optional<qint64> remoteClientBitrateLimit;
    QStringList enabledFolders;
    QStringList enabledChannels;
    QStringList enabledDevices;
    QStringList blockedChannels;
    QStringList blockedMediaFolders;
    std::optional<qint64> maxParentalRating;
    QStringList blockedTags;
    std::optional<qint64> loginAttemptsBeforeLockout;
    std::optional<qint64> maxActiveSessions;
    QString authenticationProviderId = QStringLiteral("Jellyfin.Server.Implementations.Users.DefaultAuthenticationProvider");
    QString passwordResetProviderId = QStringLiteral("Jellyfin.Server.Implementations.Users.DefaultPasswordResetProvider");
    std::shared_ptr<const nlohmann::json> complete = std::make_shared<const nlohmann::json>(nlohmann::json::object());

    // Every member at its default (for a user whose answer carries no policy).
    static const UserPolicy &defaultPolicy();
    // Raises FormatError on a value of the wrong type. The rvalue form keeps
    // the object itself instead of a copy of it.
    static UserPolicy fromJson(const nlohmann::json &json);
    static UserPolicy fromJson(nlohmann::json &&json);
    // The 37 known keys in their order (the four optional integers only when
    // set), followed by every other key of the object read, unchanged.
    nlohmann::ordered_json toJson() const;
};

// The user's display and playback settings kept on the server; every key the
// server sent goes back unchanged.
struct UserConfiguration {
    QStringList orderedViews;
    QStringList latestItemsExcludes;
    QStringList myMediaExcludes;
    QStringList groupedFolders;
    bool hidePlayedInLatest = true;
    bool enableNextEpisodeAutoPlay = true;
    bool playDefaultAudioTrack = true;
    bool rememberAudioSelections = true;
    bool rememberSubtitleSelections = true;
    std::optional<QString> audioLanguagePreference;
    std::optional<QString> subtitleLanguagePreference;
    std::optional<QString> subtitleMode; // "default", "always", "onlyforced", "none", "smart"
    std::shared_ptr<const nlohmann::json> complete = std::make_shared<const nlohmann::json>(nlohmann::json::object());

    static UserConfiguration fromJson(const nlohmann::json &json);
    static UserConfiguration fromJson(nlohmann::json &&json);
    nlohmann::json toJson() const;
    UserConfiguration copyWith(std::optional<QStringList> orderedViews, std::optional<QStringList> latestItemsExcludes,
                               std::optional<QStringList> myMediaExcludes) const;
};

struct ServerUser {
    QString id;
    std::optional<QString> name;
    std::optional<QString> primaryImageTag;
    bool hasPassword = false;
    std::optional<UserPolicy> policy;
    std::optional<UserConfiguration> configuration;

    // The rvalue forms move the policy and configuration objects into the
    // records: a list of a thousand users is not copied a second time.
    static ServerUser fromJson(const nlohmann::json &json);
    static ServerUser fromJson(nlohmann::json &&json);
    // An array of users (FormatError for anything else), each read as above.
    static QList<ServerUser> listFromJson(nlohmann::json &&json);
};

} // namespace tarvo
