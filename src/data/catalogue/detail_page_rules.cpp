/*
 * Answers questions about media items by reading their raw JSON fields, and keeps no state between
 * calls. The date orders of sortedWorks and collectionGroups both rest on workDate, but they break
 * ties differently. The three book author lookups share isAuthorEntry, so they agree on which
 * people count as authors. dedupeAuthorBooks combines authorBookIdentity, which decides what is
 * the same book, with authorBookScore, which decides which copy stays. dragDropIndex yields an
 * index that reorderTarget then turns into the final position.
 */
#include "data/catalogue/detail_page_rules.h"

#include <algorithm>
#include <cmath>

#include <server_core/json_readers.h>

#include <QDate>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace tarvo {

namespace {

QString rawText(const AggregatedItem &item, std::string_view key) { return jsonread::str(item.raw(key)); }

// The date a work is ordered by: its premiere date, else 1 January (local
// time) of its production year.
std::optional<QDateTime> workDate(const AggregatedItem &item)
{
    if (std::optional<QDateTime> premiere = jsonread::localDate(item.raw("PremiereDate")))
        return premiere;
    if (const std::optional<std::int64_t> year = jsonread::toInt(item.raw("ProductionYear")))
        return QDateTime(QDate(int(*year), 1, 1), QTime(0, 0));
    return std::nullopt;
}

// The type is compared in lower case, so "Author" and "author" both pass.
bool isAuthorEntry(const Json &person)
{
    const QString type = jsonread::str(person, "Type").toLower();
    return type == u"author" || type == u"writer";
}

} // namespace

bool isAudioTrack(const AggregatedItem &item)
{
    const QString type = rawText(item, "Type");
    return type == u"Audio" || type == u"AudioBook" || rawText(item, "MediaType") == u"Audio";
}

QStringList genresOf(const AggregatedItem &item) { return jsonread::stringsOnly(item.rawData(), "Genres"); }

bool isAudiobookCollection(const AggregatedItem &item)
{
    for (const QString &genre : genresOf(item)) {
        const QString lower = genre.toLower();
        // A substring is enough, so a genre such as "Audiobooks & Spoken" counts too.
        if (lower.contains(u"audiobook") || lower.contains(u"audio book"))
            return true;
    }
    return false;
}

std::optional<qint64> albumEntryCount(const AggregatedItem &item)
{
    // A ChildCount of 0 is still a value and wins over RecursiveItemCount.
    if (const std::optional<std::int64_t> children = jsonread::toInt(item.raw("ChildCount")))
        return *children;
    if (const std::optional<std::int64_t> all = jsonread::toInt(item.raw("RecursiveItemCount")))
        return *all;
    return std::nullopt;
}

qint64 discNumberOf(const AggregatedItem &track) { return jsonread::toInt(track.raw("ParentIndexNumber")).value_or(1); }

std::optional<QString> playlistEntryId(const AggregatedItem &track)
{
    const std::optional<QString> id = jsonread::idText(track.raw("PlaylistItemId"));
    // An empty id counts as none, so a returned id always has text.
    return id && !id->isEmpty() ? id : std::nullopt;
}

// Taking the row out shifts the later ones up by one: a row at 1 dropped before index 4 lands at
// 3, while a row at 4 dropped before index 1 lands at 1. Dropping before its own index or the next
// one leaves it in place.
int reorderTarget(int from, int dropIndex) { return from < dropIndex ? dropIndex - 1 : dropIndex; }

int dragDropIndex(int from, int count, double offset, double pitch)
{
    // Written as !(pitch > 0) so that a NaN pitch is caught along with zero and negative ones
    // before the division.
    if (!(pitch > 0) || count <= 0 || from < 0 || from >= count)
        return from;
    // Halves round away from zero: an offset of 90 with a pitch of 60 is 1.5 rows and counts as 2.
    const long rows = std::lround(offset / pitch);
    // Moving down needs one more, because the index still counts the dragged row itself. From 2 in
    // a list of 5, two rows down gives 5, the end of the list, which reorderTarget turns into 4.
    // Moving up needs no such step: one row up from 2 gives 1.
    if (rows > 0)
        return int(std::min<long>(count, from + rows + 1));
    if (rows < 0)
        return int(std::max<long>(0, from + rows));
    return from;
}

WorksOrder worksOrderFrom(const QString &option)
{
    if (option == u"alphabetical")
        return WorksOrder::alphabetical;
    if (option == u"releaseDateAsc")
        return WorksOrder::releaseDateAsc;
    return WorksOrder::releaseDateDesc;
}

