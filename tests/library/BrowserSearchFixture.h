/*
 * Extends the browser fixture with a small searchable library and an element table. SetUp lets the
 * base build the browser, installs the table, fills the library and places the search field in the
 * window. A test calls searchFor, which sets the options and runs the query, and compares
 * shownTitles with a sorted list. The element table is shared by the whole process, so TearDown
 * removes it again once the browser is gone.
 */
#pragma once

// The browser over a small library with metadata to search: a Reference
// folder ("Materials"), the user's files, and the element table installed so
// typed formulae can be checked.
#include "tests/library/BrowserFixture.h"

#include "model/TQElementLookup.h"
#include "model/TQElementsController.h"

#include <algorithm>
#include <map>

class BrowserSearchFixture : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        // The base has already switched to the isolated store, so these defaults are registered
        // there and not in the user's settings.
        TQUserDefaults::standardUserDefaults().registerDefaults(TQElementsController::factoryDefaults());
        TQElementLookup::setElementsController(TQElementsController::create());
        buildLibrary();
        // The field gets the window as its parent, so it is placed and shown there apart from the
        // browser's pane.
        m_browser->searchField()->setParent(m_window.get());
        m_browser->searchField()->setGeometry(10, 10, 120, 24);
    }

    void TearDown() override
    {
        BrowserFixture::TearDown();
        TQElementLookup::setElementsController(nullptr);
    }

    TQLibraryObjectRef structure(const QString &title, bool crystal, const TQFormulaDictionary &formula,
                                 const QString &notes = QString(), const QStringList &keywords = {})
    {
        TQLibraryObjectRef leaf = leafNamed(title + QStringLiteral(".tqdx"));
        // The two flags are always opposite, so each entry counts as either a crystal or a
        // molecule.
        leaf->setContainsCrystal(crystal);
        leaf->setContainsMolecule(!crystal);
        // An empty formula, note or keyword list is not set at all, which leaves the new object's
        // own state for it.
        if (!formula.isEmpty())
            leaf->setFormulaeDictionaries(QList<TQFormulaDictionary>{formula});
        if (!notes.isEmpty())
            leaf->setNotes(TQAttributedString(notes));
        if (!keywords.isEmpty())
            leaf->setKeywords(keywords);
        // Titles have to be unique, since a second entry with the same title would replace the
        // first in the map.
        m_byTitle[title] = leaf;
        return leaf;
    }

    void buildLibrary()
    {
        // This folder lies inside Materials, so its two entries are found only by a search that
        // goes down into subfolders.
        const TQLibraryObjectRef sulfides =
            folderNamed("Sulfides", {structure("Native sulfur", true, {{"S", 8.0}}),
                                     structure("Pyrite", true, {{"Fe", 1.0}, {"S", 2.0}}, "A sulphide of iron",
                                               {"Minerals:Sulfides"})});
        m_byTitle["Sulfides"] = sulfides;
        // Several entries are close to each other on purpose. Halite, NaCl model and the user's
        // Salt sample hold Na and Cl in the same 1:1 ratio with counts of 1, 2 and 4, and the
        // names and notes use both the "sulf" and "sulph" spellings.
        m_materials = folderNamed(
            "Materials",
            {sulfides, structure("Halite", true, {{"Na", 1.0}, {"Cl", 1.0}}, "Cubic salt", {"Minerals:Halides"}),
             structure("NaCl model", false, {{"Na", 2.0}, {"Cl", 2.0}}),
             structure("Benzene", false, {{"C", 6.0}, {"H", 6.0}}, "An aromatic ring"),
             structure("Cordierite", true, {{"Mg", 2.0}, {"Al", 4.0}, {"Si", 5.0}, {"O", 18.0}}),
             structure("Cobalt", true, {{"Co", 1.0}}),
             structure("Sulphuric acid", false, {{"H", 2.0}, {"S", 1.0}, {"O", 4.0}}),
             structure("Quartz", true, {{"Si", 1.0}, {"O", 2.0}}, "The common rock-forming mineral"),
             structure("Garnet 2023", true, {{"Ca", 3.0}, {"Al", 2.0}, {"Si", 3.0}, {"O", 12.0}})});
        // The one entry outside Materials, which tells a search of the user's files from one of
        // the reference folder.
        m_userFiles->setChildren(TQLibraryObjectList{structure("Salt sample", true, {{"Na", 4.0}, {"Cl", 4.0}})});
        m_root = folderNamed("Library", {m_materials, m_userFiles});
        m_library->setRootObject(m_root);
        m_library->setMaterialsFiles(m_materials);
    }

    // The titles the browser shows, sorted (a search's order is its own).
    QStringList shownTitles() const
    {
        QStringList titles;
        for (const TQLibraryObjectRef &object : m_browser->libraryObjects())
            titles << object->title();
        // QString's own order is case-sensitive by character code, so the expected lists must be
        // sorted the same way.
        std::sort(titles.begin(), titles.end());
        return titles;
    }

    // Sets the options, then the query as if typed at once.
    void searchFor(const QString &query, int type, int location = 3, int structureType = 1)
    {
        // The options come before the text, so the query runs with all of them in place. Left-out
        // arguments are set back to 3 and 1 on each call, whatever an earlier search used.
        m_browser->applySearchType(type);
        m_browser->applySearchLocation(location);
        m_browser->applySearchStructureType(structureType);
        m_browser->searchField()->setText(query);
        m_browser->runSearch();
    }

    TQLibraryObjectRef m_root;
    TQLibraryObjectRef m_materials;
    std::map<QString, TQLibraryObjectRef> m_byTitle;
};
