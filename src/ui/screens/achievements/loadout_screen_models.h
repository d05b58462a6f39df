#pragma once

// The pages where the achievements score is spent: the loadout (the power-ups
// the user holds, used one at a time), the shop (more power-ups for score)
// and the appearance page (avatars and rank titles, bought or earned, worn on
// the profile). Each loads once when opened; a write is asked for only while
// none runs, and its answer changes the page's own copy, never a reload.

#include "data/models/achievement_models.h"
#include "ui/screens/achievements/achievements_page_model.h"
#include "util/models/property_notifier.h"
#include "util/models/record_list_model.h"

#include <async_support/flow_guard.h>

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <vector>

namespace tarvo {

class AchievementsService;
class MediaServerClient;

// One power-up the user holds, as its tile shows it.
struct PowerUpRow {
    QString type, name, description, iconName;
    int count = 0;
    bool active = false;
    // The use action is offered: one held and no write running.
    bool usable = false;
    bool operator==(const PowerUpRow &) const = default;
};

// One offer of the shop.
struct ShopOfferRow {
    QString id, type;
    int bundleSize = 1;
    int priceScore = 0;
    // The score covers the price: an offer it does not cover is shown
    // disabled and takes no focus.
    bool affordable = false;
    // Affordable and no purchase runs: it may be bought now.
    bool enabled = false;
    bool operator==(const ShopOfferRow &) const = default;
};

// One avatar or rank title of the selected kind, with what the loadout says of it.
struct CosmeticRow {
    QString id, displayName, previewIcon;
    bool avatar = true;
    int priceScore = 0;
    int milestoneScore = 0;
    bool owned = false;
    bool operator==(const CosmeticRow &) const = default;
};

// What every page of this group shares: the busy flag of a running write
// (one at a time) and the rows that follow it.
class AchievementsSpendPage : public AchievementsPageModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    explicit AchievementsSpendPage(QObject *parent = nullptr);
    ~AchievementsSpendPage() override;

    bool busy() const { return m_busy; }
    // A write may be asked for now: a signed-in server and none running.
    Q_INVOKABLE bool mayWrite() const;

signals:
    void busyChanged();

protected:
    // Starts a write: busy from now on; false (and nothing changed) when one runs or no server.
    bool beginWrite();
    void endWrite();
    virtual void refreshRows() = 0;
    // Emits the page's properties that moved.
    void publish() { m_notifier.publish(); }
    // Shows the stored results.
    void showResults();
    // Tickets of writes: stale once the page is gone.
    FlowGeneration m_writes;
    // Over the page's own properties: each page starts it at the end of its
    // constructor.
    PropertyNotifier m_notifier{this};

private:
    void setBusy(bool busy);

    bool m_busy = false;
};

// The loadout: the score bank and the power-ups held, each used after a confirmation.
class LoadoutScreenModel : public AchievementsSpendPage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(int scoreBank READ scoreBank NOTIFY scoreBankChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *powerUps READ powerUps CONSTANT)
public:
    explicit LoadoutScreenModel(QObject *parent = nullptr);
    ~LoadoutScreenModel() override;

    bool loaded() const { return m_state.has_value(); }
    int scoreBank() const { return m_state ? int(m_state->scoreBank) : 0; }
    RecordListModelBase *powerUps() const { return m_rows; }
    const std::optional<PowerUpState> &state() const { return m_state; }

    // The use of a row may be asked for (its confirmation shown).
    Q_INVOKABLE bool mayUse(int row) const;
    // Uses the row's power-up (after its confirmation).
    Q_INVOKABLE void use(int row);
    QCoro::Task<void> useSlot(int row);

signals:
    void loadedChanged();
    void scoreBankChanged();

protected:
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                            FlowTicket ticket) override;
    void refreshRows() override;

private:
    std::optional<PowerUpState> m_state;
    RecordListModel<PowerUpRow> *m_rows;
};

// The shop: the score and the power-up offers, bought after a confirmation.
class ShopScreenModel : public AchievementsSpendPage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int score READ score NOTIFY scoreChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *offers READ offers CONSTANT)
public:
    explicit ShopScreenModel(QObject *parent = nullptr);
    ~ShopScreenModel() override;

    int score() const { return int(m_score); }
    bool empty() const { return m_offers.empty(); }
    RecordListModelBase *offers() const { return m_rows; }

    Q_INVOKABLE bool mayBuy(int row) const;
    Q_INVOKABLE void buy(int row);
    QCoro::Task<void> buyOffer(int row);

signals:
    void scoreChanged();
    void emptyChanged();

protected:
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                            FlowTicket ticket) override;
    void refreshRows() override;

private:
    std::vector<ShopPowerUp> m_offers;
    std::int64_t m_score = 0;
    RecordListModel<ShopOfferRow> *m_rows;
};

// The appearance page: avatars and rank titles by tab, bought after a
// confirmation or worn (and taken off) at once.
class AppearanceScreenModel : public AchievementsSpendPage {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    // Both catalogues empty: nothing to wear.
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(Kind kind READ kind NOTIFY kindChanged)
    Q_PROPERTY(int scoreBank READ scoreBank NOTIFY scoreBankChanged)
    Q_PROPERTY(int lifetimeScore READ lifetimeScore NOTIFY lifetimeScoreChanged)
    // The worn id of the selected kind, empty when none.
    Q_PROPERTY(QString equippedId READ equippedId NOTIFY equippedIdChanged)
    Q_PROPERTY(tarvo::RecordListModelBase *cosmetics READ cosmetics CONSTANT)
public:
    // The tabs' order.
    enum Kind { Avatars, Titles };
    Q_ENUM(Kind)

    explicit AppearanceScreenModel(QObject *parent = nullptr);
    ~AppearanceScreenModel() override;

    bool loaded() const { return m_loadout.has_value(); }
    bool empty() const { return m_loadout && m_loadout->isEmpty(); }
    Kind kind() const { return m_kind; }
    int scoreBank() const { return m_loadout ? int(m_loadout->scoreBank) : 0; }
    int lifetimeScore() const { return m_loadout ? int(m_loadout->lifetimeScore) : 0; }
    QString equippedId() const;
    RecordListModelBase *cosmetics() const { return m_rows; }
    const std::optional<CosmeticLoadout> &loadout() const { return m_loadout; }

    // A tab was chosen (0 avatars, 1 titles).
    Q_INVOKABLE void selectKind(int index);
    // The row's own rule: what it offers now.
    Q_INVOKABLE bool mayBuy(int row) const;
    Q_INVOKABLE bool mayWear(int row) const;
    Q_INVOKABLE void buy(int row);
    // Wears the row's cosmetic, or takes it off when it is worn.
    Q_INVOKABLE void wear(int row);
    QCoro::Task<void> buyCosmetic(int row);
    QCoro::Task<void> wearCosmetic(int row);

signals:
    void loadedChanged();
    void emptyChanged();
    void kindChanged();
    void scoreBankChanged();
    void lifetimeScoreChanged();
    void equippedIdChanged();

protected:
    QCoro::Task<void> fetch(std::shared_ptr<AchievementsService> service, std::shared_ptr<MediaServerClient> client,
                            FlowTicket ticket) override;
    void refreshRows() override;

private:
    const std::vector<Cosmetic> *shown() const;
    std::optional<Cosmetic> cosmeticAt(int row) const;

    std::optional<CosmeticLoadout> m_loadout;
    Kind m_kind = Avatars;
    RecordListModel<CosmeticRow> *m_rows;
};

} // namespace tarvo
