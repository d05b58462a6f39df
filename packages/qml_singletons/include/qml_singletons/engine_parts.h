#pragma once

// An object QML makes takes its collaborators from its engine's singletons
// as the component begins; made in C++, it gets them from its constructor
// and is never asked. A class names the singletons it takes in its head
// (`TakesEngineParts<Base, Parts...>`); the base keeps them and the class
// reads them as `part<T>()` (a singleton nobody provided is made through its
// create(); no engine: all null). A constructor that is given a part keeps
// it (`keepPart`), and the engine's never replaces it. A class that does
// more with its parts as they arrive does it in `takeFromEngine`. The engine
// is looked up here, once, for every such class.

#include "qml_singletons/qml_singletons.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

#include <tuple>

class QQmlEngine;

namespace tarvo {

// The engine of an object QML made; null for one C++ made.
QQmlEngine *engineOf(const QObject *object);

// The base of an object QML makes that is no item (`Object`: QObject or a
// model): it begins and completes with nothing to do. The class QML
// registers says Q_INTERFACES(QQmlParserStatus).
template <class Object = QObject>
class QmlMade : public Object, public QQmlParserStatus {
public:
    using Object::Object;
    void classBegin() override {}
    void componentComplete() override {}
};

// `Base`: a QmlMade, or an item (QQuickItem, DrawnItem), whose own beginning
// runs first.
template <class Base, class... Parts>
class TakesEngineParts : public Base {
public:
    using Base::Base;

    void classBegin() override
    {
        Base::classBegin();
        m_takeParts(*this, engineOf(this));
    }

protected:
    // The part kept, given to the constructor or taken from the engine; null
    // while neither gave one or once it is gone.
    template <class Part>
    Part *part() const
    {
        return std::get<QPointer<Part>>(m_parts).data();
    }
    // A constructor's given part.
    template <class Part>
    void keepPart(Part *given)
    {
        std::get<QPointer<Part>>(m_parts) = given;
    }
    // The engine's parts, after the base kept those it had none of; nothing more by default.
    virtual void takeFromEngine(Parts *...) {}

private:
    static void takeParts(TakesEngineParts &self, [[maybe_unused]] QQmlEngine *engine)
    {
        // Braces: the singletons are resolved in the order the head names them.
        std::tuple<Parts *...> parts{qmlSingleton<Parts>(engine)...};
        std::apply(
            [&self](Parts *...taken) {
                (self.keepIfNone(taken), ...);
                self.takeFromEngine(taken...);
            },
            parts);
    }
    template <class Part>
    void keepIfNone(Part *taken)
    {
        if (!std::get<QPointer<Part>>(m_parts))
            keepPart(taken);
    }

    std::tuple<QPointer<Parts>...> m_parts;

    // Set where the class is constructed, whose file knows the parts' types:
    // a header that only names them (a forward declaration) is enough.
    void (*m_takeParts)(TakesEngineParts &, QQmlEngine *) = &TakesEngineParts::takeParts;
};

} // namespace tarvo
