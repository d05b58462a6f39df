#pragma once

// What the navigation chrome reads of the rest of the application, as small
// interfaces with inert defaults. The defaults behave like services that are
// not registered: no libraries, no user, nothing playing, no messages, no
// social features, nothing saved, no request service, no stored accounts.
// The application installs real implementations into its ChromeServices.

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class Clock;
class UserPreferences;

// One library of the navigation (a user view, or an aggregated library of
// several servers).
struct NavLibrary {
    QString id;
    QString name;
    QString collectionType;
    QString serverId;
    // Where choosing it goes (games libraries by the plugin's list once loaded).
    QString route;
    bool operator==(const NavLibrary &other) const = default;
};

// Same length and the same id at every position; names and other fields are
// not compared.
bool sameLibraryIds(const QList<NavLibrary> &a, const QList<NavLibrary> &b);
bool isLiveTvNavLibrary(const NavLibrary &library);
// The libraries without the live-TV ones when live TV has a place of its own
// or kids mode is on.
QList<NavLibrary> navLibrariesFor(const QList<NavLibrary> &libraries, bool liveTvButtonShown, bool kidsMode);

class ChromeLibrarySource : public QObject {
    Q_OBJECT
public:
    explicit ChromeLibrarySource(QObject *parent = nullptr);
    // The active server's visible views, or with multiServer the aggregated
    // libraries of every signed-in server without the hidden ones. Also
    // refreshes the games-library registry. May throw.
    virtual QCoro::Task<QList<NavLibrary>> loadLibraries(bool multiServer);

    // The last list a bar loaded, kept until the user views change: a bar
    // made afterwards (every page has its own) starts with it instead of
    // building its entries once without the libraries and again with them.
    // A load started before the last change is not kept.
    std::optional<QList<NavLibrary>> lastLoaded(bool multiServer) const;
    FlowTicket loadTicket() const { return m_changes.join(); }
    void keepLoaded(const FlowTicket &load, bool multiServer, const QList<NavLibrary> &libraries);

signals:
    // The user views changed.
    void changed();

private:
    FlowGeneration m_changes; // a load's list is kept only while no change came after it
    std::optional<QList<NavLibrary>> m_last[2]; // by multiServer
};

enum class ChromeServerKind { None, Jellyfin, Emby };

struct ChromeStoredServer {
    QString id;
    QString name;
    QString address;
    ChromeServerKind kind = ChromeServerKind::Jellyfin;
};

struct ChromeStoredUser {
    QString id;
    QString name;
    QString accessToken;
    QDateTime lastUsed;
    QString imageTag;
};

enum class ChromePinOutcome { Verified, Cancelled, Forgotten };

// The sessions of this device as the account menu and the bars see them.
class ChromeAccountSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString currentUserId() const { return {}; }
    virtual QString currentUserName() const { return {}; }
    // The active client's image address for the current user; empty without
    // a user or a client.
    virtual QString currentUserImageUrl() const { return {}; }
    virtual QString currentServerId() const { return {}; }
    // The stored name of the active server; empty when unknown.
    virtual QString activeServerName() const { return {}; }
    virtual ChromeServerKind activeServerKind() const { return ChromeServerKind::None; }

    // Stored servers, normalised and without duplicates, in stored order.
    virtual QCoro::Task<QList<ChromeStoredServer>> loadStoredServers();
    virtual QList<ChromeStoredUser> usersFor(const QString &serverId) const;

    // The PIN prompt of a user who has one; Verified when the user has none.
    virtual QCoro::Task<ChromePinOutcome> confirmPin(const QString &serverId, const QString &userId);
    virtual QCoro::Task<bool> switchSession(const QString &serverId, const QString &userId);
    virtual QCoro::Task<void> destroyCurrentSession();
    // Deletes a stored server with its users.
    virtual QCoro::Task<void> deleteServer(const QString &serverId);
    // Authorizes another device's Quick Connect code for the current user.
    // Throws HttpClientException for a failed request and
    // UnsupportedOperationError where the server has no Quick Connect.
    virtual QCoro::Task<bool> authorizeQuickConnect(const QString &code);

signals:
    void currentUserChanged();
};

// The play queue's current item as the chrome shows it.
struct NowPlayingItem {
    QString id;
    QString serverId;
    QString name;
    QString type;
    QString mediaType;
    QStringList artists;
    QString albumArtist;
    QString imageUrl;

    // "Audio" or "AudioBook", or a media type "Audio".
    bool isAudioLike() const;
    // The artists joined with ", ", else the album artist, else empty.
    QString artistLine() const;
    // "Name - Artists", or the name alone.
    QString titleLine() const;
};

class ChromePlaybackSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The queue's item at its current index when the index lies inside the
    // queue and the item is a media item; none otherwise.
    virtual std::optional<NowPlayingItem> currentItem() const { return std::nullopt; }
    virtual bool isPlaying() const { return false; }
    virtual qint64 positionMs() const { return 0; }
    virtual qint64 durationMs() const { return 0; }
    virtual void previous() {}
    virtual void pause() {}
    virtual void resume() {}
    virtual void next() {}
    // Stops (user initiated), which also empties the queue.
    virtual void stop() {}

signals:
    void playingChanged();
    void queueChanged();
    void positionChanged();
    void durationChanged();
};

enum class ChromeMessageColor { Green, Red, Yellow, Blue, White };

struct ChromeServerMessage {
    QString id;
    QString title;
    QString body;
    ChromeMessageColor color = ChromeMessageColor::Blue;
    QString actionLabel;
    QString actionUrl;
    QDateTime created;

    bool hasAction() const { return !actionLabel.isEmpty() && !actionUrl.isEmpty(); }
};

class ChromeMessagesSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QList<ChromeServerMessage> messages() const { return {}; }
    virtual QSet<QString> readIds() const { return {}; }
    virtual void markRead(const QString &id) { Q_UNUSED(id) }
    virtual void markAllRead() {}
    int unreadCount() const;

signals:
    void changed();
};

// The achievements plugin's social features.
class ChromeSocialSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool available() const { return false; }
    virtual bool socialEnabled() const { return false; }
    // Pending friend requests plus unread chat messages.
    virtual int socialBadgeCount() const { return 0; }
    bool socialAvailable() const { return available() && socialEnabled(); }

signals:
    void changed();
};

// Whether anything is downloaded or downloading.
class ChromeSavedMediaSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool registered() const { return false; }
    virtual bool saved() const { return false; }
    virtual bool running() const { return false; }

signals:
    void changed();
};

// The companion plugin as far as the chrome cares.
class ChromePluginSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool seerrAvailable() const { return false; }
    // The request service's display name, "Seerr" when blank.
    virtual QString seerrLabel() const { return QStringLiteral("Seerr"); }

signals:
    void changed();
};

// The chrome's sources and preferences, one set per application: the
// composition root installs the real ones and provides the object to the QML
// engine, whose chrome items take it from there (an engine given none gets
// inert sources). Each getter answers the installed source or the inert default.
class ChromeServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // No default constructor: QML takes the engine's object through create().
    explicit ChromeServices(QObject *parent);
    static ChromeServices *create(QQmlEngine *engine, QJSEngine *);

    void setPreferences(UserPreferences *preferences);
    // The installed preferences, else none (defaults apply).
    UserPreferences *preferences() const;

    void setLibraries(std::shared_ptr<ChromeLibrarySource> source);
    void setSession(std::shared_ptr<ChromeAccountSession> source);
    void setPlayback(std::shared_ptr<ChromePlaybackSource> source);
    void setMessages(std::shared_ptr<ChromeMessagesSource> source);
    void setSocial(std::shared_ptr<ChromeSocialSource> source);
    void setSavedMedia(std::shared_ptr<ChromeSavedMediaSource> source);
    void setPlugin(std::shared_ptr<ChromePluginSource> source);
    // The wall clock and the timers the bars' clock follows; the system's
    // until a test sets its own.
    void setClock(std::shared_ptr<Clock> clock);
    QDateTime now() const;
    Clock &timers() const { return *m_timers; }
    std::shared_ptr<Clock> clock() const { return m_timers; }

    ChromeLibrarySource &libraries() const { return *m_libraries; }
    std::shared_ptr<ChromeLibrarySource> librariesShared() const { return m_libraries; }
    std::shared_ptr<ChromeAccountSession> sessionShared() const { return m_session; }
    ChromeAccountSession &session() const { return *m_session; }
    ChromePlaybackSource &playback() const { return *m_playback; }
    ChromeMessagesSource &messages() const { return *m_messages; }
    ChromeSocialSource &social() const { return *m_social; }
    ChromeSavedMediaSource &savedMedia() const { return *m_savedMedia; }
    ChromePluginSource &plugin() const { return *m_plugin; }

    // Back to the inert defaults: the application drops its sources, which
    // hold session services, before those go.
    void reset();

private:

    UserPreferences *m_preferences = nullptr;
    std::shared_ptr<ChromeLibrarySource> m_libraries;
    std::shared_ptr<ChromeAccountSession> m_session;
    std::shared_ptr<ChromePlaybackSource> m_playback;
    std::shared_ptr<ChromeMessagesSource> m_messages;
    std::shared_ptr<ChromeSocialSource> m_social;
    std::shared_ptr<ChromeSavedMediaSource> m_savedMedia;
    std::shared_ptr<ChromePluginSource> m_plugin;
    std::shared_ptr<Clock> m_timers;
};

} // namespace tarvo
