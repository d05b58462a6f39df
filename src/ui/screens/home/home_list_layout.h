#pragma once

// The home list's geometry in its three layouts (TV, desktop, phone): the
// window's size and pixel ratio, the sizes one read of the preferences picks
// (`home::Settings`), the rows' offsets with the active row and the revealed
// information header, the list's insets, where the list rests with a row at
// its focus target and how a row shifts under the pinned band. The screen
// model writes what it follows from (the settings, the rows' extents, the
// active row); the view writes the window's size and binds the rest.

#include "ui/screens/home/home_row_geometry.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class HomeViewModel;

class HomeListLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of HomeScreenModel")
    // ---- the window, written by the view ----
    Q_PROPERTY(double viewportWidth READ viewportWidth WRITE setViewportWidth NOTIFY sizeChanged)
    Q_PROPERTY(double viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY sizeChanged)
    Q_PROPERTY(double devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY pixelRatioChanged)
    // ---- one signal for every size: they follow from the window and the same preferences ----
    Q_PROPERTY(bool isTV READ isTV NOTIFY changed)
    Q_PROPERTY(bool isDesktop READ isDesktop NOTIFY changed)
    Q_PROPERTY(bool isPhone READ isPhone NOTIFY changed)
    Q_PROPERTY(bool modernStyle READ modernStyle NOTIFY changed)
    Q_PROPERTY(bool mediaBarIncluded READ mediaBarIncluded NOTIFY changed)
    Q_PROPERTY(double mediaBarHeight READ mediaBarHeight NOTIFY changed)
    Q_PROPERTY(double mediaBarContentTop READ mediaBarContentTop NOTIFY changed)
    Q_PROPERTY(double topSpacerHeight READ topSpacerHeight NOTIFY changed)
    Q_PROPERTY(double listTopInset READ listTopInset NOTIFY changed)
    Q_PROPERTY(double listBottomInset READ listBottomInset NOTIFY changed)
    Q_PROPERTY(double rowLeftInset READ rowLeftInset NOTIFY changed)
    Q_PROPERTY(double focusTargetTop READ focusTargetTop NOTIFY changed)
    Q_PROPERTY(bool tallActiveRow READ tallActiveRow NOTIFY changed)
    Q_PROPERTY(double headerTop READ headerTop NOTIFY changed)
    Q_PROPERTY(bool infoHeaderShown READ infoHeaderShown NOTIFY infoRevealedChanged)
    Q_PROPERTY(double skeletonCardHeight READ skeletonCardHeight NOTIFY changed)

public:
    explicit HomeListLayout(QObject *parent = nullptr);

    double viewportWidth() const { return m_viewportWidth; }
    void setViewportWidth(double width);
    double viewportHeight() const { return m_viewportHeight; }
    void setViewportHeight(double height);
    double devicePixelRatio() const { return m_dpr; }
    void setDevicePixelRatio(double ratio);

    bool isTV() const { return m_settings.tv(); }
    bool isDesktop() const { return m_settings.layout == home::Layout::desktop; }
    bool isPhone() const { return m_settings.phone(); }
    bool modernStyle() const { return m_settings.modernStyle; }
    // The media bar takes its place above the rows: its mode shows it and
    // it has slides, or is loading or failed.
    bool mediaBarIncluded() const;
    double mediaBarHeight() const;
    double mediaBarContentTop() const { return home::mediaBarContentTop(m_settings); }
    double topSpacerHeight() const;
    double listTopInset() const;
    double listBottomInset() const;
    double rowLeftInset() const { return home::rowLeftInset(m_settings); }
    double focusTargetTop() const;
    bool tallActiveRow() const;
    double headerTop() const { return home::headerTop(m_settings); }
    bool infoHeaderShown() const { return home::showInfoOverlay(m_settings) && m_infoRevealed; }
    double skeletonCardHeight() const;

    const home::Settings &settings() const { return m_settings; }
    // A new read of the preferences at the window's size. Without a media
    // bar the pinned row information shows from the start.
    void setSettings(home::Settings settings);
    // The rows and the media bar whose sizes these are (none: no bar, no rows).
    void setViewModel(std::shared_ptr<HomeViewModel> viewModel) { m_viewModel = std::move(viewModel); }
    // The media bar's state while its mode shows it; null otherwise.
    const MediaBarState *mediaBarState() const;

    std::optional<int> activeRow() const { return m_activeRow; }
    // The row that has the focus (none: the media bar or nothing) takes its
    // active height; false when it was the active row already.
    bool setActiveRow(std::optional<int> row);
    bool infoRevealed() const { return m_infoRevealed; }
    void setInfoRevealed(bool revealed);
    // The rows' extents as the list builds them, in order.
    void setExtents(std::vector<double> extents);

    Q_INVOKABLE double rowOffset(int row) const;
    // The list's origin in these offsets, measured from row `anchorRow` built
    // at `anchorY` (-1: none is built, the list's top stands in).
    Q_INVOKABLE double contentBase(int anchorRow, double anchorY, double listTop) const;
    // Where the list rests with `row` at its focus target, within the scroll range.
    Q_INVOKABLE double restingOffset(int row, double maxScroll) const;
    // How the row is drawn under the pinned band at this scroll offset:
    // {offstage, ignorePointer, opacity, translateY, clipTop}.
    Q_INVOKABLE QVariantMap rowShift(int row, double scrollOffset, bool rowHasFocus) const;

signals:
    // The window's size moved: the screen reads its settings again.
    void sizeChanged();
    void pixelRatioChanged();
    void changed();
    void infoRevealedChanged();
    void activeRowChanged();
    // The rows' offsets moved (rows arrived, grew or moved).
    void offsetsChanged();

private:
    void recomputeOffsets(std::vector<double> extents);

    std::shared_ptr<HomeViewModel> m_viewModel;
    home::Settings m_settings;
    home::RowOffsets m_offsets;
    std::optional<int> m_activeRow;
    bool m_infoRevealed = false;
    double m_viewportWidth = 1280;
    double m_viewportHeight = 720;
    double m_dpr = 1;
};

} // namespace tarvo
