/*
 * Keeps the notes and bookmarks of an audiobook as whole lists in the preference store and
 * exchanges them with a server plugin. A local change writes the list, emits it and starts a
 * detached push, which leaves a dirty flag behind until the POST succeeds. A pull replaces the
 * stored list just when that flag is clear and the list's activity counter has not moved
 * meanwhile; otherwise the local list is sent instead. Templates carry these flows for both record
 * types, and tickets stop the later steps once a service is closed. Resume positions are stored
 * apart and stay local.
 */
#include "data/services/audiobook_marks.h"

#include "server_core/http_client.h"
#include "server_core/server_transport.h"

#include <async_support/clock.h>
#include <async_support/detached_task.h>
#include <typed_preference_store/preference_store.h>

#include <nlohmann/json.hpp>

#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tarvo {

Q_LOGGING_CATEGORY(lcAudiobookMarks, "tarvotv.data.audiobookmarks")

namespace {

using Json = nlohmann::json;
// Counted in QString characters and applied to one stored entry at a time, not to the list.
constexpr qsizetype kMaxStoredText = 1024 * 1024;

// A UTC time ends in Z, as in "T10:00:00.500Z". Any other time is converted to local time and
// written without an offset, which Qt's ISO parsing reads as local time again.
QString isoText(const QDateTime &time)
{
    if (time.timeSpec() == Qt::UTC)
        return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// A field by its short key, else its long one.
const Json *field(const Json &json, const char *shortKey, const char *longKey)
{
    // A short key that is present wins even when its value is null; the long key is then not
    // looked at. Stored records use the short keys and the wire form the long ones, so one reader
    // serves both.
    if (const auto it = json.find(shortKey); it != json.end())
        return &*it;
    if (const auto it = json.find(longKey); it != json.end())
        return &*it;
    return nullptr;
}

// false: the wrong kind.
bool readPosition(const Json &json, const char *shortKey, const char *longKey, qint64 &out)
{
    const Json *value = field(json, shortKey, longKey);
    // A missing or null position counts as 0 and is no error.
    if (!value || value->is_null()) {
        out = 0;
        return true;
    }
    if (!value->is_number())
        return false;
    const double number = value->get<double>();
    // The bound lies below 2^53 (about 9.007e15), so whole milliseconds are exact in a double and
    // the cast to qint64 cannot overflow. Fractions are cut toward zero: 1234.9 gives 1234.
    if (!std::isfinite(number) || std::abs(number) > 9.0e15)
        return false;
    out = qint64(std::trunc(number));
    return true;
}

// Missing or null gives an empty text and success; a number, array or other kind gives false,
// which makes fromJson reject the record.
bool readText(const Json &json, const char *shortKey, const char *longKey, QString &out)
{
    const Json *value = field(json, shortKey, longKey);
    if (!value || value->is_null()) {
        out.clear();
        return true;
    }
    if (!value->is_string())
        return false;
    out = QString::fromStdString(value->get<std::string>());
    return true;
}

// Fails just when the field is not text. A text that parses in neither ISO form, the empty one of
// a missing field included, is replaced by `now`.
bool readTime(const Json &json, const char *shortKey, const char *longKey, const QDateTime &now, QDateTime &out)
{
    QString text;
    if (!readText(json, shortKey, longKey, text))
        return false;
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, Qt::ISODate);
    out = parsed.isValid() ? parsed : now;
    return true;
}

// The clock's milliseconds padded to microseconds, so the last three digits are zeros: 1234567 ms
// gives "1234567000".
QString microsId(const QDateTime &now) { return QString::number(now.toMSecsSinceEpoch() * 1000); }

template <typename Mark>
void sortByPosition(QList<Mark> &marks)
{
    // A stable sort keeps marks at the same position in their list order, so a newly appended one
    // comes after those already there.
    std::stable_sort(marks.begin(), marks.end(), [](const Mark &a, const Mark &b) { return a.positionMs < b.positionMs; });
}

std::shared_ptr<HttpClient> pluginClient()
{
    // Builds a new client for each request; push() and pull() close theirs when the request has
    // ended.
    BaseOptions options;
    options.connectTimeout = std::chrono::milliseconds(5000);
    options.receiveTimeout = std::chrono::milliseconds(10000);
    auto client = HttpClient::create(std::move(options));
    configureServerDio(*client);
    return client;
}

QString itemPath(const QString &baseUrl, const QString &itemId, bool notes)
{
    QString base = baseUrl;
    // Trailing slashes are cut so that the joined path has a single one: "host/jf//" becomes
    // "host/jf/Velkora/Bookmarks/...". The item id is percent-encoded to stay one segment, "a/b"
    // becoming "a%2Fb".
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/Velkora/Bookmarks/") + QString::fromUtf8(QUrl::toPercentEncoding(itemId))
           + (notes ? QStringLiteral("/Notes") : QString());
}

} // namespace

