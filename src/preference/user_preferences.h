#pragma once

#include "preference/derived_preferences.h"
#include "preference/keyed_preference_declarations.h"
#include "preference/preference_declarations.h"
#include "preference/preference_platform.h"

#include <typed_preference_store/preference_store.h>

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class SecretStore;
struct HomeSectionConfig;

// The server's language choices for the signed-in user ("AudioLanguagePreference",
// "SubtitleLanguagePreference", "SubtitleMode" of its user configuration).
struct ServerLanguageConfiguration {
    QString audioLanguagePreference;
    QString subtitleLanguagePreference;
    QString subtitleMode;
};

// What the hidden-row filters read of an item: its id, its "SeriesId" and its
// "UserData"."LastPlayedDate" (empty when absent).
struct HiddenRowCandidate {
    QString id;
    QString seriesId;
    QString lastPlayedDate;
};

// The one object through which the application reads and writes its settings.
// Most settings are kept per profile (server id and user id of the signed-in
// user, read from the store at every access); a value stored before scoping, or
// while nobody was signed in, is still found under the bare key. Every write
// notifies the key it wrote (keysChanged(), then changed()); watch() calls a
// consumer only for the keys it shows. batchNotifications() folds the writes
// of an action into one notification of all their keys.
// The two user-entered access keys live in the credential store, not in the
// preference file. The values derived from several settings are derived();
// the declarations with an id in their key come with
// KeyedPreferenceDeclarations.
class UserPreferences : public QObject, public PreferenceDeclarations, public KeyedPreferenceDeclarations {
    Q_OBJECT
    Q_PROPERTY(int revision READ revision NOTIFY changed)
public:
    // Runs the start-up repairs and carry-overs of stored values. Without a
    // secret store the access keys are kept for this run only.
    explicit UserPreferences(PreferenceStore &store, std::shared_ptr<SecretStore> secrets = {},
                             QObject *parent = nullptr);
    ~UserPreferences() override;

    PreferenceStore &store() const { return m_store; }

    // ---- access -----------------------------------------------------------
    bool get(const Preference<bool> &preference) const;
    qint64 get(const Preference<qint64> &preference) const;
    double get(const Preference<double> &preference) const;
    QString get(const Preference<QString> &preference) const;
    QStringList get(const Preference<QStringList> &preference) const;
    template <PreferenceEnum E>
    E get(const Preference<E> &preference) const
    {
        const auto &names = EnumTraits<E>::names;
        return static_cast<E>(
            getEnumIndex(preference.key(), enumIndex(preference.defaultValue()), names.data(), int(names.size())));
    }

    // Writes to the profile's key (or the bare key when the setting is not per
    // profile or nobody is signed in), then notifies.
    QCoro::Task<void> set(const Preference<bool> &preference, bool value);
    QCoro::Task<void> set(const Preference<qint64> &preference, qint64 value);
    QCoro::Task<void> set(const Preference<double> &preference, double value);
    QCoro::Task<void> set(const Preference<QString> &preference, const QString &value);
    QCoro::Task<void> set(const Preference<QStringList> &preference, const QStringList &value);
    template <PreferenceEnum E>
    QCoro::Task<void> set(const Preference<E> &preference, E value)
    {
        return write(preference.key(), enumName(value));
    }

    bool containsPreference(const PreferenceBase &preference, bool scopedOnly = false) const;
    // Removes the profile's value and the bare value, then notifies.
    QCoro::Task<void> removePreference(const PreferenceBase &preference);
    template <PreferenceValueType T>
    Preference<T> getEffectivePreference(const Preference<T> &preference) const
    {
        return preference.withKey(writeKey(preference.key()));
    }

    // Runs the action; the notifications of its writes become one at its end
    // (also when it fails). Nested batches notify once, at the outer end.
    QCoro::Task<void> batchNotifications(std::function<QCoro::Task<void>()> action);
    // Notifies a change of the (declared, unscoped) key.
    void notifyListeners(const QString &key);

