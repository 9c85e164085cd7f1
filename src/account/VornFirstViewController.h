#pragma once

#include "platform/ViewController.h"

// The home hub: the signed-in person's header and the eight work tiles.
class VornFirstViewController : public ViewController
{
    Q_OBJECT
public:
    explicit VornFirstViewController(QWidget *parent = nullptr);
    ~VornFirstViewController() override;
};