QList<AggregatedItem> sortedWorks(QList<AggregatedItem> works, WorksOrder order)
{
    // Each work's keys are read once, not at every comparison.
    struct Keyed {
        QString name;
        // Stays empty for the alphabetical order, which does not read it.
        std::optional<QDateTime> date;
        // Position in `works`; only these light keys are sorted, and the items are copied out once
        // at the end.
        qsizetype index = 0;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(std::size_t(works.size()));
    for (qsizetype i = 0; i < works.size(); ++i)
        keyed.push_back({works.at(i).name().toLower(),
                         order == WorksOrder::alphabetical ? std::nullopt : workDate(works.at(i)), i});
    const auto byName = [](const Keyed &a, const Keyed &b) { return a.name < b.name; };
    if (order == WorksOrder::alphabetical) {
        std::stable_sort(keyed.begin(), keyed.end(), byName);
    } else {
        std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed &a, const Keyed &b) {
            // Undated works fall back to their names. Dated works with equal dates get no name
            // comparison and keep their input order through the stable sort.
            if (!a.date && !b.date)
                return byName(a, b);
            // Exactly one of the two has a date here, and it goes first whichever direction is
            // asked for: ascending gives 1999, 2005, undated, and descending gives 2005, 1999,
            // undated.
            if (!a.date || !b.date)
                return a.date.has_value();
            return order == WorksOrder::releaseDateAsc ? *a.date < *b.date : *b.date < *a.date;
        });
    }
    QList<AggregatedItem> out;
    out.reserve(works.size());
    for (const Keyed &k : keyed)
        out.append(works.at(k.index));
    return out;
}

QList<AggregatedItem> guestAppearances(const QList<AggregatedItem> &episodes, const QList<AggregatedItem> &series)
{
    QList<AggregatedItem> out;
    for (const AggregatedItem &episode : episodes) {
        const QString seriesId = jsonread::idText(episode.raw("SeriesId")).value_or(QString());
        // An episode without a series id cannot be tied to a card, so it is kept as a guest
        // appearance.
        const bool ownCard = !seriesId.isEmpty() && std::any_of(series.cbegin(), series.cend(), [&](const AggregatedItem &s) {
            return s.id() == seriesId;
        });
        if (!ownCard)
            out.append(episode);
    }
    return out;
}

QString personProfilePath(const AggregatedItem &person) { return rawText(person, "ProfilePath"); }

CollectionGroups collectionGroups(const QList<AggregatedItem> &children)
{
    CollectionGroups groups;
    for (const AggregatedItem &child : children) {
        // The match is exact, and whatever is neither "Movie" nor "Series" goes to `others`, so no
        // child is lost.
        const QString type = rawText(child, "Type");
        (type == u"Movie" ? groups.movies : type == u"Series" ? groups.series : groups.others).append(child);
    }
    const auto order = [](QList<AggregatedItem> &list) {
        std::stable_sort(list.begin(), list.end(), [](const AggregatedItem &a, const AggregatedItem &b) {
            const std::optional<QDateTime> da = workDate(a);
            const std::optional<QDateTime> db = workDate(b);
            // Dates decide only when both exist and differ. Equal dates, or none on either side,
            // fall through to the name.
            if (da && db && *da != *db)
                return *da < *db;
            if (da.has_value() != db.has_value())
                return da.has_value();
            return a.name().toLower() < b.name().toLower();
        });
    };
    order(groups.movies);
    order(groups.series);
    order(groups.others);
    return groups;
}

std::optional<QString> bookAuthorName(const AggregatedItem &book)
{
    const QString author = rawText(book, "Author").trimmed();
    if (!author.isEmpty())
        return author;
    for (const QString &entry : jsonread::stringsOnly(book.rawData(), "Authors")) {
        if (!entry.trimmed().isEmpty())
            return entry.trimmed();
    }
    for (const Json &person : jsonread::listOfMaps(book.raw("People"))) {
        const QString name = jsonread::str(person, "Name").trimmed();
        if (isAuthorEntry(person) && !name.isEmpty())
            return name;
    }
    const QStringList artists = jsonread::listOfStrings(book.raw("Artists"));
    if (!artists.isEmpty())
        return artists.first();
    return std::nullopt;
}

// The entry need not be the one bookAuthorName took its name from: that one needs a name, this one
// an id. If the first author has no id, the second author's id is returned.
std::optional<QString> bookAuthorPersonId(const AggregatedItem &book)
{
    for (const Json &person : jsonread::listOfMaps(book.raw("People"))) {
        const QString id = jsonread::idText(jsonread::find(person, "Id")).value_or(QString()).trimmed();
        if (isAuthorEntry(person) && !id.isEmpty())
            return id;
    }
    return std::nullopt;
}

bool bookMatchesAuthor(const AggregatedItem &book, const QString &authorName)
{
    const QString wanted = authorName.trimmed().toLower();
    // A blank name must stop here, or it would equal every blank text field and match books that
    // name no author.
    if (wanted.isEmpty())
        return false;
    const auto same = [&](const QString &text) { return text.trimmed().toLower() == wanted; };
    if (same(rawText(book, "Author")))
        return true;
    for (const QString &entry : jsonread::stringsOnly(book.rawData(), "Authors")) {
        if (same(entry))
            return true;
    }
    for (const Json &person : jsonread::listOfMaps(book.raw("People"))) {
        if (isAuthorEntry(person) && same(jsonread::str(person, "Name")))
            return true;
    }
    for (const QString &artist : jsonread::listOfStrings(book.raw("Artists"))) {
        if (same(artist))
            return true;
    }
    return false;
}

