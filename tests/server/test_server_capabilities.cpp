// What each client kind says its server can do holds against the loopback
// fake of that kind: Quick Connect, administration, metadata refresh and the
// authorization header that other components send beside the client.
#include "server_core/api/admin_items_api.h"
#include "server_core/api/admin_system_api.h"
#include "server_core/api/auth_api.h"
#include "server_core/api/system_api.h"
#include "server_core/errors.h"
#include "server_core/media_server_client.h"
#include "server_emby/emby_media_server_client.h"
#include "server_jellyfin/jellyfin_media_server_client.h"

#include "fakes/await_task.h"
#include "fakes/fake_media_server.h"

#include "test_registry.h"

#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;

namespace {

std::unique_ptr<MediaServerClient> capabilityClient(const FakeMediaServer &server)
{
    const DeviceInfo device{"dev-1", "Test PC", "TarvoTV for Windows", "0.1.0"};
    if (server.flavour() == FakeFlavour::emby)
        return std::make_unique<EmbyMediaServerClient>(server.baseUrl(), device);
    return std::make_unique<JellyfinMediaServerClient>(server.baseUrl(), device);
}

int requestsMatching(FakeMediaServer &server, const QString &pattern)
{
    const QRegularExpression re(pattern);
    int n = 0;
    for (const FakeRequest &request : server.http().requests())
        n += re.match(request.path).hasMatch() ? 1 : 0;
    return n;
}

// Runs the call; true when it went through, false when the client refused it
// as unsupported. Any other failure fails the test.
template <typename Call>
bool supported(Call call)
{
    try {
        call();
        return true;
    } catch (const UnsupportedOperationError &) {
        return false;
    }
}

} // namespace

class TestServerCapabilities : public QObject {
    Q_OBJECT

private slots:
    void capabilitiesHoldAgainstTheServer_data()
    {
        QTest::addColumn<int>("flavour");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("socketPath");
        QTest::newRow("jellyfin") << int(FakeFlavour::jellyfin) << "Jellyfin" << "/socket";
        QTest::newRow("emby") << int(FakeFlavour::emby) << "Emby" << "/embywebsocket";
    }

    void capabilitiesHoldAgainstTheServer()
    {
        QFETCH(int, flavour);
        QFETCH(QString, product);
        QFETCH(QString, socketPath);
        FakeMediaServerOptions options;
        options.flavour = FakeFlavour(flavour);
        FakeMediaServer server(options);
        QVERIFY(server.start());
        server.http().addFault("POST", QStringLiteral("^(/emby)?/Items/[^/]+/Refresh$"), FakeResponse::empty(204));
        const std::unique_ptr<MediaServerClient> client = capabilityClient(server);
        client->setUserId(server.demoUserId());
        client->setAccessToken(server.issueToken(server.demoUserId()));
        const ServerCapabilities &can = client->capabilities();
        QCOMPARE(can.productName, product);
        QCOMPARE(can.socket.path, socketPath);

        QCOMPARE(supported([&] { awaitTask(client->authApi().initiateQuickConnect()); }), can.quickConnect);
        QCOMPARE(supported([&] { (void)client->adminSystemApi(); }), can.administration);
        const QString item = server.itemIds(QStringLiteral("Movie")).value(0);
        QVERIFY(!item.isEmpty());
        QCOMPARE(supported([&] { awaitTask(client->adminItemsApi().refreshItem(item)); }), can.metadataRefresh);
        // A refused call never reaches the server.
        QCOMPARE(requestsMatching(server, QStringLiteral("/Items/[^/]+/Refresh$")), can.metadataRefresh ? 1 : 0);
        QCOMPARE(requestsMatching(server, QStringLiteral("/QuickConnect/")), can.quickConnect ? 1 : 0);

        // The header other components send is the one the client sends itself.
        awaitTask(client->systemApi().getSystemInfo());
        QCOMPARE(QString::fromUtf8(server.http().requests().last().header("Authorization")),
                 authorizationHeaderOf(*client));
        QVERIFY(authorizationHeaderOf(*client).startsWith(can.authorizationScheme + QLatin1Char(' ')));
    }
};

TARVO_TEST_GUILESS_MAIN(TestServerCapabilities)
#include "test_server_capabilities.moc"
