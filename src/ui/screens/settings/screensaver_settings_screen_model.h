/*
 * Declares the page model with two kinds of state: copies of the stored preferences, and the
 * working state of the one picker that may be open. The copies have no setters here, so a setting
 * is changed through the preferences and comes back through readSettings. Picker edits stay in
 * m_rows until savePicker writes them.
 */
#pragma once

#include "data/services/screensaver_content_service.h"
#include <qml_singletons/engine_parts.h>
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tarvo {

class ScreensaverServices;
class UserPreferences;

// A choice in the screensaver's source picker.
struct ScreensaverPickerRow {
    // The id is what gets stored. Lists are joined with commas, so an id containing one would be
    // split in two when read back.
    QString id;
    QString label;
    bool selected = false;
    bool operator==(const ScreensaverPickerRow &) const = default;
};

// The screensaver's settings page: which tiles show for the settings as they
// stand, the source tiles' subtitles, and the source pickers (libraries,
// collections, excluded genres) fetched from the server behind one busy flag.
class ScreensaverSettingsScreenModel : public TakesEngineParts<QmlMade<>, ScreensaverServices> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled NOTIFY settingsChanged)
    Q_PROPERTY(int backdrop READ backdrop NOTIFY settingsChanged)
    Q_PROPERTY(int component READ component NOTIFY settingsChanged)
    Q_PROPERTY(int movement READ movement NOTIFY settingsChanged)
    Q_PROPERTY(int position READ position NOTIFY settingsChanged)
    Q_PROPERTY(int size READ size NOTIFY settingsChanged)
    Q_PROPERTY(int dimming READ dimming NOTIFY settingsChanged)
    Q_PROPERTY(bool showsDetails READ showsDetails NOTIFY settingsChanged)
    Q_PROPERTY(bool showsComponentTiles READ showsComponentTiles NOTIFY settingsChanged)
    Q_PROPERTY(bool showsPosition READ showsPosition NOTIFY settingsChanged)
    Q_PROPERTY(bool showsLibraryContent READ showsLibraryContent NOTIFY settingsChanged)
    Q_PROPERTY(QString librariesSubtitle READ librariesSubtitle NOTIFY subtitlesChanged)
    Q_PROPERTY(QString collectionsSubtitle READ collectionsSubtitle NOTIFY subtitlesChanged)
    Q_PROPERTY(QString genresSubtitle READ genresSubtitle NOTIFY subtitlesChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY pickerChanged)
    Q_PROPERTY(QString pickerTitle READ pickerTitle NOTIFY pickerChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *pickerOptions READ pickerOptions CONSTANT)

public:
    // Names the list a picker edits; kindOf translates it into the kind the fetch expects.
    enum Source { Libraries, Collections, Genres };
    Q_ENUM(Source)

    struct Collaborators {
        // Shared ownership lets a save that is still running outlive the page.
        std::shared_ptr<UserPreferences> preferences;
        // May be empty, in which case showSelector does nothing. The fetch reports failure by
        // throwing, which pick catches.
        std::function<QCoro::Task<ScreensaverSourceList>(ScreensaverSourceKind)> sources;
    };

    explicit ScreensaverSettingsScreenModel(QObject *parent = nullptr);
    // Completes itself when preferences are given; with none it behaves like the default
    // constructor.
    explicit ScreensaverSettingsScreenModel(Collaborators collaborators, QObject *parent = nullptr);
    ~ScreensaverSettingsScreenModel() override;

    // Starts watching the preferences and reads them once. It needs the preferences to be set
    // already and otherwise leaves the initial values in place.
    void componentComplete() override;

    bool enabled() const { return m_enabled; }
    int backdrop() const { return m_backdrop; }
    int component() const { return m_component; }
    int movement() const { return m_movement; }
    int position() const { return m_position; }
    int size() const { return m_size; }
    int dimming() const { return m_dimming; }
    // Everything below the switch.
    bool showsDetails() const { return m_enabled; }
    // The component's movement and size.
    bool showsComponentTiles() const;
    bool showsPosition() const;
    // Depends on the switch and the backdrop only, not on the component.
    bool showsLibraryContent() const;
    QString librariesSubtitle() const;
    QString collectionsSubtitle() const;
    QString genresSubtitle() const;
    bool busy() const { return m_busy; }
    bool pickerOpen() const { return m_pickerOpen; }
    QString pickerTitle() const { return m_pickerTitle; }
    RecordListModelBase *pickerOptions() const { return m_options; }

    // "Off" at 0, else the number with "%".
    Q_INVOKABLE static QString dimmingLabel(int value);
    // Fetches the choices and opens the picker; nothing while busy.
    Q_INVOKABLE void showSelector(tarvo::ScreensaverSettingsScreenModel::Source source);
    // Flips one row of the open picker; an index out of range is ignored.
    Q_INVOKABLE void toggleOption(int row);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();
    // Saves the picker's selection (with the ids kept aside) and closes it.
    Q_INVOKABLE void savePicker();
    // Closes without writing the selection. Stale ids that pick removed before opening stay
    // removed.
    Q_INVOKABLE void cancelPicker();

signals:
    void settingsChanged();
    void subtitlesChanged();
    void busyChanged();
    void pickerChanged();

private:
    // Fills m_c from the engine's services; a null pointer leaves it unchanged.
    void takeFromEngine(ScreensaverServices *services) override;

    void readSettings();
    QCoro::Task<void> pick(Source source);
    // Returns the raw comma-separated value as last read, which may be empty.
    QString storedCsv(Source source) const;
    QString subtitleOf(Source source, const QString &fallback) const;
    // Emits busyChanged only when the value really changes.
    void setBusy(bool busy);

    Collaborators m_c;
    PropertyNotifier m_notifier;
    // Gives pick the ticket that tells it, after a wait, whether this object may still be used.
    FlowGeneration m_lifetime;
    // Created once in the constructor and owned through its QObject parent, so the pointer stays
    // the same for the page's life, as the CONSTANT property promises.
    RecordListModel<ScreensaverPickerRow> *m_options;
    // The selection being edited. m_options is refilled from it after every change, so the two
    // have to be updated together.
    QList<ScreensaverPickerRow> m_rows;
    // Ids reconciled as preserved that the picker doesn't show; filled when it opens and emptied
    // when it closes.
    QStringList m_preserved;
    Source m_pickerSource = Libraries;
    QString m_pickerTitle;
    bool m_pickerOpen = false;
    // The values from here to m_dimming are only what the getters return until the first
    // readSettings replaces them.
    bool m_enabled = true;
    int m_backdrop = 0;
    int m_component = 1;
    int m_movement = 2;
    int m_position = 4;
    int m_size = 2;
    int m_dimming = 30;
    QString m_libraries;
    QString m_collections;
    QString m_genres;
    // True from the start of a fetch until the picker is closed or the fetch fails, not just while
    // loading.
    bool m_busy = false;
};

} // namespace tarvo
