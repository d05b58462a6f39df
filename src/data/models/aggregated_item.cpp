/*
 * Wraps the JSON record of one media item and answers typed questions about it: titles, images,
 * streams, user data. The record is either a whole tree (m_raw) or a value inside a kept answer
 * document (m_source), and raw() hides the difference from the getters. The constructors end in
 * readFields(), which finds the hot members in one pass and stores the values that lists need in
 * Fields. A getter returns the stored value when kept() allows it, else it reads the JSON again. A
 * change such as withUserData() makes a new record.
 */
#include "data/models/aggregated_item.h"
#include "data/models/resolution_label.h"

#include <server_core/json_release.h>

#include <nlohmann/json.hpp>

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <mutex>

namespace tarvo {

namespace {

std::string lower(std::string_view s)
{
    std::string out(s);
    // Works byte by byte. The unsigned char parameter matters: std::tolower is undefined for
    // negative values, which a signed char would give for the bytes of a non-ASCII UTF-8 letter.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Expects text already in lower case, as "CBZ" does not match; the callers pass their text through
// lower() first.
bool isComicContainer(std::string_view lowered)
{
    return lowered == "cbz" || lowered == "cbr" || lowered == "cb7" || lowered == "cbt";
}

// The text after the last "." when the "." is not the last character.
std::optional<std::string> extensionOf(std::string_view text)
{
    // For "book.cbz" the dot is at 4 and the result is "cbz". For "book." the dot is also at 4,
    // but 5 >= 5 leaves nothing after it, so there is no extension. A dot in a folder name can
    // also be the last one: "a.b/c" gives "b/c", which matches no container name.
    const auto dot = text.rfind('.');
    if (dot == std::string_view::npos || dot + 1 >= text.size())
        return std::nullopt;
    return std::string(text.substr(dot + 1));
}

bool isKind(const Json &stream, std::string_view kind)
{
    // The comparison is exact, case included: "video" is not "Video".
    return jsonread::strView(jsonread::find(stream, "Type")) == kind;
}

std::optional<QString> textOf(const Json *obj, std::string_view key)
{
    return jsonread::text(jsonread::find(obj, key), key);
}

// The decimal digits of n (a "-" before them when negative), as
// QString::number and QString::arg write them, added to out.
void appendDecimal(QString &out, std::int64_t n)
{
    // The longest value, the smallest 64-bit integer, takes 19 digits and a sign, 20 characters,
    // so std::to_chars cannot run out of room and its error code is not looked at. It writes no
    // terminating zero, hence the length taken from the end pointer.
    char digits[24];
    const char *end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(QLatin1String(digits, qsizetype(end - digits)));
}

// "S<season>:E<episode>" added to out.
void appendEpisodeCode(QString &out, std::int64_t season, std::int64_t episode)
{
    // Numbers are not padded: season 1, episode 5 gives "S1:E5".
    out += u'S';
    appendDecimal(out, season);
    out += QLatin1String(":E");
    appendDecimal(out, episode);
}

// A JSON integer as it is; anything else, a real or a numeric text too, none.
std::optional<std::int64_t> integerOnly(const Json *v)
{
    // The JSON type is tested before toInt sees the value: 7 passes, 7.0 and "7" stop here. The
    // library counts unsigned numbers as integers too.
    if (!v || !v->is_number_integer())
        return std::nullopt;
    return jsonread::toInt(v);
}

} // namespace

namespace {

// The keys of the raw map read for nearly every record of a list (a card's
// labels, the kept values below), each given a slot.
enum HotKey : int {
    kHotType,
    kHotName,
    kHotSeriesName,
    kHotProductionYear,
    kHotCommunityRating,
    kHotRunTimeTicks,
    kHotUserData,
    kHotImageTags,
    kHotBackdropImageTags,
    kHotMediaStreams,
    kHotParentIndexNumber,
    kHotIndexNumber,
    kHotOfficialRating,
    kHotSubtitle,
    kHotSeerrMediaType,
    kHotId,
    // Not a key but the number of slots, which sizes the arrays indexed by HotKey, so it has to
    // stay last. A new key needs an enumerator above it and a line in hotKeySlot() under the key's
    // length.
    kHotKeyCount
};

// The slot of a hot key, or -1: one comparison instead of a walk down the
// map's tree, whose nodes lie all over the heap.
int hotKeySlot(std::string_view key)
{
    const auto is = [&](std::string_view name) { return key == name; };
    // The length picks the few names worth comparing: "Name" has 4 characters and is compared with
    // "Type" and then "Name", while a key of 13 characters is turned away without a comparison. A
    // name listed under the wrong length would never match.
    switch (key.size()) {
    case 2: return is("Id") ? kHotId : -1;
    case 4: return is("Type") ? kHotType : is("Name") ? kHotName : -1;
    case 8: return is("UserData") ? kHotUserData : is("Subtitle") ? kHotSubtitle : -1;
    case 9: return is("ImageTags") ? kHotImageTags : -1;
    case 10: return is("SeriesName") ? kHotSeriesName : -1;
    case 11: return is("IndexNumber") ? kHotIndexNumber : -1;
    case 12: return is("RunTimeTicks") ? kHotRunTimeTicks : is("MediaStreams") ? kHotMediaStreams : -1;
    case 14: return is("ProductionYear") ? kHotProductionYear : is("OfficialRating") ? kHotOfficialRating
                    : is("SeerrMediaType") ? kHotSeerrMediaType : -1;
    case 15: return is("CommunityRating") ? kHotCommunityRating : -1;
    case 17: return is("ParentIndexNumber") ? kHotParentIndexNumber : is("BackdropImageTags") ? kHotBackdropImageTags : -1;
    default: return -1;
    }
}

// The members of "UserData" that lists read, found in one pass over it.
enum UserDataKey : int {
    kUserPlayed,
    kUserFavorite,
    kUserPosition,
    kUserPercentage,
    kUserUnplayed,
    kUserKeyCount
};

// Works by length as hotKeySlot() does. Other members of the user data, such as "LastPlayedDate"
// or "Rating", get -1 and are looked up by their own getters on each call.
int userDataSlot(std::string_view key)
{
    const auto is = [&](std::string_view name) { return key == name; };
    switch (key.size()) {
    case 6: return is("Played") ? kUserPlayed : -1;
    case 10: return is("IsFavorite") ? kUserFavorite : -1;
    case 16: return is("PlayedPercentage") ? kUserPercentage : -1;
    case 17: return is("UnplayedItemCount") ? kUserUnplayed : -1;
    case 21: return is("PlaybackPositionTicks") ? kUserPosition : -1;
    default: return -1;
    }
}

// Texts that most records of a list share (their kind, their codecs), each
// made once: a record with one of them keeps no text of its own for it.
struct SharedText {
    // Views a string literal in both tables, so it stays valid for the whole run of the program.
    // readFields() relies on this when it stores such a view as rawType.
    std::string_view raw;
    QString text;
};

// A plain walk in table order, so entries near the front are found with fewer comparisons. The
// returned pointer leads into the caller's table and stays valid only because both tables are
// static.
template <std::size_t N>
const SharedText *sharedText(const std::array<SharedText, N> &known, std::string_view raw)
{
    for (const SharedText &entry : known)
        if (entry.raw == raw)
            return &entry;
    return nullptr;
}

const SharedText *knownType(std::string_view raw)
{
    // Built once, on the first call, and then only read. The array size must equal the number of
    // rows: too many rows do not compile, and too few would leave an entry with an empty raw that
    // matches an empty text. Copying a QStringLiteral text allocates nothing.
    static const std::array<SharedText, 21> known = {{
        {"Movie", QStringLiteral("Movie")},
        {"Episode", QStringLiteral("Episode")},
        {"Series", QStringLiteral("Series")},
        {"Season", QStringLiteral("Season")},
        {"BoxSet", QStringLiteral("BoxSet")},
        {"MusicAlbum", QStringLiteral("MusicAlbum")},
        {"MusicArtist", QStringLiteral("MusicArtist")},
        {"MusicVideo", QStringLiteral("MusicVideo")},
        {"Audio", QStringLiteral("Audio")},
        {"AudioBook", QStringLiteral("AudioBook")},
        {"Book", QStringLiteral("Book")},
        {"Video", QStringLiteral("Video")},
        {"Trailer", QStringLiteral("Trailer")},
        {"Folder", QStringLiteral("Folder")},
        {"CollectionFolder", QStringLiteral("CollectionFolder")},
        {"Playlist", QStringLiteral("Playlist")},
        {"Photo", QStringLiteral("Photo")},
        {"PhotoAlbum", QStringLiteral("PhotoAlbum")},
        {"Person", QStringLiteral("Person")},
        {"TvChannel", QStringLiteral("TvChannel")},
        {"Program", QStringLiteral("Program")},
    }};
    return sharedText(known, raw);
}

// A stream's "Codec" as textOf reads it (raises when not a text).
std::optional<QString> codecOf(const Json *stream)
{
    static const std::array<SharedText, 20> known = {{
        {"h264", QStringLiteral("h264")},
        {"hevc", QStringLiteral("hevc")},
        {"av1", QStringLiteral("av1")},
        {"vp9", QStringLiteral("vp9")},
        {"vp8", QStringLiteral("vp8")},
        {"mpeg2video", QStringLiteral("mpeg2video")},
        {"mpeg4", QStringLiteral("mpeg4")},
        {"vc1", QStringLiteral("vc1")},
        {"aac", QStringLiteral("aac")},
        {"ac3", QStringLiteral("ac3")},
        {"eac3", QStringLiteral("eac3")},
        {"dts", QStringLiteral("dts")},
        {"truehd", QStringLiteral("truehd")},
        {"flac", QStringLiteral("flac")},
        {"mp3", QStringLiteral("mp3")},
        {"opus", QStringLiteral("opus")},
        {"vorbis", QStringLiteral("vorbis")},
        {"alac", QStringLiteral("alac")},
        {"pcm_s16le", QStringLiteral("pcm_s16le")},
        {"pcm_s24le", QStringLiteral("pcm_s24le")},
    }};
    const Json *codec = jsonread::find(stream, "Codec");
    // The table is only a shortcut. A codec it lacks, or one in another case such as "H264", goes
    // on to jsonread::text() and gets a QString of its own; a missing or non-string value takes
    // that path too.
    if (jsonread::isString(codec)) {
        if (const SharedText *shared = sharedText(known, jsonread::strView(codec)))
            return shared->text;
    }
    return jsonread::text(codec, "Codec");
}

} // namespace

// The typed lists of a record, each made on first use.
struct AggregatedItem::Lists {
    template <class L>
    struct Lazy {
        // A once_flag can be neither copied nor moved, so neither can Lists or Fields. Copies of a
        // record therefore share one Fields through its pointer, and a list made through one copy
        // is there for the others.
        std::once_flag once;
        L value;
        template <class Make>
        const L &get(Make make)
        {
            // When several threads ask first, one runs make and the others wait for it. If make
            // raises, the flag stays unset and the exception goes to the caller, so the next call
            // tries again.
            std::call_once(once, [&] { value = make(); });
            return value;
        }
    };
    Lazy<MediaSourceList> sources;
    Lazy<MediaStreamList> streams;
    Lazy<ItemChapterList> chapters;
    Lazy<ItemPersonList> people;
    Lazy<ItemLinkList> studios;
    Lazy<ItemLinkList> albumArtists;
};

// What lists read of every record. A value whose reading raised (a present
// value of the wrong JSON type) is not kept: its getter reads the map and
// raises again.
struct AggregatedItem::Fields {
    // The members of the raw map that the getters read most, found in one
    // pass when the record is made (nullptr: absent); the map is never
    // modified, so they stay valid as long as the record.
    std::array<const Json *, kHotKeyCount> hot{};
    // The first video stream and the default audio stream (nullptr: none).
    const Json *videoStream = nullptr;
    const Json *audioStream = nullptr;
    // "Type" when a string: a known kind's own text, else the map's.
    std::string_view rawType;
    // A set bit means "not kept". The bits all start set and are cleared one at a time, so a field
    // that was never reached also counts as not kept.
    std::uint32_t raised = 0; // Field bits of the values not kept
    std::optional<QString> type;
    QString name;
    std::optional<QString> seriesName;
    std::optional<std::int64_t> productionYear;
    std::optional<double> communityRating;
    std::optional<std::int64_t> runTimeTicks;
    bool played = false;
    bool favorite = false;
    std::optional<std::int64_t> playbackPositionTicks;
    std::optional<QString> primaryImageTag;
    QStringList backdropImageTags;
    std::optional<QString> videoCodec;
    std::optional<QString> videoResolution;
    std::optional<QString> audioCodec;
    std::optional<std::int64_t> audioChannels;
    std::optional<std::int64_t> parentIndexNumber;
    std::optional<std::int64_t> indexNumber;
    std::optional<double> playedPercentage;
    std::optional<std::int64_t> unplayedItemCount;
    std::optional<QString> officialRating;
    std::optional<QString> hdrType;
    // Mutable so that a getter can fill a list through a pointer to const Fields; the once_flag in
    // each Lazy guards that write.
    mutable Lists lists;
};

// An item of a kept answer document. The members behind the kept values
// are built when the record is made; any other member is built when a getter
// first reads it, and the whole map when it is first asked for.
struct AggregatedItem::Source {
    // Nothing in this struct reads it. Holding it keeps the document alive for as long as item may
    // be read from.
    std::shared_ptr<const AnswerDocument> document;
    AnswerValue item;
    // The hot members' values, slot by slot (discarded: absent).
    std::shared_ptr<const Json> hot;

