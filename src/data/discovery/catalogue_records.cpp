/*
 * Turns catalogue JSON entries into DiscoverBook and LibrivoxBook values and derives display data
 * from them, such as durations, genre labels, author groups and placeholder colours. The strict
 * field readers treat a missing or null field as no value, but throw CatalogueRecordError for a
 * wrong JSON type, which ends the parse of that entry. The loose readers, textFormOf and
 * looseInteger, take numbers and texts alike and do not throw for an unexpected type. Both parsers
 * combine the two sorts; the functions after them work on finished values.
 */
#include "data/discovery/catalogue_records.h"

#include "server_core/json_readers.h"

#include <QRegularExpression>
#include <QMap>
#include <QSet>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace tarvo {

namespace {

using Json = nlohmann::json;

// The pointer leads into `map` and is valid only while that JSON lives unchanged. A map that is
// not an object throws, so loops that want to skip odd list elements test is_object first.
const Json *fieldOf(const Json &map, const char *key)
{
    if (!map.is_object())
        throw CatalogueRecordError("a catalogue entry is not an object");
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return nullptr;
    return &*it;
}

[[noreturn]] void wrongType(const char *key, const char *kind)
{
    throw CatalogueRecordError(std::string("the catalogue field \"") + key + "\" is not " + kind);
}

// A text field: absent gives none; another JSON type fails the entry.
std::optional<QString> textField(const Json &map, const char *key)
{
    const Json *value = fieldOf(map, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        wrongType(key, "a text");
    return QString::fromStdString(value->get<std::string>());
}

QString trimmedText(const Json &map, const char *key) { return textField(map, key).value_or(QString()).trimmed(); }

const Json &listField(const Json &map, const char *key)
{
    // One shared empty array lets callers loop over an absent field, and gives the returned
    // reference something lasting to refer to.
    static const Json empty = Json::array();
    const Json *value = fieldOf(map, key);
    if (!value)
        return empty;
    if (!value->is_array())
        wrongType(key, "a list");
    return *value;
}

// A number field, its fraction dropped: absent gives none.
std::optional<qint64> numberField(const Json &map, const char *key)
{
    const Json *value = fieldOf(map, key);
    if (!value)
        return std::nullopt;
    if (!value->is_number())
        wrongType(key, "a number");
    // Just below 2^53 (9,007,199,254,740,992), up to which a double holds every whole number
    // exactly. The bound applies to JSON reals; JSON integers are not held to it.
    constexpr qint64 kLargestReal = 9'000'000'000'000'000;
    const std::optional<qint64> number = jsonread::truncatedNumber(value);
    if (!number || (value->is_number_float() && (*number > kLargestReal || *number < -kLargestReal)))
        wrongType(key, "a usable number");
    return number;
}

// Any JSON value as text ("47" for the number 47).
QString textFormOf(const Json &value)
{
    if (value.is_null())
        return {};
    // dump() would keep the JSON quotes around a string, so strings are taken out directly.
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// An integer of the feed: a number (fraction dropped) or a text holding one;
// anything else none.
std::optional<qint64> looseInteger(const Json &map, const char *key)
{
    const auto it = map.find(key);
    if (it == map.end())
        return std::nullopt;
    if (it->is_number_integer())
        return it->get<qint64>();
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // Tested before the cast, because converting a double that does not fit a qint64 is
        // undefined.
        if (!std::isfinite(d) || std::fabs(d) > 9.0e15)
            return std::nullopt;
        return qint64(std::trunc(d));
    }
    if (it->is_string()) {
        // Fifteen digits always fit a qint64, so the conversion below cannot overflow. Texts such
        // as "12.5" or "1,200" do not match and give none.
        static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]{1,15}$"));
        const QString text = QString::fromStdString(it->get<std::string>());
        if (integer.match(text).hasMatch())
            return text.toLongLong();
    }
    return std::nullopt;
}

// A number outside int becomes none instead of wrapping: 3000000000 is dropped, not turned
// negative.
std::optional<int> asInt(std::optional<qint64> value)
{
    if (!value || *value > std::numeric_limits<int>::max() || *value < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(*value);
}

// Empty parts are left out before joining, so an entry with just a last name gets no leading
// space.
QString joinedName(const Json &entry)
{
    QStringList parts;
    for (const char *key : {"first_name", "last_name"}) {
        const QString part = trimmedText(entry, key);
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QLatin1Char(' '));
}

// Keeps the order of first appearance, which preferredIsbn depends on, and drops empty texts so
// callers need not test for them.
void addDistinct(QStringList &list, const QString &value)
{
    if (!value.isEmpty() && !list.contains(value))
        list.append(value);
}

// A blank address counts as absent, so a value that is present is never empty.
std::optional<QString> addressField(const Json &map, const char *key)
{
    const QString text = trimmedText(map, key);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

struct GenreLabel {
    const char *slug;
    const char *label;
};

// Slugs are matched exactly and still percent-encoded, before displayBookGenre decodes anything.
// Without its row "place%3Abrazil" would come out as "Place Brazil" instead of "Brazil".
constexpr GenreLabel kBookGenreLabels[] = {
    {"art__art_instruction", "Art Instruction"},
    {"history_of_art__art__design_styles", "Art History"},
    {"painting__paintings", "Painting"},
    {"mystery_and_detective_stories", "Mystery and Detective Stories"},
    {"young_adult_fiction", "Young Adult"},
    {"sciencemathematics", "Science & Mathematics"},
    {"business__economics", "Business Economics"},
    {"success_in_business", "Business Success"},
    {"juvenile_fiction", "Children's"},
    {"juvenile_literature", "Kids Books"},
    {"stories_in_rhyme", "Stories in Rhyme"},
    {"place%3Abrazil", "Brazil"},
    {"place%3Aindia", "India"},
    {"place%3Aindonesia", "Indonesia"},
    {"place%3Aunited_states", "United States"},
};

} // namespace

DiscoverBook DiscoverBook::fromOpenLibraryMap(const nlohmann::json &map, const QString &coverBase)
{
    DiscoverBook book;
    const QString key = textField(map, "key").value_or(QString());
    book.title = trimmedText(map, "title");

    QStringList names;
    for (const Json &entry : listField(map, "author_name")) {
        if (entry.is_string()) {
            const QString name = QString::fromStdString(entry.get<std::string>()).trimmed();
            if (!name.isEmpty())
                names.append(name);
        }
    }
    QStringList others;
    // Read even when author_name already gave a name, so an "authors" value that is not a list
    // still fails the entry. Its names count only when author_name has none.
    for (const Json &entry : listField(map, "authors")) {
        if (entry.is_object()) {
            const QString name = trimmedText(entry, "name");
            if (!name.isEmpty())
                others.append(name);
        }
    }
    book.author = !names.isEmpty() ? names.first() : !others.isEmpty() ? others.first() : kUnknownAuthor;

    // cover_id is looked at only when cover_i is absent or null. The base is joined directly to
    // "/b/id/", so it should not end in a slash; cover 123 gives the path /b/id/123-M.jpg.
    std::optional<qint64> cover = numberField(map, "cover_i");
    if (!cover)
        cover = numberField(map, "cover_id");
    if (cover)
        book.coverUrl = coverBase + QStringLiteral("/b/id/") + QString::number(*cover) + QStringLiteral("-M.jpg");
    book.firstPublishYear = asInt(numberField(map, "first_publish_year"));
    // Any other kind of key is not kept, and workKey stays as a new DiscoverBook has it.
    if (key.startsWith(QLatin1String("/works/")))
        book.workKey = key;
    return book;
}

// Separators and other characters are dropped before the length is judged: "978-0-14-044913-6"
// becomes the 13 characters 9780140449136, and a final "x" becomes "X". Only the length of 10 or
// 13 decides; the check digit is not computed.
std::optional<QString> normalizedIsbn(const QString &value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString digits;
    for (const QChar c : trimmed) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('X') || c == QLatin1Char('x'))
            digits.append(c.toUpper());
    }
    if (digits.size() != 10 && digits.size() != 13)
        return std::nullopt;
    return digits;
}

