#pragma once

#include "viewkit/SearchBar.h"

// The directory's search bar: the view kit's bar with a plain rounded field
// (no magnifier) and the app's fonts and colours.
class ContactsSearchBar : public SearchBar
{
    Q_OBJECT
public:
    static constexpr double kHeight = 41;

    explicit ContactsSearchBar(QWidget *parent = nullptr);

    QLineEdit *field() const { return textField(); }
};