// ---- records -----------------------------------------------------------------

Json AudiobookNote::toJson() const
{
    // The short keys are for the preference store alone; toServerJson() writes the long ones. A
    // key changed in either must be changed in fromJson() too, or the field silently falls back to
    // its default.
    return Json{{"id", id.toStdString()}, {"p", positionMs}, {"b", body.toStdString()}, {"u", isoText(updatedAt).toStdString()}};
}

Json AudiobookNote::toServerJson() const
{
    return Json{{"id", id.toStdString()},
                {"positionMs", positionMs},
                {"body", body.toStdString()},
                {"updatedAt", isoText(updatedAt).toStdString()}};
}

// Reads the stored and the server's form alike. A missing or null id is made from `now`, while an
// id of another kind rejects the whole record, as does a position, body or time of the wrong kind.
std::optional<AudiobookNote> AudiobookNote::fromJson(const Json &json, const QDateTime &now)
{
    if (!json.is_object())
        return std::nullopt;
    AudiobookNote note;
    if (const auto it = json.find("id"); it != json.end() && !it->is_null()) {
        if (!it->is_string())
            return std::nullopt;
        note.id = QString::fromStdString(it->get<std::string>());
    } else {
        note.id = microsId(now);
    }
    if (!readPosition(json, "p", "positionMs", note.positionMs) || !readText(json, "b", "body", note.body)
        || !readTime(json, "u", "updatedAt", now, note.updatedAt))
        return std::nullopt;
    return note;
}

Json AudiobookBookmark::toJson() const
{
    return Json{{"p", positionMs}, {"l", label.toStdString()}, {"c", isoText(createdAt).toStdString()}};
}

Json AudiobookBookmark::toServerJson() const
{
    return Json{{"positionMs", positionMs}, {"label", label.toStdString()}, {"createdAt", isoText(createdAt).toStdString()}};
}

// A bookmark has no id of its own; its position is what removeAt() finds it by.
std::optional<AudiobookBookmark> AudiobookBookmark::fromJson(const Json &json, const QDateTime &now)
{
    if (!json.is_object())
        return std::nullopt;
    AudiobookBookmark bookmark;
    if (!readPosition(json, "p", "positionMs", bookmark.positionMs) || !readText(json, "l", "label", bookmark.label)
        || !readTime(json, "c", "createdAt", now, bookmark.createdAt))
        return std::nullopt;
    return bookmark;
}

// ---- the shared lists --------------------------------------------------------

AudiobookMarkLists::AudiobookMarkLists(Kind kind, std::shared_ptr<PreferenceStore> store,
                                       std::shared_ptr<AudiobookMarksServers> servers, std::shared_ptr<Clock> clock,
                                       QObject *parent)
    : QObject(parent), m_kind(kind), m_store(std::move(store)), m_servers(std::move(servers)),
      m_clock(clock ? std::move(clock) : Clock::system())
{
    // The store is required, the servers are not: without them push() and pull() end before any
    // request and the lists stay local.
    if (!m_store)
        throw std::invalid_argument("The audiobook marks need the preference store");
}

AudiobookMarkLists::~AudiobookMarkLists() { m_lifetime.close(); }

void AudiobookMarkLists::close() { m_lifetime.close(); }

// Names the stored list and also indexes m_activity, so each kind, server and item has its own
// counter. Notes of item "7" on server "s" are under "audiobook_notes_s_7".
QString AudiobookMarkLists::listKey(const QString &serverId, const QString &itemId) const
{
    return (m_kind == Kind::notes ? QStringLiteral("audiobook_notes_") : QStringLiteral("audiobook_bookmarks_")) + serverId
           + u'_' + itemId;
}

