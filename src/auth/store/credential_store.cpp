#include "auth/store/credential_store.h"

#include "preference/keychain_secret_store.h"
#include "preference/secret_store.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCredentials, "tarvotv.auth.credentials")

namespace tarvo {

QString CredentialStore::entryKey(const QString &serverId, const std::optional<QString> &userId)
{
    QString key = QStringLiteral("server_token_") + serverId;
    if (userId && !userId->isEmpty())
        key += QLatin1Char('_') + *userId;
    return key;
}

CredentialStoreImpl::CredentialStoreImpl(std::shared_ptr<SecretStore> secrets, std::function<bool()> persistent)
    : m_secrets(std::move(secrets)), m_persistent(std::move(persistent))
{
}

void CredentialStoreImpl::checkPersistent()
{
    if (m_persistent && !m_persistent())
        m_unavailable = true;
}

std::optional<QString> CredentialStoreImpl::finishRead(std::optional<QString> value, bool failed)
{
    if (failed) {
        m_unavailable = true;
        return std::nullopt;
    }
    checkPersistent();
    return value;
}

QCoro::Task<std::optional<QString>> CredentialStoreImpl::getToken(QString serverId, std::optional<QString> userId)
{
    try {
        const std::optional<QString> value = co_await m_secrets->get(entryKey(serverId, userId));
        co_return finishRead(value, false);
    } catch (const std::exception &error) {
        qCWarning(lcCredentials) << "Reading a token failed:" << error.what();
    }
    co_return finishRead(std::nullopt, true);
}

QCoro::Task<void> CredentialStoreImpl::saveToken(QString serverId, QString userId, QString token)
{
    try {
        co_await m_secrets->set(entryKey(serverId, userId), token);
    } catch (const std::exception &error) {
        qCWarning(lcCredentials) << "Saving a token failed:" << error.what();
        m_unavailable = true;
    }
    checkPersistent();
}

QCoro::Task<void> CredentialStoreImpl::deleteToken(QString serverId, std::optional<QString> userId)
{
    try {
        co_await m_secrets->remove(entryKey(serverId, userId));
    } catch (const std::exception &error) {
        qCWarning(lcCredentials) << "Deleting a token failed:" << error.what();
        m_unavailable = true;
    }
    checkPersistent();
}

bool CredentialStoreImpl::consumeSecureStorageUnavailable()
{
    const bool was = m_unavailable;
    m_unavailable = false;
    return was;
}

std::shared_ptr<CredentialStore> createCredentialStore()
{
    auto keychain = std::make_shared<KeychainSecretStore>();
    std::weak_ptr<KeychainSecretStore> weak = keychain;
    return std::make_shared<CredentialStoreImpl>(keychain, [weak] {
        auto k = weak.lock();
        return k && k->isPersistent();
    });
}

} // namespace tarvo
