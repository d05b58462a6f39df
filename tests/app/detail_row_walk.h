#pragma once

// Walking an item page's action row by arrow keys, as the application tests
// do: the row's model, the keys of its first row and its overflow, the
// focused entry, and a walk that presses one key at a time until an entry
// has the focus.

#include "ui/navigation/app_router.h"
#include "ui/navigation/route_page.h"

#include "quick_items.h"

#include <QAbstractItemModel>
#include <QKeySequence>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>

#include <nlohmann/json.hpp>

namespace tarvo::test {

// A film's streams as the row tests give them: a video, English and French
// audio and an external English subtitle titled as given.
inline nlohmann::json rowFilmStreams(const char *subtitleTitle)
{
    using json = nlohmann::json;
    return json::array({{{"Type", "Video"}, {"Index", 0}, {"Width", 1920}, {"Codec", "h264"}},
                        {{"Type", "Audio"}, {"Index", 1}, {"Language", "eng"}, {"IsDefault", true},
                         {"DisplayTitle", "English"}, {"Codec", "aac"}},
                        {{"Type", "Audio"}, {"Index", 2}, {"Language", "fra"}, {"DisplayTitle", "Français"}, {"Codec", "ac3"}},
                        {{"Type", "Subtitle"}, {"Index", 3}, {"Language", "eng"}, {"DisplayTitle", subtitleTitle},
                         {"Codec", "srt"}, {"IsExternal", true}}});
}

class DetailRowWalk {
public:
    DetailRowWalk(QQuickWindow *window, AppRouter &router) : m_window(window), m_router(router) {}

    // The row of the page on top (its classic or nouveau form).
    QQuickItem *row() const
    {
        RoutePage *route = m_router.currentPage();
        QQuickItem *page = route ? route->item() : nullptr;
        if (!page)
            return nullptr;
        QQuickItem *found = findVisibleNamedItem(page, QStringLiteral("detailActions"));
        return found ? found : findVisibleNamedItem(page, QStringLiteral("detailActionButtons"));
    }
    QObject *rowModel() const
    {
        QQuickItem *r = row();
        return r ? r->property("rowModel").value<QObject *>() : nullptr;
    }
    // "firstRow" or "overflow".
    QStringList keysOf(const char *list) const
    {
        QStringList out;
        QObject *model = rowModel();
        auto *rows = model ? qobject_cast<QAbstractItemModel *>(model->property(list).value<QObject *>()) : nullptr;
        for (int i = 0; rows && i < rows->rowCount(); ++i)
            out << rows->data(rows->index(i, 0), rows->roleNames().key("key")).toString();
        return out;
    }
    QStringList allKeys() const { return keysOf("firstRow") + keysOf("overflow"); }
    QString focusedKey() const
    {
        QQuickItem *item = m_window->activeFocusItem();
        return item ? item->property("entryKey").toString() : QString();
    }
    // Moves the focus onto the button of `entry` by arrow keys, each press
    // once the one before it moved the focus.
    bool focusEntry(const QString &entry) const
    {
        // The page gives its first control the focus once built: the walk
        // starts from there.
        if (!QTest::qWaitFor([&] { return !focusedKey().isEmpty(); }, 10000)) {
            QQuickItem *item = m_window->activeFocusItem();
            qWarning() << "row walk: no entry of the row has the focus; focused:"
                       << (item ? item->objectName() : QStringLiteral("nothing"))
                       << (item ? item->metaObject()->className() : "");
        }
        QStringList presses; // for a failure's message
        for (int i = 0; i < 30 && focusedKey() != entry; ++i) {
            const QStringList first = keysOf("firstRow");
            const QStringList below = keysOf("overflow");
            const QString at = focusedKey();
            const bool expanded = rowModel()->property("expanded").toBool();
            int press = Qt::Key_Right;
            if (below.contains(entry)) {
                if (at == u"more" && !expanded)
                    press = Qt::Key_Return;
                else if (!expanded && first.contains(at))
                    press = Qt::Key_Right; // on to the more control first
                else if (first.contains(at) || at == u"more")
                    press = Qt::Key_Down;
                else
                    press = below.indexOf(at) < below.indexOf(entry) ? Qt::Key_Right : Qt::Key_Left;
            } else if (below.contains(at)) {
                press = Qt::Key_Up;
            } else if (const int line = buttonOf(at) ? lineOf(entry) - lineOf(at) : 0; line != 0) {
                // A wrapped row: the entry's line first.
                press = line > 0 ? Qt::Key_Down : Qt::Key_Up;
            } else if (entry == u"more") {
                press = Qt::Key_Right;
            } else {
                press = at == u"more" || first.indexOf(at) > first.indexOf(entry) ? Qt::Key_Left : Qt::Key_Right;
            }
            presses << QStringLiteral("%1 from %2").arg(QKeySequence(press).toString(), at.isEmpty() ? QStringLiteral("-") : at);
            QTest::keyClick(m_window, Qt::Key(press));
            (void)QTest::qWaitFor([&] { return focusedKey() != at || rowModel()->property("expanded").toBool() != expanded; },
                                  3000);
        }
        if (focusedKey() == entry)
            return true;
        QQuickItem *item = m_window->activeFocusItem();
        qWarning().noquote() << "row walk: no focus on" << entry << "; focused:"
                             << (item ? item->objectName() : QStringLiteral("nothing")) << "; row"
                             << keysOf("firstRow").join(u',') << "| overflow" << keysOf("overflow").join(u',')
                             << (rowModel()->property("expanded").toBool() ? "(expanded)" : "") << "; pressed"
                             << presses.join(QStringLiteral(", "));
        return false;
    }

private:
    // The button of an entry in the row, by its name.
    QQuickItem *buttonOf(const QString &entry) const
    {
        QQuickItem *r = row();
        if (!r)
            return nullptr;
        const QString name = entry == u"play"   ? QStringLiteral("detailPlayButton")
                             : entry == u"more" ? QStringLiteral("detailMoreButton")
                                                : QStringLiteral("detailAction_") + entry;
        return findVisibleNamedItem(r, name);
    }
    // How far down the row the entry's button stands (its top in the scene),
    // in the places the next frame draws: a row just rebuilt (a button added
    // as the item's data comes in) places its buttons when it is polished
    // for that frame, and a window drawing a frame each 50 ms may not have
    // drawn it yet (its buttons then still stand where the row before had them).
    int lineOf(const QString &entry) const
    {
        QQuickItem *button = buttonOf(entry);
        if (!button)
            return 0;
        const QQuickItem *rowItem = row();
        for (QQuickItem *item = button->parentItem(); item; item = item->parentItem()) {
            item->ensurePolished();
            if (item == rowItem)
                break;
        }
        return int(button->mapToScene(QPointF()).y());
    }

    QQuickWindow *m_window;
    AppRouter &m_router;
};

} // namespace tarvo::test
