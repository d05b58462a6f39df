#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>

namespace tarvo {

// One entry of the play queue: a media item of a server (its id, its server's
// id and its raw record), a raw item map as some screens hand it over, or the
// id of a downloaded item (no record; its offline metadata is looked up by id).
class QueueEntry {
public:
    enum class Kind { item, itemMap, offlineId };

    QueueEntry() = default;
    static QueueEntry item(QString id, QString serverId, std::shared_ptr<const nlohmann::json> raw);
    // Id and server id from the map's "Id" and "ServerId".
    static QueueEntry itemMap(nlohmann::json raw);
    static QueueEntry offlineId(QString id);

    Kind kind() const { return m_kind; }
    const QString &id() const { return m_id; }
    const QString &serverId() const { return m_serverId; }
    // The raw record; an empty object for an offline id.
    const nlohmann::json &raw() const;
    const std::shared_ptr<const nlohmann::json> &sharedRaw() const { return m_raw; }

    QString text(const char *key) const; // a string entry of the record, else empty
    QString type() const { return text("Type"); }
    QString mediaType() const { return text("MediaType"); }
    QString seriesId() const { return text("SeriesId"); }
    std::optional<std::int64_t> runTimeTicks() const;
    // "__velkoraIsPreroll" set to true.
    bool isPreroll() const;
    // "Audio" or "AudioBook", or a media type "Audio".
    bool isAudioLike() const;
    bool isAudiobook() const { return type() == QLatin1String("AudioBook"); }
    // A live channel or programme: no fixed duration, its stream is opened for us.
    bool isLive() const;

    // Same position in the same queue (the queue numbers what it holds).
    bool isSameEntry(const QueueEntry &other) const { return m_key != 0 && m_key == other.m_key; }
    std::uint64_t key() const { return m_key; }

private:
    friend class QueueService;
    Kind m_kind = Kind::offlineId;
    QString m_id;
    QString m_serverId;
    std::shared_ptr<const nlohmann::json> m_raw;
    std::uint64_t m_key = 0;
};

} // namespace tarvo
