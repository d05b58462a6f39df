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
//
// Large OS pages (mi_option_large_os_pages, 2 MiB transparent huge pages) are
// left off, mimalloc's default (MIMALLOC_LARGE_OS_PAGES=1 turns them on for a
// run). They would make first touches of new memory cheap: every decoded
// poster the image cache keeps is new memory, and on the virtual machine measured touching a
// 345 KB image for the first time costs about 2 ms, as much as decoding it
// (bench/artwork_cache: cache/bare 1.47-1.90 without, 1.15-1.20 with; its
// bare decode that keeps its images as the cache does is as slow as the
// cache). But the process then holds more memory: with the memory cache full
// (600 posters, 207 MB of pixels) its peak grew from 253 MB to 280-355 MB,
// at start-up to the user picker 200-207 MB against 207-208 MB, and list
// decoding gained nothing. Memory is the scarcer resource on the devices the
// small cache tiers are for, and on ordinary hardware a page's first touch
// costs a fraction of what it does here.
const bool kDecommitDelaySet = [] {
    mi_option_set(mi_option_decommit_delay, 1000);
    return true;
}();

} // namespace
