/*
 * Keeps typed preferences in an in-memory hash, loaded once from a JSON file, and writes the whole
 * hash back after changes. Every set or remove goes through startWrite, which changes the hash at
 * once, joins the next batch and queues a save; startSave hands a snapshot to the file writer, and
 * saveFinished completes the batch and starts the next save if one is waiting. Reads are answered
 * from memory, so they see a change before it reaches the disk. Batches, flags and sequence
 * numbers have no lock, so they must be used from the store's own thread. Writes and raw access
 * need a load first; typed reads answer their defaults until then.
 */
#include "typed_preference_store/preference_store.h"

#include "preference_file.h"
#include "preference_writer.h"

#include <QFileInfo>
#include <QCoroFuture>
#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QVariant>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <coroutine>
#include <vector>

Q_LOGGING_CATEGORY(lcPreferenceStore, "tarvotv.preference.store")

namespace tarvo {

namespace store_detail {

// Completion of the writes that share one file write.
struct WriteState {
    bool done = false;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;

    // A null failure means success. The result is stored before anyone is resumed, because
    // await_resume reads it as soon as a handle runs. The list is moved out first, so resumed code
    // cannot disturb the loop.
    void complete(std::exception_ptr failure)
    {
        done = true;
        error = std::move(failure);
        auto resume = std::move(waiters);
        waiters.clear();
        for (auto handle : resume)
            handle.resume();
    }
};

// Resumes when the write is done; rethrows its failure only when asked to.
// Trivially destructible on purpose: g++ 12 may destroy a co_await operand
// twice, so the state's owner is kept elsewhere (a coroutine parameter, or the
// store until the waiters have been resumed).
struct WriteAwaiter {
    WriteState *state;
    bool rethrow = true;

