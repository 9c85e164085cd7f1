/*
 * Builds and sends the repair order actions: replying, pricing and finishing. replyRequest,
 * offerRequest and finishRequest only build the POST. reply and finish send their request through
 * sendWithToasts, which runs the done callback on status 0 and shows a toast for a known refusal
 * or a failure. offer uses forForm's options unchanged, and it shows the server's own message in
 * an alert instead.
 */
#include "repair/OrderActionsHandler.h"

#include "core/LoginRecord.h"
#include "core/StatusAnswer.h"
#include "core/Verification.h"
#include "device/AlertService.h"
#include "ui/ScreenRequest.h"
#include "ui/TarnShowView.h"

#include <array>
#include <optional>

namespace {

using Refusals = std::array<const char *, 4>;

constexpr Refusals kReplyRefusals = {"没有id或mid", "已经解决了,不能回复", "没有回复内容", "回复失败"};
constexpr Refusals kFinishRefusals = {"订单已完成或取消", "订单还未报价", "已经支付", "支付失败"};

// Statuses 1 to 4 each have their text; any other says nothing.
QString refusalText(int status, const Refusals &texts)
{
    // Status 2 picks texts[1]. Status 0, negatives and anything above 4 give an empty string,
    // which the caller treats as nothing to show.
    if (status >= 1 && status <= int(texts.size()))
        return QString::fromUtf8(texts[std::size_t(status - 1)]);
    return {};
}

ScreenRequest::Options quietForm(const QString &form)
{
    ScreenRequest::Options options = ScreenRequest::Options::forForm(form);
    // The form's options are kept, but without the overlay.
    options.overlay = false;
    return options;
}

// Sends an action whose refusals (from `texts`) and failure are toasts.
void sendWithToasts(QWidget *screen, const ZepHttpRequest &request, const QString &form, const Refusals &texts,
                    std::function<void()> done)
{
    // The QPointer follows the screen, so a screen destroyed before the answer arrives reads as
    // null when the toast is shown.
    QPointer<QWidget> on(screen);
    ScreenRequest::send(
        screen, request,
        [on, texts, done = std::move(done)](const std::optional<QJsonObject> &answer) {
            // An absent answer gets neither a callback nor a toast here.
            if (!answer)
                return;
            const int status = StatusAnswer(*answer).status();
            if (status == 0) {
                done();
                return;
            }
            if (const QString text = refusalText(status, texts); !text.isEmpty())
                TarnShowView::showView(on, text);
        },
        [on] { TarnShowView::showView(on, QStringLiteral("请求失败")); }, quietForm(form));
}

}

ZepHttpRequest OrderActionsHandler::replyRequest(const QString &orderID, const QString &content)
{
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Repair/reply")));
    request.setPostValue(orderID, QStringLiteral("id"));
    // Of the three actions, only reply also posts the manager id and is_admin.
    request.setPostValue(LoginRecord::manageId(), QStringLiteral("mid"));
    request.setPostValue(content, QStringLiteral("content"));
    request.setPostValue(QStringLiteral("2"), QStringLiteral("is_admin"));
    return request;
}

ZepHttpRequest OrderActionsHandler::offerRequest(const QString &orderID, const QString &price)
{
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Repair/offer")));
    request.setPostValue(orderID, QStringLiteral("id"));
    // The price text is sent as it was given; nothing checks it here.
    request.setPostValue(price, QStringLiteral("price"));
    return request;
}

ZepHttpRequest OrderActionsHandler::finishRequest(const QString &orderID)
{
    ZepHttpRequest request(setNewVersionHOST(QStringLiteral("index.php/Repair/finishOrder")));
    request.setPostValue(orderID, QStringLiteral("id"));
    return request;
}

void OrderActionsHandler::reply(QWidget *screen, const QString &orderID, const QString &content,
                                std::function<void()> replied)
{
    sendWithToasts(screen, replyRequest(orderID, content), QStringLiteral("reply"), kReplyRefusals, std::move(replied));
}

void OrderActionsHandler::offer(QWidget *screen, const QString &orderID, const QString &price,
                                std::function<void()> offered)
{
    ScreenRequest::send(
        screen, offerRequest(orderID, price),
        [offered = std::move(offered)](const std::optional<QJsonObject> &answer) {
            if (!answer)
                return;
            const StatusAnswer status(*answer);
            // Statuses 1 to 3 show the server's msg. Any other refusal stays silent.
            if (status.isSuccess())
                offered();
            else if (status.status() >= 1 && status.status() <= 3)
                AlertService::instance().showMessage(status.msg());
        },
        [] { AlertService::instance().showMessage(QStringLiteral("修改价钱失败")); },
        ScreenRequest::Options::forForm(QStringLiteral("price")));
}

void OrderActionsHandler::finish(QWidget *screen, const QString &orderID, std::function<void()> finished)
{
    sendWithToasts(screen, finishRequest(orderID), QStringLiteral("handled"), kFinishRefusals, std::move(finished));
}
