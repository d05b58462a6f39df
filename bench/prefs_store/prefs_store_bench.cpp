// Opens a realistic preference file (every setting stored, two profiles),
// runs every start-up migration, reads every declaration and writes the result
// back; compares that with a plain QSaveFile write and read of the same bytes.
// Both sides start from the same state: their file freshly rewritten from the
// same bytes, then the file system synced, so neither side's synced replace
// pays for the other's pending writes. On a busy disk a sync still costs more
// the longer it comes after the last one (other programs' changes pile up in
// the journal meanwhile); the store's comes after its reading work.

#include "preference/preference_catalog.h"
#include "preference/secret_store.h"
#include "preference/startup_preference_migrations.h"
#include "preference/user_preferences.h"

#include <typed_preference_store/preference_store.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

using namespace tarvo;

namespace {

// Gives each setting a value derived from salt, so neighbouring settings of one kind mostly
// differ: salt 4 stores true, 1004, 4.5 or "value-4", while string lists are the same for every
// salt. The task is handed back unawaited. Callers must pass a salt that is not negative, as it
// also picks the enum name.
QCoro::Task<void> storeValue(PreferenceStore &store, const PreferenceInfo &info, const QString &key, int salt)
{
    switch (info.kind) {
    case PreferenceKind::Bool: return store.setBool(key, salt % 2 == 0);
    case PreferenceKind::Int: return store.setInt(key, 1000 + salt);
    case PreferenceKind::Double: return store.setDouble(key, 0.5 + salt);
    case PreferenceKind::String: return store.setString(key, QStringLiteral("value-%1").arg(salt));
    case PreferenceKind::StringList: return store.setStringList(key, {QStringLiteral("a"), QStringLiteral("b")});
    case PreferenceKind::Enum:
        // The remainder keeps the index inside enumNames: with three names, salt 4 picks index 1.
        return store.setString(key, QString::fromLatin1(info.enumNames[salt % info.enumCount]));
    }
    // Reached only by a kind that no case above names.
    return store.remove(key);
}

// Builds the seed through the store itself, so its bytes have the layout the store writes, then
// returns them for main to put back before every round.
QByteArray realisticFile(const QString &path)
{
    {
        PreferenceStore store(path);
        store.initBlocking();
        int salt = 0;
        for (const PreferenceInfo &info : allPreferenceDeclarations()) {
            // Secret keys are left out of the file and do not advance salt.
            if (UserPreferences::isSecretKey(info.key()))
                continue;
            ++salt;
            if (!info.scoped) {
                storeValue(store, info, info.key(), salt);
                continue;
            }
            // Scoped settings are stored once per profile, one server with two users. The second
            // gets salt + 1, so a Bool that is false for u1 is true for u2.
            storeValue(store, info, info.key() + QStringLiteral("_s1_u1"), salt);
            storeValue(store, info, info.key() + QStringLiteral("_s1_u2"), salt + 1);
        }
        for (int i = 0; i < 200; ++i) // per-item memories
            store.setInt(QStringLiteral("pref_item_audio_index_item%1").arg(i), i % 4);
        // Values the migrations still have to repair.
        store.setString(QStringLiteral("pref_max_bitrate"), QStringLiteral("8000000"));
        store.setBool(QStringLiteral("pref_bitstream_ac3"), true);
        store.setString(QStringLiteral("audio_fallback_codec"), QStringLiteral("ac3_5_1"));
        // These ids match the _s1_u1 suffix given to the first profile's keys above.
        store.setString(QStringLiteral("pref_last_server_id"), QStringLiteral("s1"));
        store.setString(QStringLiteral("pref_last_user_id"), QStringLiteral("u1"));
        // The tasks returned by the setters were not awaited, so the store is flushed here, before
        // it closes and the file is read back.
        store.flushBlocking();
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    // Truncate drops whatever the last round left. The file closes on return, handing its bytes to
    // the system before the caller's sync.
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// Sorts its own copy, so the caller's samples keep their order. The samples must not be empty; an
// even count gives the upper of the two middle values.
double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    const QString plainPath = dir.filePath(QStringLiteral("plain.json"));
    const QByteArray seed = realisticFile(path);
    const auto &declarations = allPreferenceDeclarations();
    // Collected ahead of the rounds, so building the list is not timed.
    QStringList keys;
    for (const PreferenceInfo &info : declarations)
        keys.append(info.key());

    // Odd, so the median is a real sample: index 20 of 41, with 20 on either side.
    constexpr int kRounds = 41;
    std::vector<double> storeMs;
    std::vector<double> openMs;
    std::vector<double> migratedMs;
    std::vector<double> readMs;
    std::vector<double> writtenMs;
    std::vector<double> plainMs;
    // Printed at the end, so the results of the reads are used on both sides.
    qint64 checksum = 0;
    for (int round = 0; round < kRounds; ++round) {
        writeBytes(path, seed);
        ::sync();
        QElapsedTimer timer;
        timer.start();
        {
            PreferenceStore store(path);
            store.initBlocking();
            // The timer is not restarted within the store's side, so each of these samples counts
            // from before the store was constructed.
            openMs.push_back(timer.nsecsElapsed() / 1e6);
            runStartupPreferenceMigrations(store);
            UserPreferences prefs(store, std::make_shared<MemorySecretStore>());
            migratedMs.push_back(timer.nsecsElapsed() / 1e6);
            for (const QString &key : keys)
                checksum += prefs.value(key).userType();
            readMs.push_back(timer.nsecsElapsed() / 1e6);
            store.flushBlocking();
            writtenMs.push_back(timer.nsecsElapsed() / 1e6);
        }
        // Taken after the block, so destroying the preferences and the store counts too.
        storeMs.push_back(timer.nsecsElapsed() / 1e6);

        writeBytes(plainPath, seed);
        ::sync();
        timer.restart();
        {
            QSaveFile out(plainPath);
            out.open(QIODevice::WriteOnly);
            out.write(seed);
            // Puts the new file in place of the old, so the read below sees the replaced file.
            out.commit();
            QFile in(plainPath);
            in.open(QIODevice::ReadOnly);
            checksum += in.readAll().size();
        }
        plainMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double store = median(storeMs);
    const double plain = median(plainMs);
    std::printf("file: %lld bytes, %lld declarations read per round (checksum %lld)\n",
                static_cast<long long>(seed.size()), static_cast<long long>(declarations.size()),
                static_cast<long long>(checksum));
    std::printf("store open + migrations + reads + write: %.3f ms (median of %d)\n", store, kRounds);
    // Cumulative figures: an open of 2 ms and migrations of 5 ms mean the migrations took about 3
    // ms.
    std::printf("  of which open %.3f, migrations %.3f, reads %.3f, write %.3f, closed %.3f ms (medians, cumulative)\n",
                median(openMs), median(migratedMs), median(readMs), median(writtenMs), store);
    std::printf("plain QSaveFile write + read:           %.3f ms (median of %d)\n", plain, kRounds);
    std::printf("ratio store/plain: %.2f\n", store / plain);
    return 0;
}
