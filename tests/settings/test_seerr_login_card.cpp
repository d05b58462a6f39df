// The request service's account card against a loopback request-service
// proxy: the four forms from the page's status, the sign-in with the user
// name trimmed and the password as typed, the account kind sent (also
// "jellyfin" from an Emby server), the failure texts (the answer's "error",
// its text body cut like every error text, else "Login failed") and the
// sign-out that leaves the service on; on TV the keys between the account
// kinds, the fields and the buttons, and where the focus lands when the
// account changes.
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "seerr_settings_world.h"
#include "ui/screens/settings/seerr_config_screen_model.h"
#include "ui/screens/settings/seerr_login_card_model.h"
#include "util/device/platform_detection.h"

#include <server_core/errors.h>
#include <server_core/http_client_exception.h>

#include "test_registry.h"

#include <nlohmann/json.hpp>

#include <QSignalSpy>
#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;
using D = PreferenceDeclarations;
// Named apart from custom_rows::Form, which another file of the batch brings in.
using CardForm = SeerrLoginCardModel::Form;
using Part = SeerrLoginCardModel::Part;

namespace {

struct CardWorld : SeerrSettingsWorld {
    // The proxy is set up during construction, so a test can adjust `service` before it builds its
    // page and card.
    explicit CardWorld(bool emby = false) { withProxy(emby); }
    // Returns the bodies of the recorded sign-in requests in the order the fake lists them.
    // Refused attempts are included, so a test can inspect what was sent even when the sign-in
    // failed.
    QList<json> logins() const
    {
        QList<json> out;
        for (const FakeRequest &r : service->requests(QStringLiteral("/Velkora/Seerr/Login$")))
            out << r.json();
        return out;
    }
};

// Builds the exception without throwing it, in the form the sign-in error text is made from: a bad
// response with status 401, where the body alone varies between the rows.
std::exception_ptr refused(const QByteArray &body)
{
    return std::make_exception_ptr(HttpClientException(HttpClientException::Kind::badResponse, QStringLiteral("refused"), 401, body));
}

} // namespace

class TestSeerrLoginCard : public QObject {
    Q_OBJECT

private slots:
    // The layout is global to the process. QtTest runs cleanup() after each data row, even one
    // that failed halfway, so a TV row cannot change the rows and tests after it.
    void cleanup() { PlatformDetection::setInterfaceLayout(InterfaceLayout::desktop); }
    void failureTexts_data();
    void failureTexts();
    void formsFollowTheStatus();
    void signInTrimsTheNameOnly_data();
    void signInTrimsTheNameOnly();
    void refusedSignInKeepsTheFormWithItsText();
    void signOutLeavesTheServiceOn();
    void keysMoveBetweenTheParts_data();
    void keysMoveBetweenTheParts();
    void focusFollowsTheAccount_data();
    void focusFollowsTheAccount();
};

void TestSeerrLoginCard::failureTexts_data()
{
    // Kind 0 wraps the body in an HTTP exception; kind 1 is a StateError, for which the body
    // column is not used.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    const QString failed = QStringLiteral("Login failed");
    QTest::newRow("JSON error, trimmed") << 0 << QByteArray(R"({"error":"  Wrong password  "})") << "Wrong password";
    // The text is trimmed before it is judged, so two blanks count as no error text and the
    // fallback is shown.
    QTest::newRow("JSON blank error") << 0 << QByteArray(R"({"error":"  "})") << failed;
    // JSON without an "error" entry gives the fallback; neither its "message" nor the raw JSON is
    // shown to the user.
    QTest::newRow("JSON without error") << 0 << QByteArray(R"({"message":"x"})") << failed;
    QTest::newRow("text body, trimmed") << 0 << QByteArray("  Service is down \n") << "Service is down";
    QTest::newRow("no body") << 0 << QByteArray() << failed;
    // 300 characters come back as the first 200 plus three dots, 203 in all.
    QTest::newRow("long text cut") << 0 << QByteArray(300, 'x') << QString(200, QLatin1Char('x')) + QStringLiteral("...");
    // An error that is no HTTP answer gets the fallback too, so its own message, "no session", is
    // not shown.
    QTest::newRow("no session") << 1 << QByteArray() << failed;
}

