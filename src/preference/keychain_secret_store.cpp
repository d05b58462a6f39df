#include "preference/keychain_secret_store.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcSecrets, "tarvotv.preference.secrets")

namespace tarvo {

namespace {

bool isBackendFailure(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented
        || error == QKeychain::OtherError || error == QKeychain::AccessDenied
        || error == QKeychain::AccessDeniedByUser;
}

// Started on the next event-loop turn, after the caller waits for finished().
// A job has no parent: the credential store's answer to a job under way
// reaches the job itself, so it lives until it finished, also when the store
// went first.
void startLater(QKeychain::Job *job)
{
    job->setAutoDelete(false);
    QMetaObject::invokeMethod(job, &QKeychain::Job::start, Qt::QueuedConnection);
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service, QObject *parent)
    : QObject(parent), m_service(std::move(service))
{
}

KeychainSecretStore::~KeychainSecretStore() { m_lifetime.close(); }

QCoro::Task<std::optional<QString>> KeychainSecretStore::get(const QString &key)
{
    if (const auto it = m_memory.constFind(key); it != m_memory.cend())
        return [](QString value) -> QCoro::Task<std::optional<QString>> { co_return value; }(*it);
    if (m_memoryOnly)
        return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    startLater(job);
    return runRead(job, key);
}

QCoro::Task<void> KeychainSecretStore::set(const QString &key, const QString &value)
{
    // What this run wrote is read back from memory, also once the credential
    // store took it: on a loaded machine the Secret Service answered a
    // lookup right after a write it had confirmed with "not found", and a
    // sign-in then lost the access token it had just stored. A read under
    // way meanwhile gets it too.
    m_memory.insert(key, value);
    if (m_memoryOnly)
        return []() -> QCoro::Task<void> { co_return; }();
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    startLater(job);
    return runWrite(job);
}

QCoro::Task<void> KeychainSecretStore::remove(const QString &key)
{
    m_memory.remove(key);
    if (m_memoryOnly)
        return []() -> QCoro::Task<void> { co_return; }();
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    startLater(job);
    return runRemove(job, key);
}

QCoro::Task<std::optional<QString>> KeychainSecretStore::runRead(QKeychain::ReadPasswordJob *job, QString key)
{
    const FlowTicket alive = m_lifetime.join(this);
    co_await qCoro(job, &QKeychain::Job::finished);
    if (!alive) {
        job->deleteLater();
        co_return std::nullopt;
    }
    co_return finishRead(job, key);
}

QCoro::Task<void> KeychainSecretStore::runWrite(QKeychain::Job *job)
{
    const FlowTicket alive = m_lifetime.join(this);
    co_await qCoro(job, &QKeychain::Job::finished);
    if (!alive) {
        job->deleteLater();
        co_return;
    }
    finishWrite(job);
}

QCoro::Task<void> KeychainSecretStore::runRemove(QKeychain::Job *job, QString key)
{
    const FlowTicket alive = m_lifetime.join(this);
    co_await qCoro(job, &QKeychain::Job::finished);
    if (!alive) {
        job->deleteLater();
        co_return;
    }
    finishRemove(job);
}

std::optional<QString> KeychainSecretStore::finishRead(QKeychain::ReadPasswordJob *job, const QString &key)
{
    job->deleteLater();
    // A value this run wrote while the read was under way is the newer one.
    if (const auto it = m_memory.constFind(key); it != m_memory.cend())
        return *it;
    if (job->error() == QKeychain::NoError)
        return job->textData();
    if (job->error() != QKeychain::EntryNotFound && isBackendFailure(job->error()))
        fallBackToMemory(job->errorString());
    return std::nullopt;
}

void KeychainSecretStore::finishWrite(QKeychain::Job *job)
{
    job->deleteLater();
    if (job->error() != QKeychain::NoError)
        fallBackToMemory(job->errorString());
}

void KeychainSecretStore::finishRemove(QKeychain::Job *job)
{
    job->deleteLater();
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        qCWarning(lcSecrets) << "Could not remove a secret from the credential store:" << job->errorString();
}

void KeychainSecretStore::fallBackToMemory(const QString &reason)
{
    if (m_memoryOnly)
        return;
    m_memoryOnly = true;
    qCWarning(lcSecrets) << "The credential store does not answer (" << reason
                         << "); secrets are kept in memory for this run only";
}

} // namespace tarvo