    // A write that is already done does not suspend at all, so no handle is added to a list that
    // has been worked through.
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
    void await_resume() const
    {
        if (rethrow && state->error)
            std::rethrow_exception(state->error);
    }
};

// The parameter is held by value in the coroutine frame, which keeps the state alive for the raw
// pointer in the awaiter. QCoro tasks start at once, so the waiter is registered by the time the
// call returns.
QCoro::Task<void> awaitWrite(std::shared_ptr<WriteState> state)
{
    co_await WriteAwaiter{state.get(), true};
}

QCoro::Task<void> failedTask(std::exception_ptr error)
{
    std::rethrow_exception(error);
    // Not reached, but it makes this function a coroutine: the exception is kept in the task and
    // thrown where the task is awaited, not at the call.
    co_return;
}

} // namespace store_detail

namespace {

// How long the end of the process waits for a write already running before it
// writes again itself.
constexpr std::chrono::milliseconds kInFlightWriteLimit{2000};

const char kNotInitialized[] = "PreferenceStore not initialized. Call init() first.";

using store_detail::WriteAwaiter;
using store_detail::WriteState;
using store_detail::awaitWrite;
using store_detail::failedTask;

const char *kindName(PreferenceKind kind)
{
    switch (kind) {
    case PreferenceKind::Bool: return "bool";
    case PreferenceKind::Int: return "int";
    case PreferenceKind::Double: return "double";
    case PreferenceKind::String: return "String";
    case PreferenceKind::StringList: return "List<String>";
    case PreferenceKind::Enum: return "Enum";
    }
    return "unknown";
}

// Strict read for the raw getters: a missing key gives nullopt, another kind throws, and nothing
// is converted. An integer 5 read through getDouble throws, while the typed get for a double
// answers 5.0.
template <class T>
std::optional<T> rawAs(const std::optional<PreferenceValue> &value, const QString &key)
{
    if (!value)
        return std::nullopt;
    if (const T *typed = std::get_if<T>(&*value))
        return *typed;
    // The three texts go into one arg call, which replaces all places in a single pass, so a key
    // that itself contains "%2" is left as it is.
    throw PreferenceKindError(QStringLiteral("Preference \"%1\" holds a %2, not a %3")
                                  .arg(key, QLatin1String(kindName(preferenceValueKind(*value))),
                                       QLatin1String(kindName(preferenceKindOf<T>())))
                                  .toStdString());
}

// Needed before toLongLong with base 16, which would also take a sign: "-12345" has six characters
// but fails here, so it is read as the decimal number -12345.
bool isHexDigits(const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return !text.isEmpty();
}

// Decimal integer with optional sign and surrounding white space.
std::optional<qint64> parseDecimal(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    int start = (trimmed.front() == QLatin1Char('+') || trimmed.front() == QLatin1Char('-')) ? 1 : 0;
    // A sign alone is not a number.
    if (start == trimmed.size())
        return std::nullopt;
    for (int i = start; i < trimmed.size(); ++i) {
        // isDigit also accepts the digits of other scripts, hence the ASCII limit. White space
        // inside the text is refused here too.
        if (!trimmed.at(i).isDigit() || trimmed.at(i).unicode() > 127)
            return std::nullopt;
    }
    bool ok = false;
    // Digits alone do not guarantee a fit: a number beyond the range of qint64 leaves ok false and
    // gives nullopt.
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Colours may be stored as "#RRGGBB" (opaque) or "AARRGGBB" text; anything else
// is read as a decimal integer.
std::optional<qint64> readIntFromText(const QString &text)
{
    QString candidate = text;
    candidate.remove(QLatin1Char('#'));
    candidate = candidate.trimmed();
    // The length and digits decide, with or without "#", so six plain digits count as a colour
    // too: "123456" gives 0xFF123456. Other lengths go to parseDecimal.
    if ((candidate.size() == 6 || candidate.size() == 8) && isHexDigits(candidate)) {
        const qint64 parsed = candidate.toLongLong(nullptr, 16);
        // Six digits get full alpha: "#FF8800" becomes 0xFFFF8800. Eight digits keep their own:
        // "80FF0000" stays 0x80FF0000. Both are positive in a qint64.
        return candidate.size() == 6 ? (parsed | 0xFF000000LL) : parsed;
    }
    return parseDecimal(text);
}

} // namespace

PreferenceStateError::PreferenceStateError() : std::logic_error(kNotInitialized) {}

// The case numbers are positions in the PreferenceValue variant, so a change to the order of its
// alternatives must be made here as well. Enum is never answered, because enum values are held as
// text.
PreferenceKind preferenceValueKind(const PreferenceValue &value)
{
    switch (value.index()) {
    case 0: return PreferenceKind::Bool;
    case 1: return PreferenceKind::Int;
    case 2: return PreferenceKind::Double;
    case 3: return PreferenceKind::String;
    default: return PreferenceKind::StringList;
    }
}

QVariant preferenceValueToVariant(const PreferenceValue &value)
{
    return std::visit([](const auto &v) { return QVariant::fromValue(v); }, value);
}

// Narrows a QVariant to one of the five stored kinds and throws PreferenceArgumentError for the
// rest, an invalid variant included. Real numbers that are not finite pass here and are refused
// later by startWrite.
PreferenceValue preferenceValueFromVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return qint64(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Above the largest qint64 the number would turn negative, so it leaves the switch and
        // ends in the throw below.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            break;
        return qint64(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList:
        return value.toStringList();
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        QStringList out;
        for (const QVariant &item : list) {
            // One item that is not text refuses the whole list; an empty list passes as an empty
            // string list.
            if (item.typeId() != QMetaType::QString)
                throw PreferenceArgumentError(std::string("Unsupported preference type: List<")
                                              + item.typeName() + ">");
            out.append(item.toString());
        }
        return out;
    }
    default:
        break;
    }
    throw PreferenceArgumentError(std::string("Unsupported preference type: ")
                                  + (value.isValid() ? value.typeName() : "Null"));
}

struct PreferenceStore::Private {
    QString path;
    bool initialized = false;
    QHash<QString, PreferenceValue> values;
    // Writes made since the last file write started; they complete with the
    // next one.
    std::shared_ptr<WriteState> nextBatch;
    // The batch whose file write is running. While it is set, startSave starts nothing, so it must
    // be cleared before the next save can begin.
    std::shared_ptr<WriteState> inFlightBatch;
    QFuture<QString> inFlight;
    PreferenceFileWriter writer;
    // Number of the latest write given to the writer, asynchronous or blocking. It only rises, and
    // the writer uses it to drop a write that arrives after a newer one.
    quint64 saveSequence = 0;
    // Latest write whose outcome has been dealt with. It lets a blocking flush take over a result
    // so that the queued continuation for the same write does nothing.
    quint64 handledSequence = 0;
    bool saveScheduled = false;
    // The hash holds content not yet given to a write. Set by each change, cleared when a save
    // starts, and set again when that save fails.
    bool dirty = false;
    // Raised by the load and by each set or remove, even when the value stays the same or the key
    // was absent.
    quint64 revision = 0;
    PreferenceStore::FileReader reader;
    QString loadProblem;
    bool savesDisabled = false; // the file could not be read: it is never replaced
    bool closed = false;        // close(): later writes stay in memory
    bool settingsReset = false;
};

PreferenceStore::PreferenceStore(QObject *parent) : PreferenceStore(defaultFilePath(), parent) {}

PreferenceStore::PreferenceStore(const QString &filePath, QObject *parent) : QObject(parent), d(new Private)
{
    d->path = filePath;
}

PreferenceStore::PreferenceStore(const QString &filePath, FileReader reader, QObject *parent)
    : PreferenceStore(filePath, parent)
{
    // init() runs a copy of the reader on a worker thread and initBlocking() runs it on the
    // caller's, so it has to work on both.
    d->reader = std::move(reader);
}

PreferenceStore::~PreferenceStore()
{
    // A store never loaded has an empty hash, and writing it would replace the file with nothing.
    if (!d->initialized || d->savesDisabled)
        return;
    // The outcome may have reached the writer while its continuation is still queued for this
    // object, so the writer is asked directly. A timeout or an error text marks the content for
    // another write.
    if (d->inFlightBatch && d->handledSequence != d->saveSequence) {
        const auto outcome = d->writer.waitFinished(d->saveSequence, kInFlightWriteLimit);
        if (!outcome || !outcome->isEmpty())
            d->dirty = true;
    }
    if (d->dirty || d->nextBatch) {
        // The higher number makes this write win: if the older one is still running, it finds a
        // newer commit and removes its temporary file.
        const QString error = d->writer.writeNow(d->path, encodePreferenceValues(d->values), ++d->saveSequence);
        if (!error.isEmpty())
            qCWarning(lcPreferenceStore) << "Could not write preferences on exit:" << error;
    }
    // Coroutines still waiting for a write are not resumed: their owners may be
    // gone already.
}

QString PreferenceStore::defaultFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("preferences.json"));
}

