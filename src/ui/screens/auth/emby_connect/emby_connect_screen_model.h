#pragma once

#include "auth/repositories/emby_connect_repository.h"
#include "async_support/flow_guard.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>

namespace tarvo {

class PinPrompts;

class AppLocalizations;
class PreferenceStore;

struct EmbyConnectServerRow {
    QString name;
    QString address;
    bool hasAddress = false;
    bool operator==(const EmbyConnectServerRow &other) const = default;
};

// The Emby Connect screen: account sign-in, the list of linked servers, and
// the connection to one of them. A user whose profile has a PIN proves it
// before the session opens; refused, the user is only stored and the screen
// leads to the user picker. Account name and password are never logged.
class EmbyConnectScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *servers READ servers CONSTANT)

public:
    enum Phase { Credentials, Authenticating, ServerList, ConnectingToServer };
    Q_ENUM(Phase)

    explicit EmbyConnectScreenModel(QObject *parent = nullptr);
    ~EmbyConnectScreenModel() override;

    // Tests give their own services; otherwise those of the engine that made this screen model.
    // Without `prompts` the PIN prompts of the engine that made this screen model.
    void setServices(std::shared_ptr<EmbyConnectRepository> repository, std::shared_ptr<PreferenceStore> pinStore,
                     PinPrompts *prompts = nullptr);

    Phase phase() const { return m_phase; }
    QString errorText() const { return m_errorText; }
    // One row per linked server: the name, the first candidate address (or
    // the no-address text) and whether there is one.
    RecordListModel<EmbyConnectServerRow> *servers() const { return m_servers; }

    // Signs in with the account name (trimmed) and the password as typed. An
    // empty name does nothing; a call while signing in is ignored.
    Q_INVOKABLE void signIn(const QString &accountName, const QString &password);
    Q_INVOKABLE void connectToServer(int index);
    // Try Again: clears the message and returns to the form or the list.
    Q_INVOKABLE void resetAfterError();
    Q_INVOKABLE void back();

    static QString messageForFailure(const std::optional<EmbyConnectFailure> &failure,
                                     const std::optional<QString> &fallbackTarget, const AppLocalizations &l10n);

    PreferenceStore *pinStore() const { return m_pinStore.get(); }

signals:
    void phaseChanged();
    void errorTextChanged();
    // Replace the current location (the router's go).
    void navigationRequested(const QString &location);

private:
    // The flows; a newer one (or the owner's end) leaves an older one's answer unused.
    QCoro::Task<> authenticate(QString accountName, QString password);
    QCoro::Task<> connectTo(EmbyConnectServer server);

    void ensureServices();
    void installPinPrompt();
    void setPhase(Phase phase, const QString &error);

    std::shared_ptr<EmbyConnectRepository> m_repository;
    std::shared_ptr<PreferenceStore> m_pinStore;
    QPointer<PinPrompts> m_prompts;
    bool m_servicesResolved = false;
    Phase m_phase = Credentials;
    QString m_errorText;
    QString m_accountName;
    std::optional<EmbyConnectAuthSession> m_session;
    RecordListModel<EmbyConnectServerRow> *m_servers;
    FlowGeneration m_flow;
};

} // namespace tarvo
