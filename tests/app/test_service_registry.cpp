/*
 * Exercises the service registry through the life of a registration: made on first request, shared
 * afterwards, disposed when unregistered, replaced or reset. Small structs stand in for services,
 * and counters captured by the factories and disposers show when each one runs. Handles are tested
 * apart from direct lookups, because they must follow a replaced instance yet stop working once
 * their run has ended.
 */
#include "util/services/service_registry.h"

#include <QCoroTimer>
#include "fakes/await_task.h"
#include "test_registry.h"
#include <QTimer>

using namespace tarvo;

namespace registry_test {
// The value tells a used instance from a newly made one, which starts at 0.
struct Counter {
    int value = 0;
};
struct Other {
    std::vector<std::string> *log = nullptr;
};
struct Third {};
} // namespace registry_test
using namespace registry_test;

class ServiceRegistryTest : public QObject {
    Q_OBJECT
private slots:
    void lazySingletonIsCreatedOnceOnFirstRequest()
    {
        ServiceRegistry registry;
        int created = 0;
        registry.registerLazySingleton<Counter>([&] { ++created; return std::make_shared<Counter>(); });
        // Registering alone must not call the factory; the type counts as registered but not yet
        // created.
        QCOMPARE(created, 0);
        QVERIFY(registry.isRegistered<Counter>());
        QVERIFY(!registry.isCreated<Counter>());
        auto a = registry.get<Counter>();
        auto b = registry.get<Counter>();
        QCOMPARE(created, 1);
        QCOMPARE(a.get(), b.get());
    }

    void unknownTypeIsAnError()
    {
        ServiceRegistry registry;
        // The same missing type throws from get but gives null from maybeGet, so callers choose
        // how absence is reported.
        QVERIFY_THROWS_EXCEPTION(ServiceNotRegistered, registry.get<Counter>());
        QVERIFY(registry.maybeGet<Counter>() == nullptr);
        registry.unregister<Counter>(); // silent
    }

    // What a screen's wiring is handed: a required service fails at once,
    // naming itself and who needs it; a per-session handle follows the
    // instance remade for each session; a while-signed-in one is empty
    // while nothing is registered.
    void requiredAndPerSessionServices()
    {
        ServiceRegistry registry;
        try {
            registry.required<Counter>("The test screen");
            QFAIL("a missing required service was handed out");
        } catch (const MissingRequiredService &error) {
            // The message holds the type's qualified name, so renaming Counter or its namespace
            // changes the expected text.
            QCOMPARE(QString::fromUtf8(error.what()),
                     QStringLiteral("The test screen needs registry_test::Counter, which is not registered"));
        }
        // perSession refuses a missing service when the handle is made, while whenRegistered
        // accepts it and gives an empty handle.
        QVERIFY_THROWS_EXCEPTION(MissingRequiredService, registry.perSession<Counter>("The test screen"));
        const SessionService<Other> signedIn = registry.whenRegistered<Other>();
        QVERIFY(!signedIn.current());

        registry.registerLazySingleton<Counter>([] { return std::make_shared<Counter>(); });
        const SessionService<Counter> session = registry.perSession<Counter>("The test screen");
        QVERIFY(!registry.isCreated<Counter>()); // the handle makes nothing before it is asked
        // Holding this pointer keeps the old instance alive past unregister, so the new one cannot
        // reuse its address and the comparison below stays meaningful.
        const std::shared_ptr<Counter> first = session.current();
        first->value = 1;
        registry.unregister<Counter>(); // a session switch remakes it
        registry.registerLazySingleton<Counter>([] { return std::make_shared<Counter>(); });
        QVERIFY(session.current());
        QVERIFY(session.current() != first);
        QCOMPARE(session.current()->value, 0);
        // The handle made before Other was registered finds it now, so it looks the service up at
        // each call.
        registry.registerSingleton(std::make_shared<Other>());
        QVERIFY(signedIn.current());
    }

