#include "data/summary/library_summary.h"

#include <async_support/flow_guard.h>
#include "data/models/aggregated_item.h"
#include "server_core/json_readers.h"

#include <QLoggingCategory>
#include <QPointer>
#include <async_support/co_return_copy.h>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcSummary, "tarvotv.data.summary")

const QStringList &folderTypes()
{
    static const QStringList types = {QStringLiteral("Folder"), QStringLiteral("CollectionFolder"),
                                      QStringLiteral("UserView")};
    return types;
}

SummaryQuery q(const char *type, SummaryLabel label)
{
    return {QStringList{QString::fromLatin1(type)}, label};
}

SummaryQuery folders()
{
    return {folderTypes(), SummaryLabel::folder};
}

QString counted(int n, const QString &one, const QString &many)
{
    return QString::number(n) + QLatin1Char(' ') + (n == 1 ? one : many);
}

} // namespace

QList<SummaryQuery> summaryQueriesFor(const QString &collectionType)
{
    using L = SummaryLabel;
    const QString type = collectionType.toLower();
    if (type == QLatin1String("movies"))
        return {q("Movie", L::movie), q("BoxSet", L::collection)};
    if (type == QLatin1String("tvshows"))
        return {q("Series", L::series), q("Season", L::season), q("Episode", L::episode)};
    if (type == QLatin1String("music"))
        return {q("MusicAlbum", L::album), q("Audio", L::track), q("Playlist", L::playlist)};
    if (type == QLatin1String("photos"))
        return {folders()};
    if (type == QLatin1String("homevideos"))
        return {folders(), q("Video", L::video)};
    if (type == QLatin1String("boxsets"))
        return {q("BoxSet", L::collection), q("Movie", L::movie), q("Series", L::series)};
    if (type == QLatin1String("playlists"))
        return {q("Playlist", L::playlist), q("Audio", L::track), q("Movie", L::movie), q("Episode", L::episode)};
    if (type == QLatin1String("books"))
        return {q("Book", L::book), q("AudioBook", L::audiobook)};
    if (type == QLatin1String("livetv"))
        return {q("LiveTvChannel", L::channel), folders()};
    if (type == QLatin1String("folders"))
        return {folders(), q("Movie", L::movie), q("Series", L::series), q("Playlist", L::playlist),
                q("Audio", L::track), q("Book", L::book)};
    return {q("Movie", L::movie), q("Series", L::series), q("MusicAlbum", L::album), q("Audio", L::track),
            q("Playlist", L::playlist), q("Book", L::book), q("BoxSet", L::collection), folders(),
            q("LiveTvChannel", L::channel)};
}

QString summaryPart(SummaryLabel label, int n, const AppLocalizations &l10n)
{
    switch (label) {
    case SummaryLabel::movie: return counted(n, l10n.movie(), l10n.movies());
    case SummaryLabel::collection: return counted(n, l10n.collection(), l10n.collections());
    case SummaryLabel::series: return counted(n, l10n.series(), l10n.series());
    case SummaryLabel::season: return counted(n, l10n.season(), l10n.seasonsHeading());
    case SummaryLabel::episode: return l10n.episodeCount(n);
    case SummaryLabel::album: return counted(n, l10n.album(), l10n.albums());
    case SummaryLabel::track: return l10n.trackCount(n);
    case SummaryLabel::video: return counted(n, l10n.videoHeading(), l10n.videoHeading());
    case SummaryLabel::playlist: return counted(n, l10n.playlist(), l10n.playlists());
    case SummaryLabel::book: return l10n.booksCount(n);
    case SummaryLabel::audiobook: return l10n.audiobookCountLabel(n);
    case SummaryLabel::folder: return counted(n, l10n.folder(), l10n.folders());
    case SummaryLabel::channel: return counted(n, l10n.channels(), l10n.channels());
    }
    return {};
}

LibrarySummaryService::LibrarySummaryService(Counter counter, QObject *parent)
    : QObject(parent)
    , m_counter(std::move(counter))
{
}

QString LibrarySummaryService::key(const QString &locale, const QString &serverId, const QString &libraryId)
{
    return locale + QLatin1Char(':') + serverId + QLatin1Char(':') + libraryId;
}

std::optional<QString> LibrarySummaryService::cached(const QString &locale, const QString &serverId,
                                                     const QString &libraryId) const
{
    const auto it = m_cache.constFind(key(locale, serverId, libraryId));
    if (it == m_cache.cend())
        return std::nullopt;
    return *it;
}

QCoro::Task<QString> LibrarySummaryService::summary(AggregatedItem library, AppLocalizations l10n)
{
    const QString collectionType = jsonread::text(library.raw("CollectionType"), "CollectionType").value_or(QString());
    if (collectionType.isEmpty())
        co_return QString();
    const QString cacheKey = key(l10n.localeName(), library.serverId(), library.id());
    if (const auto it = m_cache.constFind(cacheKey); it != m_cache.cend())
        co_return copyOf(*it);
    if (const auto pending = m_pending.value(cacheKey))
        co_return co_await SharedOutcome<QString>::wait(pending);

    auto outcome = std::make_shared<SharedOutcome<QString>>();
    m_pending.insert(cacheKey, outcome);
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const FlowTicket cached = m_cacheLife.join(this); // stale once the cache is cleared
    const QString text = co_await compute(library.serverId(), library.id(), collectionType, l10n);
    if (alive) {
        if (m_pending.value(cacheKey) == outcome)
            m_pending.remove(cacheKey);
        if (!text.isEmpty() && cached)
            m_cache.insert(cacheKey, text);
    }
    outcome->setValue(text);
    co_return text;
}

QCoro::Task<QString> LibrarySummaryService::compute(QString serverId, QString libraryId, QString collectionType,
                                                    AppLocalizations l10n)
{
    const Counter counter = m_counter;
    QStringList parts;
    for (const SummaryQuery &query : summaryQueriesFor(collectionType)) {
        int count = 0;
        try {
            count = co_await counter(serverId, libraryId, query.itemTypes);
        } catch (const std::exception &error) {
            qCDebug(lcSummary) << "[LibrarySummary] a count failed and counts 0:" << error.what();
        }
        if (count >= 1)
            parts.append(summaryPart(query.label, count, l10n));
        if (parts.size() == 3)
            break;
    }
    co_return parts.join(QStringLiteral(" • "));
}

void LibrarySummaryService::handleMessage(const ServerWebSocketMessage &message)
{
    if (std::holds_alternative<LibraryChangedMessage>(message))
        clear();
}

void LibrarySummaryService::clear()
{
    m_cache.clear();
    m_pending.clear();
    m_cacheLife.cancel();
}

} // namespace tarvo
