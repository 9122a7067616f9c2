// Writes the program's help documents ("What's New" and the user's guide) as
// PDF files, and the Go menu's unit-cell picture, into a resources folder.
// Usage: make-help-documents <resources folder>

#include "TQHelpDocumentTexts.h"
#include "TQUnitCellMenuImage.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

namespace {

bool writePdf(const QString &path, const QString &title, const QString &html)
{
    QPdfWriter writer(path);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Pavrolinsketh"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                     QPageLayout::Millimeter));
    // Dots per inch: at 300, the 20 mm margin comes to about 236 dots.
    writer.setResolution(300);

    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Helvetica"), 11));
    document.setDocumentMargin(0);
    document.setHtml(html);
    document.print(&writer);
    // print() returns nothing, so the file on disk is the evidence; QFileInfo gives a size of 0
    // for a file that does not exist.
    return QFileInfo(path).size() > 0;
}

} // namespace

// Exit codes: 0 when everything was written, 1 when the folder is missing or a file failed, 2 for
// wrong arguments.
int main(int argc, char **argv)
{
    // Fonts and painting need the GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-help-documents <resources folder>\n");
        return 2;
    }
    const QDir resources(QString::fromLocal8Bit(argv[1]));
    // mkpath() would create the resources folder as well, so exists() is asked first to turn down
    // a mistyped path. An images folder that is already there counts as success.
    if (!resources.exists() || !resources.mkpath(QStringLiteral("images"))) {
        std::fprintf(stderr, "make-help-documents: no resources folder at %s\n", argv[1]);
        return 1;
    }

    bool written = writePdf(resources.filePath(QStringLiteral("What's New.pdf")), QStringLiteral("What's New"),
                            TQHelpDocumentTexts::whatsNewHtml());
    // The call stands to the left of && so that it runs even after an earlier failure; with
    // written first, one failed file would skip the ones after it.
    written = writePdf(resources.filePath(QStringLiteral("Pavrolinsketh User's Guide.pdf")),
                       QStringLiteral("Pavrolinsketh User's Guide"), TQHelpDocumentTexts::usersGuideHtml()) &&
              written;
    written = unitCellMenuImage(128).save(resources.filePath(QStringLiteral("images/TQUnitCell.png"))) && written;
    if (!written) {
        std::fprintf(stderr, "make-help-documents: could not write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
