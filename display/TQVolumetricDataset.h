#pragma once

#include "foundation/ValueRecords.h"
#include "model/TQRedBlueStereo.h"
#include "platform/TQCodingClass.h"
#include "platform/TQCodingObject.h"
#include "display/TQGraphicsVolumeInterface.h"
#include "display/VoxelRec.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class TQPassContext;
class TQLatticePlane;

// One scalar field sampled on a regular grid over a box of the cell, the grid
// of voxel records the renderers draw, and the settings that say how it is
// shown.
//
// The input grid holds numInputData = (nx, ny, nz) doubles, x slowest and z
// fastest: the value at (i, j, k) is element k + nz * (j + ny * i). It covers
// the fractional box inputPlotRangeMin..inputPlotRangeMax. The voxel grid
// holds numVoxels = (mx, my, mz) voxel records in the same order.
//
// Setters are plain stores: a caller that changes the grid, the ranges or the
// voxels asks for a new drawing side itself (createGraphicsSurface). A grid is
// only used where its dimensions and its buffer agree (see inputGridCount and
// voxelGridCount); a grid whose buffer does not match its dimensions counts
// as empty, so no query reads past a buffer.
//
// Not thread-safe: a new dataset is filled by the code that makes it before
// anything else sees it; drawing, completion, the stereo swap and the extent
// queries then run on the main thread.
class TQVolumetricDataset : public TQCodingObject, public TQRedBlueStereo
{
public:
    TQ_CODING_CLASS(TQVolumetricDataset)

    // Settings keys.
    static const QString volumeDisplayModeKey; // "VolumeDisplayMode"
    static const QString volumeColorScaleKey; // "VolumeColorScale"
    static const QString volumeOpacityKey; // "VolumeOpacity"
    static const QString volumeMinThresholdKey; // "VolumeMinThreshold"
    static const QString volumeMaxThresholdKey; // "VolumeMaxThreshold"
    static const QString volumePointSizeKey; // "VolumePointSize"

    // Root initialiser: zero, NO, empty and none everywhere, no defaults read.
    TQVolumetricDataset() = default;
    TQVolumetricDataset(const TQVolumetricDataset &) = delete;
    TQVolumetricDataset &operator=(const TQVolumetricDataset &) = delete;

    // --- Initialisers (TQVolumetricDataset.cpp) ------------------------------

    static std::shared_ptr<TQVolumetricDataset> create();
    static std::shared_ptr<TQVolumetricDataset> createWithInputData_numInputData_dataRange(
        std::vector<double> inputData, IntVectorRec numInputData, RangeRec dataRange);
    static std::shared_ptr<TQVolumetricDataset> createWithVolumetricDataset(const TQVolumetricDataset &other);

    // Title "Volumetric Data", visible, voxel type 2, the display settings from
    // the standard user defaults, everything else its initial value.
    void init();
    // init, then the dimensions, the data range and the input values (adopted,
    // not copied). The voxel buffer stays absent.
    void initWithInputData_numInputData_dataRange(std::vector<double> inputData, IntVectorRec numInputData,
                                                  RangeRec dataRange);
    // A deep copy with buffers of its own and a new drawing side; the stereo
    // save slots are not copied.
    void initWithVolumetricDataset(const TQVolumetricDataset &other);
    std::shared_ptr<TQVolumetricDataset> copyWithZone() const;

    // The thirteen "Volume..." keys with their factory values (colours as
    // keyed archives of a TQCalibratedRGBColor).
    static QVariantMap factoryDefaults();

    // --- Keyed archive (TQVolumetricDataset+Coding.cpp) ----------------------

    static bool supportsSecureCoding() { return true; }
    // The classes an archive of a dataset holds: the dataset and its colours.
    static TQCodingClassList codingClasses();
    void encodeWithCoder(TQKeyedArchiver &coder) const override;
    void initWithCoder(TQKeyedUnarchiver &coder) override;

    // --- Settings --------------------------------------------------------------

