#pragma once

#include <memory>

namespace tarvo {

class AppDialogs;
class AppRouter;
class BookReaderServices;
class ServiceRegistry;
class SnackBarQueue;

// What the book reader is made with: the book's own server's client (the
// active one without a server id), the completed downloads, the plain
// preference store its keys live in, a fetcher with its byte cap and time
// limits, and the 7z extraction channel (libarchive, on a worker).
std::unique_ptr<BookReaderServices> bookReaderServices(ServiceRegistry &registry, AppRouter &router,
                                                       SnackBarQueue *snackBars, AppDialogs *dialogs);

} // namespace tarvo
