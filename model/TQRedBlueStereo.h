#pragma once

// Colour swap around one red/blue (anaglyph) stereo frame. The two calls
// alternate strictly: each adopter keeps one saved copy per colour, so a
// second optimize before the restore would save colours already remapped.
class TQRedBlueStereo
{
public:
    virtual ~TQRedBlueStereo() = default;

    // Saves every colour drawn with, then replaces each by its anaglyph form
    // (grey with the flag set).
    virtual void optimizeForRedBlueStereo(bool greyscale) = 0;
    // Puts the saved colours back exactly.
    virtual void restoreFromRedBlueStereo() = 0;
};
