#pragma once

// The nouveau page's box-set section: the box set's titles as posters and
// its play list as wide cards in the chosen order, each list kept on screen
// while the view model reloads it (a sort change empties the play list
// until the first page in the new order comes), the next page asked for
// once the focus comes within 8 entries of a list's end, and the sort
// change itself, whose failure restores the order in force and is told.

#include "ui/screens/detail/classic_detail_page.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

struct NouveauCollectionLayout {
    double posterWidth = 0;
    double posterHeight = 0;
    double posterGap = 0;
    double cardWidth = 0;
    double artworkHeight = 0;
    double cardGap = 0;
    double playlistHeight = 0;
    int placeholders = 0; // the reservation's posters while the titles load
    bool compact = false;
    bool operator==(const NouveauCollectionLayout &) const = default;
};
// Posters: 5.5 on TV (gaps of 32), 4.5 elsewhere (40) fill the width, or
// on a phone 126 to 172 px with a peek; play-list cards 3.25 on TV, 4.15
// elsewhere, or 240 to 340 px on a phone, each a 16:9 artwork over its
// details (82 px, 92 on a phone, grown by the text scale up to 118/124).
NouveauCollectionLayout nouveauCollectionLayout(double width, bool tv, bool compactMobile, double textScale);

// "Movie · 2001", the kind or the year alone, or nothing.
QString nouveauCollectionSubtitle(const AggregatedItem &entry, const AppLocalizations &l10n);

class NouveauCollectionRail : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the nouveau page")
    Q_PROPERTY(bool shown READ shown NOTIFY changed FINAL)
    Q_PROPERTY(QObject *titles READ titlesObject CONSTANT FINAL)
    Q_PROPERTY(QObject *entries READ entriesObject CONSTANT FINAL)
    Q_PROPERTY(int titleCount READ titleCount NOTIFY changed FINAL)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY changed FINAL)
    Q_PROPERTY(QString titlesKey READ titlesKey NOTIFY changed FINAL)
    Q_PROPERTY(QString entriesKey READ entriesKey NOTIFY changed FINAL)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed FINAL)
    Q_PROPERTY(double posterWidth READ posterWidth NOTIFY changed FINAL)
    Q_PROPERTY(double posterHeight READ posterHeight NOTIFY changed FINAL)
    Q_PROPERTY(double posterGap READ posterGap NOTIFY changed FINAL)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY changed FINAL)
    Q_PROPERTY(double artworkHeight READ artworkHeight NOTIFY changed FINAL)
    Q_PROPERTY(double cardGap READ cardGap NOTIFY changed FINAL)
    Q_PROPERTY(double playlistHeight READ playlistHeight NOTIFY changed FINAL)
    Q_PROPERTY(int placeholders READ placeholders NOTIFY changed FINAL)
    Q_PROPERTY(bool compact READ compact NOTIFY changed FINAL)
    // The sort in force (CollectionSortOption's order), its label, the four
    // labels for the dialog, and whether a change is being applied.
    Q_PROPERTY(int sort READ sort NOTIFY changed FINAL)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY changed FINAL)
    Q_PROPERTY(QStringList sortLabels READ sortLabels NOTIFY changed FINAL)
    Q_PROPERTY(bool sortLoading READ sortLoading NOTIFY changed FINAL)

public:
    explicit NouveauCollectionRail(QObject *parent = nullptr);
    ~NouveauCollectionRail() override;

    struct Inputs {
        ItemDetailViewModel *viewModel = nullptr; // none: no section
        ItemDetailScreenModel *screenModel = nullptr;
        bool playlistShown = true;
        QString movieDatabaseRoot;
        bool tv = false;
        bool compactMobile = false;
        double textScale = 1;
    };
    void show(const Inputs &in, const AppLocalizations &l10n, const QString &memoryPrefix);
    void clear();

    bool shown() const { return m_vm != nullptr; }
    QObject *titlesObject() const;
    QObject *entriesObject() const;
    const RecordListModel<DetailCard> &titles() const { return *m_titles; }
    const RecordListModel<DetailCard> &entries() const { return *m_entries; }
    int titleCount() const { return int(m_titles->rows().size()); }
    int entryCount() const { return int(m_entries->rows().size()); }
    QString titlesKey() const { return m_titlesKey; }
    QString entriesKey() const { return m_entriesKey; }
    double availableWidth() const { return m_width; }
    void setAvailableWidth(double width);
    double posterWidth() const { return m_layout.posterWidth; }
    double posterHeight() const { return m_layout.posterHeight; }
    double posterGap() const { return m_layout.posterGap; }
    double cardWidth() const { return m_layout.cardWidth; }
    double artworkHeight() const { return m_layout.artworkHeight; }
    double cardGap() const { return m_layout.cardGap; }
    double playlistHeight() const { return m_layout.playlistHeight; }
    int placeholders() const { return m_layout.placeholders; }
    bool compact() const { return m_layout.compact; }
    int sort() const;
    QString sortLabel() const;
    QStringList sortLabels() const { return m_sortLabels; }
    bool sortLoading() const { return m_sortLoading; }

    // The focus reached entry `index` of the titles (playlist false) or the
    // play list: the next page near the end.
    Q_INVOKABLE void focusedAt(bool playlist, int index);
    // The item context menu's record of a title (playlist false) or an
    // entry; a title of the box set can leave it. Empty: no menu.
    Q_INVOKABLE QVariantMap contextItem(bool playlist, int index) const;
    // The play list from entry `index` (as its rail shows it).
    Q_INVOKABLE void play(int index);
    // The sort dialog's choice; the one in force changes nothing.
    Q_INVOKABLE void chooseSort(int option);
    QCoro::Task<void> changeSort(int option);

signals:
    void changed();
    // A new order's first page came: the rail goes back to its start and
    // the sort button takes the focus.
    void sortApplied();

private:
    void rebuild();
    void remeasure();

    std::unique_ptr<RecordListModel<DetailCard>> m_titles;
    std::unique_ptr<RecordListModel<DetailCard>> m_entries;
    QPointer<ItemDetailViewModel> m_vm;
    QPointer<ItemDetailScreenModel> m_screen;
    QList<AggregatedItem> m_stableTitles;
    QList<AggregatedItem> m_stableEntries;
    QStringList m_sortLabels;
    QString m_itemId;
    QString m_titlesKey;
    QString m_entriesKey;
    QString m_movieDatabaseRoot;
    NouveauCollectionLayout m_layout;
    double m_width = 0;
    double m_textScale = 1;
    bool m_tv = false;
    bool m_compactMobile = false;
    bool m_playlistShown = true;
    bool m_sortLoading = false;
    FlowGeneration m_sortFlow;
};

} // namespace tarvo
