/*
 * Works out where an arrow key takes the focus, from the control it was pressed on and what the
 * dialog shows at that moment. move() is one switch over the control, and its helpers pick the
 * target where that depends on which links, filters or categories are present. An answer is a
 * target to focus, a used key without a target, or an unused key left to the caller. Nothing is
 * stored between calls.
 */
#include "ui/components/dialogs/change_artwork_focus.h"

namespace tarvo {

using ArtworkDialog = ChangeArtworkDialogModel;

// An unlinked series or season ends here as a used key with no target, so callers may name a link
// without checking it first.
ChangeArtworkFocus::Move ChangeArtworkFocus::to(Control target, const QString &category) const
{
    if ((target == ArtworkDialog::SeriesLink && !m_dialog.seriesLinked())
        || (target == ArtworkDialog::SeasonLink && !m_dialog.seasonLinked()))
        return handled();
    return {true, target, category};
}

// For a library folder the language check is passed over, so without sources its first filter is
// the clear-all button.
ChangeArtworkFocus::Control ChangeArtworkFocus::firstFilter() const
{
    if (m_dialog.hasSources())
        return ArtworkDialog::SourcesButton;
    return m_dialog.libraryFolder() ? ArtworkDialog::ClearAllButton : ArtworkDialog::LanguageCheck;
}

ChangeArtworkFocus::Control ChangeArtworkFocus::filtersUp() const
{
    // The choice goes by names, not links: an episode whose series has a name but no link still
    // picks SeriesLink, and to() then uses up the key.
    switch (m_dialog.pathKind()) {
    case ArtworkDialog::EpisodePath:
        if (!m_dialog.seriesName().isEmpty())
            return ArtworkDialog::SeriesLink;
        return m_dialog.seasonName().isEmpty() ? ArtworkDialog::BackButton : ArtworkDialog::SeasonLink;
    case ArtworkDialog::SeasonPath:
        return m_dialog.seriesName().isEmpty() ? ArtworkDialog::BackButton : ArtworkDialog::SeriesLink;
    case ArtworkDialog::PlainItem:
        break;
    }
    return ArtworkDialog::BackButton;
}

QString ChangeArtworkFocus::neighbourCategory(const QString &category, int step) const
{
    const QStringList &categories = m_dialog.categories();
    const qsizetype at = categories.indexOf(category);
    if (at < 0)
        return {};
    // QList::value() gives an empty string past either end, which callers read as "no neighbour".
    // The check above matters: an unknown category is at -1, and step 1 from there would land on
    // position 0.
    return categories.value(at + step);
}

ChangeArtworkFocus::Move ChangeArtworkFocus::move(Control control, Direction direction, const QString &category) const
{
    using enum ChangeArtworkDialogModel::Control;
    using enum ChangeArtworkDialogModel::Direction;
    using enum ChangeArtworkDialogModel::PathKind;

    const Direction d = direction;
    const bool grid = !m_dialog.expandedCategory().isEmpty();
    // An open grid is entered from above at its back button, the sections view at the first
    // category's header.
    const auto filtersDown = [&] {
        return grid ? to(GridBack) : to(CategoryHeader, m_dialog.categories().value(0));
    };
    switch (control) {
    case BackButton:
        if (d == Down)
            return to(firstFilter());
        if (d == Left) {
            if (m_dialog.pathKind() == EpisodePath && !m_dialog.seasonName().isEmpty())
                return to(SeasonLink);
            if (m_dialog.pathKind() != PlainItem && !m_dialog.seriesName().isEmpty())
                return to(SeriesLink);
            return handled();
        }
        if (d == Right)
            return to(ForwardButton);
        return {};
    case ForwardButton:
        if (d == Down)
            return to(firstFilter());
        if (d == Left)
            return to(BackButton);
        if (d == Right)
            return to(CloseButton);
        return {};
    case CloseButton:
        if (d == Down)
            return to(firstFilter());
        if (d == Left)
            return to(ForwardButton);
        // Right is used up at the end of the button row; Up stays unused, as on the other two
        // buttons.
        return {d == Right};
    case SeriesLink:
        if (d == Up)
            return to(BackButton);
        if (d == Down)
            return to(firstFilter());
        if (d == Left)
            return handled();
        // Asking seasonLinked() here lets the key pass over an unlinked season to the back button;
        // to() alone would swallow it.
        return to(m_dialog.pathKind() == EpisodePath && m_dialog.seasonLinked() ? SeasonLink : BackButton);
    case SeasonLink:
        if (d == Up || d == Right)
            return to(BackButton);
        if (d == Down)
            return to(firstFilter());
        return m_dialog.seriesLinked() ? to(SeriesLink) : handled();
    case SourcesButton:
        if (d == Up)
            return to(filtersUp());
        if (d == Down)
            return filtersDown();
        if (d == Left)
            return handled();
        return to(m_dialog.libraryFolder() ? ClearAllButton : LanguageCheck);
    case LanguageCheck:
        if (d == Up)
            return to(filtersUp());
        if (d == Down)
            return filtersDown();
        if (d == Left)
            return m_dialog.hasSources() ? to(SourcesButton) : handled();
        return to(ClearAllButton);
    case ClearAllButton:
        if (d == Up)
            return to(filtersUp());
        if (d == Down)
            return filtersDown();
        if (d == Left) {
            if (!m_dialog.libraryFolder())
                return to(LanguageCheck);
            return m_dialog.hasSources() ? to(SourcesButton) : handled();
        }
        return handled();
    case CategoryHeader:
    case SectionUpload:
        // With categories A and B, Up from B's header goes to A's first card; Up from A's header
        // finds no previous category and goes to the filters.
        if (d == Up) {
            const QString previous = neighbourCategory(category, -1);
            if (previous.isEmpty())
                return to(firstFilter());
            return to(FirstCard, previous);
        }
        if (d == Down)
            return to(FirstCard, category);
        if (d == Left)
            return control == CategoryHeader ? handled() : to(CategoryHeader, category);
        return {control == SectionUpload};
    case SectionCard:
        if (d == Up)
            return to(CategoryHeader, category);
        if (d == Down) {
            const QString next = neighbourCategory(category, 1);
            return next.isEmpty() ? handled() : to(CategoryHeader, next);
        }
        // Left and Right between cards are left to the caller: only the category is passed in
        // here, not the card's position.
        return {};
    case GridBack:
        if (d == Up)
            return to(firstFilter());
        if (d == Down)
            return to(ResolutionChip);
        if (d == Right)
            return to(CloseButton);
        return {};
    case GridUpload:
        return {d == Right};
    case ResolutionChip:
        if (d == Up)
            return to(GridBack);
        if (d == Down)
            return to(FirstCard, m_dialog.expandedCategory());
        return {};
    case GridCard:
    case FirstCard:
    case NoControl:
        return {};
    }
    return {};
}

} // namespace tarvo
