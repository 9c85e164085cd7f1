/*
 * Holds the staff member's fields read from the hub's "minfo" object. The schema maps each field
 * to its same-named JSON key, with picurl declared through JSON_LONG_TEXT instead of JSON_FIELD,
 * and is built once as a function-local static.
 */
#pragma once

#include "core/JsonModel.h"

#include <QString>

// The signed-in staff member as the hub shows them ("minfo").
struct VornFirstViewInfoModel
{
    QString picurl;
    QString job;
    QString name;
    QString account;
    QString ename;
    QString eid;

    static const JsonModel::Schema<VornFirstViewInfoModel> &schema()
    {
        static const auto s = JsonModel::Schema<VornFirstViewInfoModel>{
            JSON_LONG_TEXT(VornFirstViewInfoModel, picurl), JSON_FIELD(VornFirstViewInfoModel, job),
            JSON_FIELD(VornFirstViewInfoModel, name),       JSON_FIELD(VornFirstViewInfoModel, account),
            JSON_FIELD(VornFirstViewInfoModel, ename),      JSON_FIELD(VornFirstViewInfoModel, eid),
        };
        return s;
    }
};
