#pragma once

#include "ui/components/focus/live_hover.h"
#include "ui/components/media/media_card_marks.h"

#include <QJSValue>
#include <QVarLengthArray>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

class QQmlComponent;

namespace tarvo {

class CardLabelLine;

// The root of MediaCard: the card's input and state (its marks' state in
// MediaCardMarks, which it derives from), so that a grid creating
// a row of cards builds one item where it built a focus scope, a hover and a
// tap handler, the key logic and a loader with a component for every part
// that shows only now and then.
//
// It takes hover (with the pointing cursor), clicks, the secondary click, the
// pointer held down and the keys itself and calls the owner's actions. The
// parts that show only sometimes (the focus ring and glow, the marks, the
// marquee, the artwork image, a person's icon and the owner's details) are
// made from their components when they are first shown and dropped when they
// hide; the components are compiled once per engine: the parts are one
// table in media_card_item.cpp (its file, where it lies, when it shows). A
// screen reader finds a button named by the card's label lines.
//
// Large by design: one drawn item for the whole card, every look it takes a
// property QML sets.
class MediaCardItem : public MediaCardMarks {
    Q_OBJECT
    QML_ELEMENT
    // Actions (functions); a long press is also the secondary click, the
    // select key held 500 ms and the context-menu key.
    Q_PROPERTY(QJSValue tapAction READ tapAction WRITE setTapAction NOTIFY tapActionChanged)
    Q_PROPERTY(QJSValue longPressAction READ longPressAction WRITE setLongPressAction NOTIFY longPressActionChanged)
    Q_PROPERTY(QJSValue focusAction READ focusAction WRITE setFocusAction NOTIFY focusActionChanged)
    Q_PROPERTY(QJSValue hoverStartAction READ hoverStartAction WRITE setHoverStartAction NOTIFY hoverStartActionChanged)
    Q_PROPERTY(QJSValue hoverEndAction READ hoverEndAction WRITE setHoverEndAction NOTIFY hoverEndActionChanged)
    // function(event, released) returning true when it used the key.
    Q_PROPERTY(QJSValue keyHandler READ keyHandler WRITE setKeyHandler NOTIFY keyHandlerChanged)
    // Focus decided by the owner (true or false): the card takes no keyboard
    // focus itself. Undefined or null: the card's own focus.
    Q_PROPERTY(QVariant isFocused READ isFocused WRITE setIsFocused NOTIFY isFocusedChanged)
    Q_PROPERTY(bool autofocus MEMBER m_autofocus NOTIFY autofocusChanged)
    // The name read for a card that shows no label line.
    Q_PROPERTY(QString accessibleLabel MEMBER m_accessibleLabel NOTIFY accessibleLabelChanged)
    Q_PROPERTY(bool expandOnFocus READ expandOnFocus WRITE setExpandOnFocus NOTIFY expandOnFocusChanged)
    Q_PROPERTY(bool hideFocusBorder READ hideFocusBorder WRITE setHideFocusBorder NOTIFY hideFocusBorderChanged)

    Q_PROPERTY(QString imageUrl READ imageUrl WRITE setImageUrl NOTIFY imageUrlChanged)
    // Replaces the subtitle line, under the title.
    Q_PROPERTY(QQmlComponent *details READ details WRITE setDetails NOTIFY detailsChanged)

    // The card's own items, named by MediaCard: the artwork (scaled on
    // focus), the rounded area inside it, the label lines, and where the
    // details go.
    Q_PROPERTY(QQuickItem *artworkBox MEMBER m_artworkBox NOTIFY partsChanged)
    Q_PROPERTY(QQuickItem *artworkArea MEMBER m_artworkArea NOTIFY partsChanged)
    Q_PROPERTY(tarvo::CardLabelLine *titleLabel READ titleLabel WRITE setTitleLabel NOTIFY partsChanged)
    Q_PROPERTY(tarvo::CardLabelLine *subtitleLabel READ subtitleLabel WRITE setSubtitleLabel NOTIFY partsChanged)
    Q_PROPERTY(qreal detailsTop READ detailsTop WRITE setDetailsTop NOTIFY detailsTopChanged)

