// Reads back what a copy command put on the clipboard. Test processes share
// one display and so one clipboard: another process may take it between the
// copy and the read, so the copy is repeated until this process still owns
// the clipboard when it reads it.
#pragma once

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

template <typename Copy>
QImage imageCopiedToClipboardBy(Copy copy)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (int attempt = 0; attempt < 20; ++attempt) {
        copy();
        const QImage image = clipboard->image();
        if (clipboard->ownsClipboard())
            return image;
    }
    return {};
}
