// Elbow joints: a small sphere where bonds meet at an atom that is not drawn,
// so bent bond chains look continuous in the stick and polyhedral models.
#include "render/atoms_bonds/TQGraphicsAtomsManager.h"

#include "structure/TQModelType.h"

#include "display/TQPlotSpecs.h"
#include "model/TQAtom.h"
#include "render/engine/TQPassUniforms.h"
#include "render/atoms_bonds/TQGraphicsAtomBuffers.h"
#include "render/atoms_bonds/TQGraphicsElbowBuffers.h"
#include "render/atoms_bonds/TQGraphicsElbowJointInfo.h"
#include "render/engine/TQPassContext.h"
#include "render/engine/TQGraphicsSphere.h"
#include "structure/TQStructure.h"

#include <algorithm>

namespace {


// Draws elbow joints as instanced spheres, reusing the record format, buffer holder and binding
// calls of the atoms. Processing turns a structure's joints into records, orders and uploads them
// once, and returns them in a holder marked plain or not. The draw pass later walks the manager's
// elbow holders, picks the program by that mark, sets the uniforms from the structure and draws
// one instance per joint.
AtomInstanceRec elbowJointRecord(const TQGraphicsElbowJointInfo &joint)
{
    AtomInstanceRec record{};
    // A joint whose atom is gone keeps the zeroed position from the initialisation above; its
    // colour, radius and style are still filled in.
    if (const std::shared_ptr<TQAtom> atom = joint.atom()) {
        const VectorRec position = atom->fracCoordinates();
        record.position[0] = float(position.x);
        record.position[1] = float(position.y);
        record.position[2] = float(position.z);
    }
    const ColorRec color = joint.jointColor();
    record.atomColor[0] = float(color.red);
    record.atomColor[1] = float(color.green);
    record.atomColor[2] = float(color.blue);
    record.atomColor[3] = float(color.alpha);
    record.atomRadius = joint.radius();
    record.sphereStyle = joint.jointSphereStyle();
    record.selected = 0;
    // Full opacity until transform feedback fades it.
    record.depthAlpha = 1.0f;
    return record;
}

// The program must be the active one: the locations are asked of the program passed in, but
// glUniform calls write to whichever is current.
void setElbowJointUniforms(GLuint program, TQPassContext &engine, const TQPlotSpecs &plotSpecs,
                           const TQStructure &structure)
{
    TQPassUniforms::setProjection(program, engine, &plotSpecs);
    // GL_TRUE transposes on upload, since GL expects columns first.
    glUniformMatrix4fv(glGetUniformLocation(program, "orientationMatrix"), 1, GL_TRUE, structure.glOriMat().m);
    const VectorRec centre = structure.plotCentre();
    glUniform4f(glGetUniformLocation(program, "structureCentre"), float(centre.x), float(centre.y), float(centre.z),
                0.0f);
    // The scale is a product of two structure settings: a ball radius of 0.5 and a stick fraction
    // of 0.2 give 0.1.
    glUniform1f(glGetUniformLocation(program, "atomScale"),
                float(structure.minBallRadius() * structure.stickRadiusFrac()));
    glUniform1i(glGetUniformLocation(program, "ellipsoidSpheres"), 0);
    TQPassUniforms::setFading(program, plotSpecs, structure, true);
    TQPassUniforms::setPeeling(program, plotSpecs.transparent());
    const GLint minimumRadius = glGetUniformLocation(program, "minimumRadius");
    if (minimumRadius != -1)
        glUniform1f(minimumRadius, 0.1f);
    // Joints take the reflectivity of the bonds, not of the atoms, so that they shine like the
    // sticks they connect.
    TQPassUniforms::setMaterial(program, "atomMaterial", structure.bondReflectivity().get());
    const GLint pixelSize = glGetUniformLocation(program, "pixelSize");
    // The size of one pixel as a fraction of the viewport: 800 by 500 gives 0.00125 and 0.002. A
    // side of zero counts as 1, which avoids a division by zero.
    if (pixelSize != -1)
        glUniform2f(pixelSize, 1.0f / float(std::max(engine.viewportWidth(), 1)),
                    1.0f / float(std::max(engine.viewportHeight(), 1)));
    glUniform2f(glGetUniformLocation(program, "screenSize"), float(engine.imageWidth()), float(engine.imageHeight()));
    TQPassUniforms::setLights(program, plotSpecs);
    const GLint lineWidth = glGetUniformLocation(program, "lineWidth");
    if (lineWidth != -1)
        glUniform1f(lineWidth, 2.0f * float(structure.atomBondLineWidth()) * engine.backingScaleFactor());
}

} // namespace

