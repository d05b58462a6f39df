#pragma once

// The action row of a detail page: the primary button (play, resume, replay,
// read or view) and the item's buttons in the user's order, how many stand in
// the first row and which wait behind the more control, and where each
// direction key leads from each control. The entries and their split are
// plain functions of the item and the preferences; the row's QML shows them.

#include "data/models/aggregated_item.h"
#include "ui/screens/detail/detail_buttons.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

class AppLocalizations;
class ItemDetailScreenModel;
class ItemDetailViewModel;
class UserPreferences;

// One control of the row. `key` names what a press does: "play", "resume"
// (the primary press), "restart", "shuffle", "watched", "favorite",
// "goToSeries".
struct DetailRowEntry {
    QString key;
    QString label;
    QString icon;
    bool lit = false;
    quint32 litColor = 0;
    bool primary = false;
    bool overflow = false; // behind the more control
    bool operator==(const DetailRowEntry &) const = default;
};

// What the row is built from besides the item.
struct DetailRowInputs {
    QList<AggregatedItem> episodes;         // of the shown season
    std::optional<AggregatedItem> nextUp;   // of a series
    QList<AggregatedItem> children;         // a collection's loaded items
    QList<AggregatedItem> tracks;           // an album's or playlist's
    QList<AggregatedItem> seasons;
    DetailButtonContext context;
    quint32 accent = 0xFF00A4DC;
};

// Where the row stands: how many entries the first row holds and how many
// wait behind the more control.
struct DetailRowSplit {
    int firstRow = 0;
    int overflow = 0;
    bool hasMore() const { return overflow > 0; }
    bool operator==(const DetailRowSplit &) const = default;
};

// The metrics the split reads.
struct DetailRowMetrics {
    int maxVisiblePreference = 0;            // "detailButtonsMaxVisible": 0 automatic, -1 all
    std::optional<int> maxVisibleButtons;    // forced by the layout
    bool tv = false;
    bool compact = false;
    bool modern = false;
    bool spotlightOverflow = false;
    double scale = 1.0;
    double windowWidth = 1280;
};

enum class DetailRowControl { entry, more, overflow };
enum class DetailRowKey { left, right, up, down };
// What a key leads to: an entry of the first row, the more control, an
// overflow entry, or out of the row (the sidebar, the right edge, the
// sections above or below, or the default traversal for none).
enum class DetailRowTargetKind { entry, more, overflow, sidebar, rightEdge, up, down, none };
struct DetailRowTarget {
    DetailRowTargetKind kind = DetailRowTargetKind::none;
    int index = 0;
    bool operator==(const DetailRowTarget &) const = default;
};
struct DetailRowArrangement {
    int firstRow = 0;
    int overflow = 0;
    bool expanded = false;
    bool hasUp = true;   // an up target is given
    bool hasDown = true; // a down target is given
};

namespace detail_row {

// "42m", "1h 5m"; "0:00" without a position.
QString formatResumePosition(std::optional<qint64> positionMs);
// Every entry in order: the primary first, then the offered buttons.
QList<DetailRowEntry> entries(const AggregatedItem &item, const DetailRowInputs &inputs,
                              const UserPreferences *preferences, const AppLocalizations &l10n);
// Whether shuffle is offered for the item and its loaded lists.
bool supportsShuffle(const AggregatedItem &item, const DetailRowInputs &inputs);
// How many controls (the more control included) may stand in the first row.
int maxVisibleButtons(const DetailRowMetrics &metrics);
// Which entries stand in the first row (the first ones, or on a series or
// season page all but the management buttons) and which wait behind the
// more control; entries are marked in place.
DetailRowSplit split(QList<DetailRowEntry> &entries, const QString &itemType, const DetailRowMetrics &metrics);
// Where a key leads from a control, for a left-to-right or right-to-left text.
DetailRowTarget focusTarget(const DetailRowArrangement &arrangement, DetailRowControl control, int index,
                            DetailRowKey key, bool rightToLeft);

} // namespace detail_row

// The row for QML: entries (first row and overflow, with their roles), the
// more control's label and icon, and the focus map. Presses go to the page's
// screen model.
class DetailActionRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *screenModel READ screenModelObject WRITE setScreenModelObject NOTIFY screenModelChanged)
    Q_PROPERTY(bool tv READ tv WRITE setTv NOTIFY layoutChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY layoutChanged)
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY layoutChanged)
    Q_PROPERTY(double uiScale READ uiScale WRITE setUiScale NOTIFY layoutChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *firstRow READ firstRow CONSTANT)
    Q_PROPERTY(tarvo::RecordListModelBase *overflow READ overflow CONSTANT)
    // The split and the more control change together on every rebuild.
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY rowChanged)
    Q_PROPERTY(bool expanded READ expanded NOTIFY rowChanged)
    Q_PROPERTY(QString moreLabel READ moreLabel NOTIFY rowChanged)
    Q_PROPERTY(QString moreIcon READ moreIcon NOTIFY rowChanged)

public:
    explicit DetailActionRowModel(QObject *parent = nullptr);

    QObject *screenModelObject() const;
    void setScreenModelObject(QObject *model);
    void setScreenModel(ItemDetailScreenModel *model);
    bool tv() const { return m_metrics.tv; }
    void setTv(bool tv);
    bool compact() const { return m_metrics.compact; }
    void setCompact(bool compact);
    double windowWidth() const { return m_metrics.windowWidth; }
    void setWindowWidth(double width);
    double uiScale() const { return m_metrics.scale; }
    void setUiScale(double scale);
    RecordListModel<DetailRowEntry> *firstRow() const { return m_firstRow; }
    RecordListModel<DetailRowEntry> *overflow() const { return m_overflow; }
    bool hasMore() const { return m_split.hasMore(); }
    bool expanded() const { return m_expanded; }
    QString moreLabel() const;
    QString moreIcon() const;

    // Runs the press of an entry by its key.
    Q_INVOKABLE void press(const QString &key);
    Q_INVOKABLE void toggleExpanded();
    // control: "entry", "more" or "overflow"; key: "left", "right", "up",
    // "down". Answers {"kind", "index"} with the kinds of DetailRowTargetKind
    // as texts.
    Q_INVOKABLE QVariantMap focusTarget(const QString &control, int index, const QString &key, bool rightToLeft) const;
    // Rebuilds from the view model and the preferences.
    Q_INVOKABLE void rebuild();

signals:
    void screenModelChanged();
    void layoutChanged();
    void rowChanged();
    // A press that opens another page.
    void navigate(const QString &location);

private:
    QPointer<ItemDetailScreenModel> m_screen;
    QPointer<ItemDetailViewModel> m_viewModel;
    QMetaObject::Connection m_vmConnection;
    DetailRowMetrics m_metrics;
    DetailRowSplit m_split;
    bool m_expanded = false;
    RecordListModel<DetailRowEntry> *m_firstRow;
    RecordListModel<DetailRowEntry> *m_overflow;
};

} // namespace tarvo
