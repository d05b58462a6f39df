#pragma once

#include <QJSValue>
#include <QJSValueList>
#include <QKeyEvent>
#include <QObject>
#include <QString>

namespace tarvo {

// A key event as C++ items hand it to a key handler written in QML: the
// properties of QML's own key event that key rules read. It lives on the
// stack for the handler's call (C++ ownership).
class QmlKeyEvent : public QObject {
    Q_OBJECT
    Q_PROPERTY(int key MEMBER key CONSTANT FINAL)
    Q_PROPERTY(int modifiers MEMBER modifiers CONSTANT FINAL)
    Q_PROPERTY(QString text MEMBER text CONSTANT FINAL)
    Q_PROPERTY(bool isAutoRepeat MEMBER isAutoRepeat CONSTANT FINAL)
    Q_PROPERTY(int count MEMBER count CONSTANT FINAL)
    Q_PROPERTY(quint32 nativeScanCode MEMBER nativeScanCode CONSTANT FINAL)
    Q_PROPERTY(bool accepted MEMBER accepted FINAL)

public:
    explicit QmlKeyEvent(const QKeyEvent &event, bool initiallyAccepted = true)
        : key(event.key()), modifiers(int(event.modifiers())), text(event.text()),
          isAutoRepeat(event.isAutoRepeat()), count(event.count()), nativeScanCode(event.nativeScanCode()),
          accepted(initiallyAccepted)
    {
    }

    int key;
    int modifiers;
    QString text;
    bool isAutoRepeat;
    int count;
    quint32 nativeScanCode;
    bool accepted;
};

// Calls `handler`, a key handler written in QML, with the event wrapped as
// above (started as accepted or not) and then `extra`: true when the handler
// returns true. A handler that is not a function, an item without an engine
// or an error thrown in the handler (told as a warning about `owner`) count
// as not handled.
bool callQmlKeyHandler(QObject *owner, const QJSValue &handler, const QKeyEvent &event, bool initiallyAccepted,
                       const QJSValueList &extra = {});

} // namespace tarvo
