#pragma once

// One section of the classic detail page: its title above (drawn by the
// section into an image), its body below, the gap over both. The body is made from the component its kind needs
// (a row of cards, the metadata, the next-up card, ...), and only when the
// page asks for it (build()): a section below the view costs one item until
// then, and no section holds a component or a loader of its own.

#include "ui/screens/detail/detail_card_kind.h"
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include "ui/components/drawn/drawn_item.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlComponent;

namespace tarvo {

// The bodies' components, declared once for the page: each section makes its
// body from the one of its kind.
class ClassicSectionBodies : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlComponent *row MEMBER m_row NOTIFY componentsChanged FINAL)
    Q_PROPERTY(QQmlComponent *metadata MEMBER m_metadata NOTIFY componentsChanged FINAL)
    Q_PROPERTY(QQmlComponent *nextUp MEMBER m_nextUp NOTIFY componentsChanged FINAL)
    Q_PROPERTY(QQmlComponent *episodeList MEMBER m_episodeList NOTIFY componentsChanged FINAL)
    Q_PROPERTY(QQmlComponent *photoFacts MEMBER m_photoFacts NOTIFY componentsChanged FINAL)
    Q_PROPERTY(QQmlComponent *seerrTags MEMBER m_seerrTags NOTIFY componentsChanged FINAL)
    Q_PROPERTY(QQmlComponent *seerrStats MEMBER m_seerrStats NOTIFY componentsChanged FINAL)
    Q_PROPERTY(QQmlComponent *seerrCollection MEMBER m_seerrCollection NOTIFY componentsChanged FINAL)
    Q_PROPERTY(QQmlComponent *tracks MEMBER m_tracks NOTIFY componentsChanged FINAL)
    Q_PROPERTY(QQmlComponent *overview MEMBER m_overview NOTIFY componentsChanged FINAL)
    Q_PROPERTY(QQmlComponent *genres MEMBER m_genres NOTIFY componentsChanged FINAL)
    // The sections' titles: drawn in this font and colour over a soft shadow.
    Q_PROPERTY(QFont titleFont READ titleFont WRITE setTitleFont NOTIFY titleStyleChanged FINAL)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor NOTIFY titleStyleChanged FINAL)

public:
    using QObject::QObject;
    // The component of a section kind's body; null for a kind without one.
    QQmlComponent *componentFor(const QString &kind) const;
    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &font);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color);

signals:
    // Set once, as the page is made.
    void componentsChanged();
    // The font and the colour follow the theme together.
    void titleStyleChanged();

private:
    QQmlComponent *m_row = nullptr;
    QQmlComponent *m_metadata = nullptr;
    QQmlComponent *m_nextUp = nullptr;
    QQmlComponent *m_episodeList = nullptr;
    QQmlComponent *m_photoFacts = nullptr;
    QQmlComponent *m_seerrTags = nullptr;
    QQmlComponent *m_seerrStats = nullptr;
    QQmlComponent *m_seerrCollection = nullptr;
    QQmlComponent *m_tracks = nullptr;
    QQmlComponent *m_overview = nullptr;
    QQmlComponent *m_genres = nullptr;
    QFont m_titleFont;
    QColor m_titleColor = Qt::white;
};

class ClassicSectionFrame : public DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    // The section's row of the page's section model.
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged REQUIRED FINAL)
    Q_PROPERTY(QString sectionId READ sectionId WRITE setSectionId NOTIFY sectionIdChanged REQUIRED FINAL)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged REQUIRED FINAL)
    Q_PROPERTY(int gap READ gap WRITE setGap NOTIFY gapChanged REQUIRED FINAL)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged REQUIRED FINAL)
    Q_PROPERTY(QObject *cards READ cards WRITE setCards NOTIFY cardsChanged REQUIRED FINAL)
    Q_PROPERTY(tarvo::ClassicSectionBodies *bodies READ bodies WRITE setBodies NOTIFY bodiesChanged FINAL)
    // A row of cards (chapters, extras, cast, seasons, similar titles, ...).
    Q_PROPERTY(bool isRow READ isRow NOTIFY kindChanged FINAL)
    // The cards its row lays out.
    Q_PROPERTY(tarvo::DetailCardKinds::Kind cardKind READ cardKind NOTIFY kindChanged FINAL)
    // Its cards open the context menu (not a cast, chapter or credits row).
    Q_PROPERTY(bool cardMenus READ cardMenus NOTIFY kindChanged FINAL)
    // Takes part in the focus chain (the photo's facts and the request
    // service's facts card do not).
    Q_PROPERTY(bool focusable READ focusable NOTIFY kindChanged FINAL)
    Q_PROPERTY(bool built READ built NOTIFY bodyChanged FINAL)
    Q_PROPERTY(QQuickItem *body READ body NOTIFY bodyChanged FINAL)
    // Where the body starts, below the gap and the title.
    Q_PROPERTY(qreal bodyTop READ bodyTop NOTIFY bodyTopChanged FINAL)

public:
    explicit ClassicSectionFrame(QQuickItem *parent = nullptr);
    ~ClassicSectionFrame() override;

    int index() const { return m_index; }
    void setIndex(int index);
    QString sectionId() const { return m_sectionId; }
    void setSectionId(const QString &id);
    QString kind() const { return m_kind; }
    DetailCardKind cardKind() const { return DetailCardKinds::fromName(m_kind); }
    bool cardMenus() const { return m_kind != u"cast" && m_kind != u"chapters" && m_kind != u"seerrCredits"; }
    void setKind(const QString &kind);
    int gap() const { return m_gap; }
    void setGap(int gap);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QObject *cards() const { return m_cards; }
    void setCards(QObject *cards);
    ClassicSectionBodies *bodies() const { return m_bodies; }
    void setBodies(ClassicSectionBodies *bodies);
    bool isRow() const;
    bool focusable() const;
    bool built() const { return m_built; }
    QQuickItem *body() const { return m_body; }
    qreal bodyTop() const { return m_bodyTop; }

    // Makes the body (once).
    Q_INVOKABLE void build();
    // Brings the body back to its start (a row to its first card).
    Q_INVOKABLE void reset();
    // Gives the focus to the body's first stop; false when the body has no
    // such entry (the section itself takes the focus then).
    Q_INVOKABLE bool enterBody();

signals:
    void indexChanged();
    void sectionIdChanged();
    void kindChanged();
    void gapChanged();
    void titleChanged();
    void cardsChanged();
    void bodiesChanged();
    void bodyChanged();
    void bodyTopChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void drawImages(QList<DrawnImage> &images) override;

private:
    void createBody();
    void relayout();
    bool invokeOnBody(const char *method);
    void redrawTitle();

    int m_index = -1;
    QString m_sectionId;
    QString m_kind;
    int m_gap = 0;
    QString m_title;
    QPointer<QObject> m_cards;
    QPointer<ClassicSectionBodies> m_bodies;
    QPointer<QQuickItem> m_body;
    QMetaObject::Connection m_bodyHeight;
    qreal m_bodyTop = 0;
    qreal m_titleHeight = 0;
    bool m_built = false;
    bool m_completed = false;
};

} // namespace tarvo
