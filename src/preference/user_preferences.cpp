/*
 * Reads, writes and migrates settings in a key-value store, with two access keys held apart in a
 * credential store behind a cache. A per-profile setting is looked up under its key plus the
 * signed-in server and user ids, then under the bare key; with a profile signed in, writes go to
 * the profile's key. Construction runs the migrations. After that, setters start a write, await it
 * and announce the declared key through keysChanged and changed, or collect it while a batch is
 * open. Access keys load on first read, so a reader may see the default until the loaded value is
 * announced.
 */
#include "preference/user_preferences.h"

#include <async_support/flow_guard.h>
#include "preference/home_section_config.h"
#include "preference/preference_catalog.h"
#include "preference/preference_enums.h"
#include "preference/seerr_row_config.h"
#include "preference/secret_store.h"

#include <signal_wait/await_signal_once.h>
#include <QDateTime>
#include <QLoggingCategory>
#include <QPointer>
#include <QRegularExpression>
#include <QStringBuilder>

#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcPreferences, "tarvotv.preference")

namespace tarvo {

namespace user_preferences_detail {

// QCoro tasks cannot carry an exception_ptr as their value directly.
struct Outcome {
    // Null means success; endBatch and secretMoved test it as a condition.
    std::exception_ptr failure;
};

// The function object is taken by value so that it lives in this coroutine's frame: a coroutine
// lambda uses its captures until its own task ends. A throw from the call and one from the awaited
// task both land in the outcome, which lets batchNotifications close the batch before the failure
// travels on.
QCoro::Task<Outcome> runCatching(std::function<QCoro::Task<void>()> action)
{
    try {
        co_await action();
    } catch (...) {
        co_return Outcome{std::current_exception()};
    }
    co_return Outcome{};
}

// Turns an exception into a task that fails when awaited. As a coroutine, it stores the rethrown
// exception in the returned task instead of throwing at its caller.
QCoro::Task<void> failed(std::exception_ptr failure)
{
    std::rethrow_exception(failure);
    // Not reached, but it is what makes this function a coroutine.
    co_return;
}

// Takes a task that already exists, so it catches what comes out of awaiting it; runCatching also
// covers the call that creates the task.
QCoro::Task<Outcome> catchFailure(QCoro::Task<void> task)
{
    try {
        co_await task;
    } catch (...) {
        co_return Outcome{std::current_exception()};
    }
    co_return Outcome{};
}

} // namespace user_preferences_detail

namespace {

using user_preferences_detail::catchFailure;
using user_preferences_detail::runCatching;

// This id and the user id below are stored in the same preference store as the settings, and
// profileSuffix joins them. With another key string, existing installations would look signed out
// and their per-profile values would no longer be found.
const QString &serverIdKey()
{
    static const QString key = QStringLiteral("pref_last_server_id");
    return key;
}

const QString &userIdKey()
{
    static const QString key = QStringLiteral("pref_last_user_id");
    return key;
}

QString profileStoredText(const PreferenceStore &store, const QString &key)
{
    const PreferenceValue *value = store.peek(key);
    // A value of another kind is treated like a missing one: both give a null string.
    const QString *text = value ? std::get_if<QString>(value) : nullptr;
    return text ? *text : QString();
}

// Key "k" with suffix "s1_u1" gives "k_s1_u1". The migrations and declaredSecretKey recognise
// profile keys by the declared key followed by an underscore, so the separator has to stay the
// same everywhere.
QString scopedKeyOf(const QString &key, const QString &suffix)
{
    // One allocation: every scoped read builds this key.
    return key % QLatin1Char('_') % suffix;
}

} // namespace

// The preference store is held by reference and must outlive this object. The credential store is
// shared, because moves and reads still in flight hold their own pointer to it.
UserPreferences::UserPreferences(PreferenceStore &store, std::shared_ptr<SecretStore> secrets, QObject *parent)
    : QObject(parent), m_store(store), m_secrets(std::move(secrets))
{
    if (!m_secrets) {
        qCWarning(lcPreferences) << "No credential store; access keys are kept for this run only";
        // The migrations started below and later secret reads use m_secrets without a null check,
        // so a store has to be in place before they run.
        m_secrets = std::make_shared<MemorySecretStore>(false);
    }
    runStartupMigrations();
}

UserPreferences::~UserPreferences() = default;

// ---- profile scoping ---------------------------------------------------------

std::optional<QString> UserPreferences::profileSuffix(const PreferenceStore &store)
{
    // Ids are trimmed and both must be present: " s1 " and "u1" give "s1_u1", while a server id
    // alone counts as no profile at all.
    const QString server = profileStoredText(store, serverIdKey()).trimmed();
    const QString user = profileStoredText(store, userIdKey()).trimmed();
    if (server.isEmpty() || user.isEmpty())
        return std::nullopt;
    return server + QLatin1Char('_') + user;
}

std::optional<QString> UserPreferences::profileSuffix() const
{
    // Read at every access (a session switch only writes the two ids), but
    // derived only once per store change.
    const quint64 revision = m_store.revision();
    // A store at revision 0 is derived afresh at each call, since equal zeros would not prove that
    // m_suffix was ever filled.
    if (revision != m_suffixRevision || revision == 0) {
        m_suffix = profileSuffix(m_store);
        m_suffixRevision = revision;
    }
    return m_suffix;
}

bool UserPreferences::isScopedPreference(const QString &key)
{
    // Keys with this prefix have varying endings, so they are recognised by how they start instead
    // of being listed.
    return scopedPreferenceKeys().contains(key) || key.startsWith(QLatin1String("homeRowImageType_"));
}

// Follows the same lookup order as readKey but works on any store without a UserPreferences
// instance, so it derives the suffix each time. A profile key that exists but holds no text yields
// a null string; the bare key is not tried then.
QString UserPreferences::storedProfileText(const PreferenceStore &store, const QString &key)
{
    if (isScopedPreference(key)) {
        if (const auto suffix = profileSuffix(store)) {
            const QString scoped = scopedKeyOf(key, *suffix);
            if (store.containsKey(scoped))
                return profileStoredText(store, scoped);
        }
    }
    return profileStoredText(store, key);
}

// Chooses the profile's key only if it holds a value. With suffix "s1_u1", key "k" reads "k_s1_u1"
// when that exists and "k" otherwise, so an older shared value shows through until the profile
// stores its own.
QString UserPreferences::readKey(const QString &key) const
{
    if (!isScopedPreference(key))
        return key;
    const auto suffix = profileSuffix();
    if (!suffix)
        return key;
    const QString scoped = scopedKeyOf(key, *suffix);
    return m_store.containsKey(scoped) ? scoped : key;
}

// Unlike readKey, this does not look at what is stored: a signed-in profile's write goes to its
// own key even if only the bare one exists, which leaves the shared value untouched for others.
QString UserPreferences::writeKey(const QString &key) const
{
    if (!isScopedPreference(key))
        return key;
    const auto suffix = profileSuffix();
    return suffix ? scopedKeyOf(key, *suffix) : key;
}

// ---- reading -------------------------------------------------------------

bool UserPreferences::get(const Preference<bool> &preference) const
{
    // readKey answers with the bare key when the profile has no value, so a key missing from the
    // store below means that neither place holds one.
    const QString key = readKey(preference.key());
    bool fallback = preference.defaultValue();
    // A profile that has not chosen a clock format reads the one the device
    // asks for, as the profile active at start-up was given it: one signing
    // in later keeps that format.
    if (preference.key() == use24HourClock.key() && !m_store.containsKey(key))
        fallback = fallback || PreferencePlatform::current().prefers24HourClock();
    return m_store.get(Preference<bool>(key, fallback));
}

qint64 UserPreferences::get(const Preference<qint64> &preference) const
{
    return m_store.get(Preference<qint64>(readKey(preference.key()), preference.defaultValue()));
}

double UserPreferences::get(const Preference<double> &preference) const
{
    return m_store.get(Preference<double>(readKey(preference.key()), preference.defaultValue()));
}

QString UserPreferences::get(const Preference<QString> &preference) const
{
    if (isSecretKey(preference.key())) {
        const QString secret = readSecret(preference.key());
        // Null stands for "nothing known", either because no value exists or because its load is
        // still running. An empty but non-null secret is returned as it is.
        return secret.isNull() ? preference.defaultValue() : secret;
    }
    return m_store.get(Preference<QString>(readKey(preference.key()), preference.defaultValue()));
}

QStringList UserPreferences::get(const Preference<QStringList> &preference) const
{
    return m_store.get(Preference<QStringList>(readKey(preference.key()), preference.defaultValue()));
}

int UserPreferences::getEnumIndex(const QString &key, int defaultIndex, const char *const *names, int count) const
{
    return m_store.getEnumIndex(readKey(key), defaultIndex, names, count);
}

bool UserPreferences::containsPreference(const PreferenceBase &preference, bool scopedOnly) const
{
    // Without a profile, a per-profile preference counts as absent here, even if get would read a
    // bare value. With scopedOnly, only the profile's own value counts, so the answer is false for
    // a preference that is not per profile.
    const QString &key = preference.key();
    const bool secret = isSecretKey(key);
    auto holds = [&](const QString &k) {
        if (!secret)
            return m_store.containsKey(k);
        // For an access key this looks only at the cache and may start a load, so the answer can
        // turn from false to true once the credential store has replied; loadSecrets waits for
        // that.
        const auto cached = cachedSecret(k);
        return cached.has_value();
    };
    if (isScopedPreference(key)) {
        const auto suffix = profileSuffix();
        if (!suffix)
            return false;
        if (holds(scopedKeyOf(key, *suffix)))
            return true;
        if (scopedOnly)
            return false;
        return holds(key);
    }
    return scopedOnly ? false : holds(key);
}

// ---- writing -------------------------------------------------------------

QCoro::Task<void> UserPreferences::set(const Preference<bool> &preference, bool value)
{
    return write(preference.key(), value);
}

QCoro::Task<void> UserPreferences::set(const Preference<qint64> &preference, qint64 value)
{
    return write(preference.key(), value);
}

QCoro::Task<void> UserPreferences::set(const Preference<double> &preference, double value)
{
    return write(preference.key(), value);
}

QCoro::Task<void> UserPreferences::set(const Preference<QString> &preference, const QString &value)
{
    return write(preference.key(), value);
}

QCoro::Task<void> UserPreferences::set(const Preference<QStringList> &preference, const QStringList &value)
{
    return write(preference.key(), value);
}

// Both writes start at once (the in-memory values change before this
// returns); the language follows the mode's old value, so it starts first.
QCoro::Task<void> UserPreferences::write(const QString &key, PreferenceValue value)
{
    // This is not a coroutine, so an exception raised while the writes are being started would hit
    // the caller directly. The catch turns it into a failed task, which leaves callers one place
    // to handle errors: the co_await.
    try {
        if (key == subtitleMode.key() && std::holds_alternative<QString>(value)) {
            // QCoro runs a task up to its first suspension as soon as it is called, so the old
            // mode is read here before startStoreWrite replaces it. In the other order, a change
            // from none to another mode could no longer be noticed.
            QCoro::Task<void> language = keepSubtitleLanguageInStep(std::get<QString>(value));
            return awaitThenNotify(key, std::move(language), startStoreWrite(key, value));
        }
        return awaitThenNotify(key, startStoreWrite(key, value));
    } catch (...) {
        return user_preferences_detail::failed(std::current_exception());
    }
}

// The key is a by-value parameter because it is needed after the suspension, when the caller's
// string may be gone. If the write fails, the exception leaves from the co_await and no
// notification is sent.
QCoro::Task<void> UserPreferences::awaitThenNotify(QString key, QCoro::Task<void> write)
{
    co_await write;
    notifyListeners(key);
}

QCoro::Task<void> UserPreferences::awaitThenNotify(QString key, QCoro::Task<void> first, QCoro::Task<void> second)
{
    // Both tasks are already under way; awaiting them in turn only delays the notification until
    // the two values are stored.
    co_await first;
    co_await second;
    notifyListeners(key);
}

// The place where a value is directed to one of the two stores. The test uses the declared key,
// before writeKey adds the profile suffix, because isSecretKey compares whole keys.
QCoro::Task<void> UserPreferences::startStoreWrite(const QString &key, const PreferenceValue &value)
{
    if (isSecretKey(key)) {
        const QString *text = std::get_if<QString>(&value);
        // An access key can only hold text; a value of another kind is written as a null string.
        return writeSecret(writeKey(key), text ? *text : QString());
    }
    return m_store.setValue(writeKey(key), value);
}

// Compares the incoming mode with the one still stored, so it must be started before the mode is
// written. Its own set calls go through write again, but with the language key, so they do not
// come back here.
QCoro::Task<void> UserPreferences::keepSubtitleLanguageInStep(QString newMode)
{
    if (newMode == enumName(pref::SubtitleMode::none)) {
        co_await set(defaultSubtitleLanguage, QString());
    } else if (get(subtitleMode) == pref::SubtitleMode::none && !containsPreference(defaultSubtitleLanguage, true)) {
        // A system locale without a language leaves the preference unset.
        const QString system = PreferencePlatform::current().systemLanguage();
        if (!system.isEmpty())
            co_await set(defaultSubtitleLanguage, system);
    }
}

// Clears the profile's value as well as the bare one. If only the profile's were removed, readKey
// would fall back to the bare value and the default would not reappear.
QCoro::Task<void> UserPreferences::removePreference(const PreferenceBase &preference)
{
    const QString &key = preference.key();
    QString scoped;
    if (isScopedPreference(key)) {
        if (const auto suffix = profileSuffix())
            scoped = scopedKeyOf(key, *suffix);
    }
    return removeBoth(scoped, key);
}

QCoro::Task<void> UserPreferences::removeBoth(QString scopedKey, QString bareKey)
{
    if (isSecretKey(bareKey)) {
        if (!scopedKey.isEmpty()) {
            // The cache entry becomes an explicit "no value" instead of being erased. An erased
            // entry would make the next read ask the credential store again, and a load already in
            // flight would put the old value back; secretLoaded leaves existing entries alone.
            m_secretCache.insert(scopedKey, std::nullopt);
            co_await m_secrets->remove(scopedKey);
        }
        m_secretCache.insert(bareKey, std::nullopt);
        co_await m_secrets->remove(bareKey);
    } else {
        if (!scopedKey.isEmpty())
            co_await m_store.remove(scopedKey);
        co_await m_store.remove(bareKey);
    }
    // Listeners know the declared key, not the profile's, so one notification with the bare key
    // covers both removals.
    notifyListeners(bareKey);
}

// Uses the key exactly as given, with no profile suffix and no secret handling. The per-series and
// per-item memories are written this way.
QCoro::Task<void> UserPreferences::writeAndNotify(QString key, PreferenceValue value)
{
    co_await m_store.setValue(key, value);
    notifyListeners(key);
}

QCoro::Task<void> UserPreferences::removeAndNotify(QString key)
{
    co_await m_store.remove(key);
    notifyListeners(key);
}

// ---- notification --------------------------------------------------------

void UserPreferences::notifyListeners(const QString &key)
{
    // While a batch is open, keys from any write are collected, including writes unrelated to the
    // batch that finish while its action is suspended. The set merges repeated keys.
    if (m_batching) {
        m_pendingKeys.insert(key);
        return;
    }
    // The revision goes up before the signals, so a slot that compares revisions already sees the
    // new number.
    ++m_revision;
    emit keysChanged(QSet<QString>{key});
    emit changed();
}

// Pass declared keys, without a profile suffix, as these are what preference writes announce. The
// function runs once per signal even if several watched keys changed together, and the connection
// ends when the context object is destroyed.
QMetaObject::Connection UserPreferences::watchKeys(QObject *context, QSet<QString> keys, std::function<void()> fn)
{
    return connect(this, &UserPreferences::keysChanged, context,
                   [keys = std::move(keys), fn = std::move(fn)](const QSet<QString> &changed) {
                       if (changed.intersects(keys))
                           fn();
                   });
}

QCoro::Task<void> UserPreferences::batchNotifications(std::function<QCoro::Task<void>()> action)
{
    // A nested batch just runs its action. The outermost one owns the flag, so keys written by the
    // inner action wait for the outer end and go out in the same signal.
    if (m_batching) {
        co_await action();
        co_return;
    }
    m_batching = true;
    // The failure is caught first and handed on, so the flag is cleared and collected keys are
    // announced even if the action fails halfway; otherwise m_batching would stay set and hold
    // back later notifications.
    endBatch((co_await runCatching(std::move(action))).failure);
}

void UserPreferences::endBatch(std::exception_ptr failure)
{
    // Cleared before the signals go out, so that a slot which writes a preference gets its
    // notification normally instead of adding to a finished batch.
    m_batching = false;
    if (!m_pendingKeys.isEmpty()) {
        // The set is emptied before emitting: slots may open a new batch, which must start without
        // these keys. Three writes of two different keys produce one keysChanged with two entries
        // and one revision step; a batch without writes emits nothing.
        const QSet<QString> keys = std::exchange(m_pendingKeys, {});
        ++m_revision;
        emit keysChanged(keys);
        emit changed();
    }
    // Rethrown last, so listeners have heard about the writes that did succeed before the caller
    // of batchNotifications sees the error.
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> UserPreferences::flushPendingWrites()
{
    // Covers the preference store only; writes to the credential store are not part of this wait.
    return m_store.flushPendingWrites();
}

// ---- start-up migrations ---------------------------------------------------

void UserPreferences::setIfMissing(const PreferenceBase &preference, const PreferenceValue &value)
{
    // Seeds a value for the signed-in profile without touching an existing one. It does nothing
    // without a profile and ignores a bare value. It writes to the store directly, so no listener
    // is notified and the subtitle mode and language are not linked as they are in write.
    const auto suffix = profileSuffix();
    if (!suffix)
        return;
    const QString scoped = scopedKeyOf(preference.key(), *suffix);
    if (!m_store.containsKey(scoped))
        m_store.setValue(scoped, value);
}

// The order matters. Access keys are taken out first, then bare values move to the profile, and
// the later passes look at the profile's keys and must find the moved values there.
void UserPreferences::runStartupMigrations()
{
    // The passes that look for key patterns share one list; the keys they look
    // for are not created by the passes before them.
    const QStringList keys = m_store.keys();
    moveSecretsOutOfPlainStore(keys);
    adoptNewlyScopedPreferences();
    repairMediaBarContentType(keys);
    migrateDefaultAudioLanguagePreference();
    migrateSeerrPreferenceKeys();
    migrateSeerrRowsVisibility(keys);
    enforceMediaQueuingAlwaysOn();
    seedClockFormatFromSystem();
    migrateScreensaverPreferences();
}

// A value stored before a setting became per profile becomes the signed-in
// profile's value; profiles signing in later start from the default. Values
// are carried over with their kind, real numbers and lists included.
void UserPreferences::adoptNewlyScopedPreferences()
{
    const auto suffix = profileSuffix();
    if (!suffix)
        return;
    for (const QString &key : scopedPreferenceKeys()) {
        // Access keys were dealt with by moveSecretsOutOfPlainStore, which may still need the
        // plain copy if the credential store refuses the value.
        if (isSecretKey(key))
            continue;
        const auto bare = m_store.value(key);
        if (!bare)
            continue;
        const QString scoped = scopedKeyOf(key, *suffix);
        if (!m_store.containsKey(scoped))
            m_store.setValue(scoped, *bare);
        // The bare value goes even when the profile already had its own. Left in place, it would
        // be read through readKey by the next profile that signs in without a value.
        m_store.remove(key);
    }
}

void UserPreferences::repairMediaBarContentType(const QStringList &keys)
{
    const QString base = mediaBarContentType.key();
    const QString prefix = base + QLatin1Char('_');
    // The carry-over may just have moved the bare value to the profile's key.
    QStringList candidates = keys;
    // The key list was taken before the carry-over, so a profile key created by it is missing
    // there and is added by hand; the check avoids handling a listed key twice.
    if (const auto suffix = profileSuffix(); suffix && !keys.contains(scopedKeyOf(base, *suffix)))
        candidates.append(scopedKeyOf(base, *suffix));
    for (const QString &key : std::as_const(candidates)) {
        if (key != base && !key.startsWith(prefix))
            continue;
        const auto value = m_store.value(key);
        const QString *text = value ? std::get_if<QString>(&*value) : nullptr;
        if (!text)
            continue;
        static const QStringList known{QStringLiteral("both"), QStringLiteral("movies"), QStringLiteral("tvshows")};
        if (known.contains(*text))
            continue;
        // Only differences in case and surrounding spaces are repaired: " Movies " becomes
        // "movies", while an unknown word such as "shows" becomes "both".
        const QString normalized = text->trimmed().toLower();
        m_store.setString(key, known.contains(normalized) ? normalized : QStringLiteral("both"));
    }
}

// Reads through the normal lookup, so a bare value or the default also counts, and gives the
// profile a stored value of its own. Blank text becomes "auto".
void UserPreferences::migrateDefaultAudioLanguagePreference()
{
    const QString language = get(defaultAudioLanguage).trimmed();
    setIfMissing(defaultAudioLanguage, language.isEmpty() ? QStringLiteral("auto") : language);
}

void UserPreferences::migrateSeerrPreferenceKeys()
{
    const QString oldKey = QStringLiteral("jellyseerrBlockNsfw");
    if (!m_store.containsKey(oldKey))
        return;
    // The old key is not removed here. Running this again changes nothing for a profile that
    // already has a value, because setIfMissing keeps it.
    setIfMissing(seerrBlockNsfw, m_store.get(Preference<bool>(oldKey, false)));
}

void UserPreferences::migrateSeerrRowsVisibility(const QStringList &keys)
{
    const QString flagKey = QStringLiteral("pref_display_seerr_rows");
    if (!m_store.containsKey(flagKey))
        return;
    // When the old switch is off, the row lists of all profiles are rewritten, not just the active
    // one's, because the switch had no profile in its key. When it is on, the lists stay as they
    // are and only the switch goes.
    if (!m_store.get(Preference<bool>(flagKey, false))) {
        for (const QString &key : keys) {
            if (!key.startsWith(QLatin1String("seerr_rows_config_")))
                continue;
            QList<SeerrRowConfig> rows = SeerrRowConfig::fromJsonString(profileStoredText(m_store, key));
            for (SeerrRowConfig &row : rows)
                row = row.copyWith(false);
            m_store.setString(key, SeerrRowConfig::toJsonString(rows));
        }
    }
    // Removing the flag makes this a one-time step; if it stayed, each start would undo later
    // changes to the rows.
    m_store.remove(flagKey);
}

void UserPreferences::enforceMediaQueuingAlwaysOn()
{
    if (!get(mediaQueuingEnabled))
        setIfMissing(mediaQueuingEnabled, true);
}

// Stores true for devices that ask for the 24-hour format, under the profile's key if one is
// signed in and the bare key otherwise. A stored choice, false included, is kept.
void UserPreferences::seedClockFormatFromSystem()
{
    if (!PreferencePlatform::current().prefers24HourClock())
        return;
    const QString key = writeKey(use24HourClock.key());
    if (!m_store.containsKey(key))
        m_store.setBool(key, true);
}

void UserPreferences::migrateScreensaverPreferences()
{
    using namespace pref;
    const QString modeKey = writeKey(screensaverMode.key());
    const QString clockKey = writeKey(screensaverClockMode.key());
    const QString backdropKey = writeKey(screensaverBackdrop.key());
    const QString componentKey = writeKey(screensaverComponent.key());
    const QString movementKey = writeKey(screensaverMovement.key());

    // The missing backdrop marks a profile that has not been converted. Both branches store a
    // backdrop, so the conversion is not repeated.
    if (m_store.containsKey(modeKey) && !m_store.containsKey(backdropKey)) {
        const auto mode = m_store.get(screensaverMode.withKey(modeKey));
        if (mode == ScreensaverMode::logo) {
            m_store.setString(backdropKey, enumName(ScreensaverBackdrop::black));
            m_store.setString(componentKey, enumName(ScreensaverComponent::velkoraLogo));
            m_store.setString(movementKey, enumName(ScreensaverMovement::fast));
        } else {
            m_store.setString(backdropKey, enumName(ScreensaverBackdrop::library));
        }
    }
    // Runs after the mode step on purpose: a logo mode has just stored a movement, so this block
    // is skipped and the logo wins over the old clock setting. With mode logo and clock bouncing,
    // the result is the logo on black, moving fast.
    if (m_store.containsKey(clockKey) && !m_store.containsKey(movementKey)) {
        const auto stored = m_store.value(clockKey);
        const QString *name = stored ? std::get_if<QString>(&*stored) : nullptr;
        if (!name)
            return;
        if (*name == enumName(ScreensaverClockMode::bouncing)) {
            m_store.setString(componentKey, enumName(ScreensaverComponent::clock));
            m_store.setString(movementKey, enumName(ScreensaverMovement::fast));
        } else if (*name == enumName(ScreensaverClockMode::staticCorner)) {
            m_store.setString(componentKey, enumName(ScreensaverComponent::clock));
            m_store.setString(movementKey, enumName(ScreensaverMovement::staticCorner));
        } else if (*name == enumName(ScreensaverClockMode::off)) {
            // No clock still needs a stored movement, since that key is what stops this block from
            // running at the next start. An unrecognised name stores nothing and is looked at
            // again then.
            m_store.setString(componentKey, enumName(ScreensaverComponent::none));
            m_store.setString(movementKey, enumName(ScreensaverMovement::fast));
        }
    }
}

// ---- access keys in the credential store --------------------------------

bool UserPreferences::isSecretKey(const QString &key)
{
    // Expects the declared key. A key with a profile suffix does not match; use declaredSecretKey
    // to get back from one.
    return key == tmdbApiKey.key() || key == mdblistApiKey.key();
}

// Any value under an access key (bare or per profile) still in the preference
// file moves to the credential store; the file keeps no copy once the
// credential store has taken it. A bare value becomes the signed-in profile's,
// as for every other per-profile setting.
void UserPreferences::moveSecretsOutOfPlainStore(const QStringList &keys)
{
    const auto suffix = profileSuffix();
    for (const QString &plainKey : keys) {
        if (!plainKey.startsWith(QLatin1String("tmdbApiKey")) && !plainKey.startsWith(QLatin1String("mdblistApiKey")))
            continue;
        QString base;
        // The prefix test above also lets through longer names that merely begin alike. Here the
        // key must equal a declared one or continue with an underscore, otherwise it is skipped.
        for (const QString &secret : {tmdbApiKey.key(), mdblistApiKey.key()}) {
            if (plainKey == secret || plainKey.startsWith(secret + QLatin1Char('_')))
                base = secret;
        }
        if (base.isEmpty())
            continue;
        const auto value = m_store.value(plainKey);
        const QString *text = value ? std::get_if<QString>(&*value) : nullptr;
        if (!text) {
            // An access key that is not text cannot be used, so the entry is dropped instead of
            // moved.
            m_store.remove(plainKey);
            continue;
        }
        QString secretKey = plainKey;
        // A bare value must not replace one the profile already has. The plain store shows a
        // profile key that is still to be moved; the cache shows one handled earlier in this loop,
        // whose plain copy may already be gone. In either case the bare value moves under its bare
        // key.
        if (plainKey == base && suffix && !m_store.containsKey(scopedKeyOf(base, *suffix))
            && !m_secretCache.contains(scopedKeyOf(base, *suffix)))
            secretKey = scopedKeyOf(base, *suffix);
        // Cached before the move starts, so reads get the value straight away, whatever the
        // credential store does later.
        m_secretCache.insert(secretKey, *text);
        moveSecret(plainKey, secretKey, *text);
    }
}

// Strings come by value because the loop that starts this task goes on to the next key. The local
// pointer keeps the credential store alive across the suspension even if this object is destroyed,
// and no member may be touched after it until the ticket has been checked.
QCoro::Task<void> UserPreferences::moveSecret(QString plainKey, QString secretKey, QString value)
{
    // Nobody awaits the move: the preferences may be gone when the store answers.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const std::shared_ptr<SecretStore> secrets = m_secrets;
    const std::exception_ptr failure = (co_await catchFailure(secrets->set(secretKey, value))).failure;
    if (!alive)
        co_return;
    secretMoved(plainKey, failure);
}

// The plain copy is deleted only after a successful write to a store that persists. In the other
// cases it stays in the preference file and is picked up again at the next start.
void UserPreferences::secretMoved(const QString &plainKey, std::exception_ptr failure)
{
    if (failure) {
        qCWarning(lcPreferences) << "Could not move an access key to the credential store; it stays where it was";
        return;
    }
    // A store that fell back to memory took the value for this run only.
    if (!m_secrets->isPersistent()) {
        qCWarning(lcPreferences) << "The credential store keeps access keys for this run only; the preference file keeps its copy";
        return;
    }
    if (m_store.containsKey(plainKey))
        m_store.remove(plainKey);
}

// Returns nullopt both for "not asked yet" and "known to be absent", but only the first starts a
// load. The cache holds an optional so that an absent key is remembered and not requested at each
// read.
std::optional<QString> UserPreferences::cachedSecret(const QString &key) const
{
    const auto it = m_secretCache.constFind(key);
    if (it == m_secretCache.cend()) {
        requestSecret(key);
        return std::nullopt;
    }
    return *it;
}

// Null when neither the profile nor the bare key holds a value (yet).
QString UserPreferences::readSecret(const QString &key) const
{
    // While the profile's key is still loading, the bare key is tried as well, so a shared value
    // may be returned first. When the profile's value arrives, secretLoaded notifies and the next
    // read returns that one.
    if (const auto suffix = profileSuffix()) {
        if (const auto scoped = cachedSecret(scopedKeyOf(key, *suffix)))
            return *scoped;
    }
    if (const auto bare = cachedSecret(key))
        return *bare;
    return QString();
}

// Maps "K_s1_u1" back to "K" for notifications, because listeners watch declared keys. A key that
// matches neither access key is returned unchanged.
QString UserPreferences::declaredSecretKey(const QString &key)
{
    // A profile's access key is the declared key with the profile's suffix.
    for (const QString &declared : {tmdbApiKey.key(), mdblistApiKey.key()}) {
        if (key == declared || key.startsWith(declared + QLatin1Char('_')))
            return declared;
    }
    return key;
}

void UserPreferences::requestSecret(const QString &key) const
{
    if (m_secretLoads.contains(key))
        return;
    // Entered before the load starts: a credential store that answers at once runs secretLoaded
    // inside the call below, which removes the key. Added afterwards, the entry would stay, block
    // further loads and keep loadSecrets waiting.
    m_secretLoads.insert(key);
    // Reads are const for callers, yet a first read has to fill the cache, hence the cast.
    const_cast<UserPreferences *>(this)->loadSecret(key);
}

// Same lifetime rules as moveSecret: own copies of key and store pointer, and no member access
// after the wait without checking the ticket.
QCoro::Task<void> UserPreferences::loadSecret(QString key)
{
    // Nobody awaits the read: the preferences may be gone when the store answers.
    const FlowTicket alive = FlowGeneration::ownerOnly(this);
    const std::shared_ptr<SecretStore> secrets = m_secrets;
    const std::optional<QString> value = co_await secrets->get(key);
    if (!alive)
        co_return;
    secretLoaded(key, value);
}

void UserPreferences::secretLoaded(const QString &key, const std::optional<QString> &value)
{
    // Taken out before the notification, so that a listener reading preferences finds this load
    // finished.
    m_secretLoads.remove(key);
    // A write made while the read was on its way wins.
    if (!m_secretCache.contains(key)) {
        // Also stored when no value was found, which stops further requests. Listeners hear only
        // about a found value, since an absent one leaves what they read unchanged.
        m_secretCache.insert(key, value);
        if (value)
            notifyListeners(declaredSecretKey(key));
    }
    // Checked after the notification, because a listener may have started another load; the signal
    // then waits for that one too.
    if (m_secretLoads.isEmpty())
        emit secretLoadsSettled();
}

QCoro::Task<void> UserPreferences::loadSecrets()
{
    // Called for the loads they start; the returned texts are ignored. With nothing cached, this
    // requests the profile's key and the bare key of both access keys.
    readSecret(tmdbApiKey.key());
    readSecret(mdblistApiKey.key());
    // The set is tested first because values that are cached or were answered at once send no
    // further signal, and waiting for one would not end.
    if (!m_secretLoads.isEmpty())
        co_await awaitSignalOnce(this, &UserPreferences::secretLoadsSettled);
}

QCoro::Task<void> UserPreferences::writeSecret(QString key, QString value)
{
    // The cache changes at once, so the new value is readable before the credential store has
    // answered and an older read still in flight cannot overwrite it.
    m_secretCache.insert(key, value);
    return m_secrets->set(key, value);
}

// ---- QML access by key -------------------------------------------------------

QVariant UserPreferences::value(const QString &key) const
{
    const PreferenceInfo *info = findPreferenceDeclaration(key);
    if (!info)
        return {};
    const PreferenceBase &declaration = info->declaration();
    // The casts are unchecked: the kind in the catalog entry has to match the real type of the
    // declaration. A new kind needs a case here and in setValue.
    switch (info->kind) {
    case PreferenceKind::Bool:
        return get(static_cast<const Preference<bool> &>(declaration));
    case PreferenceKind::Int:
        return QVariant::fromValue(get(static_cast<const Preference<qint64> &>(declaration)));
    case PreferenceKind::Double:
        return get(static_cast<const Preference<double> &>(declaration));
    case PreferenceKind::String:
        return get(static_cast<const Preference<QString> &>(declaration));
    case PreferenceKind::StringList:
        return get(static_cast<const Preference<QStringList> &>(declaration));
    case PreferenceKind::Enum: {
        const int index = getEnumIndex(key, info->enumDefaultIndex(), info->enumNames, info->enumCount);
        // Enum values cross to QML by name, the same form setValue accepts.
        return QString::fromLatin1(info->enumNames[index]);
    }
    }
    return {};
}

// The result tells whether the value was accepted, not whether it has been stored: the write is
// started and not awaited. Unknown keys and unsuitable values are logged and leave the preference
// as it was.
bool UserPreferences::setValue(const QString &key, const QVariant &value)
{
    const PreferenceInfo *info = findPreferenceDeclaration(key);
    if (!info) {
        qCWarning(lcPreferences) << "Unknown preference" << key;
        return false;
    }
    std::optional<PreferenceValue> converted;
    try {
        const PreferenceValue raw = preferenceValueFromVariant(value);
        switch (info->kind) {
        case PreferenceKind::Bool:
            if (std::holds_alternative<bool>(raw))
                converted = raw;
            break;
        case PreferenceKind::Int:
            if (std::holds_alternative<qint64>(raw))
                converted = raw;
            else if (const double *r = std::get_if<double>(&raw); r && std::trunc(*r) == *r && std::fabs(*r) < 9e18)
                converted = PreferenceValue(qint64(*r));
            break;
        case PreferenceKind::Double:
            // Widening is accepted here, so 2 is stored as 2.0.
            if (const qint64 *i = std::get_if<qint64>(&raw))
                converted = PreferenceValue(double(*i));
            else if (std::holds_alternative<double>(raw))
                converted = raw;
            break;
        case PreferenceKind::String:
        case PreferenceKind::StringList:
            if (preferenceValueKind(raw) == info->kind)
                converted = raw;
            break;
        case PreferenceKind::Enum:
            // Only names from the declaration's own table pass; a number is rejected even if it
            // would be a valid index.
            if (const QString *name = std::get_if<QString>(&raw);
                name && enumIndexOfName(*name, info->enumNames, info->enumCount) >= 0)
                converted = raw;
            break;
        }
    } catch (const PreferenceArgumentError &error) {
        qCDebug(lcPreferences) << "not convertible:" << error.what(); // rejected below
    }
    if (!converted) {
        qCWarning(lcPreferences) << "Rejected a value of the wrong kind for" << key;
        return false;
    }
    write(key, *converted);
    return true;
}

bool UserPreferences::contains(const QString &key) const
{
    const PreferenceInfo *info = findPreferenceDeclaration(key);
    return info && containsPreference(info->declaration());
}

// Removes the stored values, so later reads fall back to the default. Unknown keys are ignored and
// the removal is not awaited.
void UserPreferences::reset(const QString &key)
{
    if (const PreferenceInfo *info = findPreferenceDeclaration(key))
        removePreference(info->declaration());
}

// ---- stored configurations and per-item memories ----------------------------

namespace {

// ISO-8601 with any number of fractional digits (servers send seven).
QDateTime parseIsoDateTime(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    QString normalized = text.trimmed();
    // Cuts a fraction of four or more digits to three: "10:15:30.1234567Z" becomes
    // "10:15:30.123Z". Shorter fractions are left alone.
    static const QRegularExpression longFraction(QStringLiteral("(\\.\\d{3})\\d+"));
    normalized.replace(longFraction, QStringLiteral("\\1"));
    // Blank or unparsable text ends as an invalid QDateTime, which keptHiddenRowIndices tests for
    // before comparing.
    QDateTime parsed = QDateTime::fromString(normalized, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(normalized, Qt::ISODate);
    return parsed;
}

// Writes the id-to-timestamp map as one JSON object of strings, the form hiddenMap reads back.
QString hiddenDocument(const QMap<QString, QString> &map)
{
    nlohmann::json object = nlohmann::json::object();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object[it.key().toStdString()] = it.value().toStdString();
    return QString::fromStdString(object.dump());
}

} // namespace

using namespace pref;

// ---- home sections -----------------------------------------------------

QList<HomeSectionConfig> UserPreferences::homeSectionsConfig() const
{
    return HomeSectionConfig::fromJsonString(get(homeSectionsJson));
}

QCoro::Task<void> UserPreferences::setHomeSectionsConfig(const QList<HomeSectionConfig> &sections)
{
    return set(homeSectionsJson, HomeSectionConfig::toJsonString(sections));
}

// Fills only toggles that have no value yet, so going back to manual mode later keeps what was
// chosen before.
QCoro::Task<void> UserPreferences::seedAbsentPassthroughToggles()
{
    // One toggle after the other, each written with the capability detected
    // for its codec.
    if (!containsPreference(ac3PassthroughEnabled))
        co_await set(ac3PassthroughEnabled, derived().detectedAudioCapabilities().ac3);
    if (!containsPreference(eac3PassthroughEnabled))
        co_await set(eac3PassthroughEnabled, derived().detectedAudioCapabilities().eac3);
    if (!containsPreference(dtsCorePassthroughEnabled))
        co_await set(dtsCorePassthroughEnabled, derived().detectedAudioCapabilities().dts);
    if (!containsPreference(dtsHdPassthroughEnabled))
        co_await set(dtsHdPassthroughEnabled, derived().detectedAudioCapabilities().dtsHd);
    if (!containsPreference(trueHdPassthroughEnabled))
        co_await set(trueHdPassthroughEnabled, derived().detectedAudioCapabilities().trueHd);
}

QCoro::Task<void> UserPreferences::setAudioPassthroughMode(AudioPassthroughMode mode)
{
    // Awaited first: if storing the mode fails, the exception leaves here and no toggle is seeded.
    co_await set(audioPassthroughMode, mode);
    if (mode == AudioPassthroughMode::manual)
        co_await seedAbsentPassthroughToggles();
}

// ---- hidden rows -------------------------------------------------------

QMap<QString, QString> UserPreferences::hiddenMap(const Preference<QString> &preference) const
{
    // Kept in a variable because the parser reads through iterators into it. The last argument of
    // parse turns exceptions off, so broken text gives a discarded document and an empty map.
    const QByteArray text = get(preference).toUtf8();
    const nlohmann::json document = nlohmann::json::parse(text.constBegin(), text.constEnd(), nullptr, false);
    QMap<QString, QString> map;
    if (document.is_discarded() || !document.is_object())
        return map;
    for (auto it = document.begin(); it != document.end(); ++it) {
        // A single value that is not text voids the whole document, so nothing counts as hidden.
        // The next hide then replaces the document with one holding just the new id.
        if (!it->is_string())
            return {};
        map.insert(QString::fromStdString(it.key()), QString::fromStdString(it->get<std::string>()));
    }
    return map;
}

QMap<QString, QString> UserPreferences::getHiddenContinueWatchingItems() const
{
    return hiddenMap(hiddenContinueWatchingItems);
}

QMap<QString, QString> UserPreferences::getHiddenNextUpSeries() const
{
    return hiddenMap(hiddenNextUpSeries);
}

// Reads the whole document, changes one entry and writes it back. Hiding an id again renews its
// time, which matters because keptHiddenRowIndices compares it with the last playback. UTC keeps
// the stored times independent of the device's zone.
QCoro::Task<void> UserPreferences::hide(const Preference<QString> &preference, const QString &id)
{
    QMap<QString, QString> map = hiddenMap(preference);
    map.insert(id, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    return set(preference, hiddenDocument(map));
}

// The references are used only up to the start of the write, before the coroutine can suspend. An
// id that was not hidden causes no write and no notification.
QCoro::Task<void> UserPreferences::unhide(const Preference<QString> &preference, const QString &id)
{
    QMap<QString, QString> map = hiddenMap(preference);
    if (map.remove(id) > 0)
        co_await set(preference, hiddenDocument(map));
}

QCoro::Task<void> UserPreferences::hideFromContinueWatching(const QString &id)
{
    return hide(hiddenContinueWatchingItems, id);
}

QCoro::Task<void> UserPreferences::hideFromNextUp(const QString &seriesId)
{
    return hide(hiddenNextUpSeries, seriesId);
}

QCoro::Task<void> UserPreferences::unhideFromContinueWatching(const QString &id)
{
    return unhide(hiddenContinueWatchingItems, id);
}

QCoro::Task<void> UserPreferences::unhideFromNextUp(const QString &seriesId)
{
    return unhide(hiddenNextUpSeries, seriesId);
}

// Returns the positions of the rows to show, in their original order. A hidden row comes back once
// it was played after being hidden: hidden at 20:00 and played at 21:15 it is kept and its entry
// removed; played at 19:00 it stays out.
QList<int> UserPreferences::keptHiddenRowIndices(const QList<HiddenRowCandidate> &candidates, bool nextUp)
{
    const Preference<QString> &document = nextUp ? hiddenNextUpSeries : hiddenContinueWatchingItems;
    const QMap<QString, QString> map = hiddenMap(document);
    QList<int> kept;
    if (map.isEmpty()) {
        for (int i = 0; i < candidates.size(); ++i)
            kept.append(i);
        return kept;
    }
    QStringList comeBack;
    for (int i = 0; i < candidates.size(); ++i) {
        const HiddenRowCandidate &item = candidates.at(i);
        QString matching;
        // For continue watching the item's own id is tried before its series; for next up only the
        // series counts, since that document holds series ids.
        if (!nextUp && !item.id.isEmpty() && map.contains(item.id))
            matching = item.id;
        else if (!item.seriesId.isEmpty() && map.contains(item.seriesId))
            matching = item.seriesId;
        if (matching.isEmpty()) {
            kept.append(i);
            continue;
        }
        const QDateTime played = parseIsoDateTime(item.lastPlayedDate);
        const QDateTime hidden = parseIsoDateTime(map.value(matching));
        // Both times must be readable; a row without a playback date stays hidden.
        if (played.isValid() && hidden.isValid() && played > hidden) {
            kept.append(i);
            // Several episodes can match the same series id, which needs removing only once.
            if (!comeBack.contains(matching))
                comeBack.append(matching);
        }
    }
    if (!comeBack.isEmpty())
        unhideInBackground(document.key(), comeBack);
    return kept;
}

// Takes the document's key and the ids by value, as the caller does not wait. The document is read
// anew and all ids are removed in one write, so listeners get one notification, and none if no id
// was left to remove.
QCoro::Task<void> UserPreferences::unhideInBackground(QString documentKey, QStringList ids)
{
    const Preference<QString> &document =
        documentKey == hiddenNextUpSeries.key() ? hiddenNextUpSeries : hiddenContinueWatchingItems;
    QMap<QString, QString> map = hiddenMap(document);
    int removed = 0;
    for (const QString &id : std::as_const(ids))
        removed += int(map.remove(id));
    if (removed > 0)
        co_await set(document, hiddenDocument(map));
}

// ---- per-series and per-item memory ----------------------------------------

namespace {

// These keys go to the store directly and skip readKey and writeKey, so the memories are shared by
// all profiles that use the store.
QString seriesAudioKey(const QString &id) { return QStringLiteral("pref_series_audio_lang_") + id; }
QString seriesSubtitleKey(const QString &id) { return QStringLiteral("pref_series_subtitle_lang_") + id; }
QString itemAudioKey(const QString &id) { return QStringLiteral("pref_item_audio_index_") + id; }
QString itemSubtitleKey(const QString &id) { return QStringLiteral("pref_item_subtitle_index_") + id; }

} // namespace

QString UserPreferences::getSeriesAudioPreference(const QString &seriesId) const
{
    return m_store.get(Preference<QString>(seriesAudioKey(seriesId), QString()));
}

QString UserPreferences::getSeriesSubtitlePreference(const QString &seriesId) const
{
    return m_store.get(Preference<QString>(seriesSubtitleKey(seriesId), QString()));
}

QCoro::Task<void> UserPreferences::setSeriesAudioPreference(const QString &seriesId, const QString &rawPreference)
{
    return writeAndNotify(seriesAudioKey(seriesId), rawPreference);
}

QCoro::Task<void> UserPreferences::setSeriesSubtitlePreference(const QString &seriesId, const QString &rawPreference)
{
    return writeAndNotify(seriesSubtitleKey(seriesId), rawPreference);
}

// Returns -2 when nothing is stored for the item.
qint64 UserPreferences::getItemAudioStreamIndex(const QString &itemId) const
{
    return m_store.get(Preference<qint64>(itemAudioKey(itemId), -2));
}

qint64 UserPreferences::getItemSubtitleStreamIndex(const QString &itemId) const
{
    return m_store.get(Preference<qint64>(itemSubtitleKey(itemId), -2));
}

// Passing no index forgets the choice by removing the key, after which the getter returns -2
// again.
QCoro::Task<void> UserPreferences::setItemAudioStreamIndex(const QString &itemId, std::optional<qint64> index)
{
    if (!index)
        return removeAndNotify(itemAudioKey(itemId));
    return writeAndNotify(itemAudioKey(itemId), *index);
}

QCoro::Task<void> UserPreferences::setItemSubtitleStreamIndex(const QString &itemId, std::optional<qint64> index)
{
    if (!index)
        return removeAndNotify(itemSubtitleKey(itemId));
    return writeAndNotify(itemSubtitleKey(itemId), *index);
}

// ---- language seeding at sign-in -------------------------------------------

void UserPreferences::initLanguagePrefs(const ServerLanguageConfiguration &configuration)
{
    // Without a language of the server's or the system's, nothing is stored.
    const QString system = PreferencePlatform::current().systemLanguage();
    // The server's language wins and is lower-cased, so "ENG" is stored as "eng"; the system
    // language only fills in for an empty one. All values here go through setIfMissing, so a
    // profile's own choices survive and the server and user ids must already be stored.
    const QString audio = configuration.audioLanguagePreference.isEmpty() ? system
                                                                           : configuration.audioLanguagePreference.toLower();
    if (!audio.isEmpty())
        setIfMissing(defaultAudioLanguage, audio);
    const QString subtitle = configuration.subtitleLanguagePreference.isEmpty()
                                 ? system
                                 : configuration.subtitleLanguagePreference.toLower();
    if (!subtitle.isEmpty())
        setIfMissing(defaultSubtitleLanguage, subtitle);
    if (!containsPreference(subtitleMode, true)) {
        const QString mode = configuration.subtitleMode.toLower();
        // Used for any mode not listed below, an empty one included. "OnlyForced", for example, is
        // lower-cased to "onlyforced" and gives forced.
        SubtitleMode seeded = SubtitleMode::flagged;
        if (mode == QLatin1String("smart"))
            seeded = SubtitleMode::foreign;
        else if (mode == QLatin1String("onlyforced"))
            seeded = SubtitleMode::forced;
        else if (mode == QLatin1String("always"))
            seeded = SubtitleMode::always;
        else if (mode == QLatin1String("none"))
            seeded = SubtitleMode::none;
        setIfMissing(subtitleMode, enumName(seeded));
    }
}

} // namespace tarvo
