/*
 * Declares a QML element that pairs a list model of followed series with plain callable getters
 * for the settings around it. The getters have no change signals of their own, so a binding has to
 * read the revision property as well to be evaluated again. Services come in either through the
 * constructor or from the engine, and both ways end in attach().
 */
#pragma once

// The automatic-download block of the download page: shown only where an
// automatic-download service runs; its switches and pickers write the four
// preferences, "Check now" asks the service, and each followed series can be
// dropped.

#include <qml_singletons/engine_parts.h>
#include "util/models/record_list_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class SettingsAutoDownloads;
class SettingsServices;
class UserPreferences;

struct AutoDownloadSubscriptionRow {
    QString seriesId;
    QString title;
    QString subtitle;
    bool operator==(const AutoDownloadSubscriptionRow &) const = default;
};

class AutoDownloadSettingsModel : public TakesEngineParts<QmlMade<>, SettingsServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown CONSTANT)
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    Q_PROPERTY(QAbstractItemModel *subscriptions READ subscriptions CONSTANT)

public:
    explicit AutoDownloadSettingsModel(QObject *parent = nullptr);
    AutoDownloadSettingsModel(SettingsServices &services, QObject *parent = nullptr);


    // Constant for QML, so a binding does not hear of a later change; the answer depends on
    // whether attach() received a service.
    bool shown() const { return bool(m_service); }
    int revision() const { return m_revision; }
    QAbstractItemModel *subscriptions() const { return m_rows; }

    Q_INVOKABLE QString keepLabel() const;
    Q_INVOKABLE QString keepSubtitle() const;
    Q_INVOKABLE QString deleteLabel() const;
    Q_INVOKABLE QString checkSubtitle() const;
    Q_INVOKABLE bool checkEnabled() const;
    Q_INVOKABLE int keepValue() const;
    Q_INVOKABLE int deleteValue() const;
    // [{value, label}] of the two pickers.
    Q_INVOKABLE QVariantList keepOptions() const;
    Q_INVOKABLE QVariantList deleteOptions() const;
    Q_INVOKABLE void chooseKeep(int count);
    Q_INVOKABLE void chooseDelete(int hours);
    Q_INVOKABLE void checkNow();
    Q_INVOKABLE void unsubscribe(const QString &seriesId);

signals:
    void revisionChanged();

private:
    void takeFromEngine(SettingsServices *services) override;

    void attach(SettingsServices &services);
    void rebuild();

    // Also tells whether services were taken already: takeFromEngine() leaves the model alone
    // while this is set.
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<SettingsAutoDownloads> m_service;
    // Owned through the QObject parent given at construction, so nothing here deletes it.
    RecordListModel<AutoDownloadSubscriptionRow> *m_rows;
    int m_revision = 0;
};

} // namespace tarvo
