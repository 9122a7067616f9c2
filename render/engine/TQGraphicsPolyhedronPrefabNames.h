#pragma once

#include <epoxy/gl.h>

#include "render/engine/TQGLNameRegistry.h"
#include "render/engine/TQPassContext.h"

#include <memory>

// GL names for the polyhedron buffer holders: made through the engine, so it
// records them, or directly when there is no engine to own them (the holder
// then deletes them itself).
namespace TQPolyhedronGLNames {

inline void generateBuffers(const std::shared_ptr<TQPassContext> &engine, GLuint *names, GLsizei count)
{
    if (engine)
        engine->glNames().generateBuffers_count(names, count);
    else
        glGenBuffers(count, names);
}

inline void generateVertexArrays(const std::shared_ptr<TQPassContext> &engine, GLuint *names, GLsizei count)
{
    if (engine)
        engine->glNames().generateVertexArrays_count(names, count);
    else
        glGenVertexArrays(count, names);
}

inline void generateTextures(const std::shared_ptr<TQPassContext> &engine, GLuint *names, GLsizei count)
{
    if (engine)
        engine->glNames().generateTextures_count(names, count);
    else
        glGenTextures(count, names);
}

} // namespace TQPolyhedronGLNames