QString AudiobookMarkLists::dirtyKey(const QString &serverId, const QString &itemId) const
{
    return (m_kind == Kind::notes ? QStringLiteral("audiobook_notes_dirty_") : QStringLiteral("audiobook_bookmarks_dirty_"))
           + serverId + u'_' + itemId;
}

bool AudiobookMarkLists::isDirty(const QString &serverId, const QString &itemId) const
{
    // A stored value of another kind makes the read throw; it then counts as not dirty, so the
    // flag does not hold back a pull.
    try {
        return m_store->getBool(dirtyKey(serverId, itemId)).value_or(false);
    } catch (const std::exception &error) {
        qCInfo(lcAudiobookMarks) << "dirty flag of another kind:" << error.what();
        return false;
    }
}

QDateTime AudiobookMarkLists::now() const { return m_clock->now(); }

// The list's change counter, 0 for a list not touched yet. write() raises it once, push() at its
// start and again at its end; pullMarks() compares two readings to learn whether anything happened
// while it waited.
quint64 AudiobookMarkLists::activity(const QString &serverId, const QString &itemId) const
{
    return m_activity.value(listKey(serverId, itemId));
}

QList<Json> AudiobookMarkLists::loadObjects(const QString &serverId, const QString &itemId) const
{
    QStringList stored;
    // A value of another kind is logged and treated as an empty list.
    try {
        stored = m_store->getStringList(listKey(serverId, itemId)).value_or(QStringList());
    } catch (const std::exception &error) {
        qCInfo(lcAudiobookMarks) << "stored marks of another kind:" << error.what();
    }
    QList<Json> out;
    for (const QString &text : stored) {
        if (text.size() > kMaxStoredText)
            continue;
        // Parsing with exceptions off gives a discarded value for broken text. That is not an
        // object, so the entry is skipped and the rest of the list still loads.
        Json json = Json::parse(text.toStdString(), nullptr, false);
        if (json.is_object())
            out.append(std::move(json));
    }
    return out;
}

QCoro::Task<void> AudiobookMarkLists::write(QString serverId, QString itemId, QList<Json> stored)
{
    QStringList texts;
    for (const Json &json : stored)
        texts.append(QString::fromStdString(json.dump()));
    // The local pointer keeps the store alive while the coroutine is suspended, even if this
    // object goes away. The counter is raised before the await, so a waiting pull notices the
    // change although the store has not finished.
    const std::shared_ptr<PreferenceStore> store = m_store;
    ++m_activity[listKey(serverId, itemId)];
    co_await store->setStringList(listKey(serverId, itemId), texts);
}

QCoro::Task<void> AudiobookMarkLists::setDirty(QString serverId, QString itemId, bool dirty)
{
    const std::shared_ptr<PreferenceStore> store = m_store;
    const QString key = dirtyKey(serverId, itemId);
    // Clearing removes the key instead of storing false; isDirty() reads a missing key as false.
    if (dirty)
        co_await store->setBool(key, true);
    else
        co_await store->remove(key);
}

// True just when the request ended without an exception. Without a server or a token nothing is
// sent and the result is false, which leaves the dirty flag standing for a later attempt.
QCoro::Task<bool> AudiobookMarkLists::push(QString serverId, QString itemId, Json wire)
{
    const std::optional<AudiobookMarksServer> server = m_servers ? m_servers->serverFor(serverId) : std::nullopt;
    if (!server || server->accessToken.isEmpty())
        co_return false;
    const FlowTicket ticket = m_lifetime.join(this);
    const QString key = listKey(serverId, itemId);
    // Raised here and again after the request, so a pull overlapping either end sees a difference.
    // With the counter at 4, the push makes it 5; a pull starting now notes 5, the end of the push
    // makes it 6, and the pull drops an answer that may predate the POST.
    ++m_activity[key];
    const std::shared_ptr<HttpClient> client = pluginClient();
    RequestOptions request;
    request.method = "POST";
    request.path = itemPath(server->baseUrl, itemId, m_kind == Kind::notes);
    request.setHeader("Authorization", server->authorization.toUtf8());
    request.setJsonBody(wire);
    request.responseType = ResponseType::plain;
    bool ok = false;
    try {
        co_await client->fetch(std::move(request));
        ok = true;
    } catch (const std::exception &error) {
        qCInfo(lcAudiobookMarks) << "the marks stay unsent:" << error.what();
    }
    client->close(true);
    // The object may have been closed or destroyed during the request, so the member is touched
    // only while the ticket holds.
    if (ticket)
        ++m_activity[key];
    co_return ok;
}

