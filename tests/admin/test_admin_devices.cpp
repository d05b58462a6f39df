// The devices page: the last-seen texts and tones with "now" fixed, the
// application icons, the name shown, the user chips and the search, which
// devices "remove all" takes under filters; against the loopback fake
// server a blank rename sends a null custom name, and removing three
// devices of which one fails ends with the partial message and a reloaded
// list; this device cannot be removed.

#include "data/admin/admin_data_hub.h"
#include "data/admin/admin_device_records.h"
#include "data/admin/admin_devices_repository.h"
#include "ui/components/chrome/app_notices.h"
#include "ui/screens/admin/users/admin_devices_screen_model.h"

#include "await_task.h"
#include "fakes/fake_admin_server.h"
#include "fakes/fake_clock.h"
#include "signed_in_server.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include "test_registry.h"

using namespace tarvo;
using namespace tarvo::test;
using json = nlohmann::json;

namespace {

// Builds one device record. Leaving an optional argument out gives a field that is absent, while
// passing QString() gives one that is present but empty; the tests tell the two apart. The name
// has no default, so each caller has to choose.
DeviceInfoDto deviceOf(const char *id, std::optional<QString> name, std::optional<QString> custom = std::nullopt,
                       std::optional<QString> app = std::nullopt, std::optional<QString> user = std::nullopt)
{
    DeviceInfoDto d;
    d.id = QString::fromLatin1(id);
    d.name = std::move(name);
    d.customName = std::move(custom);
    d.appName = std::move(app);
    d.lastUserName = std::move(user);
    return d;
}

// The three records cover the naming cases: only a reported name, a reported and a custom name,
// and neither. Two share the user "demo". The expected values in namesAndFilters depend on these
// texts and on the order.
QList<DeviceInfoDto> threeDevices()
{
    return {deviceOf("dev-1", QStringLiteral("Test PC"), std::nullopt, QStringLiteral("TarvoTV for Windows"), QStringLiteral("demo")),
            deviceOf("dev-2", QStringLiteral("Living room"), QStringLiteral("TV"), QStringLiteral("Chrome"), QStringLiteral("guest")),
            deviceOf("dev-3", std::nullopt, std::nullopt, QStringLiteral("Jellyfin Android"), QStringLiteral("demo"))};
}

// Reduces a list to its ids in order, so a comparison checks both which devices are in it and
// their sequence.
QStringList idsOf(const QList<DeviceInfoDto> &devices)
{
    QStringList ids;
    for (const DeviceInfoDto &d : devices)
        ids << d.id;
    return ids;
}

// The devices page over the loopback fake; this application is "dev-1".
struct DevicesRig {
    // Declared before everything that refers to it, since members are built from top to bottom and
    // destroyed in reverse. The lambdas below capture this, so a rig has to stay where it was
    // built.
    SignedInFakeServer fake{FakeFlavour::jellyfin};
    FakeAdminServer admin{fake.server};
    std::shared_ptr<MediaServerClient> client = fake.client;
    // The second collaborator, the socket, is null: no server event reaches this hub. A change
    // made directly in the fake's list therefore stays unnoticed until the devices are requested
    // again.
    std::shared_ptr<AdminDataHub> hub =
        std::make_shared<AdminDataHub>(AdminDataHub::Collaborators{[this] { return client; }, nullptr});
    std::shared_ptr<AdminDevicesRepository> devices = std::make_shared<AdminDevicesRepository>(
        AdminDevicesRepository::Collaborators{[this] { return client; }, [this] { return hub; }});
    // Starts at the real current time. The snack bar queue below has a fake clock of its own, so
    // moving one does not move the other.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(QDateTime::currentDateTime());
    SnackBarQueue snackBars{std::make_shared<FakeClock>(), nullptr};

