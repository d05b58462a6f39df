/*
 * Carries settings stored under older keys or in older formats over to newer ones. Four steps run
 * in a fixed order on one store, each guarded by its own flag, which alreadyDone reads first and
 * markDone sets last. New keys are filled only when absent, so a value already there wins, while
 * the bitrate cap and the codec names are rewritten in place. The old keys are read but not
 * removed.
 */
#include "preference/startup_preference_migrations.h"

#include <typed_preference_store/preference_store.h>

#include <QLoggingCategory>

#include <initializer_list>

Q_LOGGING_CATEGORY(lcPreferenceMigrations, "tarvotv.preference.migrations")

namespace tarvo {

namespace {

bool storedTrue(const PreferenceStore &store, const QString &key)
{
    // An absent key and a value of another type both count as not true, so the text "true" gives
    // false.
    const auto value = store.value(key);
    return value && std::holds_alternative<bool>(*value) && std::get<bool>(*value);
}

std::optional<QString> storedText(const PreferenceStore &store, const QString &key)
{
    const auto value = store.value(key);
    if (!value || !std::holds_alternative<QString>(*value))
        return std::nullopt;
    return std::get<QString>(*value);
}

void setBoolIfAbsent(PreferenceStore &store, const QString &key, bool value)
{
    // The test is for presence, not value: a stored false stays false.
    if (!store.containsKey(key))
        store.setBool(key, value);
}

void setTextIfAbsent(PreferenceStore &store, const QString &key, const QString &value)
{
    if (!store.containsKey(key))
        store.setString(key, value);
}

bool alreadyDone(const PreferenceStore &store, const char *flag)
{
    return storedTrue(store, QLatin1String(flag));
}

void markDone(PreferenceStore &store, const char *flag)
{
    store.setBool(QLatin1String(flag), true);
}

// "pref_max_bitrate" holds megabits per second; old versions stored bits per
// second, and 100 was the old default.
void migrateLegacyBitrateCap(PreferenceStore &store)
{
    // The flag matters beyond saving work: without it, a cap of 100 chosen after the first run
    // would turn into 120 at the next start.
    const char *flag = "pref_max_bitrate_migrated_v3";
    if (alreadyDone(store, flag))
        return;
    const QString key = QStringLiteral("pref_max_bitrate");
    if (const auto stored = storedText(store, key)) {
        bool numeric = false;
        const qint64 value = stored->trimmed().toLongLong(&numeric);
        // "100" must match exactly; large numbers are converted by whole division, so "20000000"
        // becomes "20" and "1500000" becomes "1". Text that is no number, or a smaller number such
        // as "80", stays as it is.
        if (*stored == QLatin1String("100"))
            store.setString(key, QStringLiteral("120"));
        else if (numeric && value >= 1000000)
            store.setString(key, QString::number(value / 1000000));
    }
    markDone(store, flag);
}

void splitAudioPreferences(PreferenceStore &store)
{
    const char *flag = "pref_audio_preference_split_v3";
    if (alreadyDone(store, flag))
        return;
    bool anyBitstream = false;
    // The old AC3 switch fills two new keys, as does the DTS one below. anyBitstream records that
    // an old switch was on, even if the new keys already had values.
    if (storedTrue(store, QStringLiteral("pref_bitstream_ac3"))) {
        setBoolIfAbsent(store, QStringLiteral("pref_passthrough_ac3"), true);
        setBoolIfAbsent(store, QStringLiteral("pref_passthrough_eac3"), true);
        anyBitstream = true;
    }
    if (storedTrue(store, QStringLiteral("pref_bitstream_dts"))) {
        setBoolIfAbsent(store, QStringLiteral("pref_passthrough_dts_core"), true);
        setBoolIfAbsent(store, QStringLiteral("pref_passthrough_dts_hd"), true);
        anyBitstream = true;
    }
    if (storedTrue(store, QStringLiteral("pref_bitstream_truncated_hd"))) {
        setBoolIfAbsent(store, QStringLiteral("pref_passthrough_truehd"), true);
        anyBitstream = true;
    }
    const QString modeKey = QStringLiteral("pref_audio_passthrough_mode");
    // Tested first so that downmixing outranks the bitstream switches: with both present and no
    // mode stored, the mode becomes "disabled", not "manual".
    if (storedText(store, QStringLiteral("audio_behavior")) == QStringLiteral("downmixToStereo")) {
        setBoolIfAbsent(store, QStringLiteral("pref_downmix_to_stereo"), true);
        setTextIfAbsent(store, modeKey, QStringLiteral("disabled"));
    } else if (anyBitstream) {
        setTextIfAbsent(store, modeKey, QStringLiteral("manual"));
    }
    const QString codecKey = QStringLiteral("audio_fallback_codec");
    if (const auto legacyAac = store.value(QStringLiteral("audio_fallback_to_stereo_aac"))) {
        // Only a stored boolean false leads to "auto"; true, or a value of another type, leads to
        // "aac".
        const bool isFalse = std::holds_alternative<bool>(*legacyAac) && !std::get<bool>(*legacyAac);
        setTextIfAbsent(store, codecKey, isFalse ? QStringLiteral("auto") : QStringLiteral("aac"));
    }
    // This also reaches a codec stored before this run: "ac3_5_1" becomes "ac3".
    if (const auto codec = storedText(store, codecKey)) {
        static const std::initializer_list<std::pair<const char *, const char *>> renames{
            {"aacStereo", "aac"}, {"ac3_5_1", "ac3"}, {"eac3_5_1", "eac3"}};
        for (const auto &[from, to] : renames) {
            if (*codec == QLatin1String(from))
                store.setString(codecKey, QLatin1String(to));
        }
    }
    markDone(store, flag);
}

void migratePassthroughMode(PreferenceStore &store)
{
    const char *flag = "pref_audio_passthrough_mode_migrated_v1";
    if (alreadyDone(store, flag))
        return;
    const auto preset = storedText(store, QStringLiteral("pref_audio_passthrough_preset"));
    const auto outputMode = storedText(store, QStringLiteral("audio_output_mode"));
    bool anyToggle = false;
    // Presence is what counts, so a toggle stored as false also leads to "manual" unless one of
    // the stereo settings applies.
    for (const char *key : {"pref_passthrough_ac3", "pref_passthrough_eac3", "pref_passthrough_eac3_joc",
                            "pref_passthrough_dts_core", "pref_passthrough_dts_hd", "pref_passthrough_dts_x",
                            "pref_passthrough_truehd", "pref_passthrough_truehd_atmos"})
        anyToggle = anyToggle || store.containsKey(QLatin1String(key));

    QString mode = QStringLiteral("auto");
    bool downmix = false;
    if (preset == QStringLiteral("stereo") || outputMode == QStringLiteral("forceStereo")) {
        mode = QStringLiteral("disabled");
        downmix = true;
    } else if (preset == QStringLiteral("advanced") || anyToggle) {
        mode = QStringLiteral("manual");
    }
    if (mode != QLatin1String("auto"))
        setTextIfAbsent(store, QStringLiteral("pref_audio_passthrough_mode"), mode);
    if (downmix)
        setBoolIfAbsent(store, QStringLiteral("pref_downmix_to_stereo"), true);
    markDone(store, flag);
}

void consolidateTrickplay(PreferenceStore &store)
{
    const char *flag = "pref_trickplay_consolidation_v1";
    if (alreadyDone(store, flag))
        return;
    const auto legacy = store.value(QStringLiteral("trick_play_enabled"));
    // Only an explicit false carries over, and only when no mode is stored; otherwise the mode key
    // is left alone.
    if (!store.containsKey(QStringLiteral("trickplay_mode")) && legacy && std::holds_alternative<bool>(*legacy)
        && !std::get<bool>(*legacy))
        store.setString(QStringLiteral("trickplay_mode"), QStringLiteral("disabled"));
    markDone(store, flag);
}

} // namespace

void runStartupPreferenceMigrations(PreferenceStore &store)
{
    migrateLegacyBitrateCap(store);
    // Runs before migratePassthroughMode so that its mode takes precedence: a "disabled" stored
    // for downmixing stays, even where the pass-through keys make the next step choose "manual".
    splitAudioPreferences(store);
    migratePassthroughMode(store);
    consolidateTrickplay(store);
}

} // namespace tarvo
