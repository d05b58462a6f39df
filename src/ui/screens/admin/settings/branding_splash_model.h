#pragma once

#include "ui/components/admin/admin_screen_model.h"
#include "util/models/property_notifier.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class SnackBarQueue;

// The branding page's splash screen: its preview address (another one after
// every upload or removal, so the picture is fetched anew), the upload of a
// picked file and the removal, asked first. One operation at a time; they
// take effect on the server at once, apart from the form's save.
class BrandingSplashModel : public AdminScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString address READ address NOTIFY addressChanged)
    Q_PROPERTY(int version READ version NOTIFY addressChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY confirmingChanged)
    Q_PROPERTY(QString confirmMessage READ confirmMessage CONSTANT)

public:
    explicit BrandingSplashModel(QObject *parent = nullptr);
    ~BrandingSplashModel() override;

    QString address() const;
    int version() const { return m_version; }
    bool busy() const { return m_busy; }
    bool confirming() const { return m_confirming; }
    QString confirmMessage() const;

    // A picked file (a local address); an empty one changes nothing.
    Q_INVOKABLE void upload(const QUrl &file);
    Q_INVOKABLE void requestDelete();
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();

signals:
    void addressChanged();
    void busyChanged();
    void confirmingChanged();

private:
    QCoro::Task<void> uploadFlow(QString path);
    QCoro::Task<void> deleteFlow();

    int m_version = 0;
    bool m_busy = false;
    bool m_confirming = false;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
