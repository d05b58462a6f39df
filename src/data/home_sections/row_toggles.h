#pragma once

// The home row toggles page's rules: the since-you-watched row flags from the
// row count, the enabled flags of home's stored sections kept in step with the
// family switches, and the studio selection dialog (the server's film and
// series studios merged into one list, the chosen ids in the order chosen).

#include "preference/home_section_config.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace tarvo {

class MediaServerClient;

namespace row_toggles {

inline constexpr int kSinceYouWatchedRows = 5;

// Row k (1 to 5) is on while the family is on and the count reaches k.
std::array<bool, kSinceYouWatchedRows> sinceYouWatchedFlags(bool familyOn, int rowCount);

// Every stored section whose type has a wanted flag other than its own gets
// that flag, in place; none when nothing changed.
std::optional<QList<HomeSectionConfig>>
withSectionsEnabled(QList<HomeSectionConfig> sections,
                    const std::function<std::optional<bool>(pref::HomeSectionType)> &wanted);
// The studios sections get `enabled`; without one a built-in studios entry is
// appended with the next order.
std::optional<QList<HomeSectionConfig>> withStudiosEnabled(QList<HomeSectionConfig> sections, bool enabled);

} // namespace row_toggles

struct StudioRecord {
    QString id;
    QString name;
    bool hasMovie = false;
    bool hasTv = false;
    bool operator==(const StudioRecord &) const = default;
};

namespace studios {

// The film answer's studios, then the series answer's new ones (a studio in
// both keeps the film name), sorted by lower-cased name. Throws on an "Items"
// that is no list, an item that is no object, or an "Id"/"Name" that is no
// text; items missing either are skipped.
QList<StudioRecord> merge(const nlohmann::json &films, const nlohmann::json &series);

} // namespace studios

// The dialog's selection and filters over the loaded studios.
class StudioSelection {
public:
    explicit StudioSelection(const QString &initial = {});

    void setStudios(QList<StudioRecord> studios) { m_studios = std::move(studios); }
    const QList<StudioRecord> &studios() const { return m_studios; }
    const QStringList &selectedIds() const { return m_selected; }
    bool isSelected(const QString &id) const { return m_selected.contains(id); }

    bool showTv = true;
    bool showMovies = true;
    bool showSelected = true;
    bool showUnselected = true;

    QList<StudioRecord> filtered() const;
    bool allSelected() const;
    void toggleAll();
    void setSelected(const QString &id, bool selected);
    // The ids joined by "," in the order chosen.
    QString result() const { return m_selected.join(QLatin1Char(',')); }

private:
    QList<StudioRecord> m_studios;
    QStringList m_selected;
};

class StudioCatalogue {
public:
    virtual ~StudioCatalogue() = default;
    // The film and series studios asked together and merged; throws when
    // either answer fails or is malformed.
    virtual QCoro::Task<QList<StudioRecord>> studios() = 0;
};

namespace studios {
std::shared_ptr<StudioCatalogue> serverCatalogue(std::shared_ptr<MediaServerClient> client);
} // namespace studios

} // namespace tarvo