    // The card's state.
    Q_PROPERTY(bool hovered READ pointerHover NOTIFY hoveredChanged)
    Q_PROPERTY(bool ownerFocus READ ownerFocus NOTIFY isFocusedChanged)
    // Drawn as focused: the owner's focus (or the pointer over it), else the keyboard focus.
    Q_PROPERTY(bool focusLook READ focusLook NOTIFY focusLookChanged)
    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)
    // Hovered or drawn as focused: overflowing label lines scroll.
    Q_PROPERTY(bool cardActive READ cardActive NOTIFY cardActiveChanged)
    Q_PROPERTY(bool ringShown READ ringShown NOTIFY ringShownChanged)
    Q_PROPERTY(bool isPerson READ isPerson NOTIFY itemTypeChanged)
    Q_PROPERTY(bool isLogo READ isLogo NOTIFY itemTypeChanged)
    // The artwork image is shown (false while it loads, after it failed, and without one).
    Q_PROPERTY(bool artworkReady READ artworkReady NOTIFY artworkStateChanged)
    // The gradient placeholder stands in for the artwork (no image, or it failed).
    Q_PROPERTY(bool placeholderShown READ placeholderShown NOTIFY artworkStateChanged)
    // The artwork's scale: 1, or the focus scale while expanded (animated).
    Q_PROPERTY(qreal artworkScale READ artworkScale NOTIFY artworkScaleChanged)
    // The owner's details item while there is one.
    Q_PROPERTY(QQuickItem *detailsItem READ detailsItem NOTIFY detailsItemChanged)

public:
    // Where a part lies: under the artwork (the focus look), at the bottom
    // of the rounded area (the image), over the placeholder under the marks
    // (in their table order), among the marks (over what was there), or
    // over the label lines (the marquee).
    enum class PartPlace { UnderArtwork, ArtworkBottom, UnderMarks, Mark, OverLabels };
    // A part: its QML file in this folder, its place, and when it shows.
    struct PartEntry {
        const char *file;
        PartPlace place;
        bool (*shown)(const MediaCardItem &card);
    };

    explicit MediaCardItem(QQuickItem *parent = nullptr);
    ~MediaCardItem() override;

    QJSValue tapAction() const { return m_tapAction; }
    void setTapAction(const QJSValue &action);
    QJSValue longPressAction() const { return m_longPressAction; }
    void setLongPressAction(const QJSValue &action);
    QJSValue focusAction() const { return m_focusAction; }
    void setFocusAction(const QJSValue &action);
    QJSValue hoverStartAction() const { return m_hoverStartAction; }
    void setHoverStartAction(const QJSValue &action);
    QJSValue hoverEndAction() const { return m_hoverEndAction; }
    void setHoverEndAction(const QJSValue &action);
    QJSValue keyHandler() const { return m_keyHandler; }
    void setKeyHandler(const QJSValue &handler);
    QVariant isFocused() const { return m_isFocused; }
    void setIsFocused(const QVariant &focused);
    bool expandOnFocus() const { return m_expandOnFocus; }
    void setExpandOnFocus(bool expand);
    bool hideFocusBorder() const { return m_hideFocusBorder; }
    void setHideFocusBorder(bool hide);

    QString imageUrl() const { return m_imageUrl; }
    void setImageUrl(const QString &url);
    QQmlComponent *details() const { return m_details; }
    void setDetails(QQmlComponent *details);

    CardLabelLine *titleLabel() const { return m_titleLabel; }
    void setTitleLabel(CardLabelLine *line);
    CardLabelLine *subtitleLabel() const { return m_subtitleLabel; }
    void setSubtitleLabel(CardLabelLine *line);
    qreal detailsTop() const { return m_detailsTop; }
    void setDetailsTop(qreal top);

    bool ownerFocus() const { return m_isFocused.isValid() && !m_isFocused.isNull(); }
    bool focusLook() const { return m_state.focusLook; }
    bool expanded() const { return m_state.expanded; }
    bool cardActive() const { return m_state.cardActive; }
    bool ringShown() const { return m_state.ringShown; }
    bool isPerson() const { return itemType() == QLatin1String("Person"); }
    bool isLogo() const { return itemType() == QLatin1String("Network") || itemType() == QLatin1String("Studio"); }
    bool artworkReady() const { return m_imageStatus == 1; }
    bool placeholderShown() const { return !isPerson() && imageMissing(); }
    qreal artworkScale() const { return m_artworkScale; }
    QQuickItem *detailsItem() const { return m_detailsItem; }

