#pragma once

#include "util/models/record_list_model.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

struct WebDiagnosticsLine {
    QString label;
    QString value;
    bool operator==(const WebDiagnosticsLine &other) const = default;
};

// The help page about browser connectivity problems: the failure named in
// the route (kind, address, detail) and the runtime context of this build.
// It reads nothing from the network.
class WebDiagnosticsScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant reason READ reason WRITE setReason NOTIFY reasonChanged)
    Q_PROPERTY(QVariant url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QVariant detail READ detail WRITE setDetail NOTIFY detailChanged)
    // The kind and its texts follow the reason together.
    Q_PROPERTY(FailureKind failureKind READ failureKind NOTIFY reasonChanged)
    Q_PROPERTY(QString failureTitle READ failureTitle NOTIFY reasonChanged)
    Q_PROPERTY(QString failureBody READ failureBody NOTIFY reasonChanged)
    Q_PROPERTY(QString targetLine READ targetLine NOTIFY urlChanged)
    Q_PROPERTY(QString detailLine READ detailLine NOTIFY detailChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *runtimeLines READ runtimeLines CONSTANT)
    Q_PROPERTY(QString headerSnippet READ headerSnippet CONSTANT)

public:
    enum FailureKind { NoFailure, Cors, MixedContent };
    Q_ENUM(FailureKind)

    explicit WebDiagnosticsScreenModel(QObject *parent = nullptr);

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
    // The label and value rows of the runtime-context card.
    RecordListModel<WebDiagnosticsLine> *runtimeLines() const { return m_runtimeLines; }
    static QString headerSnippet();

    QString targetUrl() const;
    QString origin() const;

signals:
    void reasonChanged();
    void urlChanged();
    void detailChanged();

private:
    void refreshRuntimeLines();

    QVariant m_reason;
    QVariant m_url;
    QVariant m_detail;
    QUrl m_baseUri;
    RecordListModel<WebDiagnosticsLine> *m_runtimeLines;
};

} // namespace tarvo
