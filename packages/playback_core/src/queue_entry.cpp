/*
 * Builds queue entries of three kinds and answers questions about them from their JSON record. The
 * record is const and held by shared pointer, and the readers reach it through raw(), which gives
 * an empty object when there is none. A missing or wrongly typed field therefore reads as an empty
 * text, no value or false.
 */
#include "playback_core/queue_entry.h"

namespace tarvo {

namespace {
const nlohmann::json &emptyObject()
{
    // Static, because raw() hands out a reference to it that has to stay valid after the call.
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

QString textOf(const nlohmann::json &raw, const char *key)
{
    if (!raw.is_object())
        return {};
    const auto it = raw.find(key);
    if (it == raw.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}
} // namespace

QueueEntry QueueEntry::item(QString id, QString serverId, std::shared_ptr<const nlohmann::json> raw)
{
    QueueEntry e;
    e.m_kind = Kind::item;
    e.m_id = std::move(id);
    e.m_serverId = std::move(serverId);
    e.m_raw = raw ? std::move(raw) : std::make_shared<const nlohmann::json>(nlohmann::json::object());
    return e;
}

QueueEntry QueueEntry::itemMap(nlohmann::json raw)
{
    QueueEntry e;
    e.m_kind = Kind::itemMap;
    // The ids are read first: the move into the shared record below leaves nothing to read in raw.
    e.m_id = textOf(raw, "Id");
    e.m_serverId = textOf(raw, "ServerId");
    e.m_raw = std::make_shared<const nlohmann::json>(std::move(raw));
    return e;
}

QueueEntry QueueEntry::offlineId(QString id)
{
    QueueEntry e;
    e.m_kind = Kind::offlineId;
    e.m_id = std::move(id);
    return e;
}

const nlohmann::json &QueueEntry::raw() const { return m_raw ? *m_raw : emptyObject(); }

QString QueueEntry::text(const char *key) const { return textOf(raw(), key); }

std::optional<std::int64_t> QueueEntry::runTimeTicks() const
{
    const nlohmann::json &r = raw();
    if (!r.is_object())
        return std::nullopt;
    const auto it = r.find("RunTimeTicks");
    // Only a JSON integer counts: 600.0 or "600" gives no run time.
    if (it == r.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<std::int64_t>();
}

bool QueueEntry::isPreroll() const
{
    const nlohmann::json &r = raw();
    if (!r.is_object())
        return false;
    const auto it = r.find("__velkoraIsPreroll");
    // The flag has to be a JSON true; 1 or "true" does not make a pre-roll.
    return it != r.end() && it->is_boolean() && it->get<bool>();
}

bool QueueEntry::isAudioLike() const
{
    const QString t = type();
    return t == QLatin1String("Audio") || t == QLatin1String("AudioBook") || mediaType() == QLatin1String("Audio");
}

bool QueueEntry::isLive() const
{
    const QString t = type();
    return t == QLatin1String("TvChannel") || t == QLatin1String("LiveTvChannel") || t == QLatin1String("Program")
        || t == QLatin1String("LiveTvProgram");
}

} // namespace tarvo
