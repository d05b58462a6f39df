/*
 * Seeds a preference store with JSON holding old keys, runs the startup migrations on it and
 * compares the keys that result. Table-driven cases cover the bitrate cap and the audio and
 * trickplay settings, and separate tests cover precedence, a second start and a repeated
 * migration. The checks follow a reopen of the store, so they read what the migrations left behind
 * rather than values held from before. The completion flags are shared state between runs: a set
 * flag stops a migration, a removed one lets it repeat.
 */
#include "preference/startup_preference_migrations.h"

#include "preference_fixture.h"

#include "test_registry.h"

using namespace tarvo;
using tarvo::test::StoreFixture;

class StartupMigrationsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs this with legacyBitrateCap() by the _data suffix and runs that test once per
    // row. The stored column carries its own JSON quotes, because the preference is kept as a
    // string.
    void legacyBitrateCap_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("expected");
        // From one million upwards the value is taken as bits per second and divided by 1000000,
        // so 8000000 becomes 8.
        QTest::newRow("bits per second") << QByteArray("\"8000000\"") << QStringLiteral("8");
        // 12500000 / 1000000 is 12.5, and the fraction is dropped rather than rounded up to 13.
        QTest::newRow("integer division") << QByteArray("\"12500000\"") << QStringLiteral("12");
        // 100 is replaced as an exact value, not as part of a range: 35, which is also below a
        // million, stays as it is.
        QTest::newRow("old default") << QByteArray("\"100\"") << QStringLiteral("120");
        QTest::newRow("megabits stay") << QByteArray("\"35\"") << QStringLiteral("35");
        // One less than the threshold, so no division takes place; this pins the boundary of the
        // range.
        QTest::newRow("just below a million") << QByteArray("\"999999\"") << QStringLiteral("999999");
        QTest::newRow("not numeric") << QByteArray("\"fast\"") << QStringLiteral("fast");
        // An empty array stands for a missing key. The migration must not invent a value for it.
        QTest::newRow("absent") << QByteArray() << QStringLiteral("<absent>");
    }

    void legacyBitrateCap()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, expected);
        // The row is spliced in as raw JSON, giving for example {"pref_max_bitrate":"35"}; an
        // empty row gives {} so that the key is really missing.
        StoreFixture f(stored.isEmpty() ? QByteArray("{}") : "{\"pref_max_bitrate\":" + stored + "}");
        runStartupPreferenceMigrations(f.store());
        f.reopen();
        QCOMPARE(f.text(QStringLiteral("pref_max_bitrate")), expected);
        // The flag is expected for the rows that convert nothing too, including the absent one, so
        // a later start has nothing to reconsider.
        QCOMPARE(f.store().getBool(QStringLiteral("pref_max_bitrate_migrated_v3")), std::optional<bool>(true));
    }

    void downmixBehaviourWinsOverBitstreamFlags()
    {
        // On its own the AC3 flag would lead to manual mode; the stored downmix behaviour has to
        // override that and give disabled.
        StoreFixture f("{\"audio_behavior\":\"downmixToStereo\",\"pref_bitstream_ac3\":true}");
        runStartupPreferenceMigrations(f.store());
        f.reopen();
        PreferenceStore &s = f.store();
        QCOMPARE(f.text(QStringLiteral("pref_audio_passthrough_mode")), QStringLiteral("disabled"));
        QCOMPARE(s.getBool(QStringLiteral("pref_downmix_to_stereo")), std::optional<bool>(true));
        // The old flag is still split although the mode is disabled: one AC3 flag fills both the
        // AC3 and the E-AC3 toggle. No DTS flag was stored, so no DTS toggle may appear.
        QCOMPARE(s.getBool(QStringLiteral("pref_passthrough_ac3")), std::optional<bool>(true));
        QCOMPARE(s.getBool(QStringLiteral("pref_passthrough_eac3")), std::optional<bool>(true));
        QVERIFY(!s.containsKey(QStringLiteral("pref_passthrough_dts_core")));
    }

    void audioSplit_data()
    {
        // The stored column is a whole JSON object here, unlike in legacyBitrateCap_data(). Keys
        // that a row leaves out of its expected list are not checked.
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QStringList>("expected"); // key=value, value "<absent>" when missing
        QTest::newRow("dts flag gives manual mode")
            << QByteArray("{\"pref_bitstream_dts\":true}")
            << QStringList{"pref_passthrough_dts_core=true", "pref_passthrough_dts_hd=true",
                           "pref_audio_passthrough_mode=manual", "pref_passthrough_ac3=<absent>"};
        // The flag may fill an absent toggle but not overwrite a stored one, so false survives.
        // The mode still becomes manual.
        QTest::newRow("truehd flag keeps an existing toggle")
            << QByteArray("{\"pref_bitstream_truncated_hd\":true,\"pref_passthrough_truehd\":false}")
            << QStringList{"pref_passthrough_truehd=false", "pref_audio_passthrough_mode=manual"};
        // A false flag counts like a missing one: it writes neither a false toggle nor a mode.
        QTest::newRow("false flags do nothing")
            << QByteArray("{\"pref_bitstream_ac3\":false}")
            << QStringList{"pref_passthrough_ac3=<absent>", "pref_audio_passthrough_mode=<absent>"};
        QTest::newRow("old codec name renamed alone")
            << QByteArray("{\"audio_fallback_codec\":\"ac3_5_1\"}") << QStringList{"audio_fallback_codec=ac3"};
        QTest::newRow("eac3 and aac renames")
            << QByteArray("{\"audio_fallback_codec\":\"aacStereo\"}") << QStringList{"audio_fallback_codec=aac"};
        QTest::newRow("stereo aac flag true") << QByteArray("{\"audio_fallback_to_stereo_aac\":true}")
                                              << QStringList{"audio_fallback_codec=aac"};
        QTest::newRow("stereo aac flag false") << QByteArray("{\"audio_fallback_to_stereo_aac\":false}")
                                               << QStringList{"audio_fallback_codec=auto"};
        // A value of the wrong type ends like true, with aac, and not like false, with auto.
        QTest::newRow("stereo aac flag not a bool") << QByteArray("{\"audio_fallback_to_stereo_aac\":\"yes\"}")
                                                    << QStringList{"audio_fallback_codec=aac"};
        QTest::newRow("stereo aac flag leaves a chosen codec")
            << QByteArray("{\"audio_fallback_to_stereo_aac\":true,\"audio_fallback_codec\":\"opus\"}")
            << QStringList{"audio_fallback_codec=opus"};
        QTest::newRow("stereo preset") << QByteArray("{\"pref_audio_passthrough_preset\":\"stereo\"}")
                                       << QStringList{"pref_audio_passthrough_mode=disabled",
                                                      "pref_downmix_to_stereo=true"};
        QTest::newRow("forced stereo output") << QByteArray("{\"audio_output_mode\":\"forceStereo\"}")
                                              << QStringList{"pref_audio_passthrough_mode=disabled",
                                                             "pref_downmix_to_stereo=true"};
        QTest::newRow("advanced preset") << QByteArray("{\"pref_audio_passthrough_preset\":\"advanced\"}")
                                         << QStringList{"pref_audio_passthrough_mode=manual",
                                                        "pref_downmix_to_stereo=<absent>"};
        // The presence of the toggle decides, not its value: false also leads to manual.
        QTest::newRow("any stored toggle means manual")
            << QByteArray("{\"pref_passthrough_truehd_atmos\":false}")
            << QStringList{"pref_audio_passthrough_mode=manual"};
        QTest::newRow("nothing legacy stays automatic")
            << QByteArray("{}") << QStringList{"pref_audio_passthrough_mode=<absent>"};
        // Mode and downmix are settled separately. The stored auto blocks the new mode, yet the
        // stereo preset still switches downmix on.
        QTest::newRow("a chosen mode is kept")
            << QByteArray("{\"pref_audio_passthrough_preset\":\"stereo\",\"pref_audio_passthrough_mode\":\"auto\"}")
            << QStringList{"pref_audio_passthrough_mode=auto", "pref_downmix_to_stereo=true"};
        QTest::newRow("trickplay switched off")
            << QByteArray("{\"trick_play_enabled\":false}") << QStringList{"trickplay_mode=disabled"};
        // Only the off state needs carrying over; for true the new key stays absent.
        QTest::newRow("trickplay left on")
            << QByteArray("{\"trick_play_enabled\":true}") << QStringList{"trickplay_mode=<absent>"};
        QTest::newRow("trickplay mode already chosen")
            << QByteArray("{\"trick_play_enabled\":false,\"trickplay_mode\":\"full\"}")
            << QStringList{"trickplay_mode=full"};
    }

    void audioSplit()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QStringList, expected);
        StoreFixture f(stored);
        runStartupPreferenceMigrations(f.store());
        f.reopen();
        for (const QString &entry : expected) {
            // The text before the first equals sign is the key and all the rest is the value, so a
            // value could itself contain an equals sign.
            const QString key = entry.section(QLatin1Char('='), 0, 0);
            const QString want = entry.section(QLatin1Char('='), 1);
            const auto value = f.store().value(key);
            QString got = QStringLiteral("<absent>");
            // Stored kinds differ between rows, so the value goes through a variant to text: a
            // stored bool compares as "true" or "false".
            if (value)
                got = preferenceValueToVariant(*value).toString();
            QVERIFY2(got == want, qPrintable(key + QStringLiteral(": ") + got));
        }
    }

    void migrationsRunOnceAndASecondStartChangesNothing()
    {
        StoreFixture f("{\"pref_max_bitrate\":\"100\",\"pref_bitstream_ac3\":true,"
                       "\"audio_fallback_codec\":\"eac3_5_1\",\"trick_play_enabled\":false}");
        runStartupPreferenceMigrations(f.store());
        f.reopen();
        // The four flags show that each of these migrations has completed before the second start
        // is tried.
        for (const char *flag : {"pref_max_bitrate_migrated_v3", "pref_audio_preference_split_v3",
                                 "pref_audio_passthrough_mode_migrated_v1", "pref_trickplay_consolidation_v1"})
            QCOMPARE(f.store().getBool(QLatin1String(flag)), std::optional<bool>(true));
        QCOMPARE(f.text(QStringLiteral("audio_fallback_codec")), QStringLiteral("eac3"));

        // A value that would migrate again is left alone once the flag is set.
        QCoro::waitFor(f.store().setString(QStringLiteral("pref_max_bitrate"), QStringLiteral("9000000")));
        // With trick_play_enabled stored as false, an absent trickplay_mode is what would make the
        // migration write disabled again.
        QCoro::waitFor(f.store().remove(QStringLiteral("trickplay_mode")));
        QFile file(f.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        runStartupPreferenceMigrations(f.store());
        // Equal bytes alone could hide a rewrite with the same content, so the absence of queued
        // writes is checked as well.
        QVERIFY(!f.store().hasPendingWrites()); // nothing written at all
        f.reopen();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void anInterruptedMigrationRunsAgain()
    {
        // The flag is only set after the writes: without it the migration
        // repeats, and writes that only fill absent keys change nothing.
        StoreFixture f("{\"pref_bitstream_dts\":true,\"pref_passthrough_dts_core\":true}");
        runStartupPreferenceMigrations(f.store());
        // Removing the split flag imitates a stop after the writes but before the flag. The flag
        // for the passthrough mode is left in place.
        QCoro::waitFor(f.store().remove(QStringLiteral("pref_audio_preference_split_v3")));
        runStartupPreferenceMigrations(f.store());
        f.reopen();
        QCOMPARE(f.store().getBool(QStringLiteral("pref_passthrough_dts_core")), std::optional<bool>(true));
        QCOMPARE(f.text(QStringLiteral("pref_audio_passthrough_mode")), QStringLiteral("manual"));
    }
};

// The class is declared in this source file, so its generated meta-object code has to be included
// here, after the class, or the build fails to link.
TARVO_TEST_GUILESS_MAIN(StartupMigrationsTest)
#include "test_startup_migrations.moc"
