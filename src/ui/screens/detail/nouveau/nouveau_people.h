#pragma once

// The nouveau page's people rail: the cast in its order, then the
// directors and writers merged into one entry per person, and the rail's
// measures for a width; the person hero's date line; the paging of a box
// set's lists. Pure.

#include "data/models/item_records.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tarvo {

class AppLocalizations;

// Directors, then writers, one entry per person (by id, else by the name
// without case; an entry with neither is dropped) at the place the person
// was first met, its role the catalogue's director and writer texts joined
// by ", " (the server's own crew role is never shown).
ItemPersonList nouveauMergedCrew(const ItemPersonList &directors, const ItemPersonList &writers,
                                 const AppLocalizations &l10n);

struct NouveauPeopleList {
    ItemPersonList people; // the cast first, never merged, then the crew
    int castCount = 0;
    QString title; // empty: the section shows nothing
};
NouveauPeopleList nouveauPeopleList(const ItemPersonList &cast, const ItemPersonList &directors,
                                    const ItemPersonList &writers, const AppLocalizations &l10n);

struct NouveauPeopleLayout {
    double availableWidth = 0;
    double itemWidth = 0;
    double gap = 0;
    double avatarSize = 0;
    double railHeight = 0;
    bool compact = false;
};
// Compact on a phone (not TV, shorter screen side under 600): a portrait of
// about 104 with a peek of the next; else eight portraits and seven gaps of
// 32 fill the width on TV, ten and nine gaps of 40 elsewhere. textScale is
// the user's text scale for the name and role lines.
NouveauPeopleLayout nouveauPeopleLayout(double width, bool tv, bool compactMobile, double textScale);

// The person hero's date line: "Born 15.06.1980", "Died …" (and then no
// age) or "Age N" when above 0, joined by "  •  ".
QString nouveauPersonDateLine(const std::optional<QDate> &birth, const std::optional<QDate> &death,
                              const QDate &today, const AppLocalizations &l10n);

// A box set's rail or play list asks for its next page once the focus
// comes within 8 entries of its end.
inline bool nouveauWantsNextPage(int index, int length) { return length > 0 && index >= length - 8; }

} // namespace tarvo
