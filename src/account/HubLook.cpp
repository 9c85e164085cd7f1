/*
 * Holds the eight tiles' titles, right keys and refusal messages as UTF-8 literals in Index order,
 * and mayOpen decides whether an account may open a tile.
 */
#include "account/HubLook.h"

namespace {

const HubLook::Tile kTiles[HubLook::kCount] = {
    {"巡更签到", "rule_sign", "此账号没有巡更签到权限"},
    {"设备巡检", "rule_check", "此账号没有设备巡检权限"},
    {"业主报修", "rule_repair", "此账号没有业主报修权限"},
    {"在线沟通", "rule_msg", "此账号没有对讲权限"},
    {"通知告示", "rule_inform", "此账号没有发布通知告示权限"},
    {"访客验证", "rule_erweima", "此账号没有访客验证权限"},
    // The on-duty list is guarded by the visitor right, as the server expects.
    {"在岗人员", "rule_erweima", "此账号没有访客验证权限"},
    {"业主通讯录", "rule_member", "此账号没有查看业主通信录权限"},
};

}

const HubLook::Tile &HubLook::tile(int index)
{
    return kTiles[index];
}

QString HubLook::title(int index)
{
    return QString::fromUtf8(kTiles[index].title);
}

QString HubLook::right(int index)
{
    return QString::fromUtf8(kTiles[index].right);
}

QString HubLook::refusal(int index)
{
    return QString::fromUtf8(kTiles[index].refusal);
}

// Outside chat, rightValue matters only for type 1. A type 2 account with right 0 may open
// repairs, while chat always needs the right.
bool HubLook::mayOpen(int index, int accountType, int rightValue)
{
    if (index == kChat)
        return accountType != 0 && rightValue != 0;
    if (accountType == 1 && rightValue == 0)
        return false;
    return !(index == kRepair && accountType == 0);
}
