#pragma once

// The recording screens' model for QML: the recordings screen (its three
// tabs: recordings by category with the next 24 hours, the timers by day, the
// series timers), the schedule screen and the series recordings screen, each
// the same rows of cards over its own view models. It says where a card
// leads, asks before a cancellation and reports its outcome.

#include "data/livetv/recordings_view_models.h"
#include "ui/navigation/route_screen_model.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;

namespace tarvo {

class LiveTvServices;

struct RecordingCardRow {
    QString id;
    QString timerId;
    QString title;
    QString subtitle;
    QString imageUrl;
    bool opensItem = false;
    bool operator==(const RecordingCardRow &) const = default;
};
using RecordingCardModel = RecordListModel<RecordingCardRow>;

struct RecordingRowRow {
    QString key;
    QString title;
    QObject *cards = nullptr;
    bool operator==(const RecordingRowRow &) const = default;
};

class RecordingsScreenModel : public RouteScreenModel<LiveTvServices> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Screen screen READ screen WRITE setScreen NOTIFY changed)
    Q_PROPERTY(Tab tab READ tab NOTIFY changed)
    Q_PROPERTY(Body body READ body NOTIFY changed)
    Q_PROPERTY(QString bodyText READ bodyText NOTIFY changed)
    Q_PROPERTY(QStringList tabLabels READ tabLabels NOTIFY changed)
    Q_PROPERTY(QObject *rows READ rows CONSTANT)
    Q_PROPERTY(QString hudTitle READ hudTitle NOTIFY hudChanged)
    Q_PROPERTY(QString hudSubtitle READ hudSubtitle NOTIFY hudChanged)

public:
    enum class Screen { Recordings, Schedule, SeriesRecordings };
    Q_ENUM(Screen)
    enum class Tab { Recordings, Scheduled, Series };
    Q_ENUM(Tab)
    enum class Body { Loading, Failed, Empty, Rows };
    Q_ENUM(Body)

    explicit RecordingsScreenModel(QObject *parent = nullptr);
    RecordingsScreenModel(LiveTvServices *services, Screen screen, QObject *parent = nullptr);
    ~RecordingsScreenModel() override;

    Screen screen() const { return m_screen; }
    void setScreen(Screen screen);
    Tab tab() const { return m_tab; }
    Body body() const;
    QString bodyText() const;
    QStringList tabLabels() const;
    QObject *rows() const { return m_rows; }
    RecordListModel<RecordingRowRow> *rowModel() const { return m_rows; }
    QString hudTitle() const { return m_hudTitle; }
    QString hudSubtitle() const { return m_hudSubtitle; }

    Q_INVOKABLE void selectTab(int tab);
    Q_INVOKABLE void cardFocused(int row, int card);
    // A card's own action: a recording opens its page (a bare timer opens
    // nothing); a timer or a series timer asks first (`cancelAsked`).
    Q_INVOKABLE void cardActivated(int row, int card);
    Q_INVOKABLE void confirmCancel(int row, int card);

signals:
    void changed();
    void hudChanged();
    void navigate(const QString &location);
    // Ask before cancelling; `series` picks the series wording and, on the
    // series recordings screen, its options dialog first.
    void cancelAsked(int row, int card, bool series, const QString &title, const QString &message, const QString &subtitle);
    void snack(const QString &text);

private:
    void begin(const QVariantMap &args) override;
    void rebuild();
    RecordingCardModel *cardsFor(const QString &key);
    const RecordingCardRow *cardAt(int row, int card) const;
    QCoro::Task<void> cancelFlow(QString id, bool series);

    Screen m_screen = Screen::Recordings;
    Tab m_tab = Tab::Recordings;
    std::unique_ptr<RecordingsViewModel> m_recordings;
    std::unique_ptr<ScheduleViewModel> m_schedule;
    std::unique_ptr<SeriesRecordingsViewModel> m_series;
    RecordListModel<RecordingRowRow> *m_rows;
    QHash<QString, RecordingCardModel *> m_cardModels;
    QString m_hudTitle, m_hudSubtitle;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
