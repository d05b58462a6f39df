/*
 * Exercises PreferenceStore against a real file in a temporary folder, checking typed values,
 * written bytes, accepted JSON syntax and the handling of write and read failures. The usual
 * pattern is to write through one store inside a block, let the block end destroy it, then open a
 * second store on the same path, so that the second one can only learn values from the file. Other
 * tests place raw bytes at that path before opening a store and check what it makes of them.
 * Methods ending in _data fill tables of rows, and Qt Test runs the method of the same name once
 * for each row. Tests share one temporary folder, so the cleanup before each run is what keeps
 * them independent.
 */
#include "typed_preference_store/preference_store.h"

#include "coro_test_support.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "test_registry.h"

#include <limits>

using namespace tarvo;

namespace store_test {
// The trailing underscore is needed because short is a C++ keyword. It is part of the stored text
// too, which the enum tests below rely on.
enum class Fruit { apple, short_, cherry };
enum class LoginBehavior { disabled, lastUser, currentUser };
} // namespace store_test

namespace tarvo {
// The specialisation has to be visible before EnumPreference<Fruit> is first used. The names stand
// in enumerator order, so Fruit::short_, with value 1, corresponds to names[1], "short_".
template <>
struct EnumTraits<store_test::Fruit> {
    static constexpr const char *typeName = "Fruit";
    static constexpr std::array<const char *, 3> names{"apple", "short_", "cherry"};
};
template <>
struct EnumTraits<store_test::LoginBehavior> {
    // This text differs from the C++ type name, LoginBehavior, so a search for one will not find
    // the other.
    static constexpr const char *typeName = "UserSelectBehavior";
    static constexpr std::array<const char *, 3> names{"disabled", "lastUser", "currentUser"};
};
} // namespace tarvo

using namespace store_test;

// Qt Test creates no new object per test: the same instance, and with it the same folder and path,
// serves every slot and every data row.
class PreferenceStoreTest : public QObject {
    Q_OBJECT

    QString path() const { return m_dir.filePath(QStringLiteral("prefs/preferences.json")); }
    // Puts exact bytes where the store will look for its file. It must be called before a store is
    // opened on the path; the QFile closes when the method returns, so the bytes are then on hand
    // for the next reader.
    void writeRaw(const QByteArray &json)
    {
        // The prefs folder does not exist in a fresh temporary directory, and QFile does not
        // create missing folders.
        QDir().mkpath(m_dir.filePath(QStringLiteral("prefs")));
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
    }

    // Deletes the folder with everything in it when the test object is destroyed.
    QTemporaryDir m_dir;

private slots:
    // Qt Test calls this slot before each test function and again before each data row. Without it
    // a row would start with the values, or the .corrupt copy, that the previous row left.
    // QFile::remove does not delete folders, so a test that puts a folder at this path has to
    // clear it itself.
    void init()
    {
        QFile::remove(path());
        QFile::remove(path() + QStringLiteral(".corrupt"));
    }

    void everyValueKindSurvivesAReopen()
    {
        {
            // The block ends this store before the next one opens the file, so the checks below
            // cannot be answered from its memory.
            PreferenceStore store(path());
            QCoro::waitFor(store.init());
            QCoro::waitFor(store.setBool(QStringLiteral("b"), true));
            // 0xFFFFFFFF is 4294967295, more than a signed 32-bit integer can hold, so this value
            // fails the comparison if any step narrows it to int.
            QCoro::waitFor(store.setInt(QStringLiteral("colour"), 0xFFFFFFFFLL));
            QCoro::waitFor(store.setInt(QStringLiteral("negative"), -2));
            // A real with no fraction is the delicate case: written as plain 5 it would come back
            // as an integer. It has to keep its kind through the file, as the getInt check at the
            // end confirms.
            QCoro::waitFor(store.setDouble(QStringLiteral("whole_real"), 5.0));
            QCoro::waitFor(store.setDouble(QStringLiteral("real"), 0.04));
            QCoro::waitFor(store.setString(QStringLiteral("text"), QStringLiteral("ünïcode \"quoted\"")));
            QCoro::waitFor(store.setString(QStringLiteral("numeric_text"), QStringLiteral("120")));
            // The null QString inside the list comes back as an empty string; Qt treats the two as
            // equal in comparisons, so the check below holds.
            QCoro::waitFor(store.setStringList(QStringLiteral("list"), {QStringLiteral("a"), QString()}));
            QCoro::waitFor(store.setStringList(QStringLiteral("empty_list"), {}));
        }
        PreferenceStore store(path());
        QCoro::waitFor(store.init());
        // One key for each of the nine writes above, so an entry dropped or added on the way
        // through the file shows here.
        QCOMPARE(store.keys().size(), 9);
        QCOMPARE(store.getBool(QStringLiteral("b")), std::optional<bool>(true));
        QCOMPARE(store.getInt(QStringLiteral("colour")), std::optional<qint64>(0xFFFFFFFFLL));
        QCOMPARE(store.getInt(QStringLiteral("negative")), std::optional<qint64>(-2));
        QCOMPARE(store.getDouble(QStringLiteral("whole_real")), std::optional<double>(5.0));
        QCOMPARE(store.getDouble(QStringLiteral("real")), std::optional<double>(0.04));
        QCOMPARE(store.getString(QStringLiteral("text")), std::optional<QString>(QStringLiteral("ünïcode \"quoted\"")));
        QCOMPARE(store.getString(QStringLiteral("numeric_text")), std::optional<QString>(QStringLiteral("120")));
        QCOMPARE(store.getStringList(QStringLiteral("list")),
                 std::optional<QStringList>(QStringList{QStringLiteral("a"), QString()}));
        QCOMPARE(store.getStringList(QStringLiteral("empty_list")), std::optional<QStringList>(QStringList{}));
        // Kinds stay apart: a real number is not an integer and text is not a number.
        QVERIFY_THROWS_EXCEPTION(PreferenceKindError, store.getInt(QStringLiteral("whole_real")));
        QVERIFY_THROWS_EXCEPTION(PreferenceKindError, store.getInt(QStringLiteral("numeric_text")));
        QVERIFY_THROWS_EXCEPTION(PreferenceKindError, store.getString(QStringLiteral("b")));
    }

