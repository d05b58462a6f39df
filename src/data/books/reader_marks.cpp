/*
 * Stores bookmarks and highlights as JSON texts, reads them back, and measures and strips chapter
 * documents. Bookmarks are written from a template and read by a pattern scan, while highlights go
 * through the JSON library; both share isoLocal and parseIso for their times. An entry that cannot
 * be read is left out and the rest are kept. The chapter functions work on the HTML as text, with
 * regular expressions.
 */
#include "data/books/reader_marks.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace tarvo {

namespace {

// Indexed by the value of ReaderMode, so the order must follow the enum, and a new mode also needs
// a higher bound in the loop of fromJson. The names are stored: after renaming one, bookmarks
// saved under the old name read as epub.
constexpr const char *kModeNames[] = {"web", "comic", "pdf", "epub", "fallback"};

// Puts a backslash before each quote and backslash, so that a quote in the label does not end the
// string; unescape undoes it. The label a"b is stored as a\"b.
QString escapeLabel(const QString &label)
{
    QString out;
    out.reserve(label.size() + 2);
    for (const QChar c : label) {
        if (c == u'\\' || c == u'"')
            out.append(u'\\');
        out.append(c);
    }
    return out;
}

// Drops each backslash and takes the character after it as it is; a single one at the very end
// stays.
QString unescape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\\' && i + 1 < text.size())
            ++i;
        out.append(text.at(i));
    }
    return out;
}

// The text has no zone offset, and parseIso reads such a text as local time, so the two must
// change together. Milliseconds are written so that a time survives the round trip.
QString isoLocal(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// A text with an offset is converted to local time. An unreadable one gives an invalid time, and
// the callers then keep `now`.
QDateTime parseIso(const QString &text)
{
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    return parsed.isValid() ? parsed.toLocalTime() : QDateTime();
}

} // namespace

QString readerModeName(ReaderMode mode) { return QLatin1String(kModeNames[int(mode)]); }

QString ReaderBookmark::toJson() const
{
    // The label goes in with the last arg call, together with the time. Were the time filled in by
    // a further call, a label containing "%4" would have that part replaced by it.
    return QStringLiteral("{\"mode\":\"%1\",\"position\":%2,\"label\":\"%3\",\"createdAt\":\"%4\"}")
        .arg(readerModeName(mode))
        .arg(position)
        .arg(escapeLabel(label), isoLocal(createdAt));
}

