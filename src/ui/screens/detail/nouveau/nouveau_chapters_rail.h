#pragma once

// The nouveau page's chapters rail: one media rail card per chapter (its
// picture, its name with the start time), each playing the item from its
// start, and the rail's measures for the width it has: four whole cards and
// 15 % of a fifth with 40 px gaps, or on a phone-sized screen (not a TV,
// shorter side under 600) cards of 220 to 300 px with 14 px gaps.

#include "ui/screens/detail/classic_detail_page.h"
#include "ui/screens/detail/nouveau/nouveau_rail.h"
#include "util/models/record_list_model.h"

#include <QtQml/qqmlregistration.h>

#include <QList>

#include <memory>

namespace tarvo {

class AggregatedItem;
class AppLocalizations;
class ImageApi;

// The row of a card is its image and 58 px of texts.
NouveauRailMeasures nouveauChaptersMeasures(double availableWidth, bool compactMobile);
// The extras' cards measure as the chapters', 40 px taller on a phone.
NouveauRailMeasures nouveauExtrasMeasures(double availableWidth, bool compactMobile);

class NouveauChaptersRail : public NouveauRail {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the nouveau page")
    Q_PROPERTY(QObject *cards READ cardsObject CONSTANT FINAL)

public:
    explicit NouveauChaptersRail(QObject *parent = nullptr);
    ~NouveauChaptersRail() override;

    QObject *cardsObject() const;
    const RecordListModel<DetailCard> &cards() const { return *m_cards; }
    int count() const override { return int(m_cards->rows().size()); }

    // The page's item (none: no chapters); a new item takes a new memory key.
    void show(const AggregatedItem *item, const ImageApi *images, const AppLocalizations &l10n, bool compactMobile,
              const QString &memoryPrefix);
    void clear();

protected:
    NouveauRailMeasures measure(double width) const override { return nouveauChaptersMeasures(width, m_compactMobile); }

private:
    std::unique_ptr<RecordListModel<DetailCard>> m_cards;
    QString m_itemId;
    bool m_compactMobile = false;
};

// The nouveau page's extras rail: one media rail card per extra (its
// picture, name, subtitle, watched mark and progress); each opens the
// extra's own page.
class NouveauExtrasRail : public NouveauRail {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the nouveau page")
    Q_PROPERTY(QObject *cards READ cardsObject CONSTANT FINAL)

public:
    explicit NouveauExtrasRail(QObject *parent = nullptr);
    ~NouveauExtrasRail() override;

    QObject *cardsObject() const;
    const RecordListModel<DetailCard> &cards() const { return *m_cards; }
    int count() const override { return int(m_cards->rows().size()); }

    // The page item's extras (none: no section); a new page item takes a
    // new memory key.
    void show(const QString &itemId, const QList<AggregatedItem> &extras, const ImageApi *images, bool compactMobile,
              const QString &memoryPrefix);
    void clear();

protected:
    NouveauRailMeasures measure(double width) const override { return nouveauExtrasMeasures(width, m_compactMobile); }

private:
    std::unique_ptr<RecordListModel<DetailCard>> m_cards;
    QString m_itemId;
    bool m_compactMobile = false;
};

} // namespace tarvo
