/*
 * Assembles the book reader's services: clients, downloads and preferences are shared from the
 * registry, while the fetcher is made new for each reader. The router, snack bars and dialogs are
 * borrowed pointers that must outlive the result.
 */
#include "di/book_reader_screen_wiring.h"

#include "auth/services/media_server_client_factory.h"
#include "data/books/book_fetcher.h"
#include "data/repositories/offline_repository.h"
#include "ui/screens/books/book_reader_screen_model.h"
#include "util/services/service_registry.h"

#include <archive_extract/archive_extract.h>
#include <async_support/clock.h>
#include <typed_preference_store/preference_store.h>

namespace tarvo {

std::unique_ptr<BookReaderServices> bookReaderServices(ServiceRegistry &registry, AppRouter &router,
                                                       SnackBarQueue *snackBars, AppDialogs *dialogs)
{
    const char *const screen = "The book reader";
    auto services = std::make_unique<BookReaderServices>(nullptr);
    services->clients = registry.required<MediaServerClientFactory>(screen);
    services->offline = registry.required<OfflineRepository>(screen);
    services->store = registry.required<PreferenceStore>(screen);
    services->fetcher = std::make_shared<BookFetcher>();
    services->clock = Clock::system();
    // Captures nothing, so it can run on a worker thread without sharing state with the reader. It
    // returns no value; an exception from the extraction passes straight to the caller.
    services->sevenZip = [](const QString &archivePath, const QString &destinationPath) {
        archive::extract7z(archivePath, destinationPath);
    };
    services->router = &router;
    services->snackBars = snackBars;
    services->dialogs = dialogs;
    return services;
}

} // namespace tarvo
