#include "chat/ChatViewController.h"

#include "chat/ChatDBManage.h"
#include "chat/ChatHoldButton.h"
#include "chat/ChatImageViews.h"
#include "chat/ChatImport.h"
#include "chat/ChatInputTextEdit.h"
#include "chat/ChatPictures.h"
#include "chat/ChatPublicClass.h"
#include "chat/ChatSendRequest.h"
#include "chat/ChatWorkQueue.h"
#include "core/HTTPRequest.h"
#include "core/JsonConvert.h"
#include "core/LoginRecord.h"
#include "core/ZepHttpRequest.h"
#include "device/AlertService.h"
#include "device/Clock.h"
#include "device/Log.h"
#include "device/NotificationCenter.h"
#include "device/Resources.h"
#include "device/Ticker.h"
#include "media/AmrConversion.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnShowView.h"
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
#include <QTextBlock>
#include <QVariantMap>

#include <cmath>
#include <memory>

namespace {

ChatViewController::RecordFactory &recordFactory()
{
    static ChatViewController::RecordFactory factory;
    return factory;
}

ChatViewController::PlayFactory &playFactory()
{
    static ChatViewController::PlayFactory factory;
    return factory;
}

QString text(const QJsonObject &o, const char *key)
{
    return JsonConvert::toText(o.value(QLatin1String(key)));
}

void writeLog(const QStringList &lines)
{
    for (const QString &line : lines)
        Log::line(line);
}

QString nowText()
{
    return QString::asprintf("%.0f", std::floor(double(Clock::now().toMSecsSinceEpoch()) / 1000.0));
}

void whiteBackground(QWidget *w)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    w->setPalette(pal);
}

}

ChatViewController::ChatViewController(QWidget *parent) : ViewController(parent) {}

ChatViewController::~ChatViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_tableView)
        m_tableView->setDataSource(nullptr);
    if (m_record)
        m_record->setDelegate(nullptr);
    if (m_player)
        m_player->setDelegate(nullptr);
}

void ChatViewController::setAudioFactoriesForTesting(RecordFactory record, PlayFactory play)
{
    recordFactory() = std::move(record);
    playFactory() = std::move(play);
}

qint64 ChatViewController::partnerId() const
{
    return JsonConvert::leadingInteger(text(m_dicDataLast, "mid"));
}

qint64 ChatViewController::staffId() const
{
    return JsonConvert::leadingInteger(JsonConvert::toText(m_dicUser.value(QStringLiteral("id"))));
}

void ChatViewController::viewDidLoad()
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    const double s = ChatGeometry::scale();
    setBackgroundColor(Qt::white);

    m_intPage = 1;
    m_isPlay = false;
    m_dicUser = LoginRecord::manage();

    m_viewAll = new QWidget(this);
    whiteBackground(m_viewAll);
    FrameQuick::setFrame(m_viewAll, QRectF(0, 0, s * 320, h));

    // The top bar stays put while the rest moves with the keyboard.
    m_navBar = NavBarView::addTo(this, text(m_dicDataLast, "nickname"), [this] { back(); });
    // White, unlike other screens' clear bars: the list slides under it with the keyboard or the panel.
    whiteBackground(m_navBar);
    if (QLabel *title = m_navBar->labelTitle()) {
        title->setFont(VornFontHelper::boldFontFor32());
        title->setAlignment(Qt::AlignCenter);
        FrameQuick::setFrame(title, QRectF((w - s * 200) / 2, 20, s * 200, 23));
    }
    m_homeLabel =
        ViewPlacement::plainLabel(m_navBar, VornFontHelper::systemFont(12), QColor(64, 64, 64), Qt::AlignCenter);
    m_homeLabel->setText(ChatGeometry::titleHomeText(text(m_dicDataLast, "balcony"), text(m_dicDataLast, "address")));
    FrameQuick::setFrame(m_homeLabel, QRectF((w - s * 200) / 2, 43, s * 200, 19));

    m_record = recordFactory() ? recordFactory()() : std::make_unique<AudioRecord>();
    m_record->setDelegate(this);
    m_player = playFactory() ? playFactory()() : std::make_unique<AudioPlay>();
    m_player->setDelegate(this);

    m_tableView = new TableView(m_viewAll);
    FrameQuick::setFrame(m_tableView, QRectF(0, 64, w, h - 64 - s * 45));
    QPalette pal = m_tableView->palette();
    pal.setColor(QPalette::Window, QColor(248, 248, 248));
    m_tableView->setPalette(pal);
    m_tableView->setAutoFillBackground(true);
    m_tableView->setSeparatorsVisible(false);
    m_tableView->setAllowsSelection(false);
    m_tableView->setTag(999);
    m_tableView->setDataSource(this);
    connect(m_tableView, &ScrollView::willBeginDragging, this, [this] {
        if (m_intState == kKeyboard || m_intState == kEmoticons)
            viewTextInitialStateToType(2);
    });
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
    m_header->resize(int(w), int(std::lround(s * 40)));
    m_tableView->setTableHeaderView(m_header);

    setHeaderShown(false);
    // The stored page is read off the UI thread (a page of long voice notes
    // is megabytes), then shown at its end.
    readPage(0, [this](const ChatDBManage::PageRead &read) {
        setRows(read.rows.value_or(QList<ChatInfo>()));
        setHeaderShown(read.more);
        m_tableView->reloadData();
        scrollTableViewToEnd(false);
    });

    buildInputBar();
    buildEmoticonPanel();
    buildRecordOverlay();
    m_addImgView = new AddImgView(m_viewAll);
    m_addImgView->setDelegate(this);

    m_imgViewShowBig = new ImageView(this);
    FrameQuick::setFrame(m_imgViewShowBig, QRectF(0, 0, w, h));
    m_imgViewShowBig->setContentMode(ImageView::AspectFit);
    m_imgViewShowBig->setBackgroundColor(Qt::white);
    m_imgViewShowBig->setUserInteractionEnabled(true);
    m_imgViewShowBig->installEventFilter(this);
    m_imgViewShowBig->hide();

    loadData();
    NotificationCenter::defaultCenter().addObserver(this, kNotification,
                                                    [this](const QVariant &object) { pushNotification(object); });
}

