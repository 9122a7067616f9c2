/*
 * Builds the two help texts as complete HTML pages, ready for a QTextDocument to lay out and
 * print. Each public function holds its page's content as a raw string and passes it through a
 * shared helper, which puts the one style sheet in front, so a change of style reaches both
 * documents. Nothing is stored between calls: the page is put together again each time and
 * returned by value, and the calls can come in either order.
 */
#include "TQHelpDocumentTexts.h"

namespace {

// Kept to what QTextDocument understands, which is only a part of CSS, so a property added here
// may have no effect. Sizes are in points and so do not depend on the resolution of the output.
// The four paddings of td run top, right, bottom, left: the 8pt on the right separates the columns
// of the guide's table of controls, while the 0pt on the left keeps it in line with the
// paragraphs. The pieces join into one string with no line breaks between them.
const char *const kHelpStyle = "<style>"
                               "h1 { font-size: 22pt; color: #1c3f8a; }"
                               "h2 { font-size: 15pt; color: #1c3f8a; margin-top: 14pt; }"
                               "p, li { font-size: 11pt; line-height: 130%; }"
                               "td { font-size: 11pt; padding: 2pt 8pt 2pt 0pt; }"
                               "</style>";

// Puts a body between the head and the closing tags. The body goes in as it stands, with no
// escaping, so it has to be HTML already: the guide writes "Go &gt;" for a literal greater-than
// sign. Tags are not checked either; one left open would not be reported here.
QString helpPage(const char *body)
{
    // The style is read as Latin-1 and the body as UTF-8. A character beyond ASCII is therefore
    // fine in a body, but in kHelpStyle it would come out as several wrong ones if the source is
    // saved as UTF-8.
    return QStringLiteral("<html><head>") + QLatin1String(kHelpStyle) + QStringLiteral("</head><body>") +
           QString::fromUtf8(body) + QStringLiteral("</body></html>");
}

} // namespace

// The raw string ends at the first closing parenthesis followed directly by a double quote, so the
// text must not contain that pair. Quoted file endings in parentheses, as in the first paragraph,
// have the two the other way round and do no harm. Line breaks in the source count as spaces in
// HTML, so paragraphs can be wrapped anywhere between words.
QString TQHelpDocumentTexts::whatsNewHtml()
{
    return helpPage(R"(
<h1>What's New in Pavrolinsketh</h1>
<h2>Pavrolinsketh for Linux</h2>
<p>This is the first release of Pavrolinsketh for Linux. It brings the structure library, the 3-D viewer and
the tools around them to the Linux desktop, and reads structure documents (".tqdx") and their compressed
form (".tqdz").</p>
<ul>
<li>The bundled library of crystal and molecular structures, arranged in folders, with smart folders that
group the structures by keyword and by crystal system and space group.</li>
<li>Your own collections: the files you opened recently, your favourites, and folders of your own files
that you add to the library.</li>
<li>A browser with an icon grid and a list, searching by name, formula, keyword and more.</li>
<li>An interactive 3-D view in six model types (ball-and-stick, space-filling, polyhedral, wire-frame,
stick and thermal ellipsoids), with the unit cell, lattice planes, axes, labels, a legend and a scale bar.</li>
<li>Measurement of distances and angles directly on the structure.</li>
<li>Pictures of the view: copy them, print them or save them as image files.</li>
<li>A Structure of the Day window that shows a structure of the library chosen at random.</li>
<li>Drawing through OpenGL 3.2 or 4.1, chosen in the preferences.</li>
<li>Hand tracking: with a camera, turn and zoom the structure and step between files with gestures of
your hands.</li>
</ul>
<h2>What you need</h2>
<p>A 64-bit Linux desktop with OpenGL 3.2 or later. Hand tracking needs a camera that your user account may
use.</p>
)");
}

