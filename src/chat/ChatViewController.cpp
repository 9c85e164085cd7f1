/*
 * Runs the conversation screen. `viewDidLoad` builds the title, sender, list, input bar and
 * overlays in that order, then fetches history. The list's rows come from ChatPages through the
 * table data-source methods; fetched history is stored in the database, and then the newest page
 * is read again. Input events go through `ChatInputBar::next`, whose action picks a ChatLook
 * layout that `apply` animates. Sending goes through ChatMessageSender: accepted messages are
 * stored and appended, and dropped text goes back to the input.
 */
#include "chat/ChatViewController.h"

#include "chat/BottomImageView.h"
#include "chat/ChatDBManage.h"
#include "chat/ChatEmoticonPanel.h"
#include "chat/ChatHistoryRequest.h"
#include "chat/ChatImport.h"
#include "chat/ChatInputTextEdit.h"
#include "chat/ChatMessageSender.h"
#include "chat/ChatRecordOverlay.h"
#include "core/JsonConvert.h"
#include "core/LoginRecord.h"
#include "device/AlertService.h"
#include "device/Log.h"
#include "device/NotificationCenter.h"
#include "media/AmrConversion.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/FrameTween.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/ViewPlacement.h"
#include "ui/VornFontHelper.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/ImageView.h"
#include "viewkit/KeyboardMonitor.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"
#include "viewkit/ScrollView.h"

#include <QLabel>
#include <QScrollBar>
#include <QVariantMap>

#include <cmath>
#include <memory>

namespace {

QString text(const QJsonObject &o, const char *key)
{
    // Reads a key of the object as text through JsonConvert.
    return JsonConvert::toText(o.value(QLatin1String(key)));
}

}

ChatViewController::ChatViewController(QWidget *parent) : ViewController(parent) {}

ChatViewController::~ChatViewController()
{
    // Removes every observer registered for this screen, so no notification reaches it after
    // destruction.
    NotificationCenter::defaultCenter().removeObserver(this);
}

int ChatViewController::requestsInFlight() const
{
    // The screen's own history requests plus those of the sender.
    return m_inFlight + (m_sender ? m_sender->inFlight() : 0);
}

qint64 ChatViewController::partnerId() const
{
    // The leading integer of "mid"; this is the partner id used for pages and for the last stored
    // id.
    return JsonConvert::leadingInteger(text(m_dicDataLast, "mid"));
}

qint64 ChatViewController::staffId() const
{
    return JsonConvert::leadingInteger(JsonConvert::toText(m_dicUser.value(QStringLiteral("id"))));
}

void ChatViewController::viewDidLoad()
{
    setBackgroundColor(Qt::white);
    // Read before ChatPages is made, because `staffId` takes its id from it.
    m_dicUser = LoginRecord::manage();
    m_pages = new ChatPages(partnerId(), staffId(), this);
    m_voice = std::make_unique<ChatVoicePlayer>(this);

    m_viewAll = new QWidget(this);
    FilledView::fill(m_viewAll, Qt::white);
    FrameQuick::setFrame(m_viewAll, QRectF(0, 0, ChatLook::scale() * 320, DisplaySize::height()));
    // The order matters: the bar is placed at the list's bottom, and the overlays connect the
    // recorder to `m_sender` and to the bar's hold button.
    buildTitle();
    buildSender();
    buildList();
    buildInputBar();
    buildOverlays();

    // Fetched only after `m_pages` exists, since the fetch ends by reading the newest page again.
    loadData();
    NotificationCenter::defaultCenter().addObserver(this, kNotification,
                                                    [this](const QVariant &object) { pushNotification(object); });
}

