#pragma once

#include <cstdint>

// Full scales of the current gauges and their zone limits.
namespace scale_rules {

// Zone limits at 70 % and 85 % of the full scale, with integer division
// truncating toward zero (45 gives 32 and 39).
constexpr int32_t zone1Limit(int32_t fullScale) {
    return int32_t(int64_t(fullScale) - int64_t(fullScale) * 30 / 100);
}
constexpr int32_t zone2Limit(int32_t fullScale) {
    return int32_t(int64_t(fullScale) - int64_t(fullScale) * 15 / 100);
}

// The current per phase that a subscribed power of `kva` kVA allows: 1 A per
// 200 VA on a single-phase meter, per 600 VA on each phase of a three-phase
// one (6 kVA gives 30 A; 12 kVA three-phase 20 A).
constexpr int32_t subscribedCurrent(int32_t kva, bool threePhase) {
    return int32_t(int64_t(kva) * 1000 / (threePhase ? 600 : 200));
}

} // namespace scale_rules
