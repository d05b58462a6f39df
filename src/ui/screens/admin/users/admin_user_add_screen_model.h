#pragma once

#include "ui/components/admin/admin_screen_model.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class SnackBarQueue;

// The add-user page: a name (required, sent trimmed) and an optional
// password (sent as typed, left out when empty). One create at a time; after
// it the users list reloads and the page asks to close.
class AdminUserAddScreenModel : public AdminScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString userName READ userName WRITE setUserName NOTIFY userNameChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY nameErrorChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    explicit AdminUserAddScreenModel(QObject *parent = nullptr);
    ~AdminUserAddScreenModel() override;

    QString userName() const { return m_name; }
    void setUserName(const QString &name);
    QString nameError() const { return m_nameError; }
    bool saving() const { return m_saving; }

    // The password goes from the field straight to the server; it is kept
    // nowhere here.
    Q_INVOKABLE void submit(const QString &password);

signals:
    void userNameChanged();
    void nameErrorChanged();
    void savingChanged();
    void created();

private:
    QCoro::Task<void> create(QString name, QString password);

    QString m_name;
    QString m_nameError;
    bool m_saving = false;
    FlowGeneration m_flow;
};

} // namespace tarvo
