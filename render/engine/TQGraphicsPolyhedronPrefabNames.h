#pragma once

#include <epoxy/gl.h>

#include "render/engine/TQGraphicsEngine.h"

#include <memory>

// GL names for the polyhedron buffer holders: made through the engine, so it
// records them, or directly when there is no engine to own them (the holder
// then deletes them itself).
namespace TQPolyhedronGLNames {

inline void generateBuffers(const std::shared_ptr<TQGraphicsEngine> &engine, GLuint *names, GLsizei count)
{
    if (engine)
        engine->generateBuffers_count(names, count);
    else
        glGenBuffers(count, names);
}

inline void generateVertexArrays(const std::shared_ptr<TQGraphicsEngine> &engine, GLuint *names, GLsizei count)
{
    if (engine)
        engine->generateVertexArrays_count(names, count);
    else
        glGenVertexArrays(count, names);
}

inline void generateTextures(const std::shared_ptr<TQGraphicsEngine> &engine, GLuint *names, GLsizei count)
{
    if (engine)
        engine->generateTextures_count(names, count);
    else
        glGenTextures(count, names);
}

} // namespace TQPolyhedronGLNames