    // Under the pointer while the pointer is the input in use: a card that
    // slides under a resting pointer as keys scroll its row, or that a key
    // pressed over it leaves, is not hovered until the pointer moves again.
    bool pointerHover() const;

    // Runs the tap action; false when there is none.
    Q_INVOKABLE bool activate();
    // The part of that file made for this card, or null while it is not
    // shown (for tests).
    QQuickItem *part(const char *file) const;
    // The titles' line texts, as the card is read out ("title, subtitle").
    QString accessibleName() const;

signals:
    void tapActionChanged();
    void longPressActionChanged();
    void focusActionChanged();
    void hoverStartActionChanged();
    void hoverEndActionChanged();
    void keyHandlerChanged();
    void isFocusedChanged();
    void autofocusChanged();
    void accessibleLabelChanged();
    void expandOnFocusChanged();
    void hideFocusBorderChanged();
    void imageUrlChanged();
    void detailsChanged();
    void partsChanged();
    void detailsTopChanged();
    void hoveredChanged();
    // A click on a card whose owner keeps the focus: the owner moves it here.
    void focusRequested();
    void focusLookChanged();
    void expandedChanged();
    void cardActiveChanged();
    void ringShownChanged();
    // Whether the image is shown and whether the placeholder stands in for it
    // both follow from the image's status.
    void artworkStateChanged();
    void artworkScaleChanged();
    void detailsItemChanged();
    void pressedSecondary();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    PressRules pressRules() const override;
    void pointerTap() override;
    void pointerLongPress() override { callAction(m_longPressAction); }
    KeyPressRules keyPressRules() const override;
    void hoverChanged() override;
    void marksMoved() override { refreshParts(); }

private slots:
    void imageStatusChanged();

private:
    struct State {
        bool focusLook = false;
        bool expanded = false;
        bool cardActive = false;
        bool ringShown = false;
    };
    static const PartEntry kParts[];
    static const std::size_t kPartCount;
    bool imageMissing() const { return m_imageUrl.isEmpty() || m_imageStatus == 3; }
    bool marqueeRunning() const;
    void updateState();
    void updateLabels();
    void setLabel(CardLabelLine *&slot, CardLabelLine *line);
    void updateArtwork();
    void updateDetails();
    void animateScale(qreal to);
    void updateAccessibility() override;
    // Makes or drops each part to match when it shows.
    void refreshParts();
    void showPart(std::size_t which, bool shown);
    QQuickItem *createPart(std::size_t which);
    void placePart(std::size_t which, QQuickItem *item);
    std::size_t partAt(PartPlace place) const;
    bool callKeyHandler(QKeyEvent *event, bool released);

    QJSValue m_tapAction;
    QJSValue m_longPressAction;
    QJSValue m_focusAction;
    QJSValue m_hoverStartAction;
    QJSValue m_hoverEndAction;
    QJSValue m_keyHandler;
    QVariant m_isFocused;
    QString m_imageUrl;
    QPointer<QQmlComponent> m_details;
    QQuickItem *m_artworkBox = nullptr;
    QQuickItem *m_artworkArea = nullptr;
    CardLabelLine *m_titleLabel = nullptr; // child items of the card
    CardLabelLine *m_subtitleLabel = nullptr;
    QPointer<QQuickItem> m_detailsItem;
    // The last input's kind, off a TV: focus or hover is drawn, not both.
    QVarLengthArray<QQuickItem *, 16> m_parts; // by the table's rows
    State m_state;
    qreal m_detailsTop = 0;
    qreal m_artworkScale = 1;
    int m_imageStatus = 0; // Image.Null
    bool m_autofocus = false;
    QString m_accessibleLabel;
    bool m_expandOnFocus = false;
    bool m_hideFocusBorder = false;
    bool m_wasPerson = false; // before the item type last moved
    bool m_completed = false;
    bool m_hoverReported = false;  // the hover start action ran, its end not yet
    LiveHover m_hover; // whether the pointer's hover counts
};

} // namespace tarvo