void ChatViewController::buildInputBar()
{
    const double w = DisplaySize::width();
    const double s = ChatGeometry::scale();

    m_viewTextField = new QWidget(m_viewAll);
    whiteBackground(m_viewTextField);
    FrameQuick::setFrame(m_viewTextField, QRectF(0, FrameQuick::bottom(m_tableView), w, s * 45));
    FilledView::add(m_viewTextField, QRectF(0, 0, w, 0.5), QColor(211, 211, 211));

    m_imgLineBG = new ImageView(Resources::image(QStringLiteral("Chat07.png")), m_viewTextField);
    FrameQuick::setFrame(m_imgLineBG, QRectF(s * 45, s * 35, s * 235, s * 4));

    auto button = [this](int tag, const QRectF &frame, const QString &image) {
        auto *b = new PlainButton(m_viewTextField);
        b->setTag(tag);
        b->setFocusPolicy(Qt::NoFocus);
        b->setBackgroundImage(Resources::image(image));
        FrameQuick::setFrame(b, frame);
        connect(b, &PlainButton::clicked, this, [this, b] { btnClick01(b); });
        return b;
    };
    m_btnRecording = button(kTagVoice, QRectF(s * 5, s * 2.5, s * 40, s * 40), QStringLiteral("Chat03.png"));
    m_btnExpression = button(kTagEmoticon, QRectF(s * 245, s * 2.5, s * 35, s * 35), QStringLiteral("Chat06.png"));
    m_btnSend = button(kTagPhoto, QRectF(s * 280, s * 2.5, s * 40, s * 40), QStringLiteral("Chat01.png"));

    m_textView = new ChatInputTextEdit(m_viewTextField);
    m_textView->setFont(VornFontHelper::systemFont(16));
    m_textView->setStyleSheet(QStringLiteral("background: transparent;"));
    FrameQuick::setFrame(m_textView, QRectF(s * 47, s * 10, s * 203, s * 25));
    connect(m_textView, &ChatInputTextEdit::sendKey, this, [this] { sendText(); });
    connect(m_textView, &QPlainTextEdit::textChanged, this, [this] { textChanged(); });

    m_btnPress = new ChatHoldButton(m_viewTextField);
    m_btnPress->setFocusPolicy(Qt::NoFocus);
    m_btnPress->setTitle(QStringLiteral("按住 说话"));
    m_btnPress->setTitleColor(Qt::lightGray);
    m_btnPress->setFont(VornFontHelper::systemFont(14));
    m_btnPress->setBackgroundImage(Resources::image(QStringLiteral("Chat08.png")));
    m_btnPress->setBackgroundImage(Resources::image(QStringLiteral("Chat16.png")), PlainButton::Highlighted);
    FrameQuick::setFrame(m_btnPress, QRectF(s * 45, s * 7.5, s * 235, s * 30));
    connect(m_btnPress, &ChatHoldButton::touchDown, this, [this] { btnClick03(); });
    connect(m_btnPress, &ChatHoldButton::touchUpInside, this, [this] { btnClick04(); });
    connect(m_btnPress, &ChatHoldButton::touchDragOutside, this, [this] { btnClick05(); });
    connect(m_btnPress, &ChatHoldButton::touchUpOutside, this, [this] { btnClick06(); });
    connect(m_btnPress, &ChatHoldButton::touchDragInside, this, [this] { btnClick07(); });
    m_btnPress->hide();

    NotificationCenter::defaultCenter().addObserver(
        this, KeyboardMonitor::kWillShowNotification,
        [this](const QVariant &info) { keyboardWillShow(info.toMap().value("height").toDouble()); });
}

