#pragma once

#include "account/VornFirstViewInfoModel.h"
#include "core/JsonModel.h"

#include <QString>
#include <optional>

// The hub's data: the person and the counts of the repair and chat tiles.
struct VornFirstViewModel
{
    std::optional<VornFirstViewInfoModel> infoModel;
    QString repair_count;
    QString talkback_count;

    static const JsonModel::Schema<VornFirstViewModel> &schema()
    {
        static const auto s =
            JsonModel::Schema<VornFirstViewModel>{
                JSON_FIELD(VornFirstViewModel, infoModel),
                JSON_FIELD(VornFirstViewModel, repair_count),
                JSON_FIELD(VornFirstViewModel, talkback_count),
            }
                .keyRenames({{"infoModel", "minfo"}});
        return s;
    }
};
