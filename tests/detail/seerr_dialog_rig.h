/*
 * Lets dialog tests drive a real view model, repository and server client while canned answers
 * stand in for the service. The constructor builds them in order of dependence, each taking the
 * ones before it. The media server's user is "u1" and the request service's user is 7, and the
 * helpers' defaults rely on both. series() and movie() first store the answers under "METHOD path"
 * keys and then load the title, since a request looks for its answer when it is made. Afterwards a
 * test acts through the dialog and reads what was sent.
 */
#pragma once

// A request-service title's view model over the loopback fake of the
// plugin's proxy, for the tests of its dialogs: the signed-in user's
// permissions, a series or a film loaded, the saved choices, and what the
// fake was sent.

#include "data/repositories/seerr_proxy_client.h"
#include "data/repositories/seerr_repository.h"
#include "data/requests/seerr_quality_status.h"
#include "data/viewmodels/seerr_media_detail_view_model.h"
#include "l10n/app_localizations.h"
#include "preference/seerr_preferences.h"
#include "server_jellyfin/jellyfin_media_server_client.h"
#include "ui/components/seerr/seerr_request_dialog.h"

#include "fakes/await_task.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_seerr_service.h"

#include <typed_preference_store/preference_store.h>

#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace tarvo::test {

using json = nlohmann::json;


// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
inline const AppLocalizations &seerrEnglish()
{
    static const AppLocalizations l10n = lookupAppLocalizations(LocaleTag::parse(u"en"));
    return l10n;
}

// Passing nullopt for the user leaves out requestedBy, and null seasons leave out the list. An
// empty array still writes an empty list.
inline json seerrRequestOf(qint64 id, int status, bool is4k = false, std::optional<qint64> by = 7, json seasons = nullptr)
{
    json request = {{"id", id}, {"status", status}, {"type", "tv"}, {"is4k", is4k}};
    if (by)
        request["requestedBy"] = {{"id", *by}, {"username", "ada"}};
    if (!seasons.is_null()) {
        json list = json::array();
        // Each season gets its number plus 100 as id, so season 2 has id 102, and takes over the
        // status of the request.
        for (const json &n : seasons)
            list.push_back({{"id", n.get<int>() + 100}, {"seasonNumber", n}, {"status", status}});
        request["seasons"] = list;
    }
    return request;
}

// Null media info becomes nullopt, the case of a title with no record at the service. The default
// user 7 matches the default requester above, so such requests count as the user's own.
inline SeerrQualityStatus seerrQualityOf(json mediaInfo, bool is4k = false, bool manager = false, std::optional<qint64> user = 7)
{
    const std::optional<SeerrMediaInfo> info =
        mediaInfo.is_null() ? std::nullopt : std::optional<SeerrMediaInfo>(SeerrMediaInfo::fromJson(mediaInfo));
    return SeerrQualityStatus::of(info, is4k, manager, user);
}

// Members are destroyed from the last to the first, so the model goes before the repository and
// preferences, and those before the store they were given. Keep that order when adding a member.
struct SeerrDialogRig {
    FakeSeerrService service;
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> store;
    std::shared_ptr<MediaServerClient> serverClient;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<SeerrRepository> repository;
    std::shared_ptr<SeerrPreferences> preferences;
    // The model reads this flag through a lambda that captures the rig, so a change counts from
    // the next read and the rig must not move while the model lives.
    bool background = false; // the application runs in the background
    std::unique_ptr<SeerrMediaDetailViewModel> model;

