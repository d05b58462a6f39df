#pragma once

// The book library page's model for QML: it makes the visit's view model and
// turns its state into the hero's texts, the stats band, the scope filter,
// the library and discovery tabs and the shelves' cards, and tells where a
// card, the hero and a see-all link lead (a book or comic opens the reader,
// a series the search for its name, anything else its page).

#include "data/viewmodels/book_browse_view_model.h"
#include "ui/components/books/book_browse_services.h"
#include "ui/navigation/route_screen_model.h"
#include "util/models/record_list_model.h"

#include <qml_singletons/qml_singletons.h>

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

class Clock;
class UserPreferences;

struct BookShelfEntry {
    QString rowId;
    QString title;
    int variant = 0; // 0 poster, 1 avatar, 2 chip
    bool seeAll = false;
    bool audioOnly = false; // every card an audiobook: square covers, a lower row
    QVariantList cards;
    bool operator==(const BookShelfEntry &) const = default;
};

class BookBrowseScreenModel : public RouteScreenModel<BookBrowseServices> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantMap hero READ hero NOTIFY changed)
    Q_PROPERTY(QVariantList stats READ stats NOTIFY changed)
    Q_PROPERTY(QVariantList scopes READ scopes NOTIFY changed)
    Q_PROPERTY(int scopeIndex READ scopeIndex NOTIFY changed)
    Q_PROPERTY(QString scopeName READ scopeName NOTIFY changed)
    Q_PROPERTY(bool scopeFilterShown READ scopeFilterShown NOTIFY changed)
    Q_PROPERTY(bool discoverEnabled READ discoverEnabled NOTIFY changed)
    Q_PROPERTY(int tab READ tab NOTIFY changed)
    Q_PROPERTY(bool audiobookLibrary READ audiobookLibrary NOTIFY changed)
    Q_PROPERTY(QObject *shelves READ shelves CONSTANT)
    Q_PROPERTY(int shelfCount READ shelfCount NOTIFY changed)

public:
    enum Variant { Poster = 0, Avatar = 1, Chip = 2 };
    Q_ENUM(Variant)

    explicit BookBrowseScreenModel(QObject *parent = nullptr);
    BookBrowseScreenModel(BookBrowseServices *services, QObject *parent = nullptr);
    ~BookBrowseScreenModel() override;

    BookBrowseViewModel *viewModel() const { return m_viewModel.get(); }
    bool loading() const;
    QVariantMap hero() const { return m_hero; }
    QVariantList stats() const { return m_stats; }
    QVariantList scopes() const;
    int scopeIndex() const;
    QString scopeName() const;
    bool scopeFilterShown() const;
    bool discoverEnabled() const;
    int tab() const { return discoverEnabled() ? m_tab : 0; }
    // The discover tab shows the audiobook catalogue.
    bool audiobookLibrary() const { return m_viewModel && m_viewModel->isAudiobookLibrary(); }
    QObject *shelves() const;
    int shelfCount() const;

    // The scope at that position of the offered ones.
    Q_INVOKABLE void chooseScope(int index);
    // Left (-1) or Right (+1) on the scope filter: the scope it moves to,
    // or -1 when the key is consumed without a change.
    Q_INVOKABLE int scopeStep(int delta) const { return scopeKeyTarget(scopeIndex(), int(scopes().size()), delta); }
    Q_INVOKABLE void selectTab(int tab);
    Q_INVOKABLE QString activate(int shelf, int index) const;
    Q_INVOKABLE QString activateHero() const;
    Q_INVOKABLE QString seeAll(int shelf) const;
    // The key under which a shelf remembers its focused card, for this scope.
    Q_INVOKABLE QString focusMemoryKey(int shelf) const;
    // A long press's menu item (the card's item map); empty for a series.
    Q_INVOKABLE QVariantMap contextItem(int shelf, int index) const;
    Q_INVOKABLE void refresh();

    static int scopeKeyTarget(int selected, int count, int delta);
    // The location an item opens, by its type.
    static QString locationOf(const AggregatedItem &item);

signals:
    void changed();

private:
    void begin(const QVariantMap &args) override;
    void rebuild();
    const AggregatedItem *itemAt(int shelf, int index) const;

    QString m_libraryId;
    std::unique_ptr<BookBrowseViewModel> m_viewModel;
    RecordListModel<BookShelfEntry> *m_shelves;
    QVariantMap m_hero;
    QVariantList m_stats;
    int m_tab = 0;
};

} // namespace tarvo