    void removedKeysStayRemovedAfterReopen()
    {
        {
            PreferenceStore store(path());
            store.initBlocking();
            QCoro::waitFor(store.setString(QStringLiteral("gone"), QStringLiteral("x")));
            QCoro::waitFor(store.setString(QStringLiteral("kept"), QStringLiteral("y")));
            QCoro::waitFor(store.remove(QStringLiteral("gone")));
            // Deleting a key that was never stored must complete normally; waitFor would rethrow
            // an error from the task and fail the test.
            QCoro::waitFor(store.deletePreference(Preference<QString>(QStringLiteral("never_there"), {})));
        }
        PreferenceStore store(path());
        store.initBlocking();
        // Comparing the whole key list shows both that "gone" did not return and that removing it
        // left "kept" alone.
        QCOMPARE(store.keys(), QStringList{QStringLiteral("kept")});
    }

    void unflushedWritesAreWrittenWhenTheStoreIsDestroyed()
    {
        {
            PreferenceStore store(path());
            store.initBlocking();
            // The task is declared after the store and so is destroyed first. The value must
            // therefore be taken over by the store at the call itself, and the store's destructor
            // must write it out without help from the task.
            auto pending = store.setInt(QStringLiteral("late"), 7); // never awaited
        }
        PreferenceStore store(path());
        store.initBlocking();
        QCOMPARE(store.getInt(QStringLiteral("late")), std::optional<qint64>(7));
    }

    // A closed store saved what it had; what an ended run writes later stays
    // in its memory and never replaces the next run's file.
    void aClosedStoreLeavesTheFileToTheNextRun()
    {
        // Three stores use the same path and overlap in time: "first" stands for the ended run,
        // "next" for the one after it, and "reopened" only reads what is on disk at the end.
        PreferenceStore first(path());
        first.initBlocking();
        auto unflushed = first.setInt(QStringLiteral("before"), 1); // never awaited
        // Closing has to save the pending "before" value synchronously, since the next store reads
        // the file straight away.
        first.close();
        QVERIFY(first.isClosed());
        PreferenceStore next(path());
        next.initBlocking();
        QCOMPARE(next.getInt(QStringLiteral("before")), std::optional<qint64>(1));
        QCoro::waitFor(next.setInt(QStringLiteral("next"), 2));
        // A write to a closed store neither throws nor fails its task. It changes only that
        // store's memory, which the next check reads back.
        QCoro::waitFor(first.setInt(QStringLiteral("after"), 3));
        QCOMPARE(first.getInt(QStringLiteral("after")), std::optional<qint64>(3));
        // Even an explicit flush must not write here. "first" never saw the key "next", so saving
        // its memory would wipe that value from the file.
        first.flushBlocking();
        PreferenceStore reopened(path());
        reopened.initBlocking();
        QCOMPARE(reopened.getInt(QStringLiteral("next")), std::optional<qint64>(2));
        QCOMPARE(reopened.getInt(QStringLiteral("after")), std::nullopt);
    }

    void aWriteIsVisibleBeforeItCompletes()
    {
        PreferenceStore store(path());
        store.initBlocking();
        // The call updates memory before it returns, so containsKey sees the key although nothing
        // has waited for the disk yet.
        auto task = store.setString(QStringLiteral("k"), QStringLiteral("v"));
        QVERIFY(store.containsKey(QStringLiteral("k")));
        QVERIFY(store.hasPendingWrites());
        QCoro::waitFor(store.flushPendingWrites());
        QVERIFY(!store.hasPendingWrites());
        // The flush has already finished this write, and waiting on the task now would surface an
        // error it had kept.
        QCoro::waitFor(task);
    }

