/*
 * Checks the rules by which server data is read into models and then grouped, sorted, filtered or
 * matched for display. Most tests build small JSON records, pass them to a fromJson function or a
 * free helper, and compare the fields or the order that comes out. Much of the input is
 * deliberately incomplete, oddly spelled or of the wrong type, because the rules differ from field
 * to field: some values fall back to a default, some are skipped, and some raise ItemDataError.
 * The tests keep no common state and do not depend on each other's order.
 */
#include "data/models/achievement_models.h"
#include "data/models/aggregated_item.h"
#include "data/models/shared_models.h"
#include "data/models/social_models.h"
#include "data/catalogue/alphabet_buckets.h"
#include "data/catalogue/channel_facets.h"
#include "data/catalogue/search_helpers.h"
#include "data/catalogue/seasonal_country.h"
#include "data/requests/seerr_helpers.h"
#include "data/catalogue/trailer_helpers.h"

#include "case_label.h"
#include "item_records.h"
#include "compare_eq.h"
#include "test_registry.h"
#include <nlohmann/json.hpp>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;

namespace {
} // namespace

// One slot covers one group of related helpers, so a failing slot points to an area and the labels
// inside loops point to the row.
class RowHelpersTest : public QObject {
    Q_OBJECT

private slots:
    void rowsRefsLyricsMessages();
    void vodIdentityAndDedup();
    void countriesPackagesTags();
    void keysAndLibraries();
    void readingRules();
    void records();
    void creditsTrailersBackdrops();
    void linksAndOrigin();
    void params();
};

// Covers paging of home rows, parsing of item references, lyrics timing and server messages.
void RowHelpersTest::rowsRefsLyricsMessages()
{
    HomeRow row;
    // Twenty items with the total count left as it was must not announce more. Further on, a total
    // of 57 leaves items to load, while a total of 20 equals what is already there.
    row.items = AggregatedItemList(20, item(json::object()));
    QVERIFY(!row.hasMore());
    row.totalCount = 57;
    QVERIFY(row.hasMore());
    row.totalCount = 20;
    QVERIFY(!row.hasMore());
    row.id = QStringLiteral("audioPlaylists");
    // The designated initialiser names just the field to change. The id and the 20 items must be
    // carried over from the source row.
    auto copy = row.copyWith({.isAudio = true});
    QVERIFY(copy.isAudio);
    TARVO_COMPARE_EQ(copy.id, row.id);
    TARVO_COMPARE_EQ(copy.items.size(), 20u);
    TARVO_COMPARE_EQ(homeRowTypeFromName(QStringLiteral("liveTvFavorites")), HomeRowType::liveTvFavorites);
    QVERIFY(!(homeRowTypeFromName(QStringLiteral("nope"))));

    struct RefCase { const char *text; std::optional<TmdbItemRef> expected; };
    // A reference without a kind, such as "tmdb:4495", is a person. An empty id, an unknown kind
    // or an upper-case prefix gives no reference. The text is split at the first two colons only,
    // so "tmdb:movie:1:2" keeps "1:2" as its id.
    const RefCase refs[] = {
        {"tmdb:movie:603", TmdbItemRef{TmdbItemKind::movie, "603"}}, {"tmdb:tv:1399", TmdbItemRef{TmdbItemKind::tv, "1399"}},
        {"tmdb:4495", TmdbItemRef{TmdbItemKind::person, "4495"}},   {"tmdb:", std::nullopt},
        {"tmdb:movie:", std::nullopt},                             {"tmdb:book:1", std::nullopt},
        {"TMDB:movie:1", std::nullopt},                            {"tmdb:movie:1:2", TmdbItemRef{TmdbItemKind::movie, "1:2"}},
    };
    for (const auto &c : refs) {
        const tarvo::test::CaseLabel label(c.text);
        TARVO_COMPARE_EQ(TmdbItemRef::tryParse(QString::fromUtf8(c.text)), c.expected);
    }
    // The reverse direction: a parsed reference must produce the text it came from.
    TARVO_COMPARE_EQ((TmdbItemRef{TmdbItemKind::movie, "603"}).itemId(), QStringLiteral("tmdb:movie:603"));

    // A start of zero beside a line with no start at all does not make the lyrics synced.
    QVERIFY(!(LyricsData::fromJson({{"Lyrics", json::array({{{"Start", 0}, {"Text", "a"}}, {{"Text", "b"}}})}}).isSynced));
    // The start is given in ticks of 100 nanoseconds, so 10000000 is one second. The first line
    // has no text and must come out as an empty string, keeping its place in the list.
    auto synced = LyricsData::fromJson({{"Lyrics", json::array({{{"Start", 0}}, {{"Start", 10000000}, {"Text", "b"}}})}});
    QVERIFY(synced.isSynced);
    TARVO_COMPARE_EQ(synced.lines[1].start, std::chrono::seconds(1));
    TARVO_COMPARE_EQ(synced.lines[0].text, QString());
    QVERIFY_THROWS_EXCEPTION(ItemDataError, LyricsData::fromJson({{"Lyrics", "x"}}));
    // A start must be a whole number of ticks. A fraction is refused and not rounded.
    QVERIFY_THROWS_EXCEPTION(ItemDataError, LyricsData::fromJson({{"Lyrics", json::array({{{"Start", 1.5}}})}}));

    // Field names are accepted with a capital or a small first letter, and the colour and delivery
    // values in any case mix. The action link is not a web address, so it is dropped.
    auto msg = ServerMessage::fromJson({{"Id", "m1"}, {"Title", "Hi"}, {"color", "GREEN"}, {"delivery", "Popup"},
                                        {"actionUrl", "ftp://x.org/a"}, {"actionLabel", "Open"}});
    QVERIFY(msg);
    TARVO_COMPARE_EQ(msg->color, ServerMessageColor::green);
    TARVO_COMPARE_EQ(msg->delivery, ServerMessageDelivery::popup);
    QVERIFY(!msg->actionUrl);
    // A label alone is not enough: without a usable link there is no action to offer.
    QVERIFY(!msg->hasAction());
    // A blank id means no message at all. The next line shows the same when neither title nor body
    // holds usable text, with a number as body counting as none.
    QVERIFY(!(ServerMessage::fromJson({{"id", " "}, {"title", "x"}})));
    QVERIFY(!(ServerMessage::fromJson({{"id", "a"}, {"title", " "}, {"body", 5}})));
    // A body without a title is enough for a message. The time has an offset of two hours, so
    // 10:00 becomes 08:00 in UTC.
    auto dated = ServerMessage::fromJson({{"id", "a"}, {"body", "b"}, {"createdUtc", "2024-03-01T10:00:00+02:00"}});
    QVERIFY(dated && dated->createdUtc);
    TARVO_COMPARE_EQ(dated->createdUtc->toUTC().time().hour(), 8);
    // Written back, the time is in UTC with milliseconds and a Z, whatever offset it was read
    // with.
    TARVO_COMPARE_EQ(QString::fromStdString(dated->toJson()["createdUtc"].get<std::string>()), QStringLiteral("2024-03-01T08:00:00.000Z"));
    // Compares raw text, so the order of the keys matters. The title is written even though it is
    // empty, and the unset colour appears as white.
    QVERIFY(dated->toJsonText().startsWith(QStringLiteral(R"({"id":"a","title":"","body":"b","color":"white")")));
    TARVO_COMPARE_EQ(*webLink(QStringLiteral(" https://example.org/x ")), QStringLiteral("https://example.org/x"));
    // A link that is not a web address yields nothing, so callers must handle an empty result.
    QVERIFY(!(webLink(QStringLiteral("javascript:alert(1)"))));
}