void ChatViewController::buildTitle()
{
    const double w = DisplaySize::width();
    const double s = ChatLook::scale();
    // The top bar stays put while the rest moves with the keyboard.
    m_navBar = NavBarView::addTo(this, text(m_dicDataLast, "nickname"), [this] { back(); });
    // White, unlike other screens' clear bars: the list slides under it with the keyboard or the panel.
    FilledView::fill(m_navBar, Qt::white);
    if (QLabel *title = m_navBar->labelTitle()) {
        title->setFont(VornFontHelper::boldFontFor32());
        title->setAlignment(Qt::AlignCenter);
        // The title is centred in a box 200·s wide at y 20; the home line sits below it at y 43.
        FrameQuick::setFrame(title, QRectF((w - s * 200) / 2, 20, s * 200, 23));
    }
    m_homeLabel =
        ViewPlacement::plainLabel(m_navBar, VornFontHelper::systemFont(12), QColor(64, 64, 64), Qt::AlignCenter);
    m_homeLabel->setText(ChatLook::titleHomeText(text(m_dicDataLast, "balcony"), text(m_dicDataLast, "address")));
    FrameQuick::setFrame(m_homeLabel, QRectF((w - s * 200) / 2, 43, s * 200, 19));
}

void ChatViewController::buildSender()
{
    m_sender = new ChatMessageSender(text(m_dicDataLast, "mid"),
                                     JsonConvert::toText(m_dicUser.value(QStringLiteral("id"))), this);
    connect(m_sender, &ChatMessageSender::accepted, this, &ChatViewController::addChatDataToDB);
    // Nothing was sent: the words go back into the input.
    connect(m_sender, &ChatMessageSender::dropped, this, &ChatViewController::restoreText);
}

void ChatViewController::buildList()
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    const double s = ChatLook::scale();
    m_tableView = new TableView(m_viewAll);
    // The list runs from y 64 down to the top of the input bar; with a height of 568 and scale 1
    // that is 64 to 523.
    FrameQuick::setFrame(m_tableView, QRectF(0, 64, w, h - 64 - s * 45));
    FilledView::fill(m_tableView, QColor(248, 248, 248));
    m_tableView->setSeparatorsVisible(false);
    m_tableView->setAllowsSelection(false);
    m_tableView->setTag(999);
    m_tableView->setDataSource(this);
    // Starting to drag the list counts as touching it, as a tap does.
    connect(m_tableView, &ScrollView::willBeginDragging, this,
            [this] { inputEvent(ChatInputBar::Event::ListTouched); });
    connect(m_tableView, &ScrollView::tapped, this, [this](const QPointF &) { tap(); });

    m_header = new QWidget;
    m_moreButton = new PlainButton(m_header);
    m_moreButton->setTitle(QStringLiteral("显示更多"));
    m_moreButton->setTitleColor(Qt::gray);
    m_moreButton->setFont(VornFontHelper::systemFont(14));
    m_moreButton->setTag(kTagMore);
    FrameQuick::setFrame(m_moreButton, QRectF(0, 0, w, s * 29));
    connect(m_moreButton, &PlainButton::clicked, this, [this] { btnClick01(m_moreButton); });
    FilledView::add(m_header, QRectF(0, s * 29, w, 0.5), QColor(211, 211, 211));
    // The header is 40·s high: the 29·s button, the 0.5 line and a margin.
    m_header->resize(int(w), int(std::lround(s * 40)));
    m_tableView->setTableHeaderView(m_header);

    // Hidden until the first page reports that older rows are stored.
    setHeaderShown(false);
    // The stored page is shown at its end.
    m_pages->readNewest([this](bool more) {
        setHeaderShown(more);
        m_tableView->reloadData();
        scrollTableViewToEnd(false);
    });
}

void ChatViewController::buildInputBar()
{
    m_viewTextField = new ChatInputBar(m_viewAll);
    FrameQuick::setFrame(m_viewTextField,
                         QRectF(0, FrameQuick::bottom(m_tableView), DisplaySize::width(), ChatLook::scale() * 45));
    connect(m_viewTextField, &ChatInputBar::buttonClicked, this, &ChatViewController::btnClick01);
    connect(m_viewTextField, &ChatInputBar::sendKey, this, [this] { sendText(); });
    connect(m_viewTextField, &ChatInputBar::textEdited, this, [this] { layOutAbove(Below::Keyboard); });

    NotificationCenter::defaultCenter().addObserver(
        this, KeyboardMonitor::kWillShowNotification,
        [this](const QVariant &info) { keyboardWillShow(info.toMap().value("height").toDouble()); });
}

