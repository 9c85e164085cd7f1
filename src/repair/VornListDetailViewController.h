#pragma once

#include "media/AudioPlay.h"
#include "repair/OrderBottomBar.h"
#include "repair/OrderDetailHeader.h"
#include "repair/OrderPriceDialog.h"
#include "repair/OrderReplyBox.h"
#include "repair/OrderVoicePlayer.h"
#include "repair/VornListDetailModel.h"
#include "ui/VornTapImageView.h"
#include "viewkit/TableView.h"
#include "viewkit/ViewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ImageView;
class NavBarView;
class PlainButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TarnRefreshView;
class VornImageDisplayView;

// One repair order: its state and amount, the reporter, the item with the
// owner's text, photos and voice description, and the replies. From here the
// worker calls the owner, replies, quotes or changes the price and marks the
// repair as handled, after which the screen leaves the stack. An owner's
// message while it is on top arrives as kNotification, whichever order it
// shows, and reloads it. The header, the bottom bar, the reply box, the
// price dialog, the voice note and the actions' requests are classes of
// their own; the screen wires them.
class VornListDetailViewController : public ViewController,
                                     public TableViewDataSource,
                                     public TableViewDelegate,
                                     public AudioPlayDelegate,
                                     public TapImageViewDelegate
{
    Q_OBJECT
public:
    static inline const QString kNotification = QStringLiteral("VornListDetailViewController");
    static inline const QString kCellIdentifier = QStringLiteral("VornListDetailViewControllerCell");
    // Bottom-bar items, buttons and the handled confirmation.
    enum Tag {
        kTagBack = 0,
        kTagPrice = 2,
        kTagPriceConfirm = 5,
        kTagPriceClose = 6,
        kTagCall = OrderBottomBar::kCall,
        kTagReply = OrderBottomBar::kReply,
        kTagHandled = OrderBottomBar::kHandled,
        kTagHandledButton = OrderBottomBar::kHandledButton,
        kTagHandledAlert = 121,
    };
    static constexpr int kCloseDelayMs = 1500;

    explicit VornListDetailViewController(QWidget *parent = nullptr);
    ~VornListDetailViewController() override;

    // The order id, sent as "id" by every request; set before the push.
    QString listID() const { return m_listID; }
    void setListID(const QString &id) { m_listID = id; }
    // The order's state as the opening list knows it; kept, never read.
    QString listStatus() const { return m_listStatus; }
    void setListStatus(const QString &status) { m_listStatus = status; }

    // Sends the order-detail request and shows its answer.
    void loadData();
    void refreshUI();
    void PlayAudio();
    void playFinish() override;
    void playFailed() override;
    void Tap(int tag);
    void btnClick(int tag);
    void replyWithContent(const QString &content);
    void changeListMoney();
    void changeLisetMoneyByRequset();
    void repairProcessed();
    void KeyboardDown();

    const VornListDetailModel &dataDictionary() const { return m_dataDictionary; }
    QString telPhone() const { return m_telPhone; }
    const QList<VornListDetailReplyModel> &replyArray() const { return m_replyArray; }
    double voiceHeight() const { return m_header ? m_header->voiceHeight() : 0; }
    bool isVoiceReady() const { return m_voice->isReady(); }
    bool isPlaying() const { return m_voice->isPlaying(); }

    NavBarView *navBar() const { return m_navBar; }
    TableView *tableView() const { return m_tableView; }
    TarnRefreshView *refreshView() const { return m_refreshView; }
    QWidget *headerView() const { return m_header; }
    QWidget *viewPayStatus() const { return m_header ? m_header->viewPayStatus() : nullptr; }
    QLabel *stateLabel() const { return m_header ? m_header->stateLabel() : nullptr; }
    QLabel *timeLabel() const { return m_header ? m_header->timeLabel() : nullptr; }
    QLabel *moneyLabel() const { return m_header ? m_header->moneyLabel() : nullptr; }
    PlainButton *buttonChangeMoney() const { return m_header ? m_header->buttonChangeMoney() : nullptr; }
    QWidget *reporterCard() const { return m_header ? m_header->reporterCard() : nullptr; }
    QWidget *repairCard() const { return m_header ? m_header->repairCard() : nullptr; }
    QLabel *repairTitle() const { return m_header ? m_header->repairTitle() : nullptr; }
    QLabel *repairProject() const { return m_header ? m_header->repairProject() : nullptr; }
    QLabel *faultDescription() const { return m_header ? m_header->faultDescription() : nullptr; }
    QList<VornTapImageView *> photoViews() const
    {
        return m_header ? m_header->photoViews() : QList<VornTapImageView *>();
    }
    QWidget *voiceBubble() const { return m_header ? m_header->voiceBubble() : nullptr; }
    ImageView *imageView() const { return m_header ? m_header->voiceIcon() : nullptr; }
    QLabel *voiceTimeLabel() const { return m_header ? m_header->voiceTimeLabel() : nullptr; }
    VornImageDisplayView *imageDisplay() const { return m_imageDisplay; }
    QWidget *bottomBar() const { return m_bottomBar; }
    QWidget *barItem(int tag) const { return m_bottomBar ? m_bottomBar->item(tag) : nullptr; }
    PlainButton *handledButton() const { return m_bottomBar ? m_bottomBar->handledButton() : nullptr; }
    QWidget *commentView() const { return m_replyBox; }
    QPlainTextEdit *commentTextView() const { return m_replyBox ? m_replyBox->textView() : nullptr; }
    QLabel *commentPlaceholderLabel() const { return m_replyBox ? m_replyBox->placeholderLabel() : nullptr; }
    QWidget *changeMoneyView() const { return m_priceDialog; }
    QLineEdit *textFieldMoney() const { return m_priceDialog ? m_priceDialog->textField() : nullptr; }
    PlainButton *cancelButton() const { return m_priceDialog ? m_priceDialog->closeButton() : nullptr; }
    PlainButton *priceConfirmButton() const { return m_priceDialog ? m_priceDialog->confirmButton() : nullptr; }
    // The reporter card's captions and values in row order.
    QStringList reporterTexts() const { return m_header ? m_header->reporterTexts() : QStringList(); }

    // TableViewDataSource / TableViewDelegate
    int numberOfRows(TableView *table, int section) override;
    double heightForRow(TableView *table, const IndexPath &indexPath) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;
    double heightForHeader(TableView *, int) override { return 10; }
    double heightForFooter(TableView *, int) override { return 10; }
    void didSelectRow(TableView *table, const IndexPath &indexPath) override;
    void tappedWithObject(VornTapImageView *view) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

private:
    void applyOrder(quint64 serial, const std::optional<QJsonObject> &answer, const std::function<void()> &finish);
    void refreshNotification();
    void stopObserving();
    void buildHeader();
    void buildBottomBar();
    void syncVoice();
    void raisePriceDialog();
    void closePriceDialog();
    void confirmPrice();
    void leaveStack();
    void toast(const QString &text);

    QString m_listID;
    QString m_listStatus;
    VornListDetailModel m_dataDictionary;
    QString m_telPhone;
    QList<VornListDetailReplyModel> m_replyArray;
    quint64 m_loadSerial = 0;

    std::unique_ptr<OrderVoicePlayer> m_voice;
    NavBarView *m_navBar = nullptr;
    TableView *m_tableView = nullptr;
    TarnRefreshView *m_refreshView = nullptr;
    // The table owns the header; the screen owns the bar, the box and the dialog.
    QPointer<OrderDetailHeader> m_header;
    QPointer<OrderBottomBar> m_bottomBar;
    OrderReplyBox *m_replyBox = nullptr;
    QPointer<OrderPriceDialog> m_priceDialog;
    VornImageDisplayView *m_imageDisplay = nullptr;
};
