#pragma once
#include <cmath>

namespace Orchardline::Controllers {

// A duration given as float (as the components' fields and arguments are) in exact decimal seconds:
// 0.3f is 0.30000001192..., which would make a 0.3 s wait miss the 18th frame at 60 frames a
// second. Rounded to the microsecond, waits take ceil(S x 60) frames as the driver's "wait S" does.
inline double FloatSeconds(float seconds) {
    return std::round(double(seconds) * 1e6) / 1e6;
}

} // namespace Orchardline::Controllers
