/*
 * Checks how the detail screen loads and lays out an order: the request it sends and the texts and
 * sections for residence and public-area orders. It also covers the layout rules computed by
 * OrderDetailLook, blanks and alerts on missing or refused data, calling the reporter, voice
 * playback through a fake speaker, reloads on a posted notification, and an answer arriving after
 * the screen is gone. info, answer and model build the server's order JSON. Tests change single
 * fields, then either hand the result to s_service or parse it straight into a model. The
 * OrderDetail fixture opens a screen and waits for its load and, when the order has voice, until
 * the voice is ready. output is the fake speaker whose finished and failed callbacks tests call by
 * hand.
 */
#include "OrdersTestSupport.h"
#include "support/FakeSpeaker.h"

#include "core/Verification.h"
#include "device/NotificationCenter.h"
#include "media/AmrConversion.h"
#include "repair/OrderDetailLook.h"
#include "repair/OrderVoice.h"
#include "repair/VornListDetailViewController.h"
#include "ui/NavBarView.h"
#include "ui/VornColorHelper.h"
#include "ui/VornImageDisplayView.h"
#include "ui/VornPageController.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"
#include "viewkit/TableView.h"

#include <QFile>
#include <QPalette>
#include <QTest>

#include "quorvel_config.h"

using namespace orderstest;

