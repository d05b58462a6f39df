// The settings tables are generated from preferences.json at build time: a few
// known rows and enum names come out as the application has always stored
// them, and a faulty data file stops the generator with the file, the entry
// and the fault.
#include "preference/preference_catalog.h"
#include "preference/preference_declarations.h"

#include <QProcess>
#include <QTemporaryDir>
#include "test_registry.h"

#include <cstring>

using namespace tarvo;

namespace {

// The loop is bounded by enumCount, so a row without an enum has to carry a count of 0 to give the
// empty list that the text and number rows expect.
QStringList enumNames(const PreferenceInfo &info)
{
    QStringList out;
    for (int i = 0; i < info.enumCount; ++i)
        out.append(QString::fromLatin1(info.enumNames[i]));
    return out;
}

} // namespace

// Qt Test runs each _data() slot before the slot of the same name and calls that slot once per
// row. QFETCH looks columns up by name and type, so a column renamed or retyped in one place must
// be changed in both.
class TestPreferenceTables : public QObject {
    Q_OBJECT

private slots:
    void knownRows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("scoped");
        QTest::addColumn<QString>("enumType");
        QTest::addColumn<QStringList>("names");
        // Position of the default within names, counted from 0: the first row's 1 is "mpv". Rows
        // without an enum use -1.
        QTest::addColumn<int>("defaultIndex");