QString PreferenceStore::filePath() const
{
    return d->path;
}

QCoro::Task<void> PreferenceStore::init()
{
    if (d->initialized)
        co_return;
    // Started before the co_await: gcc 12 destroys the captures of a lambda
    // made inside a co_await expression twice.
    QFuture<LoadedPreferences> loading =
        QtConcurrent::run([path = d->path, reader = d->reader] { return loadPreferenceFile(path, reader); });
    // Another load may have finished during the wait; applyLoaded then discards this result, so it
    // cannot overwrite values changed since.
    applyLoaded(co_await loading);
}

void PreferenceStore::initBlocking()
{
    if (d->initialized)
        return;
    applyLoaded(loadPreferenceFile(d->path, d->reader));
}

// Reads the values without setting a damaged file aside and without ever saving. On a store
// already loaded it does nothing, so that store keeps saving.
void PreferenceStore::peekBlocking()
{
    if (d->initialized)
        return;
    applyLoaded(loadPreferenceFile(d->path, d->reader, false));
    // Has to follow applyLoaded, which sets this flag and the problem text from the load result.
    d->savesDisabled = true;
    d->loadProblem.clear();
}

void PreferenceStore::applyLoaded(LoadedPreferences loaded)
{
    if (d->initialized)
        return;
    if (!loaded.warning.isEmpty())
        qCWarning(lcPreferenceStore).noquote() << loaded.warning;
    d->savesDisabled = loaded.unreadable;
    d->settingsReset = loaded.reset;
    // Other warnings are only logged; the problem text is kept just for a file that was not read
    // or was started empty.
    if (loaded.unreadable || loaded.reset)
        d->loadProblem = loaded.warning;
    d->values = std::move(loaded.values);
    d->initialized = true;
    ++d->revision;
}