void TestSeerrLoginCard::failureTexts()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    const std::exception_ptr error = kind == 0 ? refused(body) : std::make_exception_ptr(StateError("no session"));
    QCOMPARE(describeSeerrSignInError(error, currentAppLocalizations()), text);
}

void TestSeerrLoginCard::formsFollowTheStatus()
{
    CardWorld world;
    SeerrConfigScreenModel page(world.services);
    SeerrLoginCardModel card(world.services, &page);
    // Before a status has been loaded the card already offers the sign-in form, not a loading
    // state.
    QCOMPARE(card.form(), CardForm::SignInForm);
    // A QCoro task starts running when it is called and returns at its first suspension. Keeping
    // it unawaited is what lets the next check see the Loading form; awaiting it here would skip
    // past that state.
    QCoro::Task<void> load = page.loadStatus(true);
    QCOMPARE(card.form(), CardForm::Loading);
    awaitTask(std::move(load));
    QCOMPARE(card.form(), CardForm::SignInForm);
    // Changing the fake alone does not reach the card: the page has to load the status again
    // before the form follows.
    world.service->authenticated = true;
    awaitTask(page.loadStatus(false));
    QCOMPARE(card.form(), CardForm::SignedIn);
    // `authenticated` is still true here, so this also settles which one wins: a disabled service
    // gives Unavailable even with an account signed in.
    world.service->enabled = false;
    awaitTask(page.loadStatus(false));
    QCOMPARE(card.form(), CardForm::Unavailable);
}

void TestSeerrLoginCard::signInTrimsTheNameOnly_data()
{
    QTest::addColumn<bool>("emby");
    QTest::addColumn<QString>("authType");
    QTest::newRow("Jellyfin account") << false << "jellyfin";
    QTest::newRow("local account") << false << "local";
    // This differs from the first row in the server alone, and the value sent has to stay the
    // same.
    QTest::newRow("Emby still sends jellyfin") << true << "jellyfin";
}

void TestSeerrLoginCard::signInTrimsTheNameOnly()
{
    QFETCH(bool, emby);
    QFETCH(QString, authType);
    CardWorld world(emby);
    // The blanks belong to the accepted password, so a card that trimmed it would send "secret"
    // and be refused.
    world.service->acceptedPassword = QStringLiteral(" secret ");
    SeerrConfigScreenModel page(world.services);
    SeerrLoginCardModel card(world.services, &page);
    card.setAuthType(authType);
    // A name made of blanks is empty once trimmed, so it cannot be used to sign in.
    QVERIFY(!card.canSignIn(QStringLiteral("   ")));
    QVERIFY(awaitTask(card.signIn(QStringLiteral("  ada  "), QStringLiteral(" secret "))));
    QCOMPARE(world.logins().size(), 1);
    const json sent = world.logins().first();
    // value() falls back to "" when the key is missing, so an absent name fails the comparison
    // rather than throwing.
    QCOMPARE(QString::fromStdString(sent.value("username", "")), QStringLiteral("ada"));
    QCOMPARE(QString::fromStdString(sent.value("password", "")), QStringLiteral(" secret "));
    QCOMPARE(QString::fromStdString(sent.value("authType", "")), authType);
    QCOMPARE(card.form(), CardForm::SignedIn);
    QVERIFY(card.error().isEmpty());
    QVERIFY(world.seerr->enabled());
    QVERIFY(world.fake.preferences->get(D::seerrEnabled));
}

void TestSeerrLoginCard::refusedSignInKeepsTheFormWithItsText()
{
    CardWorld world;
    // The fault is set for one request. The first sign-in gets this 403 with its text; the second,
    // further down, is answered by the fake service itself and ends in a different message.
    world.service->http().addFault("POST", QStringLiteral("/Velkora/Seerr/Login$"),
                                  FakeResponse::json(json{{"error", " Account locked "}}, 403), 1);
    SeerrConfigScreenModel page(world.services);
    SeerrLoginCardModel card(world.services, &page);
    QVERIFY(!awaitTask(card.signIn(QStringLiteral("ada"), QString())));
    QCOMPARE(card.error(), QStringLiteral("Account locked"));
    QCOMPARE(card.form(), CardForm::SignInForm);
    QVERIFY(!card.busy());
    // The empty password was sent as it is.
    QCOMPARE(QString::fromStdString(world.logins().first().value("password", "x")), QString());
    // Switching to a local account clears the text; so does an edit.
    card.setAuthType(QStringLiteral("local"));
    QVERIFY(card.error().isEmpty());
    // The refusal of the wrong password brings no text of its own to show, so the card falls back
    // to "Login failed". It also gives the edit below an error to clear.
    QVERIFY(!awaitTask(card.signIn(QStringLiteral("ada"), QStringLiteral("wrong"))));
    QCOMPARE(card.error(), QStringLiteral("Login failed"));
    card.credentialsEdited();
    QVERIFY(card.error().isEmpty());
}

