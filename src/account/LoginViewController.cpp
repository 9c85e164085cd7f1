#include "account/LoginViewController.h"

LoginViewController::LoginViewController(QWidget *parent)
    : ViewController(parent)
{
}

LoginViewController::~LoginViewController() = default;