// Covers when two search results count as the same title, which copy is kept, and how live
// channels are ranked for a query.
void RowHelpersTest::vodIdentityAndDedup()
{
    QVERIFY(isVodLibrary(QStringLiteral("VOD")));
    QVERIFY(isVodLibrary(QStringLiteral("Movies-vod")));
    // The letters must stand as a word of their own: "Movies-vod" matches and "vodka films" does
    // not.
    QVERIFY(!(isVodLibrary(QStringLiteral("vodka films"))));
    // The next three comparisons use this as their base: a year, a range of years and further
    // bracketed notes at the end are removed, and case is ignored.
    const QString bare = searchIdentityTitle(QStringLiteral("Alien"));
    TARVO_COMPARE_EQ(searchIdentityTitle(QStringLiteral("Alien (1979)")), bare);
    TARVO_COMPARE_EQ(searchIdentityTitle(QStringLiteral("Alien (1979) (Multi Audio)")), bare);
    TARVO_COMPARE_EQ(searchIdentityTitle(QStringLiteral("ALIEN (1979 - 1980)")), bare);
    // Square brackets are part of the title and stay. In the next line the round brackets stay as
    // well, because they are not at the end, while the double space shrinks to one.
    QCOMPARE_NE(searchIdentityTitle(QStringLiteral("Alien [1979]")), bare);
    TARVO_COMPARE_EQ(searchIdentityTitle(QStringLiteral("A (B)  C")), QStringLiteral("a (b) c"));

    // The year is passed as JSON so that a case can give a number, a text or null, and null leaves
    // the field out of the record entirely.
    auto film = [](const char *id, const char *name, json year, json ids = json::object(), const char *source = nullptr,
                   const char *server = "s", const char *type = "Movie") {
        json raw = {{"Type", type}, {"Name", name}, {"ProviderIds", ids}};
        if (!year.is_null())
            raw["ProductionYear"] = year;
        if (source)
            raw["TarvoSource"] = source;
        return item(raw, id, server);
    };
    // A shared provider id settles the match, although title and year differ. The key is compared
    // without regard to case and the value is trimmed.
    QVERIFY(sameSearchTitle(film("a", "X", 2000, {{"Tmdb", "1"}}), film("b", "Y", 2001, {{"tmdb", " 1 "}})));
    // The reverse: different ids from the same provider keep two items apart even with equal title
    // and year.
    QVERIFY(!(sameSearchTitle(film("a", "X", 2000, {{"Tmdb", "1"}}), film("b", "X", 2000, {{"Tmdb", "2"}}))));
    // Without ids, the cleaned title and the year decide, and a year written as text equals the
    // same number.
    QVERIFY(sameSearchTitle(film("a", "X (2000)", 2000), film("b", "x", "2000")));
    QVERIFY(!(sameSearchTitle(film("a", "X", 2000), film("b", "X", 2001))));
    // An unknown year does not match a known one, so an item without a year is not merged by
    // title.
    QVERIFY(!(sameSearchTitle(film("a", "X", nullptr), film("b", "X", 2000))));
    // Episodes are not matched by title and year, since many of them can share both.
    QVERIFY(!(sameSearchTitle(film("a", "X", 2000, {}, nullptr, "s", "Episode"), film("b", "X", 2000, {}, nullptr, "s", "Episode"))));
    // Items from different servers stay separate, even with the same title and year.
    QVERIFY(!(sameSearchTitle(film("a", "X", 2000), film("b", "X", 2000, {}, nullptr, "t"))));
    // The local copy replaces the streamed one and takes over its position. That is why "l" comes
    // before "o", although it was last in the input.
    auto deduped = preferLocalSearchResults({film("v", "X", 2000, {}, "vod"), film("o", "Other", 1990), film("l", "X", 2000, {}, "local")});
    TARVO_COMPARE_EQ(ids(deduped), (QStringList{"l", "o"}));
    QVERIFY_THROWS_EXCEPTION(ItemDataError, sameSearchTitle(item({{"Type", 5}}), item({{"Type", 5}})));

    // A channel can carry the name of the programme now running, which is searched as well.
    auto channel = [](const char *id, const char *name, json number, const char *program = nullptr) {
        json raw = {{"Name", name}, {"ChannelNumber", number}};
        if (program)
            raw["CurrentProgram"] = {{"Name", program}};
        return item(raw, id);
    };
    // The input order is deliberately not the expected one. For the query "5" the exact channel
    // number comes first, then a name that starts with it, a name that contains it elsewhere, and
    // last a programme title. The channel with no match is left out.
    const AggregatedItemList channels = {channel("end", "News 5", "3"), channel("prog", "Sports", "4", "Top 5 plays"),
                                         channel("start", "5 Stars", "10"), channel("num", "Alpha", "5"),
                                         channel("miss", "Other", "6")};
    TARVO_COMPARE_EQ(ids(matchSearchChannels(channels, QStringLiteral(" 5 "))), (QStringList{"num", "start", "end", "prog"}));
    QVERIFY(matchSearchChannels(channels, QStringLiteral("Studio:x")).empty());
    // Within the same rank the channel number decides and is compared as a number. As text, "10"
    // would come before "9.1".
    TARVO_COMPARE_EQ(ids(matchSearchChannels({channel("a", "Ch", "10"), channel("b", "Ch", "9.1")}, QStringLiteral("ch"))), (QStringList{"b", "a"}));
}

