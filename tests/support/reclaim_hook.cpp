// Every test program starts like the viewer and bwrender: with memory
// reclamation hung into the allocations.
#include "engine/reclaim.h"

namespace {

const bool eingehaengt = (init_reclaim(), true);

}  // namespace
