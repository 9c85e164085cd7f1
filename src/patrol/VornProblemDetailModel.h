/*
 * Describes the "recordDetail" answer as three nested parts: point, person and check. Each part
 * has a JsonModel schema held in a function-local static, so it is built once, on first use. The
 * top-level schema renames its members to dotted paths, so fromJson reads them from under
 * "recordDetail" in the whole answer. The nested schemas then map their own field names one to
 * one.
 */
#pragma once

#include "core/JsonModel.h"

#include <QString>

// The point or device of a record.
struct VornProblemDetailPointinfoModel
{
    // Shown as the device ID on the inspection detail screen.
    QString labelID;
    QString name;
    // Shown after "签到点" on the patrol detail screen.
    QString address;

    static const JsonModel::Schema<VornProblemDetailPointinfoModel> &schema()
    {
        // A C++ function-local static is initialised once, on the first call, even when called
        // from several threads.
        static const auto s = JsonModel::Schema<VornProblemDetailPointinfoModel>{
            JSON_FIELD(VornProblemDetailPointinfoModel, labelID),
            JSON_FIELD(VornProblemDetailPointinfoModel, name),
            JSON_FIELD(VornProblemDetailPointinfoModel, address),
        };
        return s;
    }
};

// The person who checked or reported.
struct VornProblemDetailUserinfoModel
{
    QString name;
    QString job;

    static const JsonModel::Schema<VornProblemDetailUserinfoModel> &schema()
    {
        static const auto s = JsonModel::Schema<VornProblemDetailUserinfoModel>{
            JSON_FIELD(VornProblemDetailUserinfoModel, name),
            JSON_FIELD(VornProblemDetailUserinfoModel, job),
        };
        return s;
    }
};

// The record itself: result, text, photos, position and review.
struct VornProblemDetailCheckinfoModel
{
    QString status; // 0 normal, 1 problem found, 2 unable to check
    QString content;
    QString img1;
    QString img2;
    QString img3;
    // Passed to RecordDetailLook::timeText for the report time on each of the three detail
    // screens.
    QString ctime;
    QString verify; // 0 pending, 1 approved, -1 rejected
    QString verify_time;
    QString mark;
    QString verify_man;
    // lng and lat are read through RecordDetailLook for the patrol coordinates and the inspection
    // position lines.
    QString lng;
    QString lat;

    static const JsonModel::Schema<VornProblemDetailCheckinfoModel> &schema()
    {
        static const auto s = JsonModel::Schema<VornProblemDetailCheckinfoModel>{
            JSON_FIELD(VornProblemDetailCheckinfoModel, status),
            JSON_LONG_TEXT(VornProblemDetailCheckinfoModel, content),
            JSON_LONG_TEXT(VornProblemDetailCheckinfoModel, img1),
            JSON_LONG_TEXT(VornProblemDetailCheckinfoModel, img2),
            JSON_LONG_TEXT(VornProblemDetailCheckinfoModel, img3),
            JSON_FIELD(VornProblemDetailCheckinfoModel, ctime),
            JSON_FIELD(VornProblemDetailCheckinfoModel, verify),
            JSON_FIELD(VornProblemDetailCheckinfoModel, verify_time),
            JSON_LONG_TEXT(VornProblemDetailCheckinfoModel, mark),
            JSON_FIELD(VornProblemDetailCheckinfoModel, verify_man),
            JSON_FIELD(VornProblemDetailCheckinfoModel, lng),
            JSON_FIELD(VornProblemDetailCheckinfoModel, lat),
        };
        return s;
    }
};

// One record with its point and person ("recordDetail"), for the record and
// problem detail screens.
struct VornProblemDetailModel
{
    // Filled from "recordDetail.pointinfo" through the renames below, not from a top-level
    // "pointinfoModel" key.
    VornProblemDetailPointinfoModel pointinfoModel;
    VornProblemDetailUserinfoModel userinfoModel;
    VornProblemDetailCheckinfoModel checkinfoModel;

    static const JsonModel::Schema<VornProblemDetailModel> &schema()
    {
        // The renames turn each member name into a dotted path, so the caller passes the whole
        // answer and not just its "recordDetail" object.
        static const auto s =
            JsonModel::Schema<VornProblemDetailModel>{
                JSON_FIELD(VornProblemDetailModel, pointinfoModel),
                JSON_FIELD(VornProblemDetailModel, userinfoModel),
                JSON_FIELD(VornProblemDetailModel, checkinfoModel),
            }
                .keyRenames({{"pointinfoModel", "recordDetail.pointinfo"},
                             {"userinfoModel", "recordDetail.userinfo"},
                             {"checkinfoModel", "recordDetail.checkinfo"}});
        return s;
    }
};