void ChatViewController::buildEmoticonPanel()
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    const double s = ChatGeometry::scale();
    m_arrExpression = ChatPublicClass::expressionNames();
    m_scrollView = new ScrollView(this);
    whiteBackground(m_scrollView);
    FrameQuick::setFrame(m_scrollView, QRectF(0, h, w, s * 130));
    for (int i = 0; i < m_arrExpression.size(); ++i) {
        auto *b = new PlainButton;
        b->setTag(kTagFirstEmoticon + i);
        b->setFocusPolicy(Qt::NoFocus);
        b->setBackgroundImage(Resources::image(ChatPublicClass::emoticonImageName(i)));
        m_scrollView->addSubview(b, QRectF((i % 7) * 45 * s + 15, (i / 7) * 45 * s + 10, s * 22, s * 22));
        connect(b, &PlainButton::clicked, this, [this, b] { btnClick01(b); });
        m_emoticonButtons.append(b);
    }
}

void ChatViewController::buildRecordOverlay()
{
    const double s = ChatGeometry::scale();
    m_viewRecord = new QWidget(this);
    FrameQuick::setFrame(m_viewRecord, QRectF(s * 80, s * 160, s * 160, s * 160));
    m_viewRecord->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imgRecord = new ImageView(Resources::image(QStringLiteral("Chat12.png")), m_viewRecord);
    FrameQuick::setFrame(m_imgRecord, QRectF(0, 0, s * 160, s * 160));
    m_imgPercentage = new BottomImageView(Resources::image(QStringLiteral("Chat15.png")), m_viewRecord);
    FrameQuick::setFrame(m_imgPercentage, QRectF(s * 100, s * 28, s * 24, s * 76));
    m_imgPercentage->hide();
    m_viewRecord->hide();
}

PlainButton *ChatViewController::emoticonButton(int index) const
{
    return index >= 0 && index < m_emoticonButtons.size() ? m_emoticonButtons.at(index) : nullptr;
}

// ---- The list ---------------------------------------------------------------

void ChatViewController::setRows(const QList<ChatInfo> &records)
{
    m_arrData.clear();
    m_arrData.reserve(records.size());
    m_oldestId.reset();
    for (ChatInfo info : records) {
        // A picture stored without its small picture: made once from the picture.
        if (info.strMessageType == u"3" && info.strSmallImage.isEmpty() && info.strBigImage.isEmpty() &&
            !info.ID.isEmpty())
            info.strBigImage = ChatDBManage::shareChatDBManage().mediaOf(info.ID.toLongLong()).bigImage;
        ChatRow row = ChatRow::rowFor(info);
        if (row.madeSmall) {
            ChatInfo small;
            small.ID = row.info.ID;
            small.strSmallImage = row.info.strSmallImage;
            ChatDBManage::shareChatDBManage().modifySmallImg(small);
        }
        if (!m_oldestId && !row.info.ID.isEmpty())
            m_oldestId = row.info.ID.toLongLong();
        m_arrData.append(std::move(row));
    }
}

bool ChatViewController::isHeaderShown() const
{
    return m_header && m_header->isVisibleTo(m_tableView) && m_header->height() > 0;
}

void ChatViewController::setHeaderShown(bool shown)
{
    const double s = ChatGeometry::scale();
    m_header->resize(m_header->width(), shown ? int(std::lround(s * 40)) : 0);
    m_header->setVisible(shown);
    m_tableView->reloadData();
}

void ChatViewController::loadData()
{
    fetchHistory(text(m_dicDataLast, "unread"), true);
}

void ChatViewController::pushNotification(const QVariant &object)
{
    const QJsonObject message = object.toJsonObject();
    fetchHistory(JsonConvert::toText(message.value(QStringLiteral("unread"))), false);
}

void ChatViewController::fetchHistory(const QString &unread, bool opening)
{
    ZepHttpRequest request(ChatServer::historyURL());
    request.setPostValue(text(m_dicDataLast, "f_id"), QStringLiteral("f_id"));
    request.setPostValue(QStringLiteral("2"), QStringLiteral("is_member"));
    request.setPostValue(ChatDBManage::shareChatDBManage().getLastIDWithID(partnerId()), QStringLiteral("readid"));
    request.setPostValue(unread, QStringLiteral("unread"));

    ScreenRequest::Options options;
    options.overlay = false;
    // The fetched messages are stored whatever became of the screen; voice
    // notes and pictures are prepared off the UI thread.
    QPointer<ChatViewController> self(this);
    options.always = [self](const std::optional<QJsonObject> &answer) {
        if (!answer || JsonConvert::toInt(answer->value(QStringLiteral("status"))) != 0)
            return;
        const QJsonArray list = answer->value(QStringLiteral("volist")).toArray();
        ChatImport::importServerList(list, &ChatDBManage::shareChatDBManage(), [self] {
            if (self)
                self->showNewestPage();
        });
    };
    ++m_inFlight;
    ScreenRequest::send(
        this, request,
        [this, opening](const std::optional<QJsonObject> &answer) {
            --m_inFlight;
            if (!opening)
                return;
            if (!answer) {
                AlertService::instance().showMessage(QString());
                return;
            }
            if (JsonConvert::toInt(answer->value(QStringLiteral("status"))) != 0) {
                const QString msg = JsonConvert::toText(answer->value(QStringLiteral("msg")));
                if (msg != u"查询不到信息")
                    AlertService::instance().showMessage(msg);
            }
        },
        [this] {
            --m_inFlight;
            AlertService::instance().showMessage(QStringLiteral("数据请求失败"));
        },
        options);
}

