#pragma once

#include "device/Ticker.h"
#include "media/AudioPlay.h"
#include "repair/OrderVoice.h"
#include "repair/VornListDetailModel.h"
#include "ui/VornTapImageView.h"
#include "viewkit/PlainButton.h"
#include "viewkit/TableView.h"
#include "viewkit/ViewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class ImageView;
class NavBarView;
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
// shows, and reloads it.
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
        kTagCall = 10,
        kTagReply = 11,
        kTagHandled = 12,
        kTagHandledButton = 111,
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

    // Where the player plays (tests hand in a silent output).
    using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>()>;
    static void setAudioOutputFactoryForTesting(AudioOutputFactory factory);

    const VornListDetailModel &dataDictionary() const { return m_dataDictionary; }
    QString telPhone() const { return m_telPhone; }
    const QList<VornListDetailReplyModel> &replyArray() const { return m_replyArray; }
    double voiceHeight() const { return m_voiceHeight; }
    bool isVoiceReady() const { return m_voiceReady; }
    bool isPlaying() const { return m_playAudio && m_playAudio->isLoaded(); }

    NavBarView *navBar() const { return m_navBar; }
    TableView *tableView() const { return m_tableView; }
    TarnRefreshView *refreshView() const { return m_refreshView; }
    QWidget *headerView() const { return m_header; }
    QWidget *viewPayStatus() const { return m_viewPayStatus; }
    QLabel *stateLabel() const { return m_stateLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *moneyLabel() const { return m_moneyLabel; }
    PlainButton *buttonChangeMoney() const { return m_buttonChangeMoney; }
    QWidget *reporterCard() const { return m_reporterCard; }
    QWidget *repairCard() const { return m_repairCard; }
    QLabel *repairTitle() const { return m_repairTitle; }
    QLabel *repairProject() const { return m_repairProject; }
    QLabel *faultDescription() const { return m_faultDescription; }
    QList<VornTapImageView *> photoViews() const { return m_photos; }
    QWidget *voiceBubble() const { return m_voiceBubble; }
    ImageView *imageView() const { return m_imageView; }
    QLabel *voiceTimeLabel() const { return m_voiceTimeLabel; }
    VornImageDisplayView *imageDisplay() const { return m_imageDisplay; }
    QWidget *bottomBar() const { return m_bottomBar; }
    QWidget *barItem(int tag) const;
    PlainButton *handledButton() const { return m_handledButton; }
    QWidget *commentView() const { return m_commentView; }
    QPlainTextEdit *commentTextView() const { return m_commentTextView; }
    QLabel *commentPlaceholderLabel() const { return m_commentPlaceholderLabel; }
    QWidget *changeMoneyView() const { return m_changeMoneyView; }
    QLineEdit *textFieldMoney() const { return m_textFieldMoney; }
    PlainButton *cancelButton() const { return m_cancelButton; }
    PlainButton *priceConfirmButton() const { return m_priceConfirmButton; }
    // The reporter card's captions and values in row order.
    QStringList reporterTexts() const;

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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyOrder(quint64 serial, const std::optional<QJsonObject> &answer, const std::function<void()> &finish);
    void refreshNotification();
    void stopObserving();
    void buildHeader();
    void buildBottomBar();
    void buildCommentView();
    void keyboardWillShow(double height, int durationMs);
    void keyboardWillHide(int durationMs);
    void updatePlaceholder();
    void moveCommentAndList(double commentTop, double listHeight, int durationMs);
    void startVoiceDecode(const QString &vod);
    void voiceDecoded(quint64 generation, const OrderVoice::Decoded &note);
    void syncVoiceIcon();
    void closePriceDialog();
    void confirmPrice();
    void leaveStack();
    void toast(const QString &text);
    // The toast of a refused action's "status" 1 to 4, from its four texts.
    void toastRefusal(int status, const std::array<const char *, 4> &texts);

    QString m_listID;
    QString m_listStatus;
    VornListDetailModel m_dataDictionary;
    QString m_telPhone;
    QList<VornListDetailReplyModel> m_replyArray;
    double m_voiceHeight = 0;
    quint64 m_loadSerial = 0;

    std::unique_ptr<AudioPlay> m_playAudio;
    QString m_voiceSource;
    OrderVoice::Decoded m_voice;
    bool m_voiceReady = false;
    bool m_playWhenReady = false;
    quint64 m_voiceGeneration = 0;

    NavBarView *m_navBar = nullptr;
    TableView *m_tableView = nullptr;
    TarnRefreshView *m_refreshView = nullptr;
    QPointer<QWidget> m_header;
    QLabel *m_stateLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QWidget *m_viewPayStatus = nullptr;
    QLabel *m_moneyLabel = nullptr;
    PlainButton *m_buttonChangeMoney = nullptr;
    QWidget *m_reporterCard = nullptr;
    QWidget *m_repairCard = nullptr;
    QLabel *m_repairTitle = nullptr;
    QLabel *m_repairProject = nullptr;
    QLabel *m_faultDescription = nullptr;
    QList<VornTapImageView *> m_photos;
    QStringList m_photoUrls;
    QWidget *m_voiceBubble = nullptr;
    ImageView *m_imageView = nullptr;
    QLabel *m_voiceTimeLabel = nullptr;
    VornImageDisplayView *m_imageDisplay = nullptr;
    QPointer<QWidget> m_bottomBar;
    PlainButton *m_handledButton = nullptr;
    QWidget *m_commentView = nullptr;
    QPlainTextEdit *m_commentTextView = nullptr;
    QLabel *m_commentPlaceholderLabel = nullptr;
    QPointer<QWidget> m_changeMoneyView;
    QLineEdit *m_textFieldMoney = nullptr;
    QPointer<PlainButton> m_cancelButton;
    PlainButton *m_priceConfirmButton = nullptr;
    Ticker::Handle m_keyboardMove = 0;
};