// The list must hold no null joints, as each is dereferenced untested, and the structure must be
// owned by a shared pointer, or shared_from_this throws. An empty list still yields a holder, with
// a total of 0 that the draw pass skips.
std::shared_ptr<TQGraphicsElbowBuffers>
TQGraphicsAtomsManager::processElbowJoints_forStructure_plain(const ElbowJointList &joints, TQStructure &structure,
                                                              bool plain)
{
    std::vector<AtomInstanceRec> records;
    records.reserve(joints.size());
    for (const std::shared_ptr<TQGraphicsElbowJointInfo> &joint : joints)
        records.push_back(elbowJointRecord(*joint));

    auto elbows = std::make_shared<TQGraphicsElbowBuffers>();
    elbows->init();
    auto atoms = TQGraphicsAtomBuffers::create();
    atoms->setStructure(structure.shared_from_this());
    atoms->setTotal(unsigned(records.size()));
    atoms->setVisible(unsigned(records.size()));
    // Joints are ordered as atoms once, here: without depth fading the
    // per-frame capture then neither copies nor sorts them.
    atoms->orderBuiltAtomRecords(records);
    atoms->uploadRecords_usage(records, GL_STATIC_DRAW);
    elbows->setIsPlain(plain);
    elbows->setAtomBuffers(atoms);
    return elbows;
}

void TQGraphicsAtomsManager::drawElbowJointsWithGraphicsEngine(TQPassContext &engine)
{
    if (m_allElbowBuffers.empty())
        return;
    // Set before the tests below, so depth testing and depth writes are on after this call even
    // when it draws no joint.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    const std::shared_ptr<TQPlotSpecs> plotSpecs = engine.activePlotSpecs();
    // Joints follow the spheres: opaque without depth fading, in the
    // transparent calls with it.
    if (!plotSpecs || plotSpecs->transparent() != plotSpecs->useDepthFading())
        return;
    for (const ElbowPair &pair : m_allElbowBuffers) {
        for (const std::shared_ptr<TQGraphicsElbowBuffers> &elbows : pair) {
            const std::shared_ptr<TQGraphicsAtomBuffers> atoms = elbows ? elbows->atomBuffers() : nullptr;
            const std::shared_ptr<TQStructure> structure = atoms ? atoms->structure() : nullptr;
            if (!structure)
                continue;
            // Only stick and polyhedral models draw joints; holders of structures in another model
            // are passed over and stay in the list.
            const int modelType = structure->modelType();
            if (modelType != kStickModel && modelType != kPolyhedralModel)
                continue;
            glBindVertexArray(0);
            const GLuint program = engine.setActiveShaderProgram(
                elbows->isPlain() ? QStringLiteral("elbowFilledShader") : QStringLiteral("elbowRenderedShader"));
            if (atoms->total() == 0)
                continue;
            // The mesh is bound before the records, because binding the records also sets up the
            // mesh attribute from the array buffer bound at that moment.
            m_spherePrefab->bindAtDetail(0);
            setElbowJointUniforms(program, engine, *plotSpecs, *structure);
            const bool bound = m_use320Profile ? bufferForShader320_withOffset_buffers(program, 0, *atoms)
                                               : bufferForShader_withOffset_buffers(program, 0, *atoms);
            if (!bound)
                continue;
            // A single vertex drawn once per joint: 12 joints make 12 instances of one point, and
            // what differs between them comes from the records.
            glDrawArraysInstanced(GL_POINTS, 0, 1, GLsizei(atoms->total()));
            checkGLError();
        }
    }
    glBindVertexArray(0);
}
