#pragma once

#include "chat/ChatDBManage.h"
#include "chat/ChatEmoticonPanel.h"
#include "chat/ChatInfo.h"
#include "chat/ChatInputBar.h"
#include "chat/ChatLook.h"
#include "chat/ChatMessageTableViewCell.h"
#include "chat/ChatPages.h"
#include "chat/ChatPictureViewer.h"
#include "chat/ChatRecordOverlay.h"
#include "chat/ChatVoicePlayer.h"
#include "chat/ChatVoiceRecorder.h"
#include "ui/AddImgView.h"
#include "viewkit/PlainButton.h"
#include "viewkit/TableView.h"
#include "viewkit/ViewController.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class BottomImageView;
class ChatHoldButton;
class ChatInputTextEdit;
class ChatMessageSender;
class ImageView;
class NavBarView;
class QLabel;

// One conversation: its stored messages 20 at a time, new ones fetched when
// it opens and when a chat message is pushed while it is on top
// (kNotification, object the parsed message), and the input bar that sends
// text with emoticons, voice notes and photos. A message joins the store and
// the list once the server has accepted it.
class ChatViewController : public ViewController, public TableViewDataSource, public AddImgDelegate
{
    Q_OBJECT
public:
    static inline const QString kNotification = QStringLiteral("ChatViewControllerRefreshMessage");

    // Button tags of the screen's own; the input bar and the emoticon panel have theirs.
    enum Tag { kTagBack = 0, kTagMore = 5 };

    explicit ChatViewController(QWidget *parent = nullptr);
    ~ChatViewController() override;

    void setDicDataLast(const QJsonObject &conversation) { m_dicDataLast = conversation; }
    const QJsonObject &dicDataLast() const { return m_dicDataLast; }

    // The history fetch of the opening screen, and the one after a push.
    void loadData();
    void pushNotification(const QVariant &object);

    void btnClick01(PlainButton *button);
    void btnClick02(PlainButton *button);
    void btnClick08(PlainButton *button);
    void scrollTableViewToEnd(bool animated);
    void addChatDataToDB(const ChatInfo &message);

    // Input bar
    void keyboardWillShow(double height);
    // What the input bar sits on: the keyboard (0 high while hidden) or the emoticon panel.
    enum class Below { Keyboard, Panel };
    void layOutAbove(Below below);
    // Back to rest in text mode (Mode::Text) or into voice mode (Mode::Voice).
    void viewTextInitialStateToType(ChatInputBar::Mode type);
    double moreHeight() const;
    void tap();
    void postData(const ChatInfo &message);
    void addImgViewSelectImg(const QImage &image) override;

    // What the screen shows
    const QList<ChatRow> &rows() const { return m_pages->rows(); }
    qint64 intPage() const { return m_pages->page(); }
    ChatInputBar::Mode intState() const { return m_viewTextField->mode(); }
    bool isPlay() const { return m_voice->isPlaying(); }
    double floatKeyBoardHeight() const { return m_floatKeyBoardHeight; }
    bool isHeaderShown() const;
    NavBarView *navBar() const { return m_navBar; }
    QLabel *homeLabel() const { return m_homeLabel; }
    QWidget *viewAll() const { return m_viewAll; }
    TableView *tableView() const { return m_tableView; }
    PlainButton *moreButton() const { return m_moreButton; }
    ChatInputBar *viewTextField() const { return m_viewTextField; }
    ChatInputTextEdit *textView() const { return m_viewTextField->textView(); }
    ImageView *imgLineBG() const { return m_viewTextField->line(); }
    PlainButton *btnRecording() const { return m_viewTextField->voiceButton(); }
    PlainButton *btnExpression() const { return m_viewTextField->emoticonButton(); }
    PlainButton *btnSend() const { return m_viewTextField->photoButton(); }
    ChatHoldButton *btnPress() const { return m_viewTextField->holdButton(); }
    ChatEmoticonPanel *emoticonPanel() const { return m_scrollView; }
    PlainButton *emoticonButton(int index) const;
    ChatRecordOverlay *viewRecord() const { return m_recorder->overlay(); }
    ImageView *imgRecord() const;
    BottomImageView *imgPercentage() const;
    ImageView *imgViewShowBig() const { return m_imgViewShowBig; }
    AddImgView *addImgView() const { return m_addImgView; }
    AudioRecord *recorder() const { return m_recorder->record(); }
    ChatVoiceRecorder *voiceRecorder() const { return m_recorder; }
    AudioPlay *player() const { return m_voice->player(); }
    PlainButton *playingButton() const { return m_voice->button(); }

    // Requests of this screen whose answer or failure has not come yet.
    int requestsInFlight() const;

    qint64 partnerId() const;
    qint64 staffId() const;

    // TableViewDataSource
    int numberOfRows(TableView *table, int section) override;
    double heightForRow(TableView *table, const IndexPath &indexPath) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void fetchHistory(const QString &unread, bool opening);
    void showNewestPage();
    void showOlderPage();
    void setHeaderShown(bool shown);
    void afterReload();
    const ChatInfo *messageOf(const PlainButton *button) const;
    void buildTitle();
    void buildSender();
    void buildList();
    void buildInputBar();
    void buildOverlays();
    void inputEvent(ChatInputBar::Event event);
    void sendText();
    void putEmoticon(int index);
    void restoreText(const ChatInfo &message);
    void apply(const ChatLook::InputLayout &layout, std::optional<double> panelY);
    void back();

    QJsonObject m_dicDataLast;
    QJsonObject m_dicUser;
    ChatPages *m_pages = nullptr;
    double m_floatKeyBoardHeight = 0;

    NavBarView *m_navBar = nullptr;
    QLabel *m_homeLabel = nullptr;
    QWidget *m_viewAll = nullptr;
    TableView *m_tableView = nullptr;
    QWidget *m_header = nullptr;
    PlainButton *m_moreButton = nullptr;
    ChatInputBar *m_viewTextField = nullptr;
    ChatEmoticonPanel *m_scrollView = nullptr;
    ChatVoiceRecorder *m_recorder = nullptr;
    ChatPictureViewer *m_imgViewShowBig = nullptr;
    AddImgView *m_addImgView = nullptr;
    std::unique_ptr<ChatVoicePlayer> m_voice;
    quint64 m_layoutAnimation = 0;
    ChatMessageSender *m_sender = nullptr;
    // History fetches in flight; the sender counts its sends.
    int m_inFlight = 0;
};
