#include "repair/VornListDetailViewController.h"

#include "core/LoginRecord.h"
#include "core/StatusAnswer.h"
#include "core/Verification.h"
#include "core/ZepHttpRequest.h"
#include "device/AlertService.h"
#include "device/Dialer.h"
#include "device/Log.h"
#include "device/NotificationCenter.h"
#include "device/Resources.h"
#include "repair/Money.h"
#include "repair/OrderDetailLook.h"
#include "repair/VornListDetailReplyCell.h"
#include "ui/DesignScale.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/NavBarView.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnRefreshView.h"
#include "ui/TarnShowView.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "ui/VornImageDisplayView.h"
#include "ui/VornPageController.h"
#include "viewkit/DisplaySize.h"
#include "viewkit/GestureRecognizers.h"
#include "viewkit/ImageView.h"
#include "viewkit/KeyboardMonitor.h"
#include "viewkit/NavigationController.h"
#include "viewkit/PlainButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QThreadPool>

namespace {
VornListDetailViewController::AudioOutputFactory &outputFactory()
{
    static VornListDetailViewController::AudioOutputFactory factory;
    return factory;
}

void placeRow(QWidget *card, const OrderDetailLook::Row &row, QLabel **valueOut = nullptr)
{
    auto *caption = ViewPlacement::plainLabel(card, VornFontHelper::fontFor28(), QColor(128, 128, 128),
                                              Qt::AlignLeft | Qt::AlignVCenter);
    caption->setText(row.caption);
    FrameQuick::setFrame(caption, row.captionFrame);
    auto *value = ViewPlacement::plainLabel(card, VornFontHelper::fontFor28(), Qt::black,
                                            row.wraps ? Qt::AlignLeft | Qt::AlignTop : Qt::AlignLeft | Qt::AlignVCenter,
                                            row.wraps ? 0 : 1);
    value->setText(row.value);
    FrameQuick::setFrame(value, row.valueFrame);
    if (valueOut)
        *valueOut = value;
}
}

VornListDetailViewController::VornListDetailViewController(QWidget *parent) : ViewController(parent)
{
    NotificationCenter::defaultCenter().addObserver(this, kNotification,
                                                    [this](const QVariant &) { refreshNotification(); });
}

VornListDetailViewController::~VornListDetailViewController()
{
    stopObserving();
    qApp->removeEventFilter(this);
    if (m_playAudio) {
        m_playAudio->setDelegate(nullptr);
        m_playAudio->stop();
    }
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void VornListDetailViewController::setAudioOutputFactoryForTesting(AudioOutputFactory factory)
{
    outputFactory() = std::move(factory);
}

void VornListDetailViewController::stopObserving()
{
    NotificationCenter::defaultCenter().removeObserver(this, kNotification);
}

void VornListDetailViewController::viewDidLoad()
{
    const double W = DisplaySize::width(), H = DisplaySize::height();
    setBackgroundColor(VornColorHelper::colorForViewControllerBackground());

    m_navBar = NavBarView::addTo(this, QStringLiteral("订单详情"), [this] { btnClick(kTagBack); });

    m_tableView = new TableView(this);
    FrameQuick::setFrame(m_tableView, QRectF(0, 64, W, H - 64 - 50));
    QPalette pal = m_tableView->palette();
    pal.setColor(QPalette::Window, VornColorHelper::colorForViewControllerBackground());
    m_tableView->setPalette(pal);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();

    buildCommentView();
    refreshUI();

    m_refreshView = new TarnRefreshView;
    m_refreshView->addWithScrollView(m_tableView, [this] { loadData(); });
    m_refreshView->loadDataRefresh();

    connect(&KeyboardMonitor::instance(), &KeyboardMonitor::keyboardWillShow, this,
            [this](double height, int ms) { keyboardWillShow(height, ms); });
    connect(&KeyboardMonitor::instance(), &KeyboardMonitor::keyboardWillHide, this,
            [this](double, int ms) { keyboardWillHide(ms); });
    // A tap anywhere on the screen puts the keyboard away.
    qApp->installEventFilter(this);
}

void VornListDetailViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_playAudio)
        m_playAudio->stop();
    m_playWhenReady = false;
    syncVoiceIcon();
}