std::optional<ReaderBookmark> ReaderBookmark::fromJson(const QString &text, const QDateTime &now)
{
    // Group 1 is the key, group 2 a string's content, group 3 a run of digits. An escaped quote is
    // taken as a pair, so it does not end the string. A negative number, true or null matches
    // nothing, and the field then counts as missing.
    static const QRegularExpression pair(
        QStringLiteral(R"re("([A-Za-z0-9_]+)"\s*:\s*(?:"((?:\\.|[^"\\])*)"|([0-9]+)))re"));
    struct Value {
        bool isString = false;
        QString text;
    };
    QHash<QString, Value> values;
    auto it = pair.globalMatch(text.trimmed());
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Group 3 has a start only when the value was a number. When a key occurs twice, the later
        // value replaces the earlier.
        if (m.capturedStart(3) >= 0)
            values.insert(m.captured(1), {false, m.captured(3)});
        else
            values.insert(m.captured(1), {true, unescape(m.captured(2))});
    }
    ReaderBookmark bookmark;
    bookmark.createdAt = now;
    if (const auto v = values.constFind(QStringLiteral("mode")); v != values.constEnd()) {
        if (!v->isString)
            return std::nullopt;
        // An unknown name falls back to epub and does not reject the bookmark.
        bookmark.mode = ReaderMode::epub;
        for (int i = 0; i < 5; ++i) {
            if (v->text == QLatin1String(kModeNames[i])) {
                bookmark.mode = ReaderMode(i);
                break;
            }
        }
    }
    if (const auto v = values.constFind(QStringLiteral("position")); v != values.constEnd()) {
        if (v->isString)
            return std::nullopt;
        bool ok = false;
        bookmark.position = v->text.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (const auto v = values.constFind(QStringLiteral("label")); v != values.constEnd()) {
        if (!v->isString)
            return std::nullopt;
        bookmark.label = v->text;
    }
    if (const auto v = values.constFind(QStringLiteral("createdAt")); v != values.constEnd()) {
        if (!v->isString)
            return std::nullopt;
        const QDateTime parsed = parseIso(v->text);
        // A string that is no time keeps `now`; only a value of the wrong kind rejects the
        // bookmark.
        if (parsed.isValid())
            bookmark.createdAt = parsed;
    }
    return bookmark;
}

QList<ReaderBookmark> readBookmarks(const QStringList &stored, const QDateTime &now)
{
    QList<ReaderBookmark> out;
    for (const QString &text : stored) {
        if (auto bookmark = ReaderBookmark::fromJson(text, now))
            out.append(*bookmark);
    }
    return out;
}

QStringList writeBookmarks(const QList<ReaderBookmark> &bookmarks)
{
    QStringList out;
    for (const ReaderBookmark &bookmark : bookmarks)
        out.append(bookmark.toJson());
    return out;
}

QList<ReaderHighlight> readHighlights(const QStringList &stored, const QDateTime &now)
{
    QList<ReaderHighlight> out;
    for (const QString &text : stored) {
        // Counted in UTF-16 units and tested before parsing, so an oversized entry costs no parse.
        if (text.size() > 65536)
            continue;
        // With exceptions off, a malformed text gives a discarded value, which is no object and is
        // skipped below.
        const nlohmann::json json = nlohmann::json::parse(text.toStdString(), nullptr, false);
        if (!json.is_object())
            continue;
        ReaderHighlight highlight;
        highlight.createdAt = now;
        if (const auto it = json.find("chapterIndex"); it != json.end()) {
            if (!it->is_number())
                continue;
            // Read as a double so that fractions are accepted: 3.7 becomes 3 and -2.9 becomes -2.
            // The range is tested before the cast, because converting a double that does not fit
            // an int is undefined; 3e9 skips the entry.
            const double value = it->get<double>();
            if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<int>::max())
                continue;
            highlight.chapterIndex = int(std::trunc(value));
        }
        if (const auto it = json.find("text"); it != json.end()) {
            if (!it->is_string())
                continue;
            highlight.text = QString::fromStdString(it->get<std::string>());
        }
        if (const auto it = json.find("createdAt"); it != json.end()) {
            if (!it->is_string())
                continue;
            const QDateTime parsed = parseIso(QString::fromStdString(it->get<std::string>()));
            if (parsed.isValid())
                highlight.createdAt = parsed;
        }
        out.append(highlight);
    }
    return out;
}

QStringList writeHighlights(const QList<ReaderHighlight> &highlights)
{
    QStringList out;
    for (const ReaderHighlight &highlight : highlights) {
        // ordered_json keeps the keys in this order; the plain json type would sort them by name.
        nlohmann::ordered_json json{{"chapterIndex", highlight.chapterIndex},
                                    {"text", highlight.text.toStdString()},
                                    {"createdAt", isoLocal(highlight.createdAt).toStdString()}};
        out.append(QString::fromStdString(json.dump()));
    }
    return out;
}

int estimateChapterMinutes(const QString &document)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // Tags become blanks and not nothing, so "<p>one</p><p>two</p>" stays two words. With each run
    // of white space reduced to one blank, the words are the blanks plus one.
    const QString text = QString(document).replace(tag, QStringLiteral(" ")).replace(space, QStringLiteral(" ")).trimmed();
    if (text.isEmpty())
        return 0;
    const qsizetype words = text.count(u' ') + 1;
    // Adding 199 rounds up: 200 words give 1 minute, 201 give 2.
    return int(std::clamp<qsizetype>((words + 199) / 200, 1, 600));
}

QString sanitizeChapterHtml(const QString &html)
{
    using Re = QRegularExpression;
    static const Re blocks(QStringLiteral("<(script|iframe|object|embed|video|audio|frameset|noscript)\\b[^>]*>.*?</\\1\\s*>"),
                           Re::CaseInsensitiveOption | Re::DotMatchesEverythingOption);
    static const Re singles(QStringLiteral("<(script|iframe|object|embed|link|meta|base|source|track|frame)\\b[^>]*/?>"),
                            Re::CaseInsensitiveOption);
    static const Re image(QStringLiteral("<(img|image)\\b[^>]*>"), Re::CaseInsensitiveOption);
    static const Re dataSource(QStringLiteral("\\b(src|href|xlink:href)\\s*=\\s*([\"'])\\s*data:image/"),
                               Re::CaseInsensitiveOption);
    static const Re import(QStringLiteral("@import[^;]*;?"), Re::CaseInsensitiveOption);
    static const Re remoteUrl(QStringLiteral("url\\(\\s*(?![\"']?\\s*data:)[^)]*\\)"), Re::CaseInsensitiveOption);
    QString out = html;
    // Whole elements go first. If the single tags went first, "<script>x</script>" would lose its
    // opening tag and leave its content in the page.
    out.replace(blocks, QString());
    out.replace(singles, QString());
    out.replace(import, QString());
    // url(a.png) becomes none, while url(data:…) is left as it is.
    out.replace(remoteUrl, QStringLiteral("none"));
    // Images stay only when their address is inline data.
    QString kept;
    kept.reserve(out.size());
    qsizetype last = 0;
    auto it = image.globalMatch(out);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // The result is built in a second string because the match positions refer to `out`, which
        // must not change during the loop. Each image tag is copied whole or left out whole.
        kept.append(QStringView(out).mid(last, m.capturedStart() - last));
        if (dataSource.match(m.captured()).hasMatch())
            kept.append(m.captured());
        last = m.capturedEnd();
    }
    // The rest after the last image, or the whole document when it has none.
    kept.append(QStringView(out).mid(last));
    return kept;
}

} // namespace tarvo
