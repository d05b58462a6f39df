#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

// The help page about browser connectivity problems: the failure named in
// the route (kind, address, detail) and the runtime context of this build.
// It reads nothing from the network.
class WebDiagnosticsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant reason READ reason WRITE setReason NOTIFY changed)
    Q_PROPERTY(QVariant url READ url WRITE setUrl NOTIFY changed)
    Q_PROPERTY(QVariant detail READ detail WRITE setDetail NOTIFY changed)
    Q_PROPERTY(FailureKind failureKind READ failureKind NOTIFY changed)
    Q_PROPERTY(QString failureTitle READ failureTitle NOTIFY changed)
    Q_PROPERTY(QString failureBody READ failureBody NOTIFY changed)
    Q_PROPERTY(QString targetLine READ targetLine NOTIFY changed)
    Q_PROPERTY(QString detailLine READ detailLine NOTIFY changed)
    Q_PROPERTY(QVariantList runtimeLines READ runtimeLines NOTIFY changed)
    Q_PROPERTY(QString headerSnippet READ headerSnippet CONSTANT)

public:
    enum FailureKind { NoFailure, Cors, MixedContent };
    Q_ENUM(FailureKind)

    explicit WebDiagnosticsViewModel(QObject *parent = nullptr);

    // The route's query values, kept as given (null when absent).
    QVariant reason() const { return m_reason; }
    QVariant url() const { return m_url; }
    QVariant detail() const { return m_detail; }
    void setReason(const QVariant &value);
    void setUrl(const QVariant &value);
    void setDetail(const QVariant &value);
    // The page's own address; the application's location unless set.
    void setBaseUri(const QUrl &uri);

    FailureKind failureKind() const;
    QString failureTitle() const;
    QString failureBody() const;
    // Empty when the trimmed address or detail is empty.
    QString targetLine() const;
    QString detailLine() const;
    // {label, value} pairs of the runtime-context card.
    QVariantList runtimeLines() const;
    static QString headerSnippet();

    QString targetUrl() const;
    QString origin() const;

signals:
    void changed();

private:
    QVariant m_reason;
    QVariant m_url;
    QVariant m_detail;
    QUrl m_baseUri;
};

} // namespace tarvo
