#pragma once

// What the media bar's settings offer as its sources: the libraries, the
// collections (the first 200 by name) and the genres of the signed-in
// server, as typed options; and how saved choices meet what is offered now.

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace tarvo {

class MediaServerClient;

struct SourceOption {
    QString key;
    QString label;
    bool operator==(const SourceOption &) const = default;
};

struct SourceOptions {
    QList<SourceOption> entries; // in the server's order
    bool truncated = false;      // the server may offer more than these
};

class MediaBarSourceCatalogue {
public:
    enum class Kind { libraries, collections, genres };
    virtual ~MediaBarSourceCatalogue() = default;
    // Throws when the server's answer did not come.
    virtual QCoro::Task<SourceOptions> options(Kind kind) = 0;
};

namespace media_bar_sources {

inline constexpr int kCollectionLimit = 200;

struct Reconciled {
    QStringList kept;      // saved and offered, in the saved order
    QStringList dropped;   // saved, not offered, and the offer is complete
    QStringList preserved; // saved, not offered, but the offer was cut short
    bool operator==(const Reconciled &) const = default;
};
Reconciled reconcileSources(const QSet<QString> &offered, const QStringList &saved, bool truncated);

// A list preference's text: split on "," with the empty pieces dropped, and back.
QStringList splitList(const QString &text);
QString joinList(const QStringList &keys);

std::shared_ptr<MediaBarSourceCatalogue> serverCatalogue(std::shared_ptr<MediaServerClient> client);

} // namespace media_bar_sources

} // namespace tarvo
