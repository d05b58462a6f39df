// The target that compiles the shared precompiled header, and the one copy of
// the JSON type's member functions that unoptimised files call (see
// tarvo_pch.h).
#include "tarvo_pch.h"

#if __has_include(<nlohmann/json.hpp>) && !defined(__OPTIMIZE__)
template class nlohmann::basic_json<>;
#endif