void ChatViewController::readPage(qint64 beforeId, std::function<void(const ChatDBManage::PageRead &)> apply)
{
    QPointer<ChatViewController> self(this);
    const QString path = ChatDBManage::shareChatDBManage().path();
    const qint64 partner = partnerId();
    const qint64 staff = staffId();
    ChatWorkQueue::instance().submit([self, path, partner, staff, beforeId, apply]() -> ChatWorkQueue::Apply {
        const ChatDBManage::PageRead read = ChatDBManage::readPage(path, partner, staff, beforeId);
        return [self, read, apply] {
            if (self)
                apply(read);
        };
    });
}

void ChatViewController::showNewestPage()
{
    readPage(0, [this](const ChatDBManage::PageRead &read) {
        setRows(read.rows.value_or(QList<ChatInfo>()));
        m_intPage = 1;
        setHeaderShown(read.more);
        m_tableView->reloadData();
        afterReload();
    });
}

void ChatViewController::afterReload()
{
    if (m_tableView->contentSize().height() < FrameQuick::height(m_tableView))
        viewTextShowWithKeyBoardHeight(m_floatKeyBoardHeight);
    else
        scrollTableViewToEnd(true);
}

void ChatViewController::showOlderPage()
{
    ++m_intPage;
    if (!m_oldestId) {
        setHeaderShown(false);
        return;
    }
    // One older page at a time.
    if (m_readingOlder)
        return;
    m_readingOlder = true;
    readPage(*m_oldestId, [this](const ChatDBManage::PageRead &read) {
        m_readingOlder = false;
        const int n = read.rows ? int(read.rows->size()) : 0;
        if (n == 0) {
            setHeaderShown(false);
            return;
        }
        QList<ChatRow> shown = std::move(m_arrData);
        setRows(*read.rows);
        m_arrData += shown;
        setHeaderShown(read.more);
        m_tableView->reloadData();
        // The row that was first stays where the eye is: at the top.
        const QRectF first = m_tableView->rectForRow({0, n});
        m_tableView->setContentOffset(
            QPointF(0, qBound(m_tableView->minOffset().y(), first.top(), m_tableView->maxOffset().y())));
    });
}

void ChatViewController::scrollTableViewToEnd(bool animated)
{
    if (!m_tableView || m_arrData.isEmpty())
        return;
    const QRectF last = m_tableView->rectForRow({0, int(m_arrData.size()) - 1});
    const double y = last.bottom() - FrameQuick::height(m_tableView);
    m_tableView->setContentOffset(QPointF(0, qBound(m_tableView->minOffset().y(), y, m_tableView->maxOffset().y())),
                                  animated);
}

void ChatViewController::addChatDataToDB(const ChatInfo &message)
{
    // Shown all the same; the read mark stays below it, so a later fetch stores it.
    if (!ChatDBManage::shareChatDBManage().addChatRecord(message))
        AlertService::instance().showMessage(ChatDBManage::kNotStoredMessage);
    qint64 limit = ChatGeometry::kSeparatorGap;
    for (auto it = m_arrData.crbegin(); it != m_arrData.crend(); ++it) {
        if (it->info.strMessageType == u"4") {
            limit = JsonConvert::leadingInteger(it->info.strTime) + ChatGeometry::kSeparatorGap;
            break;
        }
    }
    if (limit < JsonConvert::leadingInteger(message.strTime)) {
        ChatInfo separator;
        separator.strMessageType = QStringLiteral("4");
        separator.strTime = message.strTime;
        m_arrData.append(ChatRow::rowFor(separator));
    }
    m_arrData.append(ChatRow::rowFor(message));
    m_tableView->reloadData();
    afterReload();
}

int ChatViewController::numberOfRows(TableView *, int)
{
    return int(m_arrData.size());
}

double ChatViewController::heightForRow(TableView *, const IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_arrData.size())
        return 0;
    return m_arrData.at(indexPath.row).height;
}

