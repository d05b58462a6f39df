/*
 * Draws the account card from the page model's status and runs sign-in and sign-out against the
 * request service. The page's changed signal arrives in pageChangedState, which compares the
 * signed-in flag with the copy in m_signedIn and moves the focus when it flipped. Both account
 * calls take the same path: beginAccountChange sets m_busy, accountCall turns the outcome into a
 * value, afterAccountChange writes the flags and reloads the status, and endAccountChange clears
 * m_busy. The coroutines test a ticket from m_lifetime after waiting and before they touch the
 * card again.
 */
#include "ui/screens/settings/seerr_login_card_model.h"

#include "data/repositories/seerr_repository.h"
#include "data/text/error_description.h"
#include "l10n/app_localizations.h"
#include "preference/seerr_preferences.h"
#include "preference/user_preferences.h"
#include "ui/screens/settings/seerr_config_screen_model.h"
#include "ui/screens/settings/settings_panel_model.h"
#include "util/device/platform_detection.h"
#include "util/focus/dpad_keys.h"

#include <async_support/detached_task.h>
#include <qml_singletons/qml_singletons.h>

#include <server_core/errors.h>

#include <QLoggingCategory>
#include <QQmlEngine>

namespace tarvo {

namespace {
Q_LOGGING_CATEGORY(lcSeerrLogin, "tarvotv.settings.seerrlogin")
using D = PreferenceDeclarations;

// Awaits a sign-in and drops its bool, which gives submitSignIn a Task<void> to run detached.
QCoro::Task<void> discardSignIn(QCoro::Task<bool> signIn) { co_await std::move(signIn); }

// Enter or a remote's Select (or a gamepad's confirm); the number pad's Enter
// and the space bar do not count here.
bool isEnterOrSelect(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Select || key == TvKeyCodes::GameButtonA || key == TvKeyCodes::Accept;
}
// How one account call ended: its failure, none when it went through;
// without a request service the call fails as such.
struct AccountCallEnd {
    std::exception_ptr failure;
};
template <class T, class... Args>
QCoro::Task<AccountCallEnd> accountCall(std::shared_ptr<SeerrRepository> repository,
                                            QCoro::Task<T> (SeerrRepository::*call)(Args...), Args... args)
{
    // co_await is not allowed inside a catch handler, so the exception is kept as a value and the
    // callers can go on awaiting after a failure. The repository and the arguments are taken by
    // value and so live in this coroutine for as long as the call runs.
    std::exception_ptr failure;
    try {
        if (!repository)
            throw StateError("No request service for this session.");
        co_await ((*repository).*call)(std::move(args)...);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return AccountCallEnd{failure};
}

} // namespace

SeerrLoginCardModel::SeerrLoginCardModel(QObject *parent) : SettingsScreenModel(parent) { m_notifier.start(); }

SeerrLoginCardModel::SeerrLoginCardModel(SettingsServices &services, SeerrConfigScreenModel *page, QObject *parent)
    : SeerrLoginCardModel(parent)
{
    attachServices(services);
    setPage(page);
}

// Closing the generation makes the tickets of suspended sign-ins and sign-outs test false, so they
// return without touching the destroyed card.
SeerrLoginCardModel::~SeerrLoginCardModel() { m_lifetime.close(); }

void SeerrLoginCardModel::setPage(SeerrConfigScreenModel *page)
{
    if (m_page == page)
        return;
    // The old page must be let go first, or two pages would drive this card. On the first call the
    // connection is still empty and this does nothing.
    disconnect(m_pageConnection);
    m_page = page;
    if (page) {
        // Taking over the flag without signals keeps a page that is already signed in from
        // counting as a fresh sign-in.
        m_signedIn = page->signedIn();
        m_pageConnection = connect(page, &SeerrConfigScreenModel::changed, this, &SeerrLoginCardModel::pageChangedState);
    }
    emit pageChanged();
    m_notifier.publish();
}

// The status's signed-in flag moved: signed in, the password and a shown
// error go; with the focus in the card, it lands on the sign-out button, or
// signed out on the chosen account kind.
void SeerrLoginCardModel::pageChangedState()
{
    const bool signedIn = m_page && m_page->signedIn();
    // The page has one changed signal for its whole status. Without a flip of the flag the card
    // still publishes, because form and accountName read through to the page.
    if (signedIn == m_signedIn) {
        m_notifier.publish();
        return;
    }
    m_signedIn = signedIn;
    if (signedIn)
        m_error.clear();
    m_notifier.publish();
    if (signedIn)
        emit signedInNow();
    // On NoPart or the page's switch the focus is outside the card, and an account change must not
    // pull it in.
    if (m_focusedPart == NoPart || m_focusedPart == EnableSwitch)
        return;
    if (signedIn)
        emit focusRequested(SignOutButton, 0.22);
    else
        emit focusRequested(m_authType == QLatin1String("local") ? LocalOption : JellyfinOption, 0.16);
}

void SeerrLoginCardModel::setFocusedPart(Part part)
{
    if (m_focusedPart == part)
        return;
    m_focusedPart = part;
    emit focusedPartChanged();
}

bool SeerrLoginCardModel::tvKeys() const { return PlatformDetection::isTV(); }

SeerrLoginCardModel::Part SeerrLoginCardModel::accountPart() const
{
    // The entry is the Jellyfin kind even while the local one is chosen. Loading and Unavailable
    // have nothing to focus, so Down on the switch is then left to the page.
    switch (form()) {
    case SignInForm:
        return JellyfinOption;
    case SignedIn:
        return SignOutButton;
    default:
        return NoPart;
    }
}

bool SeerrLoginCardModel::pressKey(Part part, int key, bool autoRepeat, bool mirrored)
{
    const bool up = DpadKeys::isUpKey(key);
    const bool down = DpadKeys::isDownKey(key);
    const bool enter = isEnterOrSelect(key);
    // This stands before the TV test, so the switch answers Up and Down on every layout.
    if (part == EnableSwitch) {
        if (!m_page || !m_page->serviceOn())
            return false;
        const Part into = accountPart();
        if (down && into != NoPart) {
            emit focusRequested(into, 0.2);
            return true;
        }
        if (up) {
            emit focusRequested(ResetButton, 0.2);
            return true;
        }
        return false;
    }
    // Up leaves the sign-out button on every layout; the rest is TV's.
    if (part == SignOutButton) {
        // Only a fresh press counts on this button; repeats of a held key go on to the page.
        if (autoRepeat)
            return false;
        if (up) {
            emit focusRequested(EnableSwitch, 0.2);
            return true;
        }
        if (enter && tvKeys()) {
            submitSignOut();
            return true;
        }
        return false;
    }
    if (!tvKeys())
        return false;
    // Up or down to a neighbour; NoPart: none that way, and the key is not taken.
    const auto vertical = [this, up, down](Part above, Part below) {
        // A key that is neither Up nor Down also ends as NoPart, so letters typed into the two
        // text fields pass through.
        const Part to = down ? below : up ? above : NoPart;
        if (to == NoPart)
            return false;
        emit focusRequested(to, to == JellyfinOption || to == LocalOption ? 0.16 : 0.2);
        return true;
    };
    switch (part) {
    case JellyfinOption:
    case LocalOption: {
        // While a call runs Up and Down are left to the page too, and setAuthType would ignore a
        // new kind anyway.
        if (m_busy)
            return false;
        // In a mirrored layout the Right key leads to the start: pressed on LocalOption it chooses
        // "jellyfin" and focuses JellyfinOption.
        const bool towardsStart = mirrored ? DpadKeys::isRightKey(key) : DpadKeys::isLeftKey(key);
        const bool towardsEnd = mirrored ? DpadKeys::isLeftKey(key) : DpadKeys::isRightKey(key);
        // Each kind has one neighbour; the key towards none is taken all the same.
        if (towardsStart || towardsEnd) {
            const Part neighbour = towardsStart ? JellyfinOption : LocalOption;
            if (neighbour != part) {
                setAuthType(neighbour == LocalOption ? QStringLiteral("local") : QStringLiteral("jellyfin"));
                emit focusRequested(neighbour, 0.16);
            }
            return true;
        }
        if (enter) {
            setAuthType(part == LocalOption ? QStringLiteral("local") : QStringLiteral("jellyfin"));
            return true;
        }
        return vertical(EnableSwitch, UserField);
    }
    case UserField:
        // Up returns to the chosen kind, not simply to the nearest option, so the focus and the
        // choice stay together.
        return vertical(m_authType == QLatin1String("local") ? LocalOption : JellyfinOption, PasswordField);
    case PasswordField:
        return vertical(UserField, SignInButton);
    case SignInButton:
        if (enter) {
            // A repeat of a held Enter is taken but asks for nothing, so one press gives one
            // sign-in.
            if (!autoRepeat)
                emit signInRequested();
            return true;
        }
        return vertical(PasswordField, NoPart);
    default:
        return false;
    }
}

SeerrLoginCardModel::Form SeerrLoginCardModel::form() const
{
    // Loading wins over the other states, and a card without a page stays in it.
    if (!m_page || m_page->statusLoading())
        return Loading;
    if (m_page->statusDisabled())
        return Unavailable;
    return m_page->signedIn() ? SignedIn : SignInForm;
}

QString SeerrLoginCardModel::accountName() const
{
    const QString name = m_page ? m_page->accountName().trimmed() : QString();
    return name.isEmpty() ? currentAppLocalizations().seerr() : name;
}

void SeerrLoginCardModel::setAuthType(const QString &type)
{
    // Choosing the current kind again still gets through while an error is shown, because that
    // choice clears it.
    if (m_busy || (type == m_authType && m_error.isEmpty()))
        return;
    // Whatever is not "local" becomes "jellyfin", so the comparisons elsewhere need to test for
    // "local" alone.
    m_authType = type == QLatin1String("local") ? type : QStringLiteral("jellyfin");
    m_error.clear();
    m_notifier.publish();
}

void SeerrLoginCardModel::credentialsEdited()
{
    // Without this test each keystroke in a field would publish.
    if (m_error.isEmpty())
        return;
    m_error.clear();
    m_notifier.publish();
}

void SeerrLoginCardModel::submitSignIn(const QString &userName, const QString &password)
{
    // signIn takes its strings by value, so they outlive this call.
    runDetached(discardSignIn(signIn(userName, password)), lcSeerrLogin, "signing in to the request service");
}

void SeerrLoginCardModel::submitSignOut() { runDetached(signOut(), lcSeerrLogin, "signing out of the request service"); }

std::shared_ptr<SeerrRepository> SeerrLoginCardModel::beginAccountChange()
{
    // Set before the caller first waits, so a second attempt is turned away. Callers must have
    // checked m_services and its session, which are used here untested.
    m_busy = true;
    m_error.clear();
    m_notifier.publish();
    return m_services->session->seerrRepository();
}

void SeerrLoginCardModel::endAccountChange(const std::exception_ptr &failure)
{
    m_busy = false;
    m_error = failure ? describeSeerrSignInError(failure, currentAppLocalizations()) : QString();
    m_notifier.publish();
}

QCoro::Task<bool> SeerrLoginCardModel::signIn(QString userName, QString password)
{
    // A blank name or a running call ends here with no error text. The password is not tested, so
    // an empty one is sent.
    if (!canSignIn(userName) || !m_services || !m_services->session)
        co_return false;
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository = beginAccountChange();
    // The user name without its outer spaces; the password as typed.
    const std::exception_ptr failure =
        (co_await accountCall(repository, &SeerrRepository::loginWithQuorvane, userName.trimmed(), password, m_authType))
            .failure;
    if (!alive)
        co_return false;
    // The card stays busy until the status has been read again; a failed sign-in leaves the flags
    // alone.
    if (!failure)
        co_await afterAccountChange();
    if (!alive)
        co_return false;
    endAccountChange(failure);
    // The reload may have emitted this already through pageChangedState. Emitting it here also
    // covers a reload that flipped nothing, so receivers must bear it twice.
    if (!failure)
        emit signedInNow();
    co_return !failure;
}

QCoro::Task<void> SeerrLoginCardModel::signOut()
{
    if (m_busy || !m_services || !m_services->session)
        co_return;
    const FlowTicket alive = m_lifetime.join(this);
    const std::shared_ptr<SeerrRepository> repository = beginAccountChange();
    // A failed logout still goes on to the reload, and endAccountChange sets its text last.
    const std::exception_ptr failure = (co_await accountCall(repository, &SeerrRepository::logoutVelkora)).failure;
    if (!alive)
        co_return;
    // The service stays on: the sign-in form comes back.
    co_await afterAccountChange();
    if (!alive)
        co_return;
    endAccountChange(failure);
}

// Both flags on (the per-user one first), the profile pushed and the status read again.
QCoro::Task<void> SeerrLoginCardModel::afterAccountChange()
{
    const FlowTicket alive = m_lifetime.join(this);
    // These copies are taken before the first wait, so both writes finish even if the card is
    // destroyed meanwhile; that is why the ticket is tested only after them.
    const std::shared_ptr<SettingsSession> session = m_services ? m_services->session : nullptr;
    const std::shared_ptr<UserPreferences> preferences = m_services ? m_services->preferences : nullptr;
    const std::shared_ptr<SeerrPreferences> seerr = session ? session->seerrPreferences() : nullptr;
    if (seerr)
        co_await seerr->setEnabled(true);
    if (preferences)
        co_await preferences->set(D::seerrEnabled, true);
    if (!alive)
        co_return;
    if (session)
        session->pushPersonalizationSync();
    // False is the showLoading argument: a loading status would turn form() to Loading in the
    // middle of the account change.
    if (m_page)
        co_await m_page->loadStatus(false);
}

} // namespace tarvo
