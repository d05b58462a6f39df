#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;
class UserPreferences;

// One slide of the screensaver's slideshow.
struct ScreensaverItem {
    QString name;
    // At most 1920 pixels wide.
    QString backdropUrl;
    // At most 800 pixels wide; none when the item has no logo.
    std::optional<QString> logoUrl;

    bool operator==(const ScreensaverItem &) const = default;
};

// The slides of the screensaver's slideshow: films and series of the signed-in
// server, up to 60 a batch, each batch a fresh random draw (sort key, order
// and start offset, then shuffled), restricted by the screensaver's source,
// genre and age settings and the user's parental filter.
class ScreensaverContentService {
public:
    static constexpr int kBatchSize = 60;
    static constexpr int kBackdropWidth = 1920;
    static constexpr int kLogoWidth = 800;

    struct Collaborators {
        // The active server's client; none gives empty batches.
        std::function<std::shared_ptr<MediaServerClient>()> client;
        std::shared_ptr<UserPreferences> preferences;
        // A uniform whole number in [0, bound); the process's generator when empty.
        std::function<quint32(quint32 bound)> random;
    };

    explicit ScreensaverContentService(Collaborators collaborators);

    // 0 to 60 slides; never fails (a failure gives an empty batch, or fewer slides).
    QCoro::Task<QList<ScreensaverItem>> loadBatch();

private:
    Collaborators m_c;
};

// The comma-separated ids or names of a screensaver setting, trimmed, blanks dropped.
QStringList splitScreensaverCsv(const QString &value);

// One choice of the screensaver's source pickers: a library's or
// collection's id with its name, or a genre's name twice.
struct ScreensaverSourceOption {
    QString id;
    QString label;
    bool operator==(const ScreensaverSourceOption &) const = default;
};

struct ScreensaverSourceList {
    QList<ScreensaverSourceOption> options;
    // Only the first 100 were fetched (collections).
    bool truncated = false;
};

enum class ScreensaverSourceKind { libraries, collections, genres };

// The choices the server offers: the film, series and untyped libraries of
// the user's views; the first 100 collections by name; the genres by name,
// trimmed, without blanks and repeats. A name that is missing reads
// `unknownName`. Throws what the request throws.
QCoro::Task<ScreensaverSourceList> loadScreensaverSources(std::shared_ptr<MediaServerClient> client,
                                                          ScreensaverSourceKind kind, QString unknownName);

// A stored selection against the choices offered: the ids still offered
// (kept); those no longer offered are dropped (stale), unless the list was
// truncated, where they are kept aside to be saved again (preserved).
struct ScreensaverSourceReconciliation {
    QStringList kept;
    QStringList stale;
    QStringList preserved;
};
ScreensaverSourceReconciliation reconcileScreensaverSources(const QStringList &offered, const QStringList &selected,
                                                            bool truncated);

} // namespace tarvo