    void theFileIsReplacedWholeAndHoldsTypedJson()
    {
        // The tasks returned in the loop are dropped on purpose of the check: writes proceed
        // without anyone holding their task, and one flush covers all 201 of them.
        PreferenceStore store(path());
        store.initBlocking();
        for (int i = 0; i < 200; ++i)
            store.setString(QStringLiteral("key_%1").arg(i), QString(200, QLatin1Char('x')));
        store.setDouble(QStringLiteral("real"), 2.0);
        QCoro::waitFor(store.flushPendingWrites());
        // Hidden files are listed as well, so a temporary file with a leading dot would also be
        // found.
        const QStringList files = QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files, QStringList{QStringLiteral("preferences.json")}); // no temporary left behind
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file must start and end with the object's braces, which rules out a truncated tail
        // and also a trailing newline.
        QVERIFY(bytes.startsWith('{') && bytes.endsWith('}'));
        QVERIFY(bytes.contains("\"real\":2.0"));
    }

    void aFailedWriteReachesTheCallerAndTheFlushStillCompletes()
    {
        // The folder cannot be created: its parent is a regular file.
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        // An empty regular file takes the place of a folder, so creating blocker/sub fails without
        // depending on permissions or on the user running the test.
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        PreferenceStore store(blocker + QStringLiteral("/sub/preferences.json"));
        store.initBlocking();
        // The task is kept in a variable because the failure is reported there. The flush below
        // waits for the attempt to end but does not throw its error.
        auto failing = store.setBool(QStringLiteral("k"), true);
        QCoro::waitFor(store.flushPendingWrites());
        QVERIFY(test::failsWith<PreferenceWriteError>(std::move(failing)));
        QCOMPARE(store.getBool(QStringLiteral("k")), std::optional<bool>(true)); // memory keeps it
        QCoro::waitFor(store.flushPendingWrites()); // nothing outstanding: completes at once
    }

    void anUnreadableFileIsSetAsideAndTheStoreStartsEmpty()
    {
        writeRaw("{not json");
        PreferenceStore store(path());
        store.initBlocking();
        QVERIFY(store.keys().isEmpty());
        QFile aside(path() + QStringLiteral(".corrupt"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // The set-aside copy must be byte for byte what was in the file, so that a user's settings
        // can still be recovered by hand.
        QCOMPARE(aside.readAll(), QByteArray("{not json"));
    }

    // A file that is there but cannot be read (permissions, an I/O error, a
    // folder in its place) is never replaced: the store works from memory,
    // saves nothing this run and says why; the file holds every setting after.
    void aFileThatCannotBeReadIsNeverReplaced_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("read error") << "read error";
        QTest::newRow("a folder in its place") << "folder";
    }
    void aFileThatCannotBeReadIsNeverReplaced()
    {
        QFETCH(QString, how);
        const QByteArray stored("{\"device_id\":\"d-1\",\"signed_in\":true}");
        // Stays empty in the folder row, where the store's ordinary reading meets a real folder.
        // Only the other row replaces the reading with a function that fails.
        PreferenceStore::FileReader reader;
        if (how == QLatin1String("folder")) {
            QDir().mkpath(path()); // a folder where the file should be
        } else {
            writeRaw(stored);
            // Returning nullopt with an error text means that the read itself failed, which is
            // different from bytes that were read but do not parse. The file on disk stays intact,
            // so the last check can compare it with the stored bytes.
            reader = [](const QString &, QString *error) -> std::optional<QByteArray> {
                *error = QStringLiteral("Input/output error");
                return std::nullopt;
            };
        }
        {
            // The block makes the destructor part of the test: the file is compared only after the
            // flushes and the destruction have both had their chance to write.
            PreferenceStore store(path(), reader);
            store.initBlocking();
            QVERIFY(store.savesDisabled());
            QVERIFY2(store.loadProblem().contains(path()), qPrintable(store.loadProblem()));
            // The file does contain a device_id, but the store could not read it and must not
            // pretend to know it.
            QCOMPARE(store.getString(QStringLiteral("device_id")), std::nullopt);
            // The app keeps running: writes land in memory and succeed.
            auto write = store.setString(QStringLiteral("device_id"), QStringLiteral("new"));
            QCoro::waitFor(store.flushPendingWrites());
            // Completes without an exception even though nothing reaches the disk; callers are not
            // meant to handle a failure for every setting they change.
            QCoro::waitFor(std::move(write));
            QCOMPARE(store.getString(QStringLiteral("device_id")), std::optional<QString>(QStringLiteral("new")));
            store.flushBlocking();
        } // nor on exit
        // The folder must still be there, and is then removed here because init() cannot delete it
        // and later tests need a file at this path.
        if (how == QLatin1String("folder")) {
            QVERIFY(QFileInfo(path()).isDir());
            QDir(path()).removeRecursively();
            return;
        }
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), stored);
    }

    // A damaged file is set aside and the store says that settings were reset.
    void aDamagedFileIsReported()
    {
        writeRaw("{not json");
        PreferenceStore store(path());
        store.initBlocking();
        // Damage and a failed read lead to different states. After damage the bad file has been
        // moved away, so saving stays on and a reset is reported; after a failed read saving is
        // turned off to protect the file.
        QVERIFY(store.settingsReset());
        QVERIFY(!store.savesDisabled());
        QVERIFY(store.loadProblem().contains(QLatin1String("settings were reset")));
        QVERIFY(store.loadProblem().contains(path() + QStringLiteral(".corrupt")));
    }

    void entriesOfUnknownKindsAreSkipped()
    {
        // The document is valid JSON, so it is not set aside; only entries that fit no preference
        // kind are dropped. "mixed" is dropped whole because of its number 2, not shortened to its
        // text element.
        writeRaw("{\"ok\":1,\"nested\":{\"a\":1},\"mixed\":[\"a\",2],\"nothing\":null}");
        PreferenceStore store(path());
        store.initBlocking();
        QCOMPARE(store.keys(), QStringList{QStringLiteral("ok")});
    }

    void trickyTextsSurviveAReopen()
    {
        // The third text is used again below as a key, so key names pass through the same escaping
        // and UTF-8 encoding as values. The last one is a null string and comes back as an empty
        // one.
        const QStringList texts{QStringLiteral("quote \" backslash \\ slash /"),
                                QStringLiteral("tab\tnewline\ncr\r bell\x07 nul-free"),
                                QString::fromUtf8("ümlaut 漢字 😀"), QString()};
        {
            PreferenceStore store(path());
            store.initBlocking();
            for (int i = 0; i < texts.size(); ++i)
                store.setString(QStringLiteral("t%1").arg(i), texts.at(i));
            store.setStringList(QStringLiteral("list"), texts);
            // None of these tasks is awaited; the end of the block has to write them all.
            store.setString(texts.at(2), QStringLiteral("non-ascii key"));
        }
        PreferenceStore store(path());
        store.initBlocking();
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(store.getString(QStringLiteral("t%1").arg(i)), std::optional<QString>(texts.at(i)));
        QCOMPARE(store.getStringList(QStringLiteral("list")), std::optional<QStringList>(texts));
        QCOMPARE(store.getString(texts.at(2)), std::optional<QString>(QStringLiteral("non-ascii key")));
    }

    void aLoneSurrogateIsWrittenAsTheReplacementCharacter()
    {
        {
            PreferenceStore store(path());
            store.initBlocking();
            // 0xD83D followed directly by 0xDE00 would be a valid pair for one emoji. The "x"
            // between them leaves two halves with no UTF-8 form, and each is replaced by U+FFFD.
            store.setString(QStringLiteral("t"), QString(QChar(0xD83D)) + QStringLiteral("x") + QChar(0xDE00));
        }
        PreferenceStore store(path());
        store.initBlocking();
        QCOMPARE(store.getString(QStringLiteral("t")), std::optional<QString>(QString::fromUtf8("\uFFFDx\uFFFD")));
    }

    // The bytes the store writes for each kind of value, as the JSON library
    // it wrote through before wrote them, and the same value read back.
    void writtenBytes_data()
    {
        // Each row pairs a value with the complete file expected for it under the key "k", so a
        // change in spacing or number format fails even when the value would still read back
        // correctly.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("file");
        const auto text = [](const QString &t) { return QVariant(t); };
        QTest::newRow("true") << QVariant(true) << QByteArray("{\"k\":true}");
        QTest::newRow("false") << QVariant(false) << QByteArray("{\"k\":false}");
        // The two limits of qint64 need all 19 digits; a detour through double, which holds about
        // 15 to 17 significant digits, would alter them.
        QTest::newRow("int min") << QVariant::fromValue(std::numeric_limits<qint64>::min())
                                 << QByteArray("{\"k\":-9223372036854775808}");
        QTest::newRow("int max") << QVariant::fromValue(std::numeric_limits<qint64>::max())
                                 << QByteArray("{\"k\":9223372036854775807}");
        // The ".0" is what marks the number as a real when it is read back.
        QTest::newRow("whole real") << QVariant(5.0) << QByteArray("{\"k\":5.0}");
        QTest::newRow("short real") << QVariant(0.04) << QByteArray("{\"k\":0.04}");
        // The exponent has at least two digits, so 1e-7 is written as 1e-07.
        QTest::newRow("tiny real") << QVariant(1e-7) << QByteArray("{\"k\":1e-07}");
        QTest::newRow("huge real") << QVariant(1.5e300) << QByteArray("{\"k\":1.5e+300}");
        QTest::newRow("negative real") << QVariant(-2.75) << QByteArray("{\"k\":-2.75}");
        QTest::newRow("empty text") << text(QString()) << QByteArray("{\"k\":\"\"}");
        // The quote, the backslash and the five control characters with a short form are escaped;
        // the slash is written as it is.
        QTest::newRow("escapes") << text(QStringLiteral("q\" b\\ s/ \b\f\n\r\t"))
                                 << QByteArray("{\"k\":\"q\\\" b\\\\ s/ \\b\\f\\n\\r\\t\"}");
        QTest::newRow("other control characters")
            << text(QString(QChar(0x01)) + QChar(0x1F) + QChar(0x7F) + QChar(0x1B))
            << QByteArray("{\"k\":\"\\u0001\\u001f\x7f\\u001b\"}");
        QTest::newRow("two, three and four bytes") << text(QString::fromUtf8("é漢😀"))
                                                   << QByteArray("{\"k\":\"\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80\"}");
        QTest::newRow("lone surrogates") << text(QString(QChar(0xDE00)) + QChar('x') + QChar(0xD83D))
                                         << QByteArray("{\"k\":\"\xEF\xBF\xBDx\xEF\xBF\xBD\"}");
        QTest::newRow("empty list") << QVariant(QStringList{}) << QByteArray("{\"k\":[]}");
        QTest::newRow("list") << QVariant(QStringList{QStringLiteral("a"), QString(), QString::fromUtf8("é\"")})
                              << QByteArray("{\"k\":[\"a\",\"\",\"\xC3\xA9\\\"\"]}");
    }

    void writtenBytes()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, file);
        {
            PreferenceStore store(path());
            store.initBlocking();
            // The write goes through the untyped setValue, which lets one test body serve every
            // kind of value in the table.
            store.setValue(QStringLiteral("k"), preferenceValueFromVariant(value));
            store.flushBlocking();
        }
        QFile written(path());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), file);
        PreferenceStore store(path());
        store.initBlocking();
        const std::optional<PreferenceValue> read = store.value(QStringLiteral("k"));
        QVERIFY(read.has_value());
        const PreferenceValue expected = preferenceValueFromVariant(value);
        // The kind is compared separately so that a real returning as an integer is reported as a
        // wrong kind and not only as an unequal value.
        QCOMPARE(preferenceValueKind(*read), preferenceValueKind(expected));
        // This row cannot read back what was set, because the replacement character is what the
        // file holds. The tag is compared through QByteArray, since comparing two char pointers
        // would compare addresses.
        if (QTest::currentDataTag() == QByteArray("lone surrogates"))
            QCOMPARE(std::get<QString>(*read), QString::fromUtf8("\uFFFDx\uFFFD"));
        else
            QVERIFY(*read == expected);
    }

    void fileSyntax_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("keys"); // empty: unreadable, set aside
        QTest::newRow("escapes") << QByteArray("{\"e\":\"\\u00e9\\ud83d\\ude00\\n\"}") << QStringList{"e"};
        QTest::newRow("white space") << QByteArray(" {\n \"a\" : 1 ,\t\"b\":[ \"x\" , \"y\" ] }\n") << QStringList{"a", "b"};
        QTest::newRow("exponent is real") << QByteArray("{\"r\":1e3}") << QStringList{"r"};
        QTest::newRow("nested values skipped") << QByteArray("{\"o\":{\"p\":[1,{\"q\":null}]},\"k\":true}")
                                               << QStringList{"k"};
        // 9223372036854775808 is one more than the largest qint64. Such an entry is left out,
        // neither wrapped nor turned into a real, and "k" beside it is still read.
        QTest::newRow("integer beyond 64 bits skipped") << QByteArray("{\"big\":9223372036854775808,\"k\":1}")
                                                        << QStringList{"k"};
        QTest::newRow("integer beyond any 64 bits skipped")
            << QByteArray("{\"big\":123456789012345678901234,\"k\":1}") << QStringList{"k"};
        // 64 nested arrays are still parsed, and the value is then skipped because it is not a
        // list of texts. The row with 200 levels shows that too much depth makes the whole file
        // unreadable and not just the entry.
        QTest::newRow("nesting at the limit") << QByteArray("{\"a\":" + QByteArray(64, '[') + QByteArray(64, ']') + ",\"k\":1}")
                                              << QStringList{"k"};
        QTest::newRow("empty object") << QByteArray("{}") << QStringList{};
        // A file of zero bytes is not a valid JSON document, so it is treated as damaged, unlike
        // "{}", which is a readable file with no keys.
        QTest::newRow("empty file") << QByteArray("") << QStringList{"<unreadable>"};
        QTest::newRow("trailing comma") << QByteArray("{\"a\":1,}") << QStringList{"<unreadable>"};
        QTest::newRow("trailing garbage") << QByteArray("{\"a\":1} x") << QStringList{"<unreadable>"};
        QTest::newRow("bad escape") << QByteArray("{\"a\":\"\\q\"}") << QStringList{"<unreadable>"};
        QTest::newRow("unterminated") << QByteArray("{\"a\":\"abc") << QStringList{"<unreadable>"};
        QTest::newRow("deep nesting") << QByteArray("{\"a\":" + QByteArray(200, '[') + QByteArray(200, ']') + "}")
                                      << QStringList{"<unreadable>"};
    }

    void fileSyntax()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, keys);
        writeRaw(file);
        PreferenceStore store(path());
        store.initBlocking();
        // The single entry "<unreadable>" marks a row whose file must be rejected. An empty key
        // list means something else: the file is accepted and holds no keys.
        const bool unreadable = keys == QStringList{QStringLiteral("<unreadable>")};
        QCOMPARE(QFile::exists(path() + QStringLiteral(".corrupt")), unreadable);
        QFile::remove(path() + QStringLiteral(".corrupt"));
        QStringList actual = store.keys();
        // Sorting removes any dependence on the order in which the store returns its keys; the
        // lists in the table are written in sorted order to match.
        actual.sort();
        QCOMPARE(actual, unreadable ? QStringList{} : keys);
        if (store.containsKey(QStringLiteral("e")))
            QCOMPARE(store.getString(QStringLiteral("e")), std::optional<QString>(QString::fromUtf8("é😀\n")));
        // 1e3 has no decimal point, yet its exponent makes it a real, so getDouble must return
        // 1000.0.
        if (store.containsKey(QStringLiteral("r")))
            QCOMPARE(store.getDouble(QStringLiteral("r")), std::optional<double>(1000.0));
    }

    // A file as the store wrote it before its writer changed: every kind, the
    // integer limits, whole and tiny reals, escapes and texts beyond ASCII.
    void aFileFromTheEarlierWriterOpensUnchanged()
    {
        // PREFERENCE_TEST_DATA has to expand to a string literal, because it is joined with the
        // file name at compile time. The fixture is copied to the temporary path, so the rewriting
        // below never touches it.
        QFile fixture(QStringLiteral(PREFERENCE_TEST_DATA "/preferences_earlier_writer.json"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        writeRaw(fixture.readAll());
        // The explicit qint64 casts fix which alternative of PreferenceValue is chosen; the kind
        // comparison below depends on that.
        const QList<std::pair<QString, PreferenceValue>> expected{
            {QStringLiteral("pref_auto_login"), true},
            {QStringLiteral("pref_hide_clock"), false},
            {QStringLiteral("pref_zero"), qint64(0)},
            {QStringLiteral("pref_offset_ms"), qint64(-250)},
            {QStringLiteral("pref_subtitle_colour"), qint64(0xFFFFFFFFLL)},
            {QStringLiteral("pref_int_max"), std::numeric_limits<qint64>::max()},
            {QStringLiteral("pref_int_min"), std::numeric_limits<qint64>::min()},
            {QStringLiteral("pref_whole_real"), 5.0},
            {QStringLiteral("pref_real"), 0.04},
            {QStringLiteral("pref_tiny_real"), 1e-7},
            {QStringLiteral("pref_huge_real"), 1.5e300},
            {QStringLiteral("pref_negative_real"), -2.75},
            {QStringLiteral("pref_numeric_text"), QStringLiteral("120")},
            {QStringLiteral("pref_empty_text"), QString()},
            {QStringLiteral("pref_tricky_text"),
             QStringLiteral("quote \" backslash \\ slash / tab\tnewline\ncr\r bell\x07")},
            {QStringLiteral("pref_unicode_text"), QString::fromUtf8("ümlaut 漢字 😀")},
            {QStringLiteral("pref_lone_surrogate"), QString::fromUtf8("\uFFFDx")},
            {QStringLiteral("pref_empty_list"), QStringList{}},
            {QStringLiteral("pref_list"), QStringList{QStringLiteral("a"), QString(), QString::fromUtf8("é\"")}},
            {QString::fromUtf8("schlüssel_漢"), QStringLiteral("non-ascii key")},
        };
        // Read as stored, then once more after the store has written the file itself.
        for (int pass = 0; pass < 2; ++pass) {
            // The first pass reads the fixture's bytes and the second reads what the store wrote
            // at the end of the first, so both forms must give the same values.
            PreferenceStore store(path());
            store.initBlocking();
            // Together with the lookups below, the equal count shows that the file yields no keys
            // beyond the expected ones.
            QCOMPARE(store.keys().size(), expected.size());
            for (const auto &[key, value] : expected) {
                const std::optional<PreferenceValue> actual = store.value(key);
                QVERIFY2(actual.has_value(), qPrintable(key));
                QCOMPARE(preferenceValueKind(*actual), preferenceValueKind(value));
                QVERIFY2(*actual == value, qPrintable(key));
            }
            // pref_auto_login is already true, so the write leaves the expected values valid for
            // the second pass.
            QCoro::waitFor(store.setBool(QStringLiteral("pref_auto_login"), true)); // rewrites the file
        }
    }

    void anUnopenedStore()
    {
        // init() is left out deliberately. A typed read answers with the default, here 4, while
        // the untyped calls throw at once, before any task could be awaited.
        PreferenceStore store(path());
        QCOMPARE(store.get(Preference<qint64>(QStringLiteral("k"), 4)), 4);
        QVERIFY_THROWS_EXCEPTION(PreferenceStateError, store.containsKey(QStringLiteral("k")));
        QVERIFY_THROWS_EXCEPTION(PreferenceStateError, store.setString(QStringLiteral("k"), QString()));
        QVERIFY_THROWS_EXCEPTION(PreferenceStateError, store.remove(QStringLiteral("k")));
        // Typed writes fail through their task instead.
        auto task = store.set(Preference<bool>(QStringLiteral("k"), false), true);
        QString message;
        QVERIFY(test::failsWith<PreferenceStateError>(std::move(task), &message));
        QCOMPARE(message, QStringLiteral("PreferenceStore not initialized. Call init() first."));
    }

    void typedReadRules_data()
    {
        QTest::addColumn<QByteArray>("stored"); // JSON value, empty for absent
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("defaultValue");
        QTest::addColumn<QVariant>("expected");
        const int Int = int(PreferenceKind::Int), Double = int(PreferenceKind::Double),
                  Bool = int(PreferenceKind::Bool), Text = int(PreferenceKind::String),
                  List = int(PreferenceKind::StringList);
        // The default of 7 matches none of the stored values, so a result of 7 shows that the
        // stored value was refused.
        const QVariant d7 = QVariant::fromValue<qint64>(7);
        auto i = [](qint64 v) { return QVariant::fromValue<qint64>(v); };
        // Six hex digits carry no alpha, so FF is put in front: 336699 becomes FF336699. Eight
        // digits already include alpha and are taken as they stand.
        QTest::newRow("colour #RRGGBB is opaque") << QByteArray("\"#336699\"") << Int << d7 << i(0xFF336699LL);
        QTest::newRow("colour AARRGGBB") << QByteArray("\"80336699\"") << Int << d7 << i(0x80336699LL);
        QTest::newRow("colour #AARRGGBB") << QByteArray("\"#80336699\"") << Int << d7 << i(0x80336699LL);
        // Length decides before the digits do: "100000" has six characters and is read as the
        // colour 0xFF100000, not as one hundred thousand. "1000" has four and is read as decimal.
        QTest::newRow("six digits are a colour") << QByteArray("\"100000\"") << Int << d7 << i(0xFF100000LL);
        QTest::newRow("four digits are decimal") << QByteArray("\"1000\"") << Int << d7 << i(1000);
        QTest::newRow("eight digits are hex") << QByteArray("\"12345678\"") << Int << d7 << i(0x12345678LL);
        QTest::newRow("not hex, not decimal") << QByteArray("\"#GGHHII\"") << Int << d7 << d7;
        QTest::newRow("decimal with blanks") << QByteArray("\" -42 \"") << Int << d7 << i(-42);
        // Six characters long, but the minus sign is no hex digit, so the colour reading does not
        // apply and the text is read as decimal.
        QTest::newRow("signed six chars stay decimal") << QByteArray("\"-12345\"") << Int << d7 << i(-12345);
        QTest::newRow("real under int truncates") << QByteArray("3.7") << Int << d7 << i(3);
        // Truncation goes towards zero, so -3.7 gives -3, where rounding down would give -4.
        QTest::newRow("negative real truncates to zero") << QByteArray("-3.7") << Int << d7 << i(-3);
        QTest::newRow("list under int") << QByteArray("[\"1\"]") << Int << d7 << d7;
        QTest::newRow("bool under int") << QByteArray("true") << Int << d7 << d7;
        QTest::newRow("absent int") << QByteArray() << Int << d7 << d7;
        QTest::newRow("int under double") << QByteArray("5") << Double << QVariant(1.5) << QVariant(5.0);
        QTest::newRow("text under double") << QByteArray("\"2.25\"") << Double << QVariant(1.5) << QVariant(2.25);
        QTest::newRow("bad text under double") << QByteArray("\"x\"") << Double << QVariant(1.5) << QVariant(1.5);
        // The words true and false are accepted in any mix of cases tried here, but the text "1"
        // is not taken for true and falls back to the default.
        QTest::newRow("text TRUE under bool") << QByteArray("\"TRUE\"") << Bool << QVariant(false) << QVariant(true);
        QTest::newRow("text False under bool") << QByteArray("\"False\"") << Bool << QVariant(true) << QVariant(false);
        QTest::newRow("text 1 under bool") << QByteArray("\"1\"") << Bool << QVariant(false) << QVariant(false);
        QTest::newRow("int under bool") << QByteArray("1") << Bool << QVariant(true) << QVariant(true);
        // Conversion works from text to number but not the other way: a stored 5 read as text
        // gives the default "d", not "5".
        QTest::newRow("number under text") << QByteArray("5") << Text << QVariant(QStringLiteral("d")) << QVariant(QStringLiteral("d"));
        QTest::newRow("list under text") << QByteArray("[\"a\"]") << Text << QVariant(QStringLiteral("d")) << QVariant(QStringLiteral("d"));
        QTest::newRow("text under list") << QByteArray("\"a\"") << List << QVariant(QStringList{QStringLiteral("d")})
                                         << QVariant(QStringList{QStringLiteral("d")});
    }

    void typedReadRules()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, kind);
        QFETCH(QVariant, defaultValue);
        QFETCH(QVariant, expected);
        // An empty column means that the key is absent. A stored empty text would be two quote
        // characters and therefore not empty here.
        writeRaw(stored.isEmpty() ? QByteArray("{}") : "{\"k\":" + stored + "}");
        PreferenceStore store(path());
        store.initBlocking();
        const QString key = QStringLiteral("k");
        QVariant actual;
        // The preference type is a template argument, so the kind from the table has to be turned
        // into a separate call for each type.
        switch (PreferenceKind(kind)) {
        case PreferenceKind::Int:
            actual = QVariant::fromValue(store.get(Preference<qint64>(key, defaultValue.toLongLong())));
            break;
        case PreferenceKind::Double:
            actual = store.get(Preference<double>(key, defaultValue.toDouble()));
            break;
        case PreferenceKind::Bool:
            actual = store.get(Preference<bool>(key, defaultValue.toBool()));
            break;
        case PreferenceKind::String:
            actual = store.get(Preference<QString>(key, defaultValue.toString()));
            break;
        default:
            actual = store.get(Preference<QStringList>(key, defaultValue.toStringList()));
        }
        QCOMPARE(actual, expected);
    }

    void enumReadRules_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("expected");
        // Fruit::apple is the default in the test body, so the rows that expect apple are the ones
        // whose stored value is not accepted.
        QTest::newRow("name") << QByteArray("\"cherry\"") << int(Fruit::cherry);
        QTest::newRow("trailing underscore kept") << QByteArray("\"short_\"") << int(Fruit::short_);
        QTest::newRow("without underscore unknown") << QByteArray("\"short\"") << int(Fruit::apple);
        QTest::newRow("case-sensitive") << QByteArray("\"Cherry\"") << int(Fruit::apple);
        QTest::newRow("empty") << QByteArray("\"\"") << int(Fruit::apple);
        // 2 is the numeric value of Fruit::cherry. The expected apple shows that a stored number
        // is not used as an index into the names.
        QTest::newRow("not text") << QByteArray("2") << int(Fruit::apple);
    }

    void enumReadRules()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, expected);
        writeRaw("{\"fruit\":" + stored + "}");
        PreferenceStore store(path());
        store.initBlocking();
        QCOMPARE(int(store.get(EnumPreference<Fruit>(QStringLiteral("fruit"), Fruit::apple))), expected);
        // An unknown name is left as it is.
        QCOMPARE(store.value(QStringLiteral("fruit")).has_value(), true);
    }

    void enumWritesTheValueName()
    {
        PreferenceStore store(path());
        store.initBlocking();
        const EnumPreference<Fruit> fruit(QStringLiteral("fruit"), Fruit::apple);
        QCoro::waitFor(store.set(fruit, Fruit::short_));
        // The untyped read shows the text actually stored, names[1] with its underscore, and the
        // typed read after it shows that this text maps back to the same enumerator.
        QCOMPARE(store.getString(QStringLiteral("fruit")), std::optional<QString>(QStringLiteral("short_")));
        QCOMPARE(store.get(fruit), Fruit::short_);
    }

    void retiredAutoLoginValueIsRewritten()
    {
        writeRaw("{\"pref_auto_login_behavior\":\"specificUser\"}");
        PreferenceStore store(path());
        store.initBlocking();
        // The default is lastUser, so a result of currentUser can only come from translating the
        // old text "specificUser" and not from falling back.
        const EnumPreference<LoginBehavior> behavior(QStringLiteral("pref_auto_login_behavior"), LoginBehavior::lastUser);
        // This read also changes the store: it replaces the retired text with the current name.
        // The getString check has to come after it, since it looks for that replacement.
        QCOMPARE(store.get(behavior), LoginBehavior::currentUser);
        QCOMPARE(store.getString(QStringLiteral("pref_auto_login_behavior")),
                 std::optional<QString>(QStringLiteral("currentUser")));
    }

    void unsupportedVariantIsAnArgumentError()
    {
        try {
            preferenceValueFromVariant(QVariant(QPoint(1, 2)));
            QFAIL("expected an argument error");
        } catch (const PreferenceArgumentError &error) {
            QCOMPARE(QString::fromLatin1(error.what()), QStringLiteral("Unsupported preference type: QPoint"));
        }
        // A plain int is widened to the store's integer kind, and a QVariantList whose elements
        // are texts is accepted as a string list.
        QCOMPARE(preferenceValueKind(preferenceValueFromVariant(QVariant(3))), PreferenceKind::Int);
        QCOMPARE(preferenceValueKind(preferenceValueFromVariant(QVariant(QVariantList{QStringLiteral("a")}))),
                 PreferenceKind::StringList);
    }
};

// The class declares Q_OBJECT inside a .cpp file, so the .moc include has to stay below the class
// definition; without it the slots' meta-object code would not be linked.
TARVO_TEST_GUILESS_MAIN(PreferenceStoreTest)
#include "test_preference_store.moc"
