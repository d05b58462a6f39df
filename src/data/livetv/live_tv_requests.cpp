/*
 * Asks the server for one channel or for a few hours of its programmes, and tells what is on at a
 * given moment from the programmes already fetched. The window keeps the item list shared and
 * read-only, so at() can be called again as time passes without a new request. It leaves the
 * choice of programmes to tarvoNowNext() and only shapes the two it gets back.
 */
#include "data/livetv/live_tv_requests.h"

#include "data/livetv/tarvo_now_next.h"
#include "server_core/api/items_api.h"
#include "server_core/api/live_tv_api.h"
#include "server_core/media_server_client.h"

#include <nlohmann/json.hpp>

namespace tarvo {

QCoro::Task<std::optional<GuideChannel>> fetchGuideChannel(std::shared_ptr<MediaServerClient> client, QString channelId)
{
    const nlohmann::json item = co_await client->itemsApi().getItem(channelId);
    if (!item.is_object())
        co_return std::nullopt;
    co_return GuideChannel::fromRawItem(item);
}

ChannelProgrammeWindow::ChannelProgrammeWindow(QString channelId, SharedJson items)
    : m_channelId(std::move(channelId)), m_items(std::move(items))
{
}

// The two halves are independent: a current programme that GuideProgram cannot read leaves now
// empty, while next is still filled in.
ChannelProgrammeWindow::NowNext ChannelProgrammeWindow::at(const QDateTime &t) const
{
    NowNext out;
    if (!m_items)
        return out;
    const TarvoNowNext pair = tarvoNowNext(*m_items, t);
    if (pair.now) {
        if (std::optional<GuideProgram> program = GuideProgram::fromRawItem(*pair.now)) {
            program->channelId = m_channelId;
            out.now = std::move(program);
        }
    }
    if (pair.next) {
        const nlohmann::json &next = *pair.next;
        const std::optional<QDateTime> start = programmeDate(next, "StartDate");
        const std::optional<QDateTime> end = programmeDate(next, "EndDate");
        if (start && end) {
            const auto name = next.find("Name");
            out.next = UpcomingProgramme{
                name != next.end() && name->is_string() ? QString::fromStdString(name->get<std::string>()) : QString(),
                *start, *end};
        }
    }
    return out;
}

QCoro::Task<ChannelProgrammeWindow> fetchChannelProgrammes(std::shared_ptr<MediaServerClient> client, QString channelId,
                                                           QDateTime moment)
{
    GuideQuery query;
    // A copy, because the id itself is moved into the window once the answer is there.
    query.channelIds = {channelId};
    query.windowStart = moment.addSecs(-30 * 60);
    query.windowEnd = moment.addSecs(3 * 3600);
    query.fields = QStringLiteral("Overview");
    query.userId = client->userId();
    nlohmann::json answer = co_await client->liveTvApi().getGuide(std::move(query));
    // An answer without items becomes an empty array, so at() finds nothing on and nothing next.
    nlohmann::json items = answer.is_object() && answer.contains("Items") ? std::move(answer["Items"]) : nlohmann::json::array();
    co_return ChannelProgrammeWindow(std::move(channelId), std::make_shared<const nlohmann::json>(std::move(items)));
}

} // namespace tarvo
