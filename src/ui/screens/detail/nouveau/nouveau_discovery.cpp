#include "ui/screens/detail/nouveau/nouveau_discovery.h"

#include <QRegularExpression>
#include <QSet>

namespace tarvo {

namespace {

QString kindOf(const AggregatedItem &item)
{
    const std::optional<QString> type = item.type();
    if (!type)
        return QStringLiteral("unknown");
    if (*type == u"Series")
        return QStringLiteral("tv");
    if (*type == u"Movie")
        return QStringLiteral("movie");
    return type->toLower();
}

QSet<QString> keySet(const AggregatedItem &item)
{
    const QStringList keys = nouveauIdentityKeys(item);
    return QSet<QString>(keys.begin(), keys.end());
}

QSet<QString> keysOf(const QList<AggregatedItem> &items)
{
    QSet<QString> keys;
    for (const AggregatedItem &item : items)
        keys.unite(keySet(item));
    return keys;
}

// The items of `from`, in order, that share no key with `excluded` or with
// an item taken before them.
QList<AggregatedItem> takeNew(const QList<AggregatedItem> &from, QSet<QString> excluded, QSet<QString> &seen)
{
    QList<AggregatedItem> out;
    for (const AggregatedItem &item : from) {
        const QSet<QString> keys = keySet(item);
        if (keys.intersects(excluded) || keys.intersects(seen))
            continue;
        seen.unite(keys);
        out.append(item);
    }
    return out;
}

} // namespace

QStringList nouveauIdentityKeys(const AggregatedItem &item)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QStringList keys;
    const QString kind = kindOf(item);
    const QString tmdb = item.tmdbId().value_or(QString()).trimmed();
    if (!tmdb.isEmpty())
        keys << QStringLiteral("tmdb:") + kind + u':' + tmdb;
    const QString name = item.name().trimmed().toLower().replace(spaces, QStringLiteral(" "));
    if (!name.isEmpty()) {
        const std::optional<std::int64_t> year = item.productionYear();
        keys << QStringLiteral("title:") + kind + u':' + name + QStringLiteral("|year:")
                    + (year ? QString::number(*year) : QString());
    }
    if (keys.isEmpty())
        keys << QStringLiteral("server:") + item.serverId() + QStringLiteral("|id:") + item.id();
    return keys;
}

QList<AggregatedItem> nouveauDedupedRelated(const std::optional<AggregatedItem> &current,
                                            const QList<AggregatedItem> &similar)
{
    QSet<QString> seen;
    return takeNew(similar, current ? keySet(*current) : QSet<QString>(), seen);
}

NouveauDiscoveryLists nouveauDiscoveryLists(const NouveauDiscoveryInputs &in)
{
    NouveauDiscoveryLists lists;
    const QList<AggregatedItem> base = in.baseRelated.mid(0, kNouveauProtectedRelated);
    const QList<AggregatedItem> tail = in.baseRelated.mid(kNouveauProtectedRelated);
    if (!in.hasSeerrState) {
        lists.related = in.baseRelated;
        return lists;
    }
    const QSet<QString> current = in.current ? keySet(*in.current) : QSet<QString>();
    if (in.showsSeerrRecommendations) {
        QSet<QString> accepted;
        lists.recommendations = takeNew(in.seerrRecommendations, current | keysOf(base), accepted);
    }
    const QSet<QString> recommended = keysOf(lists.recommendations);
    QSet<QString> acceptedTail;
    lists.related = base + takeNew(tail, recommended, acceptedTail);
    if (in.showsSeerrSimilar) {
        QSet<QString> seen = keysOf(lists.related);
        lists.related += takeNew(in.seerrSimilar, current | recommended, seen);
    }
    return lists;
}

} // namespace tarvo