TableViewCell *ChatViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell =
        static_cast<ChatMessageTableViewCell *>(table->dequeueReusableCell(ChatMessageTableViewCell::kReuseIdentifier));
    if (!cell) {
        cell = new ChatMessageTableViewCell;
        PlainButton *picture = cell->pictureButton();
        PlainButton *voice = cell->voiceButton();
        connect(picture, &PlainButton::clicked, this, [this, picture] { btnClick02(picture); });
        connect(voice, &PlainButton::clicked, this, [this, voice] { btnClick08(voice); });
    }
    if (indexPath.row >= 0 && indexPath.row < m_arrData.size()) {
        const ChatMessageTableViewCell::Avatars avatars{text(m_dicDataLast, "picurl"),
                                                        JsonConvert::toText(m_dicUser.value(QStringLiteral("picurl")))};
        cell->refresh(m_arrData.at(indexPath.row), indexPath.row, avatars, DisplaySize::width());
        if (m_isPlay && m_btnPlay == cell->voiceButton())
            m_btnPlay = nullptr;
    }
    return cell;
}

void ChatViewController::btnClick01(PlainButton *button)
{
    if (!button)
        return;
    const int tag = button->tag();
    const double s = ChatGeometry::scale();
    switch (tag) {
    case kTagBack:
        back();
        return;
    case kTagMore:
        showOlderPage();
        return;
    case kTagVoice:
        if (m_intState == kVoice)
            viewTextInitialStateToType(2);
        else
            viewTextInitialStateToType(3);
        return;
    case kTagEmoticon:
        if (m_intState == kEmoticons) {
            m_textView->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (m_intState == kVoice) {
            // The panel writes into the text: the text comes back with it.
            m_btnPress->hide();
            m_textView->show();
            m_imgLineBG->show();
            m_btnRecording->setBackgroundImage(Resources::image(QStringLiteral("Chat03.png")));
        }
        {
            const QTextCursor cursor = m_textView->textCursor();
            m_rangeSelect = {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
        }
        viewTextShowWithKeyBoardHeight(s * 130);
        m_intState = kEmoticons;
        return;
    case kTagPhoto:
        if (m_intState != kVoice)
            viewTextInitialStateToType(2);
        m_addImgView->show();
        return;
    default:
        if (tag >= kTagFirstEmoticon && tag < kTagFirstEmoticon + ChatPublicClass::kEmoticonCount)
            putEmoticon(tag - kTagFirstEmoticon);
        return;
    }
}

void ChatViewController::btnClick02(PlainButton *button)
{
    if (!button)
        return;
    bool ok = false;
    const int row = button->title().toInt(&ok);
    if (!ok || row < 0 || row >= m_arrData.size())
        return;
    const ChatInfo &info = m_arrData.at(row).info;
    const QString big = !info.strBigImage.isEmpty() || info.ID.isEmpty()
                            ? info.strBigImage
                            : ChatDBManage::shareChatDBManage().mediaOf(info.ID.toLongLong()).bigImage;
    QPointer<ChatViewController> self(this);
    // A received picture may be large: decoded off the UI thread.
    ChatWorkQueue::instance().submit([self, big]() -> ChatWorkQueue::Apply {
        const QImage image = ChatPictures::decodeBase64(big);
        return [self, image] {
            if (!self)
                return;
            self->m_imgViewShowBig->setImage(QPixmap::fromImage(image));
            self->m_imgViewShowBig->show();
            self->m_imgViewShowBig->raise();
        };
    });
}

void ChatViewController::tap2()
{
    m_imgViewShowBig->hide();
}

bool ChatViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_imgViewShowBig && event->type() == QEvent::MouseButtonRelease) {
        tap2();
        return true;
    }
    return ViewController::eventFilter(watched, event);
}

void ChatViewController::btnClick08(PlainButton *button)
{
    Log::line(QStringLiteral("播放录音"));
    if (m_isPlay) {
        m_player->stop();
        m_isPlay = false;
        if (m_btnPlay)
            if (auto *icon = m_btnPlay->findChild<ImageView *>())
                icon->stopAnimating();
        return;
    }
    if (!button)
        return;
    bool ok = false;
    const int row = button->title().toInt(&ok);
    if (!ok || row < 0 || row >= m_arrData.size())
        return;
    const ChatInfo &info = m_arrData.at(row).info;
    const QString audio = !info.strAudio.isEmpty() || info.ID.isEmpty()
                              ? info.strAudio
                              : ChatDBManage::shareChatDBManage().mediaOf(info.ID.toLongLong()).audio;
    const AudioPlay::Result result = m_player->playWithData(QByteArray::fromBase64(audio.toLatin1()));
    if (result != AudioPlay::Result::Playing) {
        // Nothing plays, so nothing animates: the person is told why.
        if (const QString text = AudioPlay::resultText(result); !text.isEmpty())
            TarnShowView::showView(this, text);
        return;
    }
    m_btnPlay = button;
    m_isPlay = true;
    if (auto *icon = button->findChild<ImageView *>()) {
        const bool mine = FrameQuick::left(button) > ChatGeometry::scale() * 55;
        const QStringList names = mine ? QStringList{"Chat22.png", "Chat23.png", "Chat24.png"}
                                       : QStringList{"Chat19.png", "Chat20.png", "Chat21.png"};
        QList<QPixmap> frames;
        for (const QString &name : names)
            frames.append(Resources::image(name));
        icon->setAnimationImages(frames);
        icon->setAnimationDuration(1000);
        icon->startAnimating();
    }
}

