#pragma once

#include "model/TQAtomAxesAndBearing.h"
#include "model/TQAtomDescriptor.h"
#include "model/TQSelection.h"
#include "model/TQSite.h"
#include "platform/TQCodingClass.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <memory>

class TQDrawingView;
class TQPreviewImageSource;

// One displayed atom of a structure: an atom descriptor with its position in
// the structure's oriented orthogonal frame, the end points of its ellipsoid
// axes (in cell fractions and oriented), a weak link to the site it copies,
// a selection flag, its label's bearing and its material. It answers its
// chemistry from its site when it has one, and its label from itself first.
//
// The structure's view side rewrites orthoCoordinates and orthoAxes after
// every rotation from a concurrent loop; each record is written whole.
// It draws itself through the render commands and preview pictures that the
// renderer provides (TQRenderCommandSink, TQPreviewImageSource).
class TQAtom : public TQAtomDescriptor, public TQSelection
{
public:
    TQ_CODING_CLASS(TQAtom)

    TQAtom() = default;

    void init() override;
    void initWithAtom(const TQAtom *atom);
    void copyAtom(const TQAtom *atom);
    void initWithLabel_occupancy_coordinates_atomID(const QString &label, double occupancy, VectorRec coordinates,
                                                    qint64 atomID);
    bool initWithAtomA_atomB_fractionA(const TQAtom *a, const TQAtom *b, double fractionA);
    bool initWithArrayOfAtoms(const std::vector<std::shared_ptr<TQAtom>> &atoms);

    static std::shared_ptr<TQAtom> create();
    static std::shared_ptr<TQAtom> createWithAtom(const TQAtom *atom);
    static std::shared_ptr<TQAtom> createWithLabel_occupancy_coordinates_atomID(const QString &label, double occupancy,
                                                                                VectorRec coordinates, qint64 atomID);
    static std::shared_ptr<TQAtom> createWithAtomA_atomB_fractionA(const TQAtom *a, const TQAtom *b, double fractionA);
    static std::shared_ptr<TQAtom> createWithArrayOfAtoms(const std::vector<std::shared_ptr<TQAtom>> &atoms);

    std::shared_ptr<TQAtomDescriptor> copyWithZone() const override;

    // ---- Atom-or-site answers -------------------------------------------------

    // The own label, else the site's (which may be absent), else "?".
    QString labelForAtomOrSite() const override;
    QString labelForAtomOrSiteWithoutSpaces() const override;
    TQOccupantListRef occupantsForAtomOrSite() const;
    void setOccupantsForAtomOrSite(TQOccupantListRef occupants);
    QByteArray occupancyCharsForAtomOrSite() const;
    QString occupancyStringForAtomOrSite() const;
    QString symbolOrOccupancyStringForAtomOrSite() const;
    QString principalElementSymbol() const override;
    bool hasPrincipalElementSymbol(const QString &symbol) const override;

    // ---- Comparisons (-1 receiver first, 0 same, +1 receiver last) ------------

    int compareByAtomOrSiteLabel(const TQAtom *other) const;
    int compareByAtomOrSiteOccupancy(const TQAtom *other) const;
    // By the sites' identity; an atom without a site comes first.
    int compareBySite(const TQAtom *other) const;
    // Ascending by one oriented coordinate; no atom counts as coordinate 0.
    int compareByX(const TQAtom *other) const;
    int compareByY(const TQAtom *other) const;
    int compareByZ(const TQAtom *other) const;

    // ---- Selection --------------------------------------------------------------

    double zOrthoCoordinate() const override;
    VectorRec centroid() const override;
    int compareByZDescending(const TQSelection *other) const override;
    // Strictly inside the disc of plotRadius about the oriented centre.
    bool containsPoint(double x, double y) const override;
    QRectF bounds() const;

    // Width of the ring drawn round a selected atom: the view's scale (backing
    // pixels per angstrom) times plotRadius times 0.3, held within 2..8.
    static double selectionCircleLineWidthForScale_plotRadius(double scale, double plotRadius);

    // ---- Geometry and tests ---------------------------------------------------

    double xOrthoCoordinate() const;
    double yOrthoCoordinate() const;
    void setXOrthoCoordinate(double x);
    void setYOrthoCoordinate(double y);
    void setZOrthoCoordinate(double z);
    // Fractional coordinates equal within 1e-5.
    bool hasSameCoordinatesAsAtom(const TQAtom *other) const;
    bool hasSameOccupancyAndCoordinatesAsAtom(const TQAtom *other) const;
    bool hasSameSiteAndCoordinatesAsAtom(const TQAtom *other) const;
    // The sphere of the element radius (not plotRadius).
    double volume() const;
    VectorRec principalAxesLengths() const;
    QString description() const;

