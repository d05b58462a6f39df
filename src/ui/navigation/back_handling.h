#pragma once

#include <qml_singletons/engine_parts.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

// Counts platform pop requests to swallow: a dialog or sheet that closes
// itself on a back key-down raises it, because the same press may also arrive
// as a platform pop request.
class DialogBackSuppressor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static DialogBackSuppressor *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static void suppressNextPopRoute();
    // Takes one when the count is at least 1; true when it did.
    Q_INVOKABLE static bool consumeIfSuppressed();
    static void reset();
    static int count();

private:
    using QObject::QObject;
};

// The remembered locations that the mouse's back and forward buttons walk.
class RouteHistory {
public:
    static constexpr int kMaxEntries = 200;

    // Called with the current location after every router change.
    void record(const QString &location);
    // The next entry for a forward press (advancing the index and remembering
    // it as pending), or an empty text when there is none.
    QString advance();

    bool hasPending() const { return !m_pending.isEmpty(); }
    const QStringList &entries() const { return m_entries; }
    int index() const { return m_index; }

private:
    QStringList m_entries;
    int m_index = -1;
    QString m_pending;
};

enum class BackSource { Key, PlatformPop, MouseButton };
enum class BackAnswer { Pass, Handled, LeaveUnhandled };

struct BackRequest {
    BackSource source = BackSource::Key;
    bool fromRemote = false;
};

// The registered parts of the back order. Each stage asks its handlers newest
// first; the first that does not pass decides.
//  - OnScreenKeyboard: close the most recently opened TV keyboard.
//  - OverlaySheet: close the most recently opened overlay sheet.
//  - Inline: page-local interceptors.
//  - Popup: an open dialog, sheet or menu. For a key, answer LeaveUnhandled
//    when the focus is inside it (it closes itself) and close it otherwise;
//    for a platform pop or a mouse press, close it.
class BackChain : public QObject {
    Q_OBJECT

public:
    enum class Stage { OnScreenKeyboard, OverlaySheet, Inline, Popup };
    using Handler = std::function<BackAnswer(const BackRequest &)>;

    using QObject::QObject;

    // The back order of the engine that made `item` (see NavigationSystem::of).
    static BackChain *of(const QObject *item);

    int add(Stage stage, Handler handler);
    void remove(int id);
    BackAnswer run(Stage stage, const BackRequest &request) const;
    // Whether a handler of the stage is registered (for Popup: a dialog is open).
    bool has(Stage stage) const;

private:
    struct Entry {
        int id;
        Stage stage;
        Handler handler;
    };
    std::vector<Entry> m_entries;
    int m_nextId = 1;
};

class BackEvent : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by BackInterceptor")
    Q_PROPERTY(int source READ source CONSTANT)
    Q_PROPERTY(bool fromRemote READ fromRemote CONSTANT)
    Q_PROPERTY(bool accepted MEMBER m_accepted)
    Q_PROPERTY(bool leaveUnhandled MEMBER m_leaveUnhandled)

public:
    BackEvent(const BackRequest &request, QObject *parent = nullptr);
    int source() const { return static_cast<int>(m_request.source); }
    bool fromRemote() const { return m_request.fromRemote; }
    BackAnswer answer() const;

private:
    BackRequest m_request;
    bool m_accepted = false;
    bool m_leaveUnhandled = false;
};

// QML registration into the back order of the engine's navigation:
//   BackInterceptor { stage: BackInterceptor.Inline; onBackRequested: (e) => { …; e.accepted = true } }
class BackInterceptor : public TakesEngineParts<QmlMade<>> {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(Stage stage READ stage WRITE setStage NOTIFY stageChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    enum Stage { OnScreenKeyboard, OverlaySheet, Inline, Popup };
    Q_ENUM(Stage)
    enum Source { Key, PlatformPop, MouseButton };
    Q_ENUM(Source)

    explicit BackInterceptor(QObject *parent = nullptr);
    BackInterceptor(BackChain &chain, QObject *parent = nullptr);
    ~BackInterceptor() override;

    void componentComplete() override;

    Stage stage() const { return m_stage; }
    void setStage(Stage stage);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

signals:
    void stageChanged();
    void enabledChanged();
    void backRequested(tarvo::BackEvent *event);

private:
    void takeFromEngine() override;

    void reRegister();

    QPointer<BackChain> m_chain;
    Stage m_stage = Inline;
    bool m_enabled = true;
    // Made by QML: joins the back order once its component is complete.
    bool m_complete = false;
    int m_id = 0;
};

} // namespace tarvo
