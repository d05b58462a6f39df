/*
 * Supplies the chrome with sources that are present from construction on, so its callers need no
 * null checks on them. The base classes answer with empty or neutral results, and real
 * implementations replace them through the setters of ChromeServices, while reset() puts the
 * neutral ones back. ChromeLibrarySource also remembers the last loaded list per mode: a loader
 * takes a ticket, awaits its load and hands both to keepLoaded(), which drops the list if the
 * views changed meanwhile.
 */
#include "ui/components/chrome/chrome_services.h"

#include <async_support/clock.h>
#include "preference/user_preferences.h"

#include <qml_singletons/qml_singletons.h>
#include <server_core/errors.h>

#include <QPointer>

#include <stdexcept>

namespace tarvo {

// Order counts: ids a, b against b, a give false, while a renamed library with the same id still
// gives true.
bool sameLibraryIds(const QList<NavLibrary> &a, const QList<NavLibrary> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).id != b.at(i).id)
            return false;
    }
    return true;
}

bool isLiveTvNavLibrary(const NavLibrary &library)
{
    return library.collectionType.toLower() == QLatin1String("livetv");
}

QList<NavLibrary> navLibrariesFor(const QList<NavLibrary> &libraries, bool liveTvButtonShown, bool kidsMode)
{
    // Live-TV entries stay only when both flags are false; either one alone is enough to filter
    // them out.
    if (!liveTvButtonShown && !kidsMode)
        return libraries;
    QList<NavLibrary> out;
    for (const NavLibrary &library : libraries) {
        if (!isLiveTvNavLibrary(library))
            out.append(library);
    }
    return out;
}

ChromeLibrarySource::ChromeLibrarySource(QObject *parent) : QObject(parent)
{
    // Connected in the constructor, so this slot runs before directly connected slots added later:
    // a bar that reloads on changed() finds both lists gone and draws a ticket of the new
    // generation.
    connect(this, &ChromeLibrarySource::changed, this, [this] {
        m_changes.cancel();
        m_last[0].reset();
        m_last[1].reset();
    });
}

std::optional<QList<NavLibrary>> ChromeLibrarySource::lastLoaded(bool multiServer) const
{
    // An empty optional means nothing is remembered for this mode, whereas an optional holding an
    // empty list is a finished load that found no libraries.
    return m_last[multiServer ? 1 : 0];
}

void ChromeLibrarySource::keepLoaded(const FlowTicket &load, bool multiServer, const QList<NavLibrary> &libraries)
{
    // The ticket turns false once changed() has cancelled its generation, so a slow load cannot
    // put an outdated list back.
    if (load)
        m_last[multiServer ? 1 : 0] = libraries;
}

QCoro::Task<QList<NavLibrary>> ChromeLibrarySource::loadLibraries(bool multiServer)
{
    Q_UNUSED(multiServer)
    co_return QList<NavLibrary>{};
}

QCoro::Task<QList<ChromeStoredServer>> ChromeAccountSession::loadStoredServers()
{
    co_return QList<ChromeStoredServer>{};
}

QList<ChromeStoredUser> ChromeAccountSession::usersFor(const QString &serverId) const
{
    Q_UNUSED(serverId)
    return {};
}

QCoro::Task<ChromePinOutcome> ChromeAccountSession::confirmPin(const QString &serverId, const QString &userId)
{
    // With no PIN prompt to show, Verified lets the caller carry on as for a user without a PIN.
    Q_UNUSED(serverId)
    Q_UNUSED(userId)
    co_return ChromePinOutcome::Verified;
}

QCoro::Task<bool> ChromeAccountSession::switchSession(const QString &serverId, const QString &userId)
{
    Q_UNUSED(serverId)
    Q_UNUSED(userId)
    co_return false;
}

QCoro::Task<void> ChromeAccountSession::destroyCurrentSession()
{
    co_return;
}

QCoro::Task<void> ChromeAccountSession::deleteServer(const QString &serverId)
{
    Q_UNUSED(serverId)
    co_return;
}

