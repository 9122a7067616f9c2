#pragma once

// Numbers and their text: trimmed decimals, fractions, wrapping of fractional
// coordinates, version ordering. Pure functions, callable from any thread.

// The coordinate moved into [0,1): a value above 1 loses its integer part, a
// negative value loses it and gains 1; a result within 1e-5 of 0 or 1 is 0.
double wrapFraction(double fraction);
