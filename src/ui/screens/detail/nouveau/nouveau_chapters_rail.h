#pragma once

// The nouveau page's chapters rail: one media rail card per chapter (its
// picture, its name with the start time), each playing the item from its
// start, and the rail's measures for the width it has: four whole cards and
// 15 % of a fifth with 40 px gaps, or on a phone-sized screen (not a TV,
// shorter side under 600) cards of 220 to 300 px with 14 px gaps.

#include "ui/screens/detail/classic_detail_page.h"
#include "ui/screens/detail/nouveau/nouveau_people.h"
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

// A rail of the page's detail cards, for one page item at a time.
class NouveauCardRail : public NouveauRail {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QObject *cards READ cardsObject CONSTANT FINAL)

public:
    explicit NouveauCardRail(QObject *parent = nullptr);
    ~NouveauCardRail() override;

    QObject *cardsObject() const;
    const RecordListModel<DetailCard> &cards() const { return *m_cards; }
    int count() const override { return int(m_cards->rows().size()); }
    void clear();

protected:
    // The cards of the page item (a new one takes a new memory key, named
    // by `part`).
    void showCards(const QString &itemId, QList<DetailCard> cards, const QString &memoryPrefix, const QString &part);
    bool m_compactMobile = false;

private:
    std::unique_ptr<RecordListModel<DetailCard>> m_cards;
    QString m_itemId;
};

class NouveauChaptersRail : public NouveauCardRail {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the nouveau page")

public:
    using NouveauCardRail::NouveauCardRail;

    // The page's item (none: no chapters); a new item takes a new memory key.
    void show(const AggregatedItem *item, const ImageApi *images, const AppLocalizations &l10n, bool compactMobile,
              const QString &memoryPrefix);

protected:
    NouveauRailMeasures measure(double width) const override { return nouveauChaptersMeasures(width, m_compactMobile); }
};

// The nouveau page's extras rail: one media rail card per extra (its
// picture, name, subtitle, watched mark and progress); each opens the
// extra's own page.
class NouveauExtrasRail : public NouveauCardRail {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the nouveau page")

public:
    using NouveauCardRail::NouveauCardRail;

    // The page item's extras (none: no section).
    void show(const QString &itemId, const QList<AggregatedItem> &extras, const ImageApi *images, bool compactMobile,
              const QString &memoryPrefix);

protected:
    NouveauRailMeasures measure(double width) const override { return nouveauExtrasMeasures(width, m_compactMobile); }
};

// The nouveau page's people rail: a round portrait per person, the cast
// first and then the merged crew, its title by what it holds; a card opens
// the person's page (the request service's for its own people). Portraits
// measure by the people layout (eight on TV, ten elsewhere, a peek on a
// phone); the row holds the portrait and two lines of name and role.
class NouveauPeopleRail : public NouveauCardRail {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the nouveau page")
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)

public:
    using NouveauCardRail::NouveauCardRail;

    struct Inputs {
        QString itemId;
        QString serverId; // "seerr" for the request service's item
        ItemPersonList cast;
        ItemPersonList directors;
        ItemPersonList writers;
        const ImageApi *images = nullptr;
        QString movieDatabaseRoot;
        bool tv = false;
        bool compactMobile = false;
        double textScale = 1;
    };
    // The page item's people (none: no section).
    void show(const Inputs &in, const AppLocalizations &l10n, const QString &memoryPrefix);
    QString title() const { return m_title; }

protected:
    NouveauRailMeasures measure(double width) const override;

private:
    QString m_title;
    bool m_tv = false;
    double m_textScale = 1;
};

} // namespace tarvo
