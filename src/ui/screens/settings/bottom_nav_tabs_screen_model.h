#pragma once

// The bottom navigation tabs screen: the pinned tabs (at most three, in
// order, those switched off elsewhere kept but marked), the other tabs that
// can be pinned, and the moves, removals, pins and reset that write
// "pref_bottom_navbar_tabs". Every write makes the automatic choice an
// explicit list and pushes the profile to the companion plugin.

#include "ui/screens/settings/settings_screen_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class SettingsServices;

struct BottomNavTabRow {
    QString tab;
    QString label;
    QString icon;
    bool offered = false;
    bool operator==(const BottomNavTabRow &) const = default;
};

class BottomNavTabsScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *pinned READ pinned CONSTANT)
    Q_PROPERTY(QAbstractItemModel *available READ available CONSTANT)
    Q_PROPERTY(bool automatic READ automatic NOTIFY automaticChanged)
    Q_PROPERTY(bool limitReached READ limitReached NOTIFY limitReachedChanged)
    Q_PROPERTY(bool splitStyle READ splitStyle NOTIFY splitStyleChanged)

public:
    explicit BottomNavTabsScreenModel(QObject *parent = nullptr);
    BottomNavTabsScreenModel(SettingsServices &services, QObject *parent = nullptr);

    void componentComplete() override { rebuild(); }

    QAbstractItemModel *pinned() const { return m_pinned; }
    QAbstractItemModel *available() const { return m_available; }
    bool automatic() const;
    bool limitReached() const { return m_pinned->rowCount() >= 3; }
    bool splitStyle() const;
    const QList<BottomNavTabRow> &pinnedRows() const { return m_pinned->rows(); }
    const QList<BottomNavTabRow> &availableRows() const { return m_available->rows(); }

    Q_INVOKABLE void move(int from, int to);
    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE void pin(const QString &tab);
    Q_INVOKABLE void reset();

signals:
    void automaticChanged();
    void limitReachedChanged();
    void splitStyleChanged();

private:
    void attached(SettingsServices &services) override;
    void rebuild();
    void write(const QString &text);

    RecordListModel<BottomNavTabRow> *m_pinned;
    RecordListModel<BottomNavTabRow> *m_available;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
