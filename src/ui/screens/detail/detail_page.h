#pragma once

// What every detail layout's page model shows alike: the item's identity,
// its hero texts (`hero`: title, series line, ratings, tagline, overview,
// and what each layout adds of logo, poster and facts), the
// navigation bar's side, and an album's or playlist's track rows with the
// moves of a playlist's entries. Each layout's model derives from it, fills
// these on each rebuild through readTexts and the track members, and adds
// its own sections or tabs.

#include "ui/screens/detail/detail_hero_reader.h"
#include "ui/screens/detail/detail_hero_texts.h"
#include "ui/screens/detail/detail_seerr_pieces.h"
#include "util/models/record_list_model.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace tarvo {

class AggregatedItem;
class AppLocalizations;
class ImageApi;
class ItemDetailScreenModel;
class ItemDetailViewModel;
class UserPreferences;
struct HeaderContent;

// One row of an album's or playlist's track list.
struct DetailTrackRow {
    QString itemId;
    QString entryKey;     // the playlist entry id, else the item id
    QString number;
    QString title;
    QString subtitle;
    QString thumbnailUrl; // playlist rows
    bool thumbnailFitsInside = false;
    bool played = false;
    double playedPercentage = 0;
    QString discHeader;   // "Disc 2" before the row; empty for none
    bool operator==(const DetailTrackRow &) const = default;
};

// The rows of a track list: numbered by position in a playlist (with its
// thumbnail), by disc and track elsewhere; disc headers when asked for and
// the tracks span more than one disc.
QList<RecordListModel<DetailTrackRow>::Role> detailTrackRoles();
QList<DetailTrackRow> detailTrackRows(const QList<AggregatedItem> &tracks, bool playlist, bool audiobook,
                                      bool discHeaders, const ImageApi &images, const AppLocalizations &l10n);
// The roles of the request service's facts card ("label", "value").
QList<RecordListModel<SeerrFact>::Role> seerrFactRoles();
// The tag chips as the views read them: {kind, name, route} each.
QVariantList seerrTagChipList(const QList<SeerrTagChip> &chips);
// The marks of an item page's ratings row: the server's community and critic
// ratings in range, the user's own and the outside sites' (`external`),
// chosen and ordered by the rating settings; none in kids mode or when
// nothing is left. Without preferences the settings' defaults hold.
QList<ratings::RatingMarkRow> detailRatingMarks(const AggregatedItem &item, const QMap<QString, double> &external,
                                               const UserPreferences *prefs);

class DetailPage : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString itemId READ itemId NOTIFY pageChanged FINAL)
    // An episode's series line above its name.
    // The texts and pictures at the top of the page.
    Q_PROPERTY(tarvo::DetailHeroTexts *hero READ hero CONSTANT FINAL)
    Q_PROPERTY(bool navbarLeft READ navbarLeft NOTIFY pageChanged FINAL)
    // The track list of an album or playlist, and whether a playlist's
    // entries can be moved and removed.
    Q_PROPERTY(QObject *tracks READ tracksObject CONSTANT FINAL)
    Q_PROPERTY(bool tracksEditable READ tracksEditable NOTIFY pageChanged FINAL)
    // The tracks with a disc header above them, in order: a list places its
    // rows without an object per track.
    Q_PROPERTY(QList<int> trackDiscStarts READ trackDiscStarts NOTIFY trackDiscStartsChanged FINAL)
    Q_PROPERTY(bool isPlaylist READ isPlaylist NOTIFY pageChanged FINAL)
    // The request service's pieces of a movie or series: the tag chips, the
    // facts card (shown when `seerrStats`), and the banner of the film's
    // collection (shown when it has a route).
    Q_PROPERTY(QVariantList seerrTags READ seerrTags NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool seerrStats READ seerrStats NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString seerrStatus READ seerrStatus NOTIFY pageChanged FINAL)
    Q_PROPERTY(QObject *seerrFacts READ seerrFactsObject CONSTANT FINAL)
    Q_PROPERTY(QString seerrCollectionName READ seerrCollectionName NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString seerrCollectionImageUrl READ seerrCollectionImageUrl NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString seerrCollectionRoute READ seerrCollectionRoute NOTIFY pageChanged FINAL)