    const Json &tree() const
    {
        std::call_once(treeOnce, [this] {
            whole = shareReleasedInBackground(item.toJson());
            // Set only after whole has its value. The release here pairs with the acquire in
            // member(): a thread that sees true also sees the finished tree.
            built.store(true, std::memory_order_release);
        });
        return *whole;
    }

    const std::shared_ptr<const Json> &sharedTree() const
    {
        // Called for its effect: once it returns, whole is set and no longer written. Reading
        // whole without it could give a null pointer or race with the thread that is building the
        // tree.
        tree();
        return whole;
    }

    // The value the map holds under key (nullptr: absent).
    const Json *member(std::string_view key) const
    {
        // Once the tree exists it answers without the lock. The atomic flag is tested instead of
        // whole, because reading a shared_ptr while another thread assigns it is a data race.
        if (built.load(std::memory_order_acquire))
            return jsonread::find(*whole, key);
        // Held over both the search and the insertion, so two threads asking for the same key end
        // up with one entry.
        const std::lock_guard<std::mutex> hold(lock);
        for (const auto &[name, value] : members) {
            if (name == key)
                return value.get();
        }
        // Stays null when the document has no such member, and that null is stored as well: the
        // next request for the missing key ends in the list above instead of searching the item
        // again.
        std::unique_ptr<const Json> value;
        if (const std::optional<AnswerValue> found = item.member(key))
            value = std::make_unique<const Json>(found->toJson());
        // The vector may move its entries as it grows, but each Json sits in its own allocation,
        // so pointers returned earlier stay valid. Entries are not removed when the tree is built
        // later, for the same reason.
        members.emplace_back(std::string(key), std::move(value));
        return members.back().second.get();
    }

private:
    mutable std::once_flag treeOnce;
    mutable std::shared_ptr<const Json> whole;
    mutable std::atomic<bool> built{false};
    mutable std::mutex lock;
    // Searched from front to back. It stays short because raw() answers the hot keys from their
    // slots, so only the other keys that were asked for come here.
    mutable std::vector<std::pair<std::string, std::unique_ptr<const Json>>> members;
};

// One bit for each value that may fail to be read; bits 0 to 18 of the 32 are taken.
// parentIndexNumber and indexNumber have no bit because readFields() stores them without
// keepField().
enum AggregatedItem::Field : std::uint32_t {
    kType = 1u << 0,
    kName = 1u << 1,
    kSeriesName = 1u << 2,
    kProductionYear = 1u << 3,
    kCommunityRating = 1u << 4,
    kRunTimeTicks = 1u << 5,
    kPlayed = 1u << 6,
    kFavorite = 1u << 7,
    kPlaybackPositionTicks = 1u << 8,
    kPrimaryImageTag = 1u << 9,
    kBackdropImageTags = 1u << 10,
    kVideoCodec = 1u << 11,
    kVideoResolution = 1u << 12,
    kAudioCodec = 1u << 13,
    kAudioChannels = 1u << 14,
    kPlayedPercentage = 1u << 15,
    kUnplayedItemCount = 1u << 16,
    kOfficialRating = 1u << 17,
    kHdrType = 1u << 18,
};

namespace {

template <typename Slot, typename Read>
void keepField(std::uint32_t &raised, std::uint32_t field, Slot &slot, Read read)
{
    try {
        // The slot is assigned only after read has returned, so a read that raises leaves the
        // slot's default in place and its bit set. Exceptions other than ItemDataError pass
        // through and end the construction of the record.
        slot = read();
    } catch (const ItemDataError &) {
        return; // not kept: its getter reads the map and raises again
    }
    // Clears this field's bit alone: with raised at binary 111 and field at 100, the result is
    // 011.
    raised &= ~field;
}

} // namespace

namespace {

// One walk over the streams: the first video stream, and the first audio
// stream marked default, else the first audio stream.
void findStreams(const Json *streams, const Json *&video, const Json *&audio)
{
    // Both results are cleared before the type check, so a missing list or one that is not an
    // array reports no streams.
    video = nullptr;
    audio = nullptr;
    if (!streams || !streams->is_array())
        return;
    const Json *firstAudio = nullptr;
    for (const auto &stream : *streams) {
        // Entries that are not objects are passed over. After both streams are found the remaining
        // entries cost only this test; without a default audio stream the walk looks at every
        // entry.
        if (!stream.is_object() || (video && audio))
            continue;
        const std::string_view kind = jsonread::strView(jsonread::find(stream, "Type"));
        if (kind == "Video") {
            if (!video)
                video = &stream;
        } else if (kind == "Audio" && !audio) {
            // For audio A (not default), video V, audio B (default), A is remembered in firstAudio
            // and B becomes the result. Were B not marked either, the fallback after the loop
            // would pick A.
            if (jsonread::isTrue(jsonread::find(stream, "IsDefault")))
                audio = &stream;
            else if (!firstAudio)
                firstAudio = &stream;
        }
    }
    if (!audio)
        audio = firstAudio;
}

} // namespace

// The hot members are found first, then the streams and the user data's
// members; then each value is kept in turn, its getter reading the map
// (through the hot slots) until it is.
void AggregatedItem::readFields()
{
    auto f = std::make_shared<Fields>();
    if (m_source) {
        const Json &hot = *m_source->hot;
        // A discarded value marks an absent member, so its pointer stays null. A member holding
        // JSON null is present and gets a pointer to that null.
        for (std::size_t slot = 0; slot < kHotKeyCount; ++slot) {
            if (!hot[slot].is_discarded())
                f->hot[slot] = &hot[slot];
        }
    } else if (const auto *members = m_raw->get_ptr<const Json::object_t *>()) {
        for (const auto &[key, value] : *members) {
            if (const int slot = hotKeySlot(key); slot >= 0)
                f->hot[std::size_t(slot)] = &value;
        }
    }
    // Has to come before the codec, resolution and channel reads below: once m_fields is set,
    // firstVideoStream() and defaultAudioStream() return these two pointers without walking the
    // list.
    findStreams(f->hot[kHotMediaStreams], f->videoStream, f->audioStream);
    const Json *typeValue = f->hot[kHotType];
    const SharedText *known = jsonread::isString(typeValue) ? knownType(jsonread::strView(typeValue)) : nullptr;
    // For a kind in the table the view leads to the literal, otherwise into the JSON text itself,
    // which the record keeps alive through m_raw or m_source.
    f->rawType = known ? known->raw : jsonread::strView(typeValue);
    f->parentIndexNumber = jsonread::toInt(f->hot[kHotParentIndexNumber]);
    f->indexNumber = jsonread::toInt(f->hot[kHotIndexNumber]);
    // With all bits set, kept() refuses every field, so the getters called below read the JSON
    // instead of returning slots that are still empty.
    f->raised = ~std::uint32_t(0);
    // Set before the getters run, so that raw() can use the hot slots, but after the two index
    // numbers: their getters check only that m_fields exists and would return whatever is stored.
    m_fields = f;
    const AggregatedItem &r = *this;
    std::uint32_t &raised = f->raised;
    // A kind from the table is taken over as it is, which spares the getter's read and a separate
    // copy of the text.
    keepField(raised, kType, f->type, [&] { return known ? std::optional<QString>(known->text) : r.type(); });
    keepField(raised, kName, f->name, [&] { return r.name(); });
    keepField(raised, kSeriesName, f->seriesName, [&] { return r.seriesName(); });
    keepField(raised, kProductionYear, f->productionYear, [&] { return r.productionYear(); });
    keepField(raised, kCommunityRating, f->communityRating, [&] { return r.communityRating(); });
    keepField(raised, kRunTimeTicks, f->runTimeTicks, [&] { return r.runTimeTicks(); });
    keepField(raised, kOfficialRating, f->officialRating, [&] { return r.officialRating(); });
    // The user data's values; none kept when "UserData" is present and not
    // an object (their getters raise).
    if (const Json *user = f->hot[kHotUserData]; jsonread::isNullish(user) || user->is_object()) {
        // When "UserData" is absent or null, all five pointers stay null and the readers below run
        // on those. One pass fills them otherwise, where the getters would search the object once
        // per value.
        std::array<const Json *, kUserKeyCount> in{};
        if (const auto *members = user ? user->get_ptr<const Json::object_t *>() : nullptr) {
            for (const auto &[key, value] : *members) {
                if (const int slot = userDataSlot(key); slot >= 0)
                    in[std::size_t(slot)] = &value;
            }
        }
        keepField(raised, kPlayed, f->played, [&] { return jsonread::truth(in[kUserPlayed], false, "Played"); });
        keepField(raised, kFavorite, f->favorite, [&] { return jsonread::truth(in[kUserFavorite], false, "IsFavorite"); });
        keepField(raised, kPlaybackPositionTicks, f->playbackPositionTicks, [&] { return jsonread::toInt(in[kUserPosition]); });
        keepField(raised, kPlayedPercentage, f->playedPercentage,
                  [&] { return jsonread::real(in[kUserPercentage], "PlayedPercentage"); });
        keepField(raised, kUnplayedItemCount, f->unplayedItemCount, [&] { return jsonread::toInt(in[kUserUnplayed]); });
    }
    keepField(raised, kPrimaryImageTag, f->primaryImageTag, [&] { return r.primaryImageTag(); });
    keepField(raised, kBackdropImageTags, f->backdropImageTags, [&] { return r.backdropImageTags(); });
    keepField(raised, kVideoCodec, f->videoCodec, [&] { return r.videoCodec(); });
    keepField(raised, kVideoResolution, f->videoResolution, [&] { return r.videoResolution(); });
    keepField(raised, kHdrType, f->hdrType, [&] { return r.hdrType(); });
    keepField(raised, kAudioCodec, f->audioCodec, [&] { return r.audioCodec(); });
    keepField(raised, kAudioChannels, f->audioChannels, [&] { return r.audioChannels(); });
}

// Returns the whole Fields so that the caller picks its own member, or nullptr when there is
// nothing to use. Example: a numeric "Codec" on the video stream leaves bit 11 set, so
// kept(kVideoCodec) is null, and videoCodec() reads the stream and raises to its caller.
const AggregatedItem::Fields *AggregatedItem::kept(Field field) const
{
    const Fields *f = m_fields.get();
    return f && !(f->raised & field) ? f : nullptr;
}

// Records of a list are let go of together when a model replaces its rows,
// thousands of item trees at once: they are freed in the background.
AggregatedItem::AggregatedItem(QString id, QString serverId, Json rawData)
    : m_id(std::move(id)), m_serverId(std::move(serverId)), m_raw(shareReleasedInBackground(std::move(rawData)))
{
    readFields();
}

// A null pointer becomes an empty object, so rawData() can dereference m_raw without a test. The
// caller may share the tree but must not change it afterwards, because the hot slots point into
// it.
AggregatedItem::AggregatedItem(QString id, QString serverId, std::shared_ptr<const Json> rawData)
    : m_id(std::move(id)), m_serverId(std::move(serverId)), m_raw(rawData ? std::move(rawData) : std::make_shared<const Json>(Json::object()))
{
    readFields();
}

namespace {

// The hot members of an object of a kept document, slot by slot, each the
// value its map would hold (the later of two equal keys).
Json hotMembers(const AnswerValue &item)
{
    std::array<std::optional<AnswerValue>, kHotKeyCount> found;
    // Only the value handle is stored in this pass; conversion waits until the pass is over, so a
    // key that occurs twice is converted once, from its later value.
    item.forEachMember([&](std::string_view key, const AnswerValue &value) {
        if (const int slot = hotKeySlot(key); slot >= 0)
            found[std::size_t(slot)] = value;
    });
    Json hot = Json::array();
    auto &values = hot.get_ref<Json::array_t &>();
    // Every slot exists from the start, because readFields() indexes the array by HotKey. The
    // discarded value stands for "absent", which JSON null could not do, as a member may really
    // hold null.
    values.resize(kHotKeyCount, Json(Json::value_t::discarded));
    for (std::size_t slot = 0; slot < kHotKeyCount; ++slot) {
        if (found[slot])
            values[slot] = found[slot]->toJson();
    }
    return hot;
}

} // namespace

// Leaves m_raw unset here, so code that needs the data has to test m_source first, as rawData()
// and raw() do. Only the hot members are turned into Json at this point.
AggregatedItem::AggregatedItem(QString id, QString serverId, std::shared_ptr<const AnswerDocument> document,
                               AnswerValue item)
    : m_id(std::move(id)), m_serverId(std::move(serverId))
{
    auto source = std::make_shared<Source>();
    source->document = std::move(document);
    source->item = item;
    source->hot = shareReleasedInBackground(hotMembers(item));
    m_source = std::move(source);
    readFields();
}

// For a record from a document the first call converts the whole item, so code that needs one
// member should call raw(key) instead. The reference is valid while this record or a copy of it
// lives.
const Json &AggregatedItem::rawData() const { return m_source ? m_source->tree() : *m_raw; }

// Like rawData(), but the returned pointer keeps the tree alive after the record is gone.
std::shared_ptr<const Json> AggregatedItem::sharedRawData() const { return m_source ? m_source->sharedTree() : m_raw; }

// A handle that keeps alive whatever the pointers from raw() lead into, without building the tree.
// It is typed void because the owner is either a Source or a Json.
std::shared_ptr<const void> AggregatedItem::rawDataOwner() const
{
    if (m_source)
        return m_source;
    return m_raw;
}

AggregatedItem AggregatedItem::fromOffline(const QString &itemId, const QString &serverId, const QByteArray &metadataJson)
{
    // The last argument turns parse exceptions off, so bad text, empty input included, comes back
    // as a discarded value. The two checks below turn both kinds of failure into ItemDataError,
    // the type that callers of the getters meet as well.
    Json decoded = Json::parse(metadataJson.constBegin(), metadataJson.constEnd(), nullptr, false);
    if (decoded.is_discarded())
        throw ItemDataError("Stored item metadata is not JSON");
    if (!decoded.is_object())
        throw ItemDataError("Stored item metadata is not a JSON object");
    return AggregatedItem(itemId, serverId, std::move(decoded));
}

AggregatedItem AggregatedItem::fromServer(const QString &serverId, Json rawData)
{
    // Read before rawData is moved from in the next line; the other way round there would be
    // nothing left to read. A record without an id gets an empty one.
    QString id = jsonread::idText(jsonread::find(rawData, "Id")).value_or(QString());
    return AggregatedItem(std::move(id), serverId, std::move(rawData));
}

AggregatedItem AggregatedItem::fromServer(const QString &serverId, std::shared_ptr<const AnswerDocument> document,
                                          AnswerValue item)
{
    // Made with an empty id first, since "Id" is read through the record's own hot slot. This
    // works because readFields() does not use m_id.
    AggregatedItem record(QString(), serverId, std::move(document), item);
    record.m_id = jsonread::idText(record.raw("Id")).value_or(QString());
    return record;
}

AggregatedItem AggregatedItem::fromItemMap(const QVariantMap &map)
{
    // The map is turned into text and parsed again, which lets Qt's own rules decide how each
    // QVariant becomes JSON.
    const QByteArray text = QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
    Json raw = Json::parse(text.constData(), nullptr, false);
    // Falls back to an empty object instead of raising, unlike fromOffline(); the ids still come
    // from the map.
    if (raw.is_discarded() || !raw.is_object())
        raw = Json::object();
    return AggregatedItem(map.value(QStringLiteral("Id")).toString(), map.value(QStringLiteral("ServerId")).toString(),
                          std::move(raw));
}

AggregatedItem AggregatedItem::fromJson(const Json &json)
{
    // Reads back what toJson() writes. A missing "rawData", or one that is not an object, gives a
    // record with its ids and no members.
    const Json *raw = jsonread::find(json, "rawData");
    return AggregatedItem(jsonread::str(jsonread::find(json, "id")), jsonread::str(jsonread::find(json, "serverId")),
                          raw && raw->is_object() ? *raw : Json::object());
}

Json AggregatedItem::toJson() const
{
    Json out = Json::object();
    out["id"] = m_id.toStdString();
    out["serverId"] = m_serverId.toStdString();
    // Copies the full tree, and for a record from a document builds it first.
    out["rawData"] = rawData();
    return out;
}

// Both ids stay as they are, even when the new data carries another "Id".
AggregatedItem AggregatedItem::withRawData(Json rawData) const
{
    return AggregatedItem(m_id, m_serverId, std::move(rawData));
}

AggregatedItem AggregatedItem::withUserData(Json userData) const
{
    // Works on a full copy, because copies of this record share the tree and hold pointers into
    // it. "UserData" is replaced as a whole: members missing from the new value are gone, not
    // merged from the old one.
    Json copy = rawData();
    copy["UserData"] = std::move(userData);
    return withRawData(std::move(copy));
}

const Json *AggregatedItem::raw(std::string_view key) const
{
    // A hot key is answered here even when it is absent: a null slot already means "not in the
    // record", so no search follows. Other keys go to the document or to the tree.
    if (const Fields *f = m_fields.get()) {
        if (const int slot = hotKeySlot(key); slot >= 0)
            return f->hot[std::size_t(slot)];
    }
    if (m_source)
        return m_source->member(key);
    return jsonread::find(*m_raw, key);
}
// A view, not a copy: it must not outlive the record's shared data. It lets comparisons such as ==
// "Episode" run without making a QString.
std::string_view AggregatedItem::rawType() const
{
    if (const Fields *f = m_fields.get())
        return f->rawType;
    return jsonread::strView(raw("Type"));
}

// ---- identity, kind, texts ----

std::optional<QString> AggregatedItem::type() const
{
    // The pattern of the stored getters: return the kept value, else do the plain read.
    // readFields() calls the same getter to fill most of the slots, so both ways give the same
    // result.
    if (const Fields *f = kept(kType))
        return f->type;
    return jsonread::text(raw("Type"), "Type");
}

QString AggregatedItem::name() const
{
    if (const Fields *f = kept(kName))
        return f->name;
    return jsonread::text(raw("Name"), "Name").value_or(QString());
}

QString AggregatedItem::mediaType() const { return jsonread::str(raw("MediaType")); }
QString AggregatedItem::path() const { return jsonread::str(raw("Path")); }
QString AggregatedItem::container() const { return jsonread::str(raw("Container")); }
QString AggregatedItem::collectionType() const { return jsonread::str(raw("CollectionType")); }
std::optional<QString> AggregatedItem::extraType() const
{
    QString text = jsonread::str(raw("ExtraType"));
    // An empty text counts as no extra type, so a caller needs one test instead of two.
    return text.isEmpty() ? std::nullopt : std::optional<QString>(std::move(text));
}
QStringList AggregatedItem::genres() const { return jsonread::listOfStrings(raw("Genres")); }

std::optional<QString> AggregatedItem::seriesStatus() const
{
    const Json *v = raw("Status");
    // Only an absent or null status gives none. An empty text is returned as a present, empty
    // value, which differs from extraType().
    if (!v || v->is_null())
        return std::nullopt;
    return jsonread::str(v);
}

std::optional<QString> AggregatedItem::overview() const { return jsonread::text(raw("Overview"), "Overview"); }

std::optional<QString> AggregatedItem::tagline() const
{
    const Json *l = jsonread::list(raw("Taglines"), "Taglines");
    if (!l || l->empty())
        return std::nullopt;
    // Only the first tagline is used; an entry there that is not a text raises under the name
    // "Taglines".
    return jsonread::text(&l->front(), "Taglines");
}

std::optional<QString> AggregatedItem::officialRating() const
{
    if (const Fields *f = kept(kOfficialRating))
        return f->officialRating;
    return jsonread::text(raw("OfficialRating"), "OfficialRating");
}
bool AggregatedItem::canDelete() const { return jsonread::truth(raw("CanDelete"), false, "CanDelete"); }

bool AggregatedItem::isFolder() const
{
    if (jsonread::isTrue(raw("IsFolder")))
        return true;
    // A child count can make a folder of an item whose "IsFolder" is false or missing: a count of
    // 3 does, 0 or no count does not.
    auto c = jsonread::toInt(raw("ChildCount"));
    return c && *c >= 1;
}

QString AggregatedItem::displayTitle() const
{
    if (rawType() == "Episode") {
        const QString series = seriesName().value_or(QString());
        const auto season = parentIndexNumber();
        const auto episode = indexNumber();
        // All three parts are needed. Series "Harbor", season 1, episode 5 and name "Dawn" give
        // "Harbor - S1:E5 - Dawn"; with any of the three missing, the title is just "Dawn".
        if (!series.isEmpty() && season && episode) {
            // Joined, not filled in: a name holding "%2" stays as it is.
            const QString title = name();
            QString out;
            // Room for the fixed text, 9 characters with both separators, and 7 digits. Longer
            // numbers only cost another allocation.
            out.reserve(series.size() + title.size() + 16);
            out += series;
            out += QLatin1String(" - ");
            appendEpisodeCode(out, *season, *episode);
            out += QLatin1String(" - ");
            out += title;
            return out;
        }
    }
    return name();
}

std::optional<QString> AggregatedItem::subtitle() const
{
    // A text supplied with the record wins over everything worked out below; an empty one does not
    // count.
    if (auto s = jsonread::text(raw("Subtitle"), "Subtitle"); s && !s->isEmpty())
        return s;
    const std::string_view t = rawType();
    if (t == "Episode") {
        const auto season = parentIndexNumber();
        const auto episode = indexNumber();
        const QString series = seriesName().value_or(QString()).trimmed();
        // The code comes first here, as in "S1:E5 - Harbor". Without both numbers the series name
        // stands alone, and without a series name either the episode goes on to the year and
        // resolution below.
        if (season && episode) {
            QString code;
            code.reserve(series.size() + 16);
            appendEpisodeCode(code, *season, *episode);
            if (!series.isEmpty()) {
                code += QLatin1String(" - ");
                code += series;
            }
            return code;
        }
        if (!series.isEmpty())
            return series;
    }
    const auto year = productionYear();
    if (t != "MusicAlbum" && t != "Audio") {
        const auto resolution = videoResolution();
        if (!year && !resolution)
            return std::nullopt;
        // Year 1999 and resolution "1080p" are joined by a bullet with two spaces before it and
        // one after it.
        if (year && resolution) {
            QString out;
            out.reserve(resolution->size() + 12);
            appendDecimal(out, *year);
            out += QStringLiteral("  \u2022 ");
            out += *resolution;
            return out;
        }
        // Exactly one of the two is set here, because neither and both were handled above, so
        // *resolution holds a value whenever year is empty.
        return year ? QString::number(*year) : *resolution;
    }
    // The artist is looked for in three places: this text, then the first linked album artist,
    // then the first entry of "Artists". The last is tried only when the linked list is empty, not
    // when its first name is blank.
    QString artist = jsonread::text(raw("AlbumArtist"), "AlbumArtist").value_or(QString()).trimmed();
    if (artist.isEmpty()) {
        const ItemLinkList &albumArtistList = albumArtists();
        if (!albumArtistList.empty()) {
            artist = albumArtistList.front().name.trimmed();
        } else {
            const QStringList a = artists();
            if (!a.isEmpty())
                artist = a.front().trimmed();
        }
    }
    if (!artist.isEmpty())
        return year ? artist + QStringLiteral(" (") + QString::number(*year) + QLatin1Char(')') : artist;
    if (year)
        return QString::number(*year);
    return std::nullopt;
}

bool AggregatedItem::isAudioLike() const
{
    const std::string_view t = rawType();
    if (t == "Audio" || t == "AudioBook")
        return true;
    // Compared with its case as it stands, unlike in isAudiobook(), which lowers both texts first.
    return jsonread::strView(raw("MediaType")) == "Audio";
}

bool AggregatedItem::isAudiobook() const
{
    const std::string t = lower(jsonread::strView(raw("Type")));
    const std::string mediaType = lower(jsonread::strView(raw("MediaType")));
    // The order of these tests decides the result. An item whose own type says audiobook is
    // accepted before anything else, even if its container is that of a comic.
    if (t == "audiobook")
        return true;
    // Has to precede the collection tests: a comic kept in a "books" collection would otherwise
    // pass as an audiobook. The next test keeps plain books out for the same reason.
    if (isComic())
        return false;
    if (t == "book" && mediaType != "audio")
        return false;
    const std::string collection = lower(jsonread::strView(raw("CollectionType")));
    if (collection == "audiobooks" || collection == "books")
        return true;
    const std::string parentCollection = lower(jsonread::strView(raw("ParentCollectionType")));
    if (parentCollection == "audiobooks" || parentCollection == "books")
        return true;
    if (mediaType != "audio")
        return false;
    // Outside book collections an audio item needs both chapters and length to count. "Chapters"
    // raises here when present but not a list.
    const Json *chaptersList = jsonread::list(raw("Chapters"), "Chapters");
    if (!chaptersList || chaptersList->empty())
        return false;
    // The comparison is strict, so exactly 18'000'000'000 ticks is not enough, and a missing run
    // time counts as 0.
    return jsonread::toInt(raw("RunTimeTicks")).value_or(0) > 18'000'000'000LL;
}

bool AggregatedItem::isComic() const
{
    if (lower(jsonread::strView(raw("Type"))) == "comic")
        return true;
    if (isComicContainer(lower(jsonread::strView(raw("Container")))))
        return true;
    // Read from the JSON rather than through mediaSources(), which would build and keep the typed
    // list. A value that is not an array is passed over.
    if (const Json *sources = raw("MediaSources"); sources && sources->is_array()) {
        for (const auto &source : *sources) {
            if (!source.is_object())
                continue;
            if (isComicContainer(lower(jsonread::strView(jsonread::find(source, "Container")))))
                return true;
            const Json *pathValue = jsonread::find(source, "Path");
            // The name stands in only when the path is missing or null. A path with some other
            // extension is not followed by a look at the name.
            std::string_view file = jsonread::isNullish(pathValue) ? jsonread::strView(jsonread::find(source, "Name")) : jsonread::strView(pathValue);
            if (auto ext = extensionOf(file); ext && isComicContainer(lower(*ext)))
                return true;
        }
    }
    // "Name" is included, so a title that is really a file name, such as "issue1.cbz", counts too.
    for (std::string_view key : {"Path", "FileName", "FilePath", "Name"}) {
        const std::string_view value = jsonread::strView(raw(key));
        if (value.empty())
            continue;
        if (auto ext = extensionOf(value)) {
            std::string e = *ext;
            // Cuts off a query after the extension: "cbz?x=1" has its "?" at 3 and becomes "cbz".
            if (auto q = e.find('?'); q != std::string::npos)
                e.resize(q);
            if (isComicContainer(lower(e)))
                return true;
        }
    }
    return false;
}

// ---- numbers and dates ----

std::optional<std::int64_t> AggregatedItem::productionYear() const
{
    if (const Fields *f = kept(kProductionYear))
        return f->productionYear;
    return jsonread::toInt(raw("ProductionYear"));
}

std::optional<double> AggregatedItem::communityRating() const
{
    if (const Fields *f = kept(kCommunityRating))
        return f->communityRating;
    return jsonread::real(raw("CommunityRating"), "CommunityRating");
}

std::optional<std::int64_t> AggregatedItem::criticRating() const { return jsonread::toInt(raw("CriticRating")); }
// Takes JSON integers alone: 85 gives 85, while 85.0 gives none.
std::optional<std::int64_t> AggregatedItem::integerCriticRating() const { return integerOnly(raw("CriticRating")); }
std::optional<QDateTime> AggregatedItem::premiereDate() const { return jsonread::date(raw("PremiereDate"), "PremiereDate"); }
std::optional<QDateTime> AggregatedItem::endDate() const { return jsonread::date(raw("EndDate"), "EndDate"); }
std::optional<QDateTime> AggregatedItem::dateCreated() const { return jsonread::date(raw("DateCreated"), "DateCreated"); }
std::optional<std::int64_t> AggregatedItem::runTimeTicks() const
{
    if (const Fields *f = kept(kRunTimeTicks))
        return f->runTimeTicks;
    return jsonread::toInt(raw("RunTimeTicks"));
}

std::optional<Micros> AggregatedItem::runtime() const
{
    auto t = runTimeTicks();
    // Missing ticks stay missing; they do not turn into a length of zero.
    return t ? std::optional<Micros>(ticksToMicros(*t)) : std::nullopt;
}

std::optional<std::int64_t> AggregatedItem::indexNumber() const
{
    // Tests m_fields itself instead of calling kept(), because the two index numbers have no Field
    // bit. The same holds for parentIndexNumber().
    if (const Fields *f = m_fields.get())
        return f->indexNumber;
    return jsonread::toInt(raw("IndexNumber"));
}

std::optional<std::int64_t> AggregatedItem::parentIndexNumber() const
{
    if (const Fields *f = m_fields.get())
        return f->parentIndexNumber;
    return jsonread::toInt(raw("ParentIndexNumber"));
}
std::optional<std::pair<std::int64_t, std::int64_t>> AggregatedItem::integerSeasonAndEpisode() const
{
    // Goes back to the JSON because integerOnly() needs the type of the value, which the kept
    // index numbers no longer show.
    const auto season = integerOnly(raw("ParentIndexNumber"));
    const auto episode = integerOnly(raw("IndexNumber"));
    if (!season || !episode)
        return std::nullopt;
    // Both numbers or none: a season without an episode gives no pair.
    return std::pair{*season, *episode};
}
std::optional<std::int64_t> AggregatedItem::childCount() const { return jsonread::toInt(raw("ChildCount")); }
std::optional<std::int64_t> AggregatedItem::recursiveItemCount() const { return jsonread::toInt(raw("RecursiveItemCount")); }
std::optional<std::int64_t> AggregatedItem::songCount() const { return jsonread::toInt(raw("SongCount")); }
// A missing count reads as 0 here, whereas childCount() and songCount() report it as none.
std::int64_t AggregatedItem::localTrailerCount() const { return jsonread::toInt(raw("LocalTrailerCount")).value_or(0); }
std::optional<double> AggregatedItem::primaryImageAspectRatio() const
{
    return jsonread::real(raw("PrimaryImageAspectRatio"), "PrimaryImageAspectRatio");
}

// ---- user data ----

const Json *AggregatedItem::userData() const { return jsonread::object(raw("UserData"), "UserData"); }
bool AggregatedItem::isPlayed() const
{
    if (const Fields *f = kept(kPlayed))
        return f->played;
    // Reached when the value was not kept. userData() raises here if "UserData" is present but not
    // an object, which is how that error gets to the caller.
    return jsonread::truth(jsonread::find(userData(), "Played"), false, "Played");
}

bool AggregatedItem::isFavorite() const
{
    if (const Fields *f = kept(kFavorite))
        return f->favorite;
    return jsonread::truth(jsonread::find(userData(), "IsFavorite"), false, "IsFavorite");
}

std::optional<std::int64_t> AggregatedItem::playbackPositionTicks() const
{
    if (const Fields *f = kept(kPlaybackPositionTicks))
        return f->playbackPositionTicks;
    return jsonread::toInt(jsonread::find(userData(), "PlaybackPositionTicks"));
}

std::optional<Micros> AggregatedItem::playbackPosition() const
{
    auto t = playbackPositionTicks();
    return t ? std::optional<Micros>(ticksToMicros(*t)) : std::nullopt;
}

std::optional<double> AggregatedItem::playedPercentage() const
{
    if (const Fields *f = kept(kPlayedPercentage))
        return f->playedPercentage;
    return jsonread::real(jsonread::find(userData(), "PlayedPercentage"), "PlayedPercentage");
}

std::optional<std::int64_t> AggregatedItem::unplayedItemCount() const
{
    if (const Fields *f = kept(kUnplayedItemCount))
        return f->unplayedItemCount;
    return jsonread::toInt(jsonread::find(userData(), "UnplayedItemCount"));
}
std::optional<QDateTime> AggregatedItem::lastPlayedDate() const { return jsonread::date(jsonread::find(userData(), "LastPlayedDate"), "LastPlayedDate"); }
std::optional<double> AggregatedItem::personalRating() const { return jsonread::real(jsonread::find(userData(), "Rating"), "Rating"); }
// Three answers are possible, since none, meaning no choice given, is distinct from false.
std::optional<bool> AggregatedItem::personalRatingLikes() const { return jsonread::optTruth(jsonread::find(userData(), "Likes"), "Likes"); }

// ---- links ----

std::optional<QString> AggregatedItem::seriesId() const { return jsonread::idText(raw("SeriesId")); }
std::optional<QString> AggregatedItem::seriesName() const
{
    if (const Fields *f = kept(kSeriesName))
        return f->seriesName;
    return jsonread::text(raw("SeriesName"), "SeriesName");
}

std::optional<QString> AggregatedItem::seasonId() const { return jsonread::idText(raw("SeasonId")); }
std::optional<QString> AggregatedItem::parentId() const { return jsonread::idText(raw("ParentId")); }
std::optional<QString> AggregatedItem::channelId() const { return jsonread::idText(raw("ChannelId")); }
std::optional<QString> AggregatedItem::albumId() const { return jsonread::idText(raw("AlbumId")); }
std::optional<QString> AggregatedItem::album() const { return jsonread::text(raw("Album"), "Album"); }
std::optional<QString> AggregatedItem::albumArtist() const { return jsonread::text(raw("AlbumArtist"), "AlbumArtist"); }
QStringList AggregatedItem::artists() const { return jsonread::listOfStrings(raw("Artists")); }
const ItemLinkList &AggregatedItem::albumArtists() const
{
    // The list getters use m_fields without a null test, so they need a record whose constructor
    // ran readFields(). The lambda's this is used only during the call, while the finished list is
    // shared by all copies of the record.
    return m_fields->lists.albumArtists.get([this] { return itemrecords::links(raw("AlbumArtists")); });
}
std::optional<QString> AggregatedItem::parentBackdropItemId() const { return jsonread::idText(raw("ParentBackdropItemId")); }
std::optional<QString> AggregatedItem::parentThumbItemId() const { return jsonread::idText(raw("ParentThumbItemId")); }
std::optional<QString> AggregatedItem::parentPrimaryImageItemId() const { return jsonread::idText(raw("ParentPrimaryImageItemId")); }
std::optional<QString> AggregatedItem::primaryImageItemId() const { return jsonread::idText(raw("PrimaryImageItemId")); }
std::optional<QString> AggregatedItem::parentLogoItemId() const { return jsonread::idText(raw("ParentLogoItemId")); }

// ---- image tags ----

std::optional<QString> AggregatedItem::imageTag(std::string_view key) const
{
    // The strict reader: it raises when "ImageTags" is not an object or the tag is not a text.
    // imageTagText() is the lenient one.
    return jsonread::text(jsonread::find(jsonread::object(raw("ImageTags"), "ImageTags"), key), key);
}

std::optional<QString> AggregatedItem::primaryImageTag() const
{
    if (const Fields *f = kept(kPrimaryImageTag))
        return f->primaryImageTag;
    return imageTag("Primary");
}

std::optional<QString> AggregatedItem::thumbImageTag() const { return imageTag("Thumb"); }
std::optional<QString> AggregatedItem::logoImageTag() const { return imageTag("Logo"); }
std::optional<QString> AggregatedItem::bannerImageTag() const { return imageTag("Banner"); }
std::optional<QString> AggregatedItem::seriesBannerImageTag() const
{
    return jsonread::text(jsonread::find(jsonread::object(raw("SeriesImageTags"), "SeriesImageTags"), "Banner"), "Banner");
}
std::optional<QString> AggregatedItem::primaryImageTagField() const { return jsonread::text(raw("PrimaryImageTag"), "PrimaryImageTag"); }
bool AggregatedItem::operator==(const AggregatedItem &other) const
{
    // Ordered by cost. The comparison of the full data comes last because rawData() may first have
    // to build both trees, and it is skipped when sameRawData() already holds.
    return isSameItem(other) && (sameRawData(other) || rawData() == other.rawData());
}

std::optional<QString> AggregatedItem::imageTagText(std::string_view kind) const
{
    const Json *tags = raw("ImageTags");
    // Data of the wrong type gives none instead of raising, so a caller that only wants some
    // picture can go on to its next choice.
    if (!tags || !tags->is_object())
        return std::nullopt;
    if (QString tag = jsonread::str(jsonread::find(tags, kind)); !tag.isEmpty())
        return tag;
    return std::nullopt;
}

std::optional<QString> AggregatedItem::anyPrimaryImageTag() const
{
    // If the tag was kept but is missing or empty, "ImageTags" has nothing more to offer and the
    // search goes on to "PrimaryImageTag". Only when reading it raised is the lenient
    // imageTagText() asked, so this method does not raise over a malformed "ImageTags".
    if (const Fields *f = kept(kPrimaryImageTag)) {
        if (f->primaryImageTag && !f->primaryImageTag->isEmpty())
            return f->primaryImageTag;
    } else if (std::optional<QString> tag = imageTagText("Primary")) {
        return tag;
    }
    if (QString tag = jsonread::str(raw("PrimaryImageTag")); !tag.isEmpty())
        return tag;
    return std::nullopt;
}
QStringList AggregatedItem::backdropImageTags() const
{
    if (const Fields *f = kept(kBackdropImageTags))
        return f->backdropImageTags;
    return jsonread::listOfStrings(raw("BackdropImageTags"));
}

QStringList AggregatedItem::parentBackdropImageTags() const { return jsonread::listOfStrings(raw("ParentBackdropImageTags")); }
std::optional<QString> AggregatedItem::parentThumbImageTag() const { return jsonread::text(raw("ParentThumbImageTag"), "ParentThumbImageTag"); }
std::optional<QString> AggregatedItem::parentPrimaryImageTag() const { return jsonread::text(raw("ParentPrimaryImageTag"), "ParentPrimaryImageTag"); }
std::optional<QString> AggregatedItem::seriesPrimaryImageTag() const { return jsonread::text(raw("SeriesPrimaryImageTag"), "SeriesPrimaryImageTag"); }
std::optional<QString> AggregatedItem::seriesThumbImageTag() const { return jsonread::text(raw("SeriesThumbImageTag"), "SeriesThumbImageTag"); }
// The key differs from the method's name: the series logo is read from "ParentLogoImageTag".
std::optional<QString> AggregatedItem::seriesLogoImageTag() const { return jsonread::text(raw("ParentLogoImageTag"), "ParentLogoImageTag"); }
std::optional<QString> AggregatedItem::albumPrimaryImageTag() const { return jsonread::text(raw("AlbumPrimaryImageTag"), "AlbumPrimaryImageTag"); }

// ---- lists and ids ----

const MediaSourceList &AggregatedItem::mediaSources() const
{
    return m_fields->lists.sources.get([this] { return itemrecords::mediaSources(raw("MediaSources")); });
}

const MediaStreamList &AggregatedItem::mediaStreams() const
{
    return m_fields->lists.streams.get([this] { return itemrecords::mediaStreams(raw("MediaStreams")); });
}

const ItemChapterList &AggregatedItem::chapters() const
{
    return m_fields->lists.chapters.get([this] { return itemrecords::chapters(raw("Chapters")); });
}

const ItemPersonList &AggregatedItem::people() const
{
    return m_fields->lists.people.get([this] { return itemrecords::people(raw("People")); });
}

const ItemLinkList &AggregatedItem::studios() const
{
    return m_fields->lists.studios.get([this] { return itemrecords::links(raw("Studios")); });
}
RemoteTrailerLinkList AggregatedItem::remoteTrailers() const
{
    // Built anew on each call, unlike the lists kept in Lists, so keep the result when it is
    // needed more than once.
    return itemrecords::remoteTrailerLinks(raw("RemoteTrailers"));
}

QStringList AggregatedItem::remoteTrailerUrls() const
{
    QStringList out;
    for (const RemoteTrailerLink &link : remoteTrailers())
        if (!link.url.isEmpty())
            out << link.url;
    return out;
}

QStringList AggregatedItem::productionLocations() const { return jsonread::listOfStrings(raw("ProductionLocations")); }

QMap<QString, QString> AggregatedItem::providerIds() const
{
    QMap<QString, QString> out;
    const Json *ids = jsonread::object(raw("ProviderIds"), "ProviderIds");
    if (!ids)
        return out;
    for (auto it = ids->begin(); it != ids->end(); ++it) {
        // Null values are dropped before the insertion below, which dereferences the result of
        // idText() without testing it.
        if (it.value().is_null())
            continue;
        out.insert(jsonread::toQString(it.key()), *jsonread::idText(&it.value()));
    }
    return out;
}

std::optional<QString> AggregatedItem::tmdbId() const
{
    // providerIds() returns a fresh map; the local copy has to live while the iterator below
    // points into it.
    const auto ids = providerIds();
    // QMap keys are case-sensitive, so three spellings are tried and the first one present wins.
    // imdbId() works the same way.
    for (const char *key : {"Tmdb", "tmdb", "TMDB"})
        if (auto it = ids.find(QLatin1String(key)); it != ids.end())
            return it.value();
    return std::nullopt;
}

std::optional<QString> AggregatedItem::imdbId() const
{
    const auto ids = providerIds();
    for (const char *key : {"Imdb", "imdb", "IMDB"})
        if (auto it = ids.find(QLatin1String(key)); it != ids.end())
            return it.value();
    return std::nullopt;
}

std::optional<QString> AggregatedItem::seerrMediaType() const { return jsonread::text(raw("SeerrMediaType"), "SeerrMediaType"); }
std::optional<std::int64_t> AggregatedItem::seerrStatus() const { return jsonread::toInt(raw("SeerrStatus")); }
QString AggregatedItem::posterPath() const { return jsonread::str(raw("PosterPath")); }
QString AggregatedItem::backdropPath() const { return jsonread::str(raw("BackdropPath")); }
QString AggregatedItem::profilePath() const { return jsonread::str(raw("ProfilePath")); }
QString AggregatedItem::listUserRating() const { return jsonread::str(raw("UserRating")); }
bool AggregatedItem::showsListUserRating() const { return jsonread::isTrue(raw("ShowUserRatings")); }
QString AggregatedItem::seerrShortcut() const { return jsonread::str(raw("SeerrShortcut")); }

std::optional<QString> AggregatedItem::seerrFilterType() const
{
    const Json *v = raw("FilterType");
    // As in seriesStatus(), only absent or null gives none, and an empty text is still a value.
    if (!v || v->is_null())
        return std::nullopt;
    return jsonread::str(v);
}

std::optional<QString> AggregatedItem::seerrFilterName() const
{
    const Json *v = raw("FilterName");
    // Accepts a string alone: a number or other type gives none rather than being turned into
    // text.
    return jsonread::isString(v) ? std::optional<QString>(jsonread::str(v)) : std::nullopt;
}

PhotoInfo AggregatedItem::photoInfo() const
{
    PhotoInfo p;
    p.width = jsonread::toInt(raw("Width"));
    p.height = jsonread::toInt(raw("Height"));
    p.cameraMake = jsonread::str(raw("CameraMake"));
    p.cameraModel = jsonread::str(raw("CameraModel"));
    p.software = jsonread::str(raw("Software"));
    // Kept as the text the record holds, while dateCreated() reads the same member as a date.
    p.dateCreated = jsonread::str(raw("DateCreated"));
    return p;
}

QVariantMap AggregatedItem::toItemMap() const
{
    // The replace handler puts a substitute character where a text is not valid UTF-8; the default
    // handler would throw.
    const std::string text = rawData().dump(-1, ' ', false, Json::error_handler_t::replace);
    QVariantMap map = QJsonDocument::fromJson(QByteArray::fromStdString(text)).object().toVariantMap();
    // Inserted after the conversion so that the record's own ids replace any "Id" and "ServerId"
    // from the data. fromItemMap() reads them back from these two keys.
    map.insert(QStringLiteral("Id"), m_id);
    map.insert(QStringLiteral("ServerId"), m_serverId);
    return map;
}

// ---- media facts ----

const Json *AggregatedItem::defaultAudioStream() const
{
    // The stream was found when the record was made, so the walk below runs only for a record
    // without Fields. firstVideoStream() does the same.
    if (const Fields *f = m_fields.get())
        return f->audioStream;
    const Json *video = nullptr;
    const Json *audio = nullptr;
    findStreams(raw("MediaStreams"), video, audio);
    return audio;
}

const Json *AggregatedItem::firstVideoStream() const
{
    if (const Fields *f = m_fields.get())
        return f->videoStream;
    const Json *video = nullptr;
    const Json *audio = nullptr;
    findStreams(raw("MediaStreams"), video, audio);
    return video;
}

std::optional<QString> AggregatedItem::audioCodec() const
{
    if (const Fields *f = kept(kAudioCodec))
        return f->audioCodec;
    return codecOf(defaultAudioStream());
}

std::optional<QString> AggregatedItem::audioProfile() const { return textOf(defaultAudioStream(), "Profile"); }
std::optional<std::int64_t> AggregatedItem::audioChannels() const
{
    if (const Fields *f = kept(kAudioChannels))
        return f->audioChannels;
    return jsonread::toInt(jsonread::find(defaultAudioStream(), "Channels"));
}

std::optional<QString> AggregatedItem::channelLayout() const
{
    const auto channels = audioChannels();
    if (!channels)
        return std::nullopt;
    // Six channels are named "5.1" and eight "7.1", the last digit being the low-frequency
    // channel. Other counts are written out: 3 gives "3ch".
    switch (*channels) {
    case 1: return QStringLiteral("Mono");
    case 2: return QStringLiteral("Stereo");
    case 6: return QStringLiteral("5.1");
    case 8: return QStringLiteral("7.1");
    default: return QString::number(*channels) + QStringLiteral("ch");
    }
}

std::optional<std::int64_t> AggregatedItem::audioSampleRateHz() const { return jsonread::toInt(jsonread::find(defaultAudioStream(), "SampleRate")); }
std::optional<std::int64_t> AggregatedItem::audioBitDepth() const { return jsonread::toInt(jsonread::find(defaultAudioStream(), "BitDepth")); }

std::optional<std::int64_t> AggregatedItem::audioBitRate() const
{
    // A rate of 0 counts as unknown, and the search goes on to the sources. Note the two
    // spellings: "BitRate" on a stream, "Bitrate" on a source.
    if (auto b = jsonread::toInt(jsonread::find(defaultAudioStream(), "BitRate")); b && *b > 0)
        return b;
    if (const Json *sources = raw("MediaSources"); sources && sources->is_array()) {
        for (const auto &source : *sources) {
            if (!source.is_object())
                continue;
            if (auto b = jsonread::toInt(jsonread::find(source, "Bitrate")); b && *b > 0)
                return b;
        }
    }
    return std::nullopt;
}

std::optional<QString> AggregatedItem::audioContainer() const
{
    const Json *sources = raw("MediaSources");
    if (!sources || !sources->is_array())
        return std::nullopt;
    // The first entry that is an object decides, even when it has no container; later sources are
    // not asked.
    for (const auto &source : *sources)
        if (source.is_object())
            return textOf(&source, "Container");
    return std::nullopt;
}

bool AggregatedItem::isLosslessAudio() const
{
    auto codec = audioCodec();
    if (!codec)
        codec = audioContainer();
    if (!codec)
        return false;
    static const std::array<QLatin1String, 13> lossless = {
        QLatin1String("flac"), QLatin1String("alac"), QLatin1String("wav"), QLatin1String("ape"),
        QLatin1String("wavpack"), QLatin1String("wv"), QLatin1String("tak"), QLatin1String("tta"),
        QLatin1String("dsd"), QLatin1String("dsf"), QLatin1String("mlp"), QLatin1String("truehd"),
        QLatin1String("pcm")};
    // Lowered once before the comparison, as the table holds lower-case names: "FLAC" matches
    // "flac".
    const QString c = codec->toLower();
    return std::any_of(lossless.begin(), lossless.end(), [&](QLatin1String l) { return c == l; });
}

std::optional<QString> AggregatedItem::videoCodec() const
{
    if (const Fields *f = kept(kVideoCodec))
        return f->videoCodec;
    return codecOf(firstVideoStream());
}

// Each label is a text of the program's own: records share it.
QString resolutionLabel(std::int64_t width, std::int64_t height, bool interlaced)
{
    // Width or height alone is enough, and the tests run from large to small, so the first match
    // is the highest label reached. A wide 1920x800 picture is "1080p" by its width, and an
    // interlaced 1440x1080 one is "1080i" by its height. Swapping the order would label large
    // pictures too low.
    if (width >= 7600 || height >= 4300)
        return QStringLiteral("8K");
    if (width >= 3800 || height >= 2000)
        return QStringLiteral("4K");
    if (width >= 2500 || height >= 1400)
        return interlaced ? QStringLiteral("1440i") : QStringLiteral("1440p");
    if (width >= 1800 || height >= 1000)
        return interlaced ? QStringLiteral("1080i") : QStringLiteral("1080p");
    if (width >= 1200 || height >= 700)
        return interlaced ? QStringLiteral("720i") : QStringLiteral("720p");
    if (width >= 600 || height >= 400)
        return interlaced ? QStringLiteral("480i") : QStringLiteral("480p");
    // Below both limits, 320x240 for example. Like "8K" and "4K", this label does not show
    // interlacing.
    return QStringLiteral("SD");
}

std::optional<QString> AggregatedItem::videoResolution() const
{
    if (const Fields *f = kept(kVideoResolution))
        return f->videoResolution;
    const Json *video = firstVideoStream();
    if (!video)
        return std::nullopt;
    const auto w = jsonread::toInt(jsonread::find(*video, "Width"));
    const auto h = jsonread::toInt(jsonread::find(*video, "Height"));
    // Both sizes are required, although resolutionLabel() could decide on one of them.
    if (!w || !h)
        return std::nullopt;
    return resolutionLabel(*w, *h, jsonread::isTrue(jsonread::find(*video, "IsInterlaced")));
}

std::optional<std::int64_t> AggregatedItem::sourceVideoWidth() const
{
    // When the record has a video stream its width is the answer, even if missing; the sources are
    // searched only when there is no such stream.
    if (const Json *video = firstVideoStream())
        return jsonread::toInt(jsonread::find(*video, "Width"));
    if (const Json *sources = raw("MediaSources"); sources && sources->is_array()) {
        for (const auto &source : *sources) {
            if (!source.is_object())
                continue;
            const Json *streams = jsonread::find(source, "MediaStreams");
            if (!streams || !streams->is_array())
                continue;
            // The first video stream among all sources ends the search, with or without a width.
            for (const auto &s : *streams)
                if (s.is_object() && isKind(s, "Video"))
                    return jsonread::toInt(jsonread::find(s, "Width"));
        }
    }
    return std::nullopt;
}

std::optional<QString> AggregatedItem::hdrType() const
{
    if (const Fields *f = kept(kHdrType))
        return f->hdrType;
    const Json *streams = raw("MediaStreams");
    if (!streams || !streams->is_array())
        return std::nullopt;
    // Looks at each video stream in turn, not just the first, so a standard-range stream does not
    // hide a later one with a wider range.
    for (const auto &s : *streams) {
        if (!s.is_object() || !isKind(s, "Video"))
            continue;
        // The more detailed key goes first: with "HDR10" in "VideoRangeType" and "HDR" in
        // "VideoRange" the result is "HDR10". "VideoRange" is used when the first key is absent or
        // says "SDR".
        for (std::string_view key : {"VideoRangeType", "VideoRange"}) {
            const Json *range = jsonread::find(s, key);
            // Settles the "SDR" case on the JSON text itself, before a QString is made for it.
            if (jsonread::isString(range) && jsonread::strView(range) == "SDR")
                continue;
            // A present value that is not a text raises here; during readFields() that leaves
            // kHdrType not kept.
            auto v = jsonread::text(range, key);
            if (v && *v != QLatin1String("SDR"))
                return v;
        }
    }
    return std::nullopt;
}

} // namespace tarvo
