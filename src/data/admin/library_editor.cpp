/*
 * Edits a library's options as raw JSON, so keys this code does not know survive a change.
 * AvailableLibraryOptions parses what the server offers, seedDownloaderOptions() merges that offer
 * into a LibraryOptionsDocument, and downloaderSections() and downloaderRows() derive the lists to
 * show. Ticks and moves are then written back into the same document, which toJson() exposes.
 * Seeding has to come before the rows are read, because the reorderable lists take their rows from
 * the stored order, not from the offer.
 */
#include "data/admin/library_editor.h"

#include <server_core/json_readers.h>

#include <nlohmann/json.hpp>


namespace tarvo {

using nlohmann::json;

namespace {

std::string keyOf(const QString &key) { return key.toStdString(); }

// A missing key or a value that is not an array gives an empty list. An entry without "Name" is
// kept with an empty name, and "DefaultEnabled" counts only as a real boolean true, so the string
// "true" reads as off.
QList<ProviderOffer> offeredList(const json &available, const char *key)
{
    QList<ProviderOffer> out;
    const auto it = available.find(key);
    if (it == available.end() || !it->is_array())
        return out;
    for (const json &entry : *it) {
        if (!entry.is_object())
            continue;
        const auto name = entry.find("Name");
        const auto enabled = entry.find("DefaultEnabled");
        out.append({name == entry.end() ? QString() : jsonread::textForm(*name),
                    enabled != entry.end() && enabled->is_boolean() && enabled->get<bool>()});
    }
    return out;
}

// Keeps two cases apart that seeding relies on: nullopt means the key is absent, so defaults may
// be filled in, while an empty list means the key is there and names nothing. A present value that
// is not an array, such as null, also gives the empty list.
std::optional<QStringList> namesOf(const json &holder, const std::string &key)
{
    if (!holder.is_object())
        return std::nullopt;
    const auto it = holder.find(key);
    if (it == holder.end())
        return std::nullopt;
    QStringList out;
    if (it->is_array())
        for (const json &e : *it)
            out << jsonread::textForm(e);
    return out;
}

json namesJson(const QStringList &names)
{
    // Starts as an array because a default-made json is null; an empty list must be written as [].
    json out = json::array();
    for (const QString &n : names)
        out.push_back(n.toStdString());
    return out;
}

// Values that are not strings and empty strings are passed over, so the next key in the list gets
// its turn.
QString firstText(const json &entry, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const auto it = entry.find(key);
        if (it != entry.end() && it->is_string() && !it->get<std::string>().empty())
            return QString::fromStdString(it->get<std::string>());
    }
    return {};
}

// The order of codeKeys is the order of preference. An object with neither a code nor a name still
// gives an option, with both parts nullopt, so the result has one option for each object in the
// input.
QList<LibraryCodeOption> codeOptions(const QList<json> &entries, std::initializer_list<const char *> codeKeys)
{
    QList<LibraryCodeOption> out;
    for (const json &entry : entries) {
        if (!entry.is_object())
            continue;
        const QString code = firstText(entry, codeKeys);
        const QString name = firstText(entry, {"DisplayName", "Name"});
        out.append({code.isEmpty() ? std::nullopt : std::optional<QString>(code),
                    name.isEmpty() ? std::nullopt : std::optional<QString>(name)});
    }
    return out;
}

// The keys a list's state lives under: the "on" (or "off") list and the order.
struct ListKeys {
    QString member;
    QString order;
    // True when the stored list names the providers that are switched off, so being in it means
    // unticked.
    bool memberMeansOff = false;
};

// The savers have no order key. Their empty string must not be used to read or write the document,
// so downloaderRows() takes their names from the offer and moveDownloader() turns them away
// through isReorderable().
ListKeys keysOf(DownloaderList list)
{
    switch (list) {
    case DownloaderList::metadataFetchers: return {QStringLiteral("MetadataFetchers"), QStringLiteral("MetadataFetcherOrder")};
    case DownloaderList::imageFetchers: return {QStringLiteral("ImageFetchers"), QStringLiteral("ImageFetcherOrder")};
    case DownloaderList::metadataSavers: return {QStringLiteral("MetadataSavers"), QString()};
    case DownloaderList::subtitleFetchers:
        return {QStringLiteral("DisabledSubtitleFetchers"), QStringLiteral("SubtitleFetcherOrder"), true};
    case DownloaderList::lyricFetchers:
        return {QStringLiteral("DisabledLyricFetchers"), QStringLiteral("LyricFetcherOrder"), true};
    }
    return {};
}

// These two lists live inside the "TypeOptions" entry of the section's item type; the others sit
// at the top level of the document, and their sections carry an empty itemType.
bool perType(DownloaderList list)
{
    return list == DownloaderList::metadataFetchers || list == DownloaderList::imageFetchers;
}

std::optional<QStringList> storedList(const LibraryOptionsDocument &doc, const DownloaderSection &section, const QString &key)
{
    return perType(section.list) ? doc.typeList(section.itemType, key) : doc.list(key);
}

void storeList(LibraryOptionsDocument &doc, const DownloaderSection &section, const QString &key, const QStringList &names)
{
    if (perType(section.list))
        doc.setTypeList(section.itemType, key, names);
    else
        doc.setList(key, names);
}

// The order is merged anew on each call, but a stored disabled list is kept as it is. With A on by
// default, B off by default and a stored order of B, X, the order becomes B, A; the disabled list
// becomes B only if the key was absent.
void seedGlobalFetchers(LibraryOptionsDocument &doc, const QList<ProviderOffer> &offered, const QString &orderKey,
                        const QString &disabledKey)
{
    if (offered.isEmpty())
        return;
    doc.setList(orderKey, mergedProviderOrder(offered, doc.list(orderKey).value_or(QStringList())));
    doc.setList(disabledKey, doc.list(disabledKey).value_or(defaultDisabledProviders(offered)));
}

// The per-type twin of seedGlobalFetchers(), with the stored list naming what is on, so its
// fallback is the enabled defaults. An empty offer returns early and so does not wipe a stored
// order.
void seedTypeFetchers(LibraryOptionsDocument &doc, const QString &type, const QList<ProviderOffer> &offered,
                      const QString &onKey, const QString &orderKey)
{
    if (offered.isEmpty())
        return;
    doc.setTypeList(type, orderKey, mergedProviderOrder(offered, doc.typeList(type, orderKey).value_or(QStringList())));
    doc.setTypeList(type, onKey, doc.typeList(type, onKey).value_or(defaultEnabledProviders(offered)));
}

} // namespace