void ChatViewController::playFinish()
{
    m_isPlay = false;
    if (m_btnPlay)
        if (auto *icon = m_btnPlay->findChild<ImageView *>())
            icon->stopAnimating();
}

void ChatViewController::playFailed()
{
    playFinish();
    TarnShowView::showView(this, AudioPlay::resultText(AudioPlay::Result::NoSpeaker));
}

void ChatViewController::back()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    m_player->stop();
    m_record->cancel();
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

// ---- The input bar ------------------------------------------------------------

void ChatViewController::keyboardWillShow(double height)
{
    if (!m_textView || !m_textView->hasFocus())
        return;
    m_floatKeyBoardHeight = height;
    viewTextShowWithKeyBoardHeight(height);
    m_intState = kKeyboard;
}

double ChatViewController::moreHeight() const
{
    return ChatGeometry::moreHeight(m_textView->toPlainText(), FrameQuick::width(m_textView));
}

void ChatViewController::apply(const ChatGeometry::InputLayout &layout, std::optional<double> panelY)
{
    struct Move
    {
        QPointer<QWidget> view;
        QRectF from;
        QRectF to;
    };
    QList<Move> moves;
    auto move = [&](QWidget *view, const QRectF &to) { moves.append({view, FrameQuick::frame(view), to}); };
    if (layout.viewAllY) {
        QRectF all = FrameQuick::frame(m_viewAll);
        all.moveTop(*layout.viewAllY);
        move(m_viewAll, all);
    }
    move(m_tableView, layout.list);
    move(m_viewTextField, layout.bar);
    QRectF textFrame = FrameQuick::frame(m_textView);
    textFrame.setHeight(layout.textHeight);
    move(m_textView, textFrame);
    QRectF lineFrame = FrameQuick::frame(m_imgLineBG);
    lineFrame.moveTop(layout.lineY);
    move(m_imgLineBG, lineFrame);
    if (panelY) {
        QRectF panel = FrameQuick::frame(m_scrollView);
        panel.moveTop(*panelY);
        move(m_scrollView, panel);
    }
    Ticker::cancel(m_layoutAnimation);
    m_layoutAnimation = Ticker::animate(this, 250, [moves](double t) {
        for (const Move &m : moves) {
            if (!m.view)
                continue;
            const QRectF f(m.from.x() + (m.to.x() - m.from.x()) * t, m.from.y() + (m.to.y() - m.from.y()) * t,
                           m.from.width() + (m.to.width() - m.from.width()) * t,
                           m.from.height() + (m.to.height() - m.from.height()) * t);
            FrameQuick::setFrame(m.view, t >= 1 ? m.to : f);
        }
    });
}