    // Calls `fn` after a write or removal of one of the preferences (once for
    // a batch); the connection ends with `context`.
    template <class... P>
    QMetaObject::Connection watch(QObject *context, std::function<void()> fn, const P &...preferences)
    {
        return watchKeys(context, QSet<QString>{preferences.key()...}, std::move(fn));
    }
    QMetaObject::Connection watchKeys(QObject *context, QSet<QString> keys, std::function<void()> fn);
    QCoro::Task<void> flushPendingWrites();

    // "<serverId>_<userId>" of the signed-in profile, absent when none.
    std::optional<QString> profileSuffix() const;
    static std::optional<QString> profileSuffix(const PreferenceStore &store);
    static bool isScopedPreference(const QString &key);
    // The effective text under a key that may be kept per profile, read
    // straight from a store (for services that hold no UserPreferences).
    static QString storedProfileText(const PreferenceStore &store, const QString &key);

    // The access keys kept in the credential store.
    static bool isSecretKey(const QString &key);
    // Loads the signed-in profile's access keys into memory; reads are served
    // from there (empty until loaded).
    QCoro::Task<void> loadSecrets();

    // The values that follow from several settings.
    DerivedPreferences derived() const { return DerivedPreferences(*this); }
    // Writes the mode; the manual mode first seeds each absent codec toggle
    // with the detected capability.
    QCoro::Task<void> setAudioPassthroughMode(pref::AudioPassthroughMode mode);
    QCoro::Task<void> seedAbsentPassthroughToggles();

    QList<HomeSectionConfig> homeSectionsConfig() const;
    QCoro::Task<void> setHomeSectionsConfig(const QList<HomeSectionConfig> &sections);

    QCoro::Task<void> hideFromContinueWatching(const QString &id);
    QCoro::Task<void> hideFromNextUp(const QString &seriesId);
    QCoro::Task<void> unhideFromContinueWatching(const QString &id);
    QCoro::Task<void> unhideFromNextUp(const QString &seriesId);
    // Id to the moment of hiding (ISO-8601, UTC).
    QMap<QString, QString> getHiddenContinueWatchingItems() const;
    QMap<QString, QString> getHiddenNextUpSeries() const;
    // The items minus the hidden ones; an item played after it was hidden comes
    // back and is un-hidden in the background.
    template <class Item, class CandidateOf>
    QList<Item> filterContinueWatching(const QList<Item> &items, CandidateOf candidateOf)
    {
        return filterHidden(items, candidateOf, false);
    }
    template <class Item, class CandidateOf>
    QList<Item> filterNextUp(const QList<Item> &items, CandidateOf candidateOf)
    {
        return filterHidden(items, candidateOf, true);
    }

    // A series' remembered track choice in its raw text form (empty when none).
    QString getSeriesAudioPreference(const QString &seriesId) const;
    QString getSeriesSubtitlePreference(const QString &seriesId) const;
    QCoro::Task<void> setSeriesAudioPreference(const QString &seriesId, const QString &rawPreference);
    QCoro::Task<void> setSeriesSubtitlePreference(const QString &seriesId, const QString &rawPreference);
    // -2 when nothing is remembered; writing absent forgets.
    qint64 getItemAudioStreamIndex(const QString &itemId) const;
    qint64 getItemSubtitleStreamIndex(const QString &itemId) const;
    QCoro::Task<void> setItemAudioStreamIndex(const QString &itemId, std::optional<qint64> index);
    QCoro::Task<void> setItemSubtitleStreamIndex(const QString &itemId, std::optional<qint64> index);

    // Seeds the profile's language settings from the server at sign-in without
    // overriding a choice made on this device.
    void initLanguagePrefs(const ServerLanguageConfiguration &configuration);

