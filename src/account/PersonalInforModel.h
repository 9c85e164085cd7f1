#pragma once

#include "core/JsonModel.h"

#include <QString>

// The staff member's own data in the profile answer's "info". A null keeps
// the row as it is; a missing key empties it.
struct PersonalInforModel
{
    JsonModel::Nullable<QString> name;
    JsonModel::Nullable<QString> phone;
    JsonModel::Nullable<QString> job;
    JsonModel::Nullable<QString> ename;
    QString picurl;

    static const JsonModel::Schema<PersonalInforModel> &schema()
    {
        static const auto s =
            JsonModel::Schema<PersonalInforModel>{
                JSON_FIELD(PersonalInforModel, name),       JSON_FIELD(PersonalInforModel, phone),
                JSON_FIELD(PersonalInforModel, job),        JSON_FIELD(PersonalInforModel, ename),
                JSON_LONG_TEXT(PersonalInforModel, picurl),
            }
                .keyRenames({{"name", "info.name"},
                             {"phone", "info.phone"},
                             {"job", "info.job"},
                             {"ename", "info.ename"},
                             {"picurl", "info.picurl"}});
        return s;
    }
};
