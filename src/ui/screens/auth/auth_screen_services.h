#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace tarvo {

class PinPrompts;

class AuthRepository;
class AuthenticationPreferences;
class Clock;
class AuthenticationStore;
class ConnectivityService;
class CredentialStore;
class EmbyConnectRepository;
class MediaServerClientFactory;
class PreferenceStore;
class ServerDiscoveryService;
class ServerRepository;
class ServerUserRepository;
class SessionRepository;
class StartServerAddress;

// What the sign-in screens use of the session layer. The composition root
// builds one set and provides it to its QML engine (AuthScreenServicesQml), where
// the screen models QML makes find it; tests hand theirs to the constructors.
struct AuthScreenServices {
    std::shared_ptr<ServerRepository> servers;
    std::shared_ptr<ServerUserRepository> serverUsers;
    std::shared_ptr<AuthRepository> auth;
    std::shared_ptr<SessionRepository> sessions;
    std::shared_ptr<MediaServerClientFactory> clients;
    std::shared_ptr<AuthenticationStore> store;
    std::shared_ptr<AuthenticationPreferences> authPreferences;
    std::shared_ptr<PreferenceStore> preferences;
    std::shared_ptr<CredentialStore> credentials;
    std::shared_ptr<ConnectivityService> connectivity; // may be null
    std::shared_ptr<EmbyConnectRepository> embyConnect; // may be null
    std::shared_ptr<StartServerAddress> startAddress; // may be null
    // Discovery of the server selection screen; null: no discovery.
    std::function<std::shared_ptr<ServerDiscoveryService>()> discovery;
    // The sign-in PIN prompt of a user; null answers "cancelled".
    enum class PinAnswer { verified, cancelled, forgotten };
    std::function<QCoro::Task<PinAnswer>(QString userId, bool offerForgot)> pinPrompt;
    // The client version shown under the server list.
    QString version;
    // What the screens' polls and waits measure on; null: the system's.
    std::shared_ptr<Clock> clock;
    // The secure-storage warning was shown in this run (at start-up or after
    // a sign-in): it is shown once a run. Shared by the copies of one set.
    std::shared_ptr<bool> secureStorageWarned = std::make_shared<bool>(false);

    // The clock, or the system's when none was given.
    std::shared_ptr<Clock> timeSource() const;

    // The PIN prompt of the lock screens over the preference store.
    static std::function<QCoro::Task<PinAnswer>(QString userId, bool offerForgot)>
    storedPinPrompt(std::shared_ptr<PreferenceStore> preferences, std::shared_ptr<PinPrompts> prompts);
    // Asks the PIN through pinPrompt. Without a prompt nobody can prove the
    // PIN, and a prompt that fails proves nothing either: both answer
    // "cancelled". The prompt is copied, so the caller may go meanwhile.
    QCoro::Task<PinAnswer> askPin(QString userId, bool offerForgot) const;
};

} // namespace tarvo
