#pragma once

// A library's options document as the editor holds it, and the rules of its
// downloader lists. The document is the server's "LibraryOptions" exactly as
// received: the editor reads and writes only the keys it shows, so every
// other key goes back to the server untouched. The rules are pure.

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

namespace tarvo {

// One provider the server offers for a library kind ("Name", "DefaultEnabled").
struct ProviderOffer {
    QString name;
    bool defaultEnabled = false;
    bool operator==(const ProviderOffer &) const = default;
};

// The metadata and image fetchers offered for one item type.
struct ItemTypeOffer {
    QString type;
    QList<ProviderOffer> metadataFetchers;
    QList<ProviderOffer> imageFetchers;
    bool operator==(const ItemTypeOffer &) const = default;
};

// What "/Libraries/AvailableOptions" offers; non-map entries are dropped, a
// type entry without "Type" too.
struct AvailableLibraryOptions {
    QList<ProviderOffer> metadataSavers;
    QList<ProviderOffer> subtitleFetchers;
    QList<ProviderOffer> lyricFetchers;
    QList<ItemTypeOffer> typeOptions;
    // An empty answer (or a failed request): nothing is seeded.
    bool empty = true;

    bool offersNothing() const;
    static AvailableLibraryOptions fromJson(const nlohmann::json &json);
};

// A culture or country of the server as a (code, name) pair of a picker.
struct LibraryCodeOption {
    std::optional<QString> code;
    std::optional<QString> name;
    bool operator==(const LibraryCodeOption &) const = default;
};
// Cultures: "TwoLetterISOLanguageName", else "ThreeLetterISOLanguageName";
// "DisplayName", else "Name".
QList<LibraryCodeOption> cultureOptions(const QList<nlohmann::json> &cultures);
// Countries: "TwoLetterISORegionName", else "Name"; "DisplayName", else "Name".
QList<LibraryCodeOption> countryOptions(const QList<nlohmann::json> &countries);

// The offered names in the stored order: stored names still offered first,
// then the newly offered ones in the server's order; no name twice, empty
// names dropped (a later offer of a name takes the earlier one's place).
QStringList mergedProviderOrder(const QList<ProviderOffer> &offered, const QStringList &storedOrder);
QStringList defaultEnabledProviders(const QList<ProviderOffer> &offered);
QStringList defaultDisabledProviders(const QList<ProviderOffer> &offered);
// Appends the name (unless present) or drops its first occurrence.
QStringList withMembership(QStringList list, const QString &name, bool member);
// The order with the entry at row moved by step; none when the target is
// outside the list.
std::optional<QStringList> movedInOrder(QStringList order, int row, int step);

class LibraryOptionsDocument {
public:
    LibraryOptionsDocument();
    // A copy of the given map; anything but an object gives an empty one.
    explicit LibraryOptionsDocument(const nlohmann::json &options);
    LibraryOptionsDocument(const LibraryOptionsDocument &other);
    LibraryOptionsDocument &operator=(const LibraryOptionsDocument &other);
    LibraryOptionsDocument(LibraryOptionsDocument &&) noexcept;
    LibraryOptionsDocument &operator=(LibraryOptionsDocument &&) noexcept;
    ~LibraryOptionsDocument();

    bool has(const QString &key) const;
    // True only when the key holds JSON true.
    bool isOn(const QString &key) const;
    void setFlag(const QString &key, bool on);
    // The key's text (a number in its text form), empty when missing or null.
    QString text(const QString &key) const;
    void setText(const QString &key, const QString &text);
    // The key's number when it is one.
    std::optional<double> number(const QString &key) const;
    void setInteger(const QString &key, int value);

    // A list of names, every element as text; none when the key is missing.
    std::optional<QStringList> list(const QString &key) const;
    void setList(const QString &key, const QStringList &names);
    // The same inside the "TypeOptions" entry of an item type.
    bool hasTypeEntry(const QString &type) const;
    // Adds {"Type": type} at the end when there is none; the list then keeps
    // only its map entries.
    void ensureTypeEntry(const QString &type);
    std::optional<QStringList> typeList(const QString &type, const QString &key) const;
    void setTypeList(const QString &type, const QString &key, const QStringList &names);

    // "PathInfos" as another document (the server's current one) holds it.
    void takePathInfos(const LibraryOptionsDocument &from);

    const nlohmann::json &toJson() const;

private:
    std::unique_ptr<nlohmann::json> m_json;
};

// Writes the complete, merged downloader lists into the document once after
// a load, so that the first save sends them even when nothing was changed.
// An empty offer leaves the document as it is.
void seedDownloaderOptions(LibraryOptionsDocument &document, const AvailableLibraryOptions &offered);

enum class DownloaderList { metadataFetchers, metadataSavers, imageFetchers, subtitleFetchers, lyricFetchers };

// One list of the downloaders tab: which kind, and for the fetchers of an
// item type that type.
struct DownloaderSection {
    DownloaderList list = DownloaderList::metadataSavers;
    QString itemType;
    bool operator==(const DownloaderSection &) const = default;
};

struct DownloaderRow {
    QString name;
    bool ticked = false;
    bool operator==(const DownloaderRow &) const = default;
};

// The tab's sections in order: each type's metadata fetchers, the savers,
// each type's image fetchers, subtitle and lyric fetchers; none offered, none.
QList<DownloaderSection> downloaderSections(const AvailableLibraryOptions &offered);
bool isReorderable(DownloaderList list);
QList<DownloaderRow> downloaderRows(const LibraryOptionsDocument &document, const AvailableLibraryOptions &offered,
                                    const DownloaderSection &section);
void setDownloaderTicked(LibraryOptionsDocument &document, const DownloaderSection &section, const QString &name, bool on);
// Moves row by step (-1 up, +1 down) in a reorderable list; false when the
// target is outside the rows.
bool moveDownloader(LibraryOptionsDocument &document, const AvailableLibraryOptions &offered,
                    const DownloaderSection &section, int row, int step);

} // namespace tarvo
