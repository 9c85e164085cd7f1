/*
 * Declares the problem-report screen together with its button tags, reason limit, placeholder and
 * the static input check used by submit. Callers set the line model, device model and report type
 * before pushing the screen. The type must be set before the view loads, because viewDidLoad reads
 * it to decide whether the history button exists. The accessors expose the built views.
 */
#pragma once

#include "patrol/PatrolDescription.h"
#include "patrol/VornDevicePatrolALLLineModel.h"
#include "patrol/VornDevicePatrolLineModel.h"
#include "ui/KeyboardBar.h"
#include "viewkit/ViewController.h"

#include <QString>

#include <memory>

class NavBarView;
class PatrolPhotoRow;
class PlainButton;
class ScrollView;

// Reports a point that cannot be checked (1 inspection, 2 patrol): a reason
// of at most 80 characters and one to three photos, sent without a position.
// A successful report opens the problem's detail.
class VornReportProblemViewController : public ViewController
{
    Q_OBJECT
public:
    // btnClick routes by these values. kTagBack is given to the nav bar's back button, which
    // btnClick does not handle.
    enum Tag { kTagBack = 0, kTagHistory = 2, kTagSubmit = 444 };
    // The limit is passed to the DescriptionRule that the constructor creates.
    static constexpr int kReasonLimit = 80;
    static inline const QString kPlaceholder = QStringLiteral("输入无法签到的理由");

    // The first check that stops a submit: no reason, then no photo.
    static QString submitRefusal(const QString &reason, int photoCount);

    explicit VornReportProblemViewController(QWidget *parent = nullptr);

    VornDevicePatrolALLLineModel aLLLineModel() const { return m_aLLLineModel; }
    void setALLLineModel(const VornDevicePatrolALLLineModel &value) { m_aLLLineModel = value; }
    VornDevicePatrolLineModel deviceModel() const { return m_deviceModel; }
    void setDeviceModel(const VornDevicePatrolLineModel &value) { m_deviceModel = value; }
    // Read in viewDidLoad, btnClick, submit and openProblemDetail. isInspection picks between 1
    // and 2 for the screens it opens, and submit sends the value itself as "type".
    unsigned reportProblemType() const { return m_reportProblemType; }
    void setReportProblemType(unsigned value) { m_reportProblemType = value; }

    NavBarView *navBar() const { return m_navBar; }
    ScrollView *scrollView() const { return m_scrollView; }
    QWidget *problemView() const { return m_problemView; }
    DescriptionTextView *describeTextView() const { return m_describeTextView; }
    PatrolPhotoRow *photoRow() const { return m_photoRow; }
    PlainButton *historyBtn() const { return m_historyBtn; }
    PlainButton *submitButton() const { return m_submitButton; }
    KeyboardBar *keyboardBar() const { return m_keyboardBar; }

    void btnClick(PlainButton *sender);
    void onKeyBoardDown();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void submit();
    void openProblemDetail();

    // Supplies plan_id and line_id to the report and the detail screen.
    VornDevicePatrolALLLineModel m_aLLLineModel;
    // Its deviceId is sent as point_id and passed to both screens this one opens.
    VornDevicePatrolLineModel m_deviceModel;
    unsigned m_reportProblemType = 0;

    // Shared with the description text view, which keeps it alongside this screen.
    std::shared_ptr<DescriptionRule> m_rule;
    NavBarView *m_navBar = nullptr;
    ScrollView *m_scrollView = nullptr;
    QWidget *m_problemView = nullptr;
    DescriptionTextView *m_describeTextView = nullptr;
    PatrolPhotoRow *m_photoRow = nullptr;
    // Stays null unless the report type is inspection, and viewWillAppear checks for that.
    PlainButton *m_historyBtn = nullptr;
    PlainButton *m_submitButton = nullptr;
    KeyboardBar *m_keyboardBar = nullptr;
};
