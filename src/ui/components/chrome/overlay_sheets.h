#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

class QQmlComponent;
class QQmlEngine;
class QJSEngine;

namespace tarvo {

class BackChain;

class OverlaySheetState;

// Gives focus back to `item` when it still lives in a window and can take
// focus; otherwise leaves focus where it is.
void safeRestoreFocus(QQuickItem *item);
// The window's focused item lies in an editable text field.
bool focusInEditableText(QQuickItem *focusItem);

// The open overlay sheets, oldest first. A sheet counts from the moment its
// state starts until it is removed, including its closing animation. The
// back chain closes the newest one first (the overlay-sheet stage). One per
// application, provided to the QML engine.
class OverlaySheetController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool hasOpenSheet READ hasOpenSheet NOTIFY openSheetsChanged)
    Q_PROPERTY(int openCount READ openCount NOTIFY openSheetsChanged)

public:
    static constexpr int kAnimationMs = 200;
    static constexpr double kMargin = 12;

    // No default constructor: QML takes the engine's object through create().
    explicit OverlaySheetController(QObject *parent);
    ~OverlaySheetController() override;
    static OverlaySheetController *create(QQmlEngine *engine, QJSEngine *);

    // Opens a sheet over every page: the host (the root window's
    // OverlaySheetHost) builds `component`. Options: "anchor" (a point in
    // window coordinates), "edge" ("bottom": rising from the bottom edge;
    // "left": full height at the left edge, sliding in from beyond it;
    // otherwise centred), "initialFocusItem", "properties" (given to the
    // content). The returned state reports `finished(result)` once closed.
    Q_INVOKABLE tarvo::OverlaySheetState *show(QQmlComponent *component, const QVariantMap &options = {});
    // Closes the newest sheet, restoring focus; false when none is open.
    Q_INVOKABLE bool closeTopSheet();
    // Closes every sheet newest first without restoring focus; `done` runs
    // when all have finished closing (at once when none is open).
    void closeAllSheets(std::function<void()> done = {});
    Q_INVOKABLE void closeAllSheetsNow() { closeAllSheets(); }
    // Closes the sheet around `item` with the result, restoring focus; no-op
    // outside a sheet.
    Q_INVOKABLE void closeAdaptive(QQuickItem *item, const QVariant &result = QVariant());

    bool hasOpenSheet() const { return !m_open.isEmpty(); }
    int openCount() const { return static_cast<int>(m_open.size()); }
    QList<OverlaySheetState *> openSheets() const;

    // Placement of an anchored sheet in an overlay of `overlay` size.
    static QSizeF anchoredMaxSize(const QSizeF &overlay);
    static QPointF anchoredPosition(const QPointF &anchor, const QSizeF &content, const QSizeF &overlay);
    Q_INVOKABLE QPointF anchoredPositionFor(const QPointF &anchor, double contentWidth, double contentHeight,
                                            double overlayWidth, double overlayHeight) const
    {
        return anchoredPosition(anchor, {contentWidth, contentHeight}, {overlayWidth, overlayHeight});
    }

    // The focused item used for restoring; set by the host's window.
    void setFocusProvider(std::function<QQuickItem *()> provider) { m_focusProvider = std::move(provider); }
    // Takes part in `chain`'s overlay-sheet stage (and leaves the chain it was in).
    void attachTo(BackChain &chain);

    void registerSheet(OverlaySheetState *sheet);
    void unregisterSheet(OverlaySheetState *sheet);

signals:
    void openSheetsChanged();
    // For the host: build a sheet for this state.
    void sheetRequested(tarvo::OverlaySheetState *state, QQmlComponent *component);

private:
    QList<QPointer<OverlaySheetState>> m_open;
    std::function<QQuickItem *()> m_focusProvider;
    QPointer<BackChain> m_backChain;
    int m_backHandler = 0;
};

// One overlay sheet's life: opening, open, closing (the reverse animation;
// further close requests join it), removed. The drawing (OverlaySheet.qml)
// runs the animations and reports their end.
class OverlaySheetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by OverlaySheetController.show")
    Q_PROPERTY(bool closing READ closing NOTIFY closingChanged)
    Q_PROPERTY(bool restoreFocus READ restoreFocus NOTIFY closingChanged)
    Q_PROPERTY(bool hasAnchor READ hasAnchor CONSTANT)
    Q_PROPERTY(QPointF anchor READ anchor CONSTANT)
    Q_PROPERTY(QString edge READ edge CONSTANT)
    Q_PROPERTY(QQuickItem *initialFocusItem READ initialFocusItem CONSTANT)
    // The item that had the focus when the sheet opened (null once it has gone).
    Q_PROPERTY(QQuickItem *previousFocus READ previousFocus CONSTANT)
    Q_PROPERTY(QVariantMap properties READ properties CONSTANT)
    Q_PROPERTY(bool finishedClosing READ finishedClosing NOTIFY finished)

