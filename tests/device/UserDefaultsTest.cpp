/*
 * Checks that values stored in UserDefaults::standard come back, with their JSON form intact,
 * after synchronize followed by resetForTesting, which the test uses as a restart. The values are
 * a nested object with a null inside it, a stored JSON null and a string. A key that was never set
 * reads as undefined, which differs from a stored null, and a removal still holds after the next
 * restart.
 */
#include "device/UserDefaults.h"

#include <gtest/gtest.h>

#include <QJsonObject>

TEST(UserDefaults, ValuesSurviveARestartWithTheirJsonForm)
{
    QJsonObject login{{"status", 0}, {"type", 1}, {"manage", QJsonObject{{"id", "12"}, {"picurl", QJsonValue::Null}}}};
    UserDefaults::standard().setObject(login, "userInfo");
    UserDefaults::standard().setObject(QJsonValue::Null, "nothing");
    UserDefaults::standard().setObject("http://10.0.0.2", "HOST_SET");
    ASSERT_TRUE(UserDefaults::standard().synchronize());

    UserDefaults::resetForTesting();
    auto &d = UserDefaults::standard();
    EXPECT_EQ(d.objectForKey("userInfo").toObject(), login);
    EXPECT_TRUE(d.objectForKey("userInfo").toObject()["manage"].toObject()["picurl"].isNull());
    EXPECT_TRUE(d.contains("nothing"));
    EXPECT_TRUE(d.objectForKey("nothing").isNull());
    EXPECT_EQ(d.stringForKey("HOST_SET"), "http://10.0.0.2");
    EXPECT_TRUE(d.objectForKey("missing").isUndefined());

    d.removeObjectForKey("userInfo");
    d.synchronize();
    UserDefaults::resetForTesting();
    EXPECT_FALSE(UserDefaults::standard().contains("userInfo"));
    EXPECT_TRUE(UserDefaults::standard().contains("HOST_SET"));
}