// Covers what can be read from a channel's name, tags and genres, and how the filter choices are
// counted.
void RowHelpersTest::countriesPackagesTags()
{
    // Three separators between the country code and the name are accepted and must give the same
    // country.
    for (const char *name : {"US | CNN", "US: CNN", "US - CNN"}) {
        const tarvo::test::CaseLabel label(name);
        TARVO_COMPARE_EQ(ChannelFacets::fromChannel(QString::fromUtf8(name), json::object()).countries, QStringList{"US | United States"});
    }
    // Not every short word before a separator is a country: neither this one nor the three-letter
    // code in the next line yields one.
    QVERIFY(ChannelFacets::fromChannel(QStringLiteral("NEWS | x"), json::object()).countries.isEmpty());
    QVERIFY(ChannelFacets::fromChannel(QStringLiteral("ZAF | x"), json::object()).countries.isEmpty());
    // A tag may hold several values split by a semicolon, and the number at the end of the list is
    // skipped because it is not text. Genres are added to the tags after the tags themselves, so
    // "NFL" comes last.
    auto tagged = ChannelFacets::fromChannel(QStringLiteral("Channel"), {{"Tags", json::array({"USA", "Sports;NFL Package", "1118", 5})},
                                                                          {"Genres", json::array({"NFL"})}});
    TARVO_COMPARE_EQ(tagged.countries, QStringList{"US | United States"});
    TARVO_COMPARE_EQ(tagged.tags, (QStringList{"USA", "Sports", "NFL Package", "1118", "NFL"}));
    TARVO_COMPARE_EQ(tagged.packages, (QStringList{"NFL", "PPV / Live events"}));
    // The spelled-out word "Plus" in the name must lead to the package written with a plus sign.
    QVERIFY(ChannelFacets::fromChannel(QStringLiteral("US | ESPN Plus 1"), json::object()).packages.contains("ESPN+"));
    QVERIFY(ChannelFacets::fromChannel(QStringLiteral("US | FLO: Racing"), json::object()).packages.contains("FloSports"));
    // The short name must stand as a word of its own, so a channel that merely begins with these
    // letters is not included.
    QVERIFY(!(ChannelFacets::fromChannel(QStringLiteral("Flower TV"), json::object()).packages.contains("FloSports")));
    // One channel can belong to a narrow and a wider package at the same time.
    TARVO_COMPARE_EQ(ChannelFacets::fromChannel(QStringLiteral("NCAA Football 1"), json::object()).packages, (QStringList{"College football", "College sports / NCAA"}));

    // Each inner list belongs to one channel. A value counts once per channel, so "Movies" and
    // "movies" in the first list add one, and the second list brings the count to 2. The first
    // spelling seen is kept, and the choices are sorted without regard to case: A, b, c, Movies.
    auto options = channelFilterOptions({{"Movies", "movies"}, {"movies"}, {"b"}, {"A"}, {"c"}});
    TARVO_COMPARE_EQ(options.size(), 4u);
    TARVO_COMPARE_EQ(options[0], (ChannelFilterOption{"A", 1}));
    TARVO_COMPARE_EQ(options[1], (ChannelFilterOption{"b", 1}));
    TARVO_COMPARE_EQ(options[3], (ChannelFilterOption{"Movies", 2}));
}

