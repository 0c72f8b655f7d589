// The screens that edit single settings of the node's MainCfg: General, Path names,
// Archive programs and Timed events.  Each returns on Escape or a lost carrier; the
// Configure System menu saves what they changed.
#pragma once

namespace node {

void ConfigureGeneral();
void ConfigurePaths();
void ConfigureArchivers();
void ConfigureEvents();

}  // namespace node
