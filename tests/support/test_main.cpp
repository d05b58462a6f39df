// The main of every test program: runs the test class named by the first
// argument (see test_registry.h), or the only one when the program has one.

#include "test_registry.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace tarvo::test {
namespace {

struct Entry
{
    void (*initMain)();
    AppFactory makeApp;
    ClassRunner run;
};

std::map<std::string, Entry> &registry()
{
    static std::map<std::string, Entry> classes;
    return classes;
}

int usage(const char *program)
{
    std::fprintf(stderr, "Usage: %s TEST_CLASS [QtTest options and functions]\nTest classes:\n", program);
    for (const auto &[name, entry] : registry())
        std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}

} // namespace

TestClassRegistration::TestClassRegistration(const char *name, void (*initMain)(), AppFactory makeApp,
                                             ClassRunner run)
{
    if (!registry().emplace(name, Entry{initMain, makeApp, run}).second) {
        std::fprintf(stderr, "Test class %s is registered twice\n", name);
        std::abort();
    }
}

} // namespace tarvo::test

int main(int argc, char **argv)
{
    using namespace tarvo::test;
    auto &classes = registry();
    auto chosen = argc > 1 ? classes.find(argv[1]) : classes.end();
    if (chosen != classes.end()) {
        // The class name is the program's, not QtTest's: drop it.
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        argv[--argc] = nullptr;
    } else if (classes.size() == 1) {
        chosen = classes.begin();
    } else {
        if (argc > 1)
            std::fprintf(stderr, "No test class %s\n", argv[1]);
        return usage(argv[0]);
    }
    chosen->second.initMain();
    const std::unique_ptr<QCoreApplication> app = chosen->second.makeApp(argc, argv);
    return chosen->second.run(argc, argv);
}