QCoro::Task<bool> ChromeAccountSession::authorizeQuickConnect(const QString &code)
{
    Q_UNUSED(code)
    throw UnsupportedOperationError("Quick Connect is not available without a server");
    // Never reached, but a co_return makes this function a coroutine: the exception travels in the
    // task and surfaces where it is awaited. Without it the throw would leave the call itself.
    co_return false;
}

bool NowPlayingItem::isAudioLike() const
{
    return type == QLatin1String("Audio") || type == QLatin1String("AudioBook")
           || mediaType == QLatin1String("Audio");
}

QString NowPlayingItem::artistLine() const
{
    if (!artists.isEmpty())
        return artists.join(QStringLiteral(", "));
    return albumArtist;
}

QString NowPlayingItem::titleLine() const
{
    const QString artistsText = artistLine();
    // Name "Song" with artists A and B gives "Song - A, B"; with no artists and no album artist it
    // gives "Song".
    return artistsText.isEmpty() ? name : name + QStringLiteral(" - ") + artistsText;
}

int ChromeMessagesSource::unreadCount() const
{
    // Fetched once, before the loop. Read ids that match no current message do not lower the
    // count.
    const QSet<QString> read = readIds();
    int count = 0;
    for (const ChromeServerMessage &message : messages()) {
        if (!read.contains(message.id))
            ++count;
    }
    return count;
}

ChromeServices::ChromeServices(QObject *parent)
    : QObject(parent)
    , m_timers(Clock::system())
{
    // Fills every source slot, since the getters dereference them unchecked. The clock is set in
    // the initializer list because reset() leaves it alone.
    reset();
}

ChromeServices *ChromeServices::create(QQmlEngine *engine, QJSEngine *)
{
    return qmlSingletonFor<ChromeServices>(engine, [] { return new ChromeServices(nullptr); });
}

void ChromeServices::reset()
{
    // Not owned, so it is only forgotten here. The shared sources live on while someone else holds
    // them, but references taken from getters such as libraries() do not keep them alive.
    m_preferences = nullptr;
    m_libraries = std::make_shared<ChromeLibrarySource>();
    m_session = std::make_shared<ChromeAccountSession>();
    m_playback = std::make_shared<ChromePlaybackSource>();
    m_messages = std::make_shared<ChromeMessagesSource>();
    m_social = std::make_shared<ChromeSocialSource>();
    m_savedMedia = std::make_shared<ChromeSavedMediaSource>();
    m_plugin = std::make_shared<ChromePluginSource>();
}

void ChromeServices::setPreferences(UserPreferences *preferences)
{
    m_preferences = preferences;
}

UserPreferences *ChromeServices::preferences() const { return m_preferences; }

template <class T>
static void installChromeSource(std::shared_ptr<T> &slot, std::shared_ptr<T> source)
{
    // A null source installs a fresh default, which keeps the slot non-null. No signal announces
    // the swap, so connections made to the former source stay with that object.
    slot = source ? std::move(source) : std::make_shared<T>();
}

void ChromeServices::setLibraries(std::shared_ptr<ChromeLibrarySource> source) { installChromeSource(m_libraries, std::move(source)); }
void ChromeServices::setSession(std::shared_ptr<ChromeAccountSession> source) { installChromeSource(m_session, std::move(source)); }
void ChromeServices::setPlayback(std::shared_ptr<ChromePlaybackSource> source) { installChromeSource(m_playback, std::move(source)); }
void ChromeServices::setMessages(std::shared_ptr<ChromeMessagesSource> source) { installChromeSource(m_messages, std::move(source)); }
void ChromeServices::setSocial(std::shared_ptr<ChromeSocialSource> source) { installChromeSource(m_social, std::move(source)); }
void ChromeServices::setSavedMedia(std::shared_ptr<ChromeSavedMediaSource> source) { installChromeSource(m_savedMedia, std::move(source)); }
void ChromeServices::setPlugin(std::shared_ptr<ChromePluginSource> source) { installChromeSource(m_plugin, std::move(source)); }

void ChromeServices::setClock(std::shared_ptr<Clock> clock) { m_timers = clock ? std::move(clock) : Clock::system(); }

QDateTime ChromeServices::now() const { return m_timers->now(); }

} // namespace tarvo
