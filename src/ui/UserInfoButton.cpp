/*
 * Adds nothing at construction; the text starts null.
 */
#include "ui/UserInfoButton.h"

UserInfoButton::UserInfoButton(QWidget *parent) : PlainButton(parent) {}
