/*
 * Returns width/320 on 375- and 414-point screens, and 1 otherwise.
 */
#include "ui/DesignScale.h"

#include "viewkit/DisplaySize.h"

double designScale()
{
    const double w = DisplaySize::width();
    if (w == 375)
        return 375.0 / 320.0;
    if (w == 414)
        return 414.0 / 320.0;
    return 1.0;
}
