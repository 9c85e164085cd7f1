#include "device/Dialer.h"

#include "device/AlertService.h"
#include "device/Log.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace {
// Longer than any real number, short enough to keep junk out of the dialog.
constexpr int kMaxLength = 32;

Dialer::Opener &opener()
{
    static Dialer::Opener o;
    return o;
}

bool handOver(const QUrl &url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}
}

bool Dialer::isTelephoneNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\A\\+?[0-9]+(?:-[0-9]+)*\\z"));
    return !text.isEmpty() && text.size() <= kMaxLength && pattern.match(text).hasMatch();
}

bool Dialer::call(const QString &number)
{
    if (!isTelephoneNumber(number)) {
        // The refused text may be hostile: only its length goes to the log.
        Log::line(QStringLiteral("拨号已拒绝：不是电话号码（%1 个字符）").arg(number.size()));
        return false;
    }
    const QUrl url(QStringLiteral("tel:") + number);
    Alert alert;
    alert.title = number;
    alert.buttons = {QStringLiteral("取消"), QStringLiteral("呼叫")};
    alert.callback = [url, number](int index, const QString &) {
        if (index == 1 && !handOver(url)) {
            Log::line(QStringLiteral("拨号失败"));
            // Nothing on this machine places calls: say so, with the number to dial by hand.
            AlertService::instance().showMessage(QStringLiteral("无法拨打电话，请用手机拨打 %1").arg(number));
        }
    };
    AlertService::instance().show(alert);
    return true;
}

bool Dialer::callOrSayRefused(const QString &number)
{
    if (call(number))
        return true;
    AlertService::instance().showMessage(kRefused);
    return false;
}

bool Dialer::openTelUrl(const QUrl &url)
{
    if (url.scheme() != QLatin1String("tel")) {
        Log::line(QStringLiteral("拨号已拒绝：不是 tel: 链接"));
        return false;
    }
    return call(url.path(QUrl::FullyDecoded));
}

void Dialer::setOpenerForTesting(Opener o)
{
    opener() = std::move(o);
}
