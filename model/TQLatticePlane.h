#pragma once

#include "foundation/ValueRecords.h"
#include "foundation/TQAtomicProperty.h"
#include "model/TQRedBlueStereo.h"
#include "platform/TQCodingObject.h"

#include <QColor>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TQGraphicsOpacityVector;

// One lattice plane (hkl) shown in a crystal: its Miller indices, colour and
// visibility, whether a stack of parallel planes one d-spacing apart is shown,
// and the geometry that places it in the displayed block of cells: the normal,
// the polygon where it cuts the display box (fractional vertices, at most six)
// and a point on the plane in oriented (view) coordinates.
//
// The display box is the fractional range [rangeMin, rangeMax]; the
// orientation matrix M takes fractional points to oriented ones in Angstrom.
class TQLatticePlane : public TQCodingObject, public TQRedBlueStereo
{
public:
    TQ_CODING_CLASS(TQLatticePlane)

    // Settings keys.
    static const QString latticePlanePositionModeKey; // "LatticePlanePositionMode"

    using OpacityVectors = std::vector<std::shared_ptr<TQGraphicsOpacityVector>>;

    // The largest polygon a plane can cut from a box.
    static constexpr uint32_t kMaximumVertices = 6;

    // Told the key of a derived property ("sliderFrac", "position") whose value
    // changed because new indices were applied.
    using KeyChangeObserver = std::function<void(const QString &key)>;

    TQLatticePlane() = default;

    // Indices, stack flag and colour from the user defaults, visible.
    void init();
    void initWithLatticePlane(const TQLatticePlane &plane);
    static std::shared_ptr<TQLatticePlane> create();
    std::shared_ptr<TQLatticePlane> copyWithZone() const;

    static bool supportsSecureCoding() { return true; }
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

    // "LatticePlaneColor", "LatticePlaneIndices" (.x, .y, .z),
    // "ShowMultipleLatticePlanes" and "LatticePlanePositionMode".
    static QVariantMap factoryDefaults();
    // The plane's own values in the form of the defaults (no position mode).
    QVariantMap dictionary() const;

    // ---- Texts -------------------------------------------------------------------
    // Miller-index markup of the indices truncated to integers (hkil in
    // four-index notation).
    QString taggedLabel() const;
    QString taggedLabelInBrackets() const;
    QString displayString() const;
    // Reads typed indices; a text that does not parse changes nothing.
    void setDisplayString(const QString &text);
    QString description() const;

    // ---- Index parsing -------------------------------------------------------
    // Three indices from "1 1 1", "111" or "1-10"; false leaves h, k, l as they were.
    static bool readH_k_l_fromString(int &h, int &k, int &l, const QString &text);
    // Four (hexagonal) indices from "1 0 -1 0", "1 1 0", "1 1 . 0", "1120" or
    // "11-20"; a three-index text gets i = -h - k. False leaves the outputs alone.
    static bool readH_k_i_l_fromString(int &h, int &k, int &i, int &l, const QString &text);

    // ---- Comparisons ---------------------------------------------------------------
    bool isParallelToLatticePlane(const std::shared_ptr<const TQLatticePlane> &plane) const;
    // Degrees between the two normals.
    double angleWithLatticePlane(const std::shared_ptr<const TQLatticePlane> &plane) const;
    bool matchesLatticePlane_withinDistanceFactor_angle(const std::shared_ptr<const TQLatticePlane> &plane,
                                                        double distanceFactor, double angle) const;
    // The plane spacing in Angstrom from the reciprocal metric tensor; 0 (with a
    // log line) when the indices give no spacing.
    double dSpacingWithReciprocalMetricTensor(const MatrixRec &reciprocalMetric) const;

    // ---- Colour and stereo --------------------------------------------------------
    QColor color() const;
    void setColor(const QColor &color);
    double opacity() const { return colorRec().alpha; }
    void setOpacity(double opacity);
    void optimizeForRedBlueStereo(bool greyscale) override;
    void restoreFromRedBlueStereo() override;

