// The users page's list from a /Users answer of 1,000 users with full
// policies (about 2 MB), next to a bare nlohmann::json parse of the same
// bytes.
//
// Ours: the answer parsed, read into ServerUser records as the users binding
// reads it (each policy keeping every key it had, moved in from the
// document), made into the page's rows, put into a list model, then one
// search keystroke narrowing the list. Reference: nlohmann::json::parse
// of the same text. Both medians are printed; the last line is the ratio.
//
// Usage: admin_users [repetitions]
#include "data/admin/admin_user_records.h"
#include "util/models/record_list_model.h"

#include <server_core/models/server_user.h>

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using tarvo::AdminUserRow;

// Sets how many records are generated and is also the size the reference parse is checked against.
// It must stay below 100000, because the checksum in main packs two row counts into one number.
constexpr int kUsers = 1000;

// Builds one user's policy with flags that depend on the index. Over 1000 users, i % 50 gives 20
// administrators and i % 11 gives 91 disabled users; user 0 meets each condition at once.
json policy(int i)
{
    // A braced list whose entries are all pairs starting with a string becomes a JSON object.
    // Lists are therefore spelled json::array, and both arms of the rating choice are wrapped in
    // json to share one type.
    json p = {
        {"IsAdministrator", i % 50 == 0}, {"IsHidden", i % 7 == 0}, {"EnableCollectionManagement", false},
        {"EnableSubtitleManagement", false}, {"EnableLyricManagement", false}, {"IsDisabled", i % 11 == 0},
        {"MaxParentalRating", i % 3 == 0 ? json(13) : json(nullptr)}, {"MaxParentalSubRating", nullptr},
        {"BlockedTags", json::array({"gore", "horror"})}, {"AllowedTags", json::array({"family"})},
        {"EnableUserPreferenceAccess", true},
        {"AccessSchedules", json::array({{{"Id", i}, {"UserId", "00000000000000000000000000000000"},
                                          {"DayOfWeek", "Weekday"}, {"StartHour", 7.5}, {"EndHour", 21.0}}})},
        {"BlockUnratedItems", json::array({"Movie", "Series"})}, {"EnableRemoteControlOfOtherUsers", false},
        {"EnableSharedDeviceControl", true}, {"EnableRemoteAccess", true}, {"EnableLiveTvManagement", true},
        {"EnableLiveTvAccess", true}, {"EnableMediaPlayback", true}, {"EnableAudioPlaybackTranscoding", true},
        {"EnableVideoPlaybackTranscoding", true}, {"EnablePlaybackRemuxing", true},
        {"ForceRemoteSourceTranscoding", false}, {"EnableContentDeletion", false},
        {"EnableContentDeletionFromFolders", json::array({"7058485de9c4974d49dd77d6c86786a5"})},
        {"EnableContentDownloading", true}, {"EnableSyncTranscoding", true}, {"EnableMediaConversion", true},
        {"EnabledDevices", json::array({"dev-1", "dev-2"})}, {"EnableAllDevices", true},
        {"EnabledChannels", json::array()}, {"EnableAllChannels", true},
        {"EnabledFolders", json::array({"7058485de9c4974d49dd77d6c86786a5", "d847b4563f75bf8885b31fcf619f5f04"})},
        {"EnableAllFolders", true}, {"InvalidLoginAttemptCount", 0}, {"LoginAttemptsBeforeLockout", -1},
        {"MaxActiveSessions", 0}, {"EnablePublicSharing", true}, {"BlockedMediaFolders", json::array()},
        {"BlockedChannels", json::array()}, {"RemoteClientBitrateLimit", 0},
        {"AuthenticationProviderId", "Jellyfin.Server.Implementations.Users.DefaultAuthenticationProvider"},
        {"PasswordResetProviderId", "Jellyfin.Server.Implementations.Users.DefaultPasswordResetProvider"},
        {"SyncPlayAccess", "CreateAndJoinGroups"},
    };
    return p;
}

json configuration()
{
    // The same for every user, so it adds bytes and keys to read but no variation between records.
    return {{"AudioLanguagePreference", "eng"}, {"PlayDefaultAudioTrack", true}, {"SubtitleLanguagePreference", ""},
            {"DisplayMissingEpisodes", false}, {"GroupedFolders", json::array()}, {"SubtitleMode", "Default"},
            {"DisplayCollectionsView", false}, {"EnableLocalPassword", false},
            {"OrderedViews", json::array({"7058485de9c4974d49dd77d6c86786a5", "d847b4563f75bf8885b31fcf619f5f04"})},
            {"LatestItemsExcludes", json::array()}, {"MyMediaExcludes", json::array()}, {"HidePlayedInLatest", true},
            {"RememberAudioSelections", true}, {"RememberSubtitleSelections", true},
            {"EnableNextEpisodeAutoPlay", true}, {"CastReceiverId", "F007D354"}};
}