// Covers which letter of the alphabet bar an item falls under and which libraries appear in the
// navigation.
void RowHelpersTest::keysAndLibraries()
{
    // The sort name takes precedence over the name, so this item is under T and not under A.
    QVERIFY(matchesAlphabetBucket(item({{"SortName", "Tango"}, {"Name", "Alpha"}}), QStringLiteral("T")));
    // The accent is removed before comparing, and the bucket letter may be in lower case.
    QVERIFY(matchesAlphabetBucket(item({{"Name", "Éclair"}}), QStringLiteral("e")));
    QVERIFY(matchesAlphabetBucket(item({{"Name", "9 Songs"}}), QStringLiteral("#")));
    // A letter outside A to Z goes to the same bucket as digits.
    QVERIFY(matchesAlphabetBucket(item({{"Name", "Ωmega"}}), QStringLiteral("#")));
    // A blank name has no first character and belongs to no bucket, not even "#".
    QVERIFY(!(matchesAlphabetBucket(item({{"Name", "  "}}), QStringLiteral("#"))));
    // A blank sort name still counts as present and does not fall back to the name.
    QVERIFY(!(matchesAlphabetBucket(item({{"SortName", " "}, {"Name", "Alpha"}}), QStringLiteral("A"))));
    QVERIFY_THROWS_EXCEPTION(ItemDataError, alphabetSortKey(item({{"SortName", 3}})));
    AggregatedLibrary tv;
    tv.collectionType = QStringLiteral("LiveTV");
    AggregatedLibrary films;
    films.collectionType = QStringLiteral("movies");
    QVERIFY(isLiveTvLibrary(tv));
    QVERIFY(!(isLiveTvLibrary(AggregatedLibrary{})));
    // With both flags off the two libraries stay. Either flag on its own takes one of them out.
    TARVO_COMPARE_EQ(librariesForNav({tv, films}, false, false).size(), 2u);
    TARVO_COMPARE_EQ(librariesForNav({tv, films}, true, false).size(), 1u);
    TARVO_COMPARE_EQ(librariesForNav({tv, films}, false, true).size(), 1u);
}

