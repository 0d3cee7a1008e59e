/*
 * Passes the code straight to VelaTabTable, which holds the code-to-tab mapping.
 */
#include "Classes/shell/PushDestination.h"

#include "Classes/shell/VelaTabTable.h"

std::string PushDestination::navigationControllerTitleForDestination(const std::string& code) {
    return VelaTabTable::identifierForPushCode(code);
}
