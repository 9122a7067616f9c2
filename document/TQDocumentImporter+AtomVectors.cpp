// The atom vectors ("AVEC") of a structure record: arrows on atoms of the
// structure's atom list.
#include "document/ElementListDecoding.h"
#include "document/TQDecoder.h"
#include "document/TQDocumentImporter.h"
#include "foundation/MatrixMath.h"
#include "model/TQAtom.h"
#include "model/TQAtomVector.h"

using namespace ElementListDecoding;

std::shared_ptr<TQAtomVector> TQDocumentImporter::decodeAtomVectorWithData(QByteArrayView data) const
{
    const TQDecoder record(data);
    const std::shared_ptr<TQAtom> host = elementAt(m_context.atoms, record.decodeIntForKey_default("HOST", -1));
    if (!host)
        return nullptr;
    auto vector = TQAtomVector::create();
    vector->setHostAtom(host);
    vector->setColor(record.legacyDecodeColorRecForKey("COLR"));
    vector->setDirection(record.decodeVectorForKey("AVEC"));
    vector->setSelected(record.decodeBoolForKey("SLCT"));
    vector->setStyle(record.decodeIntForKey("STYL"));
    vector->setLength(record.decodeDoubleForKey("LENG"));
    return vector;
}

TQDocumentImporter::ElementArray<TQAtomVector>
TQDocumentImporter::decodeAtomVectorsWithData(const std::optional<QByteArrayView> &data) const
{
    if (!data || data->size() < 4 || TQDocumentBytes::u32(data->data()) == 0)
        return nullptr;
    const MatrixRec orientation = m_context.oriMat;
    // A singular orientation (a record without one) has no inverse: the
    // vectors' fractional points are then left in view coordinates.
    MatrixRec inverse = matrixIdentity();
    matrixInverse(orientation, &inverse);

    std::vector<std::shared_ptr<TQAtomVector>> vectors;
    for (QByteArrayView block : sequentialBlocks(*data)) {
        if (std::shared_ptr<TQAtomVector> vector = decodeAtomVectorWithData(block)) {
            vector->updateCoordinatesWithOrientationMatrix_inverseOrientationMatrix(orientation, inverse);
            vectors.push_back(std::move(vector));
        }
    }
    return std::make_shared<const std::vector<std::shared_ptr<TQAtomVector>>>(std::move(vectors));
}
