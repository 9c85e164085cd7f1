#pragma once

#include "platform/ViewController.h"

class NavBarView;

// The day's tasks of one kind of work: 2 guard patrol, 1 device inspection.
class VornALLLineViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr unsigned kPatrol = 2;
    static constexpr unsigned kInspection = 1;

    explicit VornALLLineViewController(QWidget *parent = nullptr);

    // Set by the opener before the push.
    unsigned theAllLineType() const { return m_theAllLineType; }
    void setTheAllLineType(unsigned type) { m_theAllLineType = type; }

    NavBarView *navBar() const { return m_navBar; }

protected:
    void viewDidLoad() override;

private:
    unsigned m_theAllLineType = 0;
    NavBarView *m_navBar = nullptr;
};
