#pragma once

// A box set's lists on the modern detail page: its play list tab's sort in
// force (CollectionSortOption's order) with the labels of every sort, whether
// the entries can be dragged (the custom order only) and whether a further
// page of them is loading; the sort, the moves and the further pages of the
// play list and of the children's grids go to the view model. Its page reads
// it on each rebuild and publishes it.

#include "util/models/property_notifier.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace tarvo {

class ItemDetailCollections;
class ItemDetailScreenModel;

class ModernCollection : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of ModernDetailPage")
    Q_PROPERTY(int sort READ sort NOTIFY sortChanged FINAL)
    Q_PROPERTY(QStringList sortLabels READ sortLabels NOTIFY sortLabelsChanged FINAL)
    Q_PROPERTY(bool reorderable READ reorderable NOTIFY reorderableChanged FINAL)
    Q_PROPERTY(bool loadingMoreEntries READ loadingMoreEntries NOTIFY loadingMoreEntriesChanged FINAL)

public:
    explicit ModernCollection(QObject *parent);
    ~ModernCollection() override;

    void setScreenModel(ItemDetailScreenModel *screen) { m_screen = screen; }

    int sort() const { return m_sort; }
    QStringList sortLabels() const;
    bool reorderable() const { return m_reorderable; }
    bool loadingMoreEntries() const { return m_loadingMoreEntries; }

    // A rebuild of the page's body: the play list is not open (until
    // showPlaylist); with `collections`, the sort in force is read.
    void reset(const ItemDetailCollections *collections);
    // The play list tab is open with `entries` rows.
    void showPlaylist(const ItemDetailCollections &collections, int entries);
    void publish() { m_notifier.publish(); }

    // The sort dialog's choice; the current one changes nothing.
    Q_INVOKABLE void chooseSort(int option);
    // An entry of the play list moves (custom order only), or is dropped
    // before the row `dropIndex`.
    Q_INVOKABLE void moveEntry(int from, int to);
    Q_INVOKABLE void dropEntry(int from, int dropIndex);
    // The focus nears the end of the loaded entries of the play list, or of
    // the children's grids: the next page is asked.
    Q_INVOKABLE void loadMoreEntries();
    Q_INVOKABLE void loadMoreChildren();

signals:
    void sortChanged();
    void sortLabelsChanged();
    void reorderableChanged();
    void loadingMoreEntriesChanged();

private:
    QPointer<ItemDetailScreenModel> m_screen;
    int m_sort = 0;
    bool m_reorderable = false;
    bool m_loadingMoreEntries = false;
    int m_entries = 0; // the play list's rows while it is open
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