// ---- offers ----

bool AvailableLibraryOptions::offersNothing() const
{
    return metadataSavers.isEmpty() && subtitleFetchers.isEmpty() && lyricFetchers.isEmpty() && typeOptions.isEmpty();
}

// The empty flag is about the answer as a whole: one key is enough to clear it, even if the lists
// turn out empty. An answer holding only an empty "TypeOptions" therefore has empty false while
// offersNothing() is true.
AvailableLibraryOptions AvailableLibraryOptions::fromJson(const json &available)
{
    AvailableLibraryOptions out;
    if (!available.is_object() || available.empty())
        return out;
    out.empty = false;
    out.metadataSavers = offeredList(available, "MetadataSavers");
    out.subtitleFetchers = offeredList(available, "SubtitleFetchers");
    out.lyricFetchers = offeredList(available, "LyricFetchers");
    const auto types = available.find("TypeOptions");
    if (types != available.end() && types->is_array()) {
        for (const json &entry : *types) {
            if (!entry.is_object())
                continue;
            const auto type = entry.find("Type");
            // A type entry is looked up by its type text later on, so one without a type is left
            // out.
            if (type == entry.end() || type->is_null())
                continue;
            out.typeOptions.append({jsonread::textForm(*type), offeredList(entry, "MetadataFetchers"),
                                    offeredList(entry, "ImageFetchers")});
        }
    }
    return out;
}

QList<LibraryCodeOption> cultureOptions(const QList<json> &cultures)
{
    return codeOptions(cultures, {"TwoLetterISOLanguageName", "ThreeLetterISOLanguageName"});
}

QList<LibraryCodeOption> countryOptions(const QList<json> &countries)
{
    return codeOptions(countries, {"TwoLetterISORegionName", "Name"});
}

// ---- list rules ----

