// The editor's list screens: nodes, file protocols, net links, and message areas
// with their access levels and file directories.
#pragma once

namespace node {

void ConfigureNodes();
void ConfigureProtocols();
void ConfigureNetLinks();
void ConfigureAreas();

}  // namespace node
