#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QTime>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQmlEngine;
class QJSEngine;

namespace tarvo {

// Small text and size rules shared by the chrome's views.
class ChromeFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    static ChromeFormat *create(QQmlEngine *, QJSEngine *) { return new ChromeFormat; }

    // 24-hour "HH:mm", else "h:mm AM"/"h:mm PM".
    static QString formatClockTime(const QTime &time, bool use24Hour);
    // The count itself from 1 to 9, "9+" from 10, empty below 1.
    Q_INVOKABLE static QString badgeText(int count);
    // The first character of the name in upper case, "?" for an empty name.
    Q_INVOKABLE static QString initialOf(const QString &name);
    // The server messages dialog: screen width − 80 within 340 .. 720.
    Q_INVOKABLE static double messagesDialogWidth(double screenWidth);
    // Plain text of a message body for the collapsed card.
    Q_INVOKABLE static QString stripMarkdown(const QString &text);
    // The trimmed address when it parses with a host and an http or https
    // scheme; empty otherwise.
    Q_INVOKABLE static QString webLink(const QString &address);
    // Card colour of a server message colour name (green, red, yellow, blue, white).
    Q_INVOKABLE static QString messageColor(int color);
    // The route of a library of the navigation: games (judged by name and
    // type), music, books and live TV have screens of their own, every other
    // library the library grid.
    Q_INVOKABLE static QString libraryRoute(const QString &libraryId, const QString &collectionType,
                                            const QString &name, const QString &serverId);
    // The same with the games libraries the plugin lists (none: judged by name and type).
    static QString libraryRouteWith(const QString &libraryId, const QString &collectionType, const QString &name,
                                    const QString &serverId, const std::optional<QSet<QString>> &gameLibraries);
    // How the toolbar's pill lays out `count` buttons of `buttonSize` in the
    // width it has, the first (home) `expandedFirst` wide with its label: the
    // preferred gap while everything fits, a narrower one down to `minGap`,
    // then home without its label; what does not fit even so scrolls.
    // {"gap": double, "firstExpanded": bool}.
    Q_INVOKABLE static QVariantMap pillLayout(double available, int count, double buttonSize, double expandedFirst,
                                              double gap, double minGap);
    // Digits only, at most 8.
    Q_INVOKABLE static QString quickConnectCode(const QString &text);
};

} // namespace tarvo
