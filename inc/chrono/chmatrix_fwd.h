// The library's matrix template, declared for headers that only pass it on.
#pragma once

namespace chrono {
template <class Real>
class ChMatrix;
}