void TestSeerrLoginCard::signOutLeavesTheServiceOn()
{
    CardWorld world;
    // The session exists on the service from the start, so the card learns of it through
    // loadStatus() without a sign-in of its own.
    world.service->authenticated = true;
    SeerrConfigScreenModel page(world.services);
    SeerrLoginCardModel card(world.services, &page);
    awaitTask(page.loadStatus(false));
    QCOMPARE(card.form(), CardForm::SignedIn);
    awaitTask(card.signOut());
    QCOMPARE(card.form(), CardForm::SignInForm);
    QVERIFY(card.error().isEmpty());
    // Signing out ends the account's session and nothing more: the switch is read from both the
    // service and the page, and has to be on in both.
    QVERIFY(world.seerr->enabled());
    QVERIFY(page.serviceOn());
    QCOMPARE(world.service->requests(QStringLiteral("/Velkora/Seerr/Logout$")).size(), 1);
}

void TestSeerrLoginCard::keysMoveBetweenTheParts_data()
{
    // `kind` is the account kind chosen before the key and `kindAfter` the one after it. `handled`
    // false means the key is left to the page. A target of NoPart means no focus request, which
    // can go with a handled key: the key is then taken without a move.
    QTest::addColumn<bool>("tv");
    QTest::addColumn<Part>("part");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("mirrored");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<Part>("target");
    QTest::addColumn<QString>("kindAfter");
    QTest::addColumn<bool>("signIn");
    const QString j = QStringLiteral("jellyfin");
    const QString l = QStringLiteral("local");
    // The page's switch: Down into the card (the Jellyfin kind while signed
    // out), Up to the bar's reset, on every layout.
    QTest::newRow("Down on the switch: Jellyfin") << true << Part::EnableSwitch << int(Qt::Key_Down) << false << false << l << true << Part::JellyfinOption << l << false;
    QTest::newRow("desktop: Up on the switch: reset") << false << Part::EnableSwitch << int(Qt::Key_Up) << false << false << j << true << Part::ResetButton << j << false;
    QTest::newRow("Left on the switch passes on") << true << Part::EnableSwitch << int(Qt::Key_Left) << false << false << j << false << Part::NoPart << j << false;
    // Left and Right between the two kinds choose them; towards no neighbour
    // the key is taken and nothing moves.
    QTest::newRow("Right on Jellyfin: Local") << true << Part::JellyfinOption << int(Qt::Key_Right) << false << false << j << true << Part::LocalOption << l << false;
    // Sent as an auto-repeat, so holding the key down works between the kinds too, unlike Up on
    // Sign Out below.
    QTest::newRow("Left on Local: Jellyfin") << true << Part::LocalOption << int(Qt::Key_Left) << true << false << l << true << Part::JellyfinOption << j << false;
    QTest::newRow("Left on Jellyfin: taken") << true << Part::JellyfinOption << int(Qt::Key_Left) << false << false << j << true << Part::NoPart << j << false;
    QTest::newRow("Right on Local: taken") << true << Part::LocalOption << int(Qt::Key_Right) << false << false << l << true << Part::NoPart << l << false;
    // In a mirrored layout Left and Right swap: Local then lies to the left of Jellyfin, so Left
    // moves to it and chooses it.
    QTest::newRow("mirrored Left on Jellyfin: Local") << true << Part::JellyfinOption << int(Qt::Key_Left) << false << true << j << true << Part::LocalOption << l << false;
    // The kind changes to local while the target stays NoPart: the focus is already on the option,
    // so choosing it asks for no move.
    QTest::newRow("Select chooses") << true << Part::LocalOption << int(Qt::Key_Select) << false << false << j << true << Part::NoPart << l << false;
    // Qt reports the main Enter key as Key_Return and the number pad's as Key_Enter. The latter is
    // not taken here, so the kind stays jellyfin.
    QTest::newRow("number pad Enter does not") << true << Part::LocalOption << int(Qt::Key_Enter) << false << false << j << false << Part::NoPart << j << false;
    QTest::newRow("Down on a kind: first field") << true << Part::LocalOption << int(Qt::Key_Down) << false << false << l << true << Part::UserField << l << false;
    QTest::newRow("Up on a kind: the switch") << true << Part::JellyfinOption << int(Qt::Key_Up) << false << false << j << true << Part::EnableSwitch << j << false;
    // Up and Down between the fields and the button.
    QTest::newRow("Up on the name: Jellyfin") << true << Part::UserField << int(Qt::Key_Up) << false << false << j << true << Part::JellyfinOption << j << false;
    // Up from the first field goes back to the kind that is chosen, not to a fixed option. With
    // local chosen that is LocalOption; the row above covers jellyfin.
    QTest::newRow("Up on the e-mail: Local") << true << Part::UserField << int(Qt::Key_Up) << false << false << l << true << Part::LocalOption << l << false;
    QTest::newRow("Down on the name: password") << true << Part::UserField << int(Qt::Key_Down) << true << false << j << true << Part::PasswordField << j << false;
    QTest::newRow("Up on the password: name") << true << Part::PasswordField << int(Qt::Key_Up) << false << false << j << true << Part::UserField << j << false;
    QTest::newRow("Down on the password: Sign In") << true << Part::PasswordField << int(Qt::Key_Down) << false << false << j << true << Part::SignInButton << j << false;
    QTest::newRow("Left on a field passes on") << true << Part::UserField << int(Qt::Key_Left) << false << false << j << false << Part::NoPart << j << false;
    QTest::newRow("Up on Sign In: password") << true << Part::SignInButton << int(Qt::Key_Up) << false << false << j << true << Part::PasswordField << j << false;
    // Sign In is the card's last part, so Down is left unhandled and the page can carry the focus
    // on below the card.
    QTest::newRow("Down on Sign In passes on") << true << Part::SignInButton << int(Qt::Key_Down) << false << false << j << false << Part::NoPart << j << false;
    // pressKey() answers with signInRequested and moves no focus. It is given no name or password,
    // so whoever listens to the signal has to supply them to signIn().
    QTest::newRow("Enter on Sign In signs in") << true << Part::SignInButton << int(Qt::Key_Return) << false << false << j << true << Part::NoPart << j << true;
    // Up leaves the sign-out button on a key-down, on every layout.
    QTest::newRow("Up on Sign Out: the switch") << true << Part::SignOutButton << int(Qt::Key_Up) << false << false << j << true << Part::EnableSwitch << j << false;
    // A held key is not taken here although a fresh press is; compare the row above, which differs
    // in the repeat flag alone.
    QTest::newRow("Up repeated on Sign Out passes on") << true << Part::SignOutButton << int(Qt::Key_Up) << true << false << j << false << Part::NoPart << j << false;
    QTest::newRow("desktop: Up on Sign Out") << false << Part::SignOutButton << int(Qt::Key_Up) << false << false << j << true << Part::EnableSwitch << j << false;
    QTest::newRow("desktop: fields use the page's keys") << false << Part::UserField << int(Qt::Key_Down) << false << false << j << false << Part::NoPart << j << false;
    QTest::newRow("desktop: kinds use the page's keys") << false << Part::JellyfinOption << int(Qt::Key_Right) << false << false << j << false << Part::NoPart << j << false;
}

