#pragma once

// A listener's own marks in audiobooks: notes at a position, labelled
// bookmarks, and the position to resume from. Notes and bookmarks live in
// the preference store, one list per server and item, and are mirrored to
// the companion plugin on the item's server: every change is pushed (a
// failed push leaves the item's dirty flag set), and a watch pulls the
// server's list, which replaces the local one unless local changes are still
// unsent (then the local list is pushed instead). Resume positions stay on
// the device. Failures are never shown to the user.

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class PreferenceStore;

struct AudiobookNote {
    QString id; // creation time in microseconds since the epoch
    qint64 positionMs = 0;
    QString body;
    QDateTime updatedAt;

    nlohmann::json toJson() const;       // {"id", "p", "b", "u"}
    nlohmann::json toServerJson() const; // {"id", "positionMs", "body", "updatedAt"}
    // Either form, the short key first; none when a field has the wrong kind.
    static std::optional<AudiobookNote> fromJson(const nlohmann::json &json, const QDateTime &now);
    bool operator==(const AudiobookNote &) const = default;
};

struct AudiobookBookmark {
    qint64 positionMs = 0;
    QString label;
    QDateTime createdAt;

    nlohmann::json toJson() const;       // {"p", "l", "c"}
    nlohmann::json toServerJson() const; // {"positionMs", "label", "createdAt"}
    static std::optional<AudiobookBookmark> fromJson(const nlohmann::json &json, const QDateTime &now);
    bool operator==(const AudiobookBookmark &) const = default;
};

// Where an item's marks are mirrored: the item's server as its client knows it.
struct AudiobookMarksServer {
    QString baseUrl;
    QString authorization; // the "Authorization" value, with the token
    QString accessToken;
};

class AudiobookMarksServers {
public:
    virtual ~AudiobookMarksServers() = default;
    // None while the server has no client (signed out, offline start).
    virtual std::optional<AudiobookMarksServer> serverFor(const QString &serverId) const = 0;
};

// What the notes and the bookmarks services share: the stored lists, the
// dirty flags, and the push and pull of one list to the plugin.
class AudiobookMarkLists : public QObject {
    Q_OBJECT
public:
    enum class Kind { notes, bookmarks };
    AudiobookMarkLists(Kind kind, std::shared_ptr<PreferenceStore> store, std::shared_ptr<AudiobookMarksServers> servers,
                       std::shared_ptr<Clock> clock, QObject *parent = nullptr);
    ~AudiobookMarkLists() override;

    QString listKey(const QString &serverId, const QString &itemId) const;
    QString dirtyKey(const QString &serverId, const QString &itemId) const;
    bool isDirty(const QString &serverId, const QString &itemId) const;
    // The stored JSON objects of the item's list (unreadable elements left out).
    QList<nlohmann::json> loadObjects(const QString &serverId, const QString &itemId) const;
    QCoro::Task<void> write(QString serverId, QString itemId, QList<nlohmann::json> stored);
    // POSTs the wire list; true on a success status.
    QCoro::Task<bool> push(QString serverId, QString itemId, nlohmann::json wire);
    // The server's list (notes: the "notes" member; bookmarks: "bookmarks",
    // or a bare list), none when it cannot be had.
    QCoro::Task<std::optional<nlohmann::json>> pull(QString serverId, QString itemId);
    QCoro::Task<void> setDirty(QString serverId, QString itemId, bool dirty);
    // Moves with every write and every push of the item's list: a pull that
    // saw it move while it waited keeps the local list (its answer may be
    // older than what was just sent).
    quint64 activity(const QString &serverId, const QString &itemId) const;
    QDateTime now() const;
    void close();

private:
    Kind m_kind;
    std::shared_ptr<PreferenceStore> m_store;
    std::shared_ptr<AudiobookMarksServers> m_servers;
    std::shared_ptr<Clock> m_clock;
    QHash<QString, quint64> m_activity;
    FlowGeneration m_lifetime;
};

class AudiobookNotesService : public QObject {
    Q_OBJECT
public:
    AudiobookNotesService(std::shared_ptr<PreferenceStore> store, std::shared_ptr<AudiobookMarksServers> servers,
                          std::shared_ptr<Clock> clock);
    ~AudiobookNotesService() override;

    QList<AudiobookNote> load(const QString &serverId, const QString &itemId) const;
    // Emits notesChanged with the stored list, then pulls the server's.
    void watch(const QString &serverId, const QString &itemId);
    QCoro::Task<AudiobookNote> add(QString serverId, QString itemId, QString body, qint64 positionMs);
    QCoro::Task<void> update(QString serverId, QString itemId, QString noteId, QString body);
    QCoro::Task<void> remove(QString serverId, QString itemId, QString noteId);
    QCoro::Task<void> syncFromServer(QString serverId, QString itemId);
    void dispose();
    const AudiobookMarkLists &lists() const { return *m_lists; }

signals:
    void notesChanged(const QString &serverId, const QString &itemId, const QList<AudiobookNote> &notes);

private:
    QCoro::Task<void> persist(QString serverId, QString itemId, QList<AudiobookNote> notes);
    QCoro::Task<void> pushNow(QString serverId, QString itemId);

    std::unique_ptr<AudiobookMarkLists> m_lists;
    FlowGeneration m_lifetime;
};

class AudiobookBookmarksService : public QObject {
    Q_OBJECT
public:
    AudiobookBookmarksService(std::shared_ptr<PreferenceStore> store, std::shared_ptr<AudiobookMarksServers> servers,
                              std::shared_ptr<Clock> clock);
    ~AudiobookBookmarksService() override;

    QList<AudiobookBookmark> load(const QString &serverId, const QString &itemId) const;
    void watch(const QString &serverId, const QString &itemId);
    QCoro::Task<void> add(QString serverId, QString itemId, QString label, qint64 positionMs);
    // Removes every bookmark at exactly that position.
    QCoro::Task<void> removeAt(QString serverId, QString itemId, qint64 positionMs);
    QCoro::Task<void> syncFromServer(QString serverId, QString itemId);
    void dispose();
    const AudiobookMarkLists &lists() const { return *m_lists; }

signals:
    void bookmarksChanged(const QString &serverId, const QString &itemId, const QList<AudiobookBookmark> &bookmarks);

private:
    QCoro::Task<void> persist(QString serverId, QString itemId, QList<AudiobookBookmark> bookmarks);
    QCoro::Task<void> pushNow(QString serverId, QString itemId);

    std::unique_ptr<AudiobookMarkLists> m_lists;
    FlowGeneration m_lifetime;
};

class AudiobookResumeService {
public:
    explicit AudiobookResumeService(std::shared_ptr<PreferenceStore> store);
    // Positions of 0 or less keep what is stored.
    QCoro::Task<void> save(QString serverId, QString itemId, qint64 positionMs);
    std::optional<qint64> load(const QString &serverId, const QString &itemId) const;

private:
    std::shared_ptr<PreferenceStore> m_store;
};

} // namespace tarvo

namespace tarvo {

class MediaServerClientFactory;

// The item's server as the signed-in clients know it (a failed lookup is
// no server).
std::shared_ptr<AudiobookMarksServers> audiobookMarksServersOf(std::shared_ptr<MediaServerClientFactory> clients);

} // namespace tarvo
