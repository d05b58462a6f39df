#pragma once

#include "data/admin/admin_maintenance_records.h"
#include "ui/components/admin/admin_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class SnackBarQueue;

struct AdminApiKeyRow {
    QString appName;  // "Unknown App" when the server named none
    QString subtitle; // the masked token and the creation date
    bool operator==(const AdminApiKeyRow &) const = default;
};

// "/admin/keys": the server's API keys, masked; revoke one after a question
// (Cancel focused); create one for a named application and show its key
// once, with Copy.
class AdminApiKeysScreenModel : public AdminListScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool creating READ creating NOTIFY creatingChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *keys READ keys CONSTANT)
    Q_PROPERTY(QString revokeMessage READ revokeMessage NOTIFY revokeMessageChanged)
    Q_PROPERTY(bool showingCreated READ showingCreated NOTIFY createdChanged)
    Q_PROPERTY(QString createdToken READ createdToken NOTIFY createdChanged)
    Q_PROPERTY(QString createdText READ createdText NOTIFY createdChanged)

public:
    explicit AdminApiKeysScreenModel(QObject *parent = nullptr);
    ~AdminApiKeysScreenModel() override;

    bool creating() const { return m_creating; }
    RecordListModelBase *keys() const { return m_rows; }
    const RecordListModel<AdminApiKeyRow> &rows() const { return *m_rows; }
    QString revokeMessage() const;
    bool showingCreated() const { return m_created.has_value(); }
    // The new key, shown only in the creation dialog; empty without one.
    QString createdToken() const { return m_created.value_or(QString()); }
    QString createdText() const;

    // The name trimmed; an empty one creates nothing.
    Q_INVOKABLE void create(const QString &applicationName);
    Q_INVOKABLE void copyCreated();
    Q_INVOKABLE void closeCreated();
    // A key without a token is refused at once.
    Q_INVOKABLE void requestRevoke(int row);
    Q_INVOKABLE void confirmRevoke();
    Q_INVOKABLE void cancelRevoke();

signals:
    void creatingChanged();
    void revokeMessageChanged();
    void createdChanged();
    // The revoke question is to be asked.
    void revokeRequested();

private:
    void setKeys(const QList<ApiKeyRecord> &keys);
    QCoro::Task<void> fetch(FlowTicket ticket) override;
    QCoro::Task<void> runCreate(QString name);
    QCoro::Task<void> runRevoke(QString token);

    RecordListModel<AdminApiKeyRow> *m_rows = nullptr;
    QList<ApiKeyRecord> m_keys;
    bool m_creating = false;
    std::optional<int> m_revoke;
    std::optional<QString> m_created; // engaged while the dialog shows; empty: no token found
    FlowGeneration m_actions;
};

} // namespace tarvo
