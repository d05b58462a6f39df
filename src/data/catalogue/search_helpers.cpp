/*
 * Tidies search results: titles are matched by ids first and by name and year only when they share
 * no kind of id, matches are grouped, and each group yields one result. Channels take a separate
 * path, where they are ranked by how closely the query fits and cut to a short list. Apart from
 * the compiled patterns nothing is kept between calls, and the returned lists hold copies, so the
 * input lists stay as they were.
 */
#include "data/catalogue/search_helpers.h"

#include <nlohmann/json.hpp>

#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace tarvo {

bool isVodLibrary(const QString &name)
{
    // "vod" must stand as a word of its own: "My VOD" and "vod_2" match, "Vodka" does not. The
    // underscore counts as a separator here, which a plain word boundary would not allow.
    static const QRegularExpression vod(QStringLiteral("(^|[^a-z0-9])vod([^a-z0-9]|$)"), QRegularExpression::CaseInsensitiveOption);
    return vod.match(name).hasMatch();
}

QString searchIdentityTitle(const QString &title)
{
    static const QRegularExpression tail(
        QStringLiteral("\\s*\\((?:\\d{4}(?:\\s*-\\s*\\d{4})?|english|spanish|french|german|italian|portuguese|chinese|mandarin|"
                       "cantonese|japanese|korean|hindi|multi(?: audio)?)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString t = title.trimmed();
    // Strips one bracket per turn from the end: "Heat (1995) (English)" becomes "Heat (1995)",
    // then "Heat". Each match shortens the text, so the loop ends.
    while (true) {
        const auto m = tail.match(t);
        if (!m.hasMatch())
            break;
        t = t.left(m.capturedStart()).trimmed();
    }
    return t.toLower().replace(spaces, QStringLiteral(" "));
}

namespace {

QMap<QString, QString> identifierMap(const AggregatedItem &item)
{
    QMap<QString, QString> out;
    const auto ids = item.providerIds();
    for (auto it = ids.begin(); it != ids.end(); ++it) {
        // Lower case makes "Tmdb" and "tmdb" one key, and values that differ only in case compare
        // equal later.
        const QString key = it.key().toLower();
        const QString value = it.value().trimmed();
        if ((key == QLatin1String("tmdb") || key == QLatin1String("tvdb") || key == QLatin1String("imdb")) && !value.isEmpty())
            out.insert(key, value.toLower());
    }
    return out;
}

} // namespace

bool sameSearchTitle(const AggregatedItem &a, const AggregatedItem &b)
{
    if (a.serverId() != b.serverId())
        return false;
    const auto typeA = a.type(), typeB = b.type();
    if (typeA != typeB)
        return false;
    if (!a.id().isEmpty() && a.id() == b.id())
        return true;
    const QString t = typeA.value_or(QString());
    if (t != QLatin1String("Movie") && t != QLatin1String("Series") && t != QLatin1String("MusicVideo"))
        return false;
    const auto idsA = identifierMap(a), idsB = identifierMap(b);
    bool shared = false;
    // One differing id outweighs those that agree: equal tmdb but different imdb ids mean two
    // titles. An id that only one side has is no evidence.
    for (auto it = idsA.begin(); it != idsA.end(); ++it) {
        if (!idsB.contains(it.key()))
            continue;
        shared = true;
        if (idsB.value(it.key()) != it.value())
            return false;
    }
    if (shared)
        return true;
    const auto yearA = a.productionYear();
    if (a.name().trimmed().isEmpty() || !yearA)
        return false;
    // yearA is set here, so a missing year on the other side cannot match.
    if (yearA == b.productionYear())
        return searchIdentityTitle(a.name()) == searchIdentityTitle(b.name());
    return false;
}

AggregatedItemList preferLocalSearchResults(const AggregatedItemList &items)
{
    std::vector<std::vector<const AggregatedItem *>> groups;
    for (const auto &item : items) {
        bool placed = false;
        for (auto &group : groups) {
            // An item must match every member, because sameness does not carry over: the first may
            // share a tmdb id with the second, and the second an imdb id with the third, while
            // first and third have none in common.
            if (std::all_of(group.begin(), group.end(), [&](const AggregatedItem *m) { return sameSearchTitle(*m, item); })) {
                group.push_back(&item);
                placed = true;
                break;
            }
        }
        if (!placed)
            groups.push_back({&item});
    }
    AggregatedItemList out;
    out.reserve(groups.size());
    for (const auto &group : groups) {
        auto local = std::find_if(group.begin(), group.end(),
                                  [](const AggregatedItem *m) { return jsonread::strView(m->raw("TarvoSource")) == "local"; });
        out.push_back(local != group.end() ? **local : *group.front());
    }
    return out;
}

AggregatedItemList matchSearchChannels(const AggregatedItemList &channels, const QString &rawQuery)
{
    const QString query = rawQuery.trimmed().toLower();
    // An empty query would be a prefix of each name and so match all channels.
    if (query.isEmpty() || query.startsWith(QLatin1String("studio:")))
        return {};
    struct Ranked {
        const AggregatedItem *channel;
        int rank;
        QString number;
        QString name;
    };
    std::vector<Ranked> ranked;
    for (const auto &channel : channels) {
        const QString number = jsonread::idText(channel.raw("ChannelNumber")).value_or(QString());
        const QString name = channel.name();
        const QString lowered = name.toLower();
        const Json *program = channel.raw("CurrentProgram");
        const QString programName = program && program->is_object() ? jsonread::str(jsonread::find(*program, "Name")).toLower() : QString();
        // 5 means no match, and lower ranks come first. For the query "5", a channel numbered "5"
        // gets 0 and another named "5 Live" gets 2.
        int rank = 5;
        if (number == query)
            rank = 0;
        else if (lowered == query)
            rank = 1;
        else if (lowered.startsWith(query))
            rank = 2;
        else if (lowered.contains(query))
            rank = 3;
        else if (programName.contains(query))
            rank = 4;
        if (rank < 5)
            ranked.push_back({&channel, rank, number, name});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        // Two numeric channel numbers compare by value, so "9" comes before "10", which text order
        // would reverse.
        bool okA = false, okB = false;
        const double na = a.number.toDouble(&okA), nb = b.number.toDouble(&okB);
        if (okA && okB)
            return na < nb;
        return a.name < b.name;
    });
    AggregatedItemList out;
    for (std::size_t i = 0; i < ranked.size() && i < 24; ++i)
        out.push_back(*ranked[i].channel);
    return out;
}

} // namespace tarvo
