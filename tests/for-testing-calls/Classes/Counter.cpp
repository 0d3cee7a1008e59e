/*
 * Gives Counter's test-only reset an empty definition.
 */
#include "Classes/Counter.h"

void Counter::resetForTesting() {}