public:
    // Registers with `controller` once started.
    OverlaySheetState(OverlaySheetController &controller, const QVariantMap &options, QQuickItem *previousFocus,
                      QObject *parent = nullptr);
    ~OverlaySheetState() override;

    bool closing() const { return m_closing; }
    bool restoreFocus() const { return m_restoreFocus; }
    bool hasAnchor() const { return m_hasAnchor; }
    QPointF anchor() const { return m_anchor; }
    // "bottom", "left" or empty (centred or anchored).
    QString edge() const { return m_edge; }
    QQuickItem *initialFocusItem() const { return m_initialFocus; }
    QQuickItem *previousFocus() const { return m_previousFocus; }
    QVariantMap properties() const { return m_properties; }
    bool finishedClosing() const { return m_finished; }

    // The state starts: its close handle is registered.
    Q_INVOKABLE void start();
    // The first request stores the flag and starts closing; a later one only
    // clears the flag when it asks not to restore focus.
    Q_INVOKABLE void close(const QVariant &result = QVariant(), bool restoreFocus = true);
    // The reverse animation has ended: the result is completed, the sheet is
    // removed and focus goes back when asked for.
    Q_INVOKABLE void closeAnimationFinished();
    // The sheet is torn down: unregistered; a result not yet given is nothing.
    Q_INVOKABLE void dispose();

signals:
    void closingChanged();
    // The drawing should run its reverse animation.
    void closeAnimationRequested();
    void finished(const QVariant &result);
    // The drawing should remove the sheet.
    void removeRequested();

private:
    void complete(const QVariant &result);

    QPointer<OverlaySheetController> m_controller;
    bool m_started = false;
    bool m_closing = false;
    bool m_restoreFocus = true;
    bool m_finished = false;
    bool m_disposed = false;
    QVariant m_result;
    bool m_hasAnchor = false;
    QPointF m_anchor;
    QString m_edge;
    QPointer<QQuickItem> m_initialFocus;
    QPointer<QQuickItem> m_previousFocus;
    QVariantMap m_properties;
};

// The focus and back-key behaviour of a focus-restoring dialog or bottom
// sheet: remembers the focused item when it opens and gives focus back when
// it closes; a back key-down closes it (raising the dialog back suppression
// so the platform's pop for the same press closes nothing else) and its key-up
// is swallowed. In the dialog variant a back key is left to a focused text
// field. While open it takes part in the back chain's popup stage.
class DialogFocusGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *container READ container WRITE setContainer NOTIFY containerChanged)
    Q_PROPERTY(bool textFieldKeepsBack MEMBER m_textFieldKeepsBack NOTIFY containerChanged)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY openChanged)

public:
    // Made by QML: the back order is the engine's navigation's, found on opening.
    explicit DialogFocusGuard(QObject *parent = nullptr);
    DialogFocusGuard(BackChain &chain, QObject *parent = nullptr);
    ~DialogFocusGuard() override;

    QQuickItem *container() const { return m_container; }
    void setContainer(QQuickItem *container);
    bool isOpen() const { return m_open; }

    // The dialog is opening: remember the focused item (or `focused` when given).
    Q_INVOKABLE void opened(QQuickItem *focused = nullptr);
    // The dialog has closed: focus goes back.
    Q_INVOKABLE void closed();
    // Key handling of the dialog's content; `phase` 0 down, 1 repeat, 2 up.
    // True when handled.
    Q_INVOKABLE bool handleKey(int key, int phase);
    QQuickItem *rememberedFocus() const { return m_previous; }

signals:
    void containerChanged();
    void openChanged();
    // Close the dialog without a result.
    void closeRequested();

private:
    QQuickItem *currentFocus() const;
    bool focusInside() const;
    // The item to give focus back to cannot take it yet (a button disabled
    // while the action the dialog confirmed runs): it gets it once it can,
    // unless the focus has gone elsewhere meanwhile.
    void restoreWhenAble(QQuickItem *item);
    void retryRestore();
    void stopWaitingToRestore();

    QPointer<QQuickItem> m_container;
    QPointer<QQuickItem> m_previous;
    QPointer<QQuickItem> m_pendingRestore;
    QPointer<QQuickItem> m_focusLeftOn;
    std::vector<QMetaObject::Connection> m_restoreWaits;
    QPointer<BackChain> m_backChain;
    bool m_textFieldKeepsBack = true;
    bool m_open = false;
    int m_backHandler = 0;
};

} // namespace tarvo
