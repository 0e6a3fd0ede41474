/*
 * Feeds arbitrary text to the formula parser and aborts on a result that is not finite or an error
 * position past the end.
 */
#include <cmath>
#include <cstdlib>

#include "base/formula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const Base::Formula formula(std::string(data, data + size));
        if (!std::isfinite(formula.Evaluate({{"level", 3}, {"region", 0}}))) std::abort();
    } catch (const Base::FormulaException& error) {
        if (error.position() > size) std::abort();
    }
    return 0;
}
