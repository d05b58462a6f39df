#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace tarvo {

// The emoji a picker offers, by Unicode's groups (made at build time from
// Unicode's emoji-test.txt: the fully-qualified emoji without skin-tone
// variants and components).
struct EmojiPickerGroup {
    QString name;
    QStringList emoji;
    // Unicode's name of each emoji ("grinning face"), in the same order.
    QStringList names;
};
const std::vector<EmojiPickerGroup> &emojiPickerGroups();

class EmojiPickerData : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList groupNames READ groupNames CONSTANT)

public:
    using QObject::QObject;
    static QStringList groupNames();
    Q_INVOKABLE static QStringList emojiOf(int group);
};

} // namespace tarvo