bool VornListDetailViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && m_commentTextView && m_commentTextView->hasFocus()) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->isWindowType() == false && isAncestorOf(w) && !m_commentView->isAncestorOf(w))
            KeyboardDown();
    }
    if (watched == m_commentTextView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The Send key: the reply goes out and no line break is typed.
            const QString text = m_commentTextView->toPlainText();
            replyWithContent(text);
            m_commentTextView->clear();
            m_commentTextView->clearFocus();
            updatePlaceholder();
            return true;
        }
    }
    return ViewController::eventFilter(watched, event);
}

void VornListDetailViewController::refreshNotification()
{
    loadData();
}

void VornListDetailViewController::loadData()
{
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Repair/orderDetail")));
    request.setPostValue(m_listID, QStringLiteral("id"));
    const quint64 serial = ++m_loadSerial;
    auto finish = [this, serial] {
        // Only the newest load ends the header.
        if (serial == m_loadSerial && m_refreshView)
            m_refreshView->endRefresh();
    };
    // The answer comes in once the header is open.
    auto whenOpen = [this](std::function<void()> apply) {
        if (m_refreshView)
            m_refreshView->whenOpen(std::move(apply));
        else
            apply();
    };
    ScreenRequest::send(
        this, request,
        [this, serial, finish, whenOpen](const std::optional<QJsonObject> &answer) {
            whenOpen([this, serial, finish, answer] { applyOrder(serial, answer, finish); });
        },
        [finish, whenOpen] {
            whenOpen([finish] {
                finish();
                AlertService::instance().showMessage(QStringLiteral("获取订单失败"));
            });
        });
    // The overlay holds the screen, not the way out: a long answer (a voice
    // description) must not keep the back button from working.
    if (m_navBar)
        m_navBar->raise();
}

void VornListDetailViewController::applyOrder(quint64 serial, const std::optional<QJsonObject> &answer,
                                              const std::function<void()> &finish)
{
    if (serial != m_loadSerial)
        return; // a newer load is on its way
    if (answer && StatusAnswer(*answer).isSuccess()) {
        const QJsonValue info = answer->value(QStringLiteral("info"));
        VornListDetailModel order = JsonModel::fromJson<VornListDetailModel>(info.toObject());
        if (order.uinfo)
            m_telPhone = order.uinfo->userid;
        m_dataDictionary = order;
        m_replyArray = order.reply_list;
        refreshUI();
        m_tableView->reloadData();
    } else {
        ScreenRequest::alertRefusal(answer);
        refreshUI();
    }
    finish();
}

void VornListDetailViewController::refreshUI()
{
    buildHeader();
    buildBottomBar();
}

