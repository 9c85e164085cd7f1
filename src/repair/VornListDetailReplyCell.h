/*
 * Declares the reply row cell. It owns an image view and three labels that the constructor creates
 * as children and refreshView places again for each reply; the accessors return them without
 * handing over ownership.
 */
#pragma once

#include "repair/VornListDetailModel.h"
#include "viewkit/TableViewCell.h"

class ImageView;
class QLabel;

// A reply on the order detail: the writer's picture, name, time and text.
class VornListDetailReplyCell : public TableViewCell
{
    Q_OBJECT
public:
    explicit VornListDetailReplyCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    void refreshView(const VornListDetailReplyModel &reply, double rowHeight);

    ImageView *picture() const { return m_picture; }
    QLabel *nickname() const { return m_nickname; }
    QLabel *time() const { return m_time; }
    QLabel *content() const { return m_content; }

private:
    // Created in the constructor as children of the cell, so they are set from construction on.
    ImageView *m_picture;
    QLabel *m_nickname;
    QLabel *m_time;
    QLabel *m_content;
};