// None means that no list was had, and the stored one stays. An empty array is an answer like any
// other and can replace the stored list with nothing.
QCoro::Task<std::optional<Json>> AudiobookMarkLists::pull(QString serverId, QString itemId)
{
    const std::optional<AudiobookMarksServer> server = m_servers ? m_servers->serverFor(serverId) : std::nullopt;
    if (!server || server->accessToken.isEmpty())
        co_return std::nullopt;
    const std::shared_ptr<HttpClient> client = pluginClient();
    RequestOptions request;
    // Both kinds read the same path, without "/Notes", and pick their own member from the answer.
    request.path = itemPath(server->baseUrl, itemId, false);
    request.setHeader("Authorization", server->authorization.toUtf8());
    request.setHeader("Accept", "application/json");
    request.responseType = ResponseType::json;
    std::optional<Json> list;
    try {
        const HttpResponse response = co_await client->fetch(std::move(request));
        const Json &answer = response.data();
        const char *member = m_kind == Kind::notes ? "notes" : "bookmarks";
        // A bare array is taken as the bookmarks; for notes it gives no list.
        if (answer.is_object() && answer.contains(member) && answer.at(member).is_array())
            list = answer.at(member);
        else if (m_kind == Kind::bookmarks && answer.is_array())
            list = answer;
    } catch (const std::exception &error) {
        qCInfo(lcAudiobookMarks) << "the server's marks could not be had:" << error.what();
    }
    client->close(true);
    co_return list;
}

// ---- the two lists' flows ------------------------------------------------------

namespace {

// Leaves out records that fromJson() rejects, unlike a pull, which one such record ends. All
// records share one `now`, so the times filled in for missing ones agree.
template <class Mark>
QList<Mark> loadMarks(const AudiobookMarkLists &lists, const QString &serverId, const QString &itemId)
{
    const QDateTime now = lists.now();
    QList<Mark> marks;
    for (const Json &json : lists.loadObjects(serverId, itemId)) {
        if (auto mark = Mark::fromJson(json, now))
            marks.append(*mark);
    }
    sortByPosition(marks);
    return marks;
}

template <class Mark>
QList<Json> storedForm(const QList<Mark> &marks)
{
    QList<Json> stored;
    for (const Mark &mark : marks)
        stored.append(mark.toJson());
    return stored;
}

template <class Mark>
Json wireForm(const QList<Mark> &marks)
{
    Json wire = Json::array();
    for (const Mark &mark : marks)
        wire.push_back(mark.toServerJson());
    return wire;
}

// Marks the list unsent, POSTs the stored list and clears the mark when it
// arrived.
template <class Mark>
QCoro::Task<void> pushMarks(AudiobookMarkLists *lists, FlowTicket ticket, QString serverId, QString itemId)
{
    // The flag is stored before the request, so a failure or a shutdown in between leaves the list
    // marked, and the next pull sends it again.
    co_await lists->setDirty(serverId, itemId, true);
    if (!ticket)
        co_return;
    // The list is read again after the await instead of being handed in, so changes written in the
    // meantime go out as well.
    const Json wire = wireForm(loadMarks<Mark>(*lists, serverId, itemId));
    const bool sent = co_await lists->push(serverId, itemId, wire);
    if (!ticket || !sent)
        co_return;
    co_await lists->setDirty(serverId, itemId, false);
}

// The server's list replaces the stored one, unless local changes are still
// unsent: then they are pushed and the server's list is dropped. notify gets
// the new list.
template <class Mark, class Notify>
QCoro::Task<void> pullMarks(AudiobookMarkLists *lists, FlowTicket ticket, QString serverId, QString itemId, Notify notify)
{
    // Must be read before the request starts; taken later, it would hide a change made while the
    // answer was under way.
    const quint64 before = lists->activity(serverId, itemId);
    const std::optional<Json> list = co_await lists->pull(serverId, itemId);
    if (!ticket || !list)
        co_return;
    const QDateTime now = lists->now();
    QList<Mark> marks;
    for (const Json &element : *list) {
        // An element that is no object is skipped, whereas an object with a field of the wrong
        // kind ends the pull.
        if (!element.is_object())
            continue;
        const std::optional<Mark> mark = Mark::fromJson(element, now);
        if (!mark)
            co_return; // a rejected record ends the pull unchanged
        marks.append(*mark);
    }
    // Either sign of local work makes the local list win. If a note is added while the request
    // runs, its write moves the counter from 2 to 3; the server's list, which may lack that note,
    // is dropped and the stored one is sent.
    if (lists->isDirty(serverId, itemId) || lists->activity(serverId, itemId) != before) {
        const Json wire = wireForm(loadMarks<Mark>(*lists, serverId, itemId));
        const bool sent = co_await lists->push(serverId, itemId, wire);
        if (ticket && sent)
            co_await lists->setDirty(serverId, itemId, false);
        co_return;
    }
    sortByPosition(marks);
    co_await lists->write(serverId, itemId, storedForm(marks));
    // The list is stored by now, but the owner hears of it just while its lifetime is open.
    if (ticket)
        notify(marks);
}

} // namespace