// Collects how achievement data is read. Similar-looking numbers follow different rules, so take
// care before sharing one reader between them.
void RowHelpersTest::readingRules()
{
    TARVO_COMPARE_EQ(AchievementBadge::fromJson({{"Rarity", " Legendary "}}).score(), 100);
    // A badge without a rarity gets the score of the lowest level and not zero.
    TARVO_COMPARE_EQ(AchievementBadge::fromJson(json::object()).score(), 10);
    auto secret = AchievementBadge::fromJson({{"Title", "???"}, {"Unlocked", false}});
    QVERIFY(secret.isSecret());
    // Question marks as a title mean secret only while the badge is locked. Once unlocked, the
    // same title counts as ordinary.
    QVERIFY(!(AchievementBadge::fromJson({{"Title", "???"}, {"Unlocked", true}}).isSecret()));
    TARVO_COMPARE_EQ(AchievementBadge::fromJson({{"TargetValue", 0}, {"CurrentValue", 5}}).progress(), 0.0);
    TARVO_COMPARE_EQ(AchievementBadge::fromJson({{"TargetValue", 4}, {"CurrentValue", 9}}).progress(), 1.0);
    // This field is lenient: a number written as text is parsed, 7.6 is rounded to 8, and a
    // boolean counts as 0.
    TARVO_COMPARE_EQ(AchievementBadge::fromJson({{"CurrentValue", "7"}}).currentValue, 7);
    TARVO_COMPARE_EQ(AchievementBadge::fromJson({{"CurrentValue", 7.6}}).currentValue, 8);
    TARVO_COMPARE_EQ(AchievementBadge::fromJson({{"CurrentValue", true}}).currentValue, 0);
    QVERIFY(!(AchievementBadge::fromJson({{"UnlockedAt", ""}}).unlockedAt));
    QVERIFY(!(AchievementBadge::fromJson({{"UnlockedAt", "later"}}).unlockedAt));
    // A missing value stays absent, while an explicit null becomes 0. The two must not be treated
    // alike.
    QVERIFY(!(LeaderboardEntry::fromJson(json::object()).value));
    TARVO_COMPARE_EQ(LeaderboardEntry::fromJson({{"Value", nullptr}}).value, 0);
    // An empty record shows the defaults: toasts on, grouped, and for all rarities.
    auto toasts = UnlockToastSettings::fromJson(json::object());
    TARVO_COMPARE_EQ(toasts.minimumToastRarity, QStringLiteral("all"));
    QVERIFY(toasts.grouped && toasts.enableUnlockToasts);
    QVERIFY(!(UnlockToastSettings::fromJson({{"UnlockToastGrouping", "individual"}}).grouped));
    // The second argument is the lowest rarity to let through, so epic passes a limit of rare and
    // common does not.
    QVERIFY(rarityAdmitted(QStringLiteral("epic"), QStringLiteral("rare")));
    QVERIFY(!(rarityAdmitted(QStringLiteral("common"), QStringLiteral("rare"))));
    // This counter is stricter than the badge value: text raises an error, and the next line shows
    // that 2.9 is cut to 2 and not rounded.
    QVERIFY_THROWS_EXCEPTION(ItemDataError, AchievementQuests::fromJson({{"DailyRerollsRemaining", "2"}}));
    TARVO_COMPARE_EQ(AchievementQuests::fromJson({{"DailyRerollsRemaining", 2.9}, {"Daily", json::array({json::object(), 1})}}).dailyRerollsLeft, 2);
    // A tier that is not an object is replaced by one with a minimum score of 0.
    TARVO_COMPARE_EQ(AchievementRank::fromJson({{"Tier", "x"}}).tier.minScore, 0);

    // The kinds are written through cosmeticKindWireName so that the fixture stays in step with
    // the names the parser expects. The entry of an unknown kind is dropped, which leaves two.
    json catalogue = {{"Cosmetics", json::array({{{"Id", "avatar-owl"}, {"Kind", cosmeticKindWireName(CosmeticKind::avatar).toStdString()}, {"PriceScore", 5}},
                                                 {{"Id", "title-free"}, {"Kind", cosmeticKindWireName(CosmeticKind::rankTitle).toStdString()}, {"DisplayName", "Free"}},
                                                 {{"Id", "odd"}, {"Kind", "Other"}}})}};
    auto cosmetics = Cosmetic::parseCatalog(catalogue);
    TARVO_COMPARE_EQ(cosmetics.size(), 2u);
    // The icon name is the id without its "avatar-" prefix.
    TARVO_COMPARE_EQ(cosmetics[0].previewIcon, QStringLiteral("owl"));
    // The avatar is worn but not listed as owned. It has a price, so wearing it does not make it
    // owned. The title has no price and therefore counts as owned by everyone.
    json user = {{"Owned", json::array({"x"})}, {"EquippedAvatarId", "avatar-owl"}, {"EquippedCustomTitleId", "title-free"}};
    auto loadout = CosmeticLoadout::from(cosmetics, &user);
    QVERIFY(!(loadout.has(cosmetics[0])));
    QVERIFY(loadout.has(cosmetics[1]));
    // bought() returns a loadout that includes the avatar, and the test reads the result directly
    // from that return value.
    QVERIFY(loadout.bought(QStringLiteral("avatar-owl"), 3).has(cosmetics[0]));
    TARVO_COMPARE_EQ(*loadout.customTitle(), QStringLiteral("Free"));
    // Passing no id takes the title off. The avatar is of another kind and must stay on.
    auto off = loadout.wearing(CosmeticKind::rankTitle, std::nullopt);
    QVERIFY(!off.customTitle());
    TARVO_COMPARE_EQ(*off.avatarIcon(), QStringLiteral("owl"));
    TARVO_COMPARE_EQ(AchievementStats::parseWatchClock(new json({{"3", 2.6}, {"x", 1}})).value(3), 3);
}

