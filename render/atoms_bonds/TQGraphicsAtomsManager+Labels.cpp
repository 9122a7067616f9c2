// Atom labels: the glyph atlas of a structure's labels and its texture, and
// the 64-byte label records.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "model/TQAtom.h"
#include "model/TQSite.h"
#include "platform/TQLog.h"
#include "render/atoms_bonds/TQGraphicsAtomLabelBuffers.h"
#include "render/atoms_bonds/TQGraphicsLabel.h"
#include "render/atoms_bonds/TQLabelAtlas.h"
#include "render/atoms_bonds/TQLabelPlacement.h"
#include "render/engine/TQDrawingPath.h"
#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQImageTextureUpload.h"
#include "render/engine/TQPassContext.h"
#include "structure/TQStructure.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// NaN and the infinities become 0, so a broken model value does not reach a record in that form.
float labelsFinite(double value)
{
    return std::isfinite(value) ? float(value) : 0.0f;
}

// A crystal labelled by site label or element shows one text per site: its
// atoms' records find the label image under the site.
bool labelsKeyedBySite(const TQStructure &structure)
{
    return !structure.isMolecule() && (structure.atomLabelType() == 1 || structure.atomLabelType() == 2);
}

} // namespace

// Positions 1 to 9 run down a column before moving to the next. Position 6 has group (6 - 1) / 3 =
// 1 and row (6 - 1) % 3 = 2, which gives (1, -1); position 2 gives (0, 0), the same as a position
// out of range.
std::array<float, 2> TQGraphicsAtomsManager::positionVectorForAtomLabelPosition(int position)
{
    if (position < 1 || position > 9)
        return {0.0f, 0.0f};
    const int group = (position - 1) / 3; // x: 0, +1, -1
    const int row = (position - 1) % 3;   // y: +1, 0, -1
    static constexpr float kColumnX[3] = {0.0f, 1.0f, -1.0f};
    return {kColumnX[group], 1.0f - float(row)};
}

// Returns a copy whose last subpath is closed; earlier subpaths are left as they are. A path that
// moves to (0, 0) and draws lines to (4, 0) and (4, 3) ends away from its move, so it gains a line
// back to (0, 0).
QPainterPath TQGraphicsAtomsManager::quartzPathFromNSPath(const QPainterPath &path)
{
    QPainterPath copy = path;
    if (!copy.isEmpty()) {
        const QPainterPath::Element last = copy.elementAt(copy.elementCount() - 1);
        // An open trailing subpath ends somewhere other than its move.
        for (int i = copy.elementCount() - 1; i >= 0; --i) {
            // Walking back from the end, the first move met is the one that began the trailing
            // subpath. A path ending in a lone move compares that point with itself and stays
            // unchanged.
            const QPainterPath::Element element = copy.elementAt(i);
            if (element.isMoveTo()) {
                if (element.x != last.x || element.y != last.y)
                    copy.closeSubpath();
                break;
            }
        }
    }
    return copy;
}

