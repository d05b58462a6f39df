#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tarvo {

// The last focused index of every row, by row key, for the life of the process.
class HubFocusMemory {
public:
    static int getForHub(const QString &hubKey, int count);
    static void set(const QString &hubKey, int index);
    static std::optional<int> peek(const QString &hubKey);
    // Forgets every row whose key starts with the prefix (a page's rows when
    // the page goes); an empty prefix forgets nothing.
    static void forgetPrefix(const QString &prefix);
};

class HubFocusMemoryQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(HubFocusMemory)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE int getForHub(const QString &hubKey, int count) const { return HubFocusMemory::getForHub(hubKey, count); }
    Q_INVOKABLE void set(const QString &hubKey, int index) const { HubFocusMemory::set(hubKey, index); }
    // The remembered index, or -1.
    Q_INVOKABLE int peek(const QString &hubKey) const { return HubFocusMemory::peek(hubKey).value_or(-1); }
    Q_INVOKABLE void forgetPrefix(const QString &prefix) const { HubFocusMemory::forgetPrefix(prefix); }
};

} // namespace tarvo
