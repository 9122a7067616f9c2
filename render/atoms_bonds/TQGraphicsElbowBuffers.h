#pragma once

#include "render/engine/TQGraphicsObject.h"

#include <atomic>
#include <memory>

class TQGraphicsAtomBuffers;

// The elbow joints of one structure of one kind (plain or rendered): their
// atom records live in the wrapped atom holder.
class TQGraphicsElbowBuffers : public TQGraphicsObject
{
public:
    TQGraphicsElbowBuffers() = default;

    std::shared_ptr<TQGraphicsAtomBuffers> atomBuffers() const { return m_atomBuffers.load(); }
    void setAtomBuffers(std::shared_ptr<TQGraphicsAtomBuffers> buffers) { m_atomBuffers.store(std::move(buffers)); }
    bool isPlain() const { return m_isPlain; }
    void setIsPlain(bool plain) { m_isPlain = plain; }

private:
    std::atomic<std::shared_ptr<TQGraphicsAtomBuffers>> m_atomBuffers;
    bool m_isPlain = false;
};
