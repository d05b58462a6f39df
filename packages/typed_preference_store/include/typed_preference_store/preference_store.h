#pragma once

#include <functional>

#include "typed_preference_store/preference.h"

#include <QObject>
#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

class QVariant;

namespace tarvo {

struct LoadedPreferences;

// One stored value with its kind.
using PreferenceValue = std::variant<bool, qint64, double, QString, QStringList>;

PreferenceKind preferenceValueKind(const PreferenceValue &value);
QVariant preferenceValueToVariant(const PreferenceValue &value);
// Throws PreferenceArgumentError("Unsupported preference type: <type>") for a
// variant that holds none of the stored kinds.
PreferenceValue preferenceValueFromVariant(const QVariant &value);

// Any operation but a typed read on a store whose init() has not completed.
class PreferenceStateError : public std::logic_error {
public:
    PreferenceStateError();
};

// A value of a kind the store cannot keep.
class PreferenceArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A raw read asked for one kind and the key holds another.
class PreferenceKindError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file could not be written; the in-memory value stays and the next write
// tries again.
class PreferenceWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    PreferenceWriteError(const std::string &what, const QString &folder) : std::runtime_error(what), m_folder(folder) {}
    // The folder the settings file could not be written in, when known.
    QString folder() const { return m_folder; }

private:
    QString m_folder;
};

// The typed key-value store beneath every setting. Values keep their kind across
// restarts in a JSON file that is replaced atomically. Reads are synchronous and
// served from memory; a write changes the in-memory view at once and completes
// when the file holding it has been written (writes of one event-loop turn share
// one file write, done on a worker thread).
class PreferenceStore : public QObject {
    Q_OBJECT
public:
    // The file "preferences.json" in the application data directory.
    explicit PreferenceStore(QObject *parent = nullptr);
    explicit PreferenceStore(const QString &filePath, QObject *parent = nullptr);
    // How the file is read: its bytes, nullopt when there is no file, or an
    // error text when it is there but cannot be read. Runs on a worker.
    using FileReader = std::function<std::optional<QByteArray>(const QString &path, QString *error)>;
    PreferenceStore(const QString &filePath, FileReader reader, QObject *parent = nullptr);
    // Writes what is still unwritten, synchronously.
    ~PreferenceStore() override;

    static QString defaultFilePath();
    QString filePath() const;

    // Loads the file (on a worker). Must complete before any other operation.
    // A file that cannot be read as the store's JSON is set aside next to the
    // original (".corrupt" suffix) and the store starts empty.
    QCoro::Task<void> init();
    // The same, blocking; for the short-lived stores of the start-up sequence.
    void initBlocking();
    // Reads the file only, for a glance before the store that keeps the
    // settings opens it: a damaged file is read as empty and left in place,
    // and nothing is ever written.
    void peekBlocking();
    bool isInitialized() const;

    // What went wrong reading the file, for the user; empty when nothing did.
    // A file that is there but cannot be read (permissions, I/O error) is
    // never replaced: the store then works from memory and saves nothing
    // this run (savesDisabled). A file that is not the store's JSON was set
    // aside and the store started empty (settingsReset).
    QString loadProblem() const;
    bool savesDisabled() const;
    bool settingsReset() const;

    // Typed reads never fail: anything missing or unreadable yields the default.
    bool get(const Preference<bool> &preference) const;
    qint64 get(const Preference<qint64> &preference) const;
    double get(const Preference<double> &preference) const;
    QString get(const Preference<QString> &preference) const;
    QStringList get(const Preference<QStringList> &preference) const;
    template <PreferenceEnum E>
    E get(const Preference<E> &preference) const
    {
        const auto &names = EnumTraits<E>::names;
        return static_cast<E>(getEnumIndex(preference.key(), enumIndex(preference.defaultValue()), names.data(),
                                           int(names.size())));
    }
    // The enum reading by the value names (in declaration order); the index of
    // the stored name, or the default's.
    int getEnumIndex(const QString &key, int defaultIndex, const char *const *names, int count) const;

    // Typed writes; on an unopened store the returned task fails with
    // PreferenceStateError.
    QCoro::Task<void> set(const Preference<bool> &preference, bool value);
    QCoro::Task<void> set(const Preference<qint64> &preference, qint64 value);
    QCoro::Task<void> set(const Preference<double> &preference, double value);
    QCoro::Task<void> set(const Preference<QString> &preference, const QString &value);
    QCoro::Task<void> set(const Preference<QStringList> &preference, const QStringList &value);
    template <PreferenceEnum E>
    QCoro::Task<void> set(const Preference<E> &preference, E value)
    {
        return typedWrite(preference.key(), PreferenceValue(enumName(value)));
    }
    QCoro::Task<void> deletePreference(const PreferenceBase &preference);

    // Raw access by key. Reads return the stored value unchanged; a value of
    // another kind raises PreferenceKindError. Everything raises
    // PreferenceStateError at once on an unopened store.
    bool containsKey(const QString &key) const;
    std::optional<PreferenceValue> value(const QString &key) const;
    // The stored value without a copy; null when absent. Valid until the next
    // write.
    const PreferenceValue *peek(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;
    QCoro::Task<void> setString(const QString &key, const QString &value);
    QCoro::Task<void> setBool(const QString &key, bool value);
    QCoro::Task<void> setInt(const QString &key, qint64 value);
    QCoro::Task<void> setDouble(const QString &key, double value);
    QCoro::Task<void> setStringList(const QString &key, const QStringList &value);
    QCoro::Task<void> setValue(const QString &key, const PreferenceValue &value);
    QCoro::Task<void> remove(const QString &key);
    QStringList keys() const;
    // Changes with every write and removal; lets readers cache what they
    // derive from stored values.
    quint64 revision() const;

    // Completes when no write is outstanding (writes started meanwhile
    // included). Never fails.
    QCoro::Task<void> flushPendingWrites();
    bool hasPendingWrites() const;
    // Writes everything still unwritten now, on the calling thread. A write
    // already running on the worker is waited for at most inFlightLimit; after
    // that its content is written here instead.
    void flushBlocking(std::chrono::milliseconds inFlightLimit = std::chrono::milliseconds(2000));
    // Ends the store's run: writes what is still unwritten now, and keeps
    // every later write in memory only, so the file is left to whoever opens
    // it next (a flow of an application that shut down cannot overwrite the
    // next run's settings).
    void close();
    bool isClosed() const;

private:
    QCoro::Task<void> typedWrite(const QString &key, PreferenceValue value);
    QCoro::Task<void> typedRemove(const QString &key);
    QCoro::Task<void> startWrite(const QString &key, std::optional<PreferenceValue> value);
    void ensureInitialized() const;
    void applyLoaded(LoadedPreferences loaded);
    void scheduleSave();
    void startSave();
    void saveFinished(const QString &error);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tarvo
