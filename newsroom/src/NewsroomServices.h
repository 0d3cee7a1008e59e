#pragma once

#include <string>

namespace newsroom {

class Newsroom;

// Installs every live service of the broadcaster into the newsroom; services
// that keep records keep them below `dataDirectory`.
void installNewsroomServices(Newsroom& newsroom, const std::string& dataDirectory);

}  // namespace newsroom
