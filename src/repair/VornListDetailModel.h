#pragma once

#include "core/JsonModel.h"

#include <QList>
#include <QString>

#include <optional>

// Who reported an order: 2 patrol guard, 1 inspector, anything else owner.
struct VornListDetailUserModel
{
    int type = 0;
    QString name;
    QString userid; // the reporter's telephone number

    static const JsonModel::Schema<VornListDetailUserModel> &schema()
    {
        static const auto s = JsonModel::Schema<VornListDetailUserModel>{
            JSON_FIELD(VornListDetailUserModel, type),
            JSON_FIELD(VornListDetailUserModel, name),
            JSON_FIELD(VornListDetailUserModel, userid),
        };
        return s;
    }
};

// One reply on an order.
struct VornListDetailReplyModel
{
    QString s_comface; // picture path on the image host
    QString nickname;
    qint64 ctime = 0;
    QString content;

    static const JsonModel::Schema<VornListDetailReplyModel> &schema()
    {
        static const auto s = JsonModel::Schema<VornListDetailReplyModel>{
            JSON_LONG_TEXT(VornListDetailReplyModel, s_comface),
            JSON_FIELD(VornListDetailReplyModel, nickname),
            JSON_FIELD(VornListDetailReplyModel, ctime),
            JSON_LONG_TEXT(VornListDetailReplyModel, content),
        };
        return s;
    }
};

// The order of the order detail (the answer's "info").
struct VornListDetailModel
{
    int type = 0;       // 1 private residence, 2 public area
    int ser_status = 0; // 0 待接单, 1 待服务, 2 已完成, 3 已取消
    qint64 ctime = 0;
    JsonModel::Nullable<QString> price; // two decimals; null when none
    std::optional<VornListDetailUserModel> uinfo;
    double ordertime = 0;
    QString serviceadd;
    QString bxname;
    QString content;
    QString img1;
    QString img2;
    QString img3;
    QString vod; // base64 of "#!AMR\n" voice data
    int checkid = 0;
    QList<VornListDetailReplyModel> reply_list;

    static const JsonModel::Schema<VornListDetailModel> &schema()
    {
        static const auto s = JsonModel::Schema<VornListDetailModel>{
            JSON_FIELD(VornListDetailModel, type),        JSON_FIELD(VornListDetailModel, ser_status),
            JSON_FIELD(VornListDetailModel, ctime),       JSON_FIELD(VornListDetailModel, price),
            JSON_FIELD(VornListDetailModel, uinfo),       JSON_FIELD(VornListDetailModel, ordertime),
            JSON_FIELD(VornListDetailModel, serviceadd),  JSON_FIELD(VornListDetailModel, bxname),
            JSON_LONG_TEXT(VornListDetailModel, content), JSON_LONG_TEXT(VornListDetailModel, img1),
            JSON_LONG_TEXT(VornListDetailModel, img2),    JSON_LONG_TEXT(VornListDetailModel, img3),
            JSON_DATA(VornListDetailModel, vod),          JSON_FIELD(VornListDetailModel, checkid),
            JSON_FIELD(VornListDetailModel, reply_list),
        };
        return s;
    }
};
