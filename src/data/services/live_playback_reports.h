#pragma once

// The rows of the pending-report table that a play of this run keeps
// current. Its reports are on their way in the playback report outbox, which
// tries them again in order while the application runs, so the offline sync
// leaves these rows alone; what is left of them when a run ends (a crash, a
// kill, a stop the server never took) is sent by the next run's sync. UI
// thread only.

#include <QSet>
#include <QString>

namespace tarvo {

class LivePlaybackReports {
public:
    void claim(const QString &itemId, const QString &serverId, const QString &userId)
    {
        m_owned.insert(key(itemId, serverId, userId));
    }
    void release(const QString &itemId, const QString &serverId, const QString &userId)
    {
        m_owned.remove(key(itemId, serverId, userId));
    }
    bool owns(const QString &itemId, const QString &serverId, const QString &userId) const
    {
        return m_owned.contains(key(itemId, serverId, userId));
    }

private:
    static QString key(const QString &itemId, const QString &serverId, const QString &userId)
    {
        return itemId + QChar(0x1f) + serverId + QChar(0x1f) + userId;
    }

    QSet<QString> m_owned;
};

} // namespace tarvo