bool PreferenceStore::isInitialized() const
{
    return d->initialized;
}

QString PreferenceStore::loadProblem() const { return d->loadProblem; }
bool PreferenceStore::savesDisabled() const { return d->savesDisabled; }
bool PreferenceStore::settingsReset() const { return d->settingsReset; }

// Guards the raw access methods, which throw at the call, whereas typed writes return a failed
// task.
void PreferenceStore::ensureInitialized() const
{
    if (!d->initialized)
        throw PreferenceStateError();
}

// ---- typed reads ----------------------------------------------------------

bool PreferenceStore::get(const Preference<bool> &preference) const
{
    if (!d->initialized)
        return preference.defaultValue();
    const auto it = d->values.constFind(preference.key());
    if (it == d->values.cend())
        return preference.defaultValue();
    if (const bool *b = std::get_if<bool>(&*it))
        return *b;
    // Text counts in any letter case, so "TRUE" is true. Other text, and numbers such as 1, give
    // the default.
    if (const QString *text = std::get_if<QString>(&*it)) {
        const QString lower = text->toLower();
        if (lower == QLatin1String("true"))
            return true;
        if (lower == QLatin1String("false"))
            return false;
    }
    return preference.defaultValue();
}

qint64 PreferenceStore::get(const Preference<qint64> &preference) const
{
    if (!d->initialized)
        return preference.defaultValue();
    const auto it = d->values.constFind(preference.key());
    if (it == d->values.cend())
        return preference.defaultValue();
    if (const qint64 *i = std::get_if<qint64>(&*it))
        return *i;
    if (const double *r = std::get_if<double>(&*it)) {
        // The limit lies just under 2^63, about 9.22e18, so the cast below cannot overflow. NaN
        // and infinities give the default as well.
        if (!std::isfinite(*r) || std::fabs(*r) >= 9.2e18)
            return preference.defaultValue();
        // The fraction is cut towards zero: 3.7 gives 3 and -3.7 gives -3.
        return qint64(std::trunc(*r));
    }
    if (const QString *text = std::get_if<QString>(&*it))
        return readIntFromText(*text).value_or(preference.defaultValue());
    return preference.defaultValue();
}

double PreferenceStore::get(const Preference<double> &preference) const
{
    if (!d->initialized)
        return preference.defaultValue();
    const auto it = d->values.constFind(preference.key());
    if (it == d->values.cend())
        return preference.defaultValue();
    if (const double *r = std::get_if<double>(&*it))
        return *r;
    // Integers beyond 2^53 may be rounded, as a double cannot hold all of them.
    if (const qint64 *i = std::get_if<qint64>(&*it))
        return double(*i);
    if (const QString *text = std::get_if<QString>(&*it)) {
        bool ok = false;
        const double parsed = text->trimmed().toDouble(&ok);
        return ok ? parsed : preference.defaultValue();
    }
    return preference.defaultValue();
}

QString PreferenceStore::get(const Preference<QString> &preference) const
{
    if (!d->initialized)
        return preference.defaultValue();
    const auto it = d->values.constFind(preference.key());
    if (it != d->values.cend()) {
        // Only text is answered; a stored number or bool is not turned into text but gives the
        // default.
        if (const QString *text = std::get_if<QString>(&*it))
            return *text;
    }
    return preference.defaultValue();
}

QStringList PreferenceStore::get(const Preference<QStringList> &preference) const
{
    if (!d->initialized)
        return preference.defaultValue();
    const auto it = d->values.constFind(preference.key());
    if (it != d->values.cend()) {
        if (const QStringList *list = std::get_if<QStringList>(&*it))
            return *list;
    }
    return preference.defaultValue();
}

