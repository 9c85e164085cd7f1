#include "account/VornFirstViewController.h"

VornFirstViewController::VornFirstViewController(QWidget *parent)
    : ViewController(parent)
{
}

VornFirstViewController::~VornFirstViewController() = default;
