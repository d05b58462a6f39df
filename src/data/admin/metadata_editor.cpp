/*
 * Reads a server's item JSON into a shared document that is not changed afterwards, turns it into
 * the text fields of an edit form, and builds the update body from that form. The readers go
 * through lenient helpers, so an absent key or a value of the wrong kind gives an empty text, an
 * empty list or none. An edit runs from metadataItemFromJson to hydrateMetadataForm, then
 * buildItemUpdate, which takes from the stored item what the form lacks or cannot parse, then
 * mergedMetadataItem, which lays the update over the item. The rest are small rules for choices,
 * toggles, paging and layout.
 */
#include "data/admin/metadata_editor_json.h"

#include <cmath>

namespace tarvo {

using json = nlohmann::json;

// Holders share one document through a pointer to const, so copying an item does not copy its
// JSON. The value is always an object, because metadataItemFromJson puts an empty one in place of
// anything else.
struct MetadataItem::Document {
    json item = json::object();
};

namespace {

const json &nullJson()
{
    // Static, because at() hands out references to this null after it has returned.
    static const json value;
    return value;
}

// Lookups chain without checks: a missing key gives null, and a lookup in null gives null again.
// The result refers into the object passed in, so that object must outlive it; do not pass a
// temporary and keep the reference.
const json &at(const json &object, const char *key)
{
    if (!object.is_object())
        return nullJson();
    const auto it = object.find(key);
    return it == object.end() ? nullJson() : *it;
}

// The temporary std::string lives until the call is over, which is enough because the key is only
// used for the lookup.
const json &at(const json &object, const QString &key) { return at(object, key.toStdString().c_str()); }

// A JSON value printed as text; absent or null gives the empty text.
QString asText(const json &value)
{
    if (value.is_null())
        return {};
    // Strings are taken directly, since dump() would put them in quotes.
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // Numbers come out as JSON writes them, 7.5 as "7.5"; an array or object comes out as compact
    // JSON.
    return QString::fromStdString(value.dump());
}

// Keeps absent apart from empty: null gives none, while "" gives a present, empty text.
std::optional<QString> presentText(const json &value)
{
    return value.is_null() ? std::nullopt : std::optional(asText(value));
}

// The first of the keys that is present and not null, as text.
std::optional<QString> firstPresent(const json &object, std::initializer_list<const char *> keys)
{
    // An empty string counts as present and ends the search: with {"SortName": "",
    // "ForcedSortName": "X"} the result is "", not "X".
    for (const char *key : keys)
        if (const json &v = at(object, key); !v.is_null())
            return asText(v);
    return std::nullopt;
}

// Anything but an array gives an empty list. Null and empty entries are dropped, and numbers are
// turned into text.
QStringList stringList(const json &value)
{
    QStringList out;
    if (value.is_array())
        for (const json &e : value)
            if (QString text = asText(e); !text.isEmpty())
                out << text;
    return out;
}

// Takes objects and bare values alike: [{"Name": "A"}, "B", {}] gives A and B, the last entry
// having no name.
QStringList nameList(const json &value)
{
    QStringList out;
    if (value.is_array())
        for (const json &e : value)
            if (QString text = e.is_object() ? asText(at(e, "Name")) : asText(e); !text.isEmpty())
                out << text;
    return out;
}

// Looks at the first entry only: ["", "x"] gives none.
std::optional<QString> firstString(const json &value)
{
    if (!value.is_array() || value.empty())
        return std::nullopt;
    QString text = asText(value.front());
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// "2020-05-01T00:00:00Z" becomes "2020-05-01". A shorter text passes unchanged, and nothing checks
// that it is a date.
QString dateOnly(const json &value)
{
    const QString text = asText(value);
    return text.size() < 10 ? text : text.left(10);
}

// The pointers refer into the given value and hold only while it lives unchanged. Entries that are
// not objects are skipped, so callers can look up keys without checking.
QList<const json *> mapList(const json &value)
{
    QList<const json *> out;
    if (value.is_array())
        for (const json &e : value)
            if (e.is_object())
                out << &e;
    return out;
}

// Each key list is tried in order. An entry with neither a code nor a name is still kept, with
// both as none.
QList<MetadataCodeOption> codeOptions(const json &list, std::initializer_list<const char *> codeKeys,
                                      std::initializer_list<const char *> nameKeys)
{
    QList<MetadataCodeOption> out;
    for (const json *e : mapList(list))
        out.append({firstPresent(*e, codeKeys), firstPresent(*e, nameKeys)});
    return out;
}

// A date field: null when cleared, the stored timestamp when its day was
// left as it was, else the text as typed.
json dateValue(const json &item, const char *key, const QString &field)
{
    const QString text = field.trimmed();
    if (text.isEmpty())
        return nullptr;
    const QString stored = asText(at(item, key));
    // The form carries only the day. With "1999-03-31T22:00:00Z" stored and "1999-03-31" in the
    // field, the whole timestamp goes back, so saving another field does not lose the time of day.
    if (stored.size() >= 10 && stored.left(10) == text)
        return stored.toStdString();
    return text.toStdString();
}

// Returns a copy, so the result can be put into an update without tying it to the item.
json storedOrNull(const json &item, const char *key) { return at(item, key); }

json metadataTextOrNull(const QString &text)
{
    return text.isEmpty() ? json(nullptr) : json(text.toStdString());
}

// Starts from an explicit array so that an empty list is sent as [] and not as null.
json textList(const QStringList &list)
{
    json out = json::array();
    for (const QString &s : list)
        out.push_back(s.toStdString());
    return out;
}

} // namespace

// A default item gets its own empty document, so the accessors can follow the pointer without a
// check.
MetadataItem::MetadataItem()
    : m_document(std::make_shared<Document>())
{
}

// The document must not be null, as the accessors do not test for it.
MetadataItem::MetadataItem(std::shared_ptr<const Document> document)
    : m_document(std::move(document))
{
}

bool MetadataItem::isEmpty() const { return m_document->item.empty(); }
QString MetadataItem::id() const { return asText(at(m_document->item, "Id")); }
QString MetadataItem::type() const { return asText(at(m_document->item, "Type")); }
QString MetadataItem::name() const { return asText(at(m_document->item, "Name")); }

std::optional<int> MetadataItem::productionYear() const
{
    bool ok = false;
    // Going through text accepts both 1999 and "1999". An absent year is the empty text, which
    // toInt refuses, so the result is none.
    const int year = asText(at(m_document->item, "ProductionYear")).toInt(&ok);
    return ok ? std::optional(year) : std::nullopt;
}

std::optional<QString> MetadataItem::path() const { return presentText(at(m_document->item, "Path")); }

// None when the item has no provider object, an empty hash when that object is empty. An id stored
// as null is listed with an empty text.
std::optional<QHash<QString, QString>> MetadataItem::providerIds() const
{
    const json &ids = at(m_document->item, "ProviderIds");
    if (!ids.is_object())
        return std::nullopt;
    QHash<QString, QString> out;
    for (auto it = ids.begin(); it != ids.end(); ++it)
        out.insert(QString::fromStdString(it.key()), asText(it.value()));
    return out;
}

bool MetadataItem::isSeries() const { return type() == QLatin1String("Series"); }
bool MetadataItem::isBoxSet() const { return type() == QLatin1String("BoxSet"); }
bool MetadataItem::isPerson() const { return type() == QLatin1String("Person"); }

// A channel is not treated as a video even when its media type says so.
bool MetadataItem::isVideo() const
{
    return asText(at(m_document->item, "MediaType")) == QLatin1String("Video") && type() != QLatin1String("TvChannel");
}

// Tries three places in turn, and an empty tag falls through to the next. For a kind named
// "Primary" these are ImageTags.Primary, then PrimaryImageTag, then the first entry of
// PrimaryImageTags.
std::optional<QString> MetadataItem::imageTag(ImageType imageType) const
{
    const json &item = m_document->item;
    const QString kind = imageTypeServerName(imageType);
    if (const json &tags = at(item, "ImageTags"); tags.is_object())
        if (QString tag = asText(at(tags, kind)); !tag.isEmpty())
            return tag;
    if (QString tag = asText(at(item, kind + QStringLiteral("ImageTag"))); !tag.isEmpty())
        return tag;
    if (const json &list = at(item, kind + QStringLiteral("ImageTags")); list.is_array() && !list.empty())
        if (QString tag = asText(list.front()); !tag.isEmpty())
            return tag;
    return std::nullopt;
}

MetadataItem metadataItemFromJson(json item)
{
    auto document = std::make_shared<MetadataItem::Document>();
    // A null, array or plain value becomes an empty item, for which isEmpty() is true.
    document->item = item.is_object() ? std::move(item) : json::object();
    return MetadataItem(std::move(document));
}

// The reference is borrowed from the item's document and must not be kept beyond it.
const json &metadataItemJson(const MetadataItem &item) { return item.document()->item; }

MetadataEditorInfo metadataEditorInfoFromJson(const json &editor)
{
    MetadataEditorInfo info;
    info.parentalRatings = codeOptions(at(editor, "ParentalRatingOptions"), {"Name"}, {"Name"});
    // The two-letter code is preferred; a culture without one is offered under its three-letter
    // code.
    info.cultures = codeOptions(at(editor, "Cultures"), {"TwoLetterISOLanguageName", "ThreeLetterISOLanguageName"},
                                {"DisplayName", "Name"});
    info.countries = codeOptions(at(editor, "Countries"), {"TwoLetterISORegionName", "Name"}, {"DisplayName", "Name"});
    for (const json *e : mapList(at(editor, "ExternalIdInfos"))) {
        MetadataExternalIdInfo id;
        // This key is also the one looked up in the item's ProviderIds and written back there.
        id.key = firstPresent(*e, {"Key", "Name", "Type"}).value_or(QString());
        id.label = firstPresent(*e, {"DisplayName", "Key", "Name", "Type"}).value_or(QString());
        id.urlFormat = firstPresent(*e, {"UrlFormatString", "Url"}).value_or(QString());
        info.externalIds << id;
    }
    info.contentType = asText(at(editor, "ContentType"));
    for (const json *e : mapList(at(editor, "ContentTypeOptions")))
        info.contentTypeOptions.append({asText(at(*e, "Value")), firstPresent(*e, {"Name", "Value"}).value_or(QString())});
    return info;
}

MetadataForm hydrateMetadataForm(const MetadataItem &metadataItem, const QList<MetadataExternalIdInfo> &infos)
{
    const json &item = metadataItemJson(metadataItem);
    MetadataForm f;
    f.name = asText(at(item, "Name"));
    f.sortName = firstPresent(item, {"SortName", "ForcedSortName"}).value_or(QString());
    f.originalTitle = asText(at(item, "OriginalTitle"));
    f.premiereDate = dateOnly(at(item, "PremiereDate"));
    f.endDate = dateOnly(at(item, "EndDate"));
    f.productionYear = asText(at(item, "ProductionYear"));
    f.communityRating = asText(at(item, "CommunityRating"));
    f.criticRating = asText(at(item, "CriticRating"));
    // The first entry of Taglines wins; the single Tagline is used when that list is absent, empty
    // or starts with an empty text.
    f.tagline = firstString(at(item, "Taglines")).value_or(asText(at(item, "Tagline")));
    f.overview = asText(at(item, "Overview"));
    f.displayOrder = asText(at(item, "DisplayOrder"));
    f.officialRating = asText(at(item, "OfficialRating"));
    f.customRating = asText(at(item, "CustomRating"));
    f.preferredMetadataLanguage = asText(at(item, "PreferredMetadataLanguage"));
    f.preferredMetadataCountryCode = asText(at(item, "PreferredMetadataCountryCode"));
    f.status = asText(at(item, "Status"));
    f.video3DFormat = asText(at(item, "Video3DFormat"));
    f.airDays = stringList(at(item, "AirDays"));
    const json &lock = at(item, "LockData");
    // Only a JSON true locks the item; the string "true" or an absent value reads as unlocked.
    f.lockData = lock.is_boolean() && lock.get<bool>();
    f.lockedFields = stringList(at(item, "LockedFields"));
    f.genres = stringList(at(item, "Genres"));
    f.tags = stringList(at(item, "Tags"));
    f.studios = nameList(at(item, "Studios"));
    for (const json *p : mapList(at(item, "People")))
        f.people.append({asText(at(*p, "Name")), asText(at(*p, "Role")), asText(at(*p, "Type"))});
    const json &ids = at(item, "ProviderIds");
    // Every known provider gets an entry, empty if the item has no id for it. The form holds ids
    // only for these infos, so buildItemUpdate should be given the same list.
    for (const MetadataExternalIdInfo &info : infos)
        f.externalIds.insert(info.key, ids.is_object() ? asText(at(ids, info.key)) : QString());
    return f;
}

json buildItemUpdate(const MetadataItem &metadataItem, const MetadataForm &f, const QList<MetadataExternalIdInfo> &infos)
{
    const json &item = metadataItemJson(metadataItem);
    json u = json::object();
    // The form does not edit these, DisplayOrder aside for some types, so they are copied from the
    // item. The contains() test keeps absent keys out of the update, and the const lookup after it
    // requires the key to exist.
    for (const char *key : {"Id", "IndexNumber", "ParentIndexNumber", "AirsBeforeSeasonNumber", "AirsAfterSeasonNumber",
                            "AirsBeforeEpisodeNumber", "Album", "AlbumArtists", "ArtistItems", "AirTime", "DateCreated",
                            "Height", "AspectRatio", "RunTimeTicks", "ProductionLocations", "DisplayOrder"})
        if (item.contains(key))
            u[key] = item[key];

    u["Name"] = f.name.trimmed().toStdString();
    u["ForcedSortName"] = metadataTextOrNull(f.sortName.trimmed());
    u["OriginalTitle"] = f.originalTitle.trimmed().toStdString();
    u["PremiereDate"] = dateValue(item, "PremiereDate", f.premiereDate);
    u["EndDate"] = dateValue(item, "EndDate", f.endDate);
    bool ok = false;
    const int year = f.productionYear.trimmed().toInt(&ok);
    // Text that is no whole number, the empty text included, leaves the stored year in place, or
    // null if there is none.
    u["ProductionYear"] = ok ? json(year) : storedOrNull(item, "ProductionYear");
    u["OfficialRating"] = f.officialRating.toStdString();
    u["CustomRating"] = f.customRating.toStdString();
    u["PreferredMetadataLanguage"] = f.preferredMetadataLanguage.toStdString();
    u["PreferredMetadataCountryCode"] = f.preferredMetadataCountryCode.toStdString();
    // A text that is no finite number keeps the stored value (JSON has no NaN).
    const auto rating = [&item](const QString &text, const char *key) {
        bool parsed = false;
        const double value = text.trimmed().toDouble(&parsed);
        return parsed && std::isfinite(value) ? json(value) : storedOrNull(item, key);
    };
    u["CommunityRating"] = rating(f.communityRating, "CommunityRating");
    u["CriticRating"] = rating(f.criticRating, "CriticRating");
    // Replaces the DisplayOrder copied above, for the two types whose order the form decides.
    if (metadataItem.isSeries() || metadataItem.isBoxSet())
        u["DisplayOrder"] = f.displayOrder.toStdString();
    if (metadataItem.isSeries())
        u["Status"] = metadataTextOrNull(f.status);
    if (metadataItem.isVideo())
        u["Video3DFormat"] = metadataTextOrNull(f.video3DFormat);
    if (metadataItem.isSeries())
        u["AirDays"] = textList(f.airDays);
    u["LockData"] = f.lockData;
    u["LockedFields"] = textList(f.lockedFields);
    const QString tagline = f.tagline.trimmed();
    // The form has a single tagline, so the array sent has one entry or none.
    u["Taglines"] = tagline.isEmpty() ? json::array() : json::array({tagline.toStdString()});
    u["Overview"] = f.overview.trimmed().toStdString();
    u["Genres"] = textList(f.genres);
    u["Tags"] = textList(f.tags);
    json studios = json::array();
    // The name "A" goes out as {"Name": "A"}, a shape nameList reads back.
    for (const QString &s : f.studios)
        studios.push_back({{"Name", s.toStdString()}});
    u["Studios"] = studios;
    json people = json::array();
    for (const MetadataPerson &p : f.people)
        people.push_back({{"Name", p.name.toStdString()}, {"Role", p.role.toStdString()}, {"Type", p.type.toStdString()}});
    u["People"] = people;
    json ids = json::object();
    // A cleared id is sent as an empty text under its key instead of being left out. A key the
    // form lacks is sent the same way.
    for (const MetadataExternalIdInfo &info : infos)
        ids[info.key.toStdString()] = f.externalIds.value(info.key).trimmed().toStdString();
    u["ProviderIds"] = ids;
    return u;
}

MetadataItem mergedMetadataItem(const MetadataItem &item, const json &update)
{
    // Works on a copy, so the given item and others sharing its document stay as they were.
    json merged = metadataItemJson(item);
    // Values are replaced whole at the top level: a new ProviderIds object takes the place of the
    // old one, and a null overwrites without removing the key. The update has to be an object,
    // because key() throws for other values.
    for (auto it = update.begin(); it != update.end(); ++it)
        merged[it.key()] = it.value();
    return metadataItemFromJson(std::move(merged));
}

RemoteImagePage remoteImagePageFromJson(const json &answer)
{
    RemoteImagePage page;
    for (const json *e : mapList(at(answer, "Images"))) {
        RemoteImageChoice c;
        c.url = asText(at(*e, "Url"));
        c.thumbnailUrl = asText(at(*e, "ThumbnailUrl"));
        c.providerName = asText(at(*e, "ProviderName"));
        c.width = asText(at(*e, "Width"));
        c.height = asText(at(*e, "Height"));
        page.images << c;
    }
    page.providers = stringList(at(answer, "Providers"));
    const json &total = at(answer, "TotalRecordCount");
    // Read as a double so that whole and fractional JSON numbers are both accepted. Without a
    // number the total is 0, which remoteImagePageCount turns into one page.
    page.total = total.is_number() ? qint64(total.get<double>()) : 0;
    return page;
}

const QStringList &metadataWeekdays()
{
    static const QStringList days = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return days;
}

// Rebuilds the list from the weekday table, so the result is in week order, free of duplicates and
// of names not in the table. Switching Sunday on for Friday, Monday gives Sunday, Monday, Friday.
QStringList toggledAirDays(const QStringList &current, const QString &day, bool selected)
{
    QStringList out;
    for (const QString &d : metadataWeekdays())
        if (d == day ? selected : current.contains(d))
            out << d;
    return out;
}

// The list holds locked fields, so allowed means taking the field out. Removing it before
// appending keeps a field locked twice from being listed twice; it moves to the end instead.
QStringList toggledLockedField(const QStringList &current, const QString &field, bool allowed)
{
    QStringList out = current;
    out.removeOne(field);
    if (!allowed)
        out << field;
    return out;
}

// Returns true only when the list grew. The comparison is exact, so "Drama" and "drama" can stand
// side by side.
bool addMetadataChip(QStringList &list, const QString &text)
{
    const QString value = text.trimmed();
    if (value.isEmpty() || list.contains(value))
        return false;
    list << value;
    return true;
}

const QStringList &metadataPersonKinds()
{
    static const QStringList kinds = {"Unknown",  "Actor",     "Director",    "Composer",    "Writer",     "GuestStar",
                                      "Producer", "Conductor", "Lyricist",    "Arranger",    "Engineer",   "Mixer",
                                      "Remixer",  "Creator",   "Artist",      "AlbumArtist", "Author",     "Illustrator",
                                      "Penciller", "Inker",    "Colorist",    "Letterer",    "CoverArtist", "Editor",
                                      "Translator", "Narrator"};
    return kinds;
}

// An empty or unlisted type becomes Actor, also when only its case differs; "Unknown" is listed
// and stays.
QString personKindOrActor(const QString &type)
{
    return metadataPersonKinds().contains(type) ? type : QStringLiteral("Actor");
}

QList<MetadataContentTypeOption> resolvedContentTypeOptions(const MetadataEditorInfo &info,
                                                            const QList<MetadataContentTypeOption> &fallback)
{
    // The fallback is used only when the server offered no options at all; the two lists are never
    // mixed.
    QList<MetadataContentTypeOption> options = info.contentTypeOptions.isEmpty() ? fallback : info.contentTypeOptions;
    const QString current = info.contentType;
    const bool offered = std::any_of(options.cbegin(), options.cend(),
                                     [&current](const MetadataContentTypeOption &o) { return o.value == current; });
    // Adds the current type when it is not on offer, labelled with its own value, so the list can
    // still show what is set.
    if (!current.isEmpty() && !offered)
        options.append({current, current});
    return options;
}

MetadataRefreshRequest metadataRefreshRequest(bool recursive, bool replaceAllMetadata, bool replaceAllImages)
{
    // Replacing either metadata or images asks for a full refresh; recursion alone does not.
    const bool full = replaceAllMetadata || replaceAllImages;
    return {recursive, replaceAllMetadata, replaceAllImages,
            full ? MetadataRefreshMode::fullRefresh : MetadataRefreshMode::defaultRefresh};
}

// Gives "1920 x 1080" when both are known, the one known value alone, or an empty text.
QString RemoteImageChoice::sizeText() const
{
    QStringList parts;
    for (const QString &v : {width, height})
        if (!v.isEmpty())
            parts << v;
    return parts.join(QStringLiteral(" x "));
}

int remoteImagePageCount(qint64 total)
{
    // Rounds up: a total equal to the page size gives 1 page and one more gives 2. Zero or less
    // still gives 1, so there is always a page to show.
    return total <= 0 ? 1 : int((total - 1) / kRemoteImagePageSize) + 1;
}

// The limits belong to the wider layout: 660 gives three columns, 659 gives two, and below 420
// there is one.
int remoteImageColumns(double width) { return width >= 660 ? 3 : width >= 420 ? 2 : 1; }

double remoteImageCellAspect(ImageType type, int columns)
{
    // Three or more columns use the smaller ratio of each pair, for instance 0.68 instead of 0.74
    // for a primary image.
    const bool three = columns >= 3;
    switch (type) {
    case ImageType::primary: return three ? 0.68 : 0.74;
    case ImageType::logo: return three ? 1.08 : 1.16;
    case ImageType::banner: return three ? 1.65 : 1.9;
    default: return three ? 0.92 : 1.08;
    }
}

double remoteImagePreviewAspect(ImageType type)
{
    switch (type) {
    // The decimal points matter: 2 / 3 in whole numbers would be 0.
    case ImageType::primary: return 2.0 / 3.0;
    case ImageType::logo: return 3.2;
    case ImageType::banner: return 5.0;
    default: return 16.0 / 9.0;
    }
}

} // namespace tarvo
