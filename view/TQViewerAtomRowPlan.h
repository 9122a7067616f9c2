#pragma once

#include <QString>

#include <memory>
#include <vector>

class TQAtomDescriptor;

// One row of the legend's atom list as the viewer lays it out: an atom or
// site, or a group row labelled with an element symbol over its members.
struct TQViewerAtomRowPlan {
    std::shared_ptr<TQAtomDescriptor> descriptor;
    QString label;
    std::vector<TQViewerAtomRowPlan> children;
};