// Enums are stored by name, so reordering them does not change the meaning of a file. A missing
// key, a value that is not text, an empty text or an unknown name gives defaultIndex.
int PreferenceStore::getEnumIndex(const QString &key, int defaultIndex, const char *const *names, int count) const
{
    if (!d->initialized)
        return defaultIndex;
    const auto it = d->values.constFind(key);
    if (it == d->values.cend())
        return defaultIndex;
    const QString *text = std::get_if<QString>(&*it);
    if (!text || text->isEmpty())
        return defaultIndex;
    // A copy, because the write below replaces the hash entry that text points to.
    QString name = *text;
    // The one value rename the store carries over itself.
    if (key == QLatin1String("pref_auto_login_behavior") && name == QLatin1String("specificUser")) {
        name = QStringLiteral("currentUser");
        // Reading can therefore change the store: the new name is in memory at once, the revision
        // rises and a save is queued. The returned task is not awaited.
        const_cast<PreferenceStore *>(this)->startWrite(key, PreferenceValue(name));
    }
    const int index = enumIndexOfName(name, names, count);
    return index < 0 ? defaultIndex : index;
}

// ---- typed writes ---------------------------------------------------------

QCoro::Task<void> PreferenceStore::typedWrite(const QString &key, PreferenceValue value)
{
    // Typed writes report this, and a refused value, through the task, so a caller sees the error
    // only on awaiting it. The raw setters throw directly.
    if (!d->initialized)
        return failedTask(std::make_exception_ptr(PreferenceStateError()));
    try {
        return startWrite(key, std::move(value));
    } catch (...) {
        return failedTask(std::current_exception());
    }
}

QCoro::Task<void> PreferenceStore::typedRemove(const QString &key)
{
    if (!d->initialized)
        return failedTask(std::make_exception_ptr(PreferenceStateError()));
    return startWrite(key, std::nullopt);
}

QCoro::Task<void> PreferenceStore::set(const Preference<bool> &preference, bool value)
{
    return typedWrite(preference.key(), value);
}

QCoro::Task<void> PreferenceStore::set(const Preference<qint64> &preference, qint64 value)
{
    return typedWrite(preference.key(), value);
}

QCoro::Task<void> PreferenceStore::set(const Preference<double> &preference, double value)
{
    return typedWrite(preference.key(), value);
}

QCoro::Task<void> PreferenceStore::set(const Preference<QString> &preference, const QString &value)
{
    return typedWrite(preference.key(), value);
}

QCoro::Task<void> PreferenceStore::set(const Preference<QStringList> &preference, const QStringList &value)
{
    return typedWrite(preference.key(), value);
}

QCoro::Task<void> PreferenceStore::deletePreference(const PreferenceBase &preference)
{
    return typedRemove(preference.key());
}

// ---- raw access -----------------------------------------------------------

bool PreferenceStore::containsKey(const QString &key) const
{
    ensureInitialized();
    return d->values.contains(key);
}

std::optional<PreferenceValue> PreferenceStore::value(const QString &key) const
{
    ensureInitialized();
    const auto it = d->values.constFind(key);
    if (it == d->values.cend())
        return std::nullopt;
    return *it;
}

// Gives access without a copy. The pointer leads into the hash, so it must not be kept across a
// set or remove.
const PreferenceValue *PreferenceStore::peek(const QString &key) const
{
    ensureInitialized();
    const auto it = d->values.constFind(key);
    return it == d->values.cend() ? nullptr : &*it;
}

std::optional<QString> PreferenceStore::getString(const QString &key) const
{
    return rawAs<QString>(value(key), key);
}

std::optional<bool> PreferenceStore::getBool(const QString &key) const
{
    return rawAs<bool>(value(key), key);
}

std::optional<qint64> PreferenceStore::getInt(const QString &key) const
{
    return rawAs<qint64>(value(key), key);
}

std::optional<double> PreferenceStore::getDouble(const QString &key) const
{
    return rawAs<double>(value(key), key);
}

std::optional<QStringList> PreferenceStore::getStringList(const QString &key) const
{
    return rawAs<QStringList>(value(key), key);
}

QCoro::Task<void> PreferenceStore::setString(const QString &key, const QString &value)
{
    ensureInitialized();
    return startWrite(key, PreferenceValue(value));
}

QCoro::Task<void> PreferenceStore::setBool(const QString &key, bool value)
{
    ensureInitialized();
    return startWrite(key, PreferenceValue(value));
}

