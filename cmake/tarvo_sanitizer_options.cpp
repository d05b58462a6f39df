// Run-time defaults of the sanitizers for the test programs of a TARVO_SANITIZE
// build (also for tests that set an environment of their own); ASAN_OPTIONS and
// UBSAN_OPTIONS in the environment still apply on top.
//
// Leak checking is off: Qt, fontconfig and the D-Bus library keep process-wide
// caches that they never free, and every test program would be reported for
// them. Run one program with ASAN_OPTIONS=detect_leaks=1 to look for leaks.
//
// Freed memory waits in a quarantine of 64 MB instead of 256 MB before it is
// handed out again: a program that starts the application frees that much
// within seconds, so the larger quarantine mostly made the kernel hand out and
// clear fresh pages (230,000 page faults of a short end-to-end test became
// 171,000; three such tests, three pairs: 53.4 s of processor time before,
// 50.5 s after). A use after free is still found while the freed block is
// among the last 64 MB freed.

extern "C" const char *__asan_default_options()
{
    return "detect_leaks=0:detect_stack_use_after_return=0:check_initialization_order=1:quarantine_size_mb=64";
}

extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
