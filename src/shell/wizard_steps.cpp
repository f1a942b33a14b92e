// The leave actions of steps 2 to 5 and the hooks of start-up and shut-down that the
// connection, conversion and unattended parts of the window fill in.
#include "shell/main_form.h"

namespace qm::shell {

void Taaform1::LoadSettings() {}
void Taaform1::SaveSettings() {}
void Taaform1::startUnattended() {}
void Taaform1::continueUnattended() {}

}  // namespace qm::shell