QCoro::Task<void> PreferenceStore::setInt(const QString &key, qint64 value)
{
    ensureInitialized();
    return startWrite(key, PreferenceValue(value));
}

QCoro::Task<void> PreferenceStore::setDouble(const QString &key, double value)
{
    ensureInitialized();
    return startWrite(key, PreferenceValue(value));
}

QCoro::Task<void> PreferenceStore::setStringList(const QString &key, const QStringList &value)
{
    ensureInitialized();
    return startWrite(key, PreferenceValue(value));
}

QCoro::Task<void> PreferenceStore::setValue(const QString &key, const PreferenceValue &value)
{
    ensureInitialized();
    return startWrite(key, value);
}

QCoro::Task<void> PreferenceStore::remove(const QString &key)
{
    ensureInitialized();
    return startWrite(key, std::nullopt);
}

QStringList PreferenceStore::keys() const
{
    ensureInitialized();
    return d->values.keys();
}

quint64 PreferenceStore::revision() const
{
    return d->revision;
}

// ---- write tracking and persistence ---------------------------------------

QCoro::Task<void> PreferenceStore::startWrite(const QString &key, std::optional<PreferenceValue> value)
{
    if (value) {
        // Checked before anything is touched, so a refused value leaves hash, revision and batch
        // unchanged. JSON has no form for NaN or infinity.
        if (const double *r = std::get_if<double>(&*value); r && !std::isfinite(*r))
            throw PreferenceArgumentError("Unsupported preference value: a real number that is not finite");
        d->values.insert(key, std::move(*value));
    } else {
        d->values.remove(key);
    }
    ++d->revision;
    d->dirty = true;
    if (!d->nextBatch)
        d->nextBatch = std::make_shared<WriteState>();
    scheduleSave();
    // nextBatch is still set here, because scheduleSave only queues the save and never runs it
    // inline.
    return awaitWrite(d->nextBatch);
}

// Gathers the writes of one pass through the event loop: three sets in a row queue one call, share
// one batch and cause one file write.
void PreferenceStore::scheduleSave()
{
    if (d->saveScheduled)
        return;
    d->saveScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared first, so that a write made by code resumed within startSave can queue a save of
        // its own.
        d->saveScheduled = false;
        startSave();
    }, Qt::QueuedConnection);
}

void PreferenceStore::startSave()
{
    if (d->inFlightBatch || !d->nextBatch)
        return; // the running save starts the next one when it finishes
    if (d->savesDisabled) { // kept in memory; the unread file stays as it is
        auto batch = std::move(d->nextBatch);
        d->nextBatch.reset();
        d->dirty = false;
        batch->complete(nullptr);
        return;
    }
    // From here on, new writes open a new batch, since the snapshot taken below will not contain
    // them.
    d->inFlightBatch = std::move(d->nextBatch);
    d->nextBatch.reset();
    d->dirty = false;
    const quint64 sequence = ++d->saveSequence;
    // The values are shared, not copied; the worker encodes them.
    d->inFlight = d->writer.writeAsync(
        d->path, [values = d->values] { return encodePreferenceValues(values); }, sequence);
    // With this object as context, the continuation runs on its thread.
    d->inFlight.then(this, [this, sequence](const QString &error) {
        // Skips a result that a blocking flush has taken over. If write 5 was waited for there and
        // write 6 followed, the continuation for 5 finds saveSequence at 6 and does nothing.
        if (sequence == d->saveSequence && d->handledSequence != sequence) {
            d->handledSequence = sequence;
            saveFinished(error);
        }
    });
}

void PreferenceStore::saveFinished(const QString &error)
{
    // Taken out before startSave below, which would return at once while a batch is in flight.
    auto batch = std::move(d->inFlightBatch);
    d->inFlightBatch.reset();
    std::exception_ptr failure;
    if (!error.isEmpty()) {
        // There is no retry by itself, but each save writes the whole hash, so the next one also
        // carries the changes of this failed one.
        d->dirty = true;
        qCWarning(lcPreferenceStore) << "Could not write preferences:" << error;
        failure = std::make_exception_ptr(PreferenceWriteError(error.toStdString(), QFileInfo(d->path).absolutePath()));
    }
    // The next save starts before the waiters run, so whatever they write goes into a later batch
    // and not into the one just started.
    if (d->nextBatch)
        startSave();
    if (batch)
        batch->complete(failure);
}