// Key combinations and menu names are typed into the text, not taken from the program, so a
// shortcut changed elsewhere, such as Shift+Ctrl+R, has to be changed here by hand. Letters
// outside ASCII are written as numeric references, for example &#197; and &#246; in the unit of
// length, which keeps them independent of how the source file is encoded. The same rule about the
// raw string's end applies as for the other page.
QString TQHelpDocumentTexts::usersGuideHtml()
{
    return helpPage(R"(
<h1>Pavrolinsketh User's Guide</h1>
<p>Pavrolinsketh shows crystal and molecular structures in three dimensions. You choose a structure from
the library in the main window, and the window's viewer draws it; you turn it, zoom it and measure it, and
you can copy, print or save pictures of it.</p>

<h2>The main window</h2>
<p>The main window has three panes side by side: the <b>sidebar</b> on the left lists the library's
folders; the middle pane shows either the <b>browser</b>, the contents of the chosen folder, or the
<b>viewer</b>, the chosen structure in 3-D; the <b>inspector</b> on the right shows the notes and details of
what is chosen. The sidebar and the inspector can be hidden and shown again from the View menu and the
toolbar.</p>

<h2>The library and the browser</h2>
<p>The library holds the structures that come with the program, arranged in folders, and collections of
your own: <b>Recents</b> (the files you opened last), <b>Favourites</b> and <b>User Files</b> (files and
folders you add yourself). Smart folders group the library's structures by keyword and, for crystals, by
crystal system and space group.</p>
<p>Choose a folder in the sidebar to list its contents in the browser, as icons or as a list (View menu).
In the icon grid, moving the pointer across a picture of a file with several structures steps through
them. Type into the search field to find structures by file name, keyword, chemical formula or the elements
they contain; the search field's options choose what is searched, where, and whether crystals, molecules
or both count.
Double-click a structure to open it in the viewer. The Go menu lists the library's folders; Go &gt;
Random Structure (Shift+Ctrl+R) opens a structure chosen at random.</p>

<h2>The viewer</h2>
<p>The viewer draws the structure with its atoms, bonds and, where the document asks for them,
coordination polyhedra, the unit cell, lattice planes, crystal axes and volumetric data. Choose the model
type from the viewer's menu: ball-and-stick, space-filling, polyhedral, wire-frame, stick, or thermal
ellipsoids for structures that carry displacement parameters. A legend names the elements and a scale bar
shows lengths in &#197;ngstr&#246;m.</p>
<p>Press Esc to return to the browser.</p>

<h2>Turning, zooming and stepping</h2>
<table>
<tr><td><b>Drag</b></td><td>turns the structure</td></tr>
<tr><td><b>Shift-drag</b></td><td>turns it about the axis that points at you</td></tr>
<tr><td><b>Ctrl-drag</b></td><td>zooms in and out</td></tr>
<tr><td><b>Scroll</b></td><td>turns the structure</td></tr>
<tr><td><b>Space</b></td><td>starts and stops the animation of a document with several frames</td></tr>
<tr><td><b>Left and right arrows</b></td><td>step to the previous or next structure of the document, or
file of the folder</td></tr>
</table>
<p>The strips at the bottom of the viewer show the structures of the document and the files of the
folder; click one to show it. Auto rotation keeps the structure turning; a presentation steps through
the folder's files on a timer.</p>

<h2>Measuring</h2>
<p>Switch the viewer to measurement mode. Moving the pointer over the structure highlights the atom, bond
or polyhedron under it, with the lengths of the bonds of a highlighted atom. Click an atom to select it,
then Shift-click a second atom to measure the distance between the two, and a third to measure the angle
at the middle one; each further Shift-click measures the next angle along the chain. Holding Shift while
you move the pointer previews the measurement a Shift-click would make. Distances are shown in
&#197;ngstr&#246;m and angles in degrees, with three decimals. A click on empty space clears the
measurements; switch back to rotation mode to turn the structure again.</p>

<h2>Pictures of the view</h2>
<p>Copy puts a picture of the view on the clipboard; Print prints it with the structure's details; Export
saves it as an image file. The Structure of the Day window has its own button to copy its picture.</p>

<h2>Structure of the Day</h2>
<p>At start-up the program can show a structure of the library chosen at random in a window of its own
(turn this off in the preferences). Its toolbar shows another structure or keeps showing new ones;
Learn More About the Structure of the Day shows the structure in the main window.</p>

<h2>Preferences</h2>
<p>The preferences (Ctrl+,) hold the library's options, the viewing options such as perspective and the
view distance, and the choice of drawing through OpenGL 4.1. Revert to Factory Settings brings back every
preference's first value.</p>

<h2>Help and support</h2>
<p>The Help menu opens this guide, the notes on what is new, the program's web site and its support pages.
Check for Updates asks whether a newer version is out.</p>
)");
}