// Covers the social records: users, privacy, chat messages and friend lists.
void RowHelpersTest::records()
{
    // User ids are compared without dashes or case, because the same id can arrive in either form.
    // The checks on conversations and friends below rely on this too.
    QVERIFY(sameUserId(QStringLiteral("AB-CD-12"), QStringLiteral("abcd12")));
    auto lower = SocialUser::fromJson({{"userId", "u"}, {"userName", "n"}});
    TARVO_COMPARE_EQ(lower.userId, QStringLiteral("u"));
    // If both spellings of the key are present, the one with a capital letter wins.
    TARVO_COMPARE_EQ(SocialUser::fromJson({{"UserId", "U"}, {"userId", "u"}}).userId, QStringLiteral("U"));
    // Notifications are on unless the record says false, so null leaves them on.
    QVERIFY(SocialPrivacy::fromJson({{"MessageNotifications", nullptr}}).messageNotifications);
    QVERIFY(!(SocialPrivacy::fromJson({{"MessageNotifications", false}}).messageNotifications));
    // The settings are merged into the given record, and a key they do not know has to be
    // preserved.
    auto applied = SocialPrivacy{true, false, false, true}.applyTo({{"Keep", 1}});
    TARVO_COMPARE_EQ(applied["Keep"], 1);
    TARVO_COMPARE_EQ(applied["AppearOffline"], true);
    // An attachment alone does not make the last message a photo. Its text must be empty too, so
    // that a caption is shown as text.
    QVERIFY(!(ChatThread::fromJson({{"hasAttachment", true}, {"lastMessage", "hello"}}).lastIsPhoto()));
    QVERIFY(ChatThread::fromJson({{"hasAttachment", true}, {"lastMessage", ""}}).lastIsPhoto());
    // The one reader listed is the sender, written in another form. Having read one's own message
    // must not mark it as read.
    auto ownRead = ChatMessage::fromJson({{"fromUserId", "ab-cd"}, {"readBy", {{"ABCD", true}}}});
    QVERIFY(!ownRead.isRead());
    QVERIFY(ChatMessage::fromJson({{"readAt", "2024-01-01T00:00:00Z"}}).isRead());
    const QDateTime sent = QDateTime::fromString(QStringLiteral("2024-01-01T00:00:00Z"), Qt::ISODate);
    auto msg = ChatMessage::fromJson({{"text", "hi"}, {"sentAt", "2024-01-01T00:00:00Z"}});
    // The edit window is 24 hours and its end is excluded: at 86'400 seconds it is closed, and one
    // second earlier it is still open.
    QVERIFY(!(msg.canEdit(sent.addSecs(24 * 3600))));
    QVERIFY(msg.canEdit(sent.addSecs(24 * 3600 - 1)));
    // Without a sending time the window cannot be worked out, so editing is refused.
    QVERIFY(!(ChatMessage::fromJson({{"text", "hi"}}).canEdit(sent)));
    // The creator is an admin even if the list of admins is empty.
    QVERIFY(ChatConversation::fromJson({{"createdByUserId", "me"}, {"adminIds", json::array()}}).isAdmin(QStringLiteral("ME")));
    auto friends = FriendsList::fromJson({{"Incoming", json::array({{{"UserId", "a-b"}}})}, {"Friends", json::array({{{"UserId", "F"}}})}});
    QVERIFY(friends.isPending(QStringLiteral("AB")));
    QVERIFY(friends.isFriend(QStringLiteral("f")));
}