LibrivoxBook LibrivoxBook::fromMap(const nlohmann::json &map)
{
    // Checked up front because the id, ISBN and loose number lookups below call map.find directly,
    // without the object test in fieldOf.
    if (!map.is_object())
        throw CatalogueRecordError("a catalogue entry is not an object");
    LibrivoxBook book;
    if (const auto it = map.find("id"); it != map.end())
        book.id = textFormOf(*it).trimmed();
    book.title = trimmedText(map, "title");

    // Stands unless an author with a usable name is found; the first such author wins and later
    // ones are ignored.
    book.author = kUnknownAuthor;
    for (const Json &entry : listField(map, "authors")) {
        if (!entry.is_object())
            continue;
        const QString name = joinedName(entry);
        if (!name.isEmpty()) {
            book.author = name;
            break;
        }
    }

    // The order of these keys sets the order of book.isbns, and so which one preferredIsbn
    // returns. Each key may hold a single value or a list, as text or number; a null turns into
    // empty text, which normalizedIsbn rejects.
    for (const char *key : {"isbn", "isbn13", "isbn_13", "isbn10", "isbn_10"}) {
        const auto it = map.find(key);
        if (it == map.end())
            continue;
        if (it->is_array()) {
            for (const Json &element : *it) {
                if (const std::optional<QString> isbn = normalizedIsbn(textFormOf(element)))
                    addDistinct(book.isbns, *isbn);
            }
        } else if (const std::optional<QString> isbn = normalizedIsbn(textFormOf(*it))) {
            addDistinct(book.isbns, *isbn);
        }
    }

    if (const std::optional<QString> description = textField(map, "description"))
        book.description = description->trimmed();
    if (const std::optional<QString> language = textField(map, "language"))
        book.language = language->trimmed();
    // Read loosely, so the text "2006" counts as a year and an unreadable value gives none without
    // failing the entry. An unreadable total time becomes 0, for which formattedDuration returns
    // an empty text.
    book.copyrightYear = asInt(looseInteger(map, "copyright_year"));
    book.numSections = asInt(looseInteger(map, "num_sections"));
    book.totalTimeSecs = looseInteger(map, "totaltimesecs").value_or(0);

    for (const Json &entry : listField(map, "genres")) {
        if (entry.is_object())
            addDistinct(book.genres, trimmedText(entry, "name"));
    }
    for (const Json &entry : listField(map, "readers")) {
        if (!entry.is_object())
            continue;
        const QString display = trimmedText(entry, "display_name");
        // The display name wins over first and last name. A reader with neither yields an empty
        // text, which addDistinct drops.
        addDistinct(book.readers, display.isEmpty() ? joinedName(entry) : display);
    }

    book.archiveUrl = addressField(map, "url_iarchive");
    book.zipFileUrl = addressField(map, "url_zip_file");
    book.rssUrl = addressField(map, "url_rss");
    book.librivoxUrl = addressField(map, "url_librivox");
    return book;
}

