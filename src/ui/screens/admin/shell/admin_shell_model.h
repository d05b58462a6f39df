#pragma once

#include "ui/components/admin/admin_screen_model.h"
#include "util/models/property_notifier.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

#include <memory>

namespace tarvo {

class AdminDataHub;
class AdminDrawerModel;

// The administration frame's layout and state: wide from 900 px (the
// permanent drawer), compact below 430 (the lower toolbar and smaller
// title), the back arrow from a shell run of two pages, and whether the
// server offers administration at all. While it lives it holds the shared
// data hub open, so that server events refresh the area.
class AdminShellModel : public AdminScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(int stackDepth READ stackDepth WRITE setStackDepth NOTIFY stackDepthChanged)
    Q_PROPERTY(QString currentPath READ currentPath WRITE setCurrentPath NOTIFY currentPathChanged)
    Q_PROPERTY(bool wide READ wide NOTIFY wideChanged)
    Q_PROPERTY(bool compact READ compact NOTIFY compactChanged)
    Q_PROPERTY(int toolbarHeight READ toolbarHeight NOTIFY compactChanged)
    Q_PROPERTY(bool showBack READ showBack NOTIFY showBackChanged)
    Q_PROPERTY(bool showMenu READ showMenu NOTIFY showMenuChanged)
    Q_PROPERTY(bool supported READ supported NOTIFY supportedChanged)
    Q_PROPERTY(QString unsupportedText READ unsupportedText CONSTANT)
    Q_PROPERTY(tarvo::AdminDrawerModel *drawer READ drawer NOTIFY drawerChanged)

public:
    // What a directional key that no control of the page took leads to.
    enum ContentKey { NotDirectional, Moved, ToDrawer, ToAppBar, Held };
    Q_ENUM(ContentKey)

    static constexpr qreal kWideFrom = 900;
    static constexpr qreal kCompactBelow = 430;

    explicit AdminShellModel(QObject *parent = nullptr);
    ~AdminShellModel() override;

    qreal windowWidth() const { return m_width; }
    void setWindowWidth(qreal width);
    int stackDepth() const { return m_depth; }
    void setStackDepth(int depth);
    QString currentPath() const { return m_path; }
    void setCurrentPath(const QString &path);

    bool wide() const { return m_width >= kWideFrom; }
    bool compact() const { return m_width < kCompactBelow; }
    int toolbarHeight() const { return compact() ? 56 : 64; }
    bool showBack() const { return m_depth >= 2; }
    bool showMenu() const { return !showBack() && !wide(); }
    bool supported() const { return m_supported; }
    QString unsupportedText() const;
    AdminDrawerModel *drawer() const { return m_drawer; }

    // A key from `from`, inside the page's panel (a traversal scope): the
    // focus moves to the page's nearest control that way when there is one
    // (Moved). Past the page's edge the key toward the drawer (Left, Right
    // when mirrored) leads to it and Up to the app bar; Right and Down stay
    // (Held), so that no key runs off a field or a panel onto the frame's
    // Close.
    Q_INVOKABLE tarvo::AdminShellModel::ContentKey contentKey(QQuickItem *from, int key, bool mirrored) const;

signals:
    void windowWidthChanged();
    void stackDepthChanged();
    void currentPathChanged();
    void wideChanged();
    void compactChanged();
    void showBackChanged();
    void showMenuChanged();
    void supportedChanged();
    void drawerChanged();

private:
    void attached() override;

    std::shared_ptr<AdminDataHub> m_hub; // held open while the frame shows
    AdminDrawerModel *m_drawer = nullptr;
    qreal m_width = 0;
    int m_depth = 0;
    QString m_path;
    bool m_supported = false;
};

} // namespace tarvo