void ChatViewController::viewTextShowWithKeyBoardHeight(double k)
{
    const double s = ChatGeometry::scale();
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    const double a = moreHeight();
    const bool panel = std::abs(k - s * 130) < 1e-9;
    const ChatGeometry::InputLayout layout =
        ChatGeometry::aboveKeyboard(k, a, m_tableView->contentSize().height(), FrameQuick::height(m_tableView), w, h);
    std::optional<double> panelY;
    if (panel) {
        panelY = h - k;
        if (m_intState == kKeyboard)
            m_textView->clearFocus();
    } else if (m_intState == kEmoticons) {
        m_btnExpression->setBackgroundImage(Resources::image(QStringLiteral("Chat06.png")));
        panelY = h;
    }
    apply(layout, panelY);
    scrollTableViewToEnd(false);
    if (panel)
        m_btnExpression->setBackgroundImage(Resources::image(QStringLiteral("Chat02.png")));
    if (a >= 57) {
        QScrollBar *bar = m_textView->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

void ChatViewController::viewTextInitialStateToType(int type)
{
    const double w = DisplaySize::width();
    const double h = DisplaySize::height();
    m_floatKeyBoardHeight = 0;
    m_textView->clearFocus();
    if (type == 2) {
        m_intState = kRest;
        m_btnPress->hide();
        m_textView->show();
        m_imgLineBG->show();
        m_btnRecording->setBackgroundImage(Resources::image(QStringLiteral("Chat03.png")));
        m_btnExpression->setBackgroundImage(Resources::image(QStringLiteral("Chat06.png")));
        const QTextCursor cursor = m_textView->textCursor();
        m_rangeSelect = {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
        apply(ChatGeometry::atRest(false, moreHeight(), w, h), h);
        scrollTableViewToEnd(false);
    } else if (type == 3) {
        m_intState = kVoice;
        m_btnPress->show();
        m_textView->hide();
        m_imgLineBG->hide();
        m_btnRecording->setBackgroundImage(Resources::image(QStringLiteral("Chat02.png")));
        m_btnExpression->setBackgroundImage(Resources::image(QStringLiteral("Chat06.png")));
        apply(ChatGeometry::atRest(true, 0, w, h), h);
    }
}

void ChatViewController::tap()
{
    if (m_intState == kKeyboard || m_intState == kEmoticons)
        viewTextInitialStateToType(2);
}

void ChatViewController::textChanged()
{
    if (m_settingText)
        return;
    viewTextShowWithKeyBoardHeight(m_floatKeyBoardHeight);
}

void ChatViewController::putEmoticon(int index)
{
    const QString name = ChatPublicClass::emoticonImageName(index);
    const QString current = m_textView->toPlainText();
    QString next;
    if (!current.isEmpty() && m_rangeSelect.location < current.size())
        next = current.left(m_rangeSelect.location) + u'[' + name + u']' + current.mid(m_rangeSelect.location);
    else
        next = current + u'[' + name + u']';
    m_settingText = true;
    m_textView->setPlainText(next);
    m_settingText = false;
    m_rangeSelect.location += 4;
    m_rangeSelect.length = 0;
    viewTextShowWithKeyBoardHeight(ChatGeometry::scale() * 130);
}

void ChatViewController::sendText()
{
    ChatInfo message;
    message.strMessageType = QStringLiteral("1");
    message.strTime = nowText();
    message.strSenderUserID = text(m_dicDataLast, "mid");
    message.strReceiverUserID = JsonConvert::toText(m_dicUser.value(QStringLiteral("id")));
    message.strContent = m_textView->toPlainText();
    postData(message);
    m_settingText = true;
    m_textView->clear();
    m_settingText = false;
    m_rangeSelect = {};
    viewTextShowWithKeyBoardHeight(m_floatKeyBoardHeight);
}

void ChatViewController::restoreText(const ChatInfo &message)
{
    // The words are not lost when the input is still empty.
    if (message.strMessageType != u"1" || !m_textView->toPlainText().isEmpty())
        return;
    m_settingText = true;
    m_textView->setPlainText(message.strContent);
    m_settingText = false;
    viewTextShowWithKeyBoardHeight(m_floatKeyBoardHeight);
}

void ChatViewController::postData(const ChatInfo &message)
{
    if ((message.strMessageType == u"1" && message.strContent.isEmpty()) ||
        (message.strMessageType == u"2" && message.strAudio.isEmpty()) ||
        (message.strMessageType == u"3" && message.strBigImage.isEmpty()))
        return;
    QPointer<ChatViewController> self(this);
    ++m_inFlight;
    ChatSendRequest::post(
        ChatServer::sendURL(), ChatSendRequest::fieldsFor(message),
        [self, message](const QString &answer) {
            if (self)
                --self->m_inFlight;
            QJsonObject object;
            const ChatSendRequest::Verdict verdict = ChatSendRequest::judge(answer, &object);
            if (self && verdict != ChatSendRequest::Verdict::Accepted) {
                // The answer check's alerts and console lines.
                HTTPRequest::TestDic(answer);
                // Nothing was sent: the words go back into the input.
                self->restoreText(message);
                return;
            }
            if (verdict != ChatSendRequest::Verdict::Accepted)
                return;
            ChatInfo accepted = message;
            accepted.strChatID = JsonConvert::toText(object.value(QStringLiteral("id")));
            accepted.strState = QStringLiteral("2");
            const QString amr = accepted.strAudio;
            accepted.strAudio.clear();
            // Stored even when the screen has gone; shown only while it lives.
            auto store = [self](const ChatInfo &record) {
                if (self)
                    self->addChatDataToDB(record);
                else if (!ChatDBManage::shareChatDBManage().addChatRecord(record))
                    AlertService::instance().showMessage(ChatDBManage::kNotStoredMessage);
            };
            if (accepted.strMessageType != u"2") {
                ChatWorkQueue::instance().submitMain([store, accepted] { store(accepted); });
                return;
            }
            ChatWorkQueue::instance().submit([store, accepted, amr]() mutable -> ChatWorkQueue::Apply {
                QStringList log;
                const QByteArray wav =
                    decodeAmrToWav(QByteArray::fromBase64(amr.toLatin1()), &log).value_or(QByteArray());
                accepted.strAudio = QString::fromLatin1(wav.toBase64());
                return [store, accepted, log] {
                    writeLog(log);
                    store(accepted);
                };
            });
        },
        [self, message](const QUrl &url, const QString &error) {
            if (self)
                --self->m_inFlight;
            if (!self) {
                Log::line(QStringLiteral("%1 %2").arg(url.toString(), error));
                return;
            }
            HTTPRequest::error(url, error);
            self->restoreText(message);
        });
}

// ---- Voice notes ----------------------------------------------------------------

void ChatViewController::btnClick03()
{
    Log::line(QStringLiteral("开始录音"));
    if (const std::optional<RecordFault> fault = m_record->start()) {
        // No overlay and no level bar for a recording that never started.
        TarnShowView::showView(this, AudioRecord::faultText(*fault));
        return;
    }
    m_viewRecord->show();
    m_viewRecord->raise();
    // Silence until the first level comes, not a bar left from before.
    FrameQuick::setFrame(m_imgPercentage, ChatGeometry::levelBarFrame(0));
    m_imgPercentage->show();
    m_imgRecord->setTag(0);
}

void ChatViewController::recordSound(float level)
{
    FrameQuick::setFrame(m_imgPercentage, ChatGeometry::levelBarFrame(level));
}

void ChatViewController::recordFailed(RecordFault fault)
{
    resetRecordOverlay();
    // A full disk is said as storage, the same alert as at the release.
    if (fault == RecordFault::CannotSave) {
        AlertService::instance().showMessage(kStorageFullForRecording);
        return;
    }
    TarnShowView::showView(this, AudioRecord::faultText(fault));
}

bool ChatViewController::holdIsRecording() const
{
    // Hidden: nothing started, or the recording failed while held.
    return !m_viewRecord->isHidden();
}

void ChatViewController::resetRecordOverlay()
{
    m_viewRecord->hide();
    m_imgPercentage->show();
    m_imgRecord->setImage(Resources::image(QStringLiteral("Chat12.png")));
    m_imgRecord->setTag(0);
}

void ChatViewController::btnClick05()
{
    if (!holdIsRecording() || m_imgRecord->tag() != 0)
        return;
    Log::line(QStringLiteral("手指上划取消录音"));
    m_imgPercentage->hide();
    m_imgRecord->setTag(1);
    m_imgRecord->setImage(Resources::image(QStringLiteral("Chat13.png")));
}

void ChatViewController::btnClick07()
{
    if (!holdIsRecording() || m_imgRecord->tag() != 1)
        return;
    Log::line(QStringLiteral("滑入继续录音"));
    m_imgPercentage->show();
    m_imgRecord->setImage(Resources::image(QStringLiteral("Chat12.png")));
    m_imgRecord->setTag(0);
}

void ChatViewController::btnClick06()
{
    if (!holdIsRecording())
        return;
    Log::line(QStringLiteral("取消录音"));
    resetRecordOverlay();
    m_record->cancel();
}

void ChatViewController::btnClick04()
{
    if (!holdIsRecording())
        return;
    Log::line(QStringLiteral("放开保存录音"));
    const std::optional<AudioRecordResult> result = m_record->finish();
    if (!result && m_record->storageFull()) {
        m_viewRecord->hide();
        AlertService::instance().showMessage(kStorageFullForRecording);
        return;
    }
    if (!result) {
        m_btnPress->setEnabled(false);
        m_imgPercentage->hide();
        m_imgRecord->setImage(Resources::image(QStringLiteral("Chat14.png")));
        Ticker::after(this, 1500, [this] { hiddenRecord(); });
        return;
    }
    m_viewRecord->hide();
    ChatInfo message;
    message.strMessageType = QStringLiteral("2");
    message.strTime = nowText();
    message.strSenderUserID = text(m_dicDataLast, "mid");
    message.strReceiverUserID = JsonConvert::toText(m_dicUser.value(QStringLiteral("id")));
    message.strAudioDuration = result->duration;
    QPointer<ChatViewController> self(this);
    // A two-minute note takes a third of a second to encode: off the UI thread.
    ChatWorkQueue::instance().submit([self, message, data = result->data]() mutable -> ChatWorkQueue::Apply {
        QStringList log;
        const std::optional<QByteArray> amr = encodeCafToAmr(data, 1, 16, &log);
        return [self, message, log, amr]() mutable {
            writeLog(log);
            if (!self)
                return;
            if (!amr || amr->size() <= 6) {
                AlertService::instance().showMessage(QStringLiteral("录音无法编码，未发送"));
                return;
            }
            message.strAudio = QString::fromLatin1(amr->toBase64());
            self->postData(message);
        };
    });
}

void ChatViewController::hiddenRecord()
{
    resetRecordOverlay();
    m_btnPress->setEnabled(true);
}

// ---- Photos ------------------------------------------------------------------------

void ChatViewController::addImgViewSelectImg(const QImage &image)
{
    ChatInfo message;
    message.strMessageType = QStringLiteral("3");
    message.strTime = nowText();
    message.strSenderUserID = text(m_dicDataLast, "mid");
    message.strReceiverUserID = JsonConvert::toText(m_dicUser.value(QStringLiteral("id")));
    QPointer<ChatViewController> self(this);
    ChatWorkQueue::instance().submit([self, message, image]() mutable -> ChatWorkQueue::Apply {
        const std::optional<ChatPictures::Encoded> encoded = ChatPictures::encodePhoto(image);
        return [self, message, encoded]() mutable {
            if (!self)
                return;
            if (!encoded) {
                AlertService::instance().showMessage(QStringLiteral("照片无法编码，未发送"));
                return;
            }
            message.strBigImage = encoded->big;
            message.strSmallImage = encoded->small;
            self->postData(message);
        };
    });
}
