#include "ostrel/archive.h"
#include "ostrel/petscii.h"

namespace ostrel {

std::string FileFailure::line() const { return PETSCII::display(name, false) + ": " + reason; }

} // namespace ostrel
