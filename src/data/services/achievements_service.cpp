/*
 * Asks a media server whether it has the achievements plugin, reads the plugin's data into typed
 * records and sends the user's writes to it. m_routes turns a client into a target with address,
 * token and user; without a usable target a read ends with an empty result before any request.
 * probe() fills the feature flags that later reads consult, and refreshAvailability() turns its
 * result into m_available and changed(). Two guards cover the suspensions: m_lifetime for the
 * object itself, m_session for what belongs to one sign-in and ends with reset(). Shop and social
 * actions live in helpers that share m_routes.
 */
#include "data/services/achievements_service.h"

#include "data/services/achievements_plugin_routes.h"
#include "data/services/achievements_shop.h"
#include "data/services/social_actions.h"

#include <async_support/clock.h>
#include <async_support/co_return_copy.h>
#include <async_support/detached_task.h>

#include <server_core/api_support.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>
#include <server_core/server_capabilities.h>

#include <nlohmann/json.hpp>

#include <QLoggingCategory>

#include <cmath>

namespace tarvo {

namespace {

// Reads what it can instead of failing as a whole: an element that is no object, or has no string
// Id, is dropped, while a missing Name only leaves the name empty. [{"Id":"a"}, {"Name":"b"}, 3]
// gives one user, a, with an empty name. Order and duplicates stay as the server sent them.
std::vector<SocialUser> readUsers(const Json &array)
{
    std::vector<SocialUser> out;
    for (const Json &element : array) {
        if (!element.is_object())
            continue;
        const Json *id = jsonread::find(element, "Id");
        const Json *name = jsonread::find(element, "Name");
        SocialUser user{id && id->is_string() ? QString::fromStdString(id->get<std::string>()) : QString(),
                        name && name->is_string() ? QString::fromStdString(name->get<std::string>()) : QString()};
        if (!user.userId.isEmpty())
            out.push_back(std::move(user));
    }
    return out;
}

// Gives an empty map alike for no answer, a missing key and a value that is no object, so the page
// cannot tell a failed read from a server without libraries.
QMap<QString, int> readCompletion(const std::optional<Json> &object)
{
    QMap<QString, int> out;
    if (!object)
        return out;
    const Json *percents = jsonread::find(*object, "LibraryCompletionPercents");
    if (!percents || !percents->is_object())
        return out;
    for (auto it = percents->begin(); it != percents->end(); ++it) {
        // A non-numeric percentage leaves its library out instead of showing it as 0. lround
        // rounds halves away from zero, so 66.5 becomes 67 and 66.4 becomes 66.
        if (it.value().is_number())
            out.insert(QString::fromStdString(it.key()), int(std::lround(it.value().get<double>())));
    }
    return out;
}

// The catalogue is indispensable because the loadout is built from its cosmetics; the user's own
// part is not. Without it a null pointer is passed on and a loadout still comes back.
std::optional<CosmeticLoadout> readLoadout(const std::shared_ptr<const Json> &catalogue, const std::optional<Json> &user)
{
    if (!catalogue)
        return std::nullopt;
    const std::vector<Cosmetic> cosmetics = Cosmetic::parseCatalog(*catalogue);
    if (cosmetics.empty())
        return std::nullopt;
    return CosmeticLoadout::from(cosmetics, user ? &*user : nullptr);
}

} // namespace

// The four overloads share one pattern: failed breaks out of the switch to the final return, which
// also catches a value outside the enumerators, so every path returns a text. A new enumerator
// needs its own case, or it will read as failed.
QString outcomeText(QuestRerollOutcome outcome)
{
    switch (outcome) {
    case QuestRerollOutcome::rerolled: return QStringLiteral("QuestRerollOutcome.rerolled");
    case QuestRerollOutcome::alreadyUsed: return QStringLiteral("QuestRerollOutcome.alreadyUsed");
    case QuestRerollOutcome::failed: break;
    }
    return QStringLiteral("QuestRerollOutcome.failed");
}

QString outcomeText(PowerUpUseOutcome outcome)
{
    switch (outcome) {
    case PowerUpUseOutcome::used: return QStringLiteral("PowerUpUseOutcome.used");
    case PowerUpUseOutcome::refused: return QStringLiteral("PowerUpUseOutcome.refused");
    case PowerUpUseOutcome::failed: break;
    }
    return QStringLiteral("PowerUpUseOutcome.failed");
}

QString outcomeText(PurchaseOutcome outcome)
{
    switch (outcome) {
    case PurchaseOutcome::bought: return QStringLiteral("PurchaseOutcome.bought");
    case PurchaseOutcome::refused: return QStringLiteral("PurchaseOutcome.refused");
    case PurchaseOutcome::failed: break;
    }
    return QStringLiteral("PurchaseOutcome.failed");
}

QString outcomeText(CosmeticChangeOutcome outcome)
{
    switch (outcome) {
    case CosmeticChangeOutcome::changed: return QStringLiteral("CosmeticChangeOutcome.changed");
    case CosmeticChangeOutcome::refused: return QStringLiteral("CosmeticChangeOutcome.refused");
    case CosmeticChangeOutcome::failed: break;
    }
    return QStringLiteral("CosmeticChangeOutcome.failed");
}

// The initialisers lean on each other. The clock and the routes read m_c, not the parameter, which
// has been moved from by then, and the shop and social helpers take a reference to *m_routes.
// Members are initialised in the order the class declares them, so m_c must be declared before
// m_clock and m_routes, and m_routes before both helpers.
AchievementsService::AchievementsService(Collaborators collaborators, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
    , m_clock(m_c.clock ? m_c.clock : Clock::system())
    , m_routes(std::make_unique<AchievementsPluginRoutes>(m_c.certificatePin, kConnectTimeout, kReceiveTimeout))
    , m_shop(std::make_unique<AchievementsShop>(*m_routes))
    , m_social(std::make_unique<SocialActions>(*m_routes))
{
}

AchievementsService::~AchievementsService()
{
    // Closed before the members are destroyed, so a coroutine that resumes later finds its ticket
    // void and returns without touching them.
    m_lifetime.close();
    m_session.close();
}

// ---- availability -----------------------------------------------------------

QCoro::Task<bool> AchievementsService::probe(std::shared_ptr<MediaServerClient> client)
{
    // Only reads the server and sets the feature flags; m_available and the signal are left to
    // refreshAvailability(). The flags change only after public-config has answered, so a failed
    // probe leaves them as they were.
    if (!client)
        co_return false;
    // Servers the plugin cannot run on are never asked.
    if (!client->capabilities().achievementsPlugin) {
        qCDebug(lcAchievements).noquote() << "[AchievementsService] not probing a" << client->capabilities().productName
                                          << "server";
        co_return false;
    }
    const std::optional<plugin_route::Target> t = m_routes->of(client);
    if (!t)
        co_return false;
    // Joined before the first suspension and tested after each one, because the object may be gone
    // when the answer arrives. Everything that writes a member has to stay below such a test.
    const FlowTicket alive = m_lifetime.join(this);
    const std::optional<Json> config = co_await plugin_route::getMap(*t, QStringLiteral("public-config"));
    if (!alive)
        co_return false;
    qCDebug(lcAchievements).noquote() << "[AchievementsService] probed" << t->base << ", plugin"
                                      << (config ? "is there" : "did not answer");
    if (!config)
        co_return false;
    // A feature counts as on unless the server plainly says false: a missing key or a value of
    // another type leaves it on. With {"QuestsEnabled": false, "FriendsEnabled": "false"} quests
    // are off, but friends stay on, since the second value is a string.
    const auto notFalse = [&config](const char *key) {
        const Json *value = jsonread::find(*config, key);
        return !(value && value->is_boolean() && !value->get<bool>());
    };
    m_leaderboardEnabled = notFalse("LeaderboardEnabled");
    m_questsEnabled = notFalse("QuestsEnabled");
    m_activityFeedEnabled = notFalse("ActivityFeedEnabled");
    m_friendsEnabled = notFalse("FriendsEnabled");
    // Read the other way round from the flags above: privacy mode has to be stated by the server,
    // while features are on by default.
    m_forcePrivacyMode = jsonread::isTrue(jsonread::find(*config, "ForcePrivacyMode"));
    const std::optional<Json> features = co_await plugin_route::getMap(*t, QStringLiteral("admin/ui-features"));
    if (!alive)
        co_return false;
    // Two kinds of silence differ here. An answer without the key leaves unlock toasts on, but no
    // answer at all turns them off. Neither changes the result: the plugin is already known to be
    // there, so the probe still returns true.
    if (features) {
        const Json *value = jsonread::find(*features, "EnableUnlockToasts");
        m_unlockToastsEnabled = !(value && value->is_boolean() && !value->get<bool>());
    } else {
        m_unlockToastsEnabled = false;
    }
    co_return true;
}

QCoro::Task<bool> AchievementsService::refreshAvailability(std::shared_ptr<MediaServerClient> client)
{
    // Runs the probe and publishes its result. A probe that stays negative emits nothing, a change
    // in either direction emits once, and a repeated positive one emits as well.
    const FlowTicket alive = m_lifetime.join(this);
    const bool result = co_await probe(client);
    if (!alive)
        co_return false;
    if (result != m_available) {
        // Stored before the signal, so that a slot asking for the availability already sees the
        // new value.
        m_available = result;
        emit changed();
    } else if (result) {
        emit changed(); // the flags may have moved
    }
    // Detached so that the caller gets its result without waiting for the ping. It goes out after
    // each successful refresh, not just after the first.
    if (result)
        runDetached(sendLoginPing(client), lcAchievements, "the achievements login ping");
    co_return result;
}

QCoro::Task<void> AchievementsService::sendLoginPing(std::shared_ptr<MediaServerClient> client)
{
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    if (!t)
        co_return;
    // The answer is dropped on purpose: nothing here depends on whether the ping arrived. The
    // client is a by-value parameter, so the coroutine frame keeps it alive although nobody awaits
    // this task.
    const plugin_route::Written written = co_await plugin_route::pluginWrite(*t, "POST", t->me() + QStringLiteral("login-ping"), 0, Json(), {});
    Q_UNUSED(written)
}

// ---- reads ----------------------------------------------------------------

QCoro::Task<std::shared_ptr<const Json>> AchievementsService::fetchCatalog(std::shared_ptr<MediaServerClient> client)
{
    // The catalogue is asked for once per session and then served from memory until reset(). A
    // failed read is not remembered, so the next call asks again. Callers that arrive before the
    // first answer each send their own request, since the cache is filled only when an answer is
    // there.
    if (m_shopCatalog)
        co_return copyOf(m_shopCatalog);
    const std::optional<plugin_route::Target> t = m_routes->of(client);
    if (!t)
        co_return std::shared_ptr<const Json>();
    // The session ticket guards the cache, not the result: after a reset() in the meantime the
    // caller still gets its catalogue, but it is not stored, so the next session does not start
    // with the previous one's data. The shared pointer to const lets callers keep the catalogue
    // after the cache has dropped it.
    const FlowTicket session = m_session.join(this);
    std::optional<Json> answer = co_await plugin_route::getMap(*t, QStringLiteral("shop/catalog"));
    if (!answer)
        co_return std::shared_ptr<const Json>();
    auto catalogue = std::make_shared<const Json>(std::move(*answer));
    if (session)
        m_shopCatalog = catalogue;
    co_return catalogue;
}

// Starts all reads of the page first and awaits them afterwards. A QCoro::Task runs as soon as it
// is created, so the requests overlap and the wait is about that of the slowest one. Awaiting each
// read where it is created would give the same result, but the waits would add up.
QCoro::Task<std::optional<AchievementsOverview>>
AchievementsService::loadOverview(std::shared_ptr<MediaServerClient> client)
{
    if (!client || !client->capabilities().achievementsPlugin)
        co_return std::nullopt;
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    if (!t)
        co_return std::nullopt;
    const FlowTicket alive = m_lifetime.join(this);
    const QString me = t->me();
    const bool quests = m_questsEnabled;
    const bool leaderboard = m_leaderboardEnabled;
    auto summaryRead = plugin_route::getMap(*t, me + QStringLiteral("summary"));
    auto rankRead = plugin_route::getMap(*t, me + QStringLiteral("rank"));
    // Route names are appended straight to me, so it ends with a separator; chopped(1) takes that
    // last character off, because the badge list is the answer of the user's route itself.
    auto badgesRead = plugin_route::getList(*t, me.chopped(1));
    auto equippedRead = plugin_route::getList(*t, me + QStringLiteral("equipped"));
    // The optional holds a task only if the feature was on at the start. Further down the task is
    // tested, not the flag, because a probe may change the flag during the awaits and an empty
    // optional must not be awaited.
    std::optional<QCoro::Task<std::optional<Json>>> questsRead;
    if (quests)
        questsRead.emplace(plugin_route::getMap(*t, me + QStringLiteral("quests")));
    std::optional<QCoro::Task<std::vector<Json>>> leaderboardRead;
    if (leaderboard)
        leaderboardRead.emplace(plugin_route::getList(*t, QStringLiteral("leaderboard"), plugin_route::param(QStringLiteral("limit"), QStringLiteral("10"))));
    auto recapRead = plugin_route::getMap(*t, me + QStringLiteral("recap"), plugin_route::param(QStringLiteral("period"), QStringLiteral("month")));
    auto completionRead = plugin_route::getMap(*t, me + QStringLiteral("library-completion"));
    auto catalogueRead = fetchCatalog(client);
    auto cosmeticsRead = plugin_route::getMap(*t, me + QStringLiteral("cosmetics"));

    const std::optional<Json> summary = co_await std::move(summaryRead);
    const std::optional<Json> rank = co_await std::move(rankRead);
    const std::vector<Json> badges = co_await std::move(badgesRead);
    const std::vector<Json> equipped = co_await std::move(equippedRead);
    std::optional<Json> questsAnswer;
    if (questsRead)
        questsAnswer = co_await std::move(*questsRead);
    std::vector<Json> leaders;
    if (leaderboardRead)
        leaders = co_await std::move(*leaderboardRead);
    const std::optional<Json> recap = co_await std::move(recapRead);
    const std::optional<Json> completion = co_await std::move(completionRead);
    const std::shared_ptr<const Json> catalogue = co_await std::move(catalogueRead);
    const std::optional<Json> cosmetics = co_await std::move(cosmeticsRead);
    // From here on members are read again, so the ticket is tested once after the last await.
    if (!alive)
        co_return std::nullopt;
    // Summary, rank and badges decide whether there is an overview at all. The rank alone is
    // enough for one; quests or a recap without any of these three are not. Every other part may
    // be missing and then leaves its field empty.
    if (!summary && !rank && badges.empty())
        co_return std::nullopt;

    AchievementsOverview overview;
    if (summary)
        overview.summary = plugin_route::readSafely<AchievementSummary>([&summary] { return AchievementSummary::fromJson(*summary); });
    if (rank)
        overview.rank = plugin_route::readSafely<AchievementRank>([&rank] { return AchievementRank::fromJson(*rank); });
    for (const Json &b : badges)
        overview.badges.push_back(AchievementBadge::fromJson(b));
    for (const Json &b : equipped)
        overview.equipped.push_back(AchievementBadge::fromJson(b));
    if (questsAnswer)
        overview.quests = plugin_route::readSafely<AchievementQuests>([&questsAnswer] { return AchievementQuests::fromJson(*questsAnswer); });
    for (const Json &e : leaders)
        overview.leaderboard.push_back(LeaderboardEntry::fromJson(e));
    if (recap)
        overview.recap = plugin_route::readSafely<AchievementRecap>([&recap] { return AchievementRecap::fromJson(*recap); });
    overview.libraryCompletion = readCompletion(completion);
    overview.loadout = readLoadout(catalogue, cosmetics);
    // These are the flags at the end of the load, which may differ from those that chose the
    // requests if a probe finished in between.
    overview.activityFeedEnabled = m_activityFeedEnabled;
    overview.leaderboardEnabled = m_leaderboardEnabled;
    overview.questsEnabled = m_questsEnabled;
    co_return overview;
}

QCoro::Task<std::optional<BadgeChase>> AchievementsService::fetchBadgeChase(std::shared_ptr<MediaServerClient> client,
                                                                            QString badgeId)
{
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    // An id that cannot form a path segment ends the call here; it is never put into the route as
    // it stands.
    const std::optional<QString> badge = plugin_route::segmentOf(badgeId);
    if (!t || !badge)
        co_return std::nullopt;
    co_return co_await plugin_route::getRecord<BadgeChase>(*t, t->me() + QStringLiteral("chase/") + *badge, plugin_route::param(QStringLiteral("limit"), QStringLiteral("10")));
}

QCoro::Task<std::optional<PowerUpState>> AchievementsService::fetchPowerUps(std::shared_ptr<MediaServerClient> client)
{
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    if (!t)
        co_return std::nullopt;
    co_return co_await plugin_route::getRecord<PowerUpState>(*t, t->me() + QStringLiteral("powerups"));
}

QCoro::Task<std::optional<CosmeticLoadout>> AchievementsService::fetchCosmetics(std::shared_ptr<MediaServerClient> client)
{
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    if (!t)
        co_return std::nullopt;
    // Both reads are under way before the first await. The catalogue often costs no request
    // because fetchCatalog() keeps it, while the user's cosmetics are asked for each time.
    auto catalogueRead = fetchCatalog(client);
    auto cosmeticsRead = plugin_route::getMap(*t, t->me() + QStringLiteral("cosmetics"));
    const std::shared_ptr<const Json> catalogue = co_await std::move(catalogueRead);
    const std::optional<Json> cosmetics = co_await std::move(cosmeticsRead);
    co_return readLoadout(catalogue, cosmetics);
}

QCoro::Task<AchievementStats> AchievementsService::fetchStats(std::shared_ptr<MediaServerClient> client)
{
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    // No target gives default stats, not an absent value, so the caller always has something to
    // show but cannot see that nothing was asked.
    if (!t)
        co_return AchievementStats{};
    auto recordsRead = plugin_route::getMap(*t, t->me() + QStringLiteral("records"));
    auto clockRead = plugin_route::getMap(*t, t->me() + QStringLiteral("watch-clock"));
    std::optional<QCoro::Task<std::optional<Json>>> serverRead;
    // In privacy mode the server-wide figures are not even requested, and serverStats keeps its
    // default. The flag is read before the first suspension, so no ticket is needed: nothing after
    // the awaits touches a member.
    if (!m_forcePrivacyMode)
        serverRead.emplace(plugin_route::getMap(*t, QStringLiteral("server/stats")));
    const std::optional<Json> records = co_await std::move(recordsRead);
    const std::optional<Json> watchClock = co_await std::move(clockRead);
    std::optional<Json> server;
    if (serverRead)
        server = co_await std::move(*serverRead);
    AchievementStats stats;
    // The parsers take a null pointer for a read that brought nothing, so one failed request does
    // not cost the other's figures.
    stats.counters = AchievementStats::parseCounters(records ? &*records : nullptr);
    stats.watchClock = AchievementStats::parseWatchClock(watchClock ? &*watchClock : nullptr);
    if (server)
        stats.serverStats = plugin_route::readSafely<ServerStats>([&server] { return ServerStats::fromJson(*server); });
    co_return stats;
}

QCoro::Task<std::vector<ActivityEntry>> AchievementsService::fetchActivity(std::shared_ptr<MediaServerClient> client)
{
    const std::optional<plugin_route::Target> t = m_routes->of(client);
    // With the feed switched off no request is made. The caller sees an empty list in that case as
    // well as after a failure.
    if (!t || !m_activityFeedEnabled)
        co_return std::vector<ActivityEntry>{};
    const std::optional<Json> answer = co_await plugin_route::getMap(
        *t, QStringLiteral("activity-feed"), plugin_route::params(QStringLiteral("page"), QStringLiteral("1"), QStringLiteral("pageSize"), QStringLiteral("30")));
    if (!answer)
        co_return std::vector<ActivityEntry>{};
    co_return ActivityEntry::parseFeed(*answer);
}

QCoro::Task<std::vector<ShopPowerUp>> AchievementsService::fetchShopPowerUps(std::shared_ptr<MediaServerClient> client)
{
    // Works on the catalogue that fetchCatalog() shares with the cosmetics, so opening the shop
    // after the overview usually needs no new request.
    const std::shared_ptr<const Json> catalogue = co_await fetchCatalog(client);
    if (!catalogue)
        co_return std::vector<ShopPowerUp>{};
    co_return ShopPowerUp::parseCatalog(*catalogue);
}

QCoro::Task<QStringList> AchievementsService::fetchBlocked(std::shared_ptr<MediaServerClient> client)
{
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    if (!t)
        co_return QStringList{};
    const std::optional<Json> answer = co_await plugin_route::getMap(*t, t->me() + QStringLiteral("blocked"));
    QStringList out;
    if (answer) {
        // Elements that are not strings are skipped. An empty list can mean that nobody is blocked
        // or that the read failed.
        if (const Json *list = jsonread::find(*answer, "Blocked"); list && list->is_array()) {
            for (const Json &id : *list) {
                if (id.is_string())
                    out << QString::fromStdString(id.get<std::string>());
            }
        }
    }
    co_return out;
}

QCoro::Task<std::optional<PublicProfile>>
AchievementsService::fetchPublicProfile(std::shared_ptr<MediaServerClient> client, QString userId)
{
    // Uses of() and not ofUser() because the route names the viewed user, not the signed-in one.
    const std::optional<plugin_route::Target> t = m_routes->of(client);
    const std::optional<QString> user = plugin_route::segmentOf(userId);
    if (!t || !user)
        co_return std::nullopt;
    co_return co_await plugin_route::getRecord<PublicProfile>(*t, QStringLiteral("profiles/") + *user + QStringLiteral("/summary"));
}

// Asks the plugin's own directory first and falls back to the server's user list. The fallback
// runs when the signed-in user's id cannot form a path segment or the directory did not answer
// with an array.
QCoro::Task<std::vector<SocialUser>> AchievementsService::fetchServerUsers(std::shared_ptr<MediaServerClient> client)
{
    const std::optional<plugin_route::Target> t = m_routes->of(client);
    if (!t)
        co_return std::vector<SocialUser>{};
    if (plugin_route::segmentOf(t->userId)) {
        const std::optional<Json> directory =
            co_await plugin_route::pluginGet(t->http, t->base, t->token, t->me() + QStringLiteral("directory"), {});
        // Any array ends the search, even an empty one: [] returns no users and /Users is not
        // asked.
        if (directory && directory->is_array())
            co_return readUsers(*directory);
    }
    std::vector<SocialUser> users;
    // This request goes straight through the http object, so its exceptions have to be caught
    // here. users is assigned only after a complete answer, so a failure returns the empty list.
    try {
        const Json body = co_await t->http->get(t->base, QStringLiteral("/Users"), {}, t->token);
        if (body.is_array())
            users = readUsers(body);
    } catch (...) {
        qCWarning(lcAchievements).noquote() << "[AchievementsService] Users failed:" << failureReason();
    }
    co_return users;
}

QCoro::Task<std::optional<SocialPrivacy>> AchievementsService::fetchSocialPrivacy(std::shared_ptr<MediaServerClient> client)
{
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    if (!t)
        co_return std::nullopt;
    // The same preferences document also feeds fetchUnlockToastSettings() and is rewritten by
    // savePreferences(); each reader takes its own part of it.
    const std::optional<Json> answer = co_await plugin_route::getMap(*t, t->me() + QStringLiteral("preferences"));
    if (!answer)
        co_return std::nullopt;
    co_return SocialPrivacy::fromJson(*answer);
}

QCoro::Task<std::optional<ChatConversation>>
AchievementsService::fetchConversation(std::shared_ptr<MediaServerClient> client, QString conversationId)
{
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    const std::optional<QString> id = plugin_route::segmentOf(conversationId);
    if (!t || !id)
        co_return std::nullopt;
    const std::optional<Json> answer = co_await plugin_route::getMap(*t, t->me() + QStringLiteral("conversations/") + *id);
    // An answer alone is not enough: the body must also report Success as true, since a refusal
    // can arrive as an ordinary answer. Without the object under Conversation the result is absent
    // as well.
    if (!answer || !jsonread::isTrue(jsonread::find(*answer, "Success")))
        co_return std::nullopt;
    const Json *conversation = jsonread::find(*answer, "Conversation");
    if (!conversation || !conversation->is_object())
        co_return std::nullopt;
    co_return ChatConversation::fromJson(*conversation);
}

QCoro::Task<std::optional<FriendsList>> AchievementsService::fetchFriends(std::shared_ptr<MediaServerClient> client)
{
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    if (!t)
        co_return std::nullopt;
    co_return co_await plugin_route::getRecord<FriendsList>(*t, t->me() + QStringLiteral("friends"));
}

QCoro::Task<std::optional<std::vector<ChatThread>>>
AchievementsService::fetchThreads(std::shared_ptr<MediaServerClient> client)
{
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    if (!t)
        co_return std::nullopt;
    const std::optional<Json> answer = co_await plugin_route::getMap(*t, t->me() + QStringLiteral("messages/threads"));
    // No answer and no threads are different results: nullopt lets the caller keep what it has,
    // while an answer without a Threads array gives an empty list.
    if (!answer)
        co_return std::nullopt;
    std::vector<ChatThread> threads;
    if (const Json *list = jsonread::find(*answer, "Threads"); list && list->is_array()) {
        for (const Json &element : *list) {
            if (element.is_object())
                threads.push_back(ChatThread::fromJson(element));
        }
    }
    co_return threads;
}

QCoro::Task<std::optional<UnlockToastSettings>>
AchievementsService::fetchUnlockToastSettings(std::shared_ptr<MediaServerClient> client)
{
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    if (!t)
        co_return std::nullopt;
    co_return co_await plugin_route::getRecord<UnlockToastSettings>(*t, t->me() + QStringLiteral("preferences"));
}

QCoro::Task<std::optional<Json>> AchievementsService::fetchUnlocksSince(std::shared_ptr<MediaServerClient> client,
                                                                       QString since)
{
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    if (!t)
        co_return std::nullopt;
    // Hands back the raw answer for the caller to read and passes since on unchanged. The device
    // id of the target goes along with the query.
    co_return co_await plugin_route::getMap(
        *t, t->me() + QStringLiteral("unlocks-since"),
        plugin_route::params(QStringLiteral("since"), since, QStringLiteral("deviceId"), t->deviceId));
}

QCoro::Task<std::optional<std::vector<ChatMessage>>>
AchievementsService::fetchMessages(std::shared_ptr<MediaServerClient> client, QString conversationId)
{
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    const std::optional<QString> id = plugin_route::segmentOf(conversationId);
    if (!t || !id)
        co_return std::nullopt;
    const std::optional<Json> answer =
        co_await plugin_route::getMap(*t, t->me() + QStringLiteral("conversations/") + *id + QStringLiteral("/messages"),
                        plugin_route::param(QStringLiteral("limit"), QString::number(kMessageLimit)));
    // As with the threads, nullopt means that no list came and an empty vector that the
    // conversation has no messages, so a poll can keep its old list after a failed fetch.
    if (!answer)
        co_return std::nullopt;
    std::vector<ChatMessage> messages;
    if (const Json *list = jsonread::find(*answer, "Messages"); list && list->is_array()) {
        for (const Json &element : *list) {
            if (element.is_object())
                messages.push_back(ChatMessage::fromJson(element));
        }
    }
    co_return messages;
}

QCoro::Task<std::optional<QString>> AchievementsService::openDirectChat(std::shared_ptr<MediaServerClient> client,
                                                                       QString userId)
{
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    const std::optional<QString> user = plugin_route::segmentOf(userId);
    if (!t || !user)
        co_return std::nullopt;
    // Only the conversation's id is wanted, so the query asks for a single message. Any answer
    // without a usable ConversationId counts as no chat.
    const std::optional<Json> answer =
        co_await plugin_route::getMap(*t, t->me() + QStringLiteral("messages/") + *user, plugin_route::param(QStringLiteral("limit"), QStringLiteral("1")));
    if (!answer)
        co_return std::nullopt;
    co_return plugin_route::nonEmptyText(*answer, "ConversationId");
}

QCoro::Task<std::vector<LeaderboardEntry>>
AchievementsService::fetchLeaderboard(std::shared_ptr<MediaServerClient> client, QString category)
{
    const std::optional<plugin_route::Target> t = m_routes->of(client);
    if (!t || !m_leaderboardEnabled)
        co_return std::vector<LeaderboardEntry>{};
    QString route = QStringLiteral("leaderboard");
    // An empty category asks for the general board; the segment films gives leaderboard/films. A
    // category that cannot form a segment returns no rows instead of falling back to the general
    // board, which would show the wrong ranking under that name.
    if (!category.isEmpty()) {
        const std::optional<QString> segment = plugin_route::segmentOf(category);
        if (!segment)
            co_return std::vector<LeaderboardEntry>{};
        route += QLatin1Char('/') + *segment;
    }
    const std::vector<Json> rows = co_await plugin_route::getList(*t, route, plugin_route::param(QStringLiteral("limit"), QStringLiteral("10")));
    std::vector<LeaderboardEntry> out;
    for (const Json &row : rows)
        out.push_back(LeaderboardEntry::fromJson(row));
    co_return out;
}

QCoro::Task<std::optional<AchievementRecap>> AchievementsService::fetchRecap(std::shared_ptr<MediaServerClient> client,
                                                                            QString period)
{
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    if (!t)
        co_return std::nullopt;
    // The period is sent as a query parameter, so it needs no segment check, unlike the ids that
    // become part of a path.
    co_return co_await plugin_route::getRecord<AchievementRecap>(*t, t->me() + QStringLiteral("recap"), plugin_route::param(QStringLiteral("period"), period));
}

QCoro::Task<std::optional<QByteArray>> AchievementsService::fetchAttachment(std::shared_ptr<MediaServerClient> client,
                                                                           QString attachmentId)
{
    const std::optional<plugin_route::Target> t = m_routes->of(client);
    const std::optional<QString> id = plugin_route::segmentOf(attachmentId);
    if (!t || !id)
        co_return std::nullopt;
    std::optional<QByteArray> bytes;
    try {
        // Called on the http object directly, so the plugin's root has to be put in front of the
        // route here, and the size limit for received photos goes along. An exception is logged
        // and leaves bytes empty, which the caller sees as no attachment.
        bytes = co_await t->http->getBytes(t->base, plugin_route::root() + QStringLiteral("attachments/") + *id, t->token,
                                           kMaxReceivedPhotoBytes);
    } catch (...) {
        qCWarning(lcAchievements).noquote() << "[AchievementsService] attachment failed:" << failureReason();
    }
    co_return bytes;
}

// ---- writes -----------------------------------------------------------------

QCoro::Task<std::optional<Json>> AchievementsService::savePreferences(std::shared_ptr<MediaServerClient> client,
                                                                      std::function<void(Json &)> write)
{
    // Changes preferences by reading the whole document, letting write edit a copy and sending all
    // of it back. Keys that write does not touch survive: {"A":1,"B":2} with B set to 3 is sent as
    // {"A":1,"B":3}. write runs after a suspension, so whatever it captures by reference must live
    // until the task ends.
    const std::optional<plugin_route::Target> t = m_routes->ofUser(client);
    if (!t)
        co_return std::nullopt;
    const FlowTicket session = m_session.join(this);
    const QString route = t->me() + QStringLiteral("preferences");
    const std::optional<Json> current = co_await plugin_route::getMap(*t, route);
    // Without the current document nothing is sent, because a document made of the edited keys
    // alone would lack all the others. A session that ended during the read stops the write too.
    if (!session || !current)
        co_return std::nullopt;
    Json sent = *current;
    write(sent);
    const plugin_route::Written w = co_await plugin_route::pluginWrite(*t, "POST", route, 400, sent, {});
    // If the session ends during the write, the result is absent although the server may have
    // taken the change. Absent therefore means not confirmed, not unchanged. On success the caller
    // gets the document as sent.
    if (!session || !w.data)
        co_return std::nullopt;
    co_return sent;
}

// ---- writes, by their parts ------------------------------------------------

QCoro::Task<PowerUpUse> AchievementsService::usePowerUp(std::shared_ptr<MediaServerClient> client, QString powerUpId)
{
    // This and the next four methods are no coroutines: they hand over the helper's task as it is,
    // so no ticket of this class is joined and any guarding during the request is up to the
    // helper.
    return m_shop->usePowerUp(std::move(client), std::move(powerUpId));
}

QCoro::Task<Purchase> AchievementsService::buy(std::shared_ptr<MediaServerClient> client, QString itemId)
{
    return m_shop->buy(std::move(client), std::move(itemId));
}

QCoro::Task<CosmeticChange> AchievementsService::equipCosmetic(std::shared_ptr<MediaServerClient> client,
                                                               QString cosmeticId)
{
    return m_shop->equipCosmetic(std::move(client), std::move(cosmeticId));
}

QCoro::Task<CosmeticChange> AchievementsService::unequipCosmetic(std::shared_ptr<MediaServerClient> client,
                                                                 CosmeticKind kind)
{
    return m_shop->unequipCosmetic(std::move(client), kind);
}

QCoro::Task<QuestReroll> AchievementsService::rerollQuests(std::shared_ptr<MediaServerClient> client, bool weekly)
{
    return m_shop->rerollQuests(std::move(client), weekly);
}

PhotoCheck AchievementsService::checkPhoto(qint64 size, const QString &fileName)
{
    return SocialActions::checkPhoto(size, fileName);
}

// The time comes from the service's clock, not from the system directly, so a clock passed in by
// the owner also decides how long a message can be edited.
bool AchievementsService::canEdit(const ChatMessage &message) const { return message.canEdit(m_clock->now()); }

// ---- lifecycle -------------------------------------------------------------

void AchievementsService::reset()
{
    // Cancelled first, so that a catalogue still on its way cannot refill the cache cleared below
    // and a preference change that is still reading does not go on to write.
    m_session.cancel();
    // Back to the values that hold before any probe: features on, as for keys the server does not
    // mention, but privacy mode and unlock toasts off until a server says otherwise.
    m_leaderboardEnabled = true;
    m_questsEnabled = true;
    m_activityFeedEnabled = true;
    m_friendsEnabled = true;
    m_forcePrivacyMode = false;
    m_unlockToastsEnabled = false;
    m_shopCatalog.reset();
    // The signal comes last, when all state is back to its defaults, and only if the plugin was
    // available; a second reset() in a row emits nothing.
    if (m_available) {
        qCInfo(lcAchievements).noquote() << "[AchievementsService] cleared, the entry is hidden again";
        m_available = false;
        emit changed();
    }
}

void AchievementsService::dispose()
{
    // May be called more than once; only the first call does anything. Unlike reset() it leaves
    // flags and cache alone and emits no signal.
    if (m_disposed)
        return;
    m_disposed = true;
    m_session.cancel();
    m_lifetime.cancel();
    // Closed after both guards, so a flow that resumes because of it already finds its ticket
    // void.
    m_routes->close();
}

} // namespace tarvo
