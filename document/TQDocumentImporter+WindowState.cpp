// The window-state record ("WINS") of a document.
#include "document/TQDecoder.h"
#include "document/TQDocumentImporter.h"
#include "document/TQWindowState.h"

// Without a record the result is null, so a caller can tell a document that stores no window state
// from one whose record is merely sparse.
std::shared_ptr<TQWindowState> TQDocumentImporter::winStateWithData(const std::optional<QByteArrayView> &data)
{
    if (!data)
        return nullptr;
    auto state = TQWindowState::create();
    const TQDecoder record(*data);
    // Every row sets its field: an absent tag gives the row's default, except
    // the animation settings, which keep the user's values.
    state->setShowLegend(record.decodeBoolForKey("*LGN"));
    state->setLegendDockChoice(record.decodeIntForKey("LGN#"));
    state->setShowLegendFrame(record.decodeBoolForKey("LGF?"));
    state->setShowLegendBackground(record.decodeBoolForKey("LGB?"));
    state->setShowStructuresList(record.decodeBoolForKey("*SBR"));
    state->setShowInspector(record.decodeBoolForKey("*INS"));
    state->setShowLog(record.decodeBoolForKey("*LOG"));
    state->setShowToolstrip(record.decodeBoolForKey("*TLS"));
    state->setShowRuler(record.decodeBoolForKey("*RUL"));
    state->setStructuresListMode(record.decodeIntForKey("SLM#"));
    state->setStructuresListWidth(record.decodeFloatForKey("SBRW"));
    state->setLogRelativeHeight(record.decodeFloatForKey("LOGH"));
    state->setUseVerticalLayout(record.decodeBoolForKey("VERT"));
    state->setVisibleInspectorPanes(record.decodeArrayOfStringsForKey("VIPN"));
    // The optional is passed on as it is, so an absent tab choice stays distinct from a stored
    // one.
    state->setInspectorTabChoice(record.decodeStringForKey("ITab"));
    state->setWindowFrame(record.decodeCGRectForKey("RECT"));
    // The index is not checked against the structure list here; structureWithPrimarySelection
    // handles the unset index and one outside the list.
    state->setPrimarySelectionIndex(record.decodeIntegerForKey("PRMS"));
    // The fallback is read from the state before the setter runs. This and the four rows below
    // depend on TQWindowState::create() having filled in the user's values, and on nothing above
    // changing them.
    state->setAnimationTimePerStructure(
        record.decodeDoubleForKey_default("ATPS", state->animationTimePerStructure()));
    state->setAnimationLoopBackAndForth(record.decodeBoolForKey_default("ALBF", state->animationLoopBackAndForth()));
    state->setAnimationSyncScale(record.decodeBoolForKey_default("ASYS", state->animationSyncScale()));
    state->setAnimationSyncRotation(record.decodeBoolForKey_default("ASYR", state->animationSyncRotation()));
    state->setAnimationAutoRotate(record.decodeBoolForKey_default("AARO", state->animationAutoRotate()));
    return state;
}
