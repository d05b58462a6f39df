#pragma once

#include <QCoroTask>
#include <QList>
#include <QMap>

#include <memory>

namespace tarvo {

enum class AudioProducer { mainPlayback, mediaBarTrailer, inlinePreview, themeMusic, game };
enum class RevokeReason { exclusive, ambientHandoff, background };

// Trailers, previews and theme music: they give way to each other, and any
// other producer silences them.
bool isAmbientProducer(AudioProducer producer);

// Something that plays audio and stops when told.
class AudioOwnable {
public:
    virtual ~AudioOwnable() = default;
    virtual AudioProducer audioProducerId() const = 0;
    virtual QCoro::Task<void> onAudioRevoked(RevokeReason reason) = 0;
};

// Decides who may play audio: one owner per producer id; acquiring for one
// producer revokes the others, one after another.
class PlaybackArbiter {
public:
    // Replaces an earlier owner of the same producer id.
    void registerOwner(std::shared_ptr<AudioOwnable> owner);
    // Only while it is still the one recorded for its producer id.
    void unregisterOwner(const std::shared_ptr<AudioOwnable> &owner);
    // An ambient producer revokes the other ambient owners (ambientHandoff);
    // any other producer all other owners (exclusive). Completes when every
    // revoked owner has stopped; an owner's failure is ignored.
    QCoro::Task<void> acquire(AudioProducer producer);
    // Every owner, with the reason background.
    QCoro::Task<void> pauseForBackground();
    std::shared_ptr<AudioOwnable> owner(AudioProducer producer) const;

private:
    QCoro::Task<void> revokeAll(QList<std::weak_ptr<AudioOwnable>> owners, RevokeReason reason);

    QMap<int, std::weak_ptr<AudioOwnable>> m_owners;
};

} // namespace tarvo