void VornListDetailViewController::buildHeader()
{
    const double W = DisplaySize::width();
    const VornListDetailModel &order = m_dataDictionary;
    const OrderDetailLook::Header look = OrderDetailLook::header(order, W);

    auto *header = new FilledView(VornColorHelper::colorForViewControllerBackground());
    header->resize(int(W), qRound(look.height));
    m_viewPayStatus = nullptr;
    m_stateLabel = m_timeLabel = m_moneyLabel = nullptr;
    m_buttonChangeMoney = nullptr;
    m_repairProject = nullptr;
    m_faultDescription = nullptr;
    m_photos.clear();
    m_photoUrls.clear();

    if (look.band > 0) {
        m_viewPayStatus = new FilledView(OrderDetailLook::bandColor(order.ser_status), header);
        FrameQuick::setFrame(m_viewPayStatus, QRectF(0, 0, W, look.band));
        auto white = [&](const QRectF &frame, const QString &text) {
            auto *l = ViewPlacement::plainLabel(m_viewPayStatus, VornFontHelper::fontFor32(), Qt::white,
                                                Qt::AlignLeft | Qt::AlignVCenter);
            FrameQuick::setFrame(l, frame);
            l->setText(text);
            return l;
        };
        m_stateLabel = white(QRectF(10, 15, 100, 20), OrderDetailLook::stateText(order.ser_status));
        m_timeLabel = white(QRectF(10, 45, W - 10, 20), OrderDetailLook::orderTimeText(order.ctime));
        if (order.type == 1) {
            m_moneyLabel = white(QRectF(10, 75, 200, 20), OrderDetailLook::amountText(order));
            m_buttonChangeMoney = new PlainButton(m_viewPayStatus);
            FrameQuick::setFrame(m_buttonChangeMoney, QRectF(W - 70, 70, 60, 30));
            m_buttonChangeMoney->setBackgroundColor(QColor(234, 234, 234));
            m_buttonChangeMoney->setFont(VornFontHelper::fontFor28());
            m_buttonChangeMoney->setTitleColor(QColor(64, 64, 64));
            m_buttonChangeMoney->setTitleColor(QColor(152, 152, 152), PlainButton::Disabled);
            m_buttonChangeMoney->setTitle(OrderDetailLook::priceButtonTitle(order));
            m_buttonChangeMoney->setTag(kTagPrice);
            connect(m_buttonChangeMoney, &PlainButton::clicked, this, [this] { btnClick(kTagPrice); });
        }
    }

    m_reporterCard = new FilledView(Qt::white, header);
    FrameQuick::setFrame(m_reporterCard, QRectF(0, look.reporterTop, W, look.reporterHeight));
    for (const OrderDetailLook::Row &row : look.reporterRows)
        placeRow(m_reporterCard, row);

    m_repairCard = new FilledView(Qt::white, header);
    FrameQuick::setFrame(m_repairCard, QRectF(0, look.repairTop, W, look.repairHeight));
    m_repairTitle = ViewPlacement::plainLabel(m_repairCard, VornFontHelper::boldFontFor32(), QColor(64, 64, 64),
                                              Qt::AlignLeft | Qt::AlignVCenter);
    FrameQuick::setFrame(m_repairTitle, look.titleFrame);
    m_repairTitle->setText(look.title);
    for (qsizetype i = 0; i < look.repairRows.size(); ++i) {
        const bool description = i == look.repairRows.size() - 1;
        placeRow(m_repairCard, look.repairRows.at(i), description ? &m_faultDescription : &m_repairProject);
    }

    const QStringList paths = OrderDetailLook::photoPaths(order);
    for (qsizetype i = 0; i < look.photoFrames.size() && i < paths.size(); ++i) {
        auto *photo = new VornTapImageView(look.photoFrames.at(i), m_repairCard);
        photo->setTag(VornImageDisplayView::kBaseTag + int(i));
        photo->setT_delegate(this);
        const QString url = pictureURL(paths.at(i));
        photo->setImageUrl(QUrl(url));
        m_photos.append(photo);
        m_photoUrls.append(url);
    }

    m_voiceHeight = look.voiceHeight;
    m_voiceBubble = new ImageView(Resources::image(QStringLiteral("bubble")), m_repairCard);
    FrameQuick::setFrame(m_voiceBubble, look.bubbleFrame);
    static_cast<ImageView *>(m_voiceBubble)->setUserInteractionEnabled(true);
    m_imageView = new ImageView(Resources::image(QStringLiteral("audio003")), m_voiceBubble);
    FrameQuick::setFrame(m_imageView, QRectF(12, 10, 15, 15));
    QList<QPixmap> frames;
    for (int i = 1; i <= 3; ++i)
        frames.append(Resources::image(QStringLiteral("audio00%1").arg(i)));
    m_imageView->setAnimationImages(frames);
    m_imageView->setAnimationDuration(1000);
    m_voiceTimeLabel =
        ViewPlacement::plainLabel(m_voiceBubble, VornFontHelper::fontFor28(), Qt::white, Qt::AlignCenter);
    FrameQuick::setFrame(m_voiceTimeLabel, QRectF(120 - 50, 10, 50, 15));
    auto *tap = new TapRecognizer(m_voiceBubble);
    connect(tap, &TapRecognizer::tapped, this, [this] { PlayAudio(); });
    m_voiceBubble->setVisible(m_voiceHeight > 0);

    // The header is replaced as a whole; the table deletes the old one.
    m_header = header;
    m_tableView->setTableHeaderView(header);

    if (order.vod.isEmpty() || order.type < 1 || order.type > 2) {
        if (m_playAudio && !m_voiceSource.isEmpty())
            m_playAudio->stop();
        m_voiceSource.clear();
        m_voice = {};
        m_voiceReady = false;
        m_playWhenReady = false;
    } else {
        startVoiceDecode(order.vod);
    }
    m_voiceTimeLabel->setText(OrderVoice::lengthText(m_voiceReady ? m_voice.seconds : 0));
    syncVoiceIcon();
}

