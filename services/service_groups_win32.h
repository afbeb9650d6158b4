// Start and end notifications of the library's service groups, given by the
// host at start-up (after HostWindow exists) and in the exit sequence.
#pragma once

namespace tavi {

void CoreGroupStart();
void CoreGroupEnd();
void ExtensionGroupStart();  // the hot key
void ExtensionGroupEnd();
void DataGroupStart();  // compression
void DataGroupEnd();
void VisualStyleGroupStart();
void VisualStyleGroupEnd();

}  // namespace tavi