        // Kinds travel as int, so neither the column nor the comparison needs PreferenceKind to be
        // known to Qt's meta-type system.
        const auto kind = [](PreferenceKind k) { return int(k); };
        QTest::newRow("first row") << "playback_engine_preference" << "playbackEnginePreference"
                                   << kind(PreferenceKind::Enum) << false << "PlaybackEnginePreference"
                                   << QStringList{"media3", "mpv"} << 1;
        // An enumerator spelled auto_ is stored as "auto"; short_ keeps its underscore.
        QTest::newRow("stored name differs") << "audio_fallback_codec" << "audioFallbackCodec"
                                             << kind(PreferenceKind::Enum) << false << "AudioFallbackCodec"
                                             << QStringList{"auto", "aac", "ac3", "eac3", "mp3", "opus", "flac"} << 0;
        // The stored key and the C++ name need not resemble each other, so both are pinned. Index
        // 4 is "disabled".
        QTest::newRow("underscore kept") << "enable_still_watching" << "stillWatchingBehavior"
                                         << kind(PreferenceKind::Enum) << true << "StillWatchingBehavior"
                                         << QStringList{"short_", "medium", "long_", "veryLong", "disabled"} << 4;
        QTest::newRow("scoped text") << "pref_max_bitrate" << "maxBitrate" << kind(PreferenceKind::String) << true
                                     << QString() << QStringList() << -1;
        QTest::newRow("global real") << "player_volume" << "playerVolume" << kind(PreferenceKind::Double) << false
                                     << QString() << QStringList() << -1;
        QTest::newRow("last row") << "blocked_series_ids" << "blockedSeriesIds" << kind(PreferenceKind::String)
                                  << true << QString() << QStringList() << -1;
    }

    void knownRows()
    {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(bool, scoped);
        QFETCH(QString, enumType);
        QFETCH(QStringList, names);
        QFETCH(int, defaultIndex);

        // The lookup goes by stored key, not by name. QVERIFY leaves the function when nothing is
        // found, so the null pointer is never dereferenced below.
        const PreferenceInfo *info = findPreferenceDeclaration(key);
        QVERIFY(info);
        QCOMPARE(QString::fromLatin1(info->name), name);
        QCOMPARE(int(info->kind), kind);
        QCOMPARE(info->scoped, scoped);
        // Goes from the table row to its declaration object and back to the key, which catches a
        // row tied to another setting's declaration.
        QCOMPARE(info->declaration().key(), key);
        QCOMPARE(info->enumTypeName ? QString::fromLatin1(info->enumTypeName) : QString(), enumType);
        QCOMPARE(enumNames(*info), names);
        // Only enum rows have this function; it is tested before the call, and its absence becomes
        // the -1 of the data rows.
        QCOMPARE(info->enumDefaultIndex ? info->enumDefaultIndex() : -1, defaultIndex);
    }

    void tableOrderAndDefaults()
    {
        // Both ends and one neighbour pin the order. It is not alphabetical: sorted by name,
        // blockedSeriesIds would come before hardwareDecoding.
        const auto &all = allPreferenceDeclarations();
        QCOMPARE(QString::fromLatin1(all.first().name), QStringLiteral("playbackEnginePreference"));
        QCOMPARE(QString::fromLatin1(all.at(1).name), QStringLiteral("hardwareDecoding"));
        QCOMPARE(QString::fromLatin1(all.last().name), QStringLiteral("blockedSeriesIds"));

        using D = PreferenceDeclarations;
        // 4294967295 does not fit a signed 32-bit integer, so this also shows that the value
        // passes through the generator without being narrowed.
        QCOMPARE(D::subtitlesTextColor.defaultValue(), qint64(0xFFFFFFFFLL)); // written in hexadecimal
        QCOMPARE(D::subtitlesOffsetPosition.defaultValue(), 0.04);
        QCOMPARE(D::playerVolume.defaultValue(), 100.0);
        QCOMPARE(D::mediaSegmentActions.defaultValue(), QStringLiteral("intro:askToSkip,outro:askToSkip"));
        QCOMPARE(D::customMpvConfPath.defaultValue(), QString());
        QCOMPARE(D::maxVideoResolution.defaultValue(), pref::MaxVideoResolution::auto_);
        // strcmp compares the characters; == on two char pointers would compare addresses.
        QCOMPARE(std::strcmp(EnumTraits<pref::HomeSectionType>::names.back(), "none"), 0);
        // The count is exact, so adding or removing a HomeSectionType value in the data means
        // changing it here too.
        QCOMPARE(EnumTraits<pref::HomeSectionType>::names.size(), std::size_t(68));
    }

    // settings is the JSON text placed inside the entries array, one object or several separated
    // by commas. fault is a part of the expected error output; an empty one marks input that must
    // be accepted.
    void faultyEntryStopsTheGenerator_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("fault");

        const QByteArray ok = R"({"name": "subtitleMode", "key": "pref_subtitle_mode", "type": "SubtitleMode", )"
                              R"("default": "flagged", "scoped": true})";
        QTest::newRow("valid") << ok << QString();
        // The enum written by the test slot has only "flagged" and "none", so "sometimes" is
        // rejected while the rest of the entry is valid.
        QTest::newRow("default no value of the enum")
            << QByteArray(R"({"name": "subtitleMode", "key": "pref_subtitle_mode", "type": "SubtitleMode", )"
                          R"("default": "sometimes", "scoped": true})")
            << R"(setting subtitleMode (key "pref_subtitle_mode"): the default "sometimes" is no value of SubtitleMode)";
        // The names differ and only the key collides. The error is reported against the second
        // entry, "other", not the one that used the key first.
        QTest::newRow("key used twice")
            << ok + R"(, {"name": "other", "key": "pref_subtitle_mode", "type": "bool", "default": true, "scoped": false})"
            << R"(setting other (key "pref_subtitle_mode"): the key "pref_subtitle_mode" is used twice)";
        QTest::newRow("unknown type")
            << QByteArray(R"({"name": "volume", "key": "volume", "type": "float", "default": 1, "scoped": false})")
            << R"(setting volume (key "volume"): unknown type "float")";
        QTest::newRow("default of another kind")
            << QByteArray(R"({"name": "flag", "key": "a_flag", "type": "bool", "default": "yes", "scoped": false})")
            << R"(setting flag (key "a_flag"): the default is not true or false)";
        // Leaving out "scoped" is an error of its own; it is not read as false.
        QTest::newRow("scope missing")
            << QByteArray(R"({"name": "count", "key": "a_count", "type": "int", "default": 3})")
            << R"(setting count (key "a_count"): missing "scoped")";
        // Keys are read back as Latin-1: a non-ASCII key would never match the stored one.
        QTest::newRow("key not plain ASCII")
            << QByteArray(R"({"name": "volume", "key": "volum\u00e9", "type": "int", "default": 3, "scoped": false})")
            << QString::fromUtf8(R"(setting volume (key "volumé"): the key holds a quote, backslash, control or non-ASCII character)");
        // Here the message gives no key, although the entry has one: the fault follows the name
        // directly, and the expected text would not match with a key in between.
        QTest::newRow("name not an identifier")
            << QByteArray(R"({"name": "two words", "key": "k", "type": "int", "default": 3, "scoped": false})")
            << R"(setting two words: the name is not an identifier)";
    }

    void faultyEntryStopsTheGenerator()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, fault);

        // Each row gets a fresh directory, so output from an earlier row cannot satisfy the check
        // for the generated header.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString dataPath = dir.filePath(QStringLiteral("preferences.json"));
        QFile data(dataPath);
        QVERIFY(data.open(QIODevice::WriteOnly));
        // Wraps the row's entries in a minimal complete data file. The closing "]}]}" ends the
        // entries array, its section, the settings array and the root object, so a row must not
        // bring its own brackets.
        data.write(R"({"enums": [{"section": "Playback", "name": "SubtitleMode", "values": ["flagged", "none"]}],)"
                   R"( "settings": [{"section": "playback", "entries": [)" + settings + "]}]}");
        // Closing flushes the buffered text to disk before the generator process reads the file.
        data.close();

        QProcess generator;
        // The arguments are the data file and the output directory. "out" is not created here, so
        // the generator has to make it.
        generator.start(QStringLiteral(PREFERENCE_GENERATOR), {dataPath, dir.filePath(QStringLiteral("out"))});
        // Also false when the program could not be started, so the exit code below is only looked
        // at after a real run.
        QVERIFY(generator.waitForFinished(30000));
        const QString errors = QString::fromUtf8(generator.readAllStandardError());
        // Success means exit code 0, nothing at all on standard error and the header in place; a
        // mere warning would fail the row.
        if (fault.isEmpty()) {
            QCOMPARE(generator.exitCode(), 0);
            QVERIFY2(errors.isEmpty(), qPrintable(errors));
            QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out/include/preference/preference_declarations.h"))));
            return;
        }
        QVERIFY(generator.exitCode() != 0);
        // The message must open with the data file's path exactly as it was passed, then a colon
        // and a space; the entry and its fault are looked for anywhere in the output.
        QVERIFY2(errors.startsWith(dataPath + QStringLiteral(": ")), qPrintable(errors));
        QVERIFY2(errors.contains(fault), qPrintable(errors));
    }
};

TARVO_TEST_GUILESS_MAIN(TestPreferenceTables)
#include "test_preference_tables.moc"
