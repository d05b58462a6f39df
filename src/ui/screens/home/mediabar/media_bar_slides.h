#pragma once

// The media bar's slides: the rows the layouts show, built from the session's
// bar on each of its changes, the slide in front (kept across lists, a
// shorter list clamps it), which slides the dots and the gallery's group show
// around it, and what is known of a slide beyond its row (the gallery's
// director and cast, the ratings), with the asks for them.

#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <QColor>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace tarvo {

class MediaBarViewModel;
struct MediaBarSlideItem;

// One slide as the layouts show it.
struct MediaBarSlideRow {
    QString id;
    QString serverId;
    QString name;
    QString overview;        // without markup
    QString backdropUrl;
    QString logoUrl;
    QString posterUrl;
    QString officialRating;
    QString year;
    QString runtime;         // empty for a series
    QString genres;          // joined with " • "
    QString type;
    QString number;          // "01", "02", ...
    QColor glowColor;
    double communityRating = -1; // below 0: none
    double criticRating = -1;
    bool operator==(const MediaBarSlideRow &) const = default;
};

class MediaBarSlides : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the media bar's controller")
    // The gallery's lines of the slide in front.
    Q_PROPERTY(QString director READ director NOTIFY detailChanged)
    Q_PROPERTY(QString cast READ cast NOTIFY detailChanged)
    Q_PROPERTY(bool detailLoaded READ detailLoaded NOTIFY detailChanged)

public:
    explicit MediaBarSlides(QObject *parent);
    ~MediaBarSlides() override;

    // The session's bar; none shows no slides.
    void setViewModel(std::shared_ptr<MediaBarViewModel> viewModel) { m_viewModel = std::move(viewModel); }
    MediaBarViewModel *viewModel() const { return m_viewModel.get(); }
    const std::vector<MediaBarSlideItem> &items() const;
    RecordListModel<MediaBarSlideRow> *rows() const { return m_rows; }
    int count() const { return int(m_rows->rows().size()); }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    QVariantMap current() const { return m_rows->get(m_index); }
    // The rows of the bar's slides now, the index clamped to them.
    void refresh();
    // Asks the bar for the ratings of the slide in front, and its detail
    // where the bookshelf or the gallery shows it.
    void requestDetails(bool bookshelf, bool gallery);

    QString director() const;
    QString cast() const;
    bool detailLoaded() const;
    Q_INVOKABLE QVariantMap ratingsFor(const QString &itemId) const;
    // The dots shown of at most `limit` ({first, shown}); the gallery's group
    // of the slide in front ({first, size, active}).
    Q_INVOKABLE QVariantMap dotWindow(int limit) const;
    Q_INVOKABLE QVariantMap galleryGroup() const;

    void publish() { m_notifier.publish(); }

signals:
    void detailChanged();

private:
    std::shared_ptr<MediaBarViewModel> m_viewModel;
    RecordListModel<MediaBarSlideRow> *m_rows; // a child
    int m_index = 0;
    PropertyNotifier m_notifier{this};
};

} // namespace tarvo
