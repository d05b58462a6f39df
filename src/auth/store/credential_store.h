#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class SecretStore;

// The users' access tokens, one credential entry per stored user
// ("server_token_<serverId>_<userId>"); an entry without the user part is
// the older per-server form.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    virtual QCoro::Task<std::optional<QString>> getToken(QString serverId, std::optional<QString> userId = {}) = 0;
    virtual QCoro::Task<void> saveToken(QString serverId, QString userId, QString token) = 0;
    virtual QCoro::Task<void> deleteToken(QString serverId, std::optional<QString> userId = {}) = 0;
    // The unavailability flag, lowered by reading it.
    virtual bool consumeSecureStorageUnavailable() = 0;

    static QString entryKey(const QString &serverId, const std::optional<QString> &userId);
};

// Over the application's secret store (the operating system's credential
// store, or memory for this run when it does not answer). A failing or
// non-persistent operation raises the unavailability flag; tokens are then
// held in memory only, never written in clear.
class CredentialStoreImpl : public CredentialStore {
public:
    // persistent: whether the secret store still writes to the credential
    // store (false once it fell back to memory).
    explicit CredentialStoreImpl(std::shared_ptr<SecretStore> secrets, std::function<bool()> persistent = {});

    QCoro::Task<std::optional<QString>> getToken(QString serverId, std::optional<QString> userId = {}) override;
    QCoro::Task<void> saveToken(QString serverId, QString userId, QString token) override;
    QCoro::Task<void> deleteToken(QString serverId, std::optional<QString> userId = {}) override;
    bool consumeSecureStorageUnavailable() override;

private:
    std::optional<QString> finishRead(std::optional<QString> value, bool failed);
    void checkPersistent();

    std::shared_ptr<SecretStore> m_secrets;
    std::function<bool()> m_persistent;
    bool m_unavailable = false;
};

// Made with the application's keychain secret store.
std::shared_ptr<CredentialStore> createCredentialStore();

} // namespace tarvo