// ---- notes ---------------------------------------------------------------------

AudiobookNotesService::AudiobookNotesService(std::shared_ptr<PreferenceStore> store,
                                             std::shared_ptr<AudiobookMarksServers> servers, std::shared_ptr<Clock> clock)
    : m_lists(std::make_unique<AudiobookMarkLists>(AudiobookMarkLists::Kind::notes, std::move(store), std::move(servers),
                                                   std::move(clock)))
{
}

// Closing first ends the service's own flows before its members are destroyed; m_lists closes its
// lifetime in its own destructor.
AudiobookNotesService::~AudiobookNotesService() { m_lifetime.close(); }

// Closes both lifetimes: the service's stops signals and follow-up steps, the one of the lists
// stops push() from touching its counter.
void AudiobookNotesService::dispose()
{
    m_lifetime.close();
    m_lists->close();
}

QList<AudiobookNote> AudiobookNotesService::load(const QString &serverId, const QString &itemId) const
{
    return loadMarks<AudiobookNote>(*m_lists, serverId, itemId);
}

// Queued, so the first signal arrives after this call has returned and the caller may still
// connect. The stored list is emitted at once, then a pull runs that emits again if it replaced
// the list. Needs a running event loop in the service's thread.
void AudiobookNotesService::watch(const QString &serverId, const QString &itemId)
{
    const FlowTicket ticket = m_lifetime.join(this);
    QMetaObject::invokeMethod(this, [this, ticket, serverId, itemId] {
        if (!ticket)
            return;
        emit notesChanged(serverId, itemId, load(serverId, itemId));
        runDetached(syncFromServer(serverId, itemId), lcAudiobookMarks, "pulling audiobook notes");
    }, Qt::QueuedConnection);
}

// The note is returned once the list is written; the push to the server may still be running or
// may fail. Its id and its time come from the same reading of the clock.
QCoro::Task<AudiobookNote> AudiobookNotesService::add(QString serverId, QString itemId, QString body, qint64 positionMs)
{
    const QDateTime now = m_lists->now();
    AudiobookNote note{microsId(now), positionMs, body, now};
    QList<AudiobookNote> notes = load(serverId, itemId);
    notes.append(note);
    sortByPosition(notes);
    co_await persist(serverId, itemId, notes);
    co_return note;
}

// An unknown id changes no note, yet the list is still written, emitted and pushed.
QCoro::Task<void> AudiobookNotesService::update(QString serverId, QString itemId, QString noteId, QString body)
{
    const QDateTime now = m_lists->now();
    QList<AudiobookNote> notes = load(serverId, itemId);
    for (AudiobookNote &note : notes) {
        if (note.id == noteId) {
            note.body = body;
            note.updatedAt = now;
        }
    }
    co_await persist(serverId, itemId, notes);
}

QCoro::Task<void> AudiobookNotesService::remove(QString serverId, QString itemId, QString noteId)
{
    QList<AudiobookNote> notes = load(serverId, itemId);
    notes.removeIf([&noteId](const AudiobookNote &note) { return note.id == noteId; });
    co_await persist(serverId, itemId, notes);
}