    AdminCollaborators parts()
    {
        AdminCollaborators c;
        c.hub = [this] { return hub; };
        c.devices = devices;
        c.clock = clock;
        c.administrationSupported = [] { return true; };
        return c;
    }
    // Appends to the fake server's own list, behind the two devices it starts with. Call it before
    // the page model is created, so that the first load already includes the device. No custom
    // name is set.
    void addDevice(const char *id, const char *name, const char *user)
    {
        admin.devices().push_back({{"Id", id}, {"Name", name}, {"AppName", "Jellyfin Web"}, {"LastUserName", user}});
    }
};

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. Rename such a pair together.
class TestAdminDevices : public QObject {
    Q_OBJECT

private slots:
    // The rows sit at the last second of a unit, where rounding instead of cutting off would show:
    // 59 * 60 + 59 = 3599 seconds is still "59m ago", and 6 * 86400 + 86399 is one second short of
    // seven days.
    void lastSeen_data()
    {
        QTest::addColumn<qint64>("secondsAgo"); // -1: never seen
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        using T = DeviceLastSeenTone;
        QTest::newRow("never") << qint64(-1) << QStringLiteral("Never") << int(T::muted);
        // A negative age puts the last contact 300 seconds after "now", as when the server's clock
        // runs ahead. It must read like a fresh contact, not as a negative number.
        QTest::newRow("future") << qint64(-300) << QStringLiteral("Just now") << int(T::available);
        QTest::newRow("59 s") << qint64(59) << QStringLiteral("Just now") << int(T::available);
        QTest::newRow("59 min") << qint64(59 * 60 + 59) << QStringLiteral("59m ago") << int(T::available);
        QTest::newRow("23 h") << qint64(23 * 3600 + 3599) << QStringLiteral("23h ago") << int(T::pending);
        QTest::newRow("6 d") << qint64(6 * 86400 + 86399) << QStringLiteral("6d ago") << int(T::muted);
        // Beyond the relative texts the date itself is shown: eight days before 10 March is 2
        // March.
        QTest::newRow("8 d") << qint64(8 * 86400) << QStringLiteral("2026-03-02") << int(T::muted);
    }
    void lastSeen()
    {
        QFETCH(qint64, secondsAgo);
        // Noon leaves room on both sides, so a daylight saving change within the eight days cannot
        // push the result onto another date.
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        const std::optional<QDateTime> seen =
            secondsAgo == -1 ? std::nullopt : std::optional<QDateTime>(now.addSecs(-secondsAgo));
        QTEST(deviceLastSeenText(seen, now), "text");
        QTEST(int(deviceLastSeenTone(seen, now)), "tone");
    }

    // Several names contain more than one keyword, so these rows fix the order of the checks:
    // "Android TV" must end as android and "TV for Windows" as television. Reordering the checks
    // in deviceIcon would break them.
    void icons_data()
    {
        QTest::addColumn<QString>("app"); // "-": none
        QTest::addColumn<int>("icon");
        using I = DeviceIconKind;
        QTest::newRow("none") << QStringLiteral("-") << int(I::generic);
        QTest::newRow("android before tv") << QStringLiteral("Android TV") << int(I::android);
        QTest::newRow("ipad") << QStringLiteral("Infuse iPad") << int(I::iphone);
        QTest::newRow("tv before windows") << QStringLiteral("TV for Windows") << int(I::television);
        QTest::newRow("browser") << QStringLiteral("Jellyfin Web") << int(I::web);
        QTest::newRow("desktop") << QStringLiteral("Media Player for Linux") << int(I::computer);
        QTest::newRow("other") << QStringLiteral("Kodi") << int(I::generic);
    }
    void icons()
    {
        QFETCH(QString, app);
        // The column holds plain strings, so "-" is turned into an absent application name here.
        QTEST(int(deviceIcon(app == QLatin1String("-") ? std::nullopt : std::optional<QString>(app))), "icon");
    }

    void namesAndFilters()
    {
        const QList<DeviceInfoDto> devices = threeDevices();
        QCOMPARE(deviceDisplayName(devices[0]), QStringLiteral("Test PC"));
        QCOMPARE(deviceDisplayName(devices[1]), QStringLiteral("TV"));
        QCOMPARE(deviceDisplayName(devices[2]), QStringLiteral("dev-3")); // neither name: the id
        // QString() arrives as a present, empty name, so there is no fallback to the id "x".
        QCOMPARE(deviceDisplayName(deviceOf("x", QString())), QString()); // an empty name counts
        QCOMPARE(deviceUserNames(devices), (QStringList{"demo", "guest"}));
        // The search text is trimmed and compared without regard to case; here it matches the
        // application name "Jellyfin Android".
        QCOMPARE(idsOf(visibleDevices(devices, QStringLiteral(" ANDROID "), std::nullopt)), QStringList{"dev-3"});
        QCOMPARE(idsOf(visibleDevices(devices, QString(), QStringLiteral("demo"))), (QStringList{"dev-1", "dev-3"}));
        // Both filters must hold: "chrome" matches only dev-2, whose user is "guest", so nothing
        // is left for "demo".
        QCOMPARE(idsOf(visibleDevices(devices, QStringLiteral("chrome"), QStringLiteral("demo"))), QStringList{});
        // Remove-all ignores the filters and keeps this device.
        QCOMPARE(devicesToRemoveAll(devices, QStringLiteral("dev-1")), (QStringList{"dev-2", "dev-3"}));
        QCOMPARE(devicesToRemoveAll({devices[0]}, QStringLiteral("dev-1")), QStringList{});
        const AdminDeviceRow row = adminDeviceRow(devices[0], QStringLiteral("dev-1"), QDateTime::currentDateTime());
        QCOMPARE(row.application, QStringLiteral("TarvoTV for Windows"));
        QVERIFY(row.isCurrent);
    }

