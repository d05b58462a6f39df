#pragma once

// Several QtTest classes share one test program: each test file ends with
// TARVO_TEST_MAIN(Class) (or TARVO_TEST_GUILESS_MAIN / TARVO_TEST_APPLESS_MAIN,
// the counterparts of QTEST_MAIN and its kin) instead of a main() of its own,
// and the program's main (test_main.cpp) runs the class named by its first
// argument:
//
//     tests_server TestTransport -v2 someFunction
//
// ctest starts one entry per class, so names, timeouts and environments stay
// per class.

#include <QCoreApplication>
#include <QtTest/qtest.h>

#include <memory>

namespace tarvo::test {

// Makes the application object the class runs in (none for APPLESS).
using AppFactory = std::unique_ptr<QCoreApplication> (*)(int &argc, char **argv);
using ClassRunner = int (*)(int argc, char **argv);

struct TestClassRegistration
{
    TestClassRegistration(const char *name, void (*initMain)(), AppFactory makeApp, ClassRunner run);
};

template <typename App>
std::unique_ptr<QCoreApplication> makeTestApp(int &argc, char **argv)
{
    auto app = std::make_unique<App>(argc, argv);
    app->setAttribute(Qt::AA_Use96Dpi, true);
    return app;
}

inline std::unique_ptr<QCoreApplication> noTestApp(int &, char **)
{
    return nullptr;
}

template <typename TestObject>
int runTestClass(int argc, char **argv)
{
    TestObject tc;
    return QTest::qExec(&tc, argc, argv);
}

} // namespace tarvo::test

#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#define TARVO_TEST_DEFAULT_APP QApplication
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#define TARVO_TEST_DEFAULT_APP QGuiApplication
#else
#define TARVO_TEST_DEFAULT_APP QCoreApplication
#endif

#define TARVO_TEST_REGISTER(TestObject, factory)                                                                      \
    static const ::tarvo::test::TestClassRegistration tarvoTestRegistration_##TestObject(                             \
        #TestObject, &QTest::Internal::callInitMain<TestObject>, factory, &::tarvo::test::runTestClass<TestObject>);

// The application object QTEST_MAIN would make in this file.
#define TARVO_TEST_MAIN(TestObject)                                                                                   \
    TARVO_TEST_REGISTER(TestObject, &::tarvo::test::makeTestApp<TARVO_TEST_DEFAULT_APP>)
#define TARVO_TEST_GUILESS_MAIN(TestObject)                                                                           \
    TARVO_TEST_REGISTER(TestObject, &::tarvo::test::makeTestApp<QCoreApplication>)
#define TARVO_TEST_APPLESS_MAIN(TestObject) TARVO_TEST_REGISTER(TestObject, &::tarvo::test::noTestApp)
