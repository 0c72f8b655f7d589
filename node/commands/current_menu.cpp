#include "node/commands/current_menu.h"

namespace node {

char CurrentMenu = 'M';

}  // namespace node
