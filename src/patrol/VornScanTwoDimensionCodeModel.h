#pragma once

#include "core/JsonModel.h"

#include <QString>

// The answer of the check-in requests (readDevice and report).
struct VornScanTwoDimensionCodeModel
{
    QString status;
    QString msg;
    QString point_id; // the server's id of the point whose label was read
    QString location;
    QString standard;
    QString nowTime; // the server's time of the check-in, seconds since 1970

    static const JsonModel::Schema<VornScanTwoDimensionCodeModel> &schema()
    {
        static const auto s =
            JsonModel::Schema<VornScanTwoDimensionCodeModel>{
                JSON_FIELD(VornScanTwoDimensionCodeModel, status),
                JSON_FIELD(VornScanTwoDimensionCodeModel, msg),
                JSON_FIELD(VornScanTwoDimensionCodeModel, point_id),
                JSON_FIELD(VornScanTwoDimensionCodeModel, location),
                JSON_FIELD(VornScanTwoDimensionCodeModel, standard),
                JSON_FIELD(VornScanTwoDimensionCodeModel, nowTime),
            }
                .keyRenames({{"nowTime", "now"}});
        return s;
    }
};
