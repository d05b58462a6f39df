#pragma once

// What narrows and orders the guide's channels, as the guide's bars show it:
// the category rail, the country, sports package and tag facets with their
// channel counts, the channel order (stored per user) and the count line. It
// reads and sets the guide's view model; the screen model tells `changed`
// whenever what it shows moved, and a facet chosen sends the lists back to
// their top (`chosen`).

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tarvo {

class LiveTvGuideViewModel;
class UserPreferences;

class GuideChannelFilters : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the guide's screen model")
    Q_PROPERTY(QStringList categories READ categories CONSTANT)
    Q_PROPERTY(int selectedCategory READ selectedCategory NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool filtersActive READ filtersActive NOTIFY changed)
    // The folded facet bar of narrow windows: its button and its summary.
    Q_PROPERTY(QString filtersButtonText READ filtersButtonText NOTIFY changed)
    Q_PROPERTY(QString filterSummary READ filterSummary NOTIFY changed)
    Q_PROPERTY(int sortOrder READ sortOrder NOTIFY changed)
    Q_PROPERTY(QStringList countryChoices READ countryChoices NOTIFY changed)
    Q_PROPERTY(QStringList packageChoices READ packageChoices NOTIFY changed)
    Q_PROPERTY(QStringList tagChoices READ tagChoices NOTIFY changed)
    Q_PROPERTY(int countryIndex READ countryIndex NOTIFY changed)
    Q_PROPERTY(int packageIndex READ packageIndex NOTIFY changed)
    Q_PROPERTY(int tagIndex READ tagIndex NOTIFY changed)

public:
    enum class Facet { Country, Package, Tag };
    Q_ENUM(Facet)

    // guide: the visit's view model (none before the page knows its width);
    // preferences: where the channel order is stored (none: it is not).
    GuideChannelFilters(std::function<LiveTvGuideViewModel *()> guide,
                        std::function<std::shared_ptr<UserPreferences>()> preferences, QObject *parent = nullptr);

    QStringList categories() const;
    int selectedCategory() const;
    Q_INVOKABLE void selectCategory(int index);
    QString countText() const;
    bool filtersActive() const;
    int sortOrder() const;
    Q_INVOKABLE void setSortOrder(int order);
    // "All" first, then each option as its value and channel count.
    QStringList countryChoices() const;
    QStringList packageChoices() const;
    QStringList tagChoices() const;
    // The selected choice: 0 for all.
    int countryIndex() const;
    int packageIndex() const;
    int tagIndex() const;
    // Picks choice `index` of a facet (0: all); the lists jump back to the top.
    Q_INVOKABLE void chooseFacet(int facet, int index);
    // The facet's chosen value, "All" when none is.
    Q_INVOKABLE QString facetValue(int facet) const;
    // "Filters", or "Filters (n)" with n active filters.
    QString filtersButtonText() const;
    // The chosen facet values joined by " / ", or the count text when none is.
    QString filterSummary() const;
    Q_INVOKABLE void clearFilters();

signals:
    void changed();
    void chosen();

private:
    std::function<LiveTvGuideViewModel *()> m_guide;
    std::function<std::shared_ptr<UserPreferences>()> m_preferences;
};

} // namespace tarvo
