/*
 * Keeps the window's size, the settings, the active row and the reveal flag, and derives the
 * list's sizes from them on request. Only the row offsets are cached, in m_offsets, which
 * setExtents, setActiveRow and setInfoRevealed rebuild. setSettings and setViewModel do not
 * rebuild them, so their effect on the offsets comes with the next of those calls. Signals go out
 * after the new state is stored, so a slot reads current values.
 */
#include "ui/screens/home/home_list_layout.h"

#include "data/viewmodels/home_view_model.h"
#include "data/viewmodels/media_bar_view_model.h"
#include "ui/screens/home/home_focus_placement.h"
#include "ui/screens/home/home_row_shift.h"

#include <cmath>

namespace tarvo {

HomeListLayout::HomeListLayout(QObject *parent) : QObject(parent) {}

// A zero or negative width is ignored and the last usable one stays. The stored value is thus
// never zero, which suits qFuzzyCompare, whose tolerance is relative to the compared values.
void HomeListLayout::setViewportWidth(double width)
{
    if (qFuzzyCompare(width, m_viewportWidth) || width <= 0)
        return;
    m_viewportWidth = width;
    emit sizeChanged();
}

void HomeListLayout::setViewportHeight(double height)
{
    if (qFuzzyCompare(height, m_viewportHeight) || height <= 0)
        return;
    m_viewportHeight = height;
    emit sizeChanged();
}

// Has its own signal, so a new pixel ratio does not set off the settings read that follows
// sizeChanged.
void HomeListLayout::setDevicePixelRatio(double ratio)
{
    if (qFuzzyCompare(ratio, m_dpr) || ratio <= 0)
        return;
    m_dpr = ratio;
    emit pixelRatioChanged();
}

void HomeListLayout::setSettings(home::Settings settings)
{
    // Read before m_settings is replaced, because infoHeaderShown() depends on it and the old
    // answer is needed for the comparison below.
    const bool headerShown = infoHeaderShown();
    m_settings = std::move(settings);
    // Works one way only: settings that bring the media bar back leave the header revealed until
    // setInfoRevealed(false).
    if (!home::mediaBarEnabledByMode(m_settings))
        m_infoRevealed = true;
    emit changed();
    // The header follows the style and the header setting as well.
    if (infoHeaderShown() != headerShown)
        emit infoRevealedChanged();
}

// The pointer leads into the media bar view model's own state, so use it at once and do not store
// it.
const MediaBarState *HomeListLayout::mediaBarState() const
{
    if (!home::mediaBarEnabledByMode(m_settings) || !m_viewModel || !m_viewModel->mediaBarViewModel())
        return nullptr;
    return &m_viewModel->mediaBarViewModel()->state();
}

bool HomeListLayout::mediaBarIncluded() const
{
    const MediaBarState *state = mediaBarState();
    if (!state)
        return false;
    // A loaded bar without slides gives up its place, while a loading or failed one keeps it.
    if (const auto *ready = std::get_if<MediaBarReady>(state))
        return !ready->items.empty();
    return std::holds_alternative<MediaBarLoading>(*state) || std::holds_alternative<MediaBarError>(*state);
}

double HomeListLayout::mediaBarHeight() const { return mediaBarIncluded() ? home::mediaBarHeight(m_settings) : 0; }

double HomeListLayout::topSpacerHeight() const
{
    return home::topSpacerHeight(m_settings, mediaBarIncluded(), m_infoRevealed);
}

double HomeListLayout::listTopInset() const { return home::listTopInset(m_settings, mediaBarIncluded()); }

double HomeListLayout::listBottomInset() const
{
    const double last = m_offsets.extents.empty() ? 0 : m_offsets.extents.back();
    return home::listBottomInset(m_settings, m_offsets.overlayBandTop, last, 0);
}

double HomeListLayout::focusTargetTop() const
{
    return home::rowFocusTargetTop(m_settings, m_offsets.overlayBandTop, m_viewportHeight);
}

bool HomeListLayout::tallActiveRow() const
{
    return m_settings.tv() && !home::fullScreenRows(m_settings) && !home::showInfoOverlay(m_settings);
}

double HomeListLayout::skeletonCardHeight() const
{
    const double scale = m_settings.tv() || m_settings.phone() ? 1 : m_settings.uiScale;
    return m_settings.poster.portrait * scale * (m_settings.modernStyle ? 2 : 1);
}

bool HomeListLayout::setActiveRow(std::optional<int> row)
{
    if (row == m_activeRow)
        return false;
    m_activeRow = row;
    // The rows take their active heights first: a view that realigns on the
    // new offsets then measures rows that already stand where they will.
    const std::vector<double> before = m_offsets.offsets;
    // Every offset is computed again, as the active row's height can move the rows after it.
    m_offsets = home::computeRowOffsets(m_offsets.extents, m_settings, mediaBarIncluded(), m_infoRevealed, m_activeRow);
    emit activeRowChanged();
    if (m_offsets.offsets != before)
        emit offsetsChanged();
    return true;
}

void HomeListLayout::setInfoRevealed(bool revealed)
{
    if (revealed == m_infoRevealed)
        return;
    m_infoRevealed = revealed;
    recomputeOffsets(m_offsets.extents);
    emit infoRevealedChanged();
    emit changed();
}

void HomeListLayout::setExtents(std::vector<double> extents) { recomputeOffsets(std::move(extents)); }

// Takes the extents by value because setInfoRevealed passes those inside m_offsets, which is
// replaced here. offsetsChanged stays silent when no offset differs.
void HomeListLayout::recomputeOffsets(std::vector<double> extents)
{
    const std::vector<double> before = m_offsets.offsets;
    m_offsets = home::computeRowOffsets(extents, m_settings, mediaBarIncluded(), m_infoRevealed, m_activeRow);
    if (m_offsets.offsets != before)
        emit offsetsChanged();
}

// Gives 0 for an index out of range, which lets contentBase pass -1 when no row is built.
double HomeListLayout::rowOffset(int row) const
{
    return row >= 0 && row < int(m_offsets.offsets.size()) ? m_offsets.offsets[size_t(row)] : 0;
}

double HomeListLayout::contentBase(int anchorRow, double anchorY, double listTop) const
{
    return home::listOrigin(rowOffset(anchorRow), anchorRow, anchorY, listTop);
}

// The scroll offset is the row's offset less the height at which it should stand: a row at 900
// with a target of 200 asks for 700, which is then clamped to the scroll range.
double HomeListLayout::restingOffset(int row, double maxScroll) const
{
    if (row < 0 || row >= int(m_offsets.offsets.size()))
        return 0;
    double target = focusTargetTop();
    if (home::fullScreenRows(m_settings)) {
        // The view model may be unset or hold fewer rows than there are offsets; the source is
        // then null.
        const HomeRow *source = m_viewModel && row < int(m_viewModel->rows().size())
                                    ? m_viewModel->rows()[size_t(row)].get()
                                    : nullptr;
        target = home::fullScreenTargetTop(source, m_settings, m_offsets.overlayBandTop, m_viewportHeight,
                                           m_offsets.extents[size_t(row)]);
    }
    return home::clampScroll(m_offsets.offsets[size_t(row)] - target, maxScroll);
}

// An index out of range returns the values of a default HomeRowShift.
QVariantMap HomeListLayout::rowShift(int row, double scrollOffset, bool rowHasFocus) const
{
    home::HomeRowShift shift;
    const bool fullScreen = home::fullScreenRows(m_settings);
    const bool modern = m_settings.modernStyle;
    if (row >= 0 && row < int(m_offsets.offsets.size())) {
        home::RowShiftInput in;
        in.classicBand = !fullScreen && !modern;
        in.fullScreenBand = modern && fullScreen;
        in.headerRevealed = infoHeaderShown();
        // With no active row the first row stands in as the focused one, so row 2 then has a
        // distance of 2.
        const int focused = m_activeRow.value_or(0);
        in.focusedRow = row == focused;
        in.distance = std::abs(row - focused);
        in.bandTop = m_offsets.overlayBandTop;
        in.extent = m_offsets.extents[size_t(row)];
        // Turns a position in the list into one in the viewport: offset 900 at scroll 700 gives
        // 200. The clip below needs this value, so it is worked out last.
        in.rowTop = m_offsets.offsets[size_t(row)] - scrollOffset;
        in.viewportHeight = m_viewportHeight;
        in.clipTop = home::classicHomeRowOverlayClipTop(rowHasFocus, in.bandTop, in.extent, in.rowTop);
        shift = home::homeRowShiftFor(in);
    }
    return {{QStringLiteral("offstage"), shift.offstage},
            {QStringLiteral("ignorePointer"), shift.ignorePointer},
            {QStringLiteral("opacity"), shift.opacity},
            {QStringLiteral("translateY"), shift.translateY},
            {QStringLiteral("clipTop"), shift.clipTop}};
}

} // namespace tarvo