    // Reads and discards pending OpenGL errors, through the renderer's installed
    // TQModelGraphics (needs a current context).
    void checkGLError() const;

    // ---- Geometry --------------------------------------------------------------
    void applyNewIndicesWithMetricTensor_orientationMatrix_rangeMin_rangeMax(const MatrixRec &metric,
                                                                              const MatrixRec &orientation,
                                                                              VectorRec rangeMin, VectorRec rangeMax);
    void calculateEndPointsForRangeMin_rangeMax_orientationMatrix(VectorRec rangeMin, VectorRec rangeMax,
                                                                  const MatrixRec &orientation);
    // The polygon of the plane through the oriented point. A box that is flat on
    // an axis is widened on a copy of the range; the caller's range is not touched.
    void calculateInterceptsForPosition_orientationMatrix_rangeMin_rangeMax(VectorRec orthoPoint,
                                                                            const MatrixRec &orientation,
                                                                            VectorRec rangeMin, VectorRec rangeMax);
    void updateWithOrientationMatrix(const MatrixRec &orientation);

    // The centres of the plane and of its stack (oriented), the unit normal
    // through normal. Without a stack (none shown, a spacing that is not
    // positive, a centre off the box diagonal) only the plane's own centre.
    OpacityVectors planeCentresWithNormal_forOrientationMatrix_dSpacing(VectorRec &normal, const MatrixRec &orientation,
                                                                        double dSpacing) const;
    // The fractional polygons of the plane and of its stack, each plane of the
    // stack that misses the box an empty polygon.
    std::vector<OpacityVectors> interceptsForOrientationMatrix_dSpacing_rangeMin_rangeMax(const MatrixRec &orientation,
                                                                                          double dSpacing,
                                                                                          VectorRec rangeMin,
                                                                                          VectorRec rangeMax) const;
    OpacityVectors fracVerticesAsGraphicsOpacityVectors() const;

    // The first count points without repeats (within 0.001 per axis); count
    // becomes the number kept.
    static std::vector<VectorRec> uniqueVerticesInArray_count(std::vector<VectorRec> vertices, uint32_t &count);
    // Orders oriented vertices around the polygon, the first one staying first.
    void sortOrthoVertices_count(VectorRec *vertices, uint32_t count) const;

    void clearIntercepts();
    bool hasIntercepts() const;
    // Takes over the first count fractional vertices and puts the point on the
    // plane at their oriented centroid. More than six vertices are no polygon
    // of a plane in a box: they are dropped (logged) and the plane has none.
    void setVertices_count_forOrientationMatrix(std::vector<VectorRec> vertices, uint32_t count,
                                                const MatrixRec &orientation);
    // The vertices and their count; nullptr without vertices (count untouched).
    const VectorRec *fracVerticesWithCount(uint32_t &count) const;
    VectorRec fracCentroid() const;
    VectorRec orthoCentroidForOrientationMatrix(const MatrixRec &orientation) const;

    double signedDistanceToPoint(VectorRec orthoPoint) const;
    double distanceToPoint(VectorRec orthoPoint) const;
    // The plane's offset from the box centre along the normal.
    double distance() const;

    double sliderFrac() const;
    void setSliderFrac(double fraction);
    // Measured as the user default "LatticePlanePositionMode" says.
    double position() const;
    void setPosition(double position);
    QString positionString() const;
    void setPositionString(const QString &text);

    void moveToCentreForRangeMin_rangeMax_orientationMatrix(VectorRec rangeMin, VectorRec rangeMax,
                                                            const MatrixRec &orientation);
    void moveToInterceptsForRangeMin_rangeMax_orientationMatrix(VectorRec rangeMin, VectorRec rangeMax,
                                                                const MatrixRec &orientation);

