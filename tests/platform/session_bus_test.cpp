/*
 * Checks the three ways a session bus counts as reachable: a non-empty address, a socket named bus
 * in the runtime directory, or an executable dbus-launch in a colon-separated list of directories.
 * The fixture gives the test a scratch tree with runtime and bin folders, which the test fills
 * step by step, so each expectation depends on the files left by the steps before it.
 */
#include "platform/session_bus.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace corv {
namespace {

namespace fs = std::filesystem;

class SessionBus : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's tree.
        root = fs::temp_directory_path() / ("corvanelle-bus-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "runtime");
        fs::create_directories(root / "bin");
    }
    void TearDown() override {
        if (socket_fd >= 0) ::close(socket_fd);
        fs::remove_all(root);
    }
    void listen_on_bus_socket() {
        socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (root / "runtime" / "bus").string();
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        // Binding is what creates the socket file; nothing listens on it or accepts, so the lookup
        // has to succeed without a peer.
        ASSERT_EQ(::bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    }
    fs::path root;
    int socket_fd = -1;
};

TEST_F(SessionBus, FoundByAddressSocketOrLauncher) {
    const std::string runtime = (root / "runtime").string(), bin = (root / "bin").string();
    EXPECT_FALSE(session_bus_reachable({}));
    EXPECT_FALSE(session_bus_reachable({"", runtime, bin})) << "an empty address names no bus";
    EXPECT_TRUE(session_bus_reachable({"unix:path=/run/user/1000/bus", std::nullopt, std::nullopt}));

    std::ofstream(root / "runtime" / "bus") << "not a socket";
    EXPECT_FALSE(session_bus_reachable({std::nullopt, runtime, bin}));
    // bind fails on a path that already exists, so the plain file has to go first.
    fs::remove(root / "runtime" / "bus");
    listen_on_bus_socket();
    EXPECT_TRUE(session_bus_reachable({std::nullopt, runtime, bin}));

    const fs::path launcher = root / "bin" / "dbus-launch";
    std::ofstream(launcher) << "#!/bin/sh\n";
    EXPECT_FALSE(session_bus_reachable({std::nullopt, std::nullopt, "/nowhere:" + bin})) << "not executable";
    fs::permissions(launcher, fs::perms::owner_exec, fs::perm_options::add);
    // bin comes last, so the search must get past a missing directory and an empty entry.
    EXPECT_TRUE(session_bus_reachable({std::nullopt, std::nullopt, "/nowhere::" + bin}));
}

}  // namespace
}  // namespace corv