QStringList mergedProviderOrder(const QList<ProviderOffer> &offered, const QStringList &storedOrder)
{
    // Offered names in the server's order, each once (a later duplicate's
    // content takes the earlier one's place).
    QStringList offeredNames;
    for (const ProviderOffer &offer : offered)
        if (!offeredNames.contains(offer.name))
            offeredNames << offer.name;
    QStringList left = offeredNames;
    QStringList out;
    // Taking each match out of left does two jobs: a stored name that is no longer offered is
    // skipped, and so is the second copy of a repeated one. With A, B, C offered and C, X, C, A
    // stored, out becomes C, A and left keeps B.
    for (const QString &name : storedOrder) {
        if (left.removeOne(name))
            out << name;
    }
    // Offers the stored order does not know go to the end in the server's order, which completes
    // the example as C, A, B.
    out << left;
    // A null QString equals an empty one, so this drops the entry that nameless offers left
    // behind.
    out.removeAll(QString());
    return out;
}

QStringList defaultEnabledProviders(const QList<ProviderOffer> &offered)
{
    QStringList out;
    for (const ProviderOffer &offer : offered)
        if (offer.defaultEnabled)
            out << offer.name;
    return out;
}

// The complement of defaultEnabledProviders(), for the lists that store what is off.
QStringList defaultDisabledProviders(const QList<ProviderOffer> &offered)
{
    QStringList out;
    for (const ProviderOffer &offer : offered)
        if (!offer.defaultEnabled)
            out << offer.name;
    return out;
}

// Adding a name already present changes nothing, and neither does removing an absent one. A new
// name goes to the end, and the rest keep their places.
QStringList withMembership(QStringList list, const QString &name, bool member)
{
    if (member) {
        if (!list.contains(name))
            list << name;
    } else {
        list.removeOne(name);
    }
    return list;
}

// A row or target outside the list gives nullopt, so a caller can tell a refused move from a list
// to store.
std::optional<QStringList> movedInOrder(QStringList order, int row, int step)
{
    const int target = row + step;
    if (row < 0 || row >= order.size() || target < 0 || target >= order.size())
        return std::nullopt;
    const QString name = order.takeAt(row);
    // The target is the index in the finished list, so it needs no correction after takeAt().
    // Moving row 0 of A, B, C by 2 leaves B, C, and inserting at 2 gives B, C, A.
    order.insert(target, name);
    return order;
}

// ---- the document ----

LibraryOptionsDocument::LibraryOptionsDocument() : m_json(std::make_unique<json>(json::object())) {}

// Anything but an object is replaced by an empty one, because setters index by a string key and
// nlohmann::json throws when that is done on an array or a number.
LibraryOptionsDocument::LibraryOptionsDocument(const json &options)
    : m_json(std::make_unique<json>(options.is_object() ? options : json::object()))
{
}

LibraryOptionsDocument::LibraryOptionsDocument(const LibraryOptionsDocument &other)
    : m_json(std::make_unique<json>(*other.m_json))
{
}

// Copies the value into the json already owned, so the two documents never share one.
LibraryOptionsDocument &LibraryOptionsDocument::operator=(const LibraryOptionsDocument &other)
{
    if (this != &other)
        *m_json = *other.m_json;
    return *this;
}

LibraryOptionsDocument::LibraryOptionsDocument(LibraryOptionsDocument &&other) noexcept
    : m_json(std::make_unique<json>(json::object()))
{
    // The swap leaves the source with the fresh empty object instead of a null pointer, so the
    // methods that dereference m_json still work on it.
    std::swap(m_json, other.m_json);
}

LibraryOptionsDocument &LibraryOptionsDocument::operator=(LibraryOptionsDocument &&other) noexcept
{
    // The source ends up with this document's former content, not with an empty one.
    std::swap(m_json, other.m_json);
    return *this;
}

LibraryOptionsDocument::~LibraryOptionsDocument() = default;

bool LibraryOptionsDocument::has(const QString &key) const { return m_json->contains(keyOf(key)); }

// Stricter than has(): an absent key, null or the string "true" reads as off.
bool LibraryOptionsDocument::isOn(const QString &key) const
{
    const auto it = m_json->find(keyOf(key));
    return it != m_json->end() && it->is_boolean() && it->get<bool>();
}

void LibraryOptionsDocument::setFlag(const QString &key, bool on) { (*m_json)[keyOf(key)] = on; }

QString LibraryOptionsDocument::text(const QString &key) const
{
    const auto it = m_json->find(keyOf(key));
    return it == m_json->end() ? QString() : jsonread::textForm(*it);
}

void LibraryOptionsDocument::setText(const QString &key, const QString &text) { (*m_json)[keyOf(key)] = text.toStdString(); }

