// NODESTAT: one NodeStat record per node (record n is node n), through which the nodes
// see what each other is doing.
#pragma once
#include <cstdint>
#include <vector>

#include "common/node_records.h"

namespace node {

// Reads node's record into rec; false (rec unchanged) when NODESTAT has no such record.
// A record whose node process is gone (crashed or killed) reads as status 0, down;
// so do the records of ReadAllStats.
bool ReadStat(NodeStat& rec, std::uint8_t nodeNo);

// Every node's record, in node order, read under one open of NODESTAT (a snapshot
// for lists of all nodes); empty when the file cannot be opened.
std::vector<NodeStat> ReadAllStats();

// Writes this node's record, built from the node's state, with the given status; a
// file too short for this node is first padded with copies marked down (status 0).
void WriteStat(std::uint16_t status);

}  // namespace node
