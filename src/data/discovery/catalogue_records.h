#pragma once

// One title of the public book catalogue (searched by subject) and of the
// public audiobook catalogue (read through its feed), read strictly from the
// catalogues' JSON, and the display functions every discovery screen shares.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <stdexcept>

namespace tarvo {

// A field of a catalogue entry holds a JSON type other than the one it is
// read as: the whole answer counts as failed.
class CatalogueRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline const QString kUnknownAuthor = QStringLiteral("Unknown Author");

struct DiscoverBook {
    QString title;
    QString author;
    std::optional<QString> coverUrl;
    std::optional<QString> workKey;
    std::optional<int> firstPublishYear;

    // One entry of the search answer's "docs"; the cover address starts with
    // the cover service's base.
    static DiscoverBook fromOpenLibraryMap(const nlohmann::json &map, const QString &coverBase);
    bool operator==(const DiscoverBook &) const = default;
};

struct LibrivoxBook {
    QString id;
    QString title;
    QString author;
    QStringList isbns;
    std::optional<QString> description;
    std::optional<QString> language;
    std::optional<int> copyrightYear;
    std::optional<int> numSections;
    QStringList genres;
    QStringList readers;
    std::optional<QString> archiveUrl;
    std::optional<QString> zipFileUrl;
    std::optional<QString> rssUrl;
    std::optional<QString> librivoxUrl;
    qint64 totalTimeSecs = 0;

    // One entry of the feed's "books".
    static LibrivoxBook fromMap(const nlohmann::json &map);
    // "59s", "59m", "2h 5m"; empty below one second.
    QString formattedDuration() const;
    std::optional<QString> preferredIsbn() const;
    bool operator==(const LibrivoxBook &) const = default;
};

// An ISBN as digits (and X), 10 or 13 long; none otherwise.
std::optional<QString> normalizedIsbn(const QString &value);

// The label of a subject slug ("science_fiction" reads "Science Fiction").
QString displayBookGenre(const QString &slug);

// The ten placeholder colours of an audiobook without a cover (ARGB).
inline constexpr std::array<quint32, 10> kAudiobookPlaceholderColors = {
    0xFF1A5C9A, 0xFF2E7D32, 0xFF6A1B9A, 0xFF00695C, 0xFFC62828,
    0xFF4527A0, 0xFF558B2F, 0xFF283593, 0xFF4E342E, 0xFF00838F,
};
// The audiobooks of one author: grouped by the exact name, names in plain
// character-code order, books in their order.
struct LibrivoxAuthor {
    QString name;
    QList<LibrivoxBook> books;
};
QList<LibrivoxAuthor> groupByAuthor(const QList<LibrivoxBook> &books);
// The entries of `all` by the book's exact author; the book alone when none.
QList<LibrivoxBook> booksOfAuthor(const QList<LibrivoxBook> &all, const LibrivoxBook &book);
// The first character of the trimmed name upper-cased; "?" for a blank name.
QString authorInitial(const QString &name);

// FNV-1a over the text's UTF-8 bytes: the same number on every run.
quint32 stableTextHash(const QString &text);
// The placeholder colour of a book id or an author's name.
quint32 placeholderColorOf(const QString &text);

} // namespace tarvo

Q_DECLARE_METATYPE(tarvo::DiscoverBook)
Q_DECLARE_METATYPE(tarvo::LibrivoxBook)