    // ---- Drawing and previews (TQAtom+Drawing.cpp) ---------------------------

    // Each queues its commands with the installed TQRenderCommandSink; nothing
    // is drawn without a view or a sink. The sphere (none for sphere style 0)
    // and, when selected, a yellow ring round it.
    void drawInView(TQDrawingView *view) const;
    void drawWireFrameInView(TQDrawingView *view) const;
    // The ellipsoid of orthoAxes when the site has a thermal ellipsoid and the
    // atom is not plotted as a sphere; otherwise the plain sphere.
    void drawThermalEllipsoidInView(TQDrawingView *view) const;

    // The engine's picture of the atom (or site) in its sphere style, or the
    // blank style picture for sphere style 0 or no atom. A null image
    // without an engine.
    static QImage previewForAtom_reflectivity_size_graphicsEngine(const TQAtomDescriptor *atom,
                                                                  ReflectivityRec reflectivity, QSizeF size,
                                                                  TQPreviewImageSource *graphicsEngine);
    // The engine's picture of the ellipsoid style (a sphere with sphere set),
    // or the blank style picture for style 0. A null image without an engine.
    static QImage previewForEllipsoidStyle_sphere_color_reflectivity_size_graphicsEngine(
        int32_t style, bool sphere, ColorRec color, ReflectivityRec reflectivity, QSizeF size,
        TQPreviewImageSource *graphicsEngine);

    // ---- Style names ----------------------------------------------------------

    static QString descriptionForSphereStyle(int32_t style);
    static QString descriptionForEllipsoidStyle(int32_t style);

    // ---- Accessors ------------------------------------------------------------

    std::shared_ptr<TQSite> site() const
    {
        return m_naming.read([](const TQAtomNaming &naming) { return naming.site.lock(); });
    }
    // Whether the atom's site is this one (both none counts as the same),
    // without counting on the site: the record writers ask this of every atom
    // on every thread, and most atoms of a crystal share a few sites.
    bool hasSite(const std::shared_ptr<TQSite> &site) const
    {
        return m_naming.read([&site](const TQAtomNaming &naming) { return TQAtomNaming::same(naming.site, site); });
    }
    void setSite(const std::shared_ptr<TQSite> &site) { m_naming.setSharedField(&TQAtomNaming::site, site); }
    // Both at once, so that no record naming only one of them is made on the
    // way (a document's reader names each atom so).
    void setSite_label(const std::shared_ptr<TQSite> &site, const QString &label);
    bool selected() const { return m_appearance.get(&TQAtomAppearance::selected); }
    void setSelected(bool selected) { m_appearance.set(&TQAtomAppearance::selected, selected); }
    MatrixRec xpa() const { return m_axesAndBearing.get(&TQAtomAxesAndBearing::xpa); }
    void setXpa(const MatrixRec &xpa) { m_axesAndBearing.set(&TQAtomAxesAndBearing::xpa, xpa); }
    MatrixRec orthoAxes() const { return m_axesAndBearing.get(&TQAtomAxesAndBearing::orthoAxes); }
    void setOrthoAxes(const MatrixRec &axes) { m_axesAndBearing.set(&TQAtomAxesAndBearing::orthoAxes, axes); }
    VectorRec orthoCoordinates() const { return m_orthoCoordinates.load(); }
    void setOrthoCoordinates(VectorRec coordinates) { m_orthoCoordinates.store(coordinates); }
    double labelBearing() const { return m_axesAndBearing.get(&TQAtomAxesAndBearing::labelBearing); }
    void setLabelBearing(double bearing) { m_axesAndBearing.set(&TQAtomAxesAndBearing::labelBearing, bearing); }
    ReflectivityRec reflectivity() const { return m_appearance.get(&TQAtomAppearance::reflectivity); }
    void setReflectivity(ReflectivityRec reflectivity)
    {
        m_appearance.set(&TQAtomAppearance::reflectivity, reflectivity);
    }

    static bool supportsSecureCoding() { return true; }
    // The classes an atom's archive holds, its site's included.
    static TQCodingClassList codingClasses();
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

private:
    void resetAtomFields();
    // The atom's selection, material and axis ends from the source.
    void copyAtomValues(const TQAtomAppearance &source, const TQAtomAxesAndBearing &axes);

    // The same site object as the atom's, not a copy of it.
    void setSiteOfAtom(const TQAtom &atom);

    // Selection and material live in the shared record of the descriptor's
    // shown values, the site in its naming record.
    TQAtomicProperty<VectorRec> m_orthoCoordinates;
    TQAtomAxesAndBearingProperty m_axesAndBearing;
};

// An atom's orthogonal coordinates; the origin for a missing atom.
VectorRec orthoCoordinatesOf(const std::shared_ptr<TQAtom> &atom);