void VornListDetailViewController::buildBottomBar()
{
    const double W = DisplaySize::width(), H = DisplaySize::height();
    const double s = designScale();
    if (m_bottomBar)
        delete m_bottomBar.data();
    m_handledButton = nullptr;
    auto *bar = new FilledView(Qt::white, this);
    FrameQuick::setFrame(bar, QRectF(0, H - 50, W, 50));
    m_bottomBar = bar;
    if (m_dataDictionary.checkid == 0) {
        struct Item
        {
            int tag;
            const char *title;
            const char *icon;
        };
        const Item items[] = {{kTagCall, "联系业主", "phone"},
                              {kTagReply, "回复业主", "reply"},
                              {kTagHandled, "报修已处理", "repairProcessed"}};
        const double w = (W - 1) / 3;
        for (int i = 0; i < 3; ++i) {
            auto *item = new QWidget(bar);
            item->setProperty("tag", items[i].tag);
            FrameQuick::setFrame(item, QRectF(i * (w + 0.5), 0, w, 50));
            if (i > 0)
                FrameQuick::setFrame(new FilledView(QColor(234, 234, 234), item), QRectF(0, 0, 0.5, 50));
            auto *icon = new ImageView(Resources::image(QString::fromLatin1(items[i].icon)), item);
            FrameQuick::setFrame(icon, QRectF(20 * s, 12 * s, 20, 20));
            auto *title = ViewPlacement::plainLabel(item, VornFontHelper::fontFor24(), QColor(152, 152, 152),
                                                    Qt::AlignLeft | Qt::AlignVCenter);
            title->setText(QString::fromUtf8(items[i].title));
            FrameQuick::setFrame(title, QRectF(20 * s + 20 + 5, 12 * s, 80, 20));
            auto *tap = new TapRecognizer(item);
            const int tag = items[i].tag;
            connect(tap, &TapRecognizer::tapped, this, [this, tag] { Tap(tag); });
        }
    } else {
        m_handledButton = new PlainButton(bar);
        FrameQuick::setFrame(m_handledButton, QRectF(10, 5, W - 20, 40));
        m_handledButton->setTitle(QStringLiteral("报修已处理"));
        m_handledButton->setTitleColor(Qt::white);
        m_handledButton->setFont(VornFontHelper::fontFor32());
        m_handledButton->setCornerRadius(4 * s);
        m_handledButton->setTag(kTagHandledButton);
        const bool finished = m_dataDictionary.ser_status == 2;
        m_handledButton->setEnabled(!finished);
        m_handledButton->setBackgroundColor(finished ? VornColorHelper::colorForNormal()
                                                     : VornColorHelper::colorForSelect());
        connect(m_handledButton, &PlainButton::clicked, this, [this] { btnClick(kTagHandledButton); });
    }
    bar->show();
    bar->raise();
    // The price dialog stays over everything while it is open.
    if (m_changeMoneyView) {
        m_changeMoneyView->raise();
        if (m_cancelButton)
            m_cancelButton->raise();
    }
}

QWidget *VornListDetailViewController::barItem(int tag) const
{
    if (!m_bottomBar)
        return nullptr;
    for (QWidget *w : m_bottomBar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w->property("tag").toInt() == tag)
            return w;
    return nullptr;
}

