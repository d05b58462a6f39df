#pragma once

// The random-pick overlay: up to five random films or series of the active
// server as cards, the selected one's title, facts, ratings and description,
// a new draw (of everything, of one library or of one genre) and leaving for
// an item's page. A draw is tried three times, 800 ms apart, and given 25 s;
// a newer draw makes an older one drop its answer. The overlay's view
// (ShuffleOverlay.qml) makes one state per opening: nothing survives from one
// opening to the next.

#include "data/models/aggregated_item.h"
#include "data/models/shared_models.h"
#include <qml_singletons/engine_parts.h>
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>
#include <qml_singletons/qml_singletons.h>

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class Clock;
class MdbListRepository;
class MediaServerClient;
class ShufflePicker;
class UserPreferences;

// What the overlay is made with; filled by the composition root.
class ShuffleServices : public QmlServices<ShuffleServices> {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QmlServices::QmlServices;

    // The active server's picker; none while signed out.
    std::function<std::shared_ptr<ShufflePicker>()> makePicker;
    std::shared_ptr<UserPreferences> preferences;
    // The session's external ratings; may give none.
    std::function<std::shared_ptr<MdbListRepository>()> ratings;
    // The client of an item's server (its id or base URL), else the active
    // server's; none while signed out.
    std::function<std::shared_ptr<MediaServerClient>(const QString &serverId)> clientFor;
    std::shared_ptr<Clock> clock; // the system clock when absent
};

struct ShuffleCardRow {
    QString id;
    QString serverId;
    QString name;
    QString type;
    double aspectRatio = 2.0 / 3.0;
    bool favorite = false;
    bool played = false;
    int unplayedCount = -1;       // below 0: none
    double playedPercentage = -1; // below 0: none
    bool operator==(const ShuffleCardRow &) const = default;
};

class ShuffleOverlayState : public TakesEngineParts<QmlMade<>, ShuffleServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    enum CardsState { Loading, Error, Empty, Ready };
    Q_ENUM(CardsState)
    enum Trigger { Initial, Random, Genre, Library };
    Q_ENUM(Trigger)
    enum Picker { NoPicker, GenrePicker, LibraryPicker };
    Q_ENUM(Picker)
    enum FormFactor { Tv, Desktop, Phone };
    Q_ENUM(FormFactor)

private:
    void takeFromEngine(ShuffleServices *services) override;

    Q_PROPERTY(CardsState cardsState READ cardsState NOTIFY cardsStateChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QObject *cards READ cardsObject CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY hasSelectionChanged)
    // The selected item's texts; the title reads "No items found" without one.
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString selectionKey READ selectionKey NOTIFY selectionKeyChanged)
    Q_PROPERTY(QString officialRating READ officialRating NOTIFY officialRatingChanged)
    Q_PROPERTY(QStringList metaTexts READ metaTexts NOTIFY metaTextsChanged)
    Q_PROPERTY(QString description READ description NOTIFY descriptionChanged)
    Q_PROPERTY(double communityRating READ communityRating NOTIFY communityRatingChanged)
    Q_PROPERTY(double criticRating READ criticRating NOTIFY criticRatingChanged)
    Q_PROPERTY(QVariantMap ratings READ ratings NOTIFY ratingsChanged)
    Q_PROPERTY(bool ratingsShown READ ratingsShown NOTIFY ratingsShownChanged)
    Q_PROPERTY(Trigger lastTrigger READ lastTrigger NOTIFY lastTriggerChanged)
    Q_PROPERTY(QString contentType READ contentType CONSTANT)
    Q_PROPERTY(FormFactor formFactor READ formFactor CONSTANT)
    // The picker dialog's list.
    Q_PROPERTY(Picker picker READ picker NOTIFY pickerChanged)
    Q_PROPERTY(bool pickerLoading READ pickerLoading NOTIFY pickerLoadingChanged)
    Q_PROPERTY(QStringList pickerLabels READ pickerLabels NOTIFY pickerLabelsChanged)

