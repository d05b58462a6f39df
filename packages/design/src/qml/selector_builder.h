// Rebuilds its content only when a value selected from an observable object changes.
#pragma once

#include <QJSValue>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQmlComponent;

namespace tarvo {

// The selector's last result is cached in m_value, and signals that leave it equal cost one
// function call but no new item. A new delegate rebuilds with the cached value, without running
// the selector again.
class SelectorBuilder : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // Any QObject; its signal named by signalName (or, without one, every property notify
    // signal) triggers the selector.
    Q_PROPERTY(QObject *observable READ observable WRITE setObservable NOTIFY observableChanged)
    Q_PROPERTY(QString signalName READ signalName WRITE setSignalName NOTIFY observableChanged)
    Q_PROPERTY(QJSValue selector READ selector WRITE setSelector NOTIFY selectorChanged)
    Q_PROPERTY(QQmlComponent *delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
    Q_PROPERTY(QVariant value READ value NOTIFY valueChanged)
    Q_PROPERTY(QQuickItem *contentItem READ contentItem NOTIFY contentItemChanged)
    Q_PROPERTY(int buildCount READ buildCount NOTIFY contentItemChanged)

public:
    explicit SelectorBuilder(QQuickItem *parent = nullptr);
    ~SelectorBuilder() override;

    QObject *observable() const { return m_observable; }
    void setObservable(QObject *observable);
    QString signalName() const { return m_signalName; }
    void setSignalName(const QString &name);
    QJSValue selector() const { return m_selector; }
    // Runs the selector at once when the component is complete, even if the same function is
    // assigned again.
    void setSelector(const QJSValue &selector);
    QQmlComponent *delegate() const { return m_delegate; }
    void setDelegate(QQmlComponent *delegate);
    QVariant value() const { return m_value; }
    QQuickItem *contentItem() const { return m_item; }
    // Counts rebuilds, including those that produced no item, and is announced together with
    // contentItem.
    int buildCount() const { return m_buildCount; }

signals:
    void observableChanged();
    void selectorChanged();
    void delegateChanged();
    void valueChanged();
    void contentItemChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private slots:
    // Must remain a slot without arguments, because reconnect looks it up through the meta-object.
    void onNotified();

private:
    // Drops all old connections before making new ones, so a change of object or signal name never
    // leaves both active.
    void reconnect();
    QVariant select();
    void rebuild();

    // Turns null by itself when the observed object is destroyed, since this class does not own
    // it.
    QPointer<QObject> m_observable;
    QString m_signalName = QStringLiteral("changed");
    QJSValue m_selector;
    QPointer<QQmlComponent> m_delegate;
    QVariant m_value;
    // The current content, null before the first build or when the delegate gave no usable item.
    QQuickItem *m_item = nullptr;
    QList<QMetaObject::Connection> m_connections;
    int m_buildCount = 0;
    // Tells "never evaluated" apart from a selector that returned undefined.
    bool m_hasValue = false;
};

} // namespace tarvo