std::string answerText()
{
    // Starting as an array rather than null means that even zero users would dump as an empty
    // list.
    json users = json::array();
    char id[40];
    for (int i = 0; i < kUsers; ++i) {
        // Pads to 32 hex digits, which with the terminating zero fit the 40 bytes. The offset
        // keeps ids distinct and nonzero: user 999 ends in 13e7.
        std::snprintf(id, sizeof id, "%032x", 0x1000 + i);
        // The index sets the mix: every fourth name ends in "anna" (250 of 1000), which is what
        // the timed search looks for. Odd users have an image tag and even ones a null.
        users.push_back({{"Name", "user" + std::to_string(i) + (i % 4 == 0 ? " anna" : " bob")},
                         {"ServerId", "3a4cfa2c0a1d4f7c9a2b1c0d9e8f7a6b"},
                         {"Id", id},
                         {"PrimaryImageTag", i % 2 ? json("a1b2c3d4e5f60718293a4b5c6d7e8f90") : json(nullptr)},
                         {"HasPassword", i % 5 != 0},
                         {"HasConfiguredPassword", i % 5 != 0},
                         {"HasConfiguredEasyPassword", false},
                         {"EnableAutoLogin", false},
                         {"LastLoginDate", "2026-12-30T18:22:41.1234567Z"},
                         {"LastActivityDate", "2026-12-31T09:02:11.7654321Z"},
                         {"Configuration", configuration()},
                         {"Policy", policy(i)}});
    }
    return users.dump();
}

struct Card {
    AdminUserRow user;
    QString imageUrl;
    // Equality covers the address as well as the user, so two cards for the same user with
    // different pictures count as different.
    bool operator==(const Card &) const = default;
};

QList<tarvo::RecordListModel<Card>::Role> roles()
{
    using M = tarvo::RecordListModel<Card>;
    // Takes a pointer to member, so one helper serves every QString field. The inner lambda
    // captures it by value because the role outlives this call.
    const auto text = [](QByteArray name, QString AdminUserRow::*m) {
        return M::Role{std::move(name), [m](const Card &c) { return QVariant(c.user.*m); }};
    };
    // A separate helper is needed since a pointer to a bool member has a different type from one
    // to a QString member.
    const auto flag = [](QByteArray name, bool AdminUserRow::*m) {
        return M::Role{std::move(name), [m](const Card &c) { return QVariant(c.user.*m); }};
    };
    return {text("userId", &AdminUserRow::id),          text("name", &AdminUserRow::name),
            text("initial", &AdminUserRow::initial),     flag("hasPassword", &AdminUserRow::hasPassword),
            flag("isAdministrator", &AdminUserRow::isAdministrator), flag("isDisabled", &AdminUserRow::isDisabled),
            flag("isSelf", &AdminUserRow::isSelf),       M::field("imageUrl", &Card::imageUrl)};
}

// Keeps the order of the rows. A user without an image gets an empty address, while the others pay
// for a string concatenation, which is part of the timed work.
QList<Card> cards(const QList<AdminUserRow> &rows)
{
    QList<Card> out;
    out.reserve(rows.size());
    for (const AdminUserRow &row : rows)
        out.append({row, row.hasImage ? QStringLiteral("http://127.0.0.1/Users/") + row.id + QStringLiteral("/Images/Primary")
                                      : QString()});
    return out;
}

// Sorts its own copy, so the caller's run order is untouched. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // With 15 values this is index 7, the exact middle; with an even number it is the upper of the
    // two middle values, index 2 of 4.
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to 1, so the medians have at least one
    // value.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string text = answerText();

    std::vector<double> oursMs, parseMs;
    // Marks that no run has finished yet; real sums are never negative.
    long long checksum = -1;
    for (int r = 0; r < repetitions; ++r) {
        // A fresh model for each run, built before the clock starts, so the first fill always
        // begins from an empty list.
        tarvo::RecordListModel<Card> model(roles());
        const auto t0 = Clock::now();
        // As the users binding reads the answer: the parsed document handed
        // over, its policies and configurations moved into the records.
        const QList<tarvo::ServerUser> users = tarvo::ServerUser::listFromJson(json::parse(text));
        // Generated ids hold only hex digits, so "self" equals none of them.
        const QList<AdminUserRow> rows = tarvo::adminUserRows(users, QStringLiteral("Unknown"), QStringLiteral("self"));
        model.setRows(cards(rows));
        // Must be read before the next setRows replaces the full list.
        const qsizetype all = model.count();
        // The search filters the plain rows, not the model, so cards for the matches are built
        // anew and timed too.
        model.setRows(cards(tarvo::filterAdminUsers(rows, QStringLiteral("anna"))));
        const auto t1 = Clock::now();
        // Packs both counts into one number: 1000 rows and 250 matches give 100000250, which the
        // final print splits again by division and remainder.
        const long long sum = all * 100000 + model.count();
        if (checksum >= 0 && sum != checksum) {
            std::fprintf(stderr, "the list changed between runs\n");
            return 1;
        }
        checksum = sum;

        // A new start time keeps the checksum comparison out of the reference figure.
        const auto t2 = Clock::now();
        json parsed = json::parse(text);
        const auto t3 = Clock::now();
        if (parsed.size() != std::size_t(kUsers)) {
            std::fprintf(stderr, "the reference read %zu users\n", parsed.size());
            return 1;
        }
        oursMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        parseMs.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
        // Freeing the records and the document is outside both timed regions.
    }
    const double ours = median(oursMs);
    const double parse = median(parseMs);
    std::printf("users: %d, JSON: %.2f MB, runs: %d, rows: %lld, after the search: %lld\n", kUsers,
                double(text.size()) / 1e6, repetitions, checksum / 100000, checksum % 100000);
    std::printf("model (parse + records + rows + list model + one search): %.2f ms median\n", ours);
    std::printf("parse (nlohmann::json::parse of the same bytes):          %.2f ms median\n", parse);
    // Our side contains a parse of its own, so the excess over 1 is the cost of records, rows,
    // model and search: 30 ms against 20 ms prints 1.500.
    std::printf("ratio model/parse: %.3f\n", ours / parse);
    return 0;
}