// Writes first, then emits, then pushes, so listeners that call load() on the signal find the new
// list. The push is detached: callers wait for the store, not for the network.
QCoro::Task<void> AudiobookNotesService::persist(QString serverId, QString itemId, QList<AudiobookNote> notes)
{
    const FlowTicket ticket = m_lifetime.join(this);
    co_await m_lists->write(serverId, itemId, storedForm(notes));
    if (!ticket)
        co_return;
    emit notesChanged(serverId, itemId, notes);
    runDetached(pushNow(serverId, itemId), lcAudiobookMarks, "pushing audiobook notes");
}

// Not a coroutine itself: it joins the lifetime at once and returns the task of pushMarks(), whose
// frame owns the moved ids.
QCoro::Task<void> AudiobookNotesService::pushNow(QString serverId, QString itemId)
{
    return pushMarks<AudiobookNote>(m_lists.get(), m_lifetime.join(this), std::move(serverId), std::move(itemId));
}

QCoro::Task<void> AudiobookNotesService::syncFromServer(QString serverId, QString itemId)
{
    // The callback runs after several awaits, so it holds copies of the ids and a guarded pointer
    // instead of `this`.
    const QPointer<AudiobookNotesService> self(this);
    const auto notify = [self, serverId, itemId](const QList<AudiobookNote> &notes) {
        if (self)
            emit self->notesChanged(serverId, itemId, notes);
    };
    return pullMarks<AudiobookNote>(m_lists.get(), m_lifetime.join(this), serverId, itemId, notify);
}

// ---- bookmarks -------------------------------------------------------------------

AudiobookBookmarksService::AudiobookBookmarksService(std::shared_ptr<PreferenceStore> store,
                                                     std::shared_ptr<AudiobookMarksServers> servers,
                                                     std::shared_ptr<Clock> clock)
    : m_lists(std::make_unique<AudiobookMarkLists>(AudiobookMarkLists::Kind::bookmarks, std::move(store),
                                                   std::move(servers), std::move(clock)))
{
}

AudiobookBookmarksService::~AudiobookBookmarksService() { m_lifetime.close(); }

void AudiobookBookmarksService::dispose()
{
    m_lifetime.close();
    m_lists->close();
}

QList<AudiobookBookmark> AudiobookBookmarksService::load(const QString &serverId, const QString &itemId) const
{
    return loadMarks<AudiobookBookmark>(*m_lists, serverId, itemId);
}

// The same sequence as for notes: the stored list in a queued call, then a detached pull.
void AudiobookBookmarksService::watch(const QString &serverId, const QString &itemId)
{
    const FlowTicket ticket = m_lifetime.join(this);
    QMetaObject::invokeMethod(this, [this, ticket, serverId, itemId] {
        if (!ticket)
            return;
        emit bookmarksChanged(serverId, itemId, load(serverId, itemId));
        runDetached(syncFromServer(serverId, itemId), lcAudiobookMarks, "pulling audiobook bookmarks");
    }, Qt::QueuedConnection);
}

QCoro::Task<void> AudiobookBookmarksService::add(QString serverId, QString itemId, QString label, qint64 positionMs)
{
    QList<AudiobookBookmark> bookmarks = load(serverId, itemId);
    bookmarks.append({positionMs, label, m_lists->now()});
    sortByPosition(bookmarks);
    co_await persist(serverId, itemId, bookmarks);
}

// Removes every bookmark at exactly this millisecond; 1500 does not match one at 1501. With no
// match the list is still saved and pushed.
QCoro::Task<void> AudiobookBookmarksService::removeAt(QString serverId, QString itemId, qint64 positionMs)
{
    QList<AudiobookBookmark> bookmarks = load(serverId, itemId);
    bookmarks.removeIf([positionMs](const AudiobookBookmark &b) { return b.positionMs == positionMs; });
    co_await persist(serverId, itemId, bookmarks);
}

