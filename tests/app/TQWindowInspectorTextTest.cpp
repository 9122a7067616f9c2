// The inspector's text as the user reads it in the running program: the
// structure's summary with its overbars and value columns, titles kept whole,
// and the name of a folder just renamed.
#include "MainWindowTestSupport.h"

#include "app/TQInspectorViewController.h"

#include <QAction>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

namespace main_window_test {
namespace {

QTextBlock inspectorBlockStartingWith(const QTextDocument &document, const QString &start)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.text().startsWith(start))
            return block;
    return {};
}

// Where the character at a position of the view's document starts, in the
// view's viewport.
QRect inspectorCursorRect(QTextEdit *view, int position)
{
    QTextCursor cursor(view->document());
    cursor.setPosition(position);
    return view->cursorRect(cursor);
}

// How many pixels of the row, between two x, differ clearly from the background.
int inspectorInkOnRow(const QImage &image, int y, int fromX, int toX, const QColor &background)
{
    int ink = 0;
    for (int x = std::max(0, fromX); x < std::min(image.width(), toX); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        ink += std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green()) +
                   std::abs(pixel.blue() - background.blue()) >
               120;
    }
    return ink;
}

} // namespace

TEST_F(MainWindowTest, TheSummaryBarsItsDigitAndLinesUpItsValues)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startedOnBundledLibrary(run);
    ASSERT_TRUE(window);
    ASSERT_TRUE(openFoundDocumentNamed(*window, QStringLiteral("Halite")));
    QTextEdit *info = window->inspectorViewController()->infoView();
    ASSERT_TRUE(info && info->isVisible());
    QApplication::processEvents();
    const QTextDocument &summary = *info->document();

    // "F m 3 m" with a bar over the 3, and nothing in front of the digit.
    const QTextBlock group = inspectorBlockStartingWith(summary, QStringLiteral("Space Group:"));
    ASSERT_TRUE(group.isValid()) << summary.toPlainText().toStdString();
    EXPECT_FALSE(group.text().contains(QChar(0xFFE3)));
    int barred = -1;
    for (auto fragment = group.begin(); !fragment.atEnd(); ++fragment)
        if (fragment.fragment().charFormat().fontOverline())
            barred = fragment.fragment().position();
    ASSERT_GE(barred, 0);
    EXPECT_EQ(summary.characterAt(barred), QLatin1Char('3'));
    const QRect digitStart = inspectorCursorRect(info, barred);
    const QRect digitEnd = inspectorCursorRect(info, barred + 1);
    const QImage picture = info->viewport()->grab().toImage();
    const QColor background = picture.pixelColor(picture.width() - 4, picture.height() - 4);
    const int width = digitEnd.left() - digitStart.left();
    ASSERT_GT(width, 3);
    // The bar is the row above the digit's ink that is inked most across it.
    int barRow = -1;
    int barInk = 0;
    for (int y = digitStart.top(); y < digitStart.top() + digitStart.height() / 2; ++y) {
        const int ink = inspectorInkOnRow(picture, y, digitStart.left(), digitEnd.left(), background);
        if (ink > barInk) {
            barInk = ink;
            barRow = y;
        }
    }
    ASSERT_GE(barRow, 0);
    EXPECT_GE(barInk, width - 2) << "the bar spans the digit";
    EXPECT_EQ(inspectorInkOnRow(picture, barRow, digitStart.left() - 6, digitStart.left() - 1, background), 0)
        << "no bar in front of the digit";
    window->window()->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("inspector-halite.png")));

    // Every value starts at one column, clear of the longest label.
    int column = -1;
    for (const QString &label : {QStringLiteral("Composition:"), QStringLiteral("Space Group:"),
                                 QStringLiteral("Crystal System:"), QStringLiteral("a:"), QStringLiteral("Cell Volume:"),
                                 QStringLiteral("Density:")}) {
        SCOPED_TRACE(label.toStdString());
        const QTextBlock line = inspectorBlockStartingWith(summary, label);
        ASSERT_TRUE(line.isValid()) << summary.toPlainText().toStdString();
        const int tab = line.position() + int(line.text().indexOf(QLatin1Char('\t')));
        const int labelEnd = inspectorCursorRect(info, tab).left();
        const int value = inspectorCursorRect(info, tab + 1).left();
        EXPECT_GE(value - labelEnd, 4) << "the value touches its label";
        if (column < 0)
            column = value;
        EXPECT_EQ(value, column);
    }
}

