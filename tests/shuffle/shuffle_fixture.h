#pragma once

// A signed-in loopback server whose item queries a test can script, and a
// picker over it on the fake clock.

#include "data/repositories/user_views_repository.h"
#include "data/services/shuffle_picker.h"

#include "fakes/fake_clock.h"
#include "signed_in_server.h"

#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>

namespace tarvo::test {

using nlohmann::json;

inline json shuffleMovie(const QString &id, const QString &type = QStringLiteral("Movie"))
{
    return json{{"Id", id.toStdString()}, {"Name", ("Title " + id).toStdString()}, {"Type", type.toStdString()}};
}

inline json itemsAnswer(const json &items) { return json{{"Items", items}}; }

struct ShuffleServer {
    SignedInFakeServer fake{FakeFlavour::jellyfin};
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<ShuffleIdLookupRefusals> refusals = std::make_shared<ShuffleIdLookupRefusals>();
    std::shared_ptr<UserViewsRepository> views = std::make_shared<UserViewsRepository>(fake.client);

    // Answers the item queries in place of the fake library (the other
    // routes stay); `ids` is true for a lookup by id.
    void scriptItems(std::function<FakeResponse(const FakeRequest &request, bool ids)> answer)
    {
        fake.server.http().route("GET", QStringLiteral("/Users/{userId}/Items"),
                                 [answer](const FakeRequest &r) { return answer(r, r.queryValue(QStringLiteral("Ids")).has_value()); });
    }
    std::shared_ptr<ShufflePicker> picker() const
    {
        ShufflePickerCollaborators c;
        c.client = fake.client;
        c.userViews = views;
        c.refusals = refusals;
        c.clock = clock;
        return std::make_shared<ShufflePicker>(std::move(c));
    }
    QList<FakeRequest> itemQueries() const { return fake.requests(QStringLiteral("^/Users/[^/]+/Items$")); }
    QString baseUrl() const { return fake.client->baseUrl(); }
};

// A started task's outcome, for tests that move the clock while it runs.
template <class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template <class T>
QCoro::Task<void> runInto(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

template <class T>
std::shared_ptr<Outcome<T>> started(QCoro::Task<T> task)
{
    auto outcome = std::make_shared<Outcome<T>>();
    runInto<T>(std::move(task), outcome);
    return outcome;
}

inline QString queryOf(const FakeRequest &request, const QString &key)
{
    return request.queryValue(key).value_or(QString());
}

} // namespace tarvo::test
