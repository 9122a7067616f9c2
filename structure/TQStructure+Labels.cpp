// What an atom's label shows, switching labels on and off, the lists of site
// labels, and the preview picture and style name of one atom.
#include "structure/TQStructure.h"

#include "foundation/TextHelpers.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "model/TQPreviewImageSource.h"
#include "model/TQSite.h"
#include "foundation/TQReflectivity.h"
#include "structure/AtomLabelContent.h"
#include "structure/TQPolyhedron.h"

#include <algorithm>

namespace {

constexpr qsizetype kMaxSiteLabels = 1002;
const QSizeF kPreviewSize(240.0, 240.0);

// The model types whose previews differ from the plain sphere.
enum PreviewModelType : int32_t {
    // These values are compared with modelType() directly, so they have to stay equal to the
    // numbers it returns. A type not listed here falls to the default branch and is shown as a
    // sphere.
    PreviewPolyhedral = 3,
    PreviewWireFrame = 4,
    PreviewStick = 5,
    PreviewThermalEllipsoids = 6,
};

// Stable, so labels that compare equal keep the order of the descriptors; duplicates stay in the
// list.
void sortLabelsNaturally(QStringList &labels)
{
    std::stable_sort(labels.begin(), labels.end(),
                     [](const QString &a, const QString &b) { return localizedStandardCompare(a, b) < 0; });
}

// The site whose thermal ellipsoid a descriptor is drawn with: itself when it
// is a site (not owned: the caller holds it), else its atom's site.
std::shared_ptr<const TQSite> ellipsoidSiteOf(const TQAtomDescriptor *descriptor)
{
    // The aliasing constructor with an empty owner gives a pointer that is not null yet counts no
    // reference. It must not outlive the descriptor, so callers use it within the call and do not
    // store it.
    if (const auto *site = dynamic_cast<const TQSite *>(descriptor))
        return std::shared_ptr<const TQSite>(std::shared_ptr<const TQSite>(), site);
    if (const auto *atom = dynamic_cast<const TQAtom *>(descriptor))
        return atom->site();
    return nullptr;
}

bool hasThermalEllipsoid(const std::shared_ptr<const TQSite> &site)
{
    return site && site->thermalEllipsoid();
}

// Treats a direction and its opposite as the same axis: for angles from 0 to 180 the result lies
// from 0 to 90, for example 170 becomes 10.
double foldedAngle(double degrees)
{
    return degrees > 90.0 ? 180.0 - degrees : degrees;
}

} // namespace

// Returns 0, 1 or 2 for x, y or z, which labelForAtom uses both as an offset from the letter 'x'
// and as an index into the coordinates. Looking along minus x gives an angle of 180, folded to 0,
// so it counts as looking along x.
int TQStructure::axisNearestView(double angleX, double angleY, double angleZ)
{
    angleX = foldedAngle(angleX);
    angleY = foldedAngle(angleY);
    angleZ = foldedAngle(angleZ);
    if (angleX < angleY && angleX < angleZ)
        return 0;
    if (angleY < angleZ && angleY < angleX)
        return 1;
    return 2;
}

QString TQStructure::labelForAtom(const TQAtom *atom) const
{
    if (atom == nullptr)
        return QString();
    const VectorRec coordinates = atom->fracCoordinates();
    const int32_t type = atomLabelType();
    switch (type) {
    case AtomLabelAtomOrSite:
        return atom->labelForAtomOrSite();
    case AtomLabelElementSymbol:
        return atom->principalElementSymbol();
    case AtomLabelAtomNumber: {
        // An atom the structure does not hold has no number to show.
        const TQAtomArrayRef all = atoms();
        if (!all)
            return QString();
        // The atom is found by identity, not by equal content. The number is its position in
        // atoms() plus 1, so it changes when atoms before it are inserted, removed or reordered.
        const auto found =
            std::find_if(all->begin(), all->end(), [atom](const auto &item) { return item.get() == atom; });
        if (found == all->end())
            return QString();
        return QString::asprintf("%lld", static_cast<long long>(found - all->begin()) + 1);
    }
    case AtomLabelViewHeight:
        return QString::asprintf("%.3g Å", atom->orthoCoordinates().z);
    case AtomLabelCoordinates:
        return QString::asprintf("%.2g %.2g %.2g Å", coordinates.x, coordinates.y, coordinates.z);
    case AtomLabelX:
    case AtomLabelY:
    case AtomLabelZ:
        // Depends on the X, Y and Z label types being consecutive and in the order of xyz[]: the
        // type for Y minus the type for X gives index 1.
        return QString::asprintf("%.3g Å", coordinates.xyz[type - AtomLabelX]);
    case AtomLabelAxisNearestView: {
        const VectorRec view = viewDn();
        const int axis = axisNearestView(vectorAngleDegrees(view, VectorRec(1, 0, 0)),
                                         vectorAngleDegrees(view, VectorRec(0, 1, 0)),
                                         vectorAngleDegrees(view, VectorRec(0, 0, 1)));
        return QString::asprintf("%c=%.3g Å", 'x' + axis, coordinates.xyz[axis]);
    }
    default:
        // The fractional height means something in a crystal only.
        return QString();
    }
}