// What comes over the list and the bar: the emoticon panel, the held note's
// overlay, the photo sheet and the full-screen picture, in that order.
void ChatViewController::buildOverlays()
{
    m_scrollView = new ChatEmoticonPanel(this);
    connect(m_scrollView, &ChatEmoticonPanel::buttonClicked, this, &ChatViewController::btnClick01);
    m_recorder = new ChatVoiceRecorder(this, m_viewTextField->holdButton());
    // A finished recording goes straight to the sender, not through this controller.
    connect(m_recorder, &ChatVoiceRecorder::recorded, m_sender, &ChatMessageSender::sendVoice);
    m_addImgView = new AddImgView(m_viewAll);
    m_addImgView->setDelegate(this);
    m_imgViewShowBig = new ChatPictureViewer(this);
}

ImageView *ChatViewController::imgRecord() const
{
    return m_recorder->overlay()->recordImage();
}

BottomImageView *ChatViewController::imgPercentage() const
{
    return m_recorder->overlay()->levelBar();
}

PlainButton *ChatViewController::emoticonButton(int index) const
{
    return m_scrollView->button(index);
}

// ---- The list ---------------------------------------------------------------

bool ChatViewController::isHeaderShown() const
{
    // Shown means both visible and given a height, as `setHeaderShown` sets both.
    return m_header && m_header->isVisibleTo(m_tableView) && m_header->height() > 0;
}

void ChatViewController::setHeaderShown(bool shown)
{
    const double s = ChatLook::scale();
    // A height of 0 removes the header's space from the table, as well as hiding it.
    m_header->resize(m_header->width(), shown ? int(std::lround(s * 40)) : 0);
    m_header->setVisible(shown);
    m_tableView->reloadData();
}

void ChatViewController::loadData()
{
    // The opening fetch uses the unread count from the screen's data and may show an alert.
    fetchHistory(text(m_dicDataLast, "unread"), true);
}

void ChatViewController::pushNotification(const QVariant &object)
{
    const QJsonObject message = object.toJsonObject();
    // Fetches from notifications pass `opening` as false, so they never show an alert.
    fetchHistory(JsonConvert::toText(message.value(QStringLiteral("unread"))), false);
}

void ChatViewController::fetchHistory(const QString &unread, bool opening)
{
    ScreenRequest::Options options;
    options.overlay = false;
    // The fetched messages are stored whatever became of the screen; voice
    // notes and pictures are prepared off the UI thread.
    QPointer<ChatViewController> self(this);
    // The answer is read twice: here for its records, and in the success callback only for its
    // alert.
    options.always = [self](const std::optional<QJsonObject> &answer) {
        const std::optional<ChatHistoryRequest::History> history = ChatHistoryRequest::read(answer).history;
        if (!history)
            return;
        ChatImport::importServerList(history->volist, &ChatDBManage::shareChatDBManage(), [self] {
            if (self)
                self->showNewestPage();
        });
    };
    // Counted here and decremented in both the success and the failure callbacks.
    ++m_inFlight;
    ScreenRequest::send(
        this,
        ChatHistoryRequest::request(text(m_dicDataLast, "f_id"),
                                    ChatDBManage::shareChatDBManage().getLastIDWithID(partnerId()), unread),
        [this, opening](const std::optional<QJsonObject> &answer) {
            --m_inFlight;
            if (!opening)
                return;
            if (const std::optional<QString> alert = ChatHistoryRequest::read(answer).alert)
                AlertService::instance().showMessage(*alert);
        },
        [this] {
            --m_inFlight;
            AlertService::instance().showMessage(ChatHistoryRequest::kFailedText);
        },
        options);
}

void ChatViewController::showNewestPage()
{
    m_pages->readNewest([this](bool more) {
        setHeaderShown(more);
        m_tableView->reloadData();
        afterReload();
    });
}

void ChatViewController::afterReload()
{
    // When the rows do not fill the list, the layout is redone above the keyboard; otherwise the
    // list scrolls to its end with animation.
    if (m_tableView->contentSize().height() < FrameQuick::height(m_tableView))
        layOutAbove(Below::Keyboard);
    else
        scrollTableViewToEnd(true);
}