    // Handles given out during a run see nothing once it ended: neither after
    // the reset that ends it, also of what is registered again, nor once the
    // registry is gone.
    void handlesEndWithTheRun()
    {
        // Held by pointer so that the registry can be destroyed while handles to it still exist.
        auto registry = std::make_unique<ServiceRegistry>();
        registry->registerSingleton(std::make_shared<Counter>());
        const SessionService<Counter> session = registry->whenRegistered<Counter>();
        const RegistryRef run = registry->ref();
        QVERIFY(session.current());
        QCOMPARE(run.get(), registry.get());
        // This calls the registry's own reset and ends the run; registry.reset() further down is
        // the unique_ptr's and destroys the registry.
        registry->reset();
        // With Counter registered again, an empty old handle shows that it is bound to the ended
        // run and not merely missing its service.
        registry->registerSingleton(std::make_shared<Counter>());
        QVERIFY(!session.current());
        QVERIFY(!run.get());
        QVERIFY(registry->whenRegistered<Counter>().current());
        const SessionService<Counter> later = registry->whenRegistered<Counter>();
        registry.reset();
        QVERIFY(!later.current());
        // After the registry is gone, current gives null but awaiting currentAsync throws.
        QVERIFY_THROWS_EXCEPTION(ServiceNotRegistered, test::awaitTask(later.currentAsync()));
    }

    void disposerRunsOnlyForExistingInstances()
    {
        ServiceRegistry registry;
        int disposed = 0;
        registry.registerLazySingleton<Counter>([] { return std::make_shared<Counter>(); },
                                                [&](Counter &) { ++disposed; });
        // Nothing requested the Counter, so there is no instance to hand to the disposer.
        registry.unregister<Counter>();
        QCOMPARE(disposed, 0);
        // Adding 1 + value checks both the call count and the instance: one call with value 10
        // gives 11, two would give 22, and a fresh Counter only 1.
        registry.registerLazySingleton<Counter>([] { return std::make_shared<Counter>(); },
                                                [&](Counter &c) { disposed += 1 + c.value; });
        registry.get<Counter>()->value = 10;
        registry.unregister<Counter>();
        QCOMPARE(disposed, 11);
        QVERIFY(!registry.isRegistered<Counter>());
    }

    void reRegisteringDisposesTheOldInstance()
    {
        ServiceRegistry registry;
        int disposed = 0;
        registry.registerSingleton<Counter>(std::make_shared<Counter>(), [&](Counter &) { ++disposed; });
        // The replacement has no disposer, so the count of 1 can only come from the first
        // instance.
        registry.registerSingleton<Counter>(std::make_shared<Counter>());
        QCOMPARE(disposed, 1);
    }

    void resetDisposesInReverseRegistrationOrder()
    {
        ServiceRegistry registry;
        std::vector<std::string> log;
        registry.registerSingleton<Counter>(std::make_shared<Counter>(), [&](Counter &) { log.push_back("counter"); });
        registry.registerSingleton<Other>(std::make_shared<Other>(), [&](Other &) { log.push_back("other"); });
        registry.reset();
        // Last registered goes first, so a service is disposed before those registered ahead of
        // it.
        QCOMPARE(log, (std::vector<std::string>{"other", "counter"}));
        QCOMPARE(registry.size(), std::size_t(0));
    }

    void asyncSingletonIsAwaitedAndShared()
    {
        ServiceRegistry registry;
        int created = 0;
        registry.registerLazySingletonAsync<Counter>([&]() -> QCoro::Task<std::shared_ptr<Counter>> {
            ++created;
            QTimer timer;
            timer.start(10);
            // Waiting on the timer makes the factory really suspend, so the instance is not ready
            // when getAsync returns.
            co_await timer;
            co_return std::make_shared<Counter>();
        });
        // Until the async factory has finished, a plain get throws as if the type were not
        // registered.
        QVERIFY_THROWS_EXCEPTION(ServiceNotRegistered, registry.get<Counter>());
        auto task = registry.getAsync<Counter>();
        // waitFor runs an event loop until the task ends; without one the timer would never fire.
        auto instance = QCoro::waitFor(std::move(task));
        QVERIFY(instance);
        QCOMPARE(registry.get<Counter>().get(), instance.get());
        QCOMPARE(created, 1);
    }

    void factoryMayRequestOtherServices()
    {
        ServiceRegistry registry;
        registry.registerLazySingleton<Counter>([] { auto c = std::make_shared<Counter>(); c->value = 7; return c; });
        int seen = 0;
        // This factory runs inside get<Third> and calls get<Counter> on the same registry, so get
        // must allow re-entry while another service is being created.
        registry.registerLazySingleton<Third>([&] {
            seen = registry.get<Counter>()->value;
            return std::make_shared<Third>();
        });
        QVERIFY(registry.get<Third>());
        QCOMPARE(seen, 7);
        QVERIFY(registry.isCreated<Counter>());
    }
};

TARVO_TEST_GUILESS_MAIN(ServiceRegistryTest)
#include "test_service_registry.moc"