    // ---- QML access by key --------------------------------------------------
    int revision() const { return m_revision; }
    // Enum settings as their value name, integers as numbers. Undefined for an
    // unknown key.
    Q_INVOKABLE QVariant value(const QString &key) const;
    // False (and nothing written) for an unknown key, an unknown enum name or a
    // value of the wrong kind.
    Q_INVOKABLE bool setValue(const QString &key, const QVariant &value);
    Q_INVOKABLE bool contains(const QString &key) const;
    Q_INVOKABLE void reset(const QString &key);

signals:
    // The keys of one write, or of every write of a batch.
    void keysChanged(const QSet<QString> &keys);
    // After keysChanged(): something changed.
    void changed();
    void secretLoadsSettled();

private:
    int getEnumIndex(const QString &key, int defaultIndex, const char *const *names, int count) const;
    // The key a read uses: the profile's key when it holds a value.
    QString readKey(const QString &key) const;
    // The key a write uses.
    QString writeKey(const QString &key) const;
    QCoro::Task<void> write(const QString &key, PreferenceValue value);
    QCoro::Task<void> awaitThenNotify(QString key, QCoro::Task<void> write);
    QCoro::Task<void> awaitThenNotify(QString key, QCoro::Task<void> first, QCoro::Task<void> second);
    QCoro::Task<void> startStoreWrite(const QString &key, const PreferenceValue &value);
    QCoro::Task<void> keepSubtitleLanguageInStep(QString newMode);
    QCoro::Task<void> removeBoth(QString scopedKey, QString bareKey);
    QCoro::Task<void> writeAndNotify(QString key, PreferenceValue value);
    QCoro::Task<void> removeAndNotify(QString key);
    QCoro::Task<void> unhideInBackground(QString documentKey, QStringList ids);
    void endBatch(std::exception_ptr failure);
    void setIfMissing(const PreferenceBase &preference, const PreferenceValue &value);

    void runStartupMigrations();
    void adoptNewlyScopedPreferences();
    void repairMediaBarContentType(const QStringList &keys);
    void migrateDefaultAudioLanguagePreference();
    void migrateSeerrPreferenceKeys();
    void migrateSeerrRowsVisibility(const QStringList &keys);
    void enforceMediaQueuingAlwaysOn();
    void seedClockFormatFromSystem();
    void migrateScreensaverPreferences();
    void moveSecretsOutOfPlainStore(const QStringList &keys);

    std::optional<QString> cachedSecret(const QString &key) const;
    QString readSecret(const QString &key) const;
    static QString declaredSecretKey(const QString &key);
    void requestSecret(const QString &key) const;
    QCoro::Task<void> loadSecret(QString key);
    void secretLoaded(const QString &key, const std::optional<QString> &value);
    QCoro::Task<void> writeSecret(QString key, QString value);
    QCoro::Task<void> moveSecret(QString plainKey, QString secretKey, QString value);
    void secretMoved(const QString &plainKey, std::exception_ptr failure);

    QMap<QString, QString> hiddenMap(const Preference<QString> &preference) const;
    QCoro::Task<void> hide(const Preference<QString> &preference, const QString &id);
    QCoro::Task<void> unhide(const Preference<QString> &preference, const QString &id);
    QList<int> keptHiddenRowIndices(const QList<HiddenRowCandidate> &candidates, bool nextUp);
    template <class Item, class CandidateOf>
    QList<Item> filterHidden(const QList<Item> &items, CandidateOf candidateOf, bool nextUp)
    {
        QList<HiddenRowCandidate> candidates;
        candidates.reserve(items.size());
        for (const Item &item : items)
            candidates.append(candidateOf(item));
        const QList<int> kept = keptHiddenRowIndices(candidates, nextUp);
        if (kept.size() == items.size())
            return items;
        QList<Item> out;
        out.reserve(kept.size());
        for (int index : kept)
            out.append(items.at(index));
        return out;
    }

    PreferenceStore &m_store;
    std::shared_ptr<SecretStore> m_secrets;
    bool m_batching = false;
    QSet<QString> m_pendingKeys;
    int m_revision = 0;
    // The profile suffix as of a store revision.
    mutable quint64 m_suffixRevision = 0;
    mutable std::optional<QString> m_suffix;
    // Access keys read from the credential store: absent value = known absent.
    mutable QHash<QString, std::optional<QString>> m_secretCache;
    mutable QSet<QString> m_secretLoads;
};

} // namespace tarvo
