// Red/blue anaglyph colours around one stereo frame, the crystal-axes switch
// and the pushes of a material to all atoms, bonds or polyhedra.
#include "structure/TQStructure.h"

#include "display/TQPlotSpecs.h"
#include "display/TQVolumetricDataset.h"
#include "foundation/StereoColorRemap.h"
#include "foundation/TQReflectivity.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"
#include "model/TQBond.h"
#include "model/TQCrystalAxes.h"
#include "structure/TQPolyhedron.h"

#include <utility>

namespace {

// A missing list is skipped, as are null items; the action receives the shared pointer itself, so
// it may keep the item.
template <typename T, typename Test, typename Action>
void forEachShown(const TQObjectArrayRef<T> &list, const Test &isShown, const Action &action)
{
    if (!list)
        return;
    for (const std::shared_ptr<T> &item : *list) {
        if (item && isShown(*item))
            action(item);
    }
}

// Without a material the result is a default record, not a sign to leave things unchanged.
ReflectivityRec materialOf(const std::shared_ptr<TQReflectivity> &material)
{
    return material ? material->reflectivityRec() : ReflectivityRec{};
}

} // namespace

void TQStructure::optimizeForRedBlueStereo(bool greyscale)
{
    // Remapping twice would save remapped colours over the user's.
    if (m_redBlueOptimized)
        return;
    m_redBlueOptimized = true;
    remapColorsForRedBlueStereo(greyscale);
}

// The list of remapped parts shares ownership, so a part taken out of the structure before the
// restore stays alive and still gets its colours back.
void TQStructure::remapPartForRedBlueStereo(const std::shared_ptr<TQRedBlueStereo> &part, bool greyscale)
{
    part->optimizeForRedBlueStereo(greyscale);
    m_redBlueRemapped.push_back(part);
}

// Remaps what is shown and records each remapped part. Hidden parts are neither changed nor
// recorded, so the restore does not touch them either.
void TQStructure::remapColorsForRedBlueStereo(bool greyscale)
{
    const auto remap = [this, greyscale](const auto &part) { remapPartForRedBlueStereo(part, greyscale); };
    forEachShown<TQAtom>(atoms(), [](const TQAtom &atom) { return atom.visible(); }, remap);
    forEachShown<TQBond>(bonds(), [](const TQBond &bond) { return bond.hasVisibleAtoms(); }, remap);
    forEachShown<TQPolyhedron>(polyhedra(), [](const TQPolyhedron &polyhedron) { return polyhedron.visible(); },
                               remap);
    forEachShown<TQAtomVector>(atomVectors(), [](const TQAtomVector &vector) { return vector.isVisible(); }, remap);
    forEachShown<TQVolumetricDataset>(datasets(), [](const TQVolumetricDataset &dataset) { return dataset.visible(); },
                                      remap);

    const ColorRec surface = surfaceColorRec();
    // The user's colour has to be saved before the setter below replaces it; the restore reads it
    // from there.
    setSaveSurfaceColorRec(surface);
    ColorRec remappedSurface = surface;
    stereoColorFromColor(remappedSurface, greyscale);
    setSurfaceColorRec(remappedSurface);

    const std::shared_ptr<TQPlotSpecs> settings = plotSpecs();
    // Remembers which settings object was changed, since the structure may have another one by the
    // time of the restore. A null here tells the restore to leave the background alone.
    m_redBlueRemappedPlotSpecs = settings;
    if (!settings) {
        setSaveBackColorRec(ColorRec{});
        return;
    }
    // The gradient goes through the same list as atoms and bonds, so it needs no saved copy here;
    // the plain background colour does.
    if (const std::shared_ptr<TQGradient> gradient = settings->backGradient())
        remapPartForRedBlueStereo(gradient, greyscale);
    const ColorRec back = settings->backColorRec();
    setSaveBackColorRec(back);
    ColorRec remappedBack = back;
    stereoColorFromColor(remappedBack, greyscale);
    settings->setBackColorRec(remappedBack);
}

void TQStructure::restoreFromRedBlueStereo()
{
    // Only what the matching optimize remapped, whatever became visible or
    // hidden since: anything else still has the user's colours.
    if (!m_redBlueOptimized)
        return;
    m_redBlueOptimized = false;
    std::vector<std::shared_ptr<TQRedBlueStereo>> remapped;
    // Empties the member before the first part is restored, so the next optimize starts with a
    // clean list.
    remapped.swap(m_redBlueRemapped);
    // Last remapped, first restored: the gradient, if there was one, comes before the datasets,
    // and the atoms come last.
    for (auto part = remapped.rbegin(); part != remapped.rend(); ++part)
        (*part)->restoreFromRedBlueStereo();
    setSurfaceColorRec(saveSurfaceColorRec());
    // Writes to the settings that were remapped, not to whatever plotSpecs returns now, and lets
    // go of the reference at the same time.
    if (const std::shared_ptr<TQPlotSpecs> settings = std::exchange(m_redBlueRemappedPlotSpecs, nullptr))
        settings->setBackColorRec(saveBackColorRec());
}

// ---- Axes and materials ---------------------------------------------------------------

bool TQStructure::axesVisible() const
{
    const std::shared_ptr<TQCrystalAxes> crystalAxes = axes();
    return crystalAxes && crystalAxes->show();
}

// Without an axes object the request is dropped; none is created.
void TQStructure::setAxesVisible(bool visible)
{
    if (const std::shared_ptr<TQCrystalAxes> crystalAxes = axes())
        crystalAxes->setShow(visible);
}

// Overwrites the material of every atom, hidden ones included. With no structure material set,
// each atom receives the default record.
void TQStructure::updateAtomReflectivity()
{
    const ReflectivityRec material = materialOf(atomReflectivity());
    if (const TQAtomArrayRef atomList = atoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *atomList)
            atom->setReflectivity(material);
    }
    replotAndUpdatePreview();
}

void TQStructure::updateBondReflectivity()
{
    const ReflectivityRec material = materialOf(bondReflectivity());
    if (const TQBondArrayRef bondList = bonds()) {
        for (const std::shared_ptr<TQBond> &bond : *bondList)
            bond->setReflectivity(material);
    }
    replotAndUpdatePreview();
}

// Existing polyhedra are updated here; those generated later take the same material when they are
// styled.
void TQStructure::updatePolyReflectivity()
{
    const ReflectivityRec material = materialOf(polyReflectivity());
    if (const TQPolyhedronArrayRef polyhedronList = polyhedra()) {
        for (const std::shared_ptr<TQPolyhedron> &polyhedron : *polyhedronList)
            polyhedron->setReflectivity(material);
    }
    replotAndUpdatePreview();
}

// No object receives a copy of this material here, so drawing again is all there is to do; the
// same holds for planes below.
void TQStructure::updateSurfReflectivity()
{
    replotAndUpdatePreview();
}

void TQStructure::updatePlaneReflectivity()
{
    replotAndUpdatePreview();
}
