// A board root for tests of the node program's own board files: MAIN/ and MAIN/AREA/,
// the paths built for a node, empty node and sysop logs, and MainCfg's ResponseTime
// set.  The node state is put back when the object goes.
#pragma once
#include <cstdint>
#include <string>

#include "support/temp_dir.h"

namespace testsupport {

class NodeBoard {
public:
    explicit NodeBoard(std::uint16_t nodeNumber = 1, std::uint8_t responseTime = 1);
    ~NodeBoard();
    NodeBoard(const NodeBoard&) = delete;
    NodeBoard& operator=(const NodeBoard&) = delete;

    const std::string& Root() const { return root_; }
    std::string File(const std::string& relative) const { return root_ + "/" + relative; }
    // Makes this process node n (paths rebuilt).
    void BecomeNode(std::uint16_t n) const;

private:
    TempDir dir_;
    std::string root_;
};

}  // namespace testsupport
