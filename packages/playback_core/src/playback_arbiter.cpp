/*
 * Silences the audio owners that may not sound beside a producer about to start. Owners are kept
 * as weak references under their producer's number, so one that has gone away is passed over.
 * acquire and pauseForBackground choose whom to revoke, and revokeAll then waits for one owner
 * after the other.
 */
#include "playback_core/playback_arbiter.h"

#include <QLoggingCategory>

namespace tarvo {

Q_LOGGING_CATEGORY(lcArbiter, "tarvotv.playback.arbiter")

bool isAmbientProducer(AudioProducer producer)
{
    return producer == AudioProducer::mediaBarTrailer || producer == AudioProducer::inlinePreview
        || producer == AudioProducer::themeMusic;
}

void PlaybackArbiter::registerOwner(std::shared_ptr<AudioOwnable> owner)
{
    if (owner)
        m_owners.insert(int(owner->audioProducerId()), owner);
}

void PlaybackArbiter::unregisterOwner(const std::shared_ptr<AudioOwnable> &owner)
{
    if (!owner)
        return;
    const int id = int(owner->audioProducerId());
    // A newer owner may have taken the same producer's place since; that one stays registered.
    if (m_owners.value(id).lock() == owner)
        m_owners.remove(id);
}

std::shared_ptr<AudioOwnable> PlaybackArbiter::owner(AudioProducer producer) const
{
    return m_owners.value(int(producer)).lock();
}

QCoro::Task<void> PlaybackArbiter::acquire(AudioProducer producer)
{
    const bool ambient = isAmbientProducer(producer);
    QList<std::weak_ptr<AudioOwnable>> revoked;
    for (auto it = m_owners.cbegin(); it != m_owners.cend(); ++it) {
        if (it.key() == int(producer))
            continue;
        // Ambient sound yields to real playback: theme music starting revokes an inline preview
        // but leaves the main playback alone.
        if (ambient && !isAmbientProducer(AudioProducer(it.key())))
            continue;
        revoked.append(it.value());
    }
    const RevokeReason reason = ambient ? RevokeReason::ambientHandoff : RevokeReason::exclusive;
    co_await revokeAll(std::move(revoked), reason);
}

QCoro::Task<void> PlaybackArbiter::pauseForBackground()
{
    co_await revokeAll(m_owners.values(), RevokeReason::background);
}

QCoro::Task<void> PlaybackArbiter::revokeAll(QList<std::weak_ptr<AudioOwnable>> owners, RevokeReason reason)
{
    // The list is a copy, so owners may register or leave while an await is pending.
    for (const std::weak_ptr<AudioOwnable> &weak : owners) {
        const std::shared_ptr<AudioOwnable> owner = weak.lock();
        if (!owner)
            continue;
        try {
            co_await owner->onAudioRevoked(reason);
        } catch (const std::exception &error) {
            qCWarning(lcArbiter) << "an audio owner failed to stop:" << error.what();
        }
    }
}

} // namespace tarvo