// A number stored as text, such as "5", gives nullopt, just like a missing key.
std::optional<double> LibraryOptionsDocument::number(const QString &key) const
{
    const auto it = m_json->find(keyOf(key));
    if (it == m_json->end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

void LibraryOptionsDocument::setInteger(const QString &key, int value) { (*m_json)[keyOf(key)] = value; }

std::optional<QStringList> LibraryOptionsDocument::list(const QString &key) const { return namesOf(*m_json, keyOf(key)); }

void LibraryOptionsDocument::setList(const QString &key, const QStringList &names) { (*m_json)[keyOf(key)] = namesJson(names); }

bool LibraryOptionsDocument::hasTypeEntry(const QString &type) const
{
    const auto types = m_json->find("TypeOptions");
    if (types == m_json->end() || !types->is_array())
        return false;
    for (const json &entry : *types)
        if (entry.is_object() && entry.contains("Type") && jsonread::textForm(entry["Type"]) == type)
            return true;
    return false;
}

// Adds a bare entry for the type at the end if none matches. The array is rebuilt on the way:
// existing objects keep their keys and their order, elements that are not objects are dropped, and
// a "TypeOptions" that is not an array is replaced.
void LibraryOptionsDocument::ensureTypeEntry(const QString &type)
{
    if (hasTypeEntry(type))
        return;
    json kept = json::array();
    const auto types = m_json->find("TypeOptions");
    if (types != m_json->end() && types->is_array())
        for (const json &entry : *types)
            if (entry.is_object())
                kept.push_back(entry);
    kept.push_back(json{{"Type", type.toStdString()}});
    (*m_json)["TypeOptions"] = std::move(kept);
}

std::optional<QStringList> LibraryOptionsDocument::typeList(const QString &type, const QString &key) const
{
    const auto types = m_json->find("TypeOptions");
    if (types == m_json->end() || !types->is_array())
        return std::nullopt;
    // The first matching entry answers, even when it lacks the key. setTypeList() writes to the
    // first match as well, so a list reads back from where it was stored.
    for (const json &entry : *types)
        if (entry.is_object() && entry.contains("Type") && jsonread::textForm(entry["Type"]) == type)
            return namesOf(entry, keyOf(key));
    return std::nullopt;
}

void LibraryOptionsDocument::setTypeList(const QString &type, const QString &key, const QStringList &names)
{
    // Must come before the loop: it makes sure that "TypeOptions" is an array with a matching
    // entry, so the names have somewhere to go.
    ensureTypeEntry(type);
    for (json &entry : (*m_json)["TypeOptions"]) {
        if (entry.is_object() && entry.contains("Type") && jsonread::textForm(entry["Type"]) == type) {
            entry[keyOf(key)] = namesJson(names);
            return;
        }
    }
}

// Makes this document's "PathInfos" mirror the source exactly: a key absent there is removed here,
// so no stale paths stay behind. The other keys are untouched.
void LibraryOptionsDocument::takePathInfos(const LibraryOptionsDocument &from)
{
    const auto it = from.m_json->find("PathInfos");
    if (it == from.m_json->end())
        m_json->erase("PathInfos");
    else
        (*m_json)["PathInfos"] = *it;
}

// The reference points into the json this document owns, so it must not be kept beyond the
// document's life.
const json &LibraryOptionsDocument::toJson() const { return *m_json; }

// ---- seeding and the tab's lists ----

void seedDownloaderOptions(LibraryOptionsDocument &doc, const AvailableLibraryOptions &offered)
{
    // Without any answer from the server there is nothing to merge against, so the stored options
    // stay as they are.
    if (offered.empty)
        return;
    if (!offered.metadataSavers.isEmpty()) {
        const QString savers = QStringLiteral("MetadataSavers");
        // Only an absent key gets the defaults. A stored empty list is kept, so savers that were
        // all switched off do not come back on.
        doc.setList(savers, doc.list(savers).value_or(defaultEnabledProviders(offered.metadataSavers)));
    }
    seedGlobalFetchers(doc, offered.subtitleFetchers, QStringLiteral("SubtitleFetcherOrder"),
                       QStringLiteral("DisabledSubtitleFetchers"));
    seedGlobalFetchers(doc, offered.lyricFetchers, QStringLiteral("LyricFetcherOrder"), QStringLiteral("DisabledLyricFetchers"));
    for (const ItemTypeOffer &type : offered.typeOptions) {
        // The entry is made even for a type that offers no fetchers; the two seed calls below then
        // leave it bare.
        doc.ensureTypeEntry(type.type);
        seedTypeFetchers(doc, type.type, type.metadataFetchers, QStringLiteral("MetadataFetchers"),
                         QStringLiteral("MetadataFetcherOrder"));
        seedTypeFetchers(doc, type.type, type.imageFetchers, QStringLiteral("ImageFetchers"),
                         QStringLiteral("ImageFetcherOrder"));
    }
}

// The order of the appends is the order of the sections. With Movie and Series offering both kinds
// of fetchers it runs: metadata for Movie, metadata for Series, the savers, images for Movie,
// images for Series, then subtitles and lyrics. A list without offers gets no section.
QList<DownloaderSection> downloaderSections(const AvailableLibraryOptions &offered)
{
    QList<DownloaderSection> out;
    if (offered.offersNothing())
        return out;
    for (const ItemTypeOffer &type : offered.typeOptions)
        if (!type.metadataFetchers.isEmpty())
            out.append({DownloaderList::metadataFetchers, type.type});
    if (!offered.metadataSavers.isEmpty())
        out.append({DownloaderList::metadataSavers, QString()});
    for (const ItemTypeOffer &type : offered.typeOptions)
        if (!type.imageFetchers.isEmpty())
            out.append({DownloaderList::imageFetchers, type.type});
    if (!offered.subtitleFetchers.isEmpty())
        out.append({DownloaderList::subtitleFetchers, QString()});
    if (!offered.lyricFetchers.isEmpty())
        out.append({DownloaderList::lyricFetchers, QString()});
    return out;
}

bool isReorderable(DownloaderList list) { return list != DownloaderList::metadataSavers; }

QList<DownloaderRow> downloaderRows(const LibraryOptionsDocument &doc, const AvailableLibraryOptions &offered,
                                    const DownloaderSection &section)
{
    const ListKeys keys = keysOf(section.list);
    QStringList names;
    if (section.list == DownloaderList::metadataSavers) {
        // Savers have no stored order, so the rows follow the server's offer.
        for (const ProviderOffer &offer : offered.metadataSavers)
            names << offer.name;
        names.removeAll(QString());
    } else {
        // Without a stored order there are no rows, even if providers are offered; seeding is what
        // fills it.
        names = storedList(doc, section, keys.order).value_or(QStringList());
    }
    const QStringList members = storedList(doc, section, keys.member).value_or(QStringList());
    QList<DownloaderRow> out;
    // The comparison flips the meaning for lists that store what is off: a subtitle fetcher in the
    // disabled list gives true != true, so its row is unticked, while a metadata fetcher in its
    // list gives true != false and is ticked.
    for (const QString &name : names)
        out.append({name, members.contains(name) != keys.memberMeansOff});
    return out;
}

void setDownloaderTicked(LibraryOptionsDocument &doc, const DownloaderSection &section, const QString &name, bool on)
{
    const ListKeys keys = keysOf(section.list);
    const QStringList members = storedList(doc, section, keys.member).value_or(QStringList());
    // Ticking in a list of disabled names means leaving it, hence the !on. A missing list is
    // treated as empty and gets created by the write.
    storeList(doc, section, keys.member, withMembership(members, name, keys.memberMeansOff ? !on : on));
}

// Returns true only when the document was changed; a refused move leaves it untouched.
bool moveDownloader(LibraryOptionsDocument &doc, const AvailableLibraryOptions &offered, const DownloaderSection &section,
                    int row, int step)
{
    if (!isReorderable(section.list))
        return false;
    const ListKeys keys = keysOf(section.list);
    QStringList shown;
    for (const DownloaderRow &r : downloaderRows(doc, offered, section))
        shown << r.name;
    // The rows are the stored order one for one, so a row index can be used on the stored list as
    // it is. In a list of three, row 2 with step 1 is refused here, and so is row 0 with step -1.
    if (row < 0 || row >= shown.size() || row + step < 0 || row + step >= shown.size())
        return false;
    const std::optional<QStringList> moved =
        movedInOrder(storedList(doc, section, keys.order).value_or(shown), row, step);
    if (!moved)
        return false;
    storeList(doc, section, keys.order, *moved);
    return true;
}

} // namespace tarvo
