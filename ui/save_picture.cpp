// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

// Saving the orbit picture as a PNG file.

#include "ui/menu_items.h"
#include "ui/orbit_view.h"
#include "ui/save_file.h"

#include <QImageWriter>
#include <QPainter>

void TfDraw::CreatePictureMenu()
{
    mSavePicture = new QAction(QStringLiteral("Save picture..."), this);
    mSavePicture->setShortcut(QKeySequence::Save);
    addAction(mSavePicture);
    imOrbits->setContextMenuPolicy(Qt::ActionsContextMenu);
    imOrbits->addAction(mSavePicture);
    // A right click on a marker or a planet picture is a click on the picture under it.
    for (unsigned n = 1; n < shPlanets.size(); ++n) {
        shPlanets[n]->setAttribute(Qt::WA_TransparentForMouseEvents);
        imPlanets[n]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    shSun5->setAttribute(Qt::WA_TransparentForMouseEvents);
    shSun10->setAttribute(Qt::WA_TransparentForMouseEvents);
    ConnectClick(mSavePicture, this, &TfDraw::mSavePictureClick);
}

QImage TfDraw::ShownPicture() const
{
    // The controls over the picture are its siblings: each is painted in stacking order,
    // as the screen shows them, whether or not the view scrolls them out of sight.
    const QWidget* layers = imOrbits->parentWidget();
    const QRect area = imOrbits->geometry();
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    for (QObject* child : layers->children()) {
        auto* layer = qobject_cast<QWidget*>(child);
        if (!layer || layer == btClose || layer->isWindow() || !layer->isVisibleTo(layers) ||
            !layer->geometry().intersects(area))
            continue;
        layer->render(&painter, layer->pos() - area.topLeft(), QRegion(), QWidget::DrawChildren);
    }
    // Where the view is cut to its screen and scrolls the picture, the step box stays over
    // the window's corner, which is where it goes on the picture.
    if (edStep->parentWidget() != layers)
        edStep->render(&painter, edStep->pos(), QRegion(), QWidget::DrawChildren);
    return picture;
}

void TfDraw::mSavePictureClick(QObject*)
{
    // The picture the user asked for, with the last tick's markers: the run goes on drawing
    // while the dialog is open.
    const QImage picture = ShownPicture();
    SaveAs({this, QStringLiteral("Save picture"), QStringLiteral("orbits.png"),
            QStringLiteral("PNG images (*.png)"), QStandardPaths::PicturesLocation},
           [&picture](QIODevice& file) {
               QImageWriter writer(&file, "png");
               return writer.write(picture) ? QString() : writer.errorString();
           });
}
