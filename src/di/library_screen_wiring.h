#pragma once

#include <memory>

namespace tarvo {

class FavoritesServices;
class ItemDetailServices;
class MusicBrowseServices;
class BookBrowseServices;
class FolderBrowseServices;
class GenreGridServices;
class LibraryBrowseServices;
class ServiceRegistry;
class AppRouter;
class DetailPlayLaunch;

// What the library grid pages are made with: each page's view model gets the
// client of the route's server (else the active one), the preferences, the
// user-data overlay and the parental filter at the moment the page opens;
// external ratings for the active server. The companion plugin's own
// ratings are not reachable yet, so the my-rating order is not offered.
// A list plays through the item pages' launcher, from the page on top.
std::unique_ptr<LibraryBrowseServices> libraryBrowseServices(ServiceRegistry &registry, AppRouter &router,
                                                             std::shared_ptr<DetailPlayLaunch> launcher);

// The folder browser's view model gets the client of the route's server
// (else the active one), the libraries of that server for the top level and
// the parental filter at the moment the page opens.
std::unique_ptr<FolderBrowseServices> folderBrowseServices(ServiceRegistry &registry);

// The genre grids ask the active server, with the grouping setting of the
// moment each load starts.
std::unique_ptr<GenreGridServices> genreGridServices(ServiceRegistry &registry);

// The favourites of the active server, with the user-data overlay, the
// external ratings and the parental filter of the moment.
std::unique_ptr<FavoritesServices> favoritesServices(ServiceRegistry &registry);

// The music library page gets the active server's client and row loader at
// the moment it opens; a track starts through the item pages' start entry.
std::unique_ptr<MusicBrowseServices> musicBrowseServices(ServiceRegistry &registry, const ItemDetailServices &detail);

// The book library page gets the active server's client and row loader at
// the moment it opens.
std::unique_ptr<BookBrowseServices> bookBrowseServices(ServiceRegistry &registry);

} // namespace tarvo