void ChatViewController::showOlderPage()
{
    // False means no stored row is shown, so nothing older can be read.
    const bool reading = m_pages->readOlder([this](int added, bool more) {
        if (added == 0) {
            setHeaderShown(false);
            return;
        }
        setHeaderShown(more);
        m_tableView->reloadData();
        // The row that was first stays where the eye is: at the top.
        const QRectF first = m_tableView->rectForRow({0, added});
        m_tableView->setContentOffset(
            QPointF(0, qBound(m_tableView->minOffset().y(), first.top(), m_tableView->maxOffset().y())));
    });
    if (!reading)
        setHeaderShown(false);
}

void ChatViewController::scrollTableViewToEnd(bool animated)
{
    if (!m_tableView || rows().isEmpty())
        return;
    // The offset puts the last row's bottom at the list's bottom, clamped to the minimum when the
    // content is shorter than the list.
    const QRectF last = m_tableView->rectForRow({0, int(rows().size()) - 1});
    const double y = last.bottom() - FrameQuick::height(m_tableView);
    m_tableView->setContentOffset(QPointF(0, qBound(m_tableView->minOffset().y(), y, m_tableView->maxOffset().y())),
                                  animated);
}

void ChatViewController::addChatDataToDB(const ChatInfo &message)
{
    // Shown all the same; the read mark stays below it, so a later fetch stores it.
    if (!ChatDBManage::shareChatDBManage().addChatRecord(message))
        AlertService::instance().showMessage(ChatDBManage::kNotStoredMessage);
    m_pages->append(message);
    m_tableView->reloadData();
    afterReload();
}

int ChatViewController::numberOfRows(TableView *, int)
{
    return int(rows().size());
}

double ChatViewController::heightForRow(TableView *, const IndexPath &indexPath)
{
    // A row outside the range gets height 0 rather than an out-of-bounds read.
    if (indexPath.row < 0 || indexPath.row >= rows().size())
        return 0;
    return rows().at(indexPath.row).height;
}

TableViewCell *ChatViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell =
        static_cast<ChatMessageTableViewCell *>(table->dequeueReusableCell(ChatMessageTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = new ChatMessageTableViewCell;
        PlainButton *picture = cell->pictureButton();
        PlainButton *voice = cell->voiceButton();
        // Connected only when the cell is made, so a reused cell never gets a second connection;
        // the row is found from the button's title at click time.
        connect(picture, &PlainButton::clicked, this, [this, picture] { btnClick02(picture); });
        connect(voice, &PlainButton::clicked, this, [this, voice] { btnClick08(voice); });
    }
    if (indexPath.row >= 0 && indexPath.row < rows().size()) {
        const ChatMessageTableViewCell::Avatars avatars{text(m_dicDataLast, "picurl"),
                                                        JsonConvert::toText(m_dicUser.value(QStringLiteral("picurl")))};
        cell->refresh(rows().at(indexPath.row), indexPath.row, avatars, DisplaySize::width());
        m_voice->forget(cell->voiceButton());
    }
    return cell;
}

void ChatViewController::btnClick01(PlainButton *button)
{
    if (!button)
        return;
    const int tag = button->tag();
    // Tags that no case matches are tried as emoticon buttons of the panel; anything else is
    // ignored.
    switch (tag) {
    case kTagBack:
        back();
        return;
    case kTagMore:
        showOlderPage();
        return;
    case ChatInputBar::kTagVoice:
        inputEvent(ChatInputBar::Event::VoiceToggle);
        return;
    case ChatInputBar::kTagEmoticon:
        inputEvent(ChatInputBar::Event::EmoticonButton);
        return;
    case ChatInputBar::kTagPhoto:
        inputEvent(ChatInputBar::Event::PhotoButton);
        // The photo button also opens the photo sheet after the input event.
        m_addImgView->show();
        return;
    default:
        if (const std::optional<int> emoticon = ChatEmoticonPanel::emoticonOfTag(tag))
            putEmoticon(*emoticon);
        return;
    }
}