// As an example, "The Art of War: A New Translation" loses everything from the colon, then "the",
// then its spaces, and ends as "artofwar".
QString canonicalBookTitle(const QString &title)
{
    static const QRegularExpression bracketed(QStringLiteral("\\[[^\\]]*\\]|\\([^\\)]*\\)"));
    static const QRegularExpression tail(QStringLiteral("[:\\-\u2013].*$"));
    static const QRegularExpression articles(QStringLiteral("\\b(a|an|the)\\b"));
    static const QRegularExpression other(QStringLiteral("[^a-z0-9]+"));
    QString text = title.toLower().trimmed();
    // Brackets go before the tail, or a dash inside them would cut the title: "Dune (Part 1 -
    // Special) Messiah" has to keep "messiah".
    text.replace(bracketed, QStringLiteral(" "));
    text.replace(tail, QStringLiteral(" "));
    // Word boundaries as for ASCII letters, digits and underscore: a letter
    // outside ASCII counts as a separator.
    QString ascii = text;
    // Characters are replaced one for one, so `ascii` keeps the length of `text` and the match
    // offsets found in it can be used to cut `text`.
    for (QChar &c : ascii) {
        if (c.unicode() > 0x7f)
            c = QLatin1Char(' ');
    }
    QString folded;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = articles.globalMatch(ascii); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        folded += text.mid(from, match.capturedStart() - from) + QLatin1Char(' ');
        from = match.capturedEnd();
    }
    folded += text.mid(from);
    // Spaces go last, since the article pattern needs them as word boundaries; in "theartofwar" it
    // would find nothing.
    folded.replace(other, QString());
    return folded;
}

// Entries of one identity either all have a year or all lack one, so within dedupeAuthorBooks it
// is the cover that decides.
int authorBookScore(const AuthorBook &book) { return (book.imageUrl.isEmpty() ? 100 : 110) + (book.year ? 1 : 0); }

QString authorBookIdentity(const AuthorBook &book)
{
    // Integer division makes fixed spans, not a distance: 2010 to 2014 all give 402, while 2015
    // gives 403 and is a different book from 2014.
    const QString span = book.year ? QString::number(*book.year / 5) : QStringLiteral("unknown");
    return QStringLiteral("title:") + canonicalBookTitle(book.title) + QStringLiteral("|year:") + span;
}

QList<AuthorBook> dedupeAuthorBooks(const QList<AuthorBook> &books)
{
    QList<AuthorBook> out;
    // Maps an identity to its index in `out`. The indexes stay valid because entries are only
    // appended or replaced in place.
    QHash<QString, qsizetype> at;
    for (const AuthorBook &book : books) {
        const QString key = authorBookIdentity(book);
        const auto found = at.constFind(key);
        if (found == at.cend()) {
            at.insert(key, out.size());
            out.append(book);
        } else if (authorBookScore(out.at(*found)) < authorBookScore(book)) {
            out[*found] = book;
        }
    }
    return out;
}

// Sort after dedupeAuthorBooks, not before: a better copy takes over the slot of the earlier one
// and may carry another year of the same span. Books of equal year keep their order.
void sortAuthorBooks(QList<AuthorBook> &books)
{
    std::stable_sort(books.begin(), books.end(),
                     [](const AuthorBook &a, const AuthorBook &b) { return a.year.value_or(-1) > b.year.value_or(-1); });
}

std::optional<FoundPerson> pickAuthorPerson(const QList<AggregatedItem> &people, const QString &authorName)
{
    if (people.isEmpty())
        return std::nullopt;
    const QString wanted = authorName.trimmed().toLower();
    // Points into `people`, and the first entry stands unless a name matches. The empty list has
    // to be turned away before this, as first() needs an element.
    const AggregatedItem *chosen = &people.first();
    for (const AggregatedItem &person : people) {
        if (rawText(person, "Name").trimmed().toLower() == wanted) {
            chosen = &person;
            break;
        }
    }
    FoundPerson found;
    found.id = jsonread::idText(chosen->raw("Id")).value_or(chosen->id()).trimmed();
    // The flat field is preferred, and the item's own primary image tag is asked for only when
    // that field is blank.
    const QString tag = rawText(*chosen, "PrimaryImageTag").trimmed();
    if (!tag.isEmpty())
        found.imageTag = tag;
    else if (const std::optional<QString> primary = chosen->primaryImageTag())
        found.imageTag = primary;
    return found;
}

} // namespace tarvo
