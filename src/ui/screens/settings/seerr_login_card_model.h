#pragma once

// The account card of the request service's page: its four forms (loading,
// unavailable, the sign-in form, signed in) from the page's status, the
// account kind ("jellyfin" for the media-server account, also on Emby, or
// "local"), and the sign-in and sign-out through the companion plugin, one
// at a time, with the failure's text shown under the form until the next
// edit, kind change or attempt.

#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class SeerrConfigScreenModel;
class SettingsServices;

class SeerrLoginCardModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tarvo::SeerrConfigScreenModel *page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(Form form READ form NOTIFY changed)
    Q_PROPERTY(QString authType READ authType NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString accountName READ accountName NOTIFY changed)

public:
    enum Form { Loading, Unavailable, SignInForm, SignedIn };
    Q_ENUM(Form)

    explicit SeerrLoginCardModel(QObject *parent = nullptr);
    SeerrLoginCardModel(SettingsServices &services, SeerrConfigScreenModel *page, QObject *parent = nullptr);
    ~SeerrLoginCardModel() override;
    void classBegin() override;
    void componentComplete() override {}

    SeerrConfigScreenModel *page() const { return m_page; }
    void setPage(SeerrConfigScreenModel *page);
    Form form() const;
    QString authType() const { return m_authType; }
    bool busy() const { return m_busy; }
    QString error() const { return m_error; }
    // The status's display name, or "Seerr".
    QString accountName() const;

    Q_INVOKABLE bool canSignIn(const QString &userName) const { return !m_busy && !userName.trimmed().isEmpty(); }
    Q_INVOKABLE void setAuthType(const QString &type);
    // A credential field was edited.
    Q_INVOKABLE void credentialsEdited();
    // True once the attempt ended well (the password field is then cleared).
    QCoro::Task<bool> signIn(QString userName, QString password);
    QCoro::Task<void> signOut();
    Q_INVOKABLE void submitSignIn(const QString &userName, const QString &password);
    Q_INVOKABLE void submitSignOut();

signals:
    void pageChanged();
    void changed();
    void signedInNow();

private:
    QCoro::Task<void> afterAccountChange();

    QPointer<SettingsServices> m_services;
    QPointer<SeerrConfigScreenModel> m_page;
    QMetaObject::Connection m_pageConnection;
    QString m_authType = QStringLiteral("jellyfin");
    bool m_busy = false;
    QString m_error;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