void TestSeerrLoginCard::keysMoveBetweenTheParts()
{
    QFETCH(bool, tv);
    QFETCH(Part, part);
    QFETCH(int, key);
    QFETCH(bool, repeat);
    QFETCH(bool, mirrored);
    QFETCH(QString, kind);
    QFETCH(bool, handled);
    QFETCH(Part, target);
    QFETCH(QString, kindAfter);
    QFETCH(bool, signIn);
    // Has to come before pressKey(), whose answer depends on the layout: the same Down on the name
    // field moves on TV and is passed on by the desktop.
    PlatformDetection::setInterfaceLayout(tv ? InterfaceLayout::tv : InterfaceLayout::desktop);
    CardWorld world;
    SeerrConfigScreenModel page(world.services);
    SeerrLoginCardModel card(world.services, &page);
    // The kind is set before the spies are attached, so they record the key press alone.
    card.setAuthType(kind);
    QSignalSpy moves(&card, &SeerrLoginCardModel::focusRequested);
    QSignalSpy signIns(&card, &SeerrLoginCardModel::signInRequested);
    QCOMPARE(card.pressKey(part, key, repeat, mirrored), handled);
    // A NoPart row must give no focus request at all, not one that carries NoPart. The check below
    // is guarded because first() must not be called on an empty list.
    QCOMPARE(moves.size(), target == Part::NoPart ? 0 : 1);
    if (!moves.isEmpty())
        QCOMPARE(moves.first().first().value<Part>(), target);
    QCOMPARE(card.authType(), kindAfter);
    QCOMPARE(signIns.size(), signIn ? 1 : 0);
}