// The title of the info pane and of the opened structure's notes: lines
// break between words, never inside the long one.
TEST_F(MainWindowTest, ATitleBreaksBetweenItsWordsOnly)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startedOnBundledLibrary(run);
    ASSERT_TRUE(window);
    const QString title = QStringLiteral("Buckminsterfullerene C60");
    ASSERT_TRUE(clickInSidebar(*window, window->libraryController()->galleryRootObject()));
    const auto expectWholeWords = [&window](const char *where) {
        SCOPED_TRACE(where);
        QApplication::processEvents();
        for (QTextEdit *view :
             {window->inspectorViewController()->notesView(), window->inspectorViewController()->infoView()}) {
            for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
                const QTextLayout *layout = block.layout();
                for (int line = 1; line < layout->lineCount(); ++line) {
                    const QChar before = block.text().at(layout->lineAt(line).textStart() - 1);
                    EXPECT_TRUE(before.isSpace()) << "a line of \"" << block.text().toStdString()
                                                  << "\" starts inside a word";
                }
            }
        }
    };

    // Chosen in the browser: the info pane's bold title.
    TQCollectionViewItem *item = gridItemOf(*window, listedObjectTitled(*window, title));
    ASSERT_TRUE(item);
    QTest::mouseClick(item->view(), Qt::LeftButton, Qt::NoModifier, item->view()->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->notesString().string().startsWith(title); }, 2000));
    expectWholeWords("chosen");
    window->window()->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("inspector-c60-chosen.png")));

    // Opened: the structure's notes and summary.
    ASSERT_TRUE(openListedDocumentNamed(*window, title));
    expectWholeWords("opened");
}

// A new folder renamed in the grid: the inspector names it by its new name.
TEST_F(MainWindowTest, TheInspectorNamesAFolderByTheNameJustGiven)
{
    storeBeforeStart(QStringLiteral("ShowStructureOfTheDay"), false);
    ProgramRun run(settingsFile());
    const std::shared_ptr<TQWindowController> window = startedOnBundledLibrary(run);
    ASSERT_TRUE(window);
    const TQLibraryObjectRef userFiles = window->libraryController()->userFiles();
    ASSERT_TRUE(clickInSidebar(*window, userFiles));
    ASSERT_TRUE(chooseFromMenuBar(*window, QStringLiteral("File"), QStringLiteral("addNewFolder")));
    ASSERT_TRUE(userFiles->children() && !userFiles->children()->empty());
    const TQLibraryObjectRef folder = userFiles->children()->back();
    TQCollectionViewItem *item = gridItemOf(*window, folder);
    ASSERT_TRUE(item);
    // A click selects the new folder; the inspector names it.
    QTest::mouseClick(item->view(), Qt::LeftButton, Qt::NoModifier, item->view()->rect().center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&window] { return window->notesString().string().startsWith(QStringLiteral("Folder")); }, 2000))
        << window->notesString().string().toStdString();
    // Return on the selected folder starts renaming it.
    QTest::keyClick(item->view(), Qt::Key_Return);
    QLineEdit *title = item->textField();
    ASSERT_FALSE(title->isReadOnly());
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, "Garnets");
    QTest::keyClick(title, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(folder->title(), QStringLiteral("Garnets"));
    EXPECT_TRUE(window->notesString().string().startsWith(QStringLiteral("Garnets")))
        << window->notesString().string().toStdString();
}

} // namespace main_window_test
