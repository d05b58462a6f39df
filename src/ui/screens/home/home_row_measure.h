#pragma once

// Where home's row list starts, measured from a row that is built. Rows above
// the view are not built while it scrolls (their heights differ), so the
// list's origin is only an estimate; offsets in the screen model's terms are
// measured from a built row instead: the active one when it is built, else
// the one in the middle of the view, else the first.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>


namespace tarvo {

class HomeScreenModel;

// What the measurement reads of the list of rows.
class HomeRowPlaces {
public:
    virtual ~HomeRowPlaces() = default;
    // The top of a row's delegate in the list's content, while it is built.
    virtual std::optional<double> builtRowTop(int row) const = 0;
    // The row whose delegate lies at a height of the content; -1 for none.
    virtual int rowAt(double y) const = 0;
    virtual double contentY() const = 0;
    virtual double viewHeight() const = 0;
};

namespace home {
// The built row offsets are measured from (row -1 when none is built) and
// its top.
struct RowAnchor {
    int row = -1;
    double top = 0;
    bool operator==(const RowAnchor &) const = default;
};
RowAnchor measuringRow(const HomeRowPlaces &places, int activeRow);
} // namespace home

class HomeRowMeasure : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("ui/screens/home/home_screen_model.h")
    // The ListView of the rows, and the screen model whose offsets it measures.
    Q_PROPERTY(QQuickItem *list READ list WRITE setList NOTIFY listChanged FINAL)
    Q_PROPERTY(tarvo::HomeScreenModel *homeModel READ homeModel WRITE setHomeModel NOTIFY homeModelChanged FINAL)
    // The scroll position as the model's offset, kept as the list scrolls,
    // lays itself out and the active row moves (for bindings; a handler of
    // the list's own signals asks contentBase() instead, which is never late).
    Q_PROPERTY(double scrollOffset READ scrollOffset NOTIFY scrollOffsetChanged FINAL)

public:
    explicit HomeRowMeasure(QObject *parent = nullptr);
    ~HomeRowMeasure() override;

    QQuickItem *list() const { return m_list; }
    void setList(QQuickItem *list);
    HomeScreenModel *homeModel() const { return m_model; }
    void setHomeModel(HomeScreenModel *model);

    // The list's top, above its top margin.
    Q_INVOKABLE double listTop() const;
    // Where offset 0 of the model lies in the list's content.
    Q_INVOKABLE double contentBase() const;
    double scrollOffset() const { return m_scrollOffset; }

signals:
    void listChanged();
    void homeModelChanged();
    void scrollOffsetChanged();

private:
    Q_SLOT void remeasure();

    QPointer<QQuickItem> m_list;
    QPointer<HomeScreenModel> m_model;
    // The built row measured from: its moves move the origin.
    QPointer<QQuickItem> m_anchor;
    QMetaObject::Connection m_anchorMoved;
    QList<QMetaObject::Connection> m_listSignals;
    QMetaObject::Connection m_activeRow;
    double m_scrollOffset = 0;
};

} // namespace tarvo
