/*
 * Decides from a server's configuration whether films and series are both grouped into
 * collections. The strict reader throws on malformed data, and the coroutine around it fetches the
 * configuration and turns such errors, like failed requests, into a plain "no".
 */
#include "data/services/library_grouping.h"

#include <server_core/api/admin_system_api.h>
#include <server_core/errors.h>
#include <server_core/media_server_client.h>

#include <nlohmann/json.hpp>

#include <QLoggingCategory>

namespace tarvo {

namespace {

Q_LOGGING_CATEGORY(lcLibraryGrouping, "tarvotv.library.grouping")

bool groupingOption(const nlohmann::json &configuration, const char *own)
{
    // An absent key and a null both count as "not set", which lets the caller fall back. A value
    // of another type throws instead of falling back.
    const auto read = [&](const char *key) -> std::optional<bool> {
        const auto found = configuration.find(key);
        if (found == configuration.end() || found->is_null())
            return std::nullopt;
        if (!found->is_boolean())
            throw std::runtime_error(std::string(key) + " is not a boolean");
        return found->get<bool>();
    };
    // The kind's own option wins even when it is false: with films set to false and the shared
    // option true, the result is false.
    if (const std::optional<bool> value = read(own))
        return *value;
    return read("EnableGroupingIntoCollections").value_or(false);
}

} // namespace

bool groupsBothIntoCollections(const nlohmann::json &configuration)
{
    if (!configuration.is_object())
        throw std::runtime_error("the server configuration is not an object");
    return groupingOption(configuration, "EnableGroupingMoviesIntoCollections")
           && groupingOption(configuration, "EnableGroupingShowsIntoCollections");
}

QCoro::Task<bool> serverGroupsBothIntoCollections(std::shared_ptr<MediaServerClient> client)
{
    // Without a client the answer is false, with no request and no log entry.
    if (!client)
        co_return false;
    try {
        const nlohmann::json configuration = co_await client->adminSystemApi().getServerConfiguration();
        co_return groupsBothIntoCollections(configuration);
    } catch (const std::exception &) {
        qCInfo(lcLibraryGrouping) << "the server's grouping is unknown:" << failureReason();
        co_return false;
    }
}

} // namespace tarvo
