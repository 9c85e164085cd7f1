/*
 * Styles the view kit's search bar for the directory. The field is white and rounded in the 28
 * font, and the cancel button takes the select colour and the 32 font. The look drops the
 * magnifier, with field inset 6 and cancel width 52.
 */
#include "desk/ContactsSearchBar.h"

#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/PlainButton.h"

#include <QLineEdit>

ContactsSearchBar::ContactsSearchBar(QWidget *parent) : SearchBar(parent)
{
    QLineEdit *input = textField();
    input->setFont(VornFontHelper::fontFor28());
    input->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: none; border-radius: 5px; "
                                        "padding-left: 8px; color: black; }"));
    cancelButton()->setTitleColor(VornColorHelper::colorForSelect());
    cancelButton()->setFont(VornFontHelper::fontFor32());
    Look look;
    look.magnifier = false;
    look.fieldInset = 6;
    look.cancelWidth = 52;
    look.cancelInset = 0;
    setLook(look);
}