// Rounds down to whole minutes once there is one: 45 gives "45s", 150 gives "2m". For 5025, h is 1
// and the remaining 1425 seconds make m 23, so "1h 23m"; 3600 gives "1h 0m". Zero or less gives an
// empty text.
QString LibrivoxBook::formattedDuration() const
{
    const qint64 t = totalTimeSecs;
    if (t < 1)
        return {};
    const qint64 h = t / 3600;
    const qint64 m = (t % 3600) / 60;
    if (h < 1 && m < 1)
        return QString::number(t) + QLatin1Char('s');
    if (h < 1)
        return QString::number(m) + QLatin1Char('m');
    return QStringLiteral("%1h %2m").arg(h).arg(m);
}

std::optional<QString> LibrivoxBook::preferredIsbn() const
{
    return isbns.isEmpty() ? std::nullopt : std::optional<QString>(isbns.first());
}

QString displayBookGenre(const QString &slug)
{
    for (const GenreLabel &row : kBookGenreLabels) {
        if (slug == QLatin1String(row.slug))
            return QString::fromUtf8(row.label);
    }
    // Decoding has to come before the colon is replaced, since the slug carries it as %3A.
    // "place%3Anew_york" becomes "place:new_york", then "place new york", and ends as "Place New
    // York".
    QString text = QUrl::fromPercentEncoding(slug.toUtf8());
    static const QRegularExpression underscores(QStringLiteral("_+"));
    text.replace(underscores, QStringLiteral(" "));
    text.replace(QLatin1Char(':'), QLatin1Char(' '));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Skipping empty parts guarantees each word has a first character for the loop below to raise.
    QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    for (QString &word : words)
        word[0] = word[0].toUpper();
    return words.join(QLatin1Char(' '));
}

// Authors come out in the map's key order, and each author's books keep their order in `books`.
// Names are grouped by exact text, so two spellings make two groups, and books without a named
// author share the kUnknownAuthor group.
QList<LibrivoxAuthor> groupByAuthor(const QList<LibrivoxBook> &books)
{
    QMap<QString, QList<LibrivoxBook>> byName; // QString's operator< compares code units
    for (const LibrivoxBook &book : books)
        byName[book.author].append(book);
    QList<LibrivoxAuthor> out;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        out.append(LibrivoxAuthor{it.key(), it.value()});
    return out;
}

QList<LibrivoxBook> booksOfAuthor(const QList<LibrivoxBook> &all, const LibrivoxBook &book)
{
    QList<LibrivoxBook> out;
    for (const LibrivoxBook &entry : all) {
        if (entry.author == book.author)
            out.append(entry);
    }
    // Makes the result never empty: a book whose author does not occur in `all` is returned alone.
    if (out.isEmpty())
        out.append(book);
    return out;
}

QString authorInitial(const QString &name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

// This is 32-bit FNV-1a over the UTF-8 bytes: XOR first, then multiply, with the product wrapping
// at 2^32. It takes no per-process seed, so a text hashes alike in every run. Changing a constant
// or the order of the two steps changes the placeholder colours.
quint32 stableTextHash(const QString &text)
{
    quint32 hash = 2166136261u;
    for (const char byte : text.toUtf8()) {
        // char may be signed; without the cast a non-ASCII byte would be sign-extended and disturb
        // the upper 24 bits as well.
        hash ^= quint8(byte);
        hash *= 16777619u;
    }
    return hash;
}

quint32 placeholderColorOf(const QString &text)
{
    // The remainder keeps the index inside the palette, which must not be empty. Adding or
    // removing a colour changes the divisor and so reassigns most texts.
    return kAudiobookPlaceholderColors[stableTextHash(text) % kAudiobookPlaceholderColors.size()];
}

} // namespace tarvo