void TestSeerrLoginCard::focusFollowsTheAccount_data()
{
    // `focused` is where the focus lies before the sign-in. `afterSignOut` doubles as a flag:
    // NoPart says that the focus was outside the card, and then no move is expected in either
    // direction.
    QTest::addColumn<Part>("focused");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Part>("afterSignOut");
    QTest::newRow("in the card, Jellyfin") << Part::SignInButton << "jellyfin" << Part::JellyfinOption;
    QTest::newRow("in the card, Local") << Part::PasswordField << "local" << Part::LocalOption;
    // EnableSwitch is one of the Part values but sits on the page, so it counts as outside the
    // card and keeps its focus.
    QTest::newRow("on the page's switch") << Part::EnableSwitch << "jellyfin" << Part::NoPart;
    QTest::newRow("elsewhere on the page") << Part::NoPart << "local" << Part::NoPart;
}

// Signed in with the focus in the card, it lands on Sign Out; signed out,
// on the chosen kind. With the focus elsewhere it stays there.
void TestSeerrLoginCard::focusFollowsTheAccount()
{
    QFETCH(Part, focused);
    QFETCH(QString, kind);
    QFETCH(Part, afterSignOut);
    PlatformDetection::setInterfaceLayout(InterfaceLayout::tv);
    CardWorld world;
    SeerrConfigScreenModel page(world.services);
    SeerrLoginCardModel card(world.services, &page);
    card.setAuthType(kind);
    // There is no window here, so the test tells the card where the focus is, as a view would.
    card.setFocusedPart(focused);
    QSignalSpy moves(&card, &SeerrLoginCardModel::focusRequested);
    QSignalSpy cleared(&card, &SeerrLoginCardModel::signedInNow);
    QVERIFY(awaitTask(card.signIn(QStringLiteral("ada"), QStringLiteral("secret"))));
    QCOMPARE(card.form(), CardForm::SignedIn);
    QVERIFY(!cleared.isEmpty());
    const bool inCard = afterSignOut != Part::NoPart;
    QCOMPARE(moves.size(), inCard ? 1 : 0);
    if (inCard) {
        QCOMPARE(moves.first().at(0).value<Part>(), Part::SignOutButton);
        // QCOMPARE compares doubles with a tolerance, so 0.22 need not match bit for bit. The
        // sign-out further down expects 0.16, so mixing up the two moves' values fails.
        QCOMPARE(moves.first().at(1).toDouble(), 0.22);
        // The spy records the request but moves nothing. The test reports the new place itself,
        // otherwise the card would still take the focus to be on a part of the sign-in form.
        card.setFocusedPart(Part::SignOutButton);
    }
    // Drops the sign-in's request, so the count after the sign-out starts from zero.
    moves.clear();
    awaitTask(card.signOut());
    QCOMPARE(card.form(), CardForm::SignInForm);
    QCOMPARE(moves.size(), inCard ? 1 : 0);
    if (inCard) {
        QCOMPARE(moves.first().at(0).value<Part>(), afterSignOut);
        QCOMPARE(moves.first().at(1).toDouble(), 0.16);
    }
}

TARVO_TEST_MAIN(TestSeerrLoginCard)
#include "test_seerr_login_card.moc"