// Covers grouping, sorting and filtering of a person's credits, then the choice of trailer links
// and genre backdrops.
void RowHelpersTest::creditsTrailersBackdrops()
{
    const auto items = [](const std::vector<json> &list) {
        std::vector<SeerrDiscoverItem> out;
        for (const json &entry : list)
            out.push_back(SeerrDiscoverItem::fromJson(entry));
        return out;
    };
    // Three entries share id 1 and become one group, even though one of them is marked as tv. The
    // role X occurs twice in it and is listed once, giving "X, Y".
    const std::vector<SeerrDiscoverItem> cast = items({{{"id", 1}, {"title", "B"}, {"character", "X"}, {"posterPath", "/p"}},
                                                       {{"id", 1}, {"mediaType", "tv"}, {"name", "B"}, {"character", "Y"}},
                                                       {{"id", 1}, {"title", "B"}, {"character", "X"}},
                                                       {{"id", 2}, {"title", "a"}, {"character", "Z"}}});
    auto grouped = groupSeerrCredits(cast, false);
    TARVO_COMPARE_EQ(grouped.size(), 2u);
    TARVO_COMPARE_EQ(grouped[0].character, std::optional<QString>(QStringLiteral("X, Y")));
    // With the flag set, jobs are joined instead of roles. The second entry has no job, so its
    // department is used.
    auto crew = groupSeerrCredits(items({{{"id", 3}, {"job", "Writer"}}, {{"id", 3}, {"department", "Directing"}}}), true);
    TARVO_COMPARE_EQ(crew[0].job, std::optional<QString>(QStringLiteral("Writer, Directing")));

    // The titles name the cases: no date, an unreadable date, and two good ones, the newer of
    // which uses the field for series.
    const std::vector<SeerrDiscoverItem> dated = items({{{"id", 1}, {"title", "NoDate"}}, {{"id", 2}, {"title", "Bad"}, {"releaseDate", "soon"}},
                                                        {{"id", 3}, {"title", "Old"}, {"releaseDate", "1990-01-01"}},
                                                        {{"id", 4}, {"title", "New"}, {"firstAirDate", "2020-01-01"}}});
    auto titles = [](const std::vector<SeerrDiscoverItem> &list) {
        QStringList out;
        for (const auto &c : list)
            out << seerrCreditTitle(c);
        return out;
    };
    // Entries without a usable date stay at the end in both directions, so a plain reversal of the
    // sorted list would be wrong. Between themselves they are in order of title.
    TARVO_COMPARE_EQ(titles(sortSeerrCredits(dated, QStringLiteral("releaseDateDesc"))), (QStringList{"New", "Old", "Bad", "NoDate"}));
    TARVO_COMPARE_EQ(titles(sortSeerrCredits(dated, QStringLiteral("releaseDateAsc"))), (QStringList{"Old", "New", "Bad", "NoDate"}));
    // An unknown sort key puts the newest entry first, as the descending date order does.
    TARVO_COMPARE_EQ(titles(sortSeerrCredits(dated, QStringLiteral("whatever"))).front(), QStringLiteral("New"));
    TARVO_COMPARE_EQ(titles(sortSeerrCredits(dated, QStringLiteral("alphabetical"))).front(), QStringLiteral("Bad"));

    // Of the four cast entries just one has a poster, and one remains. Both crew entries have a
    // poster, and one of them is a credit of thanks; there, too, one remains.
    auto filtered = filterSeerrPersonCredits(
        {cast, items({{{"id", 9}, {"job", "Thanks"}, {"posterPath", "/x"}}, {{"id", 8}, {"posterPath", "/y"}}})});
    TARVO_COMPARE_EQ(filtered.cast.size(), 1u);
    TARVO_COMPARE_EQ(filtered.crew.size(), 1u);

    const auto videoOf = [](const json &entry) { return SeerrVideo::fromJson(entry); };
    const SeerrVideo preferred = videoOf({{"key", "abc"}, {"site", "YouTube"}, {"type", "Trailer"}});
    // The preferred video is also first in this list and must not appear twice.
    std::vector<SeerrVideo> videos = {preferred, videoOf({{"key", "k2"}, {"site", "Vimeo"}, {"type", "Teaser"}}),
                                      videoOf({{"url", "file:///etc/passwd"}, {"type", "trailer"}}),
                                      videoOf({{"url", "https://cdn.example.org/t3.mp4"}, {"type", "Trailer"}}),
                                      videoOf({{"url", "https://cdn.example.org/t4.mp4"}, {"type", "Trailer"}})};
    SeerrTrailerSite site{QStringLiteral("http://127.0.0.1:1")};
    // Videos with a key become watch links on the given site, whatever site they name, and those
    // with a web link keep it. The entry with a file link is left out. Three candidates are then
    // reached, so the last video is not used.
    auto candidates = seerrTrailerCandidates(preferred, videos, site);
    TARVO_COMPARE_EQ(candidates, (QStringList{"http://127.0.0.1:1/watch?v=abc", "http://127.0.0.1:1/watch?v=k2",
                                       "https://cdn.example.org/t3.mp4"}));

    MovieDatabaseImageSettings images{QStringLiteral("http://127.0.0.1:2")};
    // The fifth image is used, or the last one if there are fewer: four images give "/4", six give
    // "/5" in the next line, and a single one gives itself. The pair of colours in the link
    // depends on the genre.
    TARVO_COMPARE_EQ(*seerrGenreBackdropUrl(28, {"/1", "/2", "/3", "/4"}, images), QStringLiteral("http://127.0.0.1:2/t/p/w1280_filter(duotone,991B1B,FCA5A5)/4"));
    QVERIFY(seerrGenreBackdropUrl(0, {"/1", "/2", "/3", "/4", "/5", "/6"}, images)->endsWith(QStringLiteral("(duotone,1F2937,D1D5DB)/5")));
    QVERIFY(seerrGenreBackdropUrl(0, {"/only"}, images)->endsWith(QStringLiteral("/only")));
    // Without images there is no link, so callers have to check the result before using it.
    QVERIFY(!(seerrGenreBackdropUrl(28, {}, images)));
}

