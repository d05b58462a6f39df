#pragma once

// The guide's programme dialog: the programme it shows (title, time, episode,
// overview, kinds), its actions (Record or Cancel Recording, Record Series
// for a series, the channel's favourite, Watch, Close) and the one action
// that runs at a time. The guide opens it on a programme and plays Watch.
// A programme on air opens with Watch focused, so Select watches it; any
// other opens on its first action.

#include "data/livetv/guide_records.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class LiveTvGuideScreenModel;

struct GuideDialogActionRow {
    int kind = 0; // GuideProgramDialogState::Action
    QString label;
    bool enabled = true;
    bool operator==(const GuideDialogActionRow &) const = default;
};

class GuideProgramDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of LiveTvGuideScreenModel")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString time READ time NOTIFY changed)
    Q_PROPERTY(QString episode READ episode NOTIFY changed)
    Q_PROPERTY(QString overview READ overview NOTIFY changed)
    Q_PROPERTY(QStringList chips READ chips NOTIFY changed)
    Q_PROPERTY(QObject *actions READ actions CONSTANT)
    // The row of `actions` that takes the focus when the dialog opens.
    Q_PROPERTY(int firstFocus READ firstFocus NOTIFY changed)

public:
    enum class Action { Record, SeriesRecord, Favorite, Watch, Close };
    Q_ENUM(Action)

    explicit GuideProgramDialogState(LiveTvGuideScreenModel &screen);
    ~GuideProgramDialogState() override;

    bool isOpen() const { return m_program.has_value(); }
    bool busy() const { return m_busy; }
    QString title() const;
    QString time() const;
    QString episode() const;
    QString overview() const;
    QStringList chips() const;
    QObject *actions() const { return m_actions; }
    int firstFocus() const { return m_firstFocus; }
    const QList<GuideDialogActionRow> &actionRows() const { return m_actions->rows(); }

    // Opens on a programme; `channel` is the programme's channel when the guide lists it.
    void openOn(const GuideProgram &program, const std::optional<GuideChannel> &channel);
    Q_INVOKABLE void runAction(int kind);
    Q_INVOKABLE void close();

signals:
    void changed();

private:
    void fillActions();
    QCoro::Task<void> actionFlow(Action action);

    LiveTvGuideScreenModel &m_screen;
    RecordListModel<GuideDialogActionRow> *m_actions;
    std::optional<GuideProgram> m_program;
    bool m_hadTimer = false, m_hadSeries = false, m_favorite = false, m_hasChannel = false;
    bool m_busy = false;
    int m_firstFocus = 0;
    FlowGeneration m_lifetime;
};

} // namespace tarvo
