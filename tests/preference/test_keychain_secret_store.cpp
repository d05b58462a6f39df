#include "preference/keychain_secret_store.h"
#include "preference/preference_declarations.h"
#include "preference/user_preferences.h"

#include <QSignalSpy>
#include <qt6keychain/keychain.h>

#include "preference_fixture.h"

#include "test_registry.h"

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

    // A secret this run wrote is read back even when the credential store
    // does not find it (a loaded Secret Service answered a lookup right
    // after a confirmed write with "not found"; here the entry is taken out
    // behind the store's back); what the run removed stays removed.
    void writtenValuesReadBackWithoutTheService()
    {
        const QString key = QStringLiteral("server_token_s1_u1");
        KeychainSecretStore store(QStringLiteral("TarvoTV-test"));
        QCoro::waitFor(store.set(key, QStringLiteral("token-1")));
        if (!withoutService()) {
            auto *job = new QKeychain::DeletePasswordJob(QStringLiteral("TarvoTV-test"));
            job->setKey(key);
            QSignalSpy done(job, &QKeychain::Job::finished);
            job->start();
            QVERIFY(done.wait(30000));
            QCOMPARE(job->error(), QKeychain::NoError);
        }
        QCOMPARE(QCoro::waitFor(store.get(key)), std::optional<QString>(QStringLiteral("token-1")));
        QCoro::waitFor(store.set(key, QStringLiteral("token-2")));
        QCOMPARE(QCoro::waitFor(store.get(key)), std::optional<QString>(QStringLiteral("token-2")));
        QCoro::waitFor(store.remove(key));
        QCOMPARE(QCoro::waitFor(store.get(key)), std::nullopt);
    }

    // Access keys leave the preference file only for a store that persists
    // them; without one they would be gone after a restart.
    void accessKeysLeaveTheFileOnlyWhenKept()
    {
        const QString plainKey = QStringLiteral("mdblistApiKey_s1_u1");
        tarvo::test::StoreFixture f("{\"pref_last_server_id\":\"s1\",\"pref_last_user_id\":\"u1\","
                                    "\"tmdbApiKey_s1_u1\":\"tmdb-key\",\"mdblistApiKey_s1_u1\":\"ratings-key\"}");
        auto keychain = std::make_shared<KeychainSecretStore>(QStringLiteral("TarvoTV-test"));
        auto prefs = std::make_unique<UserPreferences>(f.store(), keychain);
        if (withoutService()) {
            // The failed write is what tells the store that nothing persists.
            QTRY_VERIFY_WITH_TIMEOUT(!keychain->isPersistent(), 30000);
            QCoreApplication::processEvents();
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!f.store().containsKey(plainKey) && !f.store().containsKey(QStringLiteral("tmdbApiKey_s1_u1")),
                                     30000);
        }
        QCOMPARE(prefs->get(PreferenceDeclarations::mdblistApiKey), QStringLiteral("ratings-key"));
        prefs.reset();
        f.reopen();
        QCOMPARE(f.store().containsKey(plainKey), withoutService());
        QCOMPARE(f.store().containsKey(QStringLiteral("tmdbApiKey_s1_u1")), withoutService());
        if (!withoutService()) {
            KeychainSecretStore again(QStringLiteral("TarvoTV-test"));
            QCOMPARE(QCoro::waitFor(again.get(plainKey)), std::optional<QString>(QStringLiteral("ratings-key")));
            QCoro::waitFor(again.remove(plainKey));
            QCoro::waitFor(again.remove(QStringLiteral("tmdbApiKey_s1_u1")));
        }
    }
};

TARVO_TEST_GUILESS_MAIN(KeychainSecretStoreTest)
#include "test_keychain_secret_store.moc"
