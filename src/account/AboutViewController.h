#pragma once

#include "viewkit/ViewController.h"

class PlainButton;
class QLabel;

// The logo, the version, the service's telephone number and the slogan.
class AboutViewController : public ViewController
{
    Q_OBJECT
public:
    explicit AboutViewController(QWidget *parent = nullptr);

    // The application's short version: applicationVersion, else the build's.
    static QString shortVersion();

    QLabel *versionLabel() const { return m_versionLabel; }
    PlainButton *callButton() const { return m_callButton; }

    void btnClick(PlainButton *sender);

protected:
    void viewDidLoad() override;

private:
    QLabel *m_versionLabel = nullptr;
    PlainButton *m_callButton = nullptr;
};