QStringList VornListDetailViewController::reporterTexts() const
{
    QStringList texts;
    if (!m_reporterCard)
        return texts;
    for (QLabel *l : m_reporterCard->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        texts.append(l->text());
    return texts;
}

void VornListDetailViewController::startVoiceDecode(const QString &vod)
{
    if (vod == m_voiceSource)
        return;
    if (m_playAudio)
        m_playAudio->stop();
    m_voiceSource = vod;
    m_voice = {};
    m_voiceReady = false;
    m_playWhenReady = false;
    const quint64 generation = ++m_voiceGeneration;
    QPointer<VornListDetailViewController> self(this);
    // A long note takes longer than a frame to decode: never on the UI thread.
    QThreadPool::globalInstance()->start([self, generation, vod] {
        const OrderVoice::Decoded note = OrderVoice::decode(vod);
        QMetaObject::invokeMethod(
            qApp,
            [self, generation, note] {
                if (self)
                    self->voiceDecoded(generation, note);
            },
            Qt::QueuedConnection);
    });
}

void VornListDetailViewController::voiceDecoded(quint64 generation, const OrderVoice::Decoded &note)
{
    if (generation != m_voiceGeneration)
        return;
    m_voice = note;
    m_voiceReady = true;
    if (m_voiceTimeLabel)
        m_voiceTimeLabel->setText(OrderVoice::lengthText(note.seconds));
    if (m_playWhenReady) {
        m_playWhenReady = false;
        PlayAudio();
    }
}

void VornListDetailViewController::PlayAudio()
{
    Log::line(QStringLiteral("播放录音"));
    if (m_voiceSource.isEmpty())
        return;
    if (!m_voiceReady) {
        // A second tap before the note is ready takes the first one back.
        m_playWhenReady = !m_playWhenReady;
        return;
    }
    if (!m_playAudio) {
        m_playAudio = std::make_unique<AudioPlay>(outputFactory() ? outputFactory()() : nullptr);
        m_playAudio->setDelegate(this);
    }
    // A note that did not decode goes to the player too, which says it cannot play it.
    const AudioPlay::Result result = m_playAudio->playWithData(m_voice.wav);
    syncVoiceIcon();
    if (const QString text = AudioPlay::resultText(result); !text.isEmpty())
        toast(text);
}

void VornListDetailViewController::playFinish()
{
    syncVoiceIcon();
}

void VornListDetailViewController::playFailed()
{
    syncVoiceIcon();
    toast(AudioPlay::resultText(AudioPlay::Result::NoSpeaker));
}

void VornListDetailViewController::syncVoiceIcon()
{
    // The icon follows the player, however the playback ended.
    if (!m_imageView)
        return;
    if (isPlaying()) {
        if (!m_imageView->isAnimating())
            m_imageView->startAnimating();
    } else if (m_imageView->isAnimating()) {
        m_imageView->stopAnimating();
    }
}

void VornListDetailViewController::tappedWithObject(VornTapImageView *view)
{
    if (!view || !m_header)
        return;
    if (!m_imageDisplay) {
        m_imageDisplay = new VornImageDisplayView(QRectF(0, 0, DisplaySize::width(), DisplaySize::height()), this);
    }
    m_imageDisplay->cellInAllView(m_header, view, m_photoUrls, VornImageDisplayView::kBaseTag);
}

void VornListDetailViewController::Tap(int tag)
{
    switch (tag) {
    case kTagCall:
        // Only a telephone number is dialled, and only after the person confirms.
        if (m_telPhone.isEmpty() || !Dialer::call(m_telPhone))
            toast(QStringLiteral("该小区暂时没有客服电话"));
        break;
    case kTagReply:
        m_commentTextView->setFocus(Qt::OtherFocusReason);
        break;
    case kTagHandled:
        btnClick(kTagHandledButton);
        break;
    default:
        break;
    }
}

void VornListDetailViewController::btnClick(int tag)
{
    switch (tag) {
    case kTagBack:
        stopObserving();
        if (NavigationController *nav = navigationController())
            nav->popViewControllerAnimated(true);
        break;
    case kTagPrice:
        changeListMoney();
        break;
    case kTagPriceConfirm:
        confirmPrice();
        break;
    case kTagPriceClose:
        closePriceDialog();
        break;
    case kTagHandledButton: {
        Alert alert;
        alert.message = QStringLiteral("确定该报修已经处理？");
        alert.buttons = {QStringLiteral("取消"), QStringLiteral("确定")};
        alert.tag = kTagHandledAlert;
        QPointer<VornListDetailViewController> self(this);
        alert.callback = [self](int index, const QString &) {
            if (self && index == 1)
                self->repairProcessed();
        };
        AlertService::instance().show(alert);
        break;
    }
    default:
        break;
    }
}

void VornListDetailViewController::toast(const QString &text)
{
    TarnShowView::showView(this, text);
}

void VornListDetailViewController::toastRefusal(int status, const std::array<const char *, 4> &texts)
{
    // Statuses 1 to 4 each have their text; any other says nothing.
    if (status >= 1 && status <= int(texts.size()))
        toast(QString::fromUtf8(texts[std::size_t(status - 1)]));
}

// ---- Reply box and keyboard

void VornListDetailViewController::buildCommentView()
{
    const double W = DisplaySize::width(), H = DisplaySize::height();
    m_commentView = new FilledView(Qt::white, this);
    FrameQuick::setFrame(m_commentView, QRectF(0, H - 50, W, 40));
    m_commentTextView = new QPlainTextEdit(m_commentView);
    m_commentTextView->setFont(VornFontHelper::systemFont(16));
    m_commentTextView->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: transparent; border: 1px solid rgb(234,234,234); }"));
    m_commentTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_commentTextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FrameQuick::setFrame(m_commentTextView, QRectF(0, 0, W, 40));
    m_commentTextView->installEventFilter(this);
    // Only a tap or "回复业主" raises the keyboard, never the window's first focus.
    m_commentTextView->setFocusPolicy(Qt::ClickFocus);
    m_commentPlaceholderLabel =
        ViewPlacement::plainLabel(m_commentView, VornFontHelper::systemFont(16), VornColorHelper::colorForNormal(),
                                  Qt::AlignLeft | Qt::AlignVCenter);
    m_commentPlaceholderLabel->setText(QStringLiteral("请输入回复内容"));
    FrameQuick::setFrame(m_commentPlaceholderLabel, QRectF(10, 0, W - 20, 30));
    connect(m_commentTextView, &QPlainTextEdit::textChanged, this, [this] { updatePlaceholder(); });
    m_commentView->show();
}

