#include "preference/keychain_secret_store.h"

#include "coro_test_support.h"

#include <QTest>

using namespace tarvo;

// Runs against a real Secret Service (a private keyring) unless told that none
// answers; then the store must keep values in memory for the run only.
class KeychainSecretStoreTest : public QObject {
    Q_OBJECT

    bool withoutService() const { return qEnvironmentVariableIsSet("TARVO_NO_SECRET_SERVICE"); }

private slots:
    void initTestCase()
    {
        if (withoutService())
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tarvo-test-bus");
    }

    void valuesRoundTripAndAreRemoved()
    {
        const QString key = QStringLiteral("tmdbApiKey_s1_u1");
        {
            KeychainSecretStore store(QStringLiteral("TarvoTV-test"));
            QCOMPARE(QCoro::waitFor(store.get(key)), std::nullopt);
            QCoro::waitFor(store.set(key, QStringLiteral("v3-secret")));
            QCOMPARE(QCoro::waitFor(store.get(key)), std::optional<QString>(QStringLiteral("v3-secret")));
            QCOMPARE(store.isPersistent(), !withoutService());
        }
        KeychainSecretStore reopened(QStringLiteral("TarvoTV-test"));
        const auto again = QCoro::waitFor(reopened.get(key));
        if (withoutService()) {
            QCOMPARE(again, std::nullopt); // kept for that run only
            return;
        }
        QCOMPARE(again, std::optional<QString>(QStringLiteral("v3-secret")));
        QCoro::waitFor(reopened.remove(key));
        QCOMPARE(QCoro::waitFor(reopened.get(key)), std::nullopt);
        QCoro::waitFor(reopened.remove(key)); // removing twice is fine
    }
};

QTEST_GUILESS_MAIN(KeychainSecretStoreTest)
#include "test_keychain_secret_store.moc"