    explicit SeerrDialogRig(qint64 permissions = 2)
    {
        service.authenticated = true;
        service.answers[QStringLiteral("GET auth/me")] = FakeSeerrService::user(7, permissions);
        service.answers[QStringLiteral("POST request")] = {{"id", 1}, {"status", 1}, {"type", "tv"}};
        store = std::make_unique<PreferenceStore>(dir.filePath(QStringLiteral("prefs.json")));
        // Loads the store before the repository and preferences are built on it.
        store->initBlocking();
        serverClient = std::make_shared<JellyfinMediaServerClient>(
            service.baseUrl(), DeviceInfo{QStringLiteral("dev-1"), QStringLiteral("Test PC"), QStringLiteral("TarvoTV"),
                                          QStringLiteral("0.1.0")});
        serverClient->setAccessToken(service.token);
        serverClient->setUserId(QStringLiteral("u1"));
        repository = std::make_shared<SeerrRepository>(
            *store, [] { return std::optional<QString>(QStringLiteral("u1")); }, serverClient, SeerrProxyClientFactory{},
            clock);
        preferences = std::make_shared<SeerrPreferences>(*store, [] { return QStringLiteral("u1"); });
        model = std::make_unique<SeerrMediaDetailViewModel>(
            SeerrMediaDetailViewModel::Collaborators{repository, preferences, clock, [this] { return background; }});
    }
    // Until the details and the related titles are in: the related titles
    // come on their own after the details, and their change of the state
    // clears an action's texts (as any change does), so under load they
    // could land between an action and the test's look at its text.
    void load(const QString &id, const QString &type, std::optional<QString> title = std::nullopt)
    {
        awaitTask(model->load(id, type, title));
        // Keeps the event loop running while it waits. On a timeout it marks the test as failed
        // and, by default, returns from load() only, so the caller still carries on.
        QTRY_VERIFY(!model->relatedPending());
    }
    void save(const char *name, const QString &value)
    {
        // The fixed ending is the user id that the preferences are made with. A name "x" is stored
        // as seerr_x_u1, and another ending would not be found.
        awaitTask(store->setString(QStringLiteral("seerr_%1_u1").arg(QLatin1String(name)), value));
    }
    void series(qint64 id, json mediaInfo, int seasons = 2)
    {
        json list = json::array();
        // Starts at season 0, so two seasons give three entries. For id 5 they have the ids 50, 51
        // and 52.
        for (int n = 0; n <= seasons; ++n)
            list.push_back({{"id", id * 10 + n}, {"seasonNumber", n}});
        json details = {{"id", id}, {"name", "Series"}, {"status", "Returning Series"}, {"numberOfSeasons", seasons},
                        {"seasons", list}};
        // Without media info the key is left out instead of being sent as null.
        if (!mediaInfo.is_null())
            details["mediaInfo"] = mediaInfo;
        const QString path = QStringLiteral("GET tv/%1").arg(id);
        service.answers[path] = details;
        // Empty pages still have to be there, because load() waits for the related titles as well.
        service.answers[path + QStringLiteral("/similar")] = FakeSeerrService::discoverPage(json::array());
        service.answers[path + QStringLiteral("/recommendations")] = FakeSeerrService::discoverPage(json::array());
        load(QString::number(id), QStringLiteral("tv"));
    }
    void movie(qint64 id)
    {
        const QString path = QStringLiteral("GET movie/%1").arg(id);
        service.answers[path] = FakeSeerrService::movieDetails(id, "Film", "");
        service.answers[path + QStringLiteral("/similar")] = FakeSeerrService::discoverPage(json::array());
        service.answers[path + QStringLiteral("/recommendations")] = FakeSeerrService::discoverPage(json::array());
        load(QString::number(id), QStringLiteral("movie"));
    }
    QList<int> chipStates(SeerrRequestDialogModel &dialog) const
    {
        // Per chip: 1 selected, 2 available, 4 choosable.
        QList<int> out;
        // The bits add up, so 5 is a selected chip that can be chosen and 2 is one that is only
        // available.
        for (const SeerrSeasonChip &chip : dialog.seasonChips()->rows())
            out << ((chip.selected ? 1 : 0) | (chip.available ? 2 : 0) | (chip.choosable ? 4 : 0));
        return out;
    }
    json lastRequestBody() const
    {
        const QList<FakeRequest> sent = service.requests(QStringLiteral("/Api/request$"));
        // Gives null when nothing was sent. A body that is not JSON makes parse throw.
        return sent.isEmpty() ? json() : json::parse(sent.constLast().body.toStdString());
    }
};


} // namespace tarvo::test
