// The request service's account card against a loopback request-service
// proxy: the four forms from the page's status, the sign-in with the user
// name trimmed and the password as typed, the account kind sent (also
// "jellyfin" from an Emby server), the failure texts (the answer's "error",
// its text body cut like every error text, else "Login failed") and the
// sign-out that leaves the service on.
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "seerr_settings_world.h"
#include "ui/screens/settings/seerr_config_screen_model.h"
#include "ui/screens/settings/seerr_login_card_model.h"

#include <server_core/errors.h>
#include <server_core/http_client_exception.h>

#include "test_registry.h"

#include <nlohmann/json.hpp>

#include <QTest>

using namespace tarvo;
using namespace tarvo::test;
using nlohmann::json;
using D = PreferenceDeclarations;
using Form = SeerrLoginCardModel::Form;

namespace {

struct CardWorld : SeerrSettingsWorld {
    explicit CardWorld(bool emby = false) { withProxy(emby); }
    QList<json> logins() const
    {
        QList<json> out;
        for (const FakeRequest &r : service->requests(QStringLiteral("/Velkora/Seerr/Login$")))
            out << r.json();
        return out;
    }
};

std::exception_ptr refused(const QByteArray &body)
{
    return std::make_exception_ptr(HttpClientException(HttpClientException::Kind::badResponse, QStringLiteral("refused"), 401, body));
}

} // namespace

class TestSeerrLoginCard : public QObject {
    Q_OBJECT

private slots:
    void failureTexts_data();
    void failureTexts();
    void formsFollowTheStatus();
    void signInTrimsTheNameOnly_data();
    void signInTrimsTheNameOnly();
    void refusedSignInKeepsTheFormWithItsText();
    void signOutLeavesTheServiceOn();
};

void TestSeerrLoginCard::failureTexts_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    const QString failed = QStringLiteral("Login failed");
    QTest::newRow("JSON error, trimmed") << 0 << QByteArray(R"({"error":"  Wrong password  "})") << "Wrong password";
    QTest::newRow("JSON blank error") << 0 << QByteArray(R"({"error":"  "})") << failed;
    QTest::newRow("JSON without error") << 0 << QByteArray(R"({"message":"x"})") << failed;
    QTest::newRow("text body, trimmed") << 0 << QByteArray("  Service is down \n") << "Service is down";
    QTest::newRow("no body") << 0 << QByteArray() << failed;
    QTest::newRow("long text cut") << 0 << QByteArray(300, 'x') << QString(200, QLatin1Char('x')) + QStringLiteral("...");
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
    QCOMPARE(card.form(), Form::SignInForm);
    QCoro::Task<void> load = page.loadStatus(true);
    QCOMPARE(card.form(), Form::Loading);
    awaitTask(std::move(load));
    QCOMPARE(card.form(), Form::SignInForm);
    world.service->authenticated = true;
    awaitTask(page.loadStatus(false));
    QCOMPARE(card.form(), Form::SignedIn);
    world.service->enabled = false;
    awaitTask(page.loadStatus(false));
    QCOMPARE(card.form(), Form::Unavailable);
}

void TestSeerrLoginCard::signInTrimsTheNameOnly_data()
{
    QTest::addColumn<bool>("emby");
    QTest::addColumn<QString>("authType");
    QTest::newRow("Jellyfin account") << false << "jellyfin";
    QTest::newRow("local account") << false << "local";
    QTest::newRow("Emby still sends jellyfin") << true << "jellyfin";
}

void TestSeerrLoginCard::signInTrimsTheNameOnly()
{
    QFETCH(bool, emby);
    QFETCH(QString, authType);
    CardWorld world(emby);
    world.service->acceptedPassword = QStringLiteral(" secret ");
    SeerrConfigScreenModel page(world.services);
    SeerrLoginCardModel card(world.services, &page);
    card.setAuthType(authType);
    QVERIFY(!card.canSignIn(QStringLiteral("   ")));
    QVERIFY(awaitTask(card.signIn(QStringLiteral("  ada  "), QStringLiteral(" secret "))));
    QCOMPARE(world.logins().size(), 1);
    const json sent = world.logins().first();
    QCOMPARE(QString::fromStdString(sent.value("username", "")), QStringLiteral("ada"));
    QCOMPARE(QString::fromStdString(sent.value("password", "")), QStringLiteral(" secret "));
    QCOMPARE(QString::fromStdString(sent.value("authType", "")), authType);
    QCOMPARE(card.form(), Form::SignedIn);
    QVERIFY(card.error().isEmpty());
    QVERIFY(world.seerr->enabled());
    QVERIFY(world.fake.preferences->get(D::seerrEnabled));
}

void TestSeerrLoginCard::refusedSignInKeepsTheFormWithItsText()
{
    CardWorld world;
    world.service->http().addFault("POST", QStringLiteral("/Velkora/Seerr/Login$"),
                                  FakeResponse::json(json{{"error", " Account locked "}}, 403), 1);
    SeerrConfigScreenModel page(world.services);
    SeerrLoginCardModel card(world.services, &page);
    QVERIFY(!awaitTask(card.signIn(QStringLiteral("ada"), QString())));
    QCOMPARE(card.error(), QStringLiteral("Account locked"));
    QCOMPARE(card.form(), Form::SignInForm);
    QVERIFY(!card.busy());
    // The empty password was sent as it is.
    QCOMPARE(QString::fromStdString(world.logins().first().value("password", "x")), QString());
    // Switching to a local account clears the text; so does an edit.
    card.setAuthType(QStringLiteral("local"));
    QVERIFY(card.error().isEmpty());
    QVERIFY(!awaitTask(card.signIn(QStringLiteral("ada"), QStringLiteral("wrong"))));
    QCOMPARE(card.error(), QStringLiteral("Login failed"));
    card.credentialsEdited();
    QVERIFY(card.error().isEmpty());
}

void TestSeerrLoginCard::signOutLeavesTheServiceOn()
{
    CardWorld world;
    world.service->authenticated = true;
    SeerrConfigScreenModel page(world.services);
    SeerrLoginCardModel card(world.services, &page);
    awaitTask(page.loadStatus(false));
    QCOMPARE(card.form(), Form::SignedIn);
    awaitTask(card.signOut());
    QCOMPARE(card.form(), Form::SignInForm);
    QVERIFY(card.error().isEmpty());
    QVERIFY(world.seerr->enabled());
    QVERIFY(page.serviceOn());
    QCOMPARE(world.service->requests(QStringLiteral("/Velkora/Seerr/Logout$")).size(), 1);
}

TARVO_TEST_MAIN(TestSeerrLoginCard)
#include "test_seerr_login_card.moc"
