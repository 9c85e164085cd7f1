#pragma once

#include "core/JsonModel.h"

#include <QJsonValue>
#include <QString>

// One staff member of the estate as the list answer gives him. Texts stay
// null when the server leaves them out or sends null, so a row can tell
// "nothing sent" from an empty text; a number sent where text belongs reads
// as its decimal text. The position stays as sent (number or text).
struct VornOnjobPersonnelModel
{
    QString id;
    QString name;
    QString job;
    QString phone;
    QString picurl;
    QJsonValue lat;
    QJsonValue lng;

    static const JsonModel::Schema<VornOnjobPersonnelModel> &schema()
    {
        static const auto s = JsonModel::Schema<VornOnjobPersonnelModel>{
            JSON_FIELD(VornOnjobPersonnelModel, id),         JSON_FIELD(VornOnjobPersonnelModel, name),
            JSON_FIELD(VornOnjobPersonnelModel, job),        JSON_FIELD(VornOnjobPersonnelModel, phone),
            JSON_LONG_TEXT(VornOnjobPersonnelModel, picurl), JSON_FIELD(VornOnjobPersonnelModel, lat),
            JSON_FIELD(VornOnjobPersonnelModel, lng),
        };
        return s;
    }
};
