#pragma once

#include "util/models/record_list_model.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

// One option of a picker: what its row shows. Openers build them; the
// selector draws them and answers the index of the chosen one.
struct TrackOption {
    QString label;
    std::optional<QString> secondLine;
    // None: the label wraps freely; 1: one line cut with an ellipsis; more:
    // that many lines, the rest clipped.
    std::optional<int> labelLineLimit;
    // Always cut with an ellipsis.
    int secondLineLineLimit = 1;
    // Small pills under the text, in order.
    QStringList badges;
    // One scrolling line instead.
    bool scrollLabel = false;
    bool scrollSecondLine = false;

    bool operator==(const TrackOption &) const = default;

    // From a QML object {label, secondLine, labelLineLimit, secondLineLineLimit,
    // badges, scrollLabel, scrollSecondLine}; a plain text is a label.
    static TrackOption fromVariant(const QVariant &value);
};

// The rows as the QML objects fromVariant reads.
QVariantList trackOptionsToVariant(const QList<TrackOption> &rows);

// The rows of a track selector, marking and focus decided from the list
// and the opener's current index.
class TrackSelectorModel : public RecordListModel<TrackOption> {
    Q_OBJECT
    QML_ELEMENT
    // The options as QML hands them over (objects or texts).
    Q_PROPERTY(QVariantList options READ options WRITE setOptions NOTIFY optionsChanged)
    // The opener's current index; undefined when it names none.
    Q_PROPERTY(QVariant selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    // Both follow the list and the index together.
    Q_PROPERTY(int markedRow READ markedRow NOTIFY selectionChanged)
    Q_PROPERTY(int focusRow READ focusRow NOTIFY selectionChanged)

public:
    explicit TrackSelectorModel(QObject *parent = nullptr);

    QVariantList options() const { return m_options; }
    void setOptions(const QVariantList &options);
    void setTrackOptions(const QList<TrackOption> &options);
    QVariant selectedIndex() const { return m_selected ? QVariant(*m_selected) : QVariant(); }
    void setSelectedIndex(const QVariant &index);
    int markedRow() const { return markedRow(count(), m_selected); }
    int focusRow() const { return focusRow(count(), m_selected); }

    // The row marked as current: the opener's index when it lies in the list.
    static int markedRow(int count, std::optional<int> selected);
    // The row that takes the focus: the marked one, else the first when the
    // opener named none; -1 for an index outside the list.
    static int focusRow(int count, std::optional<int> selected);

signals:
    void optionsChanged();
    void selectedIndexChanged();
    void selectionChanged();

private:
    QVariantList m_options;
    std::optional<int> m_selected;
};

// Where the styled player dialog sits: near the top with 360 px kept free
// at the bottom while the TV's on-screen keyboard is up, centred otherwise.
class StyledDialogLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool tv MEMBER m_tv NOTIFY inputsChanged)
    Q_PROPERTY(bool keyboardVisible MEMBER m_keyboardVisible NOTIFY inputsChanged)
    Q_PROPERTY(double screenHeight MEMBER m_screenHeight NOTIFY inputsChanged)
    Q_PROPERTY(double safeVertical MEMBER m_safeVertical NOTIFY inputsChanged)
    Q_PROPERTY(double systemKeyboardInset MEMBER m_systemKeyboardInset NOTIFY inputsChanged)
    // All outputs follow the inputs together.
    Q_PROPERTY(bool keyboardUp READ keyboardUp NOTIFY inputsChanged)
    Q_PROPERTY(double bottomReserve READ bottomReserve NOTIFY inputsChanged)
    Q_PROPERTY(double maxPanelHeight READ maxPanelHeight NOTIFY inputsChanged)
    Q_PROPERTY(double alignY READ alignY NOTIFY inputsChanged)
    Q_PROPERTY(double insetLeft READ insetHorizontal NOTIFY inputsChanged)
    Q_PROPERTY(double insetRight READ insetHorizontal NOTIFY inputsChanged)
    Q_PROPERTY(double insetTop READ insetTop NOTIFY inputsChanged)
    Q_PROPERTY(double insetBottom READ insetBottom NOTIFY inputsChanged)
    Q_PROPERTY(double minWidth READ minWidth CONSTANT)

public:
    static constexpr double kKeyboardReserve = 360;
    static constexpr double kMinWidth = 340;

    explicit StyledDialogLayout(QObject *parent = nullptr) : QObject(parent) {}

    double minWidth() const { return kMinWidth; }
    bool keyboardUp() const { return m_tv && m_keyboardVisible; }
    double bottomReserve() const;
    double maxPanelHeight() const;
    double alignY() const { return keyboardUp() ? -0.85 : 0; }
    double insetHorizontal() const { return 40; }
    double insetTop() const { return keyboardUp() ? 20 : 24; }
    double insetBottom() const { return keyboardUp() ? kKeyboardReserve : 24; }

signals:
    void inputsChanged();

private:
    bool m_tv = false;
    bool m_keyboardVisible = false;
    double m_screenHeight = 0;
    double m_safeVertical = 0;
    double m_systemKeyboardInset = 0;
};

} // namespace tarvo
