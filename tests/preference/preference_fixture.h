#pragma once

#include "coro_test_support.h"

#include <typed_preference_store/preference_store.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace tarvo::test {

// A store opened over a file that holds the given JSON object.
class StoreFixture {
public:
    explicit StoreFixture(const QByteArray &json = "{}")
    {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(json);
        file.close();
        reopen();
    }

    QString path() const { return m_dir.filePath(QStringLiteral("preferences.json")); }
    PreferenceStore &store() { return *m_store; }

    // Waits for every write, then opens the file again.
    void reopen()
    {
        if (m_store)
            QCoro::waitFor(m_store->flushPendingWrites());
        m_store.reset();
        m_store = std::make_unique<PreferenceStore>(path());
        m_store->initBlocking();
    }

    QString text(const QString &key) { return m_store->getString(key).value_or(QStringLiteral("<absent>")); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PreferenceStore> m_store;
};

} // namespace tarvo::test
