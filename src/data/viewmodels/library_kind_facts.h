#pragma once

// What the library's views ask of the kind of list a grid shows: whether it
// is music, songs, books, playlists, series,
// films or series, a genre's or studio's list, and whether the video filters
// apply. It reads its view model's kind; the view model publishes it with
// its own properties, each told only when its value moved.

#include "util/models/property_notifier.h"

#include <QObject>
#include <QString>

namespace tarvo {

class LibraryBrowseViewModel;

class LibraryKindFacts : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isMusicBrowse READ isMusicBrowse NOTIFY isMusicBrowseChanged)
    Q_PROPERTY(bool isSongsBrowse READ isSongsBrowse NOTIFY isSongsBrowseChanged)
    Q_PROPERTY(bool isBookLibrary READ isBookLibrary NOTIFY isBookLibraryChanged)
    Q_PROPERTY(bool isPlaylistBrowse READ isPlaylistBrowse NOTIFY isPlaylistBrowseChanged)
    Q_PROPERTY(bool isSeriesLibrary READ isSeriesLibrary NOTIFY isSeriesLibraryChanged)
    Q_PROPERTY(bool isMovieOrSeriesLibrary READ isMovieOrSeriesLibrary NOTIFY isMovieOrSeriesLibraryChanged)
    Q_PROPERTY(bool isFilterBrowse READ isFilterBrowse NOTIFY isFilterBrowseChanged)
    Q_PROPERTY(bool supportsVideoFilters READ supportsVideoFilters NOTIFY supportsVideoFiltersChanged)

public:
    explicit LibraryKindFacts(LibraryBrowseViewModel &viewModel);

    bool isMusicBrowse() const;
    bool isSongsBrowse() const;
    bool isBookLibrary() const;
    bool isPlaylistBrowse() const;
    bool isSeriesLibrary() const;
    bool isMovieOrSeriesLibrary() const;
    bool isFilterBrowse() const;
    bool supportsVideoFilters() const;

    void startNotifier() { m_notifier.start(); }
    void publish() { m_notifier.publish(); }

signals:
    void isMusicBrowseChanged();
    void isSongsBrowseChanged();
    void isBookLibraryChanged();
    void isPlaylistBrowseChanged();
    void isSeriesLibraryChanged();
    void isMovieOrSeriesLibraryChanged();
    void isFilterBrowseChanged();
    void supportsVideoFiltersChanged();

private:
    const LibraryBrowseViewModel &m_viewModel;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
