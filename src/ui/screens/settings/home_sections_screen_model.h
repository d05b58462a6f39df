#pragma once

// The home sections page: the editor's shown entries as tiles (a combined
// tile for continue watching with next up and for the two calendars while
// they are merged), and the page's actions, which all go through the editor.

#include "ui/screens/settings/settings_screen_model.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class HomeSectionsEditor;
class SettingsServices;
struct HomeSectionConfig;

struct HomeSectionTileRow {
    QString id; // the entry's stable id
    QString label;
    QString subtitle;
    bool enabled = false;
    bool empty = false;
    // A combined tile's second half; empty id when the tile is a single entry.
    QString secondId;
    QString secondLabel;
    bool secondEnabled = false;
    bool secondEmpty = false;
    bool first = false;
    bool last = false;
    bool operator==(const HomeSectionTileRow &) const = default;
};

namespace home_sections {
// The label and subtitle the page shows for an entry.
QString labelOf(const HomeSectionConfig &entry);
QString subtitleOf(const HomeSectionConfig &entry);
} // namespace home_sections

class HomeSectionsScreenModel : public SettingsScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *tiles READ tiles CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool tvLayout READ tvLayout CONSTANT)
    Q_PROPERTY(bool phoneLayout READ phoneLayout CONSTANT)

public:
    explicit HomeSectionsScreenModel(QObject *parent = nullptr);
    HomeSectionsScreenModel(SettingsServices &services, QObject *parent = nullptr);
    ~HomeSectionsScreenModel() override;
    void componentComplete() override;

    QAbstractItemModel *tiles() const { return m_tiles; }
    const QList<HomeSectionTileRow> &tileRows() const { return m_tiles->rows(); }
    bool loading() const;
    bool tvLayout() const;
    bool phoneLayout() const;
    HomeSectionsEditor *editor() const { return m_editor.get(); }

    // Switches the tile's entry (its second half's with `second`); an empty
    // entry does not switch.
    Q_INVOKABLE void toggle(int position, bool second = false);
    // A drag: the old position and the new one counted before the tile is
    // taken out.
    Q_INVOKABLE void reorder(int oldPosition, int newPosition);
    // Left (-1) or Right (+1) on a TV tile.
    Q_INVOKABLE void step(int position, int delta);
    Q_INVOKABLE void reset();
    // Back on the page from one opened above it.
    Q_INVOKABLE void returned();
    // The tile showing the entry (-1 when none), and whether it is the
    // tile's second half.
    Q_INVOKABLE int positionOf(const QString &id) const;
    Q_INVOKABLE bool isSecondHalf(const QString &id) const;

    // Starts the page's discovery (componentComplete does this).
    void start();

signals:
    void loadingChanged();
    // The tile (or half) of that entry should take the focus.
    void focusRequested(const QString &id);

private:
    void attached(SettingsServices &services) override;
    void rebuild();

    std::unique_ptr<HomeSectionsEditor> m_editor;
    RecordListModel<HomeSectionTileRow> *m_tiles;
    bool m_started = false;
};

} // namespace tarvo