public:
    static constexpr int kAttempts = 3;
    static constexpr std::chrono::milliseconds kAttemptWait{800};
    static constexpr std::chrono::milliseconds kDrawLimit{25000};

    // QML: the services of the engine that makes it (classBegin()).
    explicit ShuffleOverlayState(QObject *parent = nullptr);
    ShuffleOverlayState(ShuffleServices &services, QObject *parent = nullptr);
    ~ShuffleOverlayState() override;
    void componentComplete() override;

    // Reads the content type and draws (trigger Initial); QML's state starts
    // when its component is complete.
    void start();

    CardsState cardsState() const;
    bool loading() const { return m_loading; }
    QObject *cardsObject() const { return m_cards; }
    RecordListModel<ShuffleCardRow> *cards() const { return m_cards; }
    int count() const { return int(m_items.size()); }
    int selectedIndex() const { return m_selectedIndex; }
    bool hasSelection() const { return m_selected.has_value(); }
    QString title() const;
    QString selectionKey() const;
    QString officialRating() const;
    QStringList metaTexts() const;
    QString description() const;
    double communityRating() const;
    double criticRating() const;
    QVariantMap ratings() const;
    bool ratingsShown() const;
    Trigger lastTrigger() const { return m_lastTrigger; }
    QString contentType() const { return m_contentType; }
    FormFactor formFactor() const;
    Picker picker() const { return m_picker; }
    bool pickerLoading() const { return m_pickerLoading; }
    QStringList pickerLabels() const { return m_pickerLabels; }
    std::optional<QString> genreScope() const { return m_genreScope; }
    std::optional<QString> libraryScope() const { return m_libraryScope; }
    const AggregatedItemList &items() const { return m_items; }

    // A card gained focus, the pointer entered it, it was long-pressed, or
    // the phone's page view moved to it.
    Q_INVOKABLE void select(int index);
    // A card's tap or short select: opens the selected card (any card on a
    // phone), else selects it and asks for its focus.
    Q_INVOKABLE void cardTapped(int index);
    // The action cards; a press of the action whose own draw is loading does nothing.
    Q_INVOKABLE void reshuffle();
    Q_INVOKABLE void chooseLibrary();
    Q_INVOKABLE void chooseGenre();
    // The picker dialog's row (index in pickerLabels), or none (cancel, Back).
    Q_INVOKABLE void pickerChosen(int index);
    Q_INVOKABLE void pickerClosed();
    // The error state's button: the last draw again.
    Q_INVOKABLE void retry();
    // The overlay closed: later answers change nothing.
    Q_INVOKABLE void close();

    // The card's image for a card of that width (cached per width and shape).
    Q_INVOKABLE QString imageUrl(int index, double cardWidth);
    // {cardWidth, spacing, selectedScale} of the row for the offered area.
    Q_INVOKABLE QVariantMap rowLayout(double width, double height) const;
    Q_INVOKABLE double phoneCardWidth(double width) const;

signals:
    void cardsStateChanged();
    void loadingChanged();
    void countChanged();
    void selectedIndexChanged();
    void hasSelectionChanged();
    void titleChanged();
    void selectionKeyChanged();
    void officialRatingChanged();
    void metaTextsChanged();
    void descriptionChanged();
    void communityRatingChanged();
    void criticRatingChanged();
    void ratingsChanged();
    void ratingsShownChanged();
    void lastTriggerChanged();
    void pickerChanged();
    void pickerLoadingChanged();
    void pickerLabelsChanged();
    // After a draw ended (the view waits a frame): focus the selected card,
    // or the reshuffle card when there is none.
    void initialFocusRequested();
    // A tap selected another card: give it focus.
    void cardFocusRequested(int index);
    // Open the picker dialog (its list is loading).
    void pickerRequested(Picker picker);
    // Close the overlay, then push this location after the next frame.
    void openRequested(const QString &location);

private:
    void attach(ShuffleServices &services);
    QCoro::Task<> load(Trigger trigger);
    QCoro::Task<> loadRatingsForSelected();
    QCoro::Task<> warmRatings(AggregatedItem item, QString key);
    QCoro::Task<> loadPickerList(Picker picker);
    void takeItems(AggregatedItemList items);
    void failLoad();
    void setSelectedAt(int index);
    void openDetails(const AggregatedItem &item);
    void openPicker(Picker picker);
    bool additionalRatingsOn() const;
    std::shared_ptr<MediaServerClient> clientFor(const QString &serverId) const;
    static QString itemKey(const AggregatedItem &item);
    void publish() { m_notifier.publish(); }

    ShuffleServices *m_services = nullptr;
    std::shared_ptr<ShufflePicker> m_pickerService;
    std::shared_ptr<Clock> m_clock;
    RecordListModel<ShuffleCardRow> *m_cards;
    QString m_contentType = QStringLiteral("both");
    AggregatedItemList m_items;
    std::optional<AggregatedItem> m_selected;
    int m_selectedIndex = 0;
    QVariantMap m_ratings;
    QHash<QString, QVariantMap> m_ratingsCache;
    QHash<QString, QString> m_imageCache;
    std::optional<QString> m_libraryScope;
    std::optional<QString> m_genreScope;
    bool m_loading = true;
    bool m_error = false;
    bool m_started = false;
    bool m_closed = false;
    Trigger m_lastTrigger = Initial;
    Picker m_picker = NoPicker;
    bool m_pickerLoading = false;
    QStringList m_pickerLabels;
    std::vector<AggregatedLibrary> m_pickerLibraries;
    FlowGeneration m_loads;
    FlowGeneration m_ratingsFlow;
    FlowGeneration m_pickerFlow;
    FlowGeneration m_lifetime;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
