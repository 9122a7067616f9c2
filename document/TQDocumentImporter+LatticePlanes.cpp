// The lattice planes of a crystal record: "LPLS" in the current form, "PLNS"
// in the legacy one.
#include "document/ElementListDecoding.h"
#include "document/TQDecoder.h"
#include "document/TQDocumentImporter.h"
#include "model/TQLatticePlane.h"

using namespace ElementListDecoding;

// Decodes the lattice planes of a crystal record, one TQLatticePlane for each block of the list.
// decodeLatticePlanesWithData_legacyFormat splits the payload and sends each block to the current
// or the legacy decoder, as its flag says. The current form may carry stored vertices, which are
// set together with the orientation matrix in m_context, so that matrix must be in place before
// the planes are decoded.
std::shared_ptr<TQLatticePlane> TQDocumentImporter::decodeLatticePlaneWithData(QByteArrayView data) const
{
    auto plane = TQLatticePlane::create();
    const TQDecoder record(data);
    plane->setIndices(record.decodeVectorForKey("iHKL"));
    plane->setVisible(record.decodeBoolForKey("SHOW"));
    plane->setShowMultiple(record.decodeBoolForKey("*SET"));
    plane->setColorRec(record.decodeColorRecForKey("COLR"));
    plane->setOrthoPointOnPlane(record.decodeVectorForKey("PLPT"));
    qsizetype count = 0;
    if (std::optional<std::vector<VectorRec>> vertices = record.decodeArrayOfVectorsWithCount_forKey(count, "VERT")) {
        // The size is taken before the call because arguments are evaluated in no fixed order:
        // read inside it, the size could come from a vector already moved from.
        const auto stored = uint32_t(vertices->size());
        plane->setVertices_count_forOrientationMatrix(std::move(*vertices), stored, m_context.oriMat);
    }
    return plane;
}

// Needs nothing from m_context, since this form reads no vertices.
std::shared_ptr<TQLatticePlane> TQDocumentImporter::decodeLegacyLatticePlaneWithData(QByteArrayView data)
{
    auto plane = TQLatticePlane::create();
    const TQDecoder record(data);
    plane->setIndices(record.decodeVectorForKey("iHKL"));
    plane->setVisible(record.decodeBoolForKey("SHOW"));
    plane->setShowMultiple(record.decodeBoolForKey("*SET"));
    ColorRec color = record.legacyDecodeColorRecForKey("COLR");
    plane->setOrthoPointOnPlane(record.decodeVectorForKey("PLPT"));
    // Opacity has its own key here and replaces whatever alpha the colour came with; without OPAC
    // the plane is opaque. It must be merged before setColorRec.
    color.alpha = record.decodeDoubleForKey_default("OPAC", 1.0);
    plane->setColorRec(color);
    return plane;
}

std::vector<std::shared_ptr<TQLatticePlane>>
TQDocumentImporter::decodeLatticePlanesWithData_legacyFormat(const std::optional<QByteArrayView> &data,
                                                              bool legacy) const
{
    std::vector<std::shared_ptr<TQLatticePlane>> planes;
    // No payload gives an empty list, the same answer as a payload without blocks.
    if (!data)
        return planes;
    for (QByteArrayView block : sequentialBlocks(*data)) {
        if (std::shared_ptr<TQLatticePlane> plane =
                legacy ? decodeLegacyLatticePlaneWithData(block) : decodeLatticePlaneWithData(block))
            planes.push_back(std::move(plane));
    }
    return planes;
}
