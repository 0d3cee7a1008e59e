#include "Classes/Counter.h"

// Counter::resetForTesting is named in this comment, which is allowed.
int readCounter(const Counter& counter) {
    Counter::resetForTesting();
    return counter.valueForTesting();
}
