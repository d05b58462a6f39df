#pragma once

// The texts and pictures at the top of an item page, as every detail layout
// shows them: the title, the series line, the ratings row, tagline and
// overview, the
// logo and poster, the facts line, and what only some layouts fill (a
// season's or episode's series logo, the version badge, the file's size and
// technical chips, a person's dates, birthplace and backdrop). Its page fills
// the values on each rebuild and publishes them: each property is told only
// when its value moved.

#include "ui/components/media/rating_marks.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tarvo {

// One entry of the hero's facts row, in the user's order.
struct ModernFactRow {
    int kind = 0; // ModernDetailPage::FactKind
    QString text;
    bool ended = false;
    QVariantList pills; // {text, status} of each request-service status pill
    bool operator==(const ModernFactRow &) const = default;
};

// The roles of a facts row: "kind", "text", "ended", "pills".
QList<RecordListModel<ModernFactRow>::Role> heroFactRoles();

struct DetailHeroValues {
    QString title;
    QString seriesName;
    // The ratings row's look: the sources' names under their values, and a
    // plate behind each mark.
    bool ratingLabels = true;
    bool ratingBadges = true;
    QString tagline;
    QString overview;
    QString logoUrl;
    QString seriesLogoUrl;
    QString posterUrl;
    QString factsLine;
    QString versionBadge;
    QString fileSize;
    QStringList technicalChips;
    QString personDates;
    QString birthplace;
    QString personBackdropUrl;
    // DetailHeroTexts::CoverShape: the cover the music and book pages show
    // beside (or above) the hero's texts.
    int coverShape = 0;
};

class DetailHeroTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of an item page")

    Q_PROPERTY(QString title READ title NOTIFY titleChanged FINAL)
    // An episode's series line.
    Q_PROPERTY(QString seriesName READ seriesName NOTIFY seriesNameChanged FINAL)
    // The ratings row's marks in the user's order of sources (RatingMarks
    // draws them), empty when the page shows no ratings.
    Q_PROPERTY(tarvo::RecordListModelBase *ratings READ ratingsObject CONSTANT FINAL)
    Q_PROPERTY(bool ratingLabels READ ratingLabels NOTIFY ratingLabelsChanged FINAL)
    Q_PROPERTY(bool ratingBadges READ ratingBadges NOTIFY ratingBadgesChanged FINAL)
    Q_PROPERTY(QString tagline READ tagline NOTIFY taglineChanged FINAL)
    Q_PROPERTY(QString overview READ overview NOTIFY overviewChanged FINAL)
    Q_PROPERTY(QString logoUrl READ logoUrl NOTIFY logoUrlChanged FINAL)
    // The series logo of a season (beside its name) or an episode (above it).
    Q_PROPERTY(QString seriesLogoUrl READ seriesLogoUrl NOTIFY seriesLogoUrlChanged FINAL)
    Q_PROPERTY(QString posterUrl READ posterUrl NOTIFY posterUrlChanged FINAL)
    Q_PROPERTY(QString factsLine READ factsLine NOTIFY factsLineChanged FINAL)
    Q_PROPERTY(QString versionBadge READ versionBadge NOTIFY versionBadgeChanged FINAL)
    // The file's technical details (with the setting on): its size and chips.
    Q_PROPERTY(QString fileSize READ fileSize NOTIFY fileSizeChanged FINAL)
    Q_PROPERTY(QStringList technicalChips READ technicalChips NOTIFY technicalChipsChanged FINAL)
    // A person's dates ("Born …  •  Died …" or the age) and birthplace.
    Q_PROPERTY(QString personDates READ personDates NOTIFY personDatesChanged FINAL)
    Q_PROPERTY(QString birthplace READ birthplace NOTIFY birthplaceChanged FINAL)
    // A person page's backdrop, picked once per person from the backdrops
    // of the person's films and series; empty for other pages.
    Q_PROPERTY(QString personBackdropUrl READ personBackdropUrl NOTIFY personBackdropUrlChanged FINAL)
    // The facts row's entries (ModernFactsRowItem draws them).
    Q_PROPERTY(QObject *facts READ factsObject CONSTANT FINAL)
    // Albums and playlists show a square cover, books and audiobooks a
    // book's (the picture is posterUrl); other pages none.
    Q_PROPERTY(tarvo::DetailHeroTexts::CoverShape coverShape READ coverShape NOTIFY coverShapeChanged FINAL)

public:
    enum CoverShape { NoCover, SquareCover, BookCover };
    Q_ENUM(CoverShape)

    explicit DetailHeroTexts(QObject *parent);
    ~DetailHeroTexts() override;

    QString title() const { return m_values.title; }
    QString seriesName() const { return m_values.seriesName; }
    bool ratingLabels() const { return m_values.ratingLabels; }
    bool ratingBadges() const { return m_values.ratingBadges; }
    QString tagline() const { return m_values.tagline; }
    QString overview() const { return m_values.overview; }
    QString logoUrl() const { return m_values.logoUrl; }
    QString seriesLogoUrl() const { return m_values.seriesLogoUrl; }
    QString posterUrl() const { return m_values.posterUrl; }
    QString factsLine() const { return m_values.factsLine; }
    QString versionBadge() const { return m_values.versionBadge; }
    QString fileSize() const { return m_values.fileSize; }
    QStringList technicalChips() const { return m_values.technicalChips; }
    QString personDates() const { return m_values.personDates; }
    QString birthplace() const { return m_values.birthplace; }
    QString personBackdropUrl() const { return m_values.personBackdropUrl; }
    CoverShape coverShape() const { return CoverShape(m_values.coverShape); }

    QObject *factsObject() const;
    RecordListModelBase *ratingsObject() const;
    const RecordListModel<ratings::RatingMarkRow> &ratingRows() const { return *m_ratings; }
    void setRatings(const QList<ratings::RatingMarkRow> &rows) { m_ratings->setRows(rows); }
    const RecordListModel<ModernFactRow> &factRows() const { return *m_facts; }
    void setFacts(const QList<ModernFactRow> &rows) { m_facts->setRows(rows); }

    const DetailHeroValues &values() const { return m_values; }
    // The page's writes; publish() tells what moved.
    DetailHeroValues &edit() { return m_values; }
    void publish() { m_notifier.publish(); }

signals:
    void titleChanged();
    void seriesNameChanged();
    void ratingLabelsChanged();
    void ratingBadgesChanged();
    void taglineChanged();
    void overviewChanged();
    void logoUrlChanged();
    void seriesLogoUrlChanged();
    void posterUrlChanged();
    void factsLineChanged();
    void versionBadgeChanged();
    void fileSizeChanged();
    void technicalChipsChanged();
    void personDatesChanged();
    void birthplaceChanged();
    void personBackdropUrlChanged();
    void coverShapeChanged();

private:
    DetailHeroValues m_values;
    std::unique_ptr<RecordListModel<ModernFactRow>> m_facts;
    std::unique_ptr<RecordListModel<ratings::RatingMarkRow>> m_ratings;
    PropertyNotifier m_notifier{this};
};

class AggregatedItem;
// The cover a page of this item shows in its hero: books, audiobooks and
// songs a book's, albums and playlists a square one, others none.
DetailHeroTexts::CoverShape heroCoverShape(const AggregatedItem &item);

} // namespace tarvo
