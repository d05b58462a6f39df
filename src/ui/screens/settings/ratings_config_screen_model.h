#pragma once

// The rating sources page: the twelve sources, the enabled ones first in the
// stored order ("enabledRatings", the enabled keys joined with ","), then the
// others in the built-in order. Toggling regroups the list; a move keeps the
// list as it is until the next load. Every change is written at once and
// mirrored to the companion plugin when it is available; a change of the
// stored text from outside (a plugin pull) loads the list again. The reset
// puts every ratings setting back and waits for a forced push.

#include "ui/screens/settings/settings_screen_model.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class SettingsServices;

struct RatingSourceItem {
    QString key;
    bool enabled = false;
    bool operator==(const RatingSourceItem &) const = default;
};

namespace rating_sources {

// The twelve keys in the built-in order.
const QStringList &keys();
// The enabled keys in their stored order (unknown, empty and repeated
// pieces dropped), then the disabled ones in the built-in order.
QList<RatingSourceItem> fromStored(const QString &text);
// The enabled keys in list order, joined with ",".
QString toStored(const QList<RatingSourceItem> &items);
// The enabled items first, then the disabled ones, each group in its order.
QList<RatingSourceItem> grouped(const QList<RatingSourceItem> &items);
QString label(const QString &key);

} // namespace rating_sources

struct RatingSourceRow {
    QString key;
    QString label;
    bool enabled = false;
    bool first = false;
    bool last = false;
    bool operator==(const RatingSourceRow &) const = default;
};

class RatingsConfigScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *sources READ sources CONSTANT)
    Q_PROPERTY(bool tvLayout READ tvLayout CONSTANT)
    Q_PROPERTY(bool phoneLayout READ phoneLayout CONSTANT)

public:
    explicit RatingsConfigScreenModel(QObject *parent = nullptr);
    RatingsConfigScreenModel(SettingsServices &services, QObject *parent = nullptr);
    ~RatingsConfigScreenModel() override;

    QAbstractItemModel *sources() const { return m_rows; }
    const QList<RatingSourceItem> &items() const { return m_items; }
    bool tvLayout() const;
    bool phoneLayout() const;

    Q_INVOKABLE void moveTo(int from, int to);
    // The row at `index` switched to the opposite state.
    Q_INVOKABLE void toggle(int index);
    // The confirmed reset: every ratings setting back to its default.
    Q_INVOKABLE void reset();
    QCoro::Task<void> runReset();

signals:
    void focusRequested(int index);
    // A short outcome for the bottom of the page.
    void messageRequested(const QString &text);

private:
    void attached(SettingsServices &services) override;
    void loadFromPreferences();
    void showItems();
    void save();

    RecordListModel<RatingSourceRow> *m_rows;
    QList<RatingSourceItem> m_items;
    QString m_lastKnown;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