// As for notes, the signal and the push wait for the write, and both are dropped when the service
// was closed meanwhile.
QCoro::Task<void> AudiobookBookmarksService::persist(QString serverId, QString itemId, QList<AudiobookBookmark> bookmarks)
{
    const FlowTicket ticket = m_lifetime.join(this);
    co_await m_lists->write(serverId, itemId, storedForm(bookmarks));
    if (!ticket)
        co_return;
    emit bookmarksChanged(serverId, itemId, bookmarks);
    runDetached(pushNow(serverId, itemId), lcAudiobookMarks, "pushing audiobook bookmarks");
}

QCoro::Task<void> AudiobookBookmarksService::pushNow(QString serverId, QString itemId)
{
    return pushMarks<AudiobookBookmark>(m_lists.get(), m_lifetime.join(this), std::move(serverId), std::move(itemId));
}

QCoro::Task<void> AudiobookBookmarksService::syncFromServer(QString serverId, QString itemId)
{
    // Guarded for the same reason as in the notes service: the pull can finish after the service
    // is gone.
    const QPointer<AudiobookBookmarksService> self(this);
    const auto notify = [self, serverId, itemId](const QList<AudiobookBookmark> &bookmarks) {
        if (self)
            emit self->bookmarksChanged(serverId, itemId, bookmarks);
    };
    return pullMarks<AudiobookBookmark>(m_lists.get(), m_lifetime.join(this), serverId, itemId, notify);
}

// ---- resume --------------------------------------------------------------------

AudiobookResumeService::AudiobookResumeService(std::shared_ptr<PreferenceStore> store) : m_store(std::move(store))
{
    if (!m_store)
        throw std::invalid_argument("The audiobook resume positions need the preference store");
}

QCoro::Task<void> AudiobookResumeService::save(QString serverId, QString itemId, qint64 positionMs)
{
    // Zero and negative positions are ignored, so a position stored earlier stays and is not
    // overwritten by a start from the beginning.
    if (positionMs <= 0)
        co_return;
    const std::shared_ptr<PreferenceStore> store = m_store;
    co_await store->setInt(QStringLiteral("audiobook_resume_") + serverId + u'_' + itemId, positionMs);
}

// Gives none both when nothing is stored and when the value is of another kind; the second case is
// logged.
std::optional<qint64> AudiobookResumeService::load(const QString &serverId, const QString &itemId) const
{
    try {
        return m_store->getInt(QStringLiteral("audiobook_resume_") + serverId + u'_' + itemId);
    } catch (const std::exception &error) {
        qCInfo(lcAudiobookMarks) << "resume position of another kind:" << error.what();
        return std::nullopt;
    }
}

} // namespace tarvo

#include "auth/services/media_server_client_factory.h"
#include "server_core/authorization.h"
#include "server_core/media_server_client.h"

namespace tarvo {

namespace {

// Answers the server lookups of the lists from the client factory. Address, header and token are
// read from the client at each call, so nothing here goes stale when a client changes.
class FactoryAudiobookServers final : public AudiobookMarksServers {
public:
    explicit FactoryAudiobookServers(std::shared_ptr<MediaServerClientFactory> clients) : m_clients(std::move(clients)) {}

    std::optional<AudiobookMarksServer> serverFor(const QString &serverId) const override
    {
        std::shared_ptr<MediaServerClient> client;
        try {
            // A null factory, an unknown server and a throwing lookup all end as none, which
            // push() and pull() treat as nothing to reach.
            client = m_clients ? m_clients->getClientIfExists(serverId) : nullptr;
        } catch (const std::exception &error) {
            qCInfo(lcAudiobookMarks) << "no client for the audiobook's server:" << error.what();
        }
        if (!client)
            return std::nullopt;
        // A client without a token still gives a server, with an empty token and a header built
        // without one; push() and pull() check for that and send nothing.
        const QString token = client->accessToken().value_or(QString());
        return AudiobookMarksServer{client->baseUrl(),
                                    buildServerAuthorizationHeader(client->deviceInfo(), QStringLiteral("MediaBrowser"),
                                                                   token.isEmpty() ? std::nullopt : std::optional(token)),
                                    token};
    }

private:
    std::shared_ptr<MediaServerClientFactory> m_clients;
};

} // namespace

std::shared_ptr<AudiobookMarksServers> audiobookMarksServersOf(std::shared_ptr<MediaServerClientFactory> clients)
{
    return std::make_shared<FactoryAudiobookServers>(std::move(clients));
}

} // namespace tarvo
