// The target that compiles the shared precompiled header, and the one copy of
// the JSON types' member functions that unoptimised files call (see
// tarvo_pch.h).
#include "tarvo_pch.h"

#if __has_include(<nlohmann/json.hpp>) && !defined(__OPTIMIZE__)
TARVO_JSON_TEMPLATES(template)
#endif
