#pragma once

// The person page's display options: how the works are ordered and whether
// several credits of one title are merged. Every accepted tap is written to
// the preferences at once (the page rebuilds on the change); a tap within
// 300 ms of the last accepted one is dropped.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tarvo {

class Clock;
class ItemDetailViewModel;
class UserPreferences;

class PersonDisplaySettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The page's view model, whose preferences are edited.
    Q_PROPERTY(tarvo::ItemDetailViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY changed FINAL)
    Q_MOC_INCLUDE("ui/screens/detail/item_detail_view_model_qml.h")
    // "alphabetical", "releaseDateAsc" or "releaseDateDesc"; any other stored
    // value selects no line.
    Q_PROPERTY(QString sortOption READ sortOption NOTIFY changed FINAL)
    Q_PROPERTY(bool groupItems READ groupItems NOTIFY changed FINAL)

public:
    explicit PersonDisplaySettings(QObject *parent = nullptr);
    PersonDisplaySettings(std::shared_ptr<UserPreferences> preferences, std::shared_ptr<Clock> clock,
                          QObject *parent = nullptr);
    ~PersonDisplaySettings() override;

    ItemDetailViewModel *viewModel() const { return m_viewModel.data(); }
    void setViewModel(ItemDetailViewModel *viewModel);
    QString sortOption() const { return m_sortOption; }
    bool groupItems() const { return m_groupItems; }

    // One tap on a sort line, or on the grouping line.
    Q_INVOKABLE void chooseSort(const QString &option);
    Q_INVOKABLE void toggleGroup();

signals:
    void changed();

private:
    void read();
    bool throttled();

    QPointer<ItemDetailViewModel> m_viewModel;
    std::shared_ptr<UserPreferences> m_preferences;
    std::shared_ptr<Clock> m_clock;
    std::optional<qint64> m_lastTapAt;
    QString m_sortOption;
    bool m_groupItems = false;
};

} // namespace tarvo