// Needs a current GL context. It rebuilds the atlas, its texture and the image map together,
// because the texture corners in the map fit this atlas alone. Records written earlier still hold
// the old corners, so processLabels_forStructure_withBuffers has to run afterwards.
void TQGraphicsAtomsManager::generateLabelsForAtoms_inStructure_withFont_atSize_withScreenScale_forBuffers(
    const std::vector<std::shared_ptr<TQAtom>> &atoms, TQStructure &structure, const QString &fontName, float size,
    float screenScale, TQGraphicsAtomLabelBuffers &buffers)
{
    // Both engines may be missing. The steps below then use a backing scale of 1, a texture name
    // taken straight from GL and a plain image conversion.
    std::shared_ptr<TQPassContext> engine = creator();
    if (!engine)
        engine = activeEngine();
    for (GLuint texture : buffers.labelTextures()) {
        if (engine)
            engine->glNames().deleteTexture(texture);
    }
    // Emptied here so that the holder does not list deleted textures while the new atlas is being
    // built.
    buffers.setLabelTextures({});

    QStringList texts;
    texts.reserve(qsizetype(atoms.size()));
    // One text per atom in the atoms' order, repeats included, because the loop at the end pairs
    // labels()[i] with atoms[i].
    for (const auto &atom : atoms)
        texts << structure.labelForAtom(atom.get());

    const double backing = engine ? engine->backingScaleFactor() : 1.0;
    TQLabelAtlas atlas;
    atlas.layoutTexts_withFont_atSize_screenScale_backingScale_maximumTextureSize(
        texts, fontName, size, screenScale, backing, TQDrawingPath::maximumTextureSize());
    if (!atlas.degradationMessage().isEmpty())
        TQLog::processLog(QStringLiteral("TQGraphicsAtomsManager: structure \"%1\": %2")
                              .arg(structure.name(), atlas.degradationMessage()));

    GLuint texture = 0;
    if (engine)
        engine->glNames().generateTextures_count(&texture, 1);
    else
        glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The image is drawn at the same backing scale that the layout was given, so the glyph
    // positions and the pixels agree.
    const QImage image = atlas.image(backing);
    // Works on whatever texture is bound, so the bind above must come first and the unbind after
    // it.
    uploadImageToBoundTexture(engine ? engine->rgbaBitmapImageRefForImage(image)
                            : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
    glBindTexture(GL_TEXTURE_2D, 0);

    LabelImages images;
    const bool bySite = labelsKeyedBySite(structure);
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const std::shared_ptr<TQGraphicsLabel> &label = atlas.labels()[i];
        if (!label)
            continue;
        // The keys are bare addresses and keep neither atoms nor sites alive, so the map has to be
        // generated again when the atoms are replaced.
        images[atoms[i].get()] = label;
        if (bySite) {
            // emplace leaves an existing entry alone, so the first labelled atom of a site
            // supplies the image for the whole site.
            if (const std::shared_ptr<TQSite> site = atoms[i]->site())
                images.emplace(site.get(), label);
        }
    }
    buffers.setLabelTextures({texture});
    buffers.setBatches({unsigned(atlas.placedCount())});
    buffers.setGlyphScale(float(atlas.glyphScale()));
    // Replaces the structure's former map as a whole. shared_from_this requires the structure to
    // be owned by a shared_ptr.
    m_siteLabelData[structure.shared_from_this()] = std::move(images);
    glBindVertexArray(0);
}

// The distance a label keeps from the atom's centre, chosen by how the model type draws the atom.
// Types 4, 5 and the default case also depend on whether the placement is automatic.
float TQGraphicsAtomsManager::labelClearanceForAtom_inStructure_direction_automatic(const TQAtom &atom,
                                                                                    const TQStructure &structure,
                                                                                    std::array<float, 2> direction,
                                                                                    bool automatic)
{
    const double radius = atom.radius();
    const double minimum = structure.minBSSphereRadius();
    const double ballFraction = structure.bsSphereRadiusFrac();
    // The larger of the scaled radius and the minimum: a radius of 1.5 with a fraction of 0.4
    // gives 0.6, so a minimum of 0.7 wins.
    const auto ballRadius = [&] { return radius * ballFraction > minimum ? radius * ballFraction : minimum; };
    double clearance = 0.0;
    switch (structure.modelType()) {
    case 2:
        clearance = std::max(radius, 0.02);
        break;
    case 6:
        if (atom.plotEllipsoidAsSphere()) {
            clearance = structure.ellipsoidSphereRadius();
        } else {
            // The atom gives the ends of its axes as points, so the centre is subtracted to get
            // vectors. The label direction has no z part, and the radius is therefore taken for a
            // direction in the xy plane.
            const MatrixRec ends = atom.orthoAxes();
            const VectorRec centre = atom.orthoCoordinates();
            MatrixRec axes;
            for (int k = 0; k < 3; ++k)
                axes.row[k] = VectorRec(ends.row[k].x - centre.x, ends.row[k].y - centre.y, ends.row[k].z - centre.z);
            clearance = TQLabelPlacement::boundaryEllipseRadius(axes, VectorRec(direction[0], direction[1], 0.0));
        }
        break;
    case 1:
    case 3:
        clearance = ballRadius();
        break;
    case 4:
        // With a fixed position the clearance is 0, while an automatic label clears the ball
        // radius.
        clearance = automatic ? ballRadius() : 0.0;
        break;
    case 5:
        if (automatic) {
            clearance = ballRadius();
        } else {
            const double stick = structure.stickRadiusFrac();
            // Scales the minimum ball radius by the ratio of stick to ball, and the test avoids a
            // division by zero. A minimum of 0.2, a stick fraction of 0.1 and a ball fraction of
            // 0.4 give a floor of 0.05; an atom of radius 0.8 then gets 0.08, one of radius 0.3
            // gets the floor.
            const double floor = ballFraction != 0.0 ? minimum * stick / ballFraction : 0.0;
            clearance = radius * stick > floor ? radius * stick : floor;
        }
        break;
    default:
        clearance = automatic ? ballRadius() : 0.0;
        break;
    }
    // A label never sits inside its atom because of a negative or broken radius.
    return std::max(0.0f, labelsFinite(clearance));
}

