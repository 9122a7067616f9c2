#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

class QAbstractButton;

// Tinted variants of a button's picture. A button's alternate image (the
// picture it shows while on, pressed or hovered, as its owner decides) is kept
// with the button under the property "alternateImage".

QIcon alternateImage(const QAbstractButton *button);
void setAlternateImage(QAbstractButton *button, const QIcon &image);

// A copy of the image with every opaque part filled with the tint, keeping
// the image's alpha; with a halo, a soft light rim is drawn around it first.
QImage copyImage_withTint_showHalo(const QImage &image, const QColor &tint, bool showHalo);
// The image's outline widened by one pixel in the colour, under the image.
QImage strokeImage_withColor(const QImage &image, const QColor &color);

// The button's image filled with the tint.
QImage generateImageWithTintColor(const QAbstractButton *button, const QColor &tint);
// The alternate image becomes the tinted copy with a halo.
void generateAlternateImageWithTintColor(QAbstractButton *button, const QColor &tint);
// The accent blue (10, 127, 251).
void generateAlternateImage(QAbstractButton *button);
// White at 0.85.
void generateWhiteAlternateImage(QAbstractButton *button);
// The image itself turned white at 0.85, or black at 0.25.
void generateWhiteImage(QAbstractButton *button);
void generateBlackImage(QAbstractButton *button);
