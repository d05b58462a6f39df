/*
 * Supplies display decisions for item details and cards: readable overview text, whether a
 * description is hidden, how far an item has been watched and whether it gets a watched badge. The
 * functions keep no state between calls apart from two compiled patterns, and none of them changes
 * its input.
 */
#include "data/catalogue/overview_text.h"

#include "data/models/aggregated_item.h"

#include <QRegularExpression>

namespace tarvo {

// Tags are removed before references are decoded, so "&lt;b&gt;" ends up as the visible text "<b>"
// instead of being stripped as markup. References are decoded in one pass: "&amp;lt;" becomes
// "&lt;" and is not decoded again.
QString cleanOverview(const std::optional<QString> &overview)
{
    if (!overview || overview->isEmpty())
        return {};
    // The word boundary requires a letter, digit or underscore right after "<" or "</", so the
    // spaced comparison "a < b > c" stays in the text.
    static const QRegularExpression tag(QStringLiteral("<\\/?[a-z0-9]*\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression reference(QStringLiteral("&(#x?[0-9a-f]+|[a-z][a-z0-9]*);"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString text = *overview;
    text.remove(tag);
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QString body = m.captured(1).toLower();
        std::optional<QString> replacement;
        if (body.startsWith(QLatin1String("#x")) || body.startsWith(QLatin1String("#"))) {
            const bool hex = body.startsWith(QLatin1String("#x"));
            bool ok = false;
            const qulonglong code = body.mid(hex ? 2 : 1).toULongLong(&ok, hex ? 16 : 10);
            // Accepts Unicode code points up to the maximum but not surrogates, which are no
            // characters by themselves. "&#65;" and "&#x41;" both give "A"; a number that fails
            // the check keeps its original text.
            if (ok && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                const char32_t cp = char32_t(code);
                replacement = QString::fromUcs4(&cp, 1);
            }
        } else if (body == QLatin1String("amp")) {
            replacement = QStringLiteral("&");
        } else if (body == QLatin1String("lt")) {
            replacement = QStringLiteral("<");
        } else if (body == QLatin1String("gt")) {
            replacement = QStringLiteral(">");
        } else if (body == QLatin1String("quot")) {
            replacement = QStringLiteral("\"");
        } else if (body == QLatin1String("apos")) {
            replacement = QStringLiteral("'");
        } else if (body == QLatin1String("nbsp")) {
            replacement = QStringLiteral(" ");
        }
        // Unknown names are copied as written, in their original case, so no text is lost.
        out += replacement ? *replacement : m.captured(0);
    }
    out += QStringView(text).mid(last);
    return out;
}

// An item without a type is never hidden.
bool hidesMediaDescription(bool hide, const std::optional<QString> &type)
{
    return hide && type && (*type == QLatin1String("Movie") || *type == QLatin1String("Episode"));
}

// Containers are judged by their counts, other items by their own played flag and position.
// Outside containers the flags can overlap: a played item with progress is watched, partially
// watched and resumable at once.
WatchState watchStateOf(const AggregatedItem &item)
{
    WatchState state;
    const std::string_view type = item.rawType();
    const bool played = item.isPlayed();
    const bool progress = [&] {
        if (auto pct = item.playedPercentage(); pct && *pct > 0)
            return true;
        auto pos = item.playbackPositionTicks();
        return pos && *pos >= 10'000;   // at least one millisecond
    }();
    if (type == "Series" || type == "Season" || type == "BoxSet" || type == "MusicAlbum") {
        const bool series = type == "Series";
        // A series counts its nested items, while the other containers prefer their direct
        // children. With 10 items and 4 unplayed, the container is partially watched. A missing
        // unplayed count is taken as the total, meaning nothing has been played yet.
        const std::int64_t total = series ? item.recursiveItemCount().value_or(0)
                                          : item.childCount().value_or(item.recursiveItemCount().value_or(0));
        const std::int64_t unplayed = item.unplayedItemCount().value_or(total);
        state.isWatched = played || unplayed == 0;
        state.isUnwatched = unplayed == total;
        state.isPartiallyWatched = state.isWatched ? false : !state.isUnwatched;
        // A series is resumable when partly watched; the other containers need progress of their
        // own.
        state.canResume = series ? state.isPartiallyWatched : progress;
        return state;
    }
    state.canResume = progress;
    state.isPartiallyWatched = progress;
    state.isWatched = played;
    state.isUnwatched = played ? false : !progress;
    return state;
}

bool showsWatchedIndicator(WatchedIndicatorBehavior behavior, bool isPlayed, const std::optional<QString> &type,
                           std::optional<std::int64_t> unplayedCount)
{
    // Even `always` needs something to show: a played item or a positive unplayed count.
    const bool badge = isPlayed || unplayedCount.value_or(0) > 0;
    switch (behavior) {
    case WatchedIndicatorBehavior::always: return badge;
    case WatchedIndicatorBehavior::hideUnwatched: return isPlayed;
    case WatchedIndicatorBehavior::episodesOnly: return type && *type == QLatin1String("Episode") && badge;
    case WatchedIndicatorBehavior::never: return false;
    }
    return false;
}

} // namespace tarvo
