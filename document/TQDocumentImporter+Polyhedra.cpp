// The coordination polyhedra ("POLY") of a structure record: faces, concave
// edges and concave face groups as loops of indexes into the atom list.
#include "document/ElementListDecoding.h"
#include "document/TQDataLoader.h"
#include "document/TQDecoder.h"
#include "document/TQDocumentImporter.h"
#include "model/TQAtom.h"
#include "structure/TQPolyhedron.h"

#include <algorithm>

using namespace ElementListDecoding;

namespace {

constexpr std::size_t kSmallestFace = 3;

// Reads index lists out of one payload, stopping for good at its end.
class IndexReader
{
public:
    IndexReader(QByteArrayView payload, const TQDocumentImporter::ElementArray<TQAtom> &atoms)
        : m_atoms(atoms)
    {
        m_loader.initWithData(payload);
    }

    // A count that the remaining bytes can still hold; 0 for none or after the end.
    int32_t count()
    {
        const int32_t value = m_loader.getInt();
        return m_loader.overrun() ? 0 : value;
    }

    bool failed() const { return m_loader.overrun(); }

    // A vertex count and that many indexes. Indexes outside the atom list are
    // left out; a face of fewer than three atoms is no face (empty).
    std::optional<TQPolyhedronFace> face()
    {
        const int32_t vertices = count();
        TQPolyhedronFace face;
        // Sized once, no larger than the indexes the payload still holds.
        face.reserve(std::size_t(std::clamp<std::int64_t>(vertices, 0, std::int64_t(m_loader.bytesRemaining() / 4))));
        for (int32_t v = 0; v < vertices; ++v) {
            const int32_t index = m_loader.getInt();
            if (m_loader.overrun())
                return std::nullopt;
            if (std::shared_ptr<TQAtom> atom = elementAt(m_atoms, index))
                face.push_back(std::move(atom));
        }
        if (failed())
            return std::nullopt;
        if (face.size() < kSmallestFace)
            face.clear();
        return face;
    }

    // A face count and that many faces; only faces of three atoms or more are kept.
    TQFaceList faces()
    {
        TQFaceList list;
        const int32_t total = count();
        for (int32_t f = 0; f < total; ++f) {
            std::optional<TQPolyhedronFace> next = face();
            if (!next)
                break;
            if (!next->empty())
                list.push_back(std::move(*next));
        }
        // Held as long as the polyhedron lives: no room for faces never read.
        list.shrink_to_fit();
        return list;
    }

    // An edge count and that many pairs; an edge with an index outside the
    // atom list is left out whole.
    TQEdgeList edges()
    {
        TQEdgeList list;
        const int32_t total = count();
        for (int32_t e = 0; e < total; ++e) {
            const int32_t first = m_loader.getInt();
            const int32_t second = m_loader.getInt();
            if (m_loader.overrun())
                break;
            std::shared_ptr<TQAtom> a = elementAt(m_atoms, first);
            std::shared_ptr<TQAtom> b = elementAt(m_atoms, second);
            if (a && b)
                list.push_back({std::move(a), std::move(b)});
        }
        return list;
    }

    template <class Group, class ReadGroup>
    std::vector<Group> groups(ReadGroup readGroup)
    {
        std::vector<Group> list;
        const int32_t total = count();
        for (int32_t g = 0; g < total && !failed(); ++g) {
            Group group = readGroup(*this);
            // A group cut by the end of the payload is not whole.
            if (failed())
                break;
            list.push_back(std::move(group));
        }
        return list;
    }

private:
    TQDataLoader m_loader;
    const TQDocumentImporter::ElementArray<TQAtom> &m_atoms;
};

// The faces that are in no concave group (same atoms in the same order).
TQFaceList convexFacesOf(const TQFaceList &faces, const TQFaceGroupList &groups)
{
    TQFaceList convex;
    for (const TQPolyhedronFace &face : faces) {
        const bool concave = std::any_of(groups.begin(), groups.end(), [&](const TQFaceList &group) {
            return std::find(group.begin(), group.end(), face) != group.end();
        });
        if (!concave)
            convex.push_back(face);
    }
    return convex;
}

} // namespace

std::shared_ptr<TQPolyhedron> TQDocumentImporter::decodePolyhedronWithData(QByteArrayView data) const
{
    const TQDecoder record(data);
    const std::shared_ptr<TQAtom> host = elementAt(m_context.atoms, record.decodeIntForKey_default("HOST", -1));

    TQFaceList faces;
    if (const std::optional<QByteArrayView> payload = record.dataForKey("FACS"))
        faces = IndexReader(*payload, m_context.atoms).faces();
    // Every face must be a loop of at least three atoms of the structure: a
    // polyhedron left without one has nothing to draw and is dropped.
    if (faces.empty())
        return nullptr;

    TQEdgeGroupListRef edgeGroups;
    if (const std::optional<QByteArrayView> payload = record.dataForKey("CEGS")) {
        IndexReader reader(*payload, m_context.atoms);
        edgeGroups = std::make_shared<const TQEdgeGroupList>(
            reader.groups<TQEdgeList>([](IndexReader &groupReader) { return groupReader.edges(); }));
    }
    TQFaceGroupListRef faceGroups;
    TQFaceListRef convexFaces;
    if (const std::optional<QByteArrayView> payload = record.dataForKey("CFGS")) {
        IndexReader reader(*payload, m_context.atoms);
        auto groups = std::make_shared<const TQFaceGroupList>(
            reader.groups<TQFaceList>([](IndexReader &groupReader) { return groupReader.faces(); }));
        convexFaces = std::make_shared<const TQFaceList>(convexFacesOf(faces, *groups));
        faceGroups = std::move(groups);
    }

    auto polyhedron = TQPolyhedron::createWithHostAtom_faces(host, std::make_shared<const TQFaceList>(std::move(faces)));
    // The shown values are set at once, so the polyhedra that show alike share them.
    PolyhedronAppearance values = polyhedron->appearance();
    values.style = record.decodeIntForKey_default("STYL", host ? host->polyStyle() : 0);
    values.frameStyle = record.decodeIntForKey_default("FSTY", m_context.polyFrameStyle);
    values.frameWidth = record.decodeDoubleForKey_default("FWID", m_context.polyFrameWidth);
    values.translucency = record.decodeDoubleForKey_default("TRNS", 0.5);
    values.color = record.legacyDecodeColorRecForKey_default("COLR", host ? host->color() : ColorRec(0, 0, 0, 0));
    values.reflectivity = record.decodeReflectivityRecForKey_default("REFL", m_polyReflectivityRec);
    polyhedron->setAppearance(values);
    polyhedron->setConcaveFaceEdges(edgeGroups);
    polyhedron->setConcaveFaceGroups(faceGroups);
    polyhedron->setConvexFaces(convexFaces);
    polyhedron->validateStyle();
    return polyhedron;
}

TQDocumentImporter::ElementArray<TQPolyhedron>
TQDocumentImporter::decodePolyhedraWithData(const std::optional<QByteArrayView> &data) const
{
    return decodeCountedList<TQPolyhedron>(data,
                                           [this](QByteArrayView block) { return decodePolyhedronWithData(block); });
}
