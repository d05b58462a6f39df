#pragma once

// The account card of the request service's page: its four forms (loading,
// unavailable, the sign-in form, signed in) from the page's status, the
// account kind ("jellyfin" for the media-server account, also on Emby, or
// "local"), and the sign-in and sign-out through the companion plugin, one
// at a time, with the failure's text shown under the form until the next
// edit, kind change or attempt. On TV the keys move between its parts
// (Left and Right between the two account kinds, choosing them, Up and Down
// between the fields and buttons); when the account changes while the focus
// is in the card, it lands on the sign-out button or the chosen kind.

#include "ui/screens/settings/settings_screen_model.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>

namespace tarvo {

class SeerrConfigScreenModel;
class SeerrRepository;
class SettingsServices;

class SeerrLoginCardModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::SeerrConfigScreenModel *page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(Form form READ form NOTIFY changed)
    Q_PROPERTY(QString authType READ authType NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString accountName READ accountName NOTIFY changed)
    // The card's part that held the focus last, NoPart once the focus went
    // elsewhere on the page (the view writes it).
    Q_PROPERTY(Part focusedPart READ focusedPart WRITE setFocusedPart NOTIFY focusedPartChanged)

public:
    enum Form { Loading, Unavailable, SignInForm, SignedIn };
    Q_ENUM(Form)
    // The parts the keys move between, the page's switch above the card and
    // the reset button of the page's bar.
    enum Part { NoPart, JellyfinOption, LocalOption, UserField, PasswordField, SignInButton, SignOutButton, EnableSwitch,
                ResetButton };
    Q_ENUM(Part)

    explicit SeerrLoginCardModel(QObject *parent = nullptr);
    SeerrLoginCardModel(SettingsServices &services, SeerrConfigScreenModel *page, QObject *parent = nullptr);
    ~SeerrLoginCardModel() override;

    SeerrConfigScreenModel *page() const { return m_page; }
    void setPage(SeerrConfigScreenModel *page);
    Form form() const;
    QString authType() const { return m_authType; }
    bool busy() const { return m_busy; }
    QString error() const { return m_error; }
    // The status's display name, or "Seerr".
    QString accountName() const;

    Part focusedPart() const { return m_focusedPart; }
    void setFocusedPart(Part part);

    Q_INVOKABLE bool canSignIn(const QString &userName) const { return !m_busy && !userName.trimmed().isEmpty(); }
    Q_INVOKABLE void setAuthType(const QString &type);
    // A credential field was edited.
    Q_INVOKABLE void credentialsEdited();
    // True once the attempt ended well (the password field is then cleared).
    QCoro::Task<bool> signIn(QString userName, QString password);
    QCoro::Task<void> signOut();
    Q_INVOKABLE void submitSignIn(const QString &userName, const QString &password);
    Q_INVOKABLE void submitSignOut();
    // A key-down or repeat on one of the card's parts or on the page's switch
    // (Down into the card, Up to the bar's reset, while the service is on)
    // (mirrored: the layout
    // runs right to left): whether the card took it. A move asks for
    // focusRequested, an account kind is chosen here, Enter on the sign-in
    // button asks for signInRequested (the view holds the texts) and on the
    // sign-out button signs out. What the card leaves goes on to the page.
    Q_INVOKABLE bool pressKey(tarvo::SeerrLoginCardModel::Part part, int key, bool autoRepeat, bool mirrored = false);

signals:
    void pageChanged();
    void changed();
    // Signed in now: the password field is emptied.
    void signedInNow();
    void focusedPartChanged();
    // The view moves the focus to `part` and scrolls it into view at
    // `alignment` (0 the top of the list, 1 its bottom).
    void focusRequested(tarvo::SeerrLoginCardModel::Part part, double alignment);
    void signInRequested();

private:
    // A sign-in or sign-out starts: the card busy, its error cleared; the
    // session's request-service repository (none without one).
    std::shared_ptr<SeerrRepository> beginAccountChange();
    // And ends: the card idle, showing what failed, if anything did.
    void endAccountChange(const std::exception_ptr &failure);
    QCoro::Task<void> afterAccountChange();
    void pageChangedState();
    bool tvKeys() const;
    // Where the focus enters the card: the Jellyfin kind or Sign Out.
    Part accountPart() const;

    QPointer<SeerrConfigScreenModel> m_page;
    QMetaObject::Connection m_pageConnection;
    QString m_authType = QStringLiteral("jellyfin");
    bool m_busy = false;
    bool m_signedIn = false;
    Part m_focusedPart = NoPart;
    QString m_error;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
