// Voice search over a scripted recogniser and this platform's own backend:
// one session at a time, phrases trimmed, the recogniser's errors and the
// errors the controller sets itself.
#include "data/services/voice_search_controller.h"

#include "fakes/await_task.h"

#include "test_registry.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// The test plays the microphone: this keeps the callbacks the controller hands over, and the test
// calls them when a phrase or an error is due. No method awaits anything, so each call runs to its
// end at once and the order of events is fixed.
class ScriptedRecognizer final : public SpeechRecognizer {
public:
    bool available = true;
    bool listenFails = false;
    int prepared = 0;
    // Counts only the listens that got past listenFails, so a start that opens no new session
    // shows as an unchanged number.
    int sessions = 0;
    ErrorCallback onError;
    StatusCallback onStatus;
    ResultCallback onResult;
    ListenOptions options;

    // Stores both callbacks even when it answers false. prepared grows on each call, which is how
    // the test sees whether the controller prepares again.
    QCoro::Task<bool> initialize(ErrorCallback error, StatusCallback status) override
    {
        ++prepared;
        onError = std::move(error);
        onStatus = std::move(status);
        co_return available;
    }
    QCoro::Task<void> listen(ResultCallback result, ListenOptions chosen) override
    {
        // Thrown inside a coroutine, the exception is kept in the task and reaches the caller at
        // its await. It comes before the count and the status, so a failed listen leaves sessions
        // at 0 and never reports listening.
        if (listenFails)
            throw std::runtime_error("microphone busy");
        ++sessions;
        onResult = std::move(result);
        options = chosen;
        // onStatus is filled by initialize alone, so listen and stop both depend on it having run
        // first.
        onStatus(QStringLiteral("listening"));
        co_return;
    }
    QCoro::Task<void> stop() override
    {
        onStatus(QStringLiteral("done"));
        co_return;
    }
    QCoro::Task<void> cancel() override { co_return; }
};

} // namespace

class TestVoiceSearch : public QObject {
    Q_OBJECT

private slots:
    void oneSessionAndItsPhrases()
    {
        auto recognizer = std::make_shared<ScriptedRecognizer>();
        VoiceSearchController voice(recognizer);
        QStringList phrases;
        const auto onPhrase = [&phrases](const QString &text, bool isFinal) { phrases << text + (isFinal ? "!" : ""); };
        QCOMPARE(awaitTask(voice.startListening(QStringLiteral("en_US"), onPhrase)), VoiceSearchStartResult::listeningStarted);
        // A start during a running session gives the same answer as the first one, yet sessions
        // stays at 1.
        QCOMPARE(awaitTask(voice.startListening(QStringLiteral("en_US"), onPhrase)), VoiceSearchStartResult::listeningStarted);
        QCOMPARE(recognizer->sessions, 1);
        QVERIFY(voice.isListening());
        QCOMPARE(recognizer->options.localeId, QStringLiteral("en_US"));
        QCOMPARE(recognizer->options.listenFor, std::chrono::seconds(30));
        QCOMPARE(recognizer->options.pauseFor, std::chrono::seconds(3));

        // Three results give two phrases: "  dune " arrives as "dune", and the result made of
        // blanks alone never reaches onPhrase. The exclamation mark stands for isFinal.
        recognizer->onResult(QStringLiteral("  dune "), false);
        recognizer->onResult(QStringLiteral("   "), false);
        recognizer->onResult(QStringLiteral("dune part two"), true);
        QCOMPARE(phrases, (QStringList{"dune", "dune part two!"}));

        // A recogniser error ends the session with its text as code and message.
        QSignalSpy changes(&voice, &VoiceSearchController::changed);
        recognizer->onError(QStringLiteral("error_no_match"), false);
        QCOMPARE(voice.errorCode(), std::optional<QString>(QStringLiteral("error_no_match")));
        QCOMPARE(voice.errorMessage(), std::optional<QString>(QStringLiteral("error_no_match")));
        QVERIFY(!voice.isListening());
        // The spy was made after the session had begun, so it counts only signals from the error
        // on. This is a lower bound; more notifications would pass too.
        QVERIFY(changes.count() >= 2);

        // The next start clears the error and reuses the prepared recogniser.
        QCOMPARE(awaitTask(voice.startListening(QStringLiteral("en_US"), onPhrase)), VoiceSearchStartResult::listeningStarted);
        QCOMPARE(voice.errorCode(), std::nullopt);
        QCOMPARE(recognizer->prepared, 1);
        awaitTask(voice.stopListening());
        QVERIFY(!voice.isListening());
    }

    // permission and result travel as int. Each row must stream its values in column order and
    // with the column's type, which QtTest checks only at run time.
    void startFailures_data()
    {
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("listenFails");
        QTest::addColumn<int>("permission");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("recogniser unavailable") << false << false << int(MicrophonePermission::granted)
                                                << int(VoiceSearchStartResult::unavailable) << "speech_unavailable"
                                                << "Speech recognition is unavailable on this device.";
        // The code is fixed, but the message is the text of the exception that listen throws.
        QTest::newRow("listening fails") << true << true << int(MicrophonePermission::granted)
                                         << int(VoiceSearchStartResult::failed) << "speech_listen_failed" << "microphone busy";
        // The recogniser itself would work in both permission rows, so the permission answer is
        // the only cause of failure.
        QTest::newRow("permission denied") << true << false << int(MicrophonePermission::denied)
                                           << int(VoiceSearchStartResult::permissionDenied) << "permission_denied"
                                           << "Microphone permission is denied.";
        QTest::newRow("permission denied for good")
            << true << false << int(MicrophonePermission::permanentlyDenied)
            << int(VoiceSearchStartResult::permissionDeniedPermanently) << "permission_permanently_denied"
            << "Microphone permission is permanently denied.";
    }

    void startFailures()
    {
        QFETCH(bool, available);
        QFETCH(bool, listenFails);
        QFETCH(int, permission);
        QFETCH(int, result);
        QFETCH(QString, code);
        QFETCH(QString, message);
        auto recognizer = std::make_shared<ScriptedRecognizer>();
        recognizer->available = available;
        recognizer->listenFails = listenFails;
        const auto answer = MicrophonePermission(permission);
        // The capture lives in the lambda object and not in the coroutine frame. That is enough
        // here because the body runs through without suspending.
        VoiceSearchController voice(recognizer, [answer]() -> QCoro::Task<MicrophonePermission> { co_return answer; });
        // The phrase callback is left empty, as none of these starts gets as far as a result.
        QCOMPARE(int(awaitTask(voice.startListening(QStringLiteral("en"), {}))), result);
        QCOMPARE(voice.errorCode(), std::optional<QString>(code));
        QCOMPARE(voice.errorMessage(), std::optional<QString>(message));
        QVERIFY(!voice.isListening());
        QVERIFY(!voice.isInitializing());
    }

    void thisPlatformHasNoRecogniser()
    {
        VoiceSearchController voice(platformSpeechRecognizer());
        QCOMPARE(awaitTask(voice.startListening(QStringLiteral("en"), {})), VoiceSearchStartResult::unavailable);
        QCOMPARE(voice.errorCode(), std::optional<QString>(QStringLiteral("speech_unavailable")));
        QVERIFY(!voice.isAvailable());
        voice.dispose();
    }
};

TARVO_TEST_GUILESS_MAIN(TestVoiceSearch)
#include "test_voice_search.moc"
