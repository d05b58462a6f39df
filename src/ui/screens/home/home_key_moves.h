#pragma once

// Where home's keys and a lost focus send the focus, in the three layouts:
// up and down between the rows, the media bar and the navigation bar (at
// most one move per 140 ms), left out of a row, the first focus, the way
// down from the navigation bar, the repair of a lost focus and the return
// from a page above home. It answers the focus placement from the rows as
// the list shows them and the list's geometry; what the screen does when
// the focus leaves the rows upwards is its own.

#include "ui/screens/home/home_focus_graph.h"
#include "ui/screens/home/home_focus_placement.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class Clock;
class HomeListLayout;
class HomeRowListModel;

class HomeKeyMoves : public home::FocusPlacementSource {
public:
    // What the moves ask of the screen beside its rows and geometry.
    struct Facts {
        std::function<bool()> loading;
        // Home shows its failed state: its Retry holds the keys.
        std::function<bool()> failed;
        // The rows as the view model holds them, for the return's place.
        std::function<std::vector<home::HomeFocusGraph::RowView>()> rows;
        std::function<std::optional<QString>()> selectedItemId;
        // The focus leaves the rows upwards (to the media bar or the navigation bar).
        std::function<void()> leftRowsUpward;
    };

    HomeKeyMoves(const HomeRowListModel &rows, const HomeListLayout &layout, Facts facts);

    // The clock of the vertical moves' pace; none: no vertical move.
    void setClock(std::shared_ptr<Clock> clock) { m_clock = std::move(clock); }
    home::HomeFocusGraph &graph() { return m_graph; }

    bool tv() const override;
    bool loading() const override;
    int rowCount() const override;
    std::optional<int> activeRow() const override;
    bool mediaBarIncluded() const override;
    double listInsets() const override;
    double restingOffset(int row, double maxScroll) const override;
    home::FocusTarget initialTarget() const override;
    home::FocusTarget lostFocusTarget() const override;
    std::optional<home::FocusTarget> returnTarget() override;
    home::FocusTarget navbarEntryTarget() const override;
    home::FocusTarget leftEdgeTarget() const override;
    home::FocusTarget verticalMove(int row, bool up) override;
    void noteLeavingHome(bool mediaBarFocused) override;

private:
    std::vector<bool> focusableRows() const;

    const HomeRowListModel &m_rows;
    const HomeListLayout &m_layout;
    Facts m_facts;
    std::shared_ptr<Clock> m_clock;
    home::HomeFocusGraph m_graph;
};

} // namespace tarvo
