#include "account/HubLook.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Who may open each tile, by the account's "type" and its value of the tile's
// right (the login record reads a missing type or right as 0, "1" as 1).
TEST(HubLook, RightsByAccountKindAndValue)
{
    const QString o = "open";
    const QString sign = "此账号没有巡更签到权限", check = "此账号没有设备巡检权限", repair = "此账号没有业主报修权限",
                  msg = "此账号没有对讲权限", inform = "此账号没有发布通知告示权限", visitor = "此账号没有访客验证权限",
                  member = "此账号没有查看业主通信录权限";
    struct Case
    {
        const char *name;
        int type;
        // Per tile; empty: the same value for every tile.
        QList<int> rights;
        int every;
        QStringList expected; // per tile: "open" or the refusal
    };
    const Case cases[] = {
        {"type 1, every right", 1, {}, 1, {o, o, o, o, o, o, o, o}},
        {"type 1, no right", 1, {}, 0, {sign, check, repair, msg, inform, visitor, visitor, member}},
        {"type 1, no visitor right", 1, {1, 1, 1, 1, 1, 0, 0, 1}, 0, {o, o, o, o, o, visitor, visitor, o}},
        {"type 0, every right", 0, {}, 1, {o, o, repair, msg, o, o, o, o}},
        {"type 0, no right", 0, {}, 0, {o, o, repair, msg, o, o, o, o}},
        {"type 2, no right", 2, {}, 0, {o, o, o, msg, o, o, o, o}},
        {"type 2, only chat", 2, {0, 0, 0, 1, 0, 0, 0, 0}, 0, {o, o, o, o, o, o, o, o}},
        {"an unknown type, every right", 7, {}, 1, {o, o, o, o, o, o, o, o}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < HubLook::kCount; ++i) {
            SCOPED_TRACE(i);
            const int right = c.rights.isEmpty() ? c.every : c.rights[i];
            const bool may = HubLook::mayOpen(i, c.type, right);
            EXPECT_EQ(may ? o : HubLook::refusal(i), c.expected[i]);
        }
    }
}

TEST(HubLook, TitlesAndRightsInTileOrder)
{
    QStringList titles, rights;
    for (int i = 0; i < HubLook::kCount; ++i) {
        titles.append(HubLook::title(i));
        rights.append(HubLook::right(i));
    }
    EXPECT_EQ(titles, QStringList({"巡更签到", "设备巡检", "业主报修", "在线沟通", "通知告示", "访客验证", "在岗人员",
                                   "业主通讯录"}));
    // The on-duty list is guarded by the visitor right.
    EXPECT_EQ(rights, QStringList({"rule_sign", "rule_check", "rule_repair", "rule_msg", "rule_inform", "rule_erweima",
                                   "rule_erweima", "rule_member"}));
}

}