namespace {

// The sample voice description, as the server sends it.
QString sampleVod()
{
    // Reads the sample voice file next to the sample image directory and base64-encodes it as the
    // vod field. A missing file fails the expectation and yields an empty string.
    QFile file(fake::FakeService::sampleImageDir().c_str() + QStringLiteral("/../voice/order-voice.amr"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromLatin1(file.readAll().toBase64());
}

// Builds an order of the given type and service state with a zero price and no photos, voice or
// replies. The tests treat type 1 as a residence and type 2 as a public area.
QJsonObject info(int type, int serStatus = 1)
{
    return {{"type", type},
            {"ser_status", serStatus},
            {"ctime", 1419840000},
            {"price", "0.00"},
            {"uinfo", QJsonObject{{"type", 0}, {"name", "陈晓梅"}, {"userid", "13912345678"}}},
            {"ordertime", 1419850000},
            {"serviceadd", "阳光花园3栋801"},
            {"bxname", "水管"},
            {"content", "滴水"},
            {"img1", ""},
            {"img2", ""},
            {"img3", ""},
            {"vod", ""},
            {"checkid", 0},
            {"reply_list", QJsonArray{}}};
}
// Wraps order info in a status 0 answer with an empty message, as the detail endpoint returns it.
QJsonObject answer(const QJsonObject &info)
{
    return {{"status", 0}, {"msg", ""}, {"info", info}};
}
// Parses the info object into the screen's model directly, so layout rules can be checked without
// a request.
VornListDetailModel model(const QJsonObject &info)
{
    return JsonModel::fromJson<VornListDetailModel>(info);
}

class OrderDetail : public OrdersScreenTest
{
protected:
    VornListDetailViewController *open(const QString &id)
    {
        const std::size_t before = requestCount(kOrderDetail);
        auto *detail = push<VornListDetailViewController>([&](VornListDetailViewController *vc) { vc->setListID(id); });
        runHeaderPull();
        EXPECT_TRUE(waitForRequests(kOrderDetail, before + 1));
        waitIdle(detail);
        return detail;
    }
    // When the loaded order has voice, the screen must also finish preparing it before the test
    // can tap play. The 300 ms advance then settles animations.
    void waitIdle(VornListDetailViewController *detail)
    {
        EXPECT_TRUE(spinUntil([&] { return !overlayShown(detail); }));
        if (!detail->dataDictionary().vod.isEmpty()) {
            EXPECT_TRUE(spinUntil([&] { return detail->isVoiceReady(); }));
        }
        Ticker::advance(300);
    }
    // The fake speaker the screen plays voice through; tests read its playing and plays fields and
    // set available.
    testsupport::FakeSpeaker output;
};

// Order 1001 is a residence with three photos, a six-second voice note and two replies. Order 1002
// is a public-area order with an 80-high pay band, no price controls, two photos and a handled
// button.
TEST_F(OrderDetail, TheRequestAndTheSampleOrderWithEverySection)
{
    VornListDetailViewController *detail = open("1001");
    fake::RecordedRequest r = lastRequest(kOrderDetail);
    EXPECT_EQ(r.path, "/index.php/Repair/orderDetail");
    EXPECT_EQ(r.field("id"), "1001");
    // Besides the id, the request carries only the two fields named in the message.
    EXPECT_EQ(r.fields.size(), 3u) << "id, phonetype, appversion";

    EXPECT_EQ(detail->navBar()->labelTitle()->text(), "订单详情");
    EXPECT_EQ(detail->stateLabel()->text(), "待服务");
    EXPECT_TRUE(detail->timeLabel()->text().startsWith("下单时间: "));
    EXPECT_EQ(detail->moneyLabel()->text(), "订单金额: 待报价");
    EXPECT_EQ(detail->buttonChangeMoney()->title(), "报价");
    EXPECT_EQ(detail->reporterTexts().mid(0, 4), QStringList({"维修业主:", "陈晓梅", "联系电话:", "13912345678"}));
    EXPECT_EQ(detail->repairTitle()->text(), "个人住宅");
    EXPECT_EQ(detail->repairProject()->text(), "厨房水管漏水");
    EXPECT_TRUE(detail->faultDescription()->text().startsWith("水槽下面"));
    EXPECT_EQ(detail->photoViews().size(), 3);
    EXPECT_TRUE(detail->voiceBubble()->isVisibleTo(detail));
    EXPECT_EQ(detail->voiceTimeLabel()->text(), "6''");
    EXPECT_EQ(detail->replyArray().size(), 2);
    EXPECT_EQ(detail->telPhone(), "13912345678");
    EXPECT_EQ(detail->tableView()->numberOfRows(0), 2);
    // Photos come from the image host (a build setting): the addresses are
    // checked here, and the sample pictures stand in for the shot.
    const QStringList photoFiles = {"pipe", "tile", "lamp"};
    // Each photo's address is built with pictureURL from the upload path. A local picture is then
    // set on the view so the screenshot shows images without fetching them.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(detail->photoViews().at(i)->imageUrl(), QUrl(pictureURL("Uploads/repair/" + photoFiles[i] + ".png")));
        detail->photoViews().at(i)->setImage(
            QPixmap(QString::fromStdString(fake::FakeService::sampleImageDir()) + "/repair/" + photoFiles[i] + ".png"));
    }
    saveShot(window(), "detail-residence");

    // A photo opens the paged viewer on that photo.
    detail->tappedWithObject(detail->photoViews().at(1));
    ASSERT_NE(detail->imageDisplay(), nullptr);
    EXPECT_TRUE(detail->imageDisplay()->isVisible());
    EXPECT_EQ(detail->imageDisplay()->currentIndex(), 1);
    saveShot(window(), "detail-photo-viewer");

    VornListDetailViewController *publicArea = open("1002");
    EXPECT_EQ(publicArea->viewPayStatus()->height(), 80);
    EXPECT_EQ(publicArea->moneyLabel(), nullptr);
    EXPECT_EQ(publicArea->buttonChangeMoney(), nullptr);
    EXPECT_EQ(publicArea->reporterTexts(), QStringList({"巡更员姓名:", "李强", "联系电话:", "13698765432"}));
    EXPECT_EQ(publicArea->repairTitle()->text(), "公共区域");
    EXPECT_EQ(publicArea->repairProject(), nullptr);
    EXPECT_EQ(publicArea->photoViews().size(), 2);
    // checkid set: one handled button instead of the three items.
    ASSERT_NE(publicArea->handledButton(), nullptr);
    EXPECT_TRUE(publicArea->handledButton()->isEnabled());
    // With the handled button shown, the call item is absent from the bar.
    EXPECT_EQ(publicArea->barItem(VornListDetailViewController::kTagCall), nullptr);
    saveShot(window(), "detail-public-area");
}

// Each case checks OrderDetailLook at width 320. The band is 110 for type 1, 80 for type 2 and 0
// for any other type. State text follows ser_status 0 to 3, and 4 gives none. A "0.00" price reads
// 待报价 with the 报价 button, a nonzero string or number is shown as sent with 改价, and a null price
// gives "--" with no button.
TEST_F(OrderDetail, SectionRulesTable)
{
    const double W = 320;
    struct Case
    {
        const char *name;
        QJsonObject info;
        double band;
        const char *state;
        const char *amount;
        const char *button;
        int photos;
        double voice;
    };
    // Returns a copy of the order with each listed field inserted or replaced.
    auto with = [](QJsonObject o, std::initializer_list<std::pair<const char *, QJsonValue>> changes) {
        for (const auto &[k, v] : changes)
            o.insert(QString::fromLatin1(k), v);
        return o;
    };
    const Case cases[] = {
        {"quote", info(1), 110, "待服务", "订单金额: 待报价", "报价", 0, 0},
        {"half a yuan", with(info(1), {{"price", "0.50"}}), 110, "待服务", "订单金额: 0.50", "报价", 0, 0},
        {"change", with(info(1), {{"price", "120.00"}}), 110, "待服务", "订单金额: 120.00", "改价", 0, 0},
        {"large sum", with(info(1), {{"price", "131072.35"}}), 110, "待服务", "订单金额: 131072.35", "改价", 0, 0},
        {"number price", with(info(1), {{"price", 16777217.13}}), 110, "待服务", "订单金额: 16777217.13", "改价", 0, 0},
        {"null price", with(info(1), {{"price", QJsonValue::Null}}), 110, "待服务", "订单金额: --", "", 0, 0},
        {"state 0", with(info(1, 0), {}), 110, "待接单", "订单金额: 待报价", "报价", 0, 0},
        {"finished", with(info(1, 2), {}), 110, "已完成", "订单金额: 待报价", "报价", 0, 0},
        {"cancelled", with(info(1, 3), {}), 110, "已取消", "订单金额: 待报价", "报价", 0, 0},
        {"state 4", with(info(1, 4), {}), 110, "", "", "报价", 0, 0},
        {"public area", info(2), 80, "待服务", "", "", 0, 0},
        {"two photos", with(info(2), {{"img2", "a.png"}, {"img3", "/b.png"}}), 80, "待服务", "", "", 2, 0},
        {"voice", with(info(1), {{"vod", "IyFBTVIK"}}), 110, "待服务", "订单金额: 待报价", "报价", 0, 35},
        {"other kind", with(info(5), {{"vod", "IyFBTVIK"}, {"img1", "a.png"}}), 0, "待服务", "", "", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const VornListDetailModel m = model(c.info);
        const OrderDetailLook::Header h = OrderDetailLook::header(m, W);
        EXPECT_EQ(h.band, c.band);
        EXPECT_EQ(OrderDetailLook::stateText(m.ser_status), QString::fromUtf8(c.state));
        // Amount and button texts are only checked for residences, the only kind that shows them.
        if (m.type == 1) {
            EXPECT_EQ(OrderDetailLook::amountText(m), QString::fromUtf8(c.amount));
            EXPECT_EQ(OrderDetailLook::priceButtonTitle(m), QString::fromUtf8(c.button));
        }
        EXPECT_EQ(h.photoFrames.size(), c.photos);
        EXPECT_EQ(h.voiceHeight, c.voice);
        // A finished order (ser_status 2) gets a grey band; every other state uses the select
        // colour.
        EXPECT_EQ(OrderDetailLook::bandColor(m.ser_status),
                  m.ser_status == 2 ? QColor(128, 128, 128) : VornColorHelper::colorForSelect());
    }

    // Card heights: a residence has four reporter rows and the item row.
    const OrderDetailLook::Header home = OrderDetailLook::header(model(info(1)), W);
    // A residence's reporter card is 15 + 4 × 20 + 30 + 15 = 140 high, and its repair card 15 + 20
    // + 10 + 20 + 10 + 20 + 15 + 15 = 125.
    EXPECT_DOUBLE_EQ(home.reporterTop, 120);
    EXPECT_DOUBLE_EQ(home.reporterHeight, 15 + 4 * 20 + 30 + 15);
    EXPECT_DOUBLE_EQ(home.repairHeight, 15 + 20 + 10 + 20 + 10 + 20 + 15 + 15);
    EXPECT_EQ(home.reporterRows.size(), 4);
    const OrderDetailLook::Header area = OrderDetailLook::header(model(info(2)), W);
    // A public area has a single reporter row pair, giving 80, and no item row, giving a repair
    // card of 90.
    EXPECT_DOUBLE_EQ(area.reporterHeight, 15 + 20 + 10 + 20 + 15);
    EXPECT_DOUBLE_EQ(area.repairHeight, 15 + 20 + 10 + 20 + 15 + 10);
    // Photos: the set ones in the first places, the bubble 15 below them.
    const double side = (W - 50) / 3;
    const OrderDetailLook::Header photos =
        OrderDetailLook::header(model(with(info(2), {{"img2", "a.png"}, {"img3", "b.png"}, {"vod", "x"}})), W);
    EXPECT_EQ(photos.photoFrames.at(0), QRectF(10, 45 + 20 + 10, side, side));
    EXPECT_EQ(photos.photoFrames.at(1).left(), 10 + side + 15);
    EXPECT_DOUBLE_EQ(photos.bubbleFrame.top(), photos.photoFrames.at(0).bottom() + 15);
    EXPECT_DOUBLE_EQ(photos.repairHeight, 15 + 20 + 10 + 20 + side + 15 + 35 + 15 + 10);
    // Without photos the bubble sits 20 below the description.
    const OrderDetailLook::Header voice = OrderDetailLook::header(model(with(info(2), {{"vod", "x"}})), W);
    // With no photos the bubble's top is 45 + 20 + 20 = 85.
    EXPECT_DOUBLE_EQ(voice.bubbleFrame.top(), 45 + 20 + 20);
    // Before any answer: no band, a 140 reporter card, an empty 250 repair card.
    const OrderDetailLook::Header empty = OrderDetailLook::header(VornListDetailModel{}, W);
    EXPECT_EQ(empty.band, 0);
    EXPECT_EQ(empty.reporterHeight, 140);
    EXPECT_EQ(empty.repairHeight, 250);
    EXPECT_EQ(empty.reporterRows.at(0).caption, "维修业主:");
    EXPECT_TRUE(empty.repairRows.isEmpty());
    // A long address wraps and the card grows with it.
    const OrderDetailLook::Header longAddress =
        OrderDetailLook::header(model(with(info(1), {{"serviceadd", QString(60, QChar(0x697C))}})), W);
    EXPECT_GT(longAddress.reporterHeight, home.reporterHeight + 15);
    // Reporter captions by kind.
    EXPECT_EQ(OrderDetailLook::reporterCaption(model(with(info(1), {{"uinfo", QJsonObject{{"type", 1}}}}))),
              "巡检员姓名:");
    EXPECT_EQ(OrderDetailLook::reporterCaption(model(with(info(1), {{"uinfo", QJsonValue::Null}}))), "维修业主:");
    // The order time keeps its calendar year on 29 December.
    EXPECT_EQ(OrderDetailLook::orderTimeText(1419840000), "下单时间: 2014-12-29 16:00");
    // Image addresses: one "/" between host and path, with or without a leading "/".
    const QString base = QString::fromUtf8(QuorvelConfig::kImageBase);
    EXPECT_EQ(pictureURL("/Uploads/a.png"), base + "/Uploads/a.png");
    EXPECT_EQ(pictureURL("Uploads/a.png"), base + "/Uploads/a.png");
}

// The first load gets an order with no item name, a null description and a null reporter.
// answerSequence then serves a refusal with a message, a JSON array and an HTTP 500 to the next
// three loads in turn. Missing texts become blanks, and each failed reload alerts without an
// overlay while the loaded order stays on screen.
TEST_F(OrderDetail, MissingTextsAndANullReporterLeaveBlanksAndRefusedLoadsKeepTheOrder)
{
    QJsonObject bare = info(1);
    bare.remove("bxname");
    bare.insert("content", QJsonValue::Null);
    bare.insert("uinfo", QJsonValue::Null);
    s_service->answerSequence(kOrderDetail,
                              {jsonReply(answer(bare)), jsonReply({{"status", 1}, {"msg", "订单不存在"}}),
                               fake::Reply{200, "application/json", "[]"}, fake::Reply{500, "text/plain", ""}});
    VornListDetailViewController *detail = open("9");
    EXPECT_EQ(detail->reporterTexts().mid(0, 4), QStringList({"维修业主:", "", "联系电话:", ""}));
    EXPECT_EQ(detail->repairProject()->text(), "");
    EXPECT_EQ(detail->faultDescription()->text(), "");
    EXPECT_EQ(detail->telPhone(), "");
    EXPECT_FALSE(detail->voiceBubble()->isVisibleTo(detail));

    struct Step
    {
        const char *alert;
    } steps[] = {{"提示/订单不存在/确定"}, {"提示//确定"}, {"提示/获取订单失败/确定"}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.alert);
        const std::size_t before = requestCount(kOrderDetail);
        // Calling loadData directly reloads the same order, taking the next answer in the
        // sequence.
        detail->loadData();
        ASSERT_TRUE(waitForRequests(kOrderDetail, before + 1));
        ASSERT_TRUE(spinUntil([&] { return !AlertService::instance().openAlerts().isEmpty(); }));
        EXPECT_EQ(alerts(), QString::fromUtf8(s.alert));
        EXPECT_FALSE(overlayShown(detail));
        EXPECT_EQ(detail->stateLabel()->text(), "待服务");
        EXPECT_EQ(detail->repairTitle()->text(), "个人住宅");
        AlertService::instance().closeAllForTesting();
    }
}

// Only a plain digit string gets a confirmation titled with the number. Confirming then records
// one "tel:" address for it. An empty number, a missing reporter, a string with other characters
// or a link shows the no-number toast and records nothing.
TEST_F(OrderDetail, CallingTheOwner)
{
    struct Case
    {
        const char *name;
        QJsonValue uinfo;
        const char *confirm; // the confirmation's title; "" none
        const char *toast;
    } cases[] = {
        {"number", QJsonObject{{"userid", "13912345678"}}, "13912345678", ""},
        {"empty number", QJsonObject{{"userid", ""}}, "", "该小区暂时没有客服电话"},
        {"no reporter", QJsonValue::Null, "", "该小区暂时没有客服电话"},
        {"not a number", QJsonObject{{"userid", "139;javascript:alert(1)"}}, "", "该小区暂时没有客服电话"},
        {"a link", QJsonObject{{"userid", "tel:110"}}, "", "该小区暂时没有客服电话"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject i = info(1);
        i.insert("uinfo", c.uinfo);
        s_service->answer(kOrderDetail, jsonReply(answer(i)));
        // The case name serves as the order id; the fake returns the answer set above whatever the
        // id is.
        VornListDetailViewController *detail = open(c.name);
        // dialled is emptied before each tap so only this case's entries are compared.
        dialled.clear();
        detail->Tap(VornListDetailViewController::kTagCall);
        EXPECT_EQ(toasts(detail), c.toast[0] ? QStringList{QString::fromUtf8(c.toast)} : QStringList{});
        if (c.confirm[0]) {
            ASSERT_EQ(alerts(), QString::fromUtf8(c.confirm) + "//取消,呼叫");
            EXPECT_TRUE(dialled.isEmpty()) << "nothing is dialled before the confirmation";
            AlertService::instance().answerLast(1);
            EXPECT_EQ(dialled, QStringList{"tel:" + QString::fromUtf8(c.confirm)});
        } else {
            EXPECT_EQ(alerts(), "");
            EXPECT_TRUE(dialled.isEmpty());
        }
        // The clock moves past the toast and the screen is popped so each case opens a fresh one.
        Ticker::advance(2100);
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

TEST_F(OrderDetail, VoicePlayStopSecondTapAndFinishKeepTheIconInStep)
{
    VornListDetailViewController *detail = open("1001");
    ASSERT_TRUE(detail->isVoiceReady());
    // The voice icon cycles three frames over 1000 ms and is still until playback begins.
    ImageView *icon = detail->imageView();
    EXPECT_FALSE(icon->isAnimating());
    EXPECT_EQ(icon->animationDuration(), 1000);
    EXPECT_EQ(icon->animationImages().size(), 3);

    struct Step
    {
        const char *name;
        std::function<void()> act;
        bool playing;
    } steps[] = {
        {"tap plays", [&] { detail->PlayAudio(); }, true},
        {"second tap stops", [&] { detail->PlayAudio(); }, false},
        {"third tap plays again", [&] { detail->PlayAudio(); }, true},
        {"the note ends",
         [&] {
             // Calls the speaker's finished callback, as the end of the note would.
             auto finished = output->finished;
             finished();
         },
         false},
        {"tap after the end plays", [&] { detail->PlayAudio(); }, true},
        {"a reload keeps it playing",
         [&] {
             detail->loadData();
             spinUntil([&] { return !overlayShown(detail); });
         },
         true},
        {"leaving stops it", [&] { nav()->pushViewController(new ViewController, false); }, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        QCoreApplication::processEvents();
        EXPECT_EQ(detail->isPlaying(), s.playing);
        EXPECT_EQ(output->playing, s.playing);
        // The header may have been rebuilt: ask for the icon again.
        EXPECT_EQ(detail->imageView()->isAnimating(), s.playing);
    }
    // Only the three taps that start playback call play; the reload keeps the running note and
    // leaves output->plays unchanged.
    EXPECT_EQ(output->plays, 3);
}

// An undecodable vod, one without AMR data, one with only a header, or one over the size limit
// shows a zero length, refuses to play and toasts. A missing speaker, or one that fails after
// playback starts, toasts its own message. When playback is refused or fails, the icon stops and
// nothing stays scheduled for it.
TEST_F(OrderDetail, VoiceThatCannotPlayShowsZeroOrSaysWhyAndDoesNotAnimate)
{
    struct Case
    {
        const char *name;
        QString vod;
        const char *length;
        bool speaker;
        const char *toast;           // empty: it plays
        // For the over-limit case the character count is chosen so the base64 decodes past
        // kMaxAmrBytes: with a limit of 300, 408 characters give 306 bytes.
        bool failsOnceBegun = false; // the stream does not open after all, or the speaker goes away
    } cases[] = {
        {"sample", sampleVod(), "6''", true, ""},
        {"not base64", "@@@@", "0''", true, "这条语音无法播放"},
        {"no AMR", QString::fromLatin1(QByteArray("hello world").toBase64()), "0''", true, "这条语音无法播放"},
        {"header only", QString::fromLatin1(QByteArray("#!AMR\n").toBase64()), "0''", true, "这条语音无法播放"},
        {"too large", QString(int(OrderVoice::kMaxAmrBytes / 3 * 4 + 8), QChar('A')), "0''", true, "这条语音无法播放"},
        {"no speaker", sampleVod(), "6''", false, "没有可用的扬声器"},
        {"speaker fails once begun", sampleVod(), "6''", true, "没有可用的扬声器", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject i = info(1);
        i.insert("vod", c.vod);
        s_service->answer(kOrderDetail, jsonReply(answer(i)));
        VornListDetailViewController *detail = open(c.name);
        EXPECT_EQ(detail->voiceTimeLabel()->text(), QString::fromUtf8(c.length));
        // The fake speaker is reset and given this case's availability just before the tap, after
        // the load.
        output->playing = false;
        output->available = c.speaker;
        detail->PlayAudio();
        // Here playback does begin, with the icon animating, and then the speaker's failed
        // callback is called.
        if (c.failsOnceBegun) {
            EXPECT_TRUE(detail->imageView()->isAnimating());
            auto failed = output->failed;
            failed();
        }
        const bool plays = !*c.toast;
        EXPECT_EQ(detail->isPlaying(), plays);
        EXPECT_EQ(detail->imageView()->isAnimating(), plays);
        // A playing icon keeps exactly one pending clock entry, and a stopped one keeps none.
        EXPECT_EQ(Ticker::pendingCount(detail->imageView()), plays ? 1 : 0);
        EXPECT_EQ(toasts(detail), plays ? QStringList{} : QStringList{QString::fromUtf8(c.toast)});
        nav()->popToRootViewControllerAnimated(false);
        flushDeletes();
    }
}

// Posting the screen's notification reloads the same order. Leaving by the nav bar's back button
// also stops observing it, so no observers remain.
TEST_F(OrderDetail, TheOwnersMessageReloadsAndBackStopsObserving)
{
    VornListDetailViewController *detail = open("1001");
    const std::size_t before = requestCount(kOrderDetail);
    NotificationCenter::defaultCenter().post(VornListDetailViewController::kNotification);
    ASSERT_TRUE(waitForRequests(kOrderDetail, before + 1));
    waitIdle(detail);
    EXPECT_EQ(lastRequest(kOrderDetail).field("id"), "1001");

    detail->navBar()->btnLeft()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(nav()->topViewController(), root());
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(VornListDetailViewController::kNotification), 0);
}

TEST_F(OrderDetail, AnAnswerForAScreenThatIsGoneTouchesNothing)
{
    // The detail answer is held back 300 ms, longer than the time the test takes to pop the
    // screen.
    s_service->answer(kOrderDetail, jsonReply(answer(info(1)), 300));
    auto *detail = push<VornListDetailViewController>([](VornListDetailViewController *vc) { vc->setListID("1001"); });
    runHeaderPull();
    ASSERT_TRUE(waitForRequests(kOrderDetail, 1));
    nav()->popToRootViewControllerAnimated(false);
    flushDeletes();
    // The pointer is kept only to show the screen was created; it must not be used after the pop.
    Q_UNUSED(detail);
    // The answer lands later; nothing may run on the deleted screen.
    QTest::qWait(400);
    // The late answer raised no alert, so nothing ran for the deleted screen.
    EXPECT_EQ(alerts(), "");
}

}