// Fills plain memory and makes no GL calls itself. The atoms must not be null; records beyond the
// last atom are left alone.
void TQGraphicsAtomsManager::writeLabelRecords(std::span<const std::shared_ptr<TQAtom>> atoms, TQStructure &structure,
                                               const LabelImages &images, std::span<AtomLabelInstanceRec> records)
{
    const bool automatic = structure.atomLabelAutoPosition();
    const std::array<float, 2> fixed = positionVectorForAtomLabelPosition(structure.atomLabelPosition());
    for (std::size_t k = 0; k < atoms.size() && k < records.size(); ++k) {
        const TQAtom &atom = *atoms[k];
        AtomLabelInstanceRec &record = records[k];
        // Resets a reused record, so an atom without a label image does not keep the texture
        // corners of an earlier one.
        record = AtomLabelInstanceRec{};
        const VectorRec position = atom.fracCoordinates();
        record.position[0] = labelsFinite(position.x);
        record.position[1] = labelsFinite(position.y);
        record.position[2] = labelsFinite(position.z);
        record.atomRadius = labelsFinite(atom.radius());

        std::array<float, 2> direction = fixed;
        if (automatic) {
            // The bearing saved by the last automatic placement, so rebuilding the records keeps
            // the labels where they were; a bearing that is not finite counts as 0.
            const double bearing = atom.labelBearing();
            direction = TQLabelPlacement::directionForBearing(std::isfinite(bearing) ? bearing : 0.0);
        }
        record.labelDirection[0] = direction[0];
        record.labelDirection[1] = direction[1];
        // Taken after the direction is settled, because an ellipsoid's clearance depends on it.
        record.labelOffset = labelClearanceForAtom_inStructure_direction_automatic(atom, structure, direction, automatic);

        const auto image = images.find(&atom);
        if (image != images.end() && image->second) {
            record.labelCoords[0] = float(image->second->texCoordTopLeft().x());
            record.labelCoords[1] = float(image->second->texCoordTopLeft().y());
            record.labelCoords[2] = float(image->second->texCoordBottomRight().x());
            record.labelCoords[3] = float(image->second->texCoordBottomRight().y());
        }
        record.depthAlpha = 1.0f;
    }
}

void TQGraphicsAtomsManager::processLabels_forStructure_withBuffers(const std::vector<std::shared_ptr<TQAtom>> &atoms,
                                                                    TQStructure &structure,
                                                                    TQGraphicsAtomLabelBuffers &buffers)
{
    // Stands in when no atlas has been generated for the structure. The records are then still
    // written and uploaded, without texture corners, and no empty entry is added to
    // m_siteLabelData.
    static const LabelImages kNoImages;
    const auto entry = m_siteLabelData.find(structure.shared_from_this());
    const LabelImages &images = entry != m_siteLabelData.end() ? entry->second : kNoImages;
    std::vector<AtomLabelInstanceRec> records(atoms.size());
    writeLabelRecords(atoms, structure, images, records);
    buffers.uploadRecords(records);
}