void VornListDetailViewController::updatePlaceholder()
{
    m_commentPlaceholderLabel->setHidden(!m_commentTextView->toPlainText().isEmpty());
}

void VornListDetailViewController::moveCommentAndList(double commentTop, double listHeight, int durationMs)
{
    Ticker::cancel(m_keyboardMove);
    const QRectF fromComment = FrameQuick::frame(m_commentView);
    const QRectF fromList = FrameQuick::frame(m_tableView);
    m_keyboardMove = Ticker::animate(this, durationMs, [this, fromComment, fromList, commentTop, listHeight](double t) {
        QRectF c = fromComment;
        c.moveTop(fromComment.top() + (commentTop - fromComment.top()) * t);
        FrameQuick::setFrame(m_commentView, c);
        QRectF l = fromList;
        l.setHeight(fromList.height() + (listHeight - fromList.height()) * t);
        FrameQuick::setFrame(m_tableView, l);
    });
}

void VornListDetailViewController::keyboardWillShow(double height, int durationMs)
{
    if (!isOnScreen())
        return;
    const double H = DisplaySize::height();
    updatePlaceholder();
    m_commentView->raise();
    if (m_changeMoneyView) {
        m_changeMoneyView->raise();
        if (m_cancelButton)
            m_cancelButton->raise();
    }
    moveCommentAndList(H - 40 - height, H - 115 - height, durationMs);
}

void VornListDetailViewController::keyboardWillHide(int durationMs)
{
    if (!isOnScreen())
        return;
    const double H = DisplaySize::height();
    updatePlaceholder();
    moveCommentAndList(H, H - 115, durationMs);
    // Once the keyboard has gone, the reply box gives it up for good.
    QPointer<QPlainTextEdit> input(m_commentTextView);
    Ticker::after(this, durationMs, [input] {
        if (input && !KeyboardMonitor::instance().isVisible())
            input->clearFocus();
    });
}

void VornListDetailViewController::KeyboardDown()
{
    m_commentTextView->clearFocus();
    m_commentPlaceholderLabel->hide();
}

// ---- Requests of the actions

