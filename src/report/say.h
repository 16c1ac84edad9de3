// The report generator's screen lines: capital letters light grey, small
// letters white, digits light cyan, then a line end.
#pragma once

#include "str255.h"
#include "text_helpers.h"

namespace ks {

inline void Say(const Str255& text) { ColorWriteLn(text, 7, 15, 11); }
inline void SayCentred(const Str255& text) { Say(Center(text, 80)); }

}  // namespace ks
