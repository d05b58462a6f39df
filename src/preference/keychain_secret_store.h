#pragma once

#include "preference/secret_store.h"

#include <async_support/flow_guard.h>

#include <QObject>

namespace QKeychain {
class Job;
class ReadPasswordJob;
} // namespace QKeychain

namespace tarvo {

// Secrets in the operating system's credential store, under the service name
// "TarvoTV". What this run wrote is also kept in memory and read from there.
// When no credential store answers, values are kept in memory for this run
// only (with a warning); they are never written in clear anywhere. A job
// still under way when the store goes ends on its own, and its answer is
// dropped.
class KeychainSecretStore : public QObject, public SecretStore {
    Q_OBJECT
public:
    explicit KeychainSecretStore(QString service = QStringLiteral("TarvoTV"), QObject *parent = nullptr);
    ~KeychainSecretStore() override;

    QCoro::Task<std::optional<QString>> get(const QString &key) override;
    QCoro::Task<void> set(const QString &key, const QString &value) override;
    QCoro::Task<void> remove(const QString &key) override;

    // False once the credential store failed to answer in this run.
    bool isPersistent() const override { return !m_memoryOnly; }

private:
    QCoro::Task<std::optional<QString>> runRead(QKeychain::ReadPasswordJob *job, QString key);
    QCoro::Task<void> runWrite(QKeychain::Job *job);
    QCoro::Task<void> runRemove(QKeychain::Job *job, QString key);
    std::optional<QString> finishRead(QKeychain::ReadPasswordJob *job, const QString &key);
    void finishWrite(QKeychain::Job *job);
    void finishRemove(QKeychain::Job *job);
    void fallBackToMemory(const QString &reason);

    QString m_service;
    QHash<QString, QString> m_memory;
    bool m_memoryOnly = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