// The message of a row's picture or voice button: its title is the row.
const ChatInfo *ChatViewController::messageOf(const PlainButton *button) const
{
    if (!button)
        return nullptr;
    bool ok = false;
    // A title that is not a number, or a row outside the list, gives null.
    const int row = button->title().toInt(&ok);
    if (!ok || row < 0 || row >= rows().size())
        return nullptr;
    return &rows().at(row).info;
}

void ChatViewController::btnClick02(PlainButton *button)
{
    const ChatInfo *message = messageOf(button);
    if (!message)
        return;
    const ChatInfo &info = *message;
    // The record's own big picture is used when it has one or has no id; otherwise it is loaded
    // from the stored media for that id.
    const QString big = !info.strBigImage.isEmpty() || info.ID.isEmpty()
                            ? info.strBigImage
                            : ChatDBManage::shareChatDBManage().mediaOf(info.ID.toLongLong()).bigImage;
    m_imgViewShowBig->showBase64(big);
}

void ChatViewController::btnClick08(PlainButton *button)
{
    Log::line(QStringLiteral("播放录音"));
    // Any voice button stops playback that is running, even one on another row, and nothing new
    // starts.
    if (m_voice->isPlaying()) {
        m_voice->stop();
        return;
    }
    const ChatInfo *message = messageOf(button);
    if (!message)
        return;
    const ChatInfo &info = *message;
    const QString audio = !info.strAudio.isEmpty() || info.ID.isEmpty()
                              ? info.strAudio
                              : ChatDBManage::shareChatDBManage().mediaOf(info.ID.toLongLong()).audio;
    m_voice->play(button, QByteArray::fromBase64(audio.toLatin1()));
}

