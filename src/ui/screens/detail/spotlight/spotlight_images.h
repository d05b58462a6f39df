#pragma once

// The pictures of the spotlight layout's cards and grids. An item comes
// either from the media server or from the request service (server
// "seerr", or an id that begins with "tmdb:"): only the first kind is ever
// given a server address, the second gets movie-database pictures under
// the image root (a setting). Pure.

#include "data/models/aggregated_item.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class QRandomGenerator;

namespace tarvo {

class ImageApi;
struct SeerrDiscoverItem;

// An item known to the media server: not "seerr", no "tmdb:" id.
bool spotlightIsServerItem(const AggregatedItem &item);

// A poster or portrait of an item in a card or a grid cell: the server's
// primary picture (360 high) when tagged, else the movie database's poster
// ("w342") or portrait ("w500"), else a server box set's untagged primary
// picture; none otherwise.
std::optional<QString> spotlightItemImageUrl(const ImageApi &images, const AggregatedItem &item,
                                             const QString &imageRoot);
// A person's portrait: the server's when an id (not "tmdb:") and a tag are
// given, else the movie database's profile picture at `size`.
std::optional<QString> spotlightPersonImageUrl(const ImageApi &images, int maxHeight, const QString &profilePath,
                                               const QString &imageRoot, const QString &id = {},
                                               const QString &tag = {}, const char *size = "w185");
std::optional<QString> spotlightSeerrPosterUrl(const QString &imageRoot, const QString &posterPath);
std::optional<QString> spotlightSeerrBackdropUrl(const QString &imageRoot, const QString &backdropPath);
// A 16:9 picture of an item: its thumb, its backdrop, its parent's
// backdrop (all 640 wide), the movie database's backdrop, else `fallback`.
std::optional<QString> spotlightLandscapeImageUrl(const ImageApi &images, const AggregatedItem &item,
                                                  const QString &imageRoot,
                                                  const std::optional<QString> &fallback = std::nullopt);

// A picture a person page may show behind its hero or one of its cards.
struct PersonBackdropCandidate {
    QString key; // "local:<id>:<tag>" or "tmdb:<path>"
    QString heroUrl;
    QString cardUrl;
    bool operator==(const PersonBackdropCandidate &) const = default;
};

// The first backdrop of each filmography title, each picture once.
QList<PersonBackdropCandidate> collectPersonLocalBackdrops(const ImageApi &images,
                                                           const QList<AggregatedItem> &filmography);
// The backdrop of each request-service credit, each path once.
QList<PersonBackdropCandidate> collectPersonSeerrBackdrops(const QString &imageRoot,
                                                           const std::vector<SeerrDiscoverItem> &credits);
// A card picture: one not used yet (from the preferred pool first), marked
// used; else any, repeats allowed; none without candidates.
std::optional<QString> randomPickBackdrop(const QList<PersonBackdropCandidate> &all,
                                          const QList<PersonBackdropCandidate> &preferred, QRandomGenerator &random,
                                          QSet<QString> &used);
// The pictures of the person cards "filmography", "appearances" and
// "crew" (an entry without a picture is left out), avoiding the hero's.
QMap<QString, QString> personCardBackdropsFor(const QList<PersonBackdropCandidate> &cast,
                                              const QList<PersonBackdropCandidate> &crew,
                                              const QList<PersonBackdropCandidate> &local,
                                              const std::optional<QString> &heroKey, QRandomGenerator &random);

} // namespace tarvo
