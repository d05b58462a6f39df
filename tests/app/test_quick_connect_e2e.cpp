// The sign-in page as main composes the application, against the loopback
// fake Jellyfin server: its arrow keys between the fields, the Sign In button
// and the Password toggle, for a user picked from the picker (the name given)
// and for a new one; an arrow pressed as a refused password lands goes on
// from the password field the refusal focused; Backspace after a refused
// password deletes in the field, on TV too; and Quick Connect after a
// refused password, pressed once by keys or by a click, shows a new code
// whose approval signs the user in.
// TARVO_E2E_LAYOUT=tv|desktop|phone picks the form (ctest runs desktop and
// tv); with TARVO_E2E_SHOTS=<folder> the page after the refusal and with the
// new code is saved as PNGs.

#include "app/tarvo_application.h"
#include "application_start.h"
#include "auth/repositories/server_repository.h"
#include "auth/repositories/session_repository.h"
#include "ui/screens/auth/login_screen_model.h"
#include "util/services/service_registry.h"
#include "ui/navigation/app_router.h"
#include "ui/navigation/navigation_system.h"

#include "fakes/fake_media_server.h"
#include "quick_items.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace tarvo;
using namespace tarvo::test;

namespace {

// Runs a call when the event posted to it arrives, ahead of every event
// posted at the normal priority: as a key waiting for the window is handled
// before what the turn that handled a server's answer left for later.
class CallAheadOfLaterWork final : public QObject {
public:
    explicit CallAheadOfLaterWork(std::function<void()> call) : m_call(std::move(call)) {}
    void post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority); }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        m_call();
        return true;
    }

private:
    std::function<void()> m_call;
};

} // namespace

class QuickConnectEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<FakeMediaServer> m_server;
    std::unique_ptr<TarvoApplication> m_app;
    QQuickWindow *m_window = nullptr;
    QString m_layout;

    AppRouter &router() { return m_app->navigation().router(); }
    QString focusedName() const { return focusedItemName(m_window); }
    QQuickItem *named(const QString &name) const { return findVisibleNamedItem(m_window->contentItem(), name); }
    void key(Qt::Key k) { QTest::keyClick(m_window, k); }
    QString shownCode() const
    {
        QQuickItem *code = named(QStringLiteral("quickConnectCode"));
        return code ? code->property("text").toString().remove(u' ') : QString();
    }
    QString errorShown() const
    {
        QQuickItem *error = named(QStringLiteral("loginError"));
        return error ? error->property("text").toString() : QString();
    }
    void shot(const QString &name)
    {
        saveSettledWindow(m_window, qEnvironmentVariable("TARVO_E2E_SHOTS"),
                          QStringLiteral("quick-connect-%1-%2.png").arg(m_layout, name));
    }

    // The screen model of the sign-in page that shows the password field.
    LoginScreenModel *loginModel() const
    {
        for (QQuickItem *item = named(QStringLiteral("passwordField")); item; item = item->parentItem()) {
            if (auto *model = item->findChild<LoginScreenModel *>(QString(), Qt::FindDirectChildrenOnly))
                return model;
        }
        return nullptr;
    }

    QString serverId() { return m_app->registry().maybeGet<ServerRepository>()->servers().constFirst().id; }
    std::optional<QString> currentUserId() { return m_app->registry().maybeGet<SessionRepository>()->currentUserId(); }

    // From the user picker by keys: the demo user's card (its name given to
    // the page) or Add User (a page that asks for the name); once signed in,
    // where the card would switch to the stored session, by the page's link.
    // The page opens on Quick Connect with a code and its toggle focused, and
    // the page it replaced has gone.
    bool openLogin(bool namedUser)
    {
        if (currentUserId()) {
            router().go(QStringLiteral("/login?serverId=%1%2").arg(serverId(), namedUser ? QStringLiteral("&username=demo") : QString()));
        } else if (router().path() != QLatin1String("/server")) {
            key(Qt::Key_Escape);
            if (!QTest::qWaitFor([this] { return router().path() == QLatin1String("/server"); }, 10000))
                return false;
        }
        if (!currentUserId()) {
            if (!QTest::qWaitFor([this] { return focusedName() == QLatin1String("userCard_0"); }, 20000))
                return false;
            if (!namedUser && !pressUntilFocused(m_window, Qt::Key_Down, QStringLiteral("addUserButton")))
                return false;
            key(Qt::Key_Return);
        }
        return QTest::qWaitFor([&] {
            return router().path() == QLatin1String("/login")
                   && router().location().contains(QLatin1String("username=")) == namedUser
                   && focusedName() == QLatin1String("quickConnectToggle") && !shownCode().isEmpty()
                   && !inStackTransition(named(QStringLiteral("quickConnectToggle")));
        }, 10000);
    }

    // Types into the focused field; on TV its text entry opens first.
    bool typeIntoField(const QString &text)
    {
        const auto editing = [this] {
            QQuickItem *item = m_window->activeFocusItem();
            return item && item->inherits("QQuickTextInput");
        };
        if (!editing())
            key(Qt::Key_Return);
        if (!QTest::qWaitFor(editing, 5000))
            return false;
        for (const QChar c : text)
            QTest::keyClick(m_window, c.toLatin1());
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<FakeMediaServer>();
        QVERIFY(m_server->start());
        ApplicationOptions options = applicationOptions(m_dir, m_server->origin());
        m_layout = qEnvironmentVariable("TARVO_E2E_LAYOUT", QStringLiteral("desktop"));
        presetInterfaceLayout(options.dependencies.preferenceFile, m_layout);
        m_app = std::make_unique<TarvoApplication>(options);
        m_window = startApplicationWindow(*m_app);
        QVERIFY(m_window);
        QVERIFY(applyScreenshotSize(m_window));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/server"), 20000);
    }

    void cleanupTestCase()
    {
        if (m_app)
            m_app->shutdown();
        m_app.reset();
    }

    // Each row: the Password toggle pressed by keys, then arrows from the
    // field the page focuses, "key>control" each.
    void keyPaths_data()
    {
        QTest::addColumn<bool>("namedUser");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("named user: password up to the Password toggle")
            << true << "passwordField" << QStringList{"Up>passwordToggle"};
        QTest::newRow("named user: password down to Sign In") << true << "passwordField" << QStringList{"Down>signInButton"};
        QTest::newRow("new user: name down, password down")
            << false << "usernameField" << QStringList{"Down>passwordField", "Down>signInButton"};
        QTest::newRow("new user: password up, name up")
            << false << "usernameField" << QStringList{"Down>passwordField", "Up>usernameField", "Up>passwordToggle"};
    }
    void keyPaths()
    {
        QFETCH(bool, namedUser);
        QFETCH(QString, entry);
        QFETCH(QStringList, steps);
        QVERIFY(openLogin(namedUser));
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("passwordToggle"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), entry);
        for (const QString &step : steps) {
            const QStringList parts = step.split(u'>');
            const Qt::Key k = parts.at(0) == QLatin1String("Up") ? Qt::Key_Up : Qt::Key_Down;
            key(k);
            QTRY_COMPARE(focusedName(), parts.at(1));
            // Settled there: no later move takes it elsewhere.
            QTest::qWait(100);
            QCOMPARE(focusedName(), parts.at(1));
        }
        // The password form stays: no arrow switched the mode.
        QVERIFY(named(QStringLiteral("passwordField")));
        QVERIFY(shownCode().isEmpty());
    }

    // An arrow the user presses as a wrong password is refused, waiting in
    // the queue behind the answer, moves on from the password field the
    // refusal focused: no later focus move takes it back.
    void arrowAsARefusalLands_data()
    {
        QTest::addColumn<int>("arrow");
        QTest::addColumn<QString>("reached");
        QTest::newRow("Up to the Password toggle") << int(Qt::Key_Up) << "passwordToggle";
        QTest::newRow("Down to Sign In") << int(Qt::Key_Down) << "signInButton";
    }
    void arrowAsARefusalLands()
    {
        QFETCH(int, arrow);
        QFETCH(QString, reached);
        QVERIFY(openLogin(true));
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("passwordToggle"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("passwordField"));
        LoginScreenModel *model = loginModel();
        QVERIFY(model);
        QVERIFY(typeIntoField(QStringLiteral("nope")));

        // Posted in the turn that sets the refusal's words: the arrow comes
        // next, before anything that turn left for later. Ends with the check.
        bool pressed = false;
        CallAheadOfLaterWork press([&] {
            key(Qt::Key(arrow));
            pressed = true;
        });
        bool posted = false;
        connect(model, &LoginScreenModel::errorTextChanged, &press, [&] {
            if (!posted && !model->errorText().isEmpty()) {
                posted = true;
                press.post();
            }
        });
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(pressed, 10000);
        QCOMPARE(errorShown(), QStringLiteral("Invalid username or password"));
        QTRY_COMPARE(focusedName(), reached);
    }

    // A wrong password refused: the keys are still in the password field's
    // text entry, so Backspace deletes a letter there (on TV too, where it is
    // also the remote's Back) and the page stays; the right password then
    // signs the user in. Backspace pressed once the refusal settled, or in
    // the very turn the refusal's words are set, ahead of whatever that
    // turn left for later.
    void backspaceAfterARefusalDeletes_data()
    {
        QTest::addColumn<bool>("asTheRefusalLands");
        QTest::newRow("after the refusal") << false;
        QTest::newRow("as the refusal lands") << true;
    }
    void backspaceAfterARefusalDeletes()
    {
        QFETCH(bool, asTheRefusalLands);
        QVERIFY(openLogin(true));
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("passwordToggle"));
        key(Qt::Key_Return);
        QTRY_COMPARE(focusedName(), QStringLiteral("passwordField"));
        LoginScreenModel *model = loginModel();
        QVERIFY(model);
        const auto fieldText = [this] {
            QQuickItem *field = named(QStringLiteral("passwordField"));
            return field ? field->property("text").toString() : QStringLiteral("(no password field)");
        };
        QVERIFY(typeIntoField(QStringLiteral("nope")));
        QTRY_COMPARE(fieldText(), QStringLiteral("nope"));

        bool pressed = false;
        CallAheadOfLaterWork press([&] {
            key(Qt::Key_Backspace);
            pressed = true;
        });
        bool posted = false;
        if (asTheRefusalLands) {
            connect(model, &LoginScreenModel::errorTextChanged, &press, [&] {
                if (!posted && !model->errorText().isEmpty()) {
                    posted = true;
                    press.post();
                }
            });
        }
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(errorShown(), QStringLiteral("Invalid username or password"), 10000);
        QTRY_VERIFY(!model->busy());
        if (!asTheRefusalLands)
            key(Qt::Key_Backspace);
        else
            QTRY_VERIFY_WITH_TIMEOUT(pressed, 10000);
        QTRY_COMPARE(fieldText(), QStringLiteral("nop"));
        QCOMPARE(router().path(), QStringLiteral("/login"));
        QCOMPARE(focusedName(), QStringLiteral("passwordField"));
        shot(QStringLiteral("refused-then-backspace"));

        for (int i = 0; i < 3; ++i)
            key(Qt::Key_Backspace);
        QTRY_COMPARE(fieldText(), QString());
        QCOMPARE(router().path(), QStringLiteral("/login"));
        for (const char c : QByteArrayLiteral("demo"))
            QTest::keyClick(m_window, c);
        QTRY_COMPARE(fieldText(), QStringLiteral("demo"));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);
        QCOMPARE(currentUserId(), std::optional<QString>(m_server->demoUserId()));
    }

    // A wrong password refused, then Quick Connect pressed once: a new code,
    // without the refusal, that the server's approval turns into a session.
    void newCodeAfterARefusedSignIn_data()
    {
        QTest::addColumn<bool>("byClick");
        QTest::newRow("keys") << false;
        QTest::newRow("click") << true;
    }
    void newCodeAfterARefusedSignIn()
    {
        QFETCH(bool, byClick);
        if (byClick && m_layout == QLatin1String("tv"))
            QSKIP("the TV form takes no pointer");
        QVERIFY(openLogin(true));
        const QString first = shownCode();

        // The password form, by the Password toggle: a wrong password is refused.
        if (byClick) {
            QVERIFY(tapWhenStill(m_window, named(QStringLiteral("passwordToggle"))));
        } else {
            key(Qt::Key_Right);
            QTRY_COMPARE(focusedName(), QStringLiteral("passwordToggle"));
            key(Qt::Key_Return);
        }
        QTRY_COMPARE(focusedName(), QStringLiteral("passwordField"));
        QVERIFY(shownCode().isEmpty());
        QVERIFY(typeIntoField(QStringLiteral("nope")));
        key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(errorShown(), QStringLiteral("Invalid username or password"), 10000);
        QTRY_COMPARE(focusedName(), QStringLiteral("passwordField"));
        QVERIFY(shownCode().isEmpty());
        shot(QStringLiteral("refused"));

        // Quick Connect pressed once.
        if (byClick) {
            QVERIFY(tapWhenStill(m_window, named(QStringLiteral("quickConnectToggle"))));
        } else {
            key(Qt::Key_Up);
            QTRY_COMPARE(focusedName(), QStringLiteral("passwordToggle"));
            key(Qt::Key_Left);
            QTRY_COMPARE(focusedName(), QStringLiteral("quickConnectToggle"));
            key(Qt::Key_Return);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!shownCode().isEmpty(), 10000);
        QVERIFY(shownCode() != first);
        QCOMPARE(errorShown(), QString());
        QVERIFY(!named(QStringLiteral("passwordField")));
        // The keys go on from the toggle, not into the hidden password field.
        QTRY_COMPARE(focusedName(), QStringLiteral("quickConnectToggle"));
        key(Qt::Key_Right);
        QTRY_COMPARE(focusedName(), QStringLiteral("passwordToggle"));
        key(Qt::Key_Left);
        QTRY_COMPARE(focusedName(), QStringLiteral("quickConnectToggle"));
        shot(QStringLiteral("new-code-") + QLatin1String(byClick ? "click" : "keys"));

        // Approved on the server: signed in as the demo user, on home.
        QVERIFY(m_server->approveQuickConnect(shownCode(), m_server->demoUserId()));
        QTRY_COMPARE_WITH_TIMEOUT(router().path(), QStringLiteral("/home"), 20000);
        QCOMPARE(currentUserId(), std::optional<QString>(m_server->demoUserId()));
    }
};

TARVO_TEST_MAIN(QuickConnectEndToEndTest)
#include "test_quick_connect_e2e.moc"
