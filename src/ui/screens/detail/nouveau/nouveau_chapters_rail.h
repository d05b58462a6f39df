#pragma once

// The nouveau page's chapters rail: one media rail card per chapter (its
// picture, its name with the start time), each playing the item from its
// start, and the rail's measures for the width it has: four whole cards and
// 15 % of a fifth with 40 px gaps, or on a phone-sized screen (not a TV,
// shorter side under 600) cards of 220 to 300 px with 14 px gaps.

#include "ui/screens/detail/classic_detail_page.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

class AggregatedItem;
class AppLocalizations;
class ImageApi;

struct NouveauChaptersMeasures {
    double cardWidth = 0;
    double gap = 0;
    double imageHeight = 0;
    double cardHeight = 0; // the image and 58 px of texts
    bool compact = false;
    bool operator==(const NouveauChaptersMeasures &) const = default;
};
NouveauChaptersMeasures nouveauChaptersMeasures(double availableWidth, bool compactMobile);

class NouveauChaptersRail : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the nouveau page")
    Q_PROPERTY(QObject *cards READ cardsObject CONSTANT FINAL)
    Q_PROPERTY(int count READ count NOTIFY changed FINAL)
    // The rail's key in the focus memory, one per page.
    Q_PROPERTY(QString memoryKey READ memoryKey NOTIFY changed FINAL)
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY changed FINAL)
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY changed FINAL)
    Q_PROPERTY(double gap READ gap NOTIFY changed FINAL)
    Q_PROPERTY(double imageHeight READ imageHeight NOTIFY changed FINAL)
    Q_PROPERTY(double cardHeight READ cardHeight NOTIFY changed FINAL)
    Q_PROPERTY(bool compact READ compact NOTIFY changed FINAL)

public:
    explicit NouveauChaptersRail(QObject *parent = nullptr);
    ~NouveauChaptersRail() override;

    QObject *cardsObject() const;
    const RecordListModel<DetailCard> &cards() const { return *m_cards; }
    int count() const { return int(m_cards->rows().size()); }
    QString memoryKey() const { return m_memoryKey; }
    double availableWidth() const { return m_width; }
    void setAvailableWidth(double width);
    double cardWidth() const { return m_measures.cardWidth; }
    double gap() const { return m_measures.gap; }
    double imageHeight() const { return m_measures.imageHeight; }
    double cardHeight() const { return m_measures.cardHeight; }
    bool compact() const { return m_measures.compact; }

    // The page's item (none: no chapters); a new item takes a new memory key.
    void show(const AggregatedItem *item, const ImageApi *images, const AppLocalizations &l10n, bool compactMobile,
              const QString &memoryPrefix);
    void clear();

signals:
    void changed();

private:
    std::unique_ptr<RecordListModel<DetailCard>> m_cards;
    NouveauChaptersMeasures m_measures;
    QString m_memoryKey;
    QString m_itemId;
    double m_width = 0;
    bool m_compactMobile = false;
};

} // namespace tarvo
