// Settings of the application's allocator, compiled into every program that
// runs on it (see tarvo_use_app_allocator).
#include <mimalloc.h>

namespace {

// mimalloc gives the pages of freed memory back to the system 25 ms after
// they became free by default. A large list answer's tree is built on a
// worker thread and freed on the UI thread; the worker's next large answer
// takes those pages again, and with the default many had been given back by
// then and were faulted in anew while the tree was built: a 10,000-item answer
// (28 MB of text) took 220-320 ms to decode here, 85 ms with a delay of one
// second. Memory is still given back, a second after it was freed.
const bool kDecommitDelaySet = [] {
    mi_option_set(mi_option_decommit_delay, 1000);
    return true;
}();

} // namespace
