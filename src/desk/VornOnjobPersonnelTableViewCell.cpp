/*
 * Builds and fills a staff row. The constructor places fixed frames against the screen width w and
 * shows placeholder texts. refresh sets the photo and texts from an entry, then sizes the name to
 * its text and moves the job label right after it. It also tags the call button with the section,
 * so the button's handler can tell which entry was touched.
 */
#include "desk/VornOnjobPersonnelTableViewCell.h"

#include "core/Verification.h"
#include "desk/OnjobPersonnelLook.h"
#include "device/Resources.h"
#include "ui/FilledView.h"
#include "ui/FrameQuick.h"
#include "ui/ViewPlacement.h"
#include "ui/VornColorHelper.h"
#include "ui/VornFontHelper.h"
#include "viewkit/ImageView.h"
#include "viewkit/PlainButton.h"

#include <QLabel>
#include <QUrl>

namespace {
// Shown until an entry with a name fills the row, and again for an entry whose name is null.
const QString kNamePlaceholder = QStringLiteral("姓名");
const QString kDash = QStringLiteral("--");

QWidget *line(QWidget *parent, const QRectF &frame)
{
    return FilledView::add(parent, frame, VornColorHelper::colorForLine());
}
}

VornOnjobPersonnelTableViewCell::VornOnjobPersonnelTableViewCell(double w, QWidget *parent)
    : TableViewCell(kReuseIdentifier, parent),
      m_screenWidth(w),
      m_photo(new ImageView(this)),
      m_name(ViewPlacement::plainLabel(this, VornFontHelper::fontFor32(), VornColorHelper::colorForTitle(),
                                       Qt::AlignLeft | Qt::AlignVCenter)),
      m_job(ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), VornColorHelper::colorForTitle(),
                                      Qt::AlignLeft | Qt::AlignVCenter)),
      m_phone(ViewPlacement::plainLabel(this, VornFontHelper::fontFor28(), VornColorHelper::colorForTitle(),
                                        Qt::AlignLeft | Qt::AlignVCenter)),
      m_call(new PlainButton(this))
{
    setBackgroundColor(Qt::white);
    // The cell's own separator is off; the two hairlines below are drawn instead, at the top and
    // at 79.5.
    setSeparatorVisible(false);
    setSelectionStyleEnabled(false);
    line(this, QRectF(0, 0.5, w, 0.5));
    line(this, QRectF(0, 79.5, w, 0.5));

    FrameQuick::setFrame(m_photo, QRectF(10, 12.5, 55, 55));
    m_photo->setContentMode(ImageView::AspectFill);
    // A radius of 27.5, half the 55-point photo, makes it a circle with a 0.5 border.
    m_photo->setCornerRadius(27.5, 0.5, VornColorHelper::colorForNormal());
    m_photo->setImage(Resources::image(QStringLiteral("Default_Square")));

    FrameQuick::setFrame(m_name, QRectF(80, 13.5, 80, 30));
    m_name->setText(kNamePlaceholder);
    // The job starts 5 after the name's right edge: 80 + 80 + 5 = 165 until refresh sizes the
    // name.
    FrameQuick::setFrame(m_job, QRectF(FrameQuick::right(m_name) + 5, 13.5, 80, 30));
    m_job->setText(kDash);

    auto *icon = new ImageView(Resources::image(QStringLiteral("VornOnJob_Call")), this);
    FrameQuick::setFrame(icon, QRectF(78, 48.5, 16, 16));
    FrameQuick::setFrame(m_phone, QRectF(96, 46.5, 160, 20));
    m_phone->setText(kDash);

    // The call button stays 10 points from the right edge: w 375 puts it at x 325.
    FrameQuick::setFrame(m_call, QRectF(w - 50, 20, 40, 40));
    m_call->setImage(Resources::image(QStringLiteral("VornOnJob_Phone")));
}

void VornOnjobPersonnelTableViewCell::refresh(const VornOnjobPersonnelModel &entry, int section)
{
    // A null picurl is empty too, so both take the default branch.
    if (!entry.picurl.isEmpty())
        m_photo->setDrawnImageUrl(QUrl(pictureURL(entry.picurl)),
                                  Resources::image(QStringLiteral("Default_Square_photo")));
    else {
        // The URL is cleared before the default image is set, so a reused row no longer points at
        // the previous entry's photo.
        m_photo->setImageUrl(QUrl());
        m_photo->setImage(Resources::image(QStringLiteral("Default_Square")));
    }
    // A value not sent shows what the row was built with, never the last row's text.
    m_name->setText(entry.name.isNull() ? kNamePlaceholder : entry.name);
    m_job->setText(entry.job.isNull() ? kDash : OnjobPersonnelLook::jobText(entry.job));
    m_phone->setText(entry.phone.isNull() ? kDash : entry.phone);

    // The name is as wide as nameWidth gives for its text, font and screen. The job then starts 5
    // after it, e.g. a width of 48 puts it at 80 + 48 + 5 = 133, and jobWidth gives the room left
    // from there.
    FrameQuick::setWidth(m_name, OnjobPersonnelLook::nameWidth(m_name->text(), m_name->font(), m_screenWidth));
    const double jobX = FrameQuick::right(m_name) + 5;
    FrameQuick::setFrame(m_job, QRectF(jobX, FrameQuick::top(m_name), OnjobPersonnelLook::jobWidth(jobX, m_screenWidth),
                                       FrameQuick::height(m_name)));
    m_call->setTag(section);
}