// Covers recognising video links, detecting trailers, and choosing how a trailer opens.
void RowHelpersTest::linksAndOrigin()
{
    struct Case { const char *url; const char *id; };
    // An id has exactly 11 characters, so the one with an extra letter is refused and not
    // shortened. Short links, watch, embed and shorts paths are recognised, and the www and mobile
    // hosts as well. Another scheme, host or path gives no id.
    const Case cases[] = {
        {"https://youtu.be/dQw4w9WgXcQ", "dQw4w9WgXcQ"}, {"https://youtu.be/dQw4w9WgXcQx", nullptr},
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"}, {"https://m.youtube.com/embed/dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        {"https://youtube.com/shorts/dQw4w9WgXcQ", "dQw4w9WgXcQ"}, {"https://youtube.com/a/b/dQw4w9WgXcQ", nullptr},
        {"ftp://youtu.be/dQw4w9WgXcQ", nullptr}, {"https://example.org/watch?v=dQw4w9WgXcQ", nullptr},
    };
    for (const auto &c : cases) {
        const tarvo::test::CaseLabel label(c.url);
        auto id = youtubeTrailerId(QString::fromUtf8(c.url));
        // A missing id is compared as an empty string, so both kinds of row fit the same line.
        TARVO_COMPARE_EQ(id.value_or(QString()), QString::fromUtf8(c.id ? c.id : ""));
    }
    // The record states a local trailer count of zero, so a trailer can be found only through the
    // list of extras passed as second argument.
    auto withFeature = item({{"LocalTrailerCount", 0}});
    QVERIFY(!(hasTrailer(withFeature, {})));
    QVERIFY(hasTrailer(withFeature, {item({{"ExtraType", "Trailer"}})}));
    // An entry in the remote list is enough, without any local extra.
    QVERIFY(hasTrailer(item({{"RemoteTrailers", json::array({{{"Url", "x"}}})}}), {}));
    QVERIFY(!(opensTrailersExternally(QStringLiteral("https://example.org/t.mp4"), false)));
    // The flag makes a direct file link open outside the app. The next line shows that a video
    // site link is not affected by it.
    QVERIFY(opensTrailersExternally(QStringLiteral("https://example.org/t.mp4"), true));
    QVERIFY(!(opensTrailersExternally(QStringLiteral("https://youtu.be/dQw4w9WgXcQ"), true)));
    QVERIFY(!(canAutoFallbackToYouTube(true)));
    // A link to a video page is not a playable stream, so no address can be given until it has
    // been resolved.
    QVERIFY(!(unresolvedTrailerPlaybackUrl(QStringLiteral("https://youtu.be/dQw4w9WgXcQ"))));
    // The app id is trimmed, put in lower case and turned into a web origin.
    TARVO_COMPARE_EQ(youtubeEmbedOrigin(QStringLiteral("  Com.Example.App ")), QStringLiteral("https://com.example.app"));
    // An id without a dot cannot serve as a host name, and this raises an error instead of
    // returning an empty value.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, youtubeEmbedOrigin(QStringLiteral("nodots")));
}

// Covers the country sent for seasonal rows, either taken from the device or chosen by the user.
void RowHelpersTest::params()
{
    // "auto" uses the country of the device. ZR is a withdrawn code, and CD is the one that
    // replaced it.
    TARVO_COMPARE_EQ(seasonalCountryParam(QStringLiteral("auto"), deviceCountryCode(QStringLiteral("ZR"))), QStringLiteral("CD"));
    // The choice "other" is trimmed, read without regard to case and sent as the placeholder code
    // ZZ.
    TARVO_COMPARE_EQ(seasonalCountryParam(QStringLiteral("  OTHER "), std::nullopt), QStringLiteral("ZZ"));
    TARVO_COMPARE_EQ(seasonalCountryParam(QStringLiteral("de"), std::nullopt), QStringLiteral("DE"));
    // A code must consist of exactly two letters. Three letters, or a digit as in the next line,
    // give no parameter and no error.
    QVERIFY(!(seasonalCountryParam(QStringLiteral("deu"), std::nullopt)));
    QVERIFY(!(seasonalCountryParam(QStringLiteral("d1"), std::nullopt)));
    // With no country known for the device, "auto" gives nothing and makes no guess.
    QVERIFY(!(seasonalCountryParam(QStringLiteral("auto"), std::nullopt)));
}

// As in the other test program, the generated include has to stay below the class, and its name
// must follow the name of the source.
TARVO_TEST_GUILESS_MAIN(RowHelpersTest)
#include "test_row_helpers.moc"
