#pragma once

#include "foundation/RecordCoding.h"
#include "foundation/VectorMath.h"
#include "model/TQAtom.h"
#include "platform/TQUserDefaults.h"
#include "structure/TQPolyhedron.h"
#include "tests/model/TQModelTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>

// The model environment with the polyhedron's factory defaults and the
// structure's polyhedron material registered, as the application does at
// start-up, and the polyhedron's class-wide values read from them.
class PolyhedronTest : public TQModelTestEnvironment
{
protected:
    static constexpr ReflectivityRec kPolyhedronMaterial{0.5, 0.25, 0.75, 40};

    void SetUp() override
    {
        TQModelTestEnvironment::SetUp();
        TQUserDefaults &defaults = TQUserDefaults::standardUserDefaults();
        QVariantMap registered = TQPolyhedron::factoryDefaults();
        setReflectivityRecInDictionary(registered, QStringLiteral("PolyReflectivity"), kPolyhedronMaterial);
        defaults.registerDefaults(registered);
        TQPolyhedron::loadDefaults();
    }

public:
    static std::shared_ptr<TQAtom> atomAt(double x, double y, double z, const QString &label = QString())
    {
        auto atom = TQAtom::create();
        atom->setOrthoCoordinates(VectorRec(x, y, z));
        atom->setFracCoordinates(VectorRec(x / 10.0, y / 10.0, z / 10.0));
        atom->setLabel(label);
        return atom;
    }

    static TQAtomList atomsAt(std::initializer_list<VectorRec> points)
    {
        TQAtomList atoms;
        int number = 1;
        for (const VectorRec &p : points)
            atoms.push_back(atomAt(p.x, p.y, p.z, QStringLiteral("X%1").arg(number++)));
        return atoms;
    }

    // The six corners at distance `r` on the axes: +x, -x, +y, -y, +z, -z.
    static TQAtomList octahedronCorners(double r = 1.0)
    {
        return atomsAt({{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}});
    }

    // The eight triangles of an octahedron made by octahedronCorners.
    static TQFaceListRef octahedronFaces(const TQAtomList &c)
    {
        auto faces = std::make_shared<TQFaceList>();
        for (int sx = 0; sx < 2; ++sx) {
            for (int sy = 0; sy < 2; ++sy) {
                for (int sz = 0; sz < 2; ++sz)
                    faces->push_back({c[size_t(sx)], c[size_t(2 + sy)], c[size_t(4 + sz)]});
            }
        }
        return faces;
    }

    // Corners of the cube [0, e]^3, numbered by the bits x (1), y (2), z (4).
    static TQAtomList cubeCorners(double e = 1.0)
    {
        TQAtomList corners;
        for (int i = 0; i < 8; ++i)
            corners.push_back(atomAt(e * (i & 1), e * ((i >> 1) & 1), e * ((i >> 2) & 1), QStringLiteral("C%1").arg(i)));
        return corners;
    }

    static TQFaceListRef cubeFaces(const TQAtomList &c)
    {
        const int loops[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        auto faces = std::make_shared<TQFaceList>();
        for (const auto &loop : loops)
            faces->push_back({c[size_t(loop[0])], c[size_t(loop[1])], c[size_t(loop[2])], c[size_t(loop[3])]});
        return faces;
    }

    // Each edge of the face loops with how many faces run along it.
    static std::map<std::pair<const TQAtom *, const TQAtom *>, int> edgeUse(const TQFaceList &faces)
    {
        std::map<std::pair<const TQAtom *, const TQAtom *>, int> use;
        for (const TQPolyhedronFace &face : faces) {
            for (size_t k = 0; k < face.size(); ++k) {
                const TQAtom *a = face[k].get();
                const TQAtom *b = face[(k + 1) % face.size()].get();
                ++use[{std::min(a, b, std::less<>()), std::max(a, b, std::less<>())}];
            }
        }
        return use;
    }

    // A closed surface: every edge belongs to exactly two faces, every face
    // has three or more distinct atoms.
    static bool isClosedSurface(const TQFaceList &faces)
    {
        for (const TQPolyhedronFace &face : faces) {
            if (atomSet(face).size() < 3)
                return false;
        }
        const auto use = edgeUse(faces);
        return !use.empty() && std::all_of(use.begin(), use.end(), [](const auto &entry) { return entry.second == 2; });
    }

    static std::set<const TQAtom *> atomSet(const TQAtomList &atoms)
    {
        std::set<const TQAtom *> set;
        for (const auto &atom : atoms)
            set.insert(atom.get());
        return set;
    }

    static std::set<const TQAtom *> atomSetOfFaces(const TQFaceList &faces)
    {
        std::set<const TQAtom *> set;
        for (const auto &face : faces) {
            for (const auto &atom : face)
                set.insert(atom.get());
        }
        return set;
    }
};
