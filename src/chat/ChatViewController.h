#pragma once

#include "chat/ChatDBManage.h"
#include "chat/ChatGeometry.h"
#include "chat/ChatInfo.h"
#include "chat/ChatMessageTableViewCell.h"
#include "media/AudioPlay.h"
#include "media/AudioRecord.h"
#include "ui/AddImgView.h"
#include "viewkit/PlainButton.h"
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

class ChatHoldButton;
class ChatInputTextEdit;
class BottomImageView;
class ImageView;
class NavBarView;
class QLabel;
class ScrollView;

// One conversation: its stored messages 20 at a time, new ones fetched when
// it opens and when a chat message is pushed while it is on top
// (kNotification, object the parsed message), and the input bar that sends
// text with emoticons, voice notes and photos. A message joins the store and
// the list once the server has accepted it.
class ChatViewController : public ViewController,
                           public TableViewDataSource,
                           public AudioPlayDelegate,
                           public AudioRecordDelegate,
                           public AddImgDelegate
{
    Q_OBJECT
public:
    static inline const QString kNotification = QStringLiteral("ChatViewControllerRefreshMessage");
    // Said when a voice note cannot be recorded for want of space.
    static inline const QString kStorageFullForRecording = QStringLiteral("存储空间不足，无法录音");

    // Input modes.
    enum State { kRest = 0, kKeyboard = 2, kVoice = 3, kEmoticons = 4 };
    // Button tags.
    enum Tag { kTagBack = 0, kTagVoice = 2, kTagEmoticon = 3, kTagPhoto = 4, kTagMore = 5, kTagFirstEmoticon = 1000 };

    struct Range
    {
        qint64 location = 0;
        qint64 length = 0;
    };

    explicit ChatViewController(QWidget *parent = nullptr);
    ~ChatViewController() override;

    // Tests hand in recorders and players that run on fed samples.
    using RecordFactory = std::function<std::unique_ptr<AudioRecord>()>;
    using PlayFactory = std::function<std::unique_ptr<AudioPlay>()>;
    static void setAudioFactoriesForTesting(RecordFactory record, PlayFactory play);

    void setDicDataLast(const QJsonObject &conversation) { m_dicDataLast = conversation; }
    const QJsonObject &dicDataLast() const { return m_dicDataLast; }

    // The history fetch of the opening screen, and the one after a push.
    void loadData();
    void pushNotification(const QVariant &object);

    void btnClick01(PlainButton *button);
    void btnClick02(PlainButton *button);
    void btnClick08(PlainButton *button);
    void playFinish() override;
    void playFailed() override;
    void tap2();
    void scrollTableViewToEnd(bool animated);
    void addChatDataToDB(const ChatInfo &message);

    // Input bar
    void keyboardWillShow(double height);
    void viewTextShowWithKeyBoardHeight(double height);
    void viewTextInitialStateToType(int type);
    double moreHeight() const;
    void tap();
    void postData(const ChatInfo &message);
    void btnClick03();
    void btnClick04();
    void btnClick05();
    void btnClick06();
    void btnClick07();
    void recordSound(float level) override;
    void recordFailed(RecordFault fault) override;
    void hiddenRecord();
    void addImgViewSelectImg(const QImage &image) override;

    // What the screen shows
    const QList<ChatRow> &rows() const { return m_arrData; }
    qint64 intPage() const { return m_intPage; }
    int intState() const { return m_intState; }
    bool isPlay() const { return m_isPlay; }
    double floatKeyBoardHeight() const { return m_floatKeyBoardHeight; }
    Range rangeSelect() const { return m_rangeSelect; }
    bool isHeaderShown() const;
    NavBarView *navBar() const { return m_navBar; }
    QLabel *homeLabel() const { return m_homeLabel; }
    QWidget *viewAll() const { return m_viewAll; }
    TableView *tableView() const { return m_tableView; }
    PlainButton *moreButton() const { return m_moreButton; }
    QWidget *viewTextField() const { return m_viewTextField; }
    ChatInputTextEdit *textView() const { return m_textView; }
    ImageView *imgLineBG() const { return m_imgLineBG; }
    PlainButton *btnRecording() const { return m_btnRecording; }
    PlainButton *btnExpression() const { return m_btnExpression; }
    PlainButton *btnSend() const { return m_btnSend; }
    ChatHoldButton *btnPress() const { return m_btnPress; }
    ScrollView *emoticonPanel() const { return m_scrollView; }
    PlainButton *emoticonButton(int index) const;
    QWidget *viewRecord() const { return m_viewRecord; }
    ImageView *imgRecord() const { return m_imgRecord; }
    BottomImageView *imgPercentage() const { return m_imgPercentage; }
    ImageView *imgViewShowBig() const { return m_imgViewShowBig; }
    AddImgView *addImgView() const { return m_addImgView; }
    AudioRecord *recorder() const { return m_record.get(); }
    AudioPlay *player() const { return m_player.get(); }
    PlainButton *playingButton() const { return m_btnPlay; }

    // Requests of this screen whose answer or failure has not come yet.
    int requestsInFlight() const { return m_inFlight; }

    qint64 partnerId() const;
    qint64 staffId() const;

    // TableViewDataSource
    int numberOfRows(TableView *table, int section) override;
    double heightForRow(TableView *table, const IndexPath &indexPath) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fetchHistory(const QString &unread, bool opening);
    void readPage(qint64 beforeId, std::function<void(const ChatDBManage::PageRead &)> apply);
    void showNewestPage();
    void showOlderPage();
    void setHeaderShown(bool shown);
    void setRows(const QList<ChatInfo> &records);
    void afterReload();
    void buildInputBar();
    void buildEmoticonPanel();
    void buildRecordOverlay();
    bool holdIsRecording() const;
    void resetRecordOverlay();
    void textChanged();
    void sendText();
    void putEmoticon(int index);
    void restoreText(const ChatInfo &message);
    void apply(const ChatGeometry::InputLayout &layout, std::optional<double> panelY);
    void back();

    QJsonObject m_dicDataLast;
    QJsonObject m_dicUser;
    QList<ChatRow> m_arrData;
    qint64 m_intPage = 1;
    // Id of the oldest stored row shown; none while no stored row is shown.
    std::optional<qint64> m_oldestId;
    bool m_isPlay = false;
    QPointer<PlainButton> m_btnPlay;
    double m_floatKeyBoardHeight = 0;
    int m_intState = kRest;
    Range m_rangeSelect;
    bool m_settingText = false;
    bool m_readingOlder = false;

    NavBarView *m_navBar = nullptr;
    QLabel *m_homeLabel = nullptr;
    QWidget *m_viewAll = nullptr;
    TableView *m_tableView = nullptr;
    QWidget *m_header = nullptr;
    PlainButton *m_moreButton = nullptr;
    QWidget *m_viewTextField = nullptr;
    ChatInputTextEdit *m_textView = nullptr;
    ImageView *m_imgLineBG = nullptr;
    PlainButton *m_btnRecording = nullptr;
    PlainButton *m_btnExpression = nullptr;
    PlainButton *m_btnSend = nullptr;
    ChatHoldButton *m_btnPress = nullptr;
    ScrollView *m_scrollView = nullptr;
    QList<PlainButton *> m_emoticonButtons;
    QStringList m_arrExpression;
    QWidget *m_viewRecord = nullptr;
    ImageView *m_imgRecord = nullptr;
    BottomImageView *m_imgPercentage = nullptr;
    ImageView *m_imgViewShowBig = nullptr;
    AddImgView *m_addImgView = nullptr;
    std::unique_ptr<AudioRecord> m_record;
    std::unique_ptr<AudioPlay> m_player;
    quint64 m_layoutAnimation = 0;
    int m_inFlight = 0;
};
