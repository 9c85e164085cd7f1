/*
 * Schemas for the income answer: VornIncomeAnswerModel holds the status, the message, the total
 * and a list whose entries are parsed into VornIncomeModel through that type's own schema. Each
 * entry keeps its three fields as JsonModel::Nullable text, and the total is kept as a raw JSON
 * value, number or string as sent.
 */
#pragma once

#include "core/JsonModel.h"

#include <QJsonValue>
#include <QList>
#include <QString>

// One finished order of the income list.
struct VornIncomeModel
{
    JsonModel::Nullable<QString> typeName; // "typename"
    JsonModel::Nullable<QString> endtime;  // seconds since 1970
    JsonModel::Nullable<QString> price;

    static const JsonModel::Schema<VornIncomeModel> &schema()
    {
        // The member can't be named typename, a C++ keyword, so keyRenames reads typeName from
        // that JSON key.
        static const auto s =
            JsonModel::Schema<VornIncomeModel>{
                JSON_FIELD(VornIncomeModel, typeName),
                JSON_FIELD(VornIncomeModel, endtime),
                JSON_FIELD(VornIncomeModel, price),
            }
                .keyRenames({{"typeName", "typename"}});
        return s;
    }
};

// The income answer: the total ("money") and a page of finished orders.
struct VornIncomeAnswerModel
{
    int status = 0;
    QString msg;
    JsonModel::Nullable<QJsonValue> money;
    QList<VornIncomeModel> list;

    static const JsonModel::Schema<VornIncomeAnswerModel> &schema()
    {
        static const auto s = JsonModel::Schema<VornIncomeAnswerModel>{
            JSON_FIELD(VornIncomeAnswerModel, status),
            JSON_FIELD(VornIncomeAnswerModel, msg),
            JSON_FIELD(VornIncomeAnswerModel, money),
            JSON_FIELD(VornIncomeAnswerModel, list),
        };
        return s;
    }
};
