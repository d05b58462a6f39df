#pragma once

// The thread of one issue of the requests hub, read afresh from the hub's
// issues view model at every change (never a copy of its own): its state,
// kind, comments with their authors, whether the user may comment, resolve
// or reopen, and delete, and the sends and changes made through the view
// model. One object per opening of the thread dialog.

#include "ui/screens/seerr/seerr_requests_screen_model.h"

#include <async_support/flow_guard.h>

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

namespace tarvo {

struct SeerrIssue;

class SeerrIssueThreadModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tarvo::SeerrRequestsScreenModel *hub READ hub WRITE setHub NOTIFY changed)
    Q_PROPERTY(qint64 issueId READ issueId WRITE setIssueId NOTIFY changed)
    Q_PROPERTY(bool present READ present NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(int statusTone READ statusTone NOTIFY changed)
    Q_PROPERTY(bool open READ open NOTIFY changed)
    Q_PROPERTY(QString kindLine READ kindLine NOTIFY changed)
    // {author, message}
    Q_PROPERTY(QVariantList comments READ comments NOTIFY changed)
    Q_PROPERTY(bool canResolve READ canResolve NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)

public:
    explicit SeerrIssueThreadModel(QObject *parent = nullptr);
    ~SeerrIssueThreadModel() override;

    SeerrRequestsScreenModel *hub() const { return m_hub; }
    void setHub(SeerrRequestsScreenModel *hub);
    qint64 issueId() const { return m_issueId; }
    void setIssueId(qint64 id);
    bool present() const { return issue() != nullptr; }
    QString title() const;
    QString statusLabel() const;
    int statusTone() const;
    bool open() const;
    QString kindLine() const;
    QVariantList comments() const;
    bool canResolve() const;
    bool canDelete() const;
    bool busy() const;
    bool sending() const { return m_sending; }

    // Sends the trimmed text; false (and nothing sent) when it is empty or a
    // send runs. sent() when done, also after a failure.
    Q_INVOKABLE bool send(const QString &text);
    // Resolves an open issue, reopens a resolved one.
    Q_INVOKABLE void toggleStatus();
    // After the confirmation (the view closes both dialogs first).
    Q_INVOKABLE void deleteIssue();

signals:
    void changed();
    void sent();

private:
    const SeerrIssue *issue() const;
    void fetch();
    QCoro::Task<void> sendComment(QString text);

    QPointer<SeerrRequestsScreenModel> m_hub;
    qint64 m_issueId = 0;
    bool m_sending = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
