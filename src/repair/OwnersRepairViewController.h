/*
 * Declares the repair home screen, which is also the delegate of the grab card and the pick list.
 * Its flags and Ticker handles carry the offer state between taps, server answers and timers.
 * Read-only accessors expose the views, the flags and the timer states.
 */
#pragma once

#include "device/Ticker.h"
#include "repair/ApnsOneListPick.h"
#include "repair/ApnsPickListView.h"
#include "repair/OpenOrderModel.h"
#include "repair/RepairLook.h"
#include "viewkit/ViewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class NavBarView;
class PlainButton;
class QLabel;
class RepairCircleButton;

// The repair worker's home: today's date, grabbed count and income, going on
// and off duty, and grabbing the open orders offered on the grab card or in
// the pick list. A new order pushed while it is on top arrives as the event
// kNotification (object "CHAT", not read) and reloads the open orders.
class OwnersRepairViewController : public ViewController,
                                   public ApnsOneListPickDelegate,
                                   public ApnsPickListViewDelegate
{
    Q_OBJECT
public:
    // The name of the notification this screen observes; posting it reloads the open orders.
    static inline const QString kNotification = QStringLiteral("OwnersRepairViewController");
    static inline const QString kComeFromViewController = QStringLiteral("comeFromViewController");
    static inline const QString kComeFromApnsTopView = QStringLiteral("comeFromApnsTopView");

    // The tags that btnClick switches on: the main round button is kTagWorkingRelax and 收工 is
    // kTagRelax.
    enum Tag { kTagBack = 0, kTagCheckMore = 2, kTagMyList = 3, kTagWorkingRelax = 4, kTagRelax = 5 };
    // A grab card or pick list stays for 60 s; a card showing a lost grab stays for 3 s.
    static constexpr int kOfferLifetimeMs = 60000;
    static constexpr int kFailureLifetimeMs = 3000;
    // The card is 280 high with its foot 150 above the screen's foot; the pick list's foot is 130
    // above it.
    static constexpr double kCardHeight = 280;
    static constexpr double kCardBottomGap = 150;
    static constexpr double kPickListBottomGap = 130;

    explicit OwnersRepairViewController(QWidget *parent = nullptr);
    ~OwnersRepairViewController() override;

    // Where the screen was opened from; nothing depends on it.
    QString comeFromWhere() const { return m_comeFromWhere; }
    void setComeFromWhere(const QString &from) { m_comeFromWhere = from; }

    void loadData();
    void refreshView(const QJsonObject &answer);
    void setWorkingOrRelax(bool working);
    void loadPushListData();
    void refreshViewAfterGetList(const QList<OpenOrderModel> &list);
    void loadChooseOneListData();
    void btnClick(PlainButton *sender);

    // ApnsPickListViewDelegate / ApnsOneListPickDelegate
    void chooseWhichList(const OpenOrderModel &order) override;
    void refreshViewAfterRemove() override;

    bool workOrRelax() const { return m_workOrRelax; }
    bool haveListToPick() const { return m_haveListToPick; }
    QString orderID() const { return m_orderID; }
    const QList<OpenOrderModel> &morePickList() const { return m_morePickList; }
    ApnsOneListPick *oneListView() const { return m_oneListView; }
    ApnsPickListView *moreListView() const { return m_moreListView; }
    bool oneListTimerRunning() const { return Ticker::isActive(m_showTimeForOneList); }
    bool moreListTimerRunning() const { return Ticker::isActive(m_showTimeForMoreList); }
    bool failTimerRunning() const { return Ticker::isActive(m_showTimeForFail); }

    NavBarView *navBar() const { return m_navBar; }
    QLabel *labelDate() const { return m_labelDate; }
    QLabel *labelWeek() const { return m_labelWeek; }
    QLabel *labelListCount() const { return m_labelListCount; }
    QLabel *labelIncome() const { return m_labelIncome; }
    PlainButton *buttonCheckMore() const { return m_buttonCheckMore; }
    RepairCircleButton *buttonMyList() const { return m_buttonMyList; }
    RepairCircleButton *buttonWorkingRelax() const { return m_buttonWorkingRelax; }
    RepairCircleButton *buttonRelax() const { return m_buttonRelax; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildView();
    void pushNotification(const QVariant &object);
    void applyDutyChange(bool working);
    void setMainLook(RepairLook::MainButton look);
    void showCard(const OpenOrderModel &order);
    void closeOneList();
    // Takes the grab card away with its own timer; the failure look's timer stays.
    void dropOneList();
    void closeMoreList();
    void timeRemoveTheOneListView();
    void timeRemoveTheMoreListView();
    void removeTheOneListView();
    void grabAnswered(const QJsonObject &answer);
    void palyTheVoice(bool working);
    void palyThePickListVoice(bool won);
    void backToHub();
    void pushScreen(ViewController *screen);

    QString m_comeFromWhere;
    // True once on duty. A tap sets it before the server answers, and it is rolled back if the
    // change fails.
    bool m_workOrRelax = false;
    // True only while a grab card is offered and not yet won or lost; it makes the main button
    // send the grab.
    bool m_haveListToPick = false;
    // The id of the order on the grab card, which the grab request sends.
    QString m_orderID;
    // The latest non-empty page of open orders.
    QList<OpenOrderModel> m_morePickList;
    // These go null when the view is destroyed elsewhere, so the close paths can check them.
    QPointer<ApnsOneListPick> m_oneListView;
    QPointer<ApnsPickListView> m_moreListView;
    // Ticker handles, 0 when no timer is set; closing a view cancels its timer and zeroes the
    // handle.
    Ticker::Handle m_showTimeForOneList = 0;
    Ticker::Handle m_showTimeForMoreList = 0;
    Ticker::Handle m_showTimeForFail = 0;
    // False only until the first viewWillAppear, which skips its load because viewDidLoad has
    // already loaded.
    bool m_isFirstTimeComeIn = false;

    NavBarView *m_navBar = nullptr;
    QLabel *m_labelDate = nullptr;
    QLabel *m_labelWeek = nullptr;
    QLabel *m_labelListCount = nullptr;
    QLabel *m_labelIncome = nullptr;
    PlainButton *m_buttonCheckMore = nullptr;
    RepairCircleButton *m_buttonMyList = nullptr;
    RepairCircleButton *m_buttonWorkingRelax = nullptr;
    RepairCircleButton *m_buttonRelax = nullptr;
};