public:
    explicit DetailPage(QObject *parent = nullptr);
    ~DetailPage() override;

    QString itemId() const { return m_itemId; }
    DetailHeroTexts *hero() const { return m_hero; }
    bool navbarLeft() const { return m_navbarLeft; }
    QObject *tracksObject() const;
    const RecordListModel<DetailTrackRow> &trackRows() const { return *m_tracks; }
    bool tracksEditable() const { return m_tracksEditable; }
    QList<int> trackDiscStarts() const { return m_trackDiscStarts; }
    bool isPlaylist() const { return m_isPlaylist; }
    QVariantList seerrTags() const { return seerrTagChipList(m_seerrPieces.tagChips); }
    bool seerrStats() const { return m_seerrPieces.stats; }
    QString seerrStatus() const { return m_seerrPieces.status; }
    QObject *seerrFactsObject() const;
    QString seerrCollectionName() const { return m_seerrPieces.collectionName; }
    QString seerrCollectionImageUrl() const { return m_seerrCollectionImageUrl; }
    QString seerrCollectionRoute() const;
    // The draw behind a person's backdrop (a number below the bound); tests
    // hand in their own.
    void setRandom(std::function<quint32(quint32)> random) { m_heroReader.setRandom(std::move(random)); }

    // A playlist's entry moves from `from` to `to`, or is dropped before the
    // row `dropIndex` (counted before the entry was taken out): the view
    // model's reorder; nothing when the entries cannot be moved.
    Q_INVOKABLE void moveTrack(int from, int to);
    Q_INVOKABLE void dropTrack(int from, int dropIndex);

signals:
    void pageChanged();
    void trackDiscStartsChanged();

private:
    void readDiscStarts();

protected:
    // The view model the page reads (none while it has none).
    virtual ItemDetailViewModel *pageViewModel() const = 0;
    // The texts every layout shows of `item` as its header decided them
    // and the ratings row as the rating settings choose it, into the hero
    // values; the layout publishes them with its own.
    void readTexts(const AggregatedItem &item, const HeaderContent &header, const QMap<QString, double> &ratings,
                   const UserPreferences *prefs, bool navbarLeft);
    // The hero as the modern and spotlight layouts show it: readTexts and
    // what DetailHeroReader reads (with `personBackdrop`, a person's backdrop
    // picked once per person). The layout publishes it with its own values.
    void readHero(const ItemDetailViewModel &vm, const QString &mediaSourceId, bool personBackdrop);
    // The request service's pieces the page shows, with its collection's
    // backdrop address.
    void readSeerrPieces(SeerrDetailPieces pieces, const QString &collectionImageUrl);
    // Runs `rebuild` now, on each notification of the screen model's view
    // model and of its preferences, and when the screen makes another view
    // model; another screen model (or none) ends the last one's.
    void followScreen(ItemDetailScreenModel *screen, std::function<void()> rebuild);

    QString m_itemId;
    DetailHeroTexts *m_hero; // a child
    bool m_navbarLeft = false;
    bool m_isPlaylist = false;
    bool m_tracksEditable = false;
    std::unique_ptr<RecordListModel<DetailTrackRow>> m_tracks;
    QList<int> m_trackDiscStarts;
    SeerrDetailPieces m_seerrPieces;
    QString m_seerrCollectionImageUrl;
    std::unique_ptr<RecordListModel<SeerrFact>> m_seerrFacts;
    DetailHeroReader m_heroReader;

private:
    void attachViewModel(ItemDetailScreenModel *screen);
    std::function<void()> m_rebuild;
    QMetaObject::Connection m_followScreen;
    QMetaObject::Connection m_followViewModel;
    QMetaObject::Connection m_followPreferences;
};

} // namespace tarvo