    // ---- State -----------------------------------------------------------------
    VectorRec indices() const { return m_indices.load(); }
    void setIndices(VectorRec indices) { m_indices.store(indices); }
    double indexH() const { return indices().h; }
    void setIndexH(double h);
    double indexK() const { return indices().k; }
    void setIndexK(double k);
    double indexL() const { return indices().l; }
    void setIndexL(double l);
    // -(h + k), truncated.
    int indexI() const;
    double nValue() const;

    bool visible() const { return m_visible.load(); }
    void setVisible(bool visible) { m_visible.store(visible); }
    bool showMultiple() const { return m_showMultiple.load(); }
    void setShowMultiple(bool showMultiple) { m_showMultiple.store(showMultiple); }
    bool useFourIndexNotation() const { return m_useFourIndexNotation; }
    void setUseFourIndexNotation(bool useFourIndexNotation) { m_useFourIndexNotation = useFourIndexNotation; }

    ColorRec colorRec() const { return m_colorRec.load(); }
    void setColorRec(ColorRec color) { m_colorRec.store(color); }

    uint32_t numVertices() const { return uint32_t(m_fracVertices.size()); }
    VectorRec fracNormal() const { return m_fracNormal; }
    VectorRec orthoNormal() const { return m_orthoNormal; }
    VectorRec fracNormalMin() const { return m_fracNormalMin; }
    VectorRec fracNormalMax() const { return m_fracNormalMax; }
    VectorRec orthoNormalMin() const { return m_orthoNormalMin; }
    VectorRec orthoNormalMax() const { return m_orthoNormalMax; }
    double maxBodyDiagonal() const { return m_maxBodyDiagonal; }
    VectorRec orthoPointOnPlane() const { return m_orthoPointOnPlane.load(); }
    void setOrthoPointOnPlane(VectorRec point) { m_orthoPointOnPlane.store(point); }

    void setKeyChangeObserver(KeyChangeObserver observer) { m_keyChangeObserver = std::move(observer); }

private:
    // The planes of a stack: centre C of the plane, the step of one spacing
    // towards Hi, and how many steps fit towards Hi and towards Lo.
    struct Stack {
        VectorRec centre;
        VectorRec step;
        int64_t upper = 0;
        int64_t lower = 0;
    };
    std::optional<Stack> stackForOrientationMatrix_dSpacing(const MatrixRec &orientation, double dSpacing) const;

    void announcePositionChanged() const;
    // The vertices of the polygon through the point, in oriented coordinates, unordered.
    std::vector<VectorRec> collectOrthoIntercepts(VectorRec orthoPoint, const MatrixRec &orientation,
                                                  VectorRec rangeMin, VectorRec rangeMax) const;
    VectorRec boxCentre() const;
    // ((Hi - Lo).n) n: the box's extent along the normal.
    VectorRec extentAlongNormal() const;

    std::vector<VectorRec> m_fracVertices;
    VectorRec m_fracNormal;
    VectorRec m_orthoNormal;
    VectorRec m_fracNormalMin;
    VectorRec m_fracNormalMax;
    VectorRec m_orthoNormalMin;
    VectorRec m_orthoNormalMax;
    double m_maxBodyDiagonal = 0.0;
    ColorRec m_saveColorRec;
    bool m_useFourIndexNotation = false;
    // The five properties others may read while the plane changes.
    TQAtomicProperty<bool> m_showMultiple;
    TQAtomicProperty<bool> m_visible;
    TQAtomicProperty<VectorRec> m_indices;
    TQAtomicProperty<VectorRec> m_orthoPointOnPlane;
    TQAtomicProperty<ColorRec> m_colorRec;
    KeyChangeObserver m_keyChangeObserver;
};

// Where the segment AB meets the plane through q with normal n: 1 with the
// point when it lies on the segment (within 1e-5 of its parameter range), 0
// when it does not, 2 when the segment lies in the plane (point not written).
int segmentPlaneIntersection(VectorRec a, VectorRec b, VectorRec normal, VectorRec planePoint, VectorRec *intersection);
