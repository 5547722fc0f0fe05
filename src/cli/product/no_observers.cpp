/*
 * Supplies an empty list of sinks, so no observer is added.
 */
#include "cli/observers.h"

namespace tolmerak {

std::vector<std::unique_ptr<FrameSink>> BuildObservers() { return {}; }

}  // namespace tolmerak