bool PreferenceStore::hasPendingWrites() const
{
    // A failed write with none after it does not count as pending, although its content stays
    // dirty for the next save, a blocking flush or the destructor.
    return d->nextBatch || d->inFlightBatch;
}

QCoro::Task<void> PreferenceStore::flushPendingWrites()
{
    // Loops because code resumed before this one may have written again. Failures are not rethrown
    // here; they reach those who await the write itself.
    while (hasPendingWrites()) {
        // The newer batch is chosen because it completes after the one in flight.
        auto *batch = d->nextBatch ? d->nextBatch.get() : d->inFlightBatch.get();
        co_await WriteAwaiter{batch, false};
    }
}

void PreferenceStore::close()
{
    if (d->closed)
        return;
    // Must come before the flags are set: with saves disabled, a flush completes the batch without
    // writing the file.
    flushBlocking();
    d->closed = true;
    d->savesDisabled = true;
}

bool PreferenceStore::isClosed() const { return d->closed; }

void PreferenceStore::flushBlocking(std::chrono::milliseconds inFlightLimit)
{
    if (d->savesDisabled) {
        if (auto batch = std::move(d->nextBatch))
            batch->complete(nullptr);
        d->nextBatch.reset();
        d->dirty = false;
        return;
    }
    if (d->inFlightBatch) {
        const quint64 sequence = d->saveSequence;
        // The running write is waited for a bounded time only; past it the
        // content is written here, and the late write, older, is dropped
        // when it reaches the file.
        const auto outcome = d->writer.waitFinished(sequence, inFlightLimit);
        // Marks the result as taken before any waiter is resumed, so the continuation still queued
        // for this write will not call saveFinished.
        d->handledSequence = sequence;
        auto batch = std::move(d->inFlightBatch);
        d->inFlightBatch.reset();
        if (outcome && outcome->isEmpty()) {
            batch->complete(nullptr);
        } else {
            if (!outcome)
                qCWarning(lcPreferenceStore) << "A preference write is still running; writing again on this thread";
            // Retried below together with whatever is still unwritten.
            d->dirty = true;
            if (!d->nextBatch)
                d->nextBatch = std::make_shared<WriteState>();
            for (auto handle : batch->waiters)
                d->nextBatch->waiters.push_back(handle);
            batch->waiters.clear();
        }
    }
    // Code resumed by a completed write may write again at once (a chain of
    // awaited writes); those writes are taken too, a bounded number of times.
    for (int round = 0; round < 16 && (d->nextBatch || d->dirty); ++round) {
        // Moved out before the write, so that code resumed by complete opens a new batch, which
        // the next round picks up.
        auto batch = std::move(d->nextBatch);
        d->nextBatch.reset();
        d->dirty = false;
        const QString error = d->writer.writeNow(d->path, encodePreferenceValues(d->values), ++d->saveSequence);
        d->handledSequence = d->saveSequence;
        std::exception_ptr failure;
        if (!error.isEmpty()) {
            d->dirty = true;
            qCWarning(lcPreferenceStore) << "Could not write preferences:" << error;
            failure = std::make_exception_ptr(PreferenceWriteError(error.toStdString(), QFileInfo(d->path).absolutePath()));
        }
        if (batch)
            batch->complete(failure);
        // A failure ends the loop instead of trying up to 16 times; dirty stays set, so a later
        // flush or save writes the content again.
        if (failure)
            break;
    }
}

// Position of the name in the table, compared with case: in {"off", "on"}, "on" gives 1 and "On"
// gives -1. With duplicates the first one counts, and a count of 0 gives -1.
int enumIndexOfName(QStringView name, const char *const *names, int count)
{
    for (int i = 0; i < count; ++i) {
        if (name == QLatin1String(names[i]))
            return i;
    }
    return -1;
}

} // namespace tarvo
