// End-to-end tests against the modem test driver (tests/drivers/modem_node.cpp): a
// scratch folder with the node's and the caller's files, one port on 127.0.0.1, and
// the nodes started on it.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_program.h"
#include "support/temp_dir.h"
#include "support/test_caller.h"

namespace e2e {

class ModemNodeTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::filesystem::path nodeDir, callerDir;
    std::uint16_t port = 0;
    // The kind of line the nodes take callers on: "telnet", "tcp" or "ssh".
    std::string lineKind = "telnet";
    std::vector<std::pair<std::string, std::unique_ptr<ChildProgram>>> nodes;

    void SetUp() override {
        char tmpl[] = "/tmp/modem_e2e.XXXXXX";
        dir = ::mkdtemp(tmpl);
        nodeDir = dir / "node";
        callerDir = dir / "caller";
        std::filesystem::create_directories(nodeDir);
        std::filesystem::create_directories(callerDir);
        port = FreePort();
    }

    void TearDown() override {
        for (auto& n : nodes) n.second->Stop();
        if (HasFailure()) std::cerr << Logs();
        testsupport::RemoveTree(dir);
    }

    std::string LogOf(const std::string& name) const { return (dir / (name + ".log")).string(); }

    // Starts a node on the port and waits until it waits for callers.
    bool StartNode(const std::string& name, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{std::string(BINARY_DIR) + "/modem_node",
                                      "--line", lineKind + ":127.0.0.1:" + std::to_string(port),
                                      "--name", name,
                                      "--log", LogOf(name),
                                      "--ring-ms", "300",
                                      "--dir", nodeDir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        auto p = std::make_unique<ChildProgram>();
        if (!p->Start(args, (dir / (name + ".out")).string())) return false;
        nodes.emplace_back(name, std::move(p));
        return WaitForFileText(LogOf(name), "STATE: waiting", 5000);
    }

    std::string Logs() const {
        std::string out;
        for (const auto& n : nodes) out += "---- log of node " + n.first + " ----\n" + ReadFile(LogOf(n.first));
        return out;
    }
};

}  // namespace e2e