    const std::optional<QString> &title() const { return m_title; }
    void setTitle(const std::optional<QString> &title) { m_title = title; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    // A VoxelDataType value.
    int32_t voxelType() const { return m_voxelType; }
    void setVoxelType(int32_t type) { m_voxelType = type; }
    // A DatasetDisplayMode value (documents may hold others).
    int32_t displayMode() const { return m_displayMode; }
    void setDisplayMode(int32_t mode) { m_displayMode = mode; }
    // 1-based number of the colour scale.
    int32_t colorScale() const { return m_colorScale; }
    void setColorScale(int32_t scale) { m_colorScale = scale; }
    bool remapColorScale() const { return m_remapColorScale; }
    void setRemapColorScale(bool remap) { m_remapColorScale = remap; }
    bool showAbsoluteValues() const { return m_showAbsoluteValues; }
    void setShowAbsoluteValues(bool show) { m_showAbsoluteValues = show; }
    bool showSaturation() const { return m_showSaturation; }
    void setShowSaturation(bool show) { m_showSaturation = show; }
    bool lockDataRange() const { return m_lockDataRange; }
    void setLockDataRange(bool lock) { m_lockDataRange = lock; }
    // Colours, or none.
    const std::optional<QColor> &minSurfaceColor() const { return m_minSurfaceColor; }
    void setMinSurfaceColor(const std::optional<QColor> &color) { m_minSurfaceColor = color; }
    const std::optional<QColor> &maxSurfaceColor() const { return m_maxSurfaceColor; }
    void setMaxSurfaceColor(const std::optional<QColor> &color) { m_maxSurfaceColor = color; }
    const std::optional<QColor> &truncationColor() const { return m_truncationColor; }
    void setTruncationColor(const std::optional<QColor> &color) { m_truncationColor = color; }
    // Lower and upper threshold as fractions of the adjusted data range.
    RangeRec threshold() const { return m_threshold; }
    void setThreshold(RangeRec threshold) { m_threshold = threshold; }
    double pointSize() const { return m_pointSize; }
    void setPointSize(double size) { m_pointSize = size; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }
    bool showExpandedView() const { return m_showExpandedView; }
    void setShowExpandedView(bool show) { m_showExpandedView = show; }

    // --- Grids -------------------------------------------------------------------

    IntVectorRec numInputData() const { return m_numInputData; }
    void setNumInputData(IntVectorRec dimensions) { m_numInputData = dimensions; }
    // Smallest and largest input value, as supplied (never recomputed).
    RangeRec inputDataRange() const { return m_inputDataRange; }
    void setInputDataRange(RangeRec range) { m_inputDataRange = range; }
    // The input values; empty when there are none.
    const std::vector<double> &inputData() const { return m_inputData; }
    // Adopts the buffer (moved, not copied); an empty one means no input data.
    void setInputData(std::vector<double> &&inputData) { m_inputData = std::move(inputData); }
    VectorRec inputPlotRangeMin() const { return m_inputPlotRangeMin; }
    void setInputPlotRangeMin(VectorRec corner) { m_inputPlotRangeMin = corner; }
    VectorRec inputPlotRangeMax() const { return m_inputPlotRangeMax; }
    void setInputPlotRangeMax(VectorRec corner) { m_inputPlotRangeMax = corner; }

    IntVectorRec numVoxels() const { return m_numVoxels; }
    void setNumVoxels(IntVectorRec dimensions) { m_numVoxels = dimensions; }
    // The voxel records; empty when there are none.
    std::span<const VoxelRec> voxels() const;
    // The records for editing in place (the buffer's size cannot change).
    std::span<VoxelRec> mutableVoxels();
    // Adopts the buffer (moved, not copied). A drawing side built from the old
    // buffer keeps that buffer alive until it is replaced.
    void setVoxels(std::vector<VoxelRec> &&voxels);

    // The fractional corners of the range the user asked to plot.
    VectorRec plotRangeMin() const { return m_plotRangeMin; }
    void setPlotRangeMin(VectorRec corner) { m_plotRangeMin = corner; }
    VectorRec plotRangeMax() const { return m_plotRangeMax; }
    void setPlotRangeMax(VectorRec corner) { m_plotRangeMax = corner; }

    // Points of each grid that may be read: nx*ny*nz when the dimensions are
    // valid and the buffer holds exactly that many, else 0.
    int64_t inputGridCount() const;
    int64_t voxelGridCount() const;

    // --- Grid geometry and numbering (TQVolumetricDataset+Grid.cpp) ----------

    // The input box is exactly the unit cell (0,0,0)..(1,1,1).
    bool isPeriodic() const;
    // Box extent over the input counts (periodic) or the counts less one; an
    // axis without a step (count 0, or 1 when not periodic) has size 0.
    VectorRec voxelSize() const;
    // plotRangeMin when periodic, else inputPlotRangeMin.
    VectorRec voxelOrigin() const;

    // (i, j, k) of voxel number n: z fastest, or x fastest without the flag.
    // Counts that are not all positive give (0, 0, 0).
    static IntVectorRec indicesForVoxelNumber_numVoxels_zFastest(int32_t number, IntVectorRec counts, bool zFastest);
    static IntVectorRec indicesForVoxelNumber_numVoxels(int32_t number, IntVectorRec counts);
    // min + (i, j, k) * (max - min) / counts; an axis with a count that is not
    // positive adds nothing.
    static VectorRec pointForVoxelNumber_numVoxels_voxelRangeMin_voxelRangeMax(int32_t number, IntVectorRec counts,
                                                                               VectorRec rangeMin, VectorRec rangeMax);
    // The number of the grid point that holds the point: wrapped into the cell
    // when the range is the unit cell, clamped into the range otherwise.
    // Indices stay inside the counts; a degenerate axis or a point that is not
    // finite gives index 0 on that axis.
    static int32_t voxelNumberForPoint_numVoxels_voxelRangeMin_voxelRangeMax(VectorRec point, IntVectorRec counts,
                                                                              VectorRec rangeMin, VectorRec rangeMax);
    // k + nz * (j + ny * i) for the grid.
    static int64_t voxelIndexAtX_y_z_forRange(int32_t i, int32_t j, int32_t k, IntVectorRec counts);

    // The instance forms: numbers and points of the voxel grid (points over
    // the input box), and the input grid's number of a point.
    IntVectorRec indicesForVoxelNumber(int32_t number) const;
    VectorRec pointForVoxelNumber(int32_t number) const;
    int32_t voxelNumberForPoint(VectorRec point) const;
    int32_t voxelNumberForIndices(int32_t i, int32_t j, int32_t k) const;
    bool indicesAreValid(int32_t i, int32_t j, int32_t k) const;
    // The input value at voxelNumberForPoint; 0 without input data.
    double inputValueAtPoint(VectorRec point) const;

    // --- Thresholds --------------------------------------------------------------

    // inputDataRange, or its absolute form when showAbsoluteValues is on.
    RangeRec adjustedInputDataRange() const;
    // max = the larger of |a| and |b|; min = 0 when a < 0, else the smaller.
    static RangeRec absoluteRangeWithInputRange(double a, double b);
    // The threshold fractions.
    double minInput() const { return m_threshold.min; }
    double maxInput() const { return m_threshold.max; }
    void setMinInput(double fraction) { m_threshold.min = fraction; }
    void setMaxInput(double fraction) { m_threshold.max = fraction; }
    // The threshold values: rmin + fraction * (rmax - rmin) of the adjusted range.
    double minInputRaw() const;
    double maxInputRaw() const;
    // Sets the fraction of a value; a zero-width range sets fraction 0.
    void setMinInputRaw(double value);
    void setMaxInputRaw(double value);
    double minRawValue() const { return adjustedInputDataRange().min; }
    double maxRawValue() const { return adjustedInputDataRange().max; }

    // --- Extent queries, over visible voxels in grid order -------------------

    // Mean of M*p; with no visible voxel (0,0,0) and the count untouched.
    VectorRec centreOfGravityForOrientationMatrix_count(const MatrixRec &orientation, int64_t &count) const;
    // Largest |M*p - q|; 0 with no visible voxel.
    double maxDistanceFromPoint_orientationMatrix(VectorRec point, const MatrixRec &orientation) const;
    // The ranges of M*p per axis, (0,0) each when no voxel is visible.
    bool foundVisibleVoxelsInXRange_yRange_zRange_orientationMatrix(RangeRec &xRange, RangeRec &yRange,
                                                                    RangeRec &zRange,
                                                                    const MatrixRec &orientation) const;
    bool hasSelectedVoxels() const;

    // --- Voxel operations (TQVolumetricDataset+Voxels.cpp) --------------------

    // The input grid resampled to new dimensions by three separable linear
    // passes (x, then y, then z; each axis wraps at its end). None without a
    // consistent input grid, for dimensions that are not positive or too
    // large, or when memory runs out.
    std::optional<std::vector<double>> resampleInputWithDimensions(int32_t nx, int32_t ny, int32_t nz) const;
    void deselectAllVoxels();
    void invertSelection();
    // Selects the visible voxels on the positive side of the plane (their
    // M*p at a positive signed distance) and deselects the other visible
    // ones; then inverts the whole selection when fewer visible voxels lie on
    // the other side, so the smaller part ends up selected. Nothing without a
    // plane.
    void selectVoxelsAbovePlane_orientationMatrix(const std::shared_ptr<const TQLatticePlane> &plane,
                                                  const MatrixRec &orientation);
    // Voxel type 1 when every input value is exactly 0 or 1.
    void verifyVoxelType();

    // --- Voxel edits, each ending with a new drawing side (+VoxelEdits.cpp) ---

    // Stores the range as the plot range. A periodic dataset gets a new voxel
    // grid of the input grid points inside the range (the input repeating
    // beyond the cell), all shown and none selected; a grid the range cannot
    // hold leaves the voxels as they were (logged). A dataset that is not
    // periodic shows exactly its voxels inside the range, none selected.
    // Nothing without input data.
    void createVoxelsFromRangeMin_toRangeMax(VectorRec rangeMin, VectorRec rangeMax);
    // Hides (and deselects) the selected voxels.
    void hideSelectedVoxels();
    void hideUnselectedVoxels();
    // Shows exactly the voxels whose view position M*p lies between the two
    // distances of the point, both included.
    void showVoxelsAroundPoint_from_to_orientationMatrix(VectorRec point, double innerRadius, double outerRadius,
                                                         const MatrixRec &orientation);
    // Keeps shown only the visible voxels between the two planes (their
    // Miller directions decide which side is between). Nothing at all
    // without both planes or when the planes are perpendicular.
    void showVoxelsBetweenLatticePlane_andLatticePlane_orientationMatrix(
        const std::shared_ptr<const TQLatticePlane> &planeA, const std::shared_ptr<const TQLatticePlane> &planeB,
        const MatrixRec &orientation);
    // Rebuilds the drawing side with or without oversampling and, when the old
    // one had an engine, completes the new one with it and builds its surface
    // at the threshold values whatever the display mode.
    void enableOversampling(bool oversampling);
    // The drawing side's oversampling factor; 0 without one.
    int32_t oversamplingAmount() const;

    // --- Display (TQVolumetricDataset+Display.cpp) ----------------------------

    static int numGradientImages() { return 15; }
    // The colour-scale image of a 0-based index; none outside 0..14 or when
    // the image cannot be read.
    static std::optional<QImage> gradientImageWithIndex(int index);
    // The resource name of a colour scale ("TQGradientPolar" ...); empty
    // outside 0..14.
    static QString gradientImageNameWithIndex(int index);

    // The current settings under the thirteen factory-default keys.
    QVariantMap dictionary() const;
    bool usesGradient() const;
    bool usesPointSize() const;
    bool usesOpacity() const;
    QString displayModeString() const;
    // "%.0f pt".
    QString pointSizeString() const;
    // "a - b%" or "a%" of the threshold fractions in percent.
    QString thresholdString() const;

    // Saves the three colours and swaps in their red/blue stereo forms.
    void optimizeForRedBlueStereo(bool greyscale) override;
    // Puts back every saved colour and empties the save slots.
    void restoreFromRedBlueStereo() override;

    // --- Drawing side (TQVolumetricDataset+GraphicsVolume.cpp) ---------------

    // Installs how drawing sides are built (the renderer does this at start-up)
    // and returns the builder it replaces. Without a builder there is no
    // drawing side: createGraphicsSurface then leaves the dataset without one.
    static TQGraphicsVolumeBuilder setGraphicsVolumeBuilder(TQGraphicsVolumeBuilder builder);

    const std::shared_ptr<TQGraphicsVolumeInterface> &graphicsVolume() const { return m_graphicsVolume; }
    void setGraphicsVolume(std::shared_ptr<TQGraphicsVolumeInterface> volume) { m_graphicsVolume = std::move(volume); }
    // A new drawing side was built and waits for completeVolume.
    bool needsCompleting() const { return m_needsCompleting; }

    // createGraphicsSurfaceWithOversampling(YES).
    void createGraphicsSurface();
    // Replaces the drawing side with a new one built from the voxel grid
    // (never oversampled for voxel type 1) and marks it as needing completion.
    void createGraphicsSurfaceWithOversampling(bool oversampling);
    // Once per new drawing side, on the main thread before drawing: hands it
    // the engine, aligns it, builds its point cloud over the plot range and
    // applies the thresholds.
    void completeVolume(const std::shared_ptr<TQPassContext> &engine);
    // Asks the drawing side for an isosurface at the threshold values in the
    // isosurface modes, and in the plane-projection mode when both values are
    // equal as floats.
    void thresholdChanged();

    // --- Statistics and colour bars (TQVolumetricDataset+Statistics.cpp) -----

    // V * size.x * size.y * size.z * (number of visible voxels within the
    // threshold values), size = voxelSize.
    double filledVolumeForCellVolume(double cellVolume) const;
    // The area of the boundary of those voxels, estimated from their exposed
    // faces.
    double surfaceAreaForCellVolume(double cellVolume) const;
    // n counters of the input values over the adjusted range; all zero for a
    // range without width or n below 1.
    std::vector<int64_t> histogramDataWithBins(int32_t bins) const;
    // The 101-bin histogram as (bin, count) points.
    std::vector<QPointF> histogram() const;
    // The value at the centre of the fullest bin of the 101-bin histogram (the
    // lowest such bin; bin 50 when every count is 0), on the adjusted range.
    double mode() const;
    // The element at index count / 2 of the sorted input values; none without
    // input values.
    std::optional<double> median() const;
    double mid() const { return (m_inputDataRange.min + m_inputDataRange.max) * 0.5; }
    // The colours of the current colour scale as shown: the threshold colours
    // (or clear) outside the thresholds. None when the scale's image cannot
    // be read.
    std::optional<std::vector<QColor>> effectiveColorScale();
    // The colour of the scale at the lower (upper) threshold, with the
    // dataset's opacity; none when the scale's image cannot be read.
    std::optional<QColor> minThresholdColor();
    std::optional<QColor> maxThresholdColor();
    // A w x h image of 2w vertical lines in the colours (transparent ones
    // left out); none without colours or for an empty size.
    static std::optional<QImage> colorBarWithColors_size(const std::optional<std::vector<QColor>> &colors, double width,
                                                         double height);
    std::optional<QImage> effectiveColorBarWithSize(double width, double height);

    // --- Volumetric text files (TQVolumetricDataset+TextImport.cpp, +TextExport.cpp)

    // Each initialiser starts with init and answers NO when its reader gives
    // none; the create forms answer none then. A file's title is its name
    // without the extension.
    static std::shared_ptr<TQVolumetricDataset> createWithCubeFile(const QString &path);
    static std::shared_ptr<TQVolumetricDataset> createWithVoxelFile(const QString &path);
    static std::shared_ptr<TQVolumetricDataset> createWithVoxelFileData(const QByteArray &data);
    static std::shared_ptr<TQVolumetricDataset> createWithGRDFile(const QString &path);
    static std::shared_ptr<TQVolumetricDataset> createWith3EDFile(const QString &path);
    static std::shared_ptr<TQVolumetricDataset> createWithDENFile_index(const QString &path, int32_t column);
    bool initWithCubeFile(const QString &path);
    bool initWithVoxelFile(const QString &path);
    bool initWithVoxelFileData(const QByteArray &data);
    bool initWithGRDFile(const QString &path);
    bool initWith3EDFile(const QString &path);
    bool initWithDENFile_index(const QString &path, int32_t column);

    // The readers: the grid in the dataset's order, its dimensions and the
    // range of its values; none for a file that cannot be read or is refused
    // (dimensions that are not positive or too large, grid points outside the
    // grid), with a process-log line saying why.
    static std::optional<std::vector<double>> importDataFromCubeFile_numData_dataRange(const QString &path,
                                                                                      IntVectorRec &numData,
                                                                                      RangeRec &dataRange);
    // Lines of a voxel, GRD or 3ED file: dimensions on line headerLines, the
    // values after it. Without keepAll the last point of every axis is
    // dropped. A grid the lines do not fill raises the "Missing points
    // detected in dataset" alert.
    static std::optional<std::vector<double>> importDataFromLines_numHeaderLines_periodic_numData_dataRange(
        const QStringList &lines, int32_t headerLines, bool keepAll, IntVectorRec &numData, RangeRec &dataRange);
    static std::optional<std::vector<double>> importDataFromDENFile_index_numData_dataRange(const QString &path,
                                                                                           int32_t column,
                                                                                           IntVectorRec &numData,
                                                                                           RangeRec &dataRange);
    // (i/nx, j/ny, k/nz).
    static VectorRec vectorWithIndices_numData(IntVectorRec indices, IntVectorRec numData);
    // The most points a text file's grid may have.
    static int64_t maximumTextGridPoints();

    // Writes the input grid as voxel text, with a GRD cell line (a, b, c,
    // alpha, beta, gamma) when a cell is given. NO when the file cannot be
    // written or there is no consistent input grid.
    bool writeVoxelsToURL_withUnitCell(const QString &path, const std::optional<std::array<double, 6>> &cell) const;
    bool writeVoxelsToURL(const QString &path) const { return writeVoxelsToURL_withUnitCell(path, std::nullopt); }

private:
    // The two threshold values of the adjusted range.
    RangeRec thresholdValues() const;
    // The voxel grid of the plot range for a periodic dataset; false when the
    // range holds no grid or the grid cannot be had (logged).
    bool createPeriodicVoxels();
    // Completion without the thresholds: creator, alignment, point cloud.
    void prepareVolumeWithEngine(const std::shared_ptr<TQPassContext> &engine);
    // Calls visit(p, n) with the fractional position and the record number of
    // every voxel, in grid order; nothing for a grid that does not match its
    // buffer.
    template <class Visit>
    void forEachVoxel(Visit &&visit) const
    {
        if (voxelGridCount() == 0)
            return;
        const VectorRec origin = voxelOrigin();
        const VectorRec size = voxelSize();
        size_t n = 0;
        for (int32_t i = 0; i < m_numVoxels.x; ++i) {
            for (int32_t j = 0; j < m_numVoxels.y; ++j) {
                for (int32_t k = 0; k < m_numVoxels.z; ++k, ++n)
                    visit(vectorRecMake(origin.x + i * size.x, origin.y + j * size.y, origin.z + k * size.z), n);
            }
        }
    }
    // Calls visit(p, n) with the fractional position and the record number of
    // every visible voxel, in grid order; nothing for a grid that does not
    // match its buffer.
    template <class Visit>
    void forEachVisibleVoxel(Visit &&visit) const
    {
        forEachVoxel([&](VectorRec p, size_t n) {
            if ((*m_voxels)[n].visible != 0)
                visit(p, n);
        });
    }

    std::optional<QString> m_title;
    bool m_visible = false;
    int32_t m_voxelType = 0;
    int32_t m_displayMode = 0;
    int32_t m_colorScale = 0;
    bool m_remapColorScale = false;
    bool m_showAbsoluteValues = false;
    bool m_showSaturation = false;
    bool m_lockDataRange = false;
    std::optional<QColor> m_minSurfaceColor;
    std::optional<QColor> m_maxSurfaceColor;
    std::optional<QColor> m_truncationColor;
    RangeRec m_threshold;
    double m_pointSize = 0.0;
    double m_opacity = 0.0;

    IntVectorRec m_numInputData;
    RangeRec m_inputDataRange;
    std::vector<double> m_inputData;
    VectorRec m_inputPlotRangeMin;
    VectorRec m_inputPlotRangeMax;
    IntVectorRec m_numVoxels;
    // Shared with the drawing side built from it (never copied for it).
    std::shared_ptr<std::vector<VoxelRec>> m_voxels;
    VectorRec m_plotRangeMin;
    VectorRec m_plotRangeMax;
    bool m_showExpandedView = false;

    std::shared_ptr<TQGraphicsVolumeInterface> m_graphicsVolume;
    bool m_needsCompleting = false;

    // The colours from before a red/blue stereo frame; never archived or copied.
    std::optional<QColor> m_saveMinSurfaceColor;
    std::optional<QColor> m_saveMaxSurfaceColor;
    std::optional<QColor> m_saveTruncationColor;

    // Statistics and colour bars: the colours of the colour-scale image last
    // read and the colorScale they were read for (-1: none).
    bool loadGradientColors();
    std::vector<QColor> m_saveGradientColors;
    int32_t m_saveGradientIndex = -1;
};
