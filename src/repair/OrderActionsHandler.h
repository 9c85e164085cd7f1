#pragma once

#include "core/ZepHttpRequest.h"

#include <QString>
#include <QWidget>

#include <functional>

// The worker's actions on one order, each sent for a screen through
// ScreenRequest (one send per form at a time, nothing after the screen has
// gone): the request, and what each answer shows. Only a success calls back;
// refusals and failures are shown here, on the screen.
class OrderActionsHandler
{
public:
    OrderActionsHandler() = delete;

    // "index.php/Repair/reply": "id", "mid", "content", "is_admin" "2".
    static ZepHttpRequest replyRequest(const QString &orderID, const QString &content);
    // "index.php/Repair/offer": "id", "price" exactly as typed.
    static ZepHttpRequest offerRequest(const QString &orderID, const QString &price);
    // "index.php/Repair/finishOrder": "id".
    static ZepHttpRequest finishRequest(const QString &orderID);

    // No overlay; a refusal or a failure is a toast.
    static void reply(QWidget *screen, const QString &orderID, const QString &content, std::function<void()> replied);
    // With the overlay; a refusal 1 to 3 alerts the server's "msg", a failure alerts.
    static void offer(QWidget *screen, const QString &orderID, const QString &price, std::function<void()> offered);
    // No overlay; a refusal or a failure is a toast.
    static void finish(QWidget *screen, const QString &orderID, std::function<void()> finished);
};
