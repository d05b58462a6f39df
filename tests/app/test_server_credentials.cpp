// Which server's credentials an image request carries: only a signed-in
// server's, and only for addresses of its own origin.
#include "di/adapters/server_credentials.h"
#include "server_core/device_info.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "test_registry.h"

#include <QTest>

using namespace tarvo;

// Runs each address against the same three servers: an active one, another with a token, and one
// without. The data rows pair an address with the token its headers must carry, so a new origin
// rule needs only a new row.
class ServerCredentialsTest : public QObject {
    Q_OBJECT

    static std::shared_ptr<MediaServerClient> client(const QString &base, const QString &token)
    {
        const DeviceInfo device{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                QStringLiteral("0.1.0")};
        auto made = std::make_shared<JellyfinMediaServerClient>(base, device);
        // An empty token is never set, which leaves the client in the state of a stored server
        // nobody has signed in to.
        if (!token.isEmpty())
            made->setAccessToken(token);
        return made;
    }

private slots:
    void credentialsFollowTheOrigin_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("token"); // empty: no header
        QTest::newRow("active server") << "http://127.0.0.1:8096/Items/a/Images/Primary" << "active-token";
        QTest::newRow("other signed-in server") << "https://photos.test/Items/b/Images/Primary" << "other-token";
        QTest::newRow("other server, default port spelled out") << "https://photos.test:443/Items/b" << "other-token";
        QTest::newRow("stored server not signed in") << "http://idle.test:8096/Items/c" << "";
        // The host equals the active server's, but port 9000 is not 8096, so matching by host
        // alone would fail here.
        QTest::newRow("same host, other port") << "http://127.0.0.1:9000/Items/a" << "";
        QTest::newRow("same host, other scheme") << "http://photos.test/Items/b" << "";
        QTest::newRow("any other site") << "https://cdn.example/poster.jpg" << "";
    }

    void credentialsFollowTheOrigin()
    {
        QFETCH(QString, url);
        QFETCH(QString, token);
        const auto active = client(QStringLiteral("http://127.0.0.1:8096"), QStringLiteral("active-token"));
        // The active client is also listed, as s1, through the same shared pointer.
        const QList<std::pair<QString, std::shared_ptr<MediaServerClient>>> all{
            {QStringLiteral("s1"), active},
            {QStringLiteral("s2"), client(QStringLiteral("https://photos.test"), QStringLiteral("other-token"))},
            {QStringLiteral("s3"), client(QStringLiteral("http://idle.test:8096"), {})}};
        const ImageHeaders headers = serverCredentialsFor(QUrl(url), active, all);
        // Without a match the whole header set must be empty, not just Authorization.
        if (token.isEmpty()) {
            QVERIFY2(headers.isEmpty(), qPrintable(headers.value(QStringLiteral("Authorization"))));
            return;
        }
        // Neither token contains the other, so a header built from the wrong server fails this
        // check.
        QVERIFY2(headers.value(QStringLiteral("Authorization")).contains(token),
                 qPrintable(headers.value(QStringLiteral("Authorization"))));
    }
};

TARVO_TEST_MAIN(ServerCredentialsTest)
#include "test_server_credentials.moc"