// True when more than half of the visible atoms show their label: of 5 atoms half is 2, so 3 are
// needed, and of 4 also 3. With no visible atoms the loop does not run and the answer is false.
// Counting stops as soon as the majority is reached.
bool TQStructure::areAtomLabelsVisible() const
{
    const TQAtomArrayRef shown = visibleAtoms();
    const qint64 half = qint64(shown->size()) / 2;
    qint64 labelled = 0;
    for (const std::shared_ptr<TQAtom> &atom : *shown) {
        if (atom->showLabel() && ++labelled > half)
            return true;
    }
    return false;
}

// Sets the flag on the whole of atoms(), whereas areAtomLabelsVisible() counts within
// visibleAtoms(). The redraw follows after the loop, once for all atoms, and happens even when
// there are none.
void TQStructure::showAtomLabels(bool show)
{
    if (const TQAtomArrayRef all = atoms()) {
        for (const std::shared_ptr<TQAtom> &atom : *all) {
            if (atom)
                atom->setShowLabel(show);
        }
    }
    replotAndUpdatePreview();
}

QStringList TQStructure::siteLabels() const
{
    QStringList labels;
    if (const TQAtomDescriptorArrayRef descriptors = atomsOrSites()) {
        for (const std::shared_ptr<TQAtomDescriptor> &descriptor : *descriptors) {
            const QString label = descriptor ? descriptor->label() : QString();
            if (label.isEmpty())
                continue;
            labels.append(label);
            // The limit cuts in descriptor order, before sorting, so a longer list yields its
            // first 1002 non-empty labels sorted, not the first 1002 of the full sorted list.
            // Empty labels do not count towards it.
            if (labels.size() == kMaxSiteLabels)
                break;
        }
    }
    sortLabelsNaturally(labels);
    return labels;
}

// No value means there is no first atom, while an empty string can still come back as the label of
// an atom that has none.
std::optional<QString> TQStructure::firstSiteLabel() const
{
    const TQAtomArrayRef all = atoms();
    if (!all || all->empty() || !all->front())
        return std::nullopt;
    return all->front()->label();
}

QImage TQStructure::previewImageForAtom_withGraphicsEngine(const TQAtomDescriptor *atom,
                                                           TQPreviewImageSource *graphicsEngine)
{
    switch (modelType()) {
    case PreviewWireFrame:
    case PreviewStick: {
        // Lines and sticks: a grey ball of the atom's style stands for the atom.
        std::shared_ptr<TQAtom> scratch = dummyAtom();
        // The scratch atom is created at the first such preview and kept by the structure for
        // later ones, so its state carries over. A null atom therefore leaves the sphere style of
        // the preceding preview in place, while the colour is set afresh below.
        if (!scratch) {
            scratch = TQAtom::create();
            setDummyAtom(scratch);
        }
        if (atom != nullptr)
            scratch->setSphereStyle(atom->sphereStyle());
        scratch->setColor(ColorRec(0.5, 0.5, 0.5, 1.0));
        return TQAtom::previewForAtom_reflectivity_size_graphicsEngine(
            scratch.get(), TQReflectivity::reflectivityRecOf(bondReflectivity().get()), kPreviewSize, graphicsEngine);
    }
    case PreviewPolyhedral:
        return TQPolyhedron::previewForAtom_reflectivity_size_useEllipsoid_frameStyle_graphicsEngine(
            atom, TQReflectivity::reflectivityRecOf(polyReflectivity().get()), kPreviewSize,
            useEllipsoidsInPolyhedra(), 2, graphicsEngine);
    case PreviewThermalEllipsoids:
        // A descriptor without thermal ellipsoid data leaves the switch and gets the plain sphere
        // preview at the end, the same fallback previewDescriptionForAtom() takes for the name.
        if (atom != nullptr && hasThermalEllipsoid(ellipsoidSiteOf(atom))) {
            return TQAtom::previewForEllipsoidStyle_sphere_color_reflectivity_size_graphicsEngine(
                atom->ellipsoidStyle(), atom->plotEllipsoidAsSphere(), atom->color(),
                TQReflectivity::reflectivityRecOf(atomReflectivity().get()), kPreviewSize, graphicsEngine);
        }
        break;
    default:
        break;
    }
    return TQAtom::previewForAtom_reflectivity_size_graphicsEngine(
        atom, TQReflectivity::reflectivityRecOf(atomReflectivity().get()), kPreviewSize, graphicsEngine);
}

// Has to follow the same choice of cases as the preview picture, so that name and picture agree.
// Wire frame and stick models show a generic grey ball, hence no style name for them.
QString TQStructure::previewDescriptionForAtom(const TQAtomDescriptor *atom) const
{
    if (atom == nullptr)
        return QString();
    switch (modelType()) {
    case PreviewWireFrame:
    case PreviewStick:
        return QString();
    case PreviewPolyhedral:
        return TQPolyhedron::descriptionForStyle(atom->polyStyle());
    case PreviewThermalEllipsoids: {
        const std::shared_ptr<const TQSite> site = ellipsoidSiteOf(atom);
        if (!hasThermalEllipsoid(site))
            break;
        QString text = TQAtom::descriptionForEllipsoidStyle(atom->ellipsoidStyle());
        if (site->plotEllipsoidAsSphere())
            text += QStringLiteral(" (plotted as sphere)");
        return text;
    }
    default:
        break;
    }
    return TQAtom::descriptionForSphereStyle(atom->sphereStyle());
}