    void blankRenameSendsNull()
    {
        DevicesRig rig;
        awaitTask(rig.devices->renameDevice(QStringLiteral("dev-2"), QStringLiteral("   ")));
        const FakeRequest post = rig.fake.requests(QStringLiteral("^/Devices/Options$"), "POST").last();
        // Comparing the whole body shows that the key is sent with an explicit null, neither left
        // out nor sent as an empty string.
        QCOMPARE(QString::fromStdString(post.json().dump()), QStringLiteral("{\"CustomName\":null}"));
        awaitTask(rig.devices->renameDevice(QStringLiteral("dev-2"), QStringLiteral(" Den ")));
        // Surrounding spaces are trimmed before sending; index 1 is dev-2 in the fake's list.
        QVERIFY(rig.admin.devices()[1]["CustomName"] == json("Den"));
    }

    // Under a search and a user chip, remove-all still takes every other
    // device; one of three failing ends with the partial message.
    void removeAllUnderFilters()
    {
        DevicesRig rig;
        rig.addDevice("dev-3", "Kitchen", "guest");
        rig.addDevice("dev-4", "Study", "demo");
        WithAdminServices<AdminDevicesScreenModel> model(rig.parts(), &rig.snackBars);
        // Watches the list model for the rest of the test and reports a failure if its change
        // signals and its contents disagree.
        QAbstractItemModelTester tester(model.devices(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTRY_COMPARE_WITH_TIMEOUT(model.rows().count(), 4, 10000);
        QCOMPARE(model.userNames(), (QStringList{"demo", "guest"}));
        QVERIFY(model.rows().at(0).isCurrent);
        model.requestDelete(0); // this device: no question
        QCOMPARE(model.confirmation(), AdminDevicesScreenModel::Confirmation::None);

        model.setQuery(QStringLiteral("kitchen"));
        model.chooseUser(QStringLiteral("guest"));
        QCOMPARE(model.rows().count(), 1);
        model.requestDeleteAll();
        QCOMPARE(model.confirmation(), AdminDevicesScreenModel::Confirmation::DeleteAll);
        // The filters leave one row, yet the question counts three: the four devices less this
        // one.
        QVERIFY(model.confirmMessage().startsWith(QLatin1String("Remove 3 devices?")));
        model.cancelConfirmation();
        QCOMPARE(rig.fake.count(QStringLiteral("^/Devices$"), "DELETE"), 0);

        // "dev-3" goes away on the server meanwhile: its removal fails.
        rig.admin.devices().erase(rig.admin.devices().begin() + 2);
        // The page still lists dev-3, so it is asked for as well: dev-2 and dev-4 succeed and one
        // removal fails. A failure must not stop the remaining requests.
        model.requestDeleteAll();
        model.confirm();
        // Checked before the event loop runs again, so the busy state has to be set within
        // confirm() itself.
        QVERIFY(model.busy());
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Removed some devices; 1 could not be removed."), 10000);
        QCOMPARE(rig.fake.count(QStringLiteral("^/Devices$"), "DELETE"), 3);
        QCOMPARE(rig.admin.devices().size(), std::size_t(1));
        // Both filters have to go first; the remaining device does not match "kitchen", so the
        // list would otherwise stay empty.
        model.chooseUser(QString());
        model.setQuery(QString());
        QTRY_COMPARE_WITH_TIMEOUT(model.rows().count(), 1, 10000); // the list asked again
        QVERIFY(!model.busy());
        model.requestDeleteAll(); // only this device left: no question
        QCOMPARE(model.confirmation(), AdminDevicesScreenModel::Confirmation::None);
    }

    void renameAndDeleteOne()
    {
        DevicesRig rig;
        WithAdminServices<AdminDevicesScreenModel> model(rig.parts(), &rig.snackBars);
        QTRY_COMPARE_WITH_TIMEOUT(model.rows().count(), 2, 10000);
        model.requestRename(1);
        QCOMPARE(model.renameText(), QStringLiteral("TV"));
        // An empty text removes the custom name, so the row falls back from "TV" to the reported
        // name "Living room".
        model.confirm(QString());
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Device name updated"), 10000);
        // Waits for the reloaded row as well as the message, because the removal question below
        // quotes the name shown.
        QTRY_COMPARE_WITH_TIMEOUT(model.rows().at(1).name, QStringLiteral("Living room"), 10000);
        rig.snackBars.clear();
        model.requestDelete(1);
        QCOMPARE(model.confirmMessage(),
                 QStringLiteral("Remove device 'Living room'? The user will need to sign in again on this device."));
        // The same confirm() serves renaming and removal; the request made before it decides which
        // one is carried out.
        model.confirm();
        QTRY_COMPARE_WITH_TIMEOUT(rig.snackBars.text(), QStringLiteral("Device deleted"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(model.rows().count(), 1, 10000);
    }
};

TARVO_TEST_GUILESS_MAIN(TestAdminDevices)
#include "test_admin_devices.moc"
