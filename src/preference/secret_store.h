#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <optional>

namespace tarvo {

// Where secrets live instead of the plain preference file: the operating
// system's credential store. Keys are the preference keys (with their profile
// suffix).
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // Absent when nothing is stored under the key.
    virtual QCoro::Task<std::optional<QString>> get(const QString &key) = 0;
    virtual QCoro::Task<void> set(const QString &key, const QString &value) = 0;
    virtual QCoro::Task<void> remove(const QString &key) = 0;

    // Whether what was set is still there after a restart. A plain copy of a
    // secret may be removed only after a write and while this holds.
    virtual bool isPersistent() const = 0;
};

// Keeps secrets for this run only. Used where no credential store answers, and
// by tests, which may let it stand in for a store that persists.
class MemorySecretStore : public SecretStore {
public:
    explicit MemorySecretStore(bool reportsPersistent = true) : m_reportsPersistent(reportsPersistent) {}

    QCoro::Task<std::optional<QString>> get(const QString &key) override;
    QCoro::Task<void> set(const QString &key, const QString &value) override;
    QCoro::Task<void> remove(const QString &key) override;

    bool isPersistent() const override { return m_reportsPersistent; }

    const QHash<QString, QString> &values() const { return m_values; }

private:
    QHash<QString, QString> m_values;
    bool m_reportsPersistent;
};

} // namespace tarvo