void VornListDetailViewController::replyWithContent(const QString &content)
{
    m_commentView->raise();
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Repair/reply")));
    request.setPostValue(m_listID, QStringLiteral("id"));
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    request.setPostValue(content, QStringLiteral("content"));
    request.setPostValue(QStringLiteral("2"), QStringLiteral("is_admin"));
    ScreenRequest::Options options;
    options.overlay = false;
    options.form = QStringLiteral("reply");
    ScreenRequest::send(
        this, request,
        [this](const std::optional<QJsonObject> &answer) {
            if (!answer)
                return;
            const int status = StatusAnswer(*answer).status();
            if (status == 0) {
                toast(QStringLiteral("回复成功"));
                loadData();
                return;
            }
            toastRefusal(status, {"没有id或mid", "已经解决了,不能回复", "没有回复内容", "回复失败"});
        },
        [this] { toast(QStringLiteral("请求失败")); }, options);
}

void VornListDetailViewController::changeListMoney()
{
    if (m_changeMoneyView)
        return;
    const double W = DisplaySize::width(), H = DisplaySize::height();
    auto *layer = new FilledView(QColor(0, 0, 0, 128), this);
    layer->setAttribute(Qt::WA_NoSystemBackground, false);
    FrameQuick::setFrame(layer, QRectF(0, 0, W, H));
    m_changeMoneyView = layer;
    const QRectF panelFrame(35, H / 2 - 95, 250, 190);
    auto *panel = new FilledView(Qt::white, layer);
    FrameQuick::setFrame(panel, panelFrame);
    auto *box = new QWidget(panel);
    box->setObjectName(QStringLiteral("priceBox"));
    box->setStyleSheet(QStringLiteral("#priceBox { border: 1px solid rgb(208,208,208); }"));
    box->setAttribute(Qt::WA_StyledBackground);
    FrameQuick::setFrame(box, QRectF(15, 35, 220, 44));
    auto *caption =
        ViewPlacement::plainLabel(box, VornFontHelper::systemFont(16), Qt::black, Qt::AlignLeft | Qt::AlignVCenter);
    caption->setText(QStringLiteral("金额（￥）"));
    FrameQuick::setFrame(caption, QRectF(10, 0, 80, 44));
    m_textFieldMoney = new QLineEdit(box);
    m_textFieldMoney->setPlaceholderText(QStringLiteral("请输入报价金额"));
    m_textFieldMoney->setFont(VornFontHelper::systemFont(16));
    m_textFieldMoney->setFrame(false);
    // Clear, as a borderless field is on the phone: the box's border runs unbroken behind it.
    m_textFieldMoney->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_textFieldMoney->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_textFieldMoney->setMaxLength(32);
    FrameQuick::setFrame(m_textFieldMoney, QRectF(85, 0, 120, 44));
    m_priceConfirmButton = new PlainButton(panel);
    FrameQuick::setFrame(m_priceConfirmButton, QRectF(15, 35 + 44 + 35, 220, 44));
    m_priceConfirmButton->setTitle(QStringLiteral("确定"));
    // The phone's plain button title: system font, 15 points.
    m_priceConfirmButton->setFont(VornFontHelper::systemFont(15));
    m_priceConfirmButton->setTitleColor(Qt::white);
    m_priceConfirmButton->setBackgroundColor(VornColorHelper::colorForSelect());
    m_priceConfirmButton->setCornerRadius(3);
    m_priceConfirmButton->setTag(kTagPriceConfirm);
    connect(m_priceConfirmButton, &PlainButton::clicked, this, [this] { btnClick(kTagPriceConfirm); });
    layer->show();
    layer->raise();

    m_cancelButton = new PlainButton(this);
    FrameQuick::setFrame(m_cancelButton, QRectF(265, panelFrame.top() - 23, 45, 45));
    m_cancelButton->setImage(Resources::image(QStringLiteral("Close")));
    m_cancelButton->setTag(kTagPriceClose);
    connect(m_cancelButton.data(), &PlainButton::clicked, this, [this] { btnClick(kTagPriceClose); });
    m_cancelButton->show();
    m_cancelButton->raise();
}

void VornListDetailViewController::closePriceDialog()
{
    if (m_changeMoneyView) {
        m_changeMoneyView->hide();
        m_changeMoneyView->deleteLater();
    }
    if (m_cancelButton) {
        m_cancelButton->hide();
        m_cancelButton->deleteLater();
    }
    m_changeMoneyView = nullptr;
    m_cancelButton = nullptr;
}

