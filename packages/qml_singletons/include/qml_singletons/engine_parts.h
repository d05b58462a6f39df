#pragma once

// An object QML makes takes its collaborators from its engine's singletons
// as the component begins; made in C++, it gets them from its constructor
// and is never asked. A class names the singletons it takes in its head
// (`TakesEngineParts<Base, Parts...>`) and receives them in
// `takeFromEngine` (a singleton nobody provided is made through its
// create(); no engine: all null). The engine is looked up here, once, for
// every such class.

#include "qml_singletons/qml_singletons.h"

#include <QObject>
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
    virtual void takeFromEngine(Parts *...parts) = 0;

private:
    static void takeParts(TakesEngineParts &self, [[maybe_unused]] QQmlEngine *engine)
    {
        // Braces: the singletons are resolved in the order the head names them.
        std::tuple<Parts *...> parts{qmlSingleton<Parts>(engine)...};
        std::apply([&self](Parts *...part) { self.takeFromEngine(part...); }, parts);
    }

    // Set where the class is constructed, whose file knows the parts' types:
    // a header that only names them (a forward declaration) is enough.
    void (*m_takeParts)(TakesEngineParts &, QQmlEngine *) = &TakesEngineParts::takeParts;
};

} // namespace tarvo