void ChatViewController::back()
{
    // Observers, playback and recording are stopped before the screen leaves, so none of them
    // outlasts it.
    NotificationCenter::defaultCenter().removeObserver(this);
    m_voice->player()->stop();
    m_recorder->record()->cancel();
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// ---- The input bar ------------------------------------------------------------

void ChatViewController::keyboardWillShow(double height)
{
    // Keyboard notifications count only while the message text has focus.
    if (!m_viewTextField || !textView()->hasFocus())
        return;
    m_floatKeyBoardHeight = height;
    inputEvent(ChatInputBar::Event::KeyboardShows);
}

void ChatViewController::inputEvent(ChatInputBar::Event event)
{
    const ChatInputBar::Mode mode = m_viewTextField->mode();
    // The mode is changed after the action runs, so each action still sees the old mode;
    // `OpenPanel` relies on this to check for Voice.
    const ChatInputBar::Step step = ChatInputBar::next(mode, event);
    switch (step.action) {
    case ChatInputBar::Action::None:
        break;
    case ChatInputBar::Action::LayOutAboveKeyboard:
        layOutAbove(Below::Keyboard);
        break;
    case ChatInputBar::Action::RestInText:
        viewTextInitialStateToType(ChatInputBar::Mode::Text);
        break;
    case ChatInputBar::Action::IntoVoice:
        viewTextInitialStateToType(ChatInputBar::Mode::Voice);
        break;
    case ChatInputBar::Action::ShowKeyboard:
        textView()->setFocus(Qt::OtherFocusReason);
        break;
    case ChatInputBar::Action::OpenPanel:
        // The panel writes into the text: the text comes back with it.
        if (mode == ChatInputBar::Mode::Voice)
            m_viewTextField->showTextInput();
        m_viewTextField->rememberSelection();
        layOutAbove(Below::Panel);
        break;
    }
    if (step.after)
        m_viewTextField->setMode(*step.after);
}

double ChatViewController::moreHeight() const
{
    return m_viewTextField->moreHeight();
}

void ChatViewController::apply(const ChatLook::InputLayout &layout, std::optional<double> panelY)
{
    FrameTween tween;
    // Some layouts leave the whole view's y unchanged.
    if (layout.viewAllY) {
        QRectF all = FrameQuick::frame(m_viewAll);
        all.moveTop(*layout.viewAllY);
        tween.move(m_viewAll, all);
    }
    tween.move(m_tableView, layout.list);
    tween.move(m_viewTextField, layout.bar);
    QRectF textFrame = FrameQuick::frame(textView());
    textFrame.setHeight(layout.textHeight);
    tween.move(textView(), textFrame);
    QRectF lineFrame = FrameQuick::frame(imgLineBG());
    lineFrame.moveTop(layout.lineY);
    tween.move(imgLineBG(), lineFrame);
    if (panelY) {
        QRectF panel = FrameQuick::frame(m_scrollView);
        panel.moveTop(*panelY);
        tween.move(m_scrollView, panel);
    }
    // The list, bar, text, line and panel all move together in one tween of 250 ms.
    tween.start(this, 250, m_layoutAnimation);
}

void ChatViewController::layOutAbove(Below below)
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    const double a = moreHeight();
    const bool panel = below == Below::Panel;
    // The panel's height, or the last keyboard height, which is 0 after
    // `viewTextInitialStateToType`.
    const double k = panel ? ChatLook::panelHeight() : m_floatKeyBoardHeight;
    const ChatLook::InputLayout layout =
        ChatLook::aboveKeyboard(k, a, m_tableView->contentSize().height(), FrameQuick::height(m_tableView), w, h);
    std::optional<double> panelY;
    if (panel) {
        // The panel rests on the bottom edge; any keyboard focus is dropped so the panel takes the
        // keyboard's place.
        panelY = h - k;
        if (intState() == ChatInputBar::Mode::Keyboard)
            textView()->clearFocus();
    } else if (intState() == ChatInputBar::Mode::Emoticons) {
        m_viewTextField->showPanelUp(false);
        // Leaving the emoticon mode for the keyboard moves the panel to y = h, below the screen.
        panelY = h;
    }
    apply(layout, panelY);
    scrollTableViewToEnd(false);
    // The panel is marked up only after its frame is set.
    if (panel)
        m_viewTextField->showPanelUp(true);
    if (a >= 57) {
        QScrollBar *bar = textView()->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

void ChatViewController::viewTextInitialStateToType(ChatInputBar::Mode type)
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    // The keyboard height is cleared, so a later `layOutAbove(Keyboard)` starts from 0 until the
    // keyboard reports again.
    m_floatKeyBoardHeight = 0;
    textView()->clearFocus();
    if (type == ChatInputBar::Mode::Text) {
        m_viewTextField->setMode(ChatInputBar::Mode::Text);
        m_viewTextField->showTextInput();
        m_viewTextField->showPanelUp(false);
        m_viewTextField->rememberSelection();
        // Passing h as the panel's y puts the panel out of sight.
        apply(ChatLook::atRest(false, moreHeight(), w, h), h);
        scrollTableViewToEnd(false);
    } else if (type == ChatInputBar::Mode::Voice) {
        m_viewTextField->setMode(ChatInputBar::Mode::Voice);
        m_viewTextField->showVoiceInput();
        m_viewTextField->showPanelUp(false);
        // Voice input uses no extra text height.
        apply(ChatLook::atRest(true, 0, w, h), h);
    }
}

void ChatViewController::tap()
{
    inputEvent(ChatInputBar::Event::ListTouched);
}

void ChatViewController::putEmoticon(int index)
{
    m_viewTextField->putEmoticon(index);
    // The panel stays up after each emoticon, so the layout follows the text as it grows.
    layOutAbove(Below::Panel);
}

void ChatViewController::sendText()
{
    // The input is cleared whatever becomes of the send; `restoreText` puts the words back if the
    // sender drops them.
    m_sender->sendText(textView()->toPlainText());
    m_viewTextField->setText(QString());
    m_viewTextField->clearSelection();
    layOutAbove(Below::Keyboard);
}

void ChatViewController::restoreText(const ChatInfo &message)
{
    // The words are not lost when the input is still empty.
    if (message.strMessageType != u"1" || !textView()->toPlainText().isEmpty())
        return;
    m_viewTextField->setText(message.strContent);
    layOutAbove(Below::Keyboard);
}

void ChatViewController::postData(const ChatInfo &message)
{
    m_sender->post(message);
}

// ---- Photos ------------------------------------------------------------------------

void ChatViewController::addImgViewSelectImg(const QImage &image)
{
    m_sender->sendPhoto(image);
}
