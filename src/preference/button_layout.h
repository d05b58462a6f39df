#pragma once

#include "preference/preference_enum_types.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <array>
#include <optional>

namespace tarvo {

class UserPreferences;

// Which entries of a fixed set are hidden, and in which order they show, kept
// per form factor as comma-separated id lists. Layouts without order lists
// cannot be reordered.
class ButtonLayout {
public:
    using Lists = std::array<Preference<QString>, 3>; // TV, phone, desktop

    explicit ButtonLayout(Lists hidden, std::optional<Lists> order = std::nullopt);

    bool isReorderable() const { return m_order.has_value(); }
    // The list of the current form factor: TV in the TV layout, else phone on a
    // phone-sized device, else desktop.
    const Preference<QString> &hiddenPreference() const;
    // Throws std::logic_error for a layout without order lists.
    const Preference<QString> &orderPreference() const;

    QSet<QString> hidden(const UserPreferences &preferences) const;
    // Positions (into ids) in display order: listed ids by their place in the
    // order list, each unlisted entry right after the listed one before it.
    QList<int> orderedIndices(const UserPreferences &preferences, const QStringList &ids) const;

    template <class Item, class IdOf>
    QList<Item> ordered(const UserPreferences &preferences, const QList<Item> &items, IdOf idOf) const
    {
        QStringList ids;
        ids.reserve(items.size());
        for (const Item &item : items)
            ids.append(idOf(item));
        QList<Item> out;
        out.reserve(items.size());
        for (int index : orderedIndices(preferences, ids))
            out.append(items.at(index));
        return out;
    }

    // The ids of a stored list; empty ids are dropped, nothing is trimmed.
    static QStringList splitIds(const QString &text);
    static QList<int> orderIndices(const QStringList &order, const QStringList &ids);

private:
    const Preference<QString> &pick(const Lists &lists) const;

    Lists m_hidden;
    std::optional<Lists> m_order;
};

const ButtonLayout &detailSectionLayout();
const ButtonLayout &detailMetadataLayout();

namespace pref {

DetailSectionGroup group(DetailSection section);
// True when the style can show the section; the minimalist style shows what
// the spotlight style shows.
bool isAvailableIn(DetailSection section, DetailScreenStyle style);
// Request-service sections only when the request service is available.
bool isOffered(DetailSection section, bool seerrAvailable);
bool isOffered(DetailMetadataItem item, bool seerrAvailable);
// The id used in the hidden and order lists (the value name).
QString layoutId(DetailSection section);
QString layoutId(DetailMetadataItem item);
// The catalogue messages that label an entry ("detailSectionCast"), and the
// optional second line.
QString labelMessage(DetailSection section);
std::optional<QString> subtitleMessage(DetailSection section);
QString labelMessage(DetailMetadataItem item);

} // namespace pref

} // namespace tarvo