void VornListDetailViewController::confirmPrice()
{
    if (!m_textFieldMoney)
        return;
    const QString text = m_textFieldMoney->text();
    if (text.isEmpty()) {
        AlertService::instance().showMessage(QStringLiteral("输入的价钱不能为空"));
        return;
    }
    const std::optional<Money> price = Money::fromLeadingText(text);
    if (!price || price->cents() <= 0) {
        AlertService::instance().showMessage(QStringLiteral("输入的价钱不能为0"));
        return;
    }
    changeLisetMoneyByRequset();
}

void VornListDetailViewController::changeLisetMoneyByRequset()
{
    const QString typed = m_textFieldMoney ? m_textFieldMoney->text() : QString();
    closePriceDialog();
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Repair/offer")));
    request.setPostValue(m_listID, QStringLiteral("id"));
    // Sent exactly as typed; only the shown amount is rounded.
    request.setPostValue(typed, QStringLiteral("price"));
    ScreenRequest::send(
        this, request,
        [this, typed](const std::optional<QJsonObject> &answer) {
            if (!answer)
                return;
            const int status = StatusAnswer(*answer).status();
            if (status == 0) {
                const Money price = Money::fromLeadingText(typed).value_or(Money());
                if (m_moneyLabel)
                    m_moneyLabel->setText(QStringLiteral("订单金额：￥%1").arg(price.toText()));
                if (m_buttonChangeMoney)
                    m_buttonChangeMoney->setTitle(QStringLiteral("改价"));
            } else if (status >= 1 && status <= 3) {
                AlertService::instance().showMessage(StatusAnswer(*answer).msg());
            }
        },
        [] { AlertService::instance().showMessage(QStringLiteral("修改价钱失败")); },
        ScreenRequest::Options::forForm(QStringLiteral("price")));
}

void VornListDetailViewController::repairProcessed()
{
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Repair/finishOrder")));
    request.setPostValue(m_listID, QStringLiteral("id"));
    ScreenRequest::Options options;
    options.overlay = false;
    options.form = QStringLiteral("handled");
    ScreenRequest::send(
        this, request,
        [this](const std::optional<QJsonObject> &answer) {
            if (!answer)
                return;
            const int status = StatusAnswer(*answer).status();
            if (status == 0) {
                toast(QStringLiteral("订单已完成"));
                // Bound to this screen: gone, it never runs.
                Ticker::after(this, kCloseDelayMs, [this] { leaveStack(); });
                return;
            }
            toastRefusal(status, {"订单已完成或取消", "订单还未报价", "已经支付", "支付失败"});
        },
        [this] { toast(QStringLiteral("请求失败")); }, options);
}

void VornListDetailViewController::leaveStack()
{
    stopObserving();
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // Exactly this screen leaves, wherever it stands by now; whatever was
    // pushed over it meanwhile stays.
    QList<ViewController *> stack = nav->viewControllers();
    if (!stack.contains(this))
        return;
    if (nav->topViewController() == this) {
        nav->popViewControllerAnimated(true);
        return;
    }
    stack.removeAll(this);
    nav->setViewControllers(stack, false);
}

// ---- Reply rows

int VornListDetailViewController::numberOfRows(TableView *, int)
{
    return int(m_replyArray.size());
}

double VornListDetailViewController::heightForRow(TableView *, const IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= m_replyArray.size())
        return 0;
    return OrderDetailLook::replyRowHeight(m_replyArray.at(indexPath.row).content, DisplaySize::width() - 70);
}

TableViewCell *VornListDetailViewController::cellForRow(TableView *table, const IndexPath &indexPath)
{
    auto *cell = static_cast<VornListDetailReplyCell *>(table->dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = new VornListDetailReplyCell(kCellIdentifier);
    if (indexPath.row >= 0 && indexPath.row < m_replyArray.size())
        cell->refreshView(m_replyArray.at(indexPath.row), heightForRow(table, indexPath));
    return cell;
}

void VornListDetailViewController::didSelectRow(TableView *table, const IndexPath &indexPath)
{
    table->deselectRow(indexPath);
}
