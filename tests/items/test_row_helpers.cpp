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

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace tarvo;
using nlohmann::json;

namespace {
AggregatedItem item(json raw, const char *id = "1", const char *server = "s")
{
    return AggregatedItem(QString::fromUtf8(id), QString::fromUtf8(server), std::move(raw));
}
QStringList ids(const AggregatedItemList &list)
{
    QStringList out;
    for (const auto &i : list)
        out << i.id();
    return out;
}
} // namespace

TEST(SharedModels, RowsRefsLyricsMessages)
{
    HomeRow row;
    row.items = AggregatedItemList(20, item(json::object()));
    EXPECT_FALSE(row.hasMore());
    row.totalCount = 57;
    EXPECT_TRUE(row.hasMore());
    row.totalCount = 20;
    EXPECT_FALSE(row.hasMore());
    row.id = QStringLiteral("audioPlaylists");
    auto copy = row.copyWith({.isAudio = true});
    EXPECT_TRUE(copy.isAudio);
    EXPECT_EQ(copy.id, row.id);
    EXPECT_EQ(copy.items.size(), 20u);
    EXPECT_EQ(homeRowTypeFromName(QStringLiteral("liveTvFavorites")), HomeRowType::liveTvFavorites);
    EXPECT_FALSE(homeRowTypeFromName(QStringLiteral("nope")));

    struct RefCase { const char *text; std::optional<TmdbItemRef> expected; };
    const RefCase refs[] = {
        {"tmdb:movie:603", TmdbItemRef{TmdbItemKind::movie, "603"}}, {"tmdb:tv:1399", TmdbItemRef{TmdbItemKind::tv, "1399"}},
        {"tmdb:4495", TmdbItemRef{TmdbItemKind::person, "4495"}},   {"tmdb:", std::nullopt},
        {"tmdb:movie:", std::nullopt},                             {"tmdb:book:1", std::nullopt},
        {"TMDB:movie:1", std::nullopt},                            {"tmdb:movie:1:2", TmdbItemRef{TmdbItemKind::movie, "1:2"}},
    };
    for (const auto &c : refs)
        EXPECT_EQ(TmdbItemRef::tryParse(QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ((TmdbItemRef{TmdbItemKind::movie, "603"}).itemId(), QStringLiteral("tmdb:movie:603"));

    EXPECT_FALSE(LyricsData::fromJson({{"Lyrics", json::array({{{"Start", 0}, {"Text", "a"}}, {{"Text", "b"}}})}}).isSynced);
    auto synced = LyricsData::fromJson({{"Lyrics", json::array({{{"Start", 0}}, {{"Start", 10000000}, {"Text", "b"}}})}});
    EXPECT_TRUE(synced.isSynced);
    EXPECT_EQ(synced.lines[1].start, std::chrono::seconds(1));
    EXPECT_EQ(synced.lines[0].text, QString());
    EXPECT_THROW(LyricsData::fromJson({{"Lyrics", "x"}}), ItemDataError);
    EXPECT_THROW(LyricsData::fromJson({{"Lyrics", json::array({{{"Start", 1.5}}})}}), ItemDataError);

    auto msg = ServerMessage::fromJson({{"Id", "m1"}, {"Title", "Hi"}, {"color", "GREEN"}, {"delivery", "Popup"},
                                        {"actionUrl", "ftp://x.org/a"}, {"actionLabel", "Open"}});
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->color, ServerMessageColor::green);
    EXPECT_EQ(msg->delivery, ServerMessageDelivery::popup);
    EXPECT_FALSE(msg->actionUrl);
    EXPECT_FALSE(msg->hasAction());
    EXPECT_FALSE(ServerMessage::fromJson({{"id", " "}, {"title", "x"}}));
    EXPECT_FALSE(ServerMessage::fromJson({{"id", "a"}, {"title", " "}, {"body", 5}}));
    auto dated = ServerMessage::fromJson({{"id", "a"}, {"body", "b"}, {"createdUtc", "2024-03-01T10:00:00+02:00"}});
    ASSERT_TRUE(dated && dated->createdUtc);
    EXPECT_EQ(dated->createdUtc->toUTC().time().hour(), 8);
    EXPECT_EQ(QString::fromStdString(dated->toJson()["createdUtc"].get<std::string>()), QStringLiteral("2024-03-01T08:00:00.000Z"));
    EXPECT_TRUE(dated->toJsonText().startsWith(QStringLiteral(R"({"id":"a","title":"","body":"b","color":"white")")));
    EXPECT_EQ(*webLink(QStringLiteral(" https://example.org/x ")), QStringLiteral("https://example.org/x"));
    EXPECT_FALSE(webLink(QStringLiteral("javascript:alert(1)")));
}

TEST(Search, VodIdentityAndDedup)
{
    EXPECT_TRUE(isVodLibrary(QStringLiteral("VOD")));
    EXPECT_TRUE(isVodLibrary(QStringLiteral("Movies-vod")));
    EXPECT_FALSE(isVodLibrary(QStringLiteral("vodka films")));
    const QString bare = searchIdentityTitle(QStringLiteral("Alien"));
    EXPECT_EQ(searchIdentityTitle(QStringLiteral("Alien (1979)")), bare);
    EXPECT_EQ(searchIdentityTitle(QStringLiteral("Alien (1979) (Multi Audio)")), bare);
    EXPECT_EQ(searchIdentityTitle(QStringLiteral("ALIEN (1979 - 1980)")), bare);
    EXPECT_NE(searchIdentityTitle(QStringLiteral("Alien [1979]")), bare);
    EXPECT_EQ(searchIdentityTitle(QStringLiteral("A (B)  C")), QStringLiteral("a (b) c"));

    auto film = [](const char *id, const char *name, json year, json ids = json::object(), const char *source = nullptr,
                   const char *server = "s", const char *type = "Movie") {
        json raw = {{"Type", type}, {"Name", name}, {"ProviderIds", ids}};
        if (!year.is_null())
            raw["ProductionYear"] = year;
        if (source)
            raw["TarvoSource"] = source;
        return item(raw, id, server);
    };
    EXPECT_TRUE(sameSearchTitle(film("a", "X", 2000, {{"Tmdb", "1"}}), film("b", "Y", 2001, {{"tmdb", " 1 "}})));
    EXPECT_FALSE(sameSearchTitle(film("a", "X", 2000, {{"Tmdb", "1"}}), film("b", "X", 2000, {{"Tmdb", "2"}})));
    EXPECT_TRUE(sameSearchTitle(film("a", "X (2000)", 2000), film("b", "x", "2000")));
    EXPECT_FALSE(sameSearchTitle(film("a", "X", 2000), film("b", "X", 2001)));
    EXPECT_FALSE(sameSearchTitle(film("a", "X", nullptr), film("b", "X", 2000)));
    EXPECT_FALSE(sameSearchTitle(film("a", "X", 2000, {}, nullptr, "s", "Episode"), film("b", "X", 2000, {}, nullptr, "s", "Episode")));
    EXPECT_FALSE(sameSearchTitle(film("a", "X", 2000), film("b", "X", 2000, {}, nullptr, "t")));
    auto deduped = preferLocalSearchResults({film("v", "X", 2000, {}, "vod"), film("o", "Other", 1990), film("l", "X", 2000, {}, "local")});
    EXPECT_EQ(ids(deduped), (QStringList{"l", "o"}));
    EXPECT_THROW(sameSearchTitle(item({{"Type", 5}}), item({{"Type", 5}})), ItemDataError);

    auto channel = [](const char *id, const char *name, json number, const char *program = nullptr) {
        json raw = {{"Name", name}, {"ChannelNumber", number}};
        if (program)
            raw["CurrentProgram"] = {{"Name", program}};
        return item(raw, id);
    };
    const AggregatedItemList channels = {channel("end", "News 5", "3"), channel("prog", "Sports", "4", "Top 5 plays"),
                                         channel("start", "5 Stars", "10"), channel("num", "Alpha", "5"),
                                         channel("miss", "Other", "6")};
    EXPECT_EQ(ids(matchSearchChannels(channels, QStringLiteral(" 5 "))), (QStringList{"num", "start", "end", "prog"}));
    EXPECT_TRUE(matchSearchChannels(channels, QStringLiteral("Studio:x")).empty());
    EXPECT_EQ(ids(matchSearchChannels({channel("a", "Ch", "10"), channel("b", "Ch", "9.1")}, QStringLiteral("ch"))),
              (QStringList{"b", "a"}));
}

TEST(ChannelFacets, CountriesPackagesTags)
{
    for (const char *name : {"US | CNN", "US: CNN", "US - CNN"})
        EXPECT_EQ(ChannelFacets::fromChannel(QString::fromUtf8(name), json::object()).countries, QStringList{"US | United States"}) << name;
    EXPECT_TRUE(ChannelFacets::fromChannel(QStringLiteral("NEWS | x"), json::object()).countries.isEmpty());
    EXPECT_TRUE(ChannelFacets::fromChannel(QStringLiteral("ZAF | x"), json::object()).countries.isEmpty());
    auto tagged = ChannelFacets::fromChannel(QStringLiteral("Channel"), {{"Tags", json::array({"USA", "Sports;NFL Package", "1118", 5})},
                                                                          {"Genres", json::array({"NFL"})}});
    EXPECT_EQ(tagged.countries, QStringList{"US | United States"});
    EXPECT_EQ(tagged.tags, (QStringList{"USA", "Sports", "NFL Package", "1118", "NFL"}));
    EXPECT_EQ(tagged.packages, (QStringList{"NFL", "PPV / Live events"}));
    EXPECT_TRUE(ChannelFacets::fromChannel(QStringLiteral("US | ESPN Plus 1"), json::object()).packages.contains("ESPN+"));
    EXPECT_TRUE(ChannelFacets::fromChannel(QStringLiteral("US | FLO: Racing"), json::object()).packages.contains("FloSports"));
    EXPECT_FALSE(ChannelFacets::fromChannel(QStringLiteral("Flower TV"), json::object()).packages.contains("FloSports"));
    EXPECT_EQ(ChannelFacets::fromChannel(QStringLiteral("NCAA Football 1"), json::object()).packages,
              (QStringList{"College football", "College sports / NCAA"}));

    auto options = channelFilterOptions({{"Movies", "movies"}, {"movies"}, {"b"}, {"A"}, {"c"}});
    ASSERT_EQ(options.size(), 4u);
    EXPECT_EQ(options[0], (ChannelFilterOption{"A", 1}));
    EXPECT_EQ(options[1], (ChannelFilterOption{"b", 1}));
    EXPECT_EQ(options[3], (ChannelFilterOption{"Movies", 2}));
}

TEST(AlphabetBuckets, KeysAndLibraries)
{
    EXPECT_TRUE(matchesAlphabetBucket(item({{"SortName", "Tango"}, {"Name", "Alpha"}}), QStringLiteral("T")));
    EXPECT_TRUE(matchesAlphabetBucket(item({{"Name", "Éclair"}}), QStringLiteral("e")));
    EXPECT_TRUE(matchesAlphabetBucket(item({{"Name", "9 Songs"}}), QStringLiteral("#")));
    EXPECT_TRUE(matchesAlphabetBucket(item({{"Name", "Ωmega"}}), QStringLiteral("#")));
    EXPECT_FALSE(matchesAlphabetBucket(item({{"Name", "  "}}), QStringLiteral("#")));
    EXPECT_FALSE(matchesAlphabetBucket(item({{"SortName", " "}, {"Name", "Alpha"}}), QStringLiteral("A")));
    EXPECT_THROW(alphabetSortKey(item({{"SortName", 3}})), ItemDataError);
    AggregatedLibrary tv;
    tv.collectionType = QStringLiteral("LiveTV");
    AggregatedLibrary films;
    films.collectionType = QStringLiteral("movies");
    EXPECT_TRUE(isLiveTvLibrary(tv));
    EXPECT_FALSE(isLiveTvLibrary(AggregatedLibrary{}));
    EXPECT_EQ(librariesForNav({tv, films}, false, false).size(), 2u);
    EXPECT_EQ(librariesForNav({tv, films}, true, false).size(), 1u);
    EXPECT_EQ(librariesForNav({tv, films}, false, true).size(), 1u);
}

TEST(Achievements, ReadingRules)
{
    EXPECT_EQ(AchievementBadge::fromJson({{"Rarity", " Legendary "}}).score(), 100);
    EXPECT_EQ(AchievementBadge::fromJson(json::object()).score(), 10);
    auto secret = AchievementBadge::fromJson({{"Title", "???"}, {"Unlocked", false}});
    EXPECT_TRUE(secret.isSecret());
    EXPECT_FALSE(AchievementBadge::fromJson({{"Title", "???"}, {"Unlocked", true}}).isSecret());
    EXPECT_EQ(AchievementBadge::fromJson({{"TargetValue", 0}, {"CurrentValue", 5}}).progress(), 0.0);
    EXPECT_EQ(AchievementBadge::fromJson({{"TargetValue", 4}, {"CurrentValue", 9}}).progress(), 1.0);
    EXPECT_EQ(AchievementBadge::fromJson({{"CurrentValue", "7"}}).currentValue, 7);
    EXPECT_EQ(AchievementBadge::fromJson({{"CurrentValue", 7.6}}).currentValue, 8);
    EXPECT_EQ(AchievementBadge::fromJson({{"CurrentValue", true}}).currentValue, 0);
    EXPECT_FALSE(AchievementBadge::fromJson({{"UnlockedAt", ""}}).unlockedAt);
    EXPECT_FALSE(AchievementBadge::fromJson({{"UnlockedAt", "later"}}).unlockedAt);
    EXPECT_FALSE(LeaderboardEntry::fromJson(json::object()).value);
    EXPECT_EQ(LeaderboardEntry::fromJson({{"Value", nullptr}}).value, 0);
    auto toasts = UnlockToastSettings::fromJson(json::object());
    EXPECT_EQ(toasts.minimumToastRarity, QStringLiteral("all"));
    EXPECT_TRUE(toasts.grouped && toasts.enableUnlockToasts);
    EXPECT_FALSE(UnlockToastSettings::fromJson({{"UnlockToastGrouping", "individual"}}).grouped);
    EXPECT_TRUE(rarityAdmitted(QStringLiteral("epic"), QStringLiteral("rare")));
    EXPECT_FALSE(rarityAdmitted(QStringLiteral("common"), QStringLiteral("rare")));
    EXPECT_THROW(AchievementQuests::fromJson({{"DailyRerollsRemaining", "2"}}), ItemDataError);
    EXPECT_EQ(AchievementQuests::fromJson({{"DailyRerollsRemaining", 2.9}, {"Daily", json::array({json::object(), 1})}}).dailyRerollsLeft, 2);
    EXPECT_EQ(AchievementRank::fromJson({{"Tier", "x"}}).tier.minScore, 0);

    json catalogue = {{"Cosmetics", json::array({{{"Id", "avatar-owl"}, {"Kind", cosmeticKindWireName(CosmeticKind::avatar).toStdString()}, {"PriceScore", 5}},
                                                 {{"Id", "title-free"}, {"Kind", cosmeticKindWireName(CosmeticKind::rankTitle).toStdString()}, {"DisplayName", "Free"}},
                                                 {{"Id", "odd"}, {"Kind", "Other"}}})}};
    auto cosmetics = Cosmetic::parseCatalog(catalogue);
    ASSERT_EQ(cosmetics.size(), 2u);
    EXPECT_EQ(cosmetics[0].previewIcon, QStringLiteral("owl"));
    json user = {{"Owned", json::array({"x"})}, {"EquippedAvatarId", "avatar-owl"}, {"EquippedCustomTitleId", "title-free"}};
    auto loadout = CosmeticLoadout::from(cosmetics, &user);
    EXPECT_FALSE(loadout.has(cosmetics[0]));
    EXPECT_TRUE(loadout.has(cosmetics[1]));
    EXPECT_TRUE(loadout.bought(QStringLiteral("avatar-owl"), 3).has(cosmetics[0]));
    EXPECT_EQ(*loadout.customTitle(), QStringLiteral("Free"));
    auto off = loadout.wearing(CosmeticKind::rankTitle, std::nullopt);
    EXPECT_FALSE(off.customTitle());
    EXPECT_EQ(*off.avatarIcon(), QStringLiteral("owl"));
    EXPECT_EQ(AchievementStats::parseWatchClock(new json({{"3", 2.6}, {"x", 1}})).value(3), 3);
}

TEST(Social, Records)
{
    EXPECT_TRUE(sameUserId(QStringLiteral("AB-CD-12"), QStringLiteral("abcd12")));
    auto lower = SocialUser::fromJson({{"userId", "u"}, {"userName", "n"}});
    EXPECT_EQ(lower.userId, QStringLiteral("u"));
    EXPECT_EQ(SocialUser::fromJson({{"UserId", "U"}, {"userId", "u"}}).userId, QStringLiteral("U"));
    EXPECT_TRUE(SocialPrivacy::fromJson({{"MessageNotifications", nullptr}}).messageNotifications);
    EXPECT_FALSE(SocialPrivacy::fromJson({{"MessageNotifications", false}}).messageNotifications);
    auto applied = SocialPrivacy{true, false, false, true}.applyTo({{"Keep", 1}});
    EXPECT_EQ(applied["Keep"], 1);
    EXPECT_EQ(applied["AppearOffline"], true);
    EXPECT_FALSE(ChatThread::fromJson({{"hasAttachment", true}, {"lastMessage", "hello"}}).lastIsPhoto());
    EXPECT_TRUE(ChatThread::fromJson({{"hasAttachment", true}, {"lastMessage", ""}}).lastIsPhoto());
    auto ownRead = ChatMessage::fromJson({{"fromUserId", "ab-cd"}, {"readBy", {{"ABCD", true}}}});
    EXPECT_FALSE(ownRead.isRead());
    EXPECT_TRUE(ChatMessage::fromJson({{"readAt", "2024-01-01T00:00:00Z"}}).isRead());
    const QDateTime sent = QDateTime::fromString(QStringLiteral("2024-01-01T00:00:00Z"), Qt::ISODate);
    auto msg = ChatMessage::fromJson({{"text", "hi"}, {"sentAt", "2024-01-01T00:00:00Z"}});
    EXPECT_FALSE(msg.canEdit(sent.addSecs(24 * 3600)));
    EXPECT_TRUE(msg.canEdit(sent.addSecs(24 * 3600 - 1)));
    EXPECT_FALSE(ChatMessage::fromJson({{"text", "hi"}}).canEdit());
    EXPECT_TRUE(ChatConversation::fromJson({{"createdByUserId", "me"}, {"adminIds", json::array()}}).isAdmin(QStringLiteral("ME")));
    auto friends = FriendsList::fromJson({{"Incoming", json::array({{{"UserId", "a-b"}}})}, {"Friends", json::array({{{"UserId", "F"}}})}});
    EXPECT_TRUE(friends.isPending(QStringLiteral("AB")));
    EXPECT_TRUE(friends.isFriend(QStringLiteral("f")));
}

TEST(SeerrHelpers, CreditsTrailersBackdrops)
{
    std::vector<json> cast = {{{"id", 1}, {"title", "B"}, {"character", "X"}, {"posterPath", "/p"}},
                              {{"id", 1}, {"mediaType", "tv"}, {"name", "B"}, {"character", "Y"}},
                              {{"id", 1}, {"title", "B"}, {"character", "X"}},
                              {{"id", 2}, {"title", "a"}, {"character", "Z"}}};
    auto grouped = groupSeerrCredits(cast, false);
    ASSERT_EQ(grouped.size(), 2u);
    EXPECT_EQ(grouped[0]["character"], "X, Y");
    auto crew = groupSeerrCredits({{{"id", 3}, {"job", "Writer"}}, {{"id", 3}, {"department", "Directing"}}}, true);
    EXPECT_EQ(crew[0]["job"], "Writer, Directing");

    std::vector<json> dated = {{{"title", "NoDate"}}, {{"title", "Bad"}, {"releaseDate", "soon"}},
                               {{"title", "Old"}, {"releaseDate", "1990-01-01"}}, {{"title", "New"}, {"firstAirDate", "2020-01-01"}}};
    auto titles = [](const std::vector<json> &list) {
        QStringList out;
        for (const auto &c : list)
            out << seerrCreditTitle(c);
        return out;
    };
    EXPECT_EQ(titles(sortSeerrCredits(dated, QStringLiteral("releaseDateDesc"))), (QStringList{"New", "Old", "Bad", "NoDate"}));
    EXPECT_EQ(titles(sortSeerrCredits(dated, QStringLiteral("releaseDateAsc"))), (QStringList{"Old", "New", "Bad", "NoDate"}));
    EXPECT_EQ(titles(sortSeerrCredits(dated, QStringLiteral("whatever"))).front(), QStringLiteral("New"));
    EXPECT_EQ(titles(sortSeerrCredits(dated, QStringLiteral("alphabetical"))).front(), QStringLiteral("Bad"));

    auto filtered = filterSeerrPersonCredits({cast, {{{"id", 9}, {"job", "Thanks"}, {"posterPath", "/x"}}, {{"id", 8}, {"posterPath", "/y"}}}});
    EXPECT_EQ(filtered.cast.size(), 1u);
    EXPECT_EQ(filtered.crew.size(), 1u);

    const json preferred = {{"key", "abc"}, {"site", "YouTube"}, {"type", "Trailer"}};
    std::vector<json> videos = {preferred, {{"key", "k2"}, {"site", "Vimeo"}, {"type", "Teaser"}},
                                {{"url", "file:///etc/passwd"}, {"type", "trailer"}},
                                {{"url", "https://cdn.example.org/t3.mp4"}, {"type", "Trailer"}},
                                {{"url", "https://cdn.example.org/t4.mp4"}, {"type", "Trailer"}}};
    TrailerSiteSettings site{QStringLiteral("http://127.0.0.1:1")};
    auto candidates = seerrTrailerCandidates(preferred, videos, site);
    EXPECT_EQ(candidates, (QStringList{"http://127.0.0.1:1/watch?v=abc", "http://127.0.0.1:1/watch?v=k2",
                                       "https://cdn.example.org/t3.mp4"}));

    MovieDatabaseImageSettings images{QStringLiteral("http://127.0.0.1:2")};
    EXPECT_EQ(*seerrGenreBackdropUrl(28, {"/1", "/2", "/3", "/4"}, images), QStringLiteral("http://127.0.0.1:2/t/p/w1280_filter(duotone,991B1B,FCA5A5)/4"));
    EXPECT_TRUE(seerrGenreBackdropUrl(0, {"/1", "/2", "/3", "/4", "/5", "/6"}, images)->endsWith(QStringLiteral("(duotone,1F2937,D1D5DB)/5")));
    EXPECT_TRUE(seerrGenreBackdropUrl(0, {"/only"}, images)->endsWith(QStringLiteral("/only")));
    EXPECT_FALSE(seerrGenreBackdropUrl(28, {}, images));
}

TEST(Trailers, LinksAndOrigin)
{
    struct Case { const char *url; const char *id; };
    const Case cases[] = {
        {"https://youtu.be/dQw4w9WgXcQ", "dQw4w9WgXcQ"}, {"https://youtu.be/dQw4w9WgXcQx", nullptr},
        {"https://www.youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"}, {"https://m.youtube.com/embed/dQw4w9WgXcQ", "dQw4w9WgXcQ"},
        {"https://youtube.com/shorts/dQw4w9WgXcQ", "dQw4w9WgXcQ"}, {"https://youtube.com/a/b/dQw4w9WgXcQ", nullptr},
        {"ftp://youtu.be/dQw4w9WgXcQ", nullptr}, {"https://example.org/watch?v=dQw4w9WgXcQ", nullptr},
    };
    for (const auto &c : cases) {
        auto id = youtubeTrailerId(QString::fromUtf8(c.url));
        EXPECT_EQ(id.value_or(QString()), QString::fromUtf8(c.id ? c.id : "")) << c.url;
    }
    auto withFeature = item({{"LocalTrailerCount", 0}});
    EXPECT_FALSE(hasTrailer(withFeature, {}));
    EXPECT_TRUE(hasTrailer(withFeature, {item({{"ExtraType", "Trailer"}})}));
    EXPECT_TRUE(hasTrailer(item({{"RemoteTrailers", json::array({{{"Url", "x"}}})}}), {}));
    EXPECT_FALSE(opensTrailersExternally(QStringLiteral("https://example.org/t.mp4"), false));
    EXPECT_TRUE(opensTrailersExternally(QStringLiteral("https://example.org/t.mp4"), true));
    EXPECT_FALSE(opensTrailersExternally(QStringLiteral("https://youtu.be/dQw4w9WgXcQ"), true));
    EXPECT_FALSE(canAutoFallbackToYouTube(true));
    EXPECT_FALSE(unresolvedTrailerPlaybackUrl(QStringLiteral("https://youtu.be/dQw4w9WgXcQ")));
    EXPECT_EQ(youtubeEmbedOrigin(QStringLiteral("  Com.Example.App ")), QStringLiteral("https://com.example.app"));
    EXPECT_THROW(youtubeEmbedOrigin(QStringLiteral("nodots")), std::invalid_argument);
}

TEST(SeasonalCountry, Params)
{
    EXPECT_EQ(seasonalCountryParam(QStringLiteral("auto"), deviceCountryCode(QStringLiteral("ZR"))), QStringLiteral("CD"));
    EXPECT_EQ(seasonalCountryParam(QStringLiteral("  OTHER "), std::nullopt), QStringLiteral("ZZ"));
    EXPECT_EQ(seasonalCountryParam(QStringLiteral("de"), std::nullopt), QStringLiteral("DE"));
    EXPECT_FALSE(seasonalCountryParam(QStringLiteral("deu"), std::nullopt));
    EXPECT_FALSE(seasonalCountryParam(QStringLiteral("d1"), std::nullopt));
    EXPECT_FALSE(seasonalCountryParam(QStringLiteral("auto"), std::nullopt));
}
